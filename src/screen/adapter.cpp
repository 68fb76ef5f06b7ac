// Adapter detection, the cell offset rule, and the video BIOS services the
// toolkit uses: cursor, cursor shape, one-line scroll, display pages.
#include "screen/adapter.h"

#include "platform/pc.h"
#include "platform/pc_map.h"

namespace {

Regs video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r = regs(ax, bx, cx, dx);
    int86(VIDEO_INT, r, r);
    return r;
}

uint8_t low8(int v) { return static_cast<uint8_t>(v & 0xFF); }

// The page test of scr_show_page and scr_select_page: only the low 8 bits
// of the page number count.
bool page_valid(int16_t page) { return low8(page) <= screen_config.last_page; }

}  // namespace

// Until detection runs the toolkit assumes the colour buffer and guards
// every access, the choice that is safe on any adapter.
ScreenConfig screen_config = {COLOUR_SEGMENT, COLOUR_SEGMENT, 0, 1, 1};

int16_t scr_video_mode() { return reg_lo(video_call(0x0F00).ax); }

int16_t scr_has_ega() {
    // A BIOS that knows function 12h puts the monitor type (0 or 1) in BH.
    const Regs r = video_call(0x1200, reg_make(0xFF, 0x10));
    return reg_hi(r.bx) != 0xFF ? 1 : 0;
}

void scr_detect_adapter() {
    const int16_t mode = scr_video_mode();
    if (mode == MONO_MODE) {
        screen_config.base_segment = MONO_SEGMENT;
        screen_config.cga = 0;
        screen_config.last_page = 0;
    } else {
        screen_config.base_segment = COLOUR_SEGMENT;
        screen_config.cga = 1;
        screen_config.last_page = (mode == 0 || mode == 1) ? 7 : 3;
    }
    if (scr_has_ega() == 1) {
        screen_config.last_page = 7;
        screen_config.cga = 0;
    }
    screen_config.current_segment = screen_config.base_segment;
    screen_config.snow_check = screen_config.cga;
}

uint16_t scr_cell_offset(int16_t row, int16_t col) {
    const uint8_t columns = peekb(BIOS_SEG, BDA_COLUMNS);
    const uint16_t row_cells = static_cast<uint16_t>(low8(row - 1) * columns);
    return static_cast<uint16_t>((row_cells + static_cast<uint16_t>(col - 1)) * 2);
}

uint16_t scr_row_bytes() { return static_cast<uint16_t>(peekb(BIOS_SEG, BDA_COLUMNS) * 2); }

void scr_set_cursor(int16_t row, int16_t col) {
    const uint8_t page = peekb(BIOS_SEG, BDA_ACTIVE_PAGE);
    video_call(0x0200, reg_make(page, 0), 0, reg_make(low8(row - 1), low8(col - 1)));
}

uint16_t scr_set_cursor_shape(uint16_t shape) {
    const uint16_t previous = peekw(BIOS_SEG, BDA_CURSOR_SHAPE);
    video_call(0x0100, 0, shape);
    return previous;
}

int16_t scr_cursor_row() {
    const Regs r = video_call(0x0300);
    return static_cast<int8_t>(reg_hi(r.dx) + 1);
}

int16_t scr_cursor_col() {
    const Regs r = video_call(0x0300);
    return static_cast<int8_t>(reg_lo(r.dx) + 1);
}

void scr_scroll_up(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t attr) {
    video_call(reg_make(0x06, 1), reg_make(low8(attr), 0), reg_make(low8(top - 1), low8(left - 1)),
               reg_make(low8(bottom - 1), low8(right - 1)));
}

void scr_show_page(int16_t page) {
    if (!page_valid(page)) return;
    video_call(reg_make(0x05, low8(page)));
}

void scr_select_page(int16_t page) {
    if (!page_valid(page)) return;
    const uint32_t page_bytes = uint32_t{low8(page)} * peekw(BIOS_SEG, BDA_PAGE_SIZE);
    screen_config.current_segment = static_cast<uint16_t>(screen_config.base_segment + page_bytes / 16);
}
