/*
 * Works out the bytes that bring the terminal from the page it shows to the next one, choosing
 * short escape sequences. A page holds two bytes a cell, character then attribute. WriterState
 * carries what the terminal is believed to have, its cursor cell, pen and the screen's origin,
 * from one call to the next, so whatever is appended to the output must also reach the terminal,
 * in order. After a change of size, screen_place comes first, then screen_clear, then screen_diff
 * with no sent page.
 */
#include "platform/host/screen_diff.h"

#include <algorithm>
#include <array>

#include "platform/host/cp437.h"

namespace {

// Entries are 0xRRGGBB, indexed by the adapter's colour number. Entry 6 has half the green of a
// dark yellow, which makes it brown.
constexpr uint32_t kAdapterRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The adapter numbers its colours blue=1, green=2, red=4; ANSI red=1, green=2, blue=4.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Digits come out lowest first and are copied backwards: 48 is stored as 8, 4 and written as 48.
// The do loop runs at least once, so 0 gives a digit too. Negative values are not handled; callers
// pass none.
void append_number(std::string& out, int v) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) out += digits[--n];
}

void append_param(std::string& params, int v) {
    if (!params.empty()) params += ';';
    append_number(params, v);
}

void append_colour(std::string& params, int colour, bool background, ColourDepth depth) {
    // A negative colour stands for the terminal's own default, which has its own codes.
    if (colour < 0) {
        append_param(params, background ? 49 : 39);
        return;
    }
    switch (depth) {
        case ColourDepth::rgb: {
            const uint32_t rgb = kAdapterRgb[colour];
            append_param(params, background ? 48 : 38);
            append_param(params, 2);
            append_param(params, static_cast<int>(rgb >> 16));
            append_param(params, static_cast<int>((rgb >> 8) & 0xFF));
            append_param(params, static_cast<int>(rgb & 0xFF));
            return;
        }
        case ColourDepth::palette256:
            append_param(params, background ? 48 : 38);
            append_param(params, 5);
            append_param(params, palette256_index(colour));
            return;
        case ColourDepth::ansi16:
        case ColourDepth::ansi8:
            if (background) {
                // Backgrounds keep three bits, so they are never bright: adapter blue, 1, gives 40
                // + 4 = 44. Foreground 12, bright red, gives 90 + 1 = 91.
                append_param(params, 40 + kAnsiOf[colour & 7]);
            } else {
                append_param(params, (colour < 8 ? 30 : 90) + kAnsiOf[colour & 7]);
            }
            return;
    }
}

// The parameters that set every part of `to` that differs from `from`.
std::string changed_params(const Pen& from, const Pen& to, ColourDepth depth) {
    std::string p;
    if (from.bold != to.bold) append_param(p, to.bold ? 1 : 22);
    if (from.underline != to.underline) append_param(p, to.underline ? 4 : 24);
    if (from.blink != to.blink) append_param(p, to.blink ? 5 : 25);
    if (from.reverse != to.reverse) append_param(p, to.reverse ? 7 : 27);
    if (from.fg != to.fg) append_colour(p, to.fg, false, depth);
    if (from.bg != to.bg) append_colour(p, to.bg, true, depth);
    return p;
}

void set_pen(WriterState& state, const Pen& to, const RenderStyle& style, std::string& out) {
    // Past this point the two pens differ or the old one is unknown, so there is something to
    // send.
    if (state.pen_known && state.pen == to) return;
    // From scratch: a reset, then whatever is not the default.
    std::string params = "0";
    const std::string rest = changed_params(Pen{}, to, style.depth);
    if (!rest.empty()) params += ';' + rest;
    if (state.pen_known) {
        std::string incremental = changed_params(state.pen, to, style.depth);
        // The shorter list wins. Going from bold to plain, the incremental form is 22 and the
        // reset is 0, so the reset is sent; without a known pen only the reset form is certain to
        // be right.
        if (incremental.size() <= params.size()) params = incremental;
    }
    out += "\x1b[";
    out += params;
    out += 'm';
    state.pen = to;
    state.pen_known = true;
}

// A cell of the monochrome adapter with foreground and background both
// black shows nothing, whatever its character.
bool cell_hidden(uint8_t attr, const RenderStyle& style) { return style.mono && (attr & 0x77) == 0x00; }

// The mask leaves out blink and brightness, so 0x88 is hidden as well. Hidden cells all share the
// default pen, and a run of them needs no pen change.
Pen cell_pen(uint8_t attr, const RenderStyle& style) {
    return cell_hidden(attr, style) ? Pen{} : pen_for_attr(attr, style);
}

size_t cell_glyph(uint8_t ch, uint8_t attr, const RenderStyle& style, char* out) {
    return cp437_to_utf8(cell_hidden(attr, style) ? uint8_t{' '} : ch, out);
}

std::string csi(int n, char final) {
    std::string s = "\x1b[";
    // A missing parameter counts as 1 in these sequences, so one step right is just ESC [ C.
    if (n != 1) append_number(s, n);
    s += final;
    return s;
}

// The shortest escape sequence that takes the cursor from where `state`
// says to (row, col).
std::string shortest_move(const WriterState& state, int row, int col) {
    const int term_row = row + state.origin_row;
    const int term_col = col + state.origin_col;
    std::string best = "\x1b[";
    // Cells count from 0 and the sequence from 1, with parameters of 1 left out where possible:
    // the top left is ESC [ H, row 4 column 0 is ESC [ 5 H, but row 0 column 9 needs ESC [ 1;10 H.
    if (term_row != 0 || term_col != 0) {
        append_number(best, term_row + 1);
        if (term_col != 0) {
            best += ';';
            append_number(best, term_col + 1);
        }
    }
    best += 'H';
    auto consider = [&best](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    // An unknown position is -1 and fails these tests, which leaves the full address. G and d take
    // terminal positions, so the origin is in them; C and D take distances, where it cancels out.
    // From column 10 to 12 with origin 0, ESC [ 13 G is five bytes and ESC [ 2 C four.
    if (state.row == row && state.col >= 0) {
        consider(csi(term_col + 1, 'G'));
        if (col > state.col) consider(csi(col - state.col, 'C'));
        if (col < state.col) consider(csi(state.col - col, 'D'));
    }
    if (state.col == col && state.row >= 0 && state.row != row) consider(csi(term_row + 1, 'd'));
    return best;
}

// Moves the cursor to cell (row, col) during a diff: besides the escape
// sequences, the unchanged cells before it on the same line may simply be
// written again when that is shorter.
void move_within_diff(WriterState& state, const uint8_t* sent, const uint8_t* next, int row, int col,
                      const RenderStyle& style, std::string& out) {
    if (state.row == row && state.col == col) return;
    std::string move = shortest_move(state, row, col);
    // The cells between are equal in both pages, so writing them again changes nothing on the
    // screen. That holds only if they are drawn in the pen now set, hence the test of each cell's
    // pen.
    if (sent != nullptr && state.row == row && state.col >= 0 && col > state.col && state.pen_known) {
        std::string rewrite;
        bool usable = true;
        for (int c = state.col; c < col && usable; ++c) {
            const int i = (row * kScreenCols + c) * 2;
            if (cell_pen(next[i + 1], style) != state.pen) usable = false;
            char glyph[4];
            rewrite.append(glyph, cell_glyph(next[i], next[i + 1], style, glyph));
            // Counted in UTF-8 bytes, and a tie goes to the escape sequence: two ASCII cells beat
            // the four bytes of ESC [ 2 C, while one three-byte glyph does not beat ESC [ C.
            if (rewrite.size() >= move.size()) usable = false;
        }
        if (usable) move = rewrite;
    }
    out += move;
    state.row = row;
    state.col = col;
}

std::array<int, 16> make_palette_table() {
    std::array<int, 16> table{};
    constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    for (int colour = 0; colour < 16; ++colour) {
        const uint32_t rgb = kAdapterRgb[colour];
        const int want[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
        int best = -1;
        long best_distance = 0;
        // The search starts at 16 because users often redefine the first sixteen entries; the rest
        // are a 6x6x6 cube and a grey ramp. Brown (170, 85, 0) lands nearest (175, 95, 0), which
        // is 16 + 3*36 + 1*6 = 130.
        for (int index = 16; index < 256; ++index) {
            int have[3];
            if (index < 232) {
                const int cube = index - 16;
                have[0] = kLevels[cube / 36];
                have[1] = kLevels[(cube / 6) % 6];
                have[2] = kLevels[cube % 6];
            } else {
                // The ramp runs from 8 to 238 in steps of 10; dark grey, 85 in each part, finds 88
                // at index 240.
                have[0] = have[1] = have[2] = 8 + 10 * (index - 232);
            }
            long distance = 0;
            for (int k = 0; k < 3; ++k) distance += long{want[k] - have[k]} * (want[k] - have[k]);
            if (best < 0 || distance < best_distance) {
                best = index;
                best_distance = distance;
            }
        }
        table[colour] = best;
    }
    return table;
}

}  // namespace

uint32_t adapter_rgb(int colour) { return kAdapterRgb[colour & 15]; }

int palette256_index(int colour) {
    static const std::array<int, 16> table = make_palette_table();
    return table[colour & 15];
}

Pen pen_for_attr(uint8_t attr, const RenderStyle& style) {
    Pen pen;
    pen.blink = (attr & 0x80) != 0;
    if (style.mono) {
        // Black on light, in either brightness, is the one pair shown reversed. Other background
        // bits are ignored, and fg and bg stay at their defaults.
        if ((attr & 0x77) == 0x70) {
            pen.reverse = true;
        } else {
            pen.bold = (attr & 0x08) != 0;
            pen.underline = (attr & 0x07) == 0x01;
        }
        return pen;
    }
    pen.fg = static_cast<int8_t>(attr & 0x0F);
    pen.bg = static_cast<int8_t>((attr >> 4) & 0x07);
    // Attribute 0x1E is foreground 14 on background 1; with eight colours it becomes bold with
    // foreground 6.
    if (style.depth == ColourDepth::ansi8 && pen.fg >= 8) {
        pen.bold = true;
        pen.fg = static_cast<int8_t>(pen.fg - 8);
    }
    return pen;
}

void screen_diff(const uint8_t* sent, const uint8_t* next, const RenderStyle& style, WriterState& state,
                 std::string& out) {
    for (int i = 0; i < state.shown_rows * kScreenCols; ++i) {
        const uint8_t ch = next[2 * i];
        const uint8_t attr = next[2 * i + 1];
        if (sent != nullptr && sent[2 * i] == ch && sent[2 * i + 1] == attr) continue;
        // The move goes before the pen change, so that cells it writes again can use the pen of
        // the cell drawn last.
        move_within_diff(state, sent, next, i / kScreenCols, i % kScreenCols, style, out);
        set_pen(state, cell_pen(attr, style), style, out);
        char glyph[4];
        out.append(glyph, cell_glyph(ch, attr, style, glyph));
        if (++state.col == kScreenCols) {
            // The cursor now waits at the margin; where the next character
            // would go differs between terminals, so the next cell moves there.
            state.row = -1;
            state.col = -1;
        }
    }
}

// Places the cursor without a page at hand, so unlike a move within a diff it never rewrites
// cells.
void screen_move(WriterState& state, int row, int col, std::string& out) {
    if (state.row == row && state.col == col) return;
    out += shortest_move(state, row, col);
    state.row = row;
    state.col = col;
}

void screen_place(WriterState& state, int rows, int cols) {
    state.term_rows = rows;
    state.term_cols = cols;
    state.shown_rows = std::clamp(rows, 0, kScreenRows);
    // Centres the screen, an odd spare row going below it: five spare rows put two above and three
    // below. A smaller terminal gets origin 0. The recorded cursor cell is not adjusted for the
    // new origin, so the caller has to mark it unknown, as Refresher::resized does.
    state.origin_row = std::max(0, (rows - kScreenRows) / 2);
    state.origin_col = std::max(0, (cols - kScreenCols) / 2);
}

void screen_clear(WriterState& state, const RenderStyle& style, std::string& out) {
    out += "\x1b[0m";
    state.pen = Pen{};
    state.pen_known = true;
    // Terminals erase in the current background, where they do.
    set_pen(state, pen_for_attr(0x07, style), style, out);
    out += "\x1b[H\x1b[2J";
    // ESC [ H goes to the terminal's corner, which is the screen's cell (0, 0) only when neither
    // origin is shifted.
    const bool at_screen = state.origin_row == 0 && state.origin_col == 0;
    state.row = at_screen ? 0 : -1;
    state.col = at_screen ? 0 : -1;
    // In mono the erased colours are the terminal's defaults anyway, so nothing has to be painted.
    if (style.erases_in_colour || style.mono) return;
    const int bottom = state.origin_row + state.shown_rows;
    const int right = state.origin_col + kScreenCols;
    auto blanks = [&](int row, int col, int count) {
        if (count <= 0) return;
        out += "\x1b[";
        append_number(out, row + 1);
        out += ';';
        append_number(out, col + 1);
        out += 'H';
        out.append(static_cast<size_t>(count), ' ');
        // The run ends outside the screen or at the terminal's margin, where no cell position
        // describes the cursor.
        state.row = state.col = -1;
    };
    // Only the border around the screen is painted with spaces, as the full diff that follows
    // writes the cells inside. Were the screen 80 columns wide on a terminal of 101, origin_col
    // would be 10 and right 90, for 10 blanks on the left and 11 on the right.
    for (int row = 0; row < state.term_rows; ++row) {
        if (row < state.origin_row || row >= bottom) {
            blanks(row, 0, state.term_cols);
        } else {
            blanks(row, 0, state.origin_col);
            blanks(row, right, state.term_cols - right);
        }
    }
}
