// The title box: banner, the nine tasks and a highlight bar that the arrow
// keys and the mouse move, each move answered with a click.
#include "launcher/main_menu.h"

#include <cstring>

#include "input/mouse.h"
#include "input/poll.h"
#include "input/tone.h"
#include "launcher/launcher.h"
#include "platform/pc.h"
#include "screen/fill.h"
#include "screen/label.h"
#include "screen/window_stack.h"
#include "screen/write.h"

namespace {

constexpr int16_t BOX_ATTR = 0x4F;
constexpr int16_t BANNER_ATTR = 0x4E;
constexpr int16_t HELP_ATTR = 0x71;
constexpr int16_t BAR_ATTR = 0x1F;
constexpr int16_t LIST_COL = 23;
constexpr int16_t POINTER_X = 23;  // any x in grid column 0
constexpr int16_t FIRST_ROW = 10;  // the pointer's row (0-based) on the first item
constexpr int16_t LAST_ROW = 18;
constexpr int16_t WIDEST_LABEL = 35;

constexpr char TITLE[] = " M A R L G A T E ";
constexpr char BANNER_MAKER[] = "(C) 1990 Quillmarsh Software Works";
constexpr char BANNER_VERSION[] = "Version 0.01 (04/11/90) IBM PC";
constexpr char BANNER_EDITION[] = "Drafting Station Front End Edition";
constexpr char BANNER_BUILD[] = "Build 117 - Field Test Release";
constexpr char HELP_LINE[] = " Use \x18 or \x19 keys to select, ENTER to execute ";

int16_t label_width(int16_t row) { return static_cast<int16_t>(std::strlen(menu_labels[row - FIRST_ROW])); }

void show_bar(int16_t row) { scr_fill_attr(int16(row + 1), LIST_COL, 1, label_width(row), BAR_ATTR); }

void clear_bar(int16_t row) { scr_fill_attr(int16(row + 1), LIST_COL, 1, WIDEST_LABEL, BOX_ATTR); }

void place_pointer(int16_t row) { mouse_set_pos(POINTER_X, int16(8 * row)); }

// The labels go down from row 11; a list that reached the bottom would go on
// in a further column, up to the box's right side.
void write_labels() {
    int16_t row = 11, col = LIST_COL;
    for (int16_t i = 0; menu_labels[i] != nullptr && col < 68; ++i) {
        scr_write(row, col, BOX_ATTR, menu_labels[i]);
        if (++row > 24) {
            row = 2;
            col = int16(col + 13);
        }
    }
}

}  // namespace

void menu_draw() {
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(2, 15, 20, 50, BOX_ATTR, BOX_ATTR, FRAME_DOUBLE);
    win_label(LABEL_TOP_CENTRE, TITLE, 0xFFFF);
    scr_write(4, LIST_COL, BANNER_ATTR, BANNER_MAKER);
    scr_write(5, LIST_COL, BANNER_ATTR, BANNER_VERSION);
    scr_write(6, LIST_COL, BANNER_ATTR, BANNER_EDITION);
    scr_write(7, LIST_COL, BANNER_ATTR, BANNER_BUILD);
    scr_write(9, LIST_COL, BOX_ATTR, "Main Menu");
    scr_write_centred(24, 1, 80, HELP_ATTR, HELP_LINE);
    write_labels();
}

int16_t menu_select(int16_t* end_kind) {
    int16_t end = END_NONE;
    int16_t column = 0, row = FIRST_ROW, previous = FIRST_ROW;
    place_pointer(row);
    show_bar(row);
    while (end == END_NONE) {
        end = poll_selection(&column, &row);
        if (row < FIRST_ROW) row = LAST_ROW;
        if (row > LAST_ROW) row = FIRST_ROW;
        if (row != previous) {
            place_pointer(row);
            clear_bar(previous);
            tone_click(100, 0);
            show_bar(row);
            previous = row;
        }
    }
    int16_t result = end == END_SELECT ? int16(row - FIRST_ROW) : row;
    win_close();
    *end_kind = end;
    return result;
}
