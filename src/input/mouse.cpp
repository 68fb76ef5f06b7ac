// Thin calls of the mouse driver.  Each loads AX and the registers it passes
// into the shared input block, raises INT 33h once and copies results out.
// Where no driver answers, the interrupt hands the registers back as passed,
// so a position read gives the last position set.
#include "input/mouse.h"

#include "platform/pc.h"
#include "platform/pc_map.h"

Regs regs_in;
Regs regs_out;

void regs_start_afresh() {
    regs_in = Regs{};
    regs_out = Regs{};
}

namespace {

void call_driver(uint16_t function) {
    regs_in.ax = function;
    int86(MOUSE_INT, regs_in, regs_out);
}

int16_t out(uint16_t reg) { return int16(reg); }
uint16_t in(int16_t value) { return static_cast<uint16_t>(value); }

}  // namespace

void mouse_reset(int16_t* status, int16_t* buttons) {
    call_driver(0x0000);
    *status = out(regs_out.ax);
    *buttons = out(regs_out.bx);
}

void mouse_show() { call_driver(0x0001); }

void mouse_hide() { call_driver(0x0002); }

void mouse_get_state(int16_t* buttons, int16_t* x, int16_t* y) {
    // Function 3 takes nothing in BX; clearing it keeps a button number that
    // a press or release query left there from coming back, with no driver,
    // as a button held down for ever.
    regs_in.bx = 0;
    call_driver(0x0003);
    *buttons = out(regs_out.bx);
    *x = out(regs_out.cx);
    *y = out(regs_out.dx);
}

void mouse_set_pos(int16_t x, int16_t y) {
    regs_in.cx = in(x);
    regs_in.dx = in(y);
    call_driver(0x0004);
}

void mouse_press_info(int16_t button, int16_t* state, int16_t* count, int16_t* x, int16_t* y) {
    regs_in.bx = in(button);
    call_driver(0x0005);
    *state = out(regs_out.ax);
    *count = out(regs_out.bx);
    *x = out(regs_out.cx);
    *y = out(regs_out.dx);
}

void mouse_release_info(int16_t button, int16_t* state, int16_t* count, int16_t* x, int16_t* y) {
    regs_in.bx = in(button);
    call_driver(0x0006);
    *state = out(regs_out.ax);
    *count = out(regs_out.bx);
    *x = out(regs_out.cx);
    *y = out(regs_out.dx);
}

void mouse_set_x_range(int16_t min, int16_t max) {
    regs_in.cx = in(min);
    regs_in.dx = in(max);
    call_driver(0x0007);
}

void mouse_set_y_range(int16_t min, int16_t max) {
    regs_in.cx = in(min);
    regs_in.dx = in(max);
    call_driver(0x0008);
}

void mouse_set_text_cursor(int16_t screen_mask, int16_t pointer_mask) {
    regs_in.bx = 0;  // the software pointer
    regs_in.cx = in(screen_mask);
    regs_in.dx = in(pointer_mask);
    call_driver(0x000A);
}

void mouse_get_motion(int16_t* horizontal, int16_t* vertical) {
    call_driver(0x000B);
    *horizontal = out(regs_out.cx);
    *vertical = out(regs_out.dx);
}

void mouse_set_ratio(int16_t horizontal, int16_t vertical) {
    regs_in.cx = in(horizontal);
    regs_in.dx = in(vertical);
    call_driver(0x000F);
}
