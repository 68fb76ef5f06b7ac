#include "platform/model/mouse_driver.h"

#include "platform/model/bus.h"
#include "platform/pc_map.h"

MouseDriver::MouseDriver(Bus& bus, bool present) : bus_(bus), present_(present) { reset(); }

void MouseDriver::int33(Regs& r) {
    switch (r.ax) {
        case 0x00:  // reset and status
            reset();
            r.ax = 0xFFFF;
            r.bx = 3;
            break;
        case 0x01:  // show the pointer
            if (visible_ < 0 && ++visible_ == 0) draw_pointer();
            break;
        case 0x02:  // hide the pointer
            if (visible_ == 0) erase_pointer();
            --visible_;
            break;
        case 0x03:  // position and button status
            read_state(r);
            break;
        case 0x04:  // set the pointer position
            move_to(clamp_x(static_cast<int16_t>(r.cx)), clamp_y(static_cast<int16_t>(r.dx)));
            break;
        case 0x05:  // button press data
            button_log(r, true);
            break;
        case 0x06:  // button release data
            button_log(r, false);
            break;
        case 0x07:  // set the horizontal range
            set_range(min_x_, max_x_, r.cx, r.dx);
            move_to(clamp_x(x_), clamp_y(y_));
            break;
        case 0x08:  // set the vertical range
            set_range(min_y_, max_y_, r.cx, r.dx);
            move_to(clamp_x(x_), clamp_y(y_));
            break;
        case 0x0A:  // set the text pointer
            // Only the software pointer is drawn by the driver; the hardware
            // one (BX=1) would be the adapter's own cursor.
            if (r.bx == 0) {
                erase_pointer();
                screen_mask_ = r.cx;
                cursor_mask_ = r.dx;
                if (visible_ == 0) draw_pointer();
            }
            break;
        case 0x0B:  // read the motion counters
            r.cx = static_cast<uint16_t>(motion_x_);
            r.dx = static_cast<uint16_t>(motion_y_);
            motion_x_ = motion_y_ = 0;
            break;
        case 0x0F:  // set the mickey-to-pixel ratio
            if (r.cx != 0) ratio_x_ = r.cx;
            if (r.dx != 0) ratio_y_ = r.dx;
            break;
        default:
            break;
    }
}

// Hidden, centred in the default ranges, counters and ratios as at load;
// the buttons stay as the hand holds them.
void MouseDriver::reset() {
    erase_pointer();
    visible_ = -1;
    min_x_ = 0;
    max_x_ = 639;
    min_y_ = 0;
    max_y_ = 199;
    x_ = (min_x_ + max_x_ + 1) / 2;
    y_ = (min_y_ + max_y_ + 1) / 2;
    for (ButtonLog& log : log_) log = ButtonLog{};
    motion_x_ = motion_y_ = 0;
    rest_x_ = rest_y_ = 0;
    ratio_x_ = ratio_y_ = 8;
    screen_mask_ = 0x77FF;
    cursor_mask_ = 0x7700;
}

void MouseDriver::read_state(Regs& r) {
    bus_.sync(SyncPoint::mouse_state);
    if (buttons_ == last_read_buttons_ && x_ == last_read_x_ && y_ == last_read_y_) {
        bus_.idle(SyncPoint::mouse_state);
        bus_.sync(SyncPoint::mouse_state);
    }
    last_read_buttons_ = buttons_;
    last_read_x_ = x_;
    last_read_y_ = y_;
    r.bx = buttons_;
    r.cx = static_cast<uint16_t>(x_);
    r.dx = static_cast<uint16_t>(y_);
}

// BX the button (0 left, 1 right, 2 middle); gives AX the buttons now, BX
// the count since the last such call (then cleared), CX,DX where it was.
void MouseDriver::button_log(Regs& r, bool presses) {
    const uint16_t button = r.bx;
    r.ax = buttons_;
    if (button >= kButtons) {
        r.bx = r.cx = r.dx = 0;
        return;
    }
    ButtonLog& log = log_[button];
    if (presses) {
        r.bx = log.presses;
        r.cx = static_cast<uint16_t>(log.press_x);
        r.dx = static_cast<uint16_t>(log.press_y);
        log.presses = 0;
    } else {
        r.bx = log.releases;
        r.cx = static_cast<uint16_t>(log.release_x);
        r.dx = static_cast<uint16_t>(log.release_y);
        log.releases = 0;
    }
}

void MouseDriver::set_range(int& lo, int& hi, uint16_t a, uint16_t b) {
    const int first = static_cast<int16_t>(a);
    const int second = static_cast<int16_t>(b);
    lo = first < second ? first : second;
    hi = first < second ? second : first;
}

void MouseDriver::report(uint16_t buttons, int x, int y) {
    if (!present_) return;  // reports go nowhere without a driver
    if (host_seen_) {
        const int mx = (x - host_x_) * ratio_x_ + rest_x_;
        const int my = (y - host_y_) * ratio_y_ + rest_y_;
        motion_x_ = int16(motion_x_ + mx / 8);
        motion_y_ = int16(motion_y_ + my / 8);
        rest_x_ = mx % 8;
        rest_y_ = my % 8;
    }
    host_x_ = x;
    host_y_ = y;
    host_seen_ = true;
    move_to(clamp_x(x), clamp_y(y));

    const uint16_t pressed = static_cast<uint16_t>(buttons & ~buttons_);
    const uint16_t released = static_cast<uint16_t>(buttons_ & ~buttons);
    for (int b = 0; b < kButtons; ++b) {
        ButtonLog& log = log_[b];
        if (pressed & (1u << b)) {
            ++log.presses;
            log.press_x = int16(x_);
            log.press_y = int16(y_);
        }
        if (released & (1u << b)) {
            ++log.releases;
            log.release_x = int16(x_);
            log.release_y = int16(y_);
        }
    }
    buttons_ = static_cast<uint16_t>(buttons & 0x7);
}

int MouseDriver::clamp_x(int x) const { return x < min_x_ ? min_x_ : x > max_x_ ? max_x_ : x; }

int MouseDriver::clamp_y(int y) const { return y < min_y_ ? min_y_ : y > max_y_ ? max_y_ : y; }

void MouseDriver::move_to(int x, int y) {
    if (x == x_ && y == y_) return;
    const bool shown = drawn_;
    erase_pointer();
    x_ = x;
    y_ = y;
    if (shown) draw_pointer();
}

// The software text pointer: the cell under it is kept and shown as
// (cell AND screen mask) XOR pointer mask, on the active page.
void MouseDriver::draw_pointer() {
    const uint8_t columns = static_cast<uint8_t>(bus_.read16(BIOS_SEG, BDA_COLUMNS));
    const int cell_width = columns == 40 ? 16 : 8;
    const int col = x_ < 0 ? 0 : x_ / cell_width;
    const int row = y_ < 0 ? 0 : y_ / 8;
    if (col >= columns || row >= TEXT_ROWS) return;
    const uint16_t segment = text_segment(bus_.read8(BIOS_SEG, BDA_VIDEO_MODE));
    under_linear_ = (uint32_t{segment} << 4) + bus_.read16(BIOS_SEG, BDA_PAGE_START) +
                    static_cast<uint32_t>((row * columns + col) * 2);
    uint8_t* cell = bus_.at(under_linear_);
    under_cell_ = static_cast<uint16_t>(cell[0] | (cell[1] << 8));
    const uint16_t shown = static_cast<uint16_t>((under_cell_ & screen_mask_) ^ cursor_mask_);
    cell[0] = reg_lo(shown);
    cell[1] = reg_hi(shown);
    drawn_ = true;
}

void MouseDriver::erase_pointer() {
    if (!drawn_) return;
    uint8_t* cell = bus_.at(under_linear_);
    cell[0] = reg_lo(under_cell_);
    cell[1] = reg_hi(under_cell_);
    drawn_ = false;
}
