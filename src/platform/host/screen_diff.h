// The writer of the terminal host: turns the difference between the cells
// the terminal was last sent and the cells the adapter now shows into the
// bytes that bring the terminal up to date.  A pure function, so that its
// output can be checked byte by byte.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/render_style.h"
#include "platform/host/screen_size.h"

// The rendition of a terminal cell.
struct Pen {
    int8_t fg = -1;  // adapter colour 0-15, -1 the terminal's default
    int8_t bg = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
};

// What the terminal is known to be in besides its cells.
struct WriterState {
    int row = -1;  // 0-based cursor position on the screen; -1 unknown
    int col = -1;
    int term_rows = kScreenRows;  // the terminal's size
    int term_cols = kScreenCols;
    int origin_row = 0;  // where the screen's top left cell stands on the terminal
    int origin_col = 0;
    int shown_rows = kScreenRows;  // the screen's rows the terminal shows, from the first
    bool pen_known = false;
    Pen pen;
};

// Places the screen on a terminal of `rows` x `cols`: centred, the odd row
// and column below and to the right; on a terminal of 24 rows, its first 24.
void screen_place(WriterState& state, int rows, int cols);

// How attribute byte `attr` looks on the terminal.
Pen pen_for_attr(uint8_t attr, const RenderStyle& style);

// The nearest entry (16-255) of the xterm 256-colour palette to adapter colour `colour` (0-15).
int palette256_index(int colour);

// The adapter's colour `colour` (0-15) as 0xRRGGBB.
uint32_t adapter_rgb(int colour);

// Appends to `out` what turns the terminal showing `sent` into one showing
// `next` (both 80 x 25 character/attribute pairs): only the cells that
// differ among the rows shown, with the shortest cursor moves and rendition
// changes.  `sent` null means the terminal's cells are unknown and all are
// written.  Never lets the terminal wrap or scroll: the cursor is moved
// explicitly after column 80.
void screen_diff(const uint8_t* sent, const uint8_t* next, const RenderStyle& style, WriterState& state,
                 std::string& out);

// Appends the shortest move of the cursor to (row, col), 0-based.
void screen_move(WriterState& state, int row, int col, std::string& out);

// Appends a reset of the rendition and an erase of the whole terminal screen
// (also around the 80 x 25 screen) in the background of attribute 07h.  A
// terminal that erases in its own colours has the cells around the screen,
// where there are any, written as blanks in it.
void screen_clear(WriterState& state, const RenderStyle& style, std::string& out);
