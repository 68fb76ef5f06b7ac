// One look at the mouse and at most one key, turned into a grid position and
// an end kind.  Every selection loop of the program calls this over and over.
#include "input/poll.h"

#include "input/mouse.h"
#include "platform/bios.h"
#include "platform/pc.h"
#include "platform/pc_map.h"

namespace {

// A grid column is 13 text columns (104 pixels); the pointer's x goes to the
// nearest one, an exact half rounding down.
int16_t column_of(int16_t x) {
    int16_t column = int16(x / 104);
    if (x % 104 > 52) ++column;
    return column;
}

}  // namespace

int16_t kbd_key_waiting() {
    Regs r = regs(0x0B00);
    int86(DOS_INT, r, r);
    return reg_lo(r.ax);
}

int16_t kbd_read_key(int16_t* scan) {
    Regs r = regs(0x0000);
    int86(KEYBOARD_INT, r, r);
    *scan = reg_hi(r.ax);
    return reg_lo(r.ax);
}

int16_t poll_selection(int16_t* column, int16_t* row) {
    int16_t buttons = 0, x = 0, y = 0;
    mouse_get_state(&buttons, &x, &y);
    int16_t end = buttons;
    *row = int16(y / 8);
    *column = column_of(x);

    if (kbd_key_waiting() != 0) {
        int16_t scan = 0;
        kbd_read_key(&scan);
        switch (scan) {
            case SCAN_ESC:
                end = END_CANCEL;
                break;
            case SCAN_ENTER:
                end = END_SELECT;
                break;
            case SCAN_F10:
                end = END_ALTERNATE;
                break;
            case SCAN_UP:
                --*row;
                break;
            case SCAN_DOWN:
                ++*row;
                break;
            case SCAN_LEFT:
                --*column;
                break;
            case SCAN_RIGHT:
                ++*column;
                break;
            default:
                break;
        }
    }

    // A click is over only when the buttons change again (usually the
    // release), so the caller never sees the same press twice.
    if (end != END_NONE) {
        do {
            mouse_get_state(&buttons, &x, &y);
        } while (buttons == end);
    }
    return end;
}
