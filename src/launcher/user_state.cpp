// Borrowing the user's screen, cursor, drive and directory, and giving them
// back at the end, the screen through the dissolve.
#include "launcher/user_state.h"

#include "input/mouse.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/pc_map.h"
#include "screen/adapter.h"
#include "screen/fill.h"
#include "screen/rect.h"
#include "screen/window_stack.h"

namespace {

constexpr uint32_t DISSOLVE_START = 1;

constexpr int16_t SCREEN_CELLS = 25 * 80;
// Picks can repeat or name no cell, so this many steps cannot be relied on to reach all 2000
// cells; state_restore copies the whole screen back afterwards.
constexpr uint16_t DISSOLVE_STEPS = 2500;
// Bit 5 of the start scan line, in the high byte, turns the cursor off.
constexpr uint16_t CURSOR_HIDDEN = 0x2000;

uint16_t current_drive() {
    regs_in.ax = 0x1900;
    int86(DOS_INT, regs_in, regs_out);
    return reg_lo(regs_out.ax);
}

void select_drive(uint16_t drive) {
    regs_in.ax = 0x0E00;
    regs_in.dx = drive;
    int86(DOS_INT, regs_in, regs_out);
}

// Brings back, in the generator's order, the saved cells it names; the
// indexes 2000-2047 name no cell and are passed over.
void dissolve() {
    for (uint16_t step = 0; step < DISSOLVE_STEPS; ++step) {
        // The 15-bit number divided by 16 gives 0-2047. From state 1 the first number is 41, so
        // index 2: row 1, column 3, bytes 4 and 5 of the saved screen.
        int16_t index = int16(dissolve_next() / 16);
        if (index >= SCREEN_CELLS) continue;
        const uint8_t* cell = &user_state.saved_screen[2 * index];
        scr_fill(int16(index / 80 + 1), int16(index % 80 + 1), 1, 1, cell[1], cell[0]);
    }
}

}  // namespace

UserState user_state;
uint32_t dissolve_state = DISSOLVE_START;

void state_start_afresh() {
    user_state = UserState{};
    dissolve_state = DISSOLVE_START;
}

int16_t dissolve_next() {
    // The product wraps at 32 bits, which the generator relies on.
    dissolve_state = dissolve_state * 214013u + 2531011u;
    return int16((dissolve_state >> 16) & 0x7FFF);
}

void state_capture() {
    user_state.saved_row = scr_cursor_row();
    user_state.saved_col = scr_cursor_col();
    scr_detect_adapter();
    scr_save_rect(1, 1, 25, 80, user_state.saved_screen);
    win_init(make_attr(15, 15), 1);
    // Hiding the cursor also yields the shape to give back, so a second capture would save the
    // hidden one.
    user_state.saved_shape = scr_set_cursor_shape(CURSOR_HIDDEN);
    dos_current_dir(user_state.saved_dir, sizeof user_state.saved_dir);
    user_state.saved_drive = current_drive();
    int16_t status = 0, buttons = 0;
    mouse_reset(&status, &buttons);
    // Eight mouse units a cell: 632 is column 79 and 192 is row 24, counted from 0.
    mouse_set_x_range(0, 632);
    mouse_set_y_range(0, 192);
    window_stack.explode_on = 1;
}

bool state_return_to_start(uint16_t* error) {
    // Changing directory on a drive does not make that drive current, so it is selected
    // separately.
    select_drive(user_state.saved_drive);
    return dos_change_dir(user_state.saved_dir, error);
}

void state_restore() {
    state_return_to_start(nullptr);
    scr_set_cursor_shape(user_state.saved_shape);
    dissolve();
    scr_restore_rect(1, 1, 25, 80, user_state.saved_screen);
    scr_set_cursor(user_state.saved_row, user_state.saved_col);
    dos_close_all();
}
