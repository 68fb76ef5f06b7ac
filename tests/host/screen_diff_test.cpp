// The terminal writer: only changed cells, the shortest moves and rendition
// changes, never an auto-wrap; checked byte for byte and, for whole screens,
// against a real terminal emulator.
#include "platform/host/screen_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "support/vterm_screen.h"

namespace {

using Cells = std::vector<uint8_t>;

// The vector starts out zeroed, so both bytes of each cell are set here: the character first, its
// attribute after it, row by row. The default 07h is also settled()'s default, so a test that
// passes neither starts with a pen that fits the blank screen.
Cells blank_screen(uint8_t attr = 0x07) {
    Cells s(kScreenBytes);
    for (int i = 0; i < kScreenRows * kScreenCols; ++i) {
        s[2 * i] = ' ';
        s[2 * i + 1] = attr;
    }
    return s;
}

// Nothing is clipped: text that passes column 79 goes on in the next row, and the caller must keep
// it within the buffer. Row 4, column 9 starts at byte (4 * 80 + 9) * 2 = 658. The NUL ends the
// text, so character 0 cannot be put this way.
void put(Cells& s, int row, int col, const char* text, uint8_t attr) {
    for (int i = 0; text[i] != '\0'; ++i) {
        const int at = (row * kScreenCols + col + i) * 2;
        s[at] = static_cast<uint8_t>(text[i]);
        s[at + 1] = attr;
    }
}

// A terminal known to show `shown` in attribute 07h's pen, cursor at the top left.
WriterState settled(const RenderStyle& style, uint8_t attr = 0x07) {
    // The pen must be made with the same style the diff is later given, because one attribute
    // gives different pens in different styles. With pen_known left unset, the first cell written
    // would bring a reset with it, as UnknownPenStartsFromReset shows.
    WriterState st;
    st.row = 0;
    st.col = 0;
    st.pen_known = true;
    st.pen = pen_for_attr(attr, style);
    return st;
}

// The writer's state is carried on in `st`: a second diff on the same terminal needs the same
// state, and as `sent` the screen that was `next` before.
std::string diff(const Cells& sent, const Cells& next, const RenderStyle& style, WriterState& st) {
    std::string out;
    screen_diff(sent.data(), next.data(), style, st, out);
    return out;
}

const RenderStyle kRgb{ColourDepth::rgb, false};
const RenderStyle k256{ColourDepth::palette256, false};
const RenderStyle k16{ColourDepth::ansi16, false};
const RenderStyle k8{ColourDepth::ansi8, false};
// The depth plays no part once mono is set: expect_cell looks at mono first and then wants default
// colours throughout.
const RenderStyle kMono{ColourDepth::rgb, true};

TEST(ScreenDiff, UnchangedScreenSendsNothing) {
    const Cells s = blank_screen(0x7F);
    WriterState st = settled(kRgb, 0x7F);
    EXPECT_EQ(diff(s, s, kRgb, st), "");
}

TEST(ScreenDiff, MovesAndRewritesTable) {
    struct Case {
        const char* name;
        int row, col;
        const char* text;
        int row2, col2;
        const char* text2;
        std::string expected;
    };
    // A row2 of -1 means there is no second text. The choice goes by length: one unchanged blank
    // costs one byte to write again, less than any move, while the ten blanks from column 10 to 19
    // cost more than the five bytes of "\x1b[21G". In the last case the cursor already stands in
    // column 1 after the A, so only the row is sent.
    const Case cases[] = {
        {"one cell", 4, 9, "A", -1, 0, "", "\x1b[5;10HA"},
        {"a run follows without moves", 4, 9, "ABC", -1, 0, "", "\x1b[5;10HABC"},
        {"first column, short form", 4, 0, "A", -1, 0, "", "\x1b[5HA"},
        {"top left", 0, 0, "A", -1, 0, "", "A"},
        {"one unchanged cell between is written again", 4, 9, "A", 4, 11, "B", "\x1b[5;10HA B"},
        {"a longer gap is skipped", 4, 9, "A", 4, 20, "B", "\x1b[5;10HA\x1b[21GB"},
        {"same line far away by column", 0, 1, "A", 0, 70, "B", " A\x1b[71GB"},
        {"next line", 4, 9, "A", 5, 2, "B", "\x1b[5;10HA\x1b[6;3HB"},
        {"same column lower down", 2, 0, "A", 7, 1, "B",
         "\x1b[3HA\x1b[8d"
         "B"},
    };
    for (const Case& c : cases) {
        Cells next = blank_screen();
        put(next, c.row, c.col, c.text, 0x07);
        if (c.row2 >= 0) put(next, c.row2, c.col2, c.text2, 0x07);
        WriterState st = settled(kRgb);
        EXPECT_EQ(diff(blank_screen(), next, kRgb, st), c.expected) << c.name;
    }
}

TEST(ScreenDiff, CursorMovesTable) {
    struct Case {
        int from_row, from_col, row, col;
        std::string expected;
        int top = 0, left = 0;  // where the screen stands on a larger terminal
    };
    // A position of -1, -1 is an unknown cursor, which needs an absolute move. Otherwise the
    // shorter form wins: from column 31 to 29, "\x1b[2D" is a byte shorter than "\x1b[30G", but to
    // column 5, "\x1b[6G" is a byte shorter than "\x1b[26D". Absolute moves add the origin and
    // one, so column 5 with left 10 is sent as 16; relative ones are the same wherever the screen
    // stands.
    const Case cases[] = {
        {4, 31, 4, 31, ""},
        {4, 31, 4, 29, "\x1b[2D"},
        {4, 31, 4, 5, "\x1b[6G"},
        {4, 31, 4, 32, "\x1b[C"},
        {4, 31, 9, 31, "\x1b[10d"},
        {4, 31, 9, 30, "\x1b[10;31H"},
        {-1, -1, 0, 0, "\x1b[H"},
        {-1, -1, 4, 31, "\x1b[5;32H"},
        {-1, -1, 0, 0, "\x1b[3;11H", 2, 10},
        {-1, -1, 0, 0, "\x1b[1;2H", 0, 1},
        {4, 31, 4, 5, "\x1b[16G", 2, 10},
        {4, 31, 4, 29, "\x1b[2D", 2, 10},
        {4, 31, 9, 31, "\x1b[12d", 2, 10},
        {4, 31, 9, 30, "\x1b[12;41H", 2, 10},
    };
    for (const Case& c : cases) {
        WriterState st;
        st.row = c.from_row;
        st.col = c.from_col;
        st.origin_row = c.top;
        st.origin_col = c.left;
        std::string out;
        screen_move(st, c.row, c.col, out);
        EXPECT_EQ(out, c.expected) << c.from_row << "," << c.from_col << " to " << c.row << "," << c.col;
        // The state holds the position on the 80 x 25 screen, without the origin, even when the
        // bytes sent include it.
        EXPECT_EQ(st.row, c.row);
        EXPECT_EQ(st.col, c.col);
    }
}

TEST(ScreenDiff, RenditionChangesTable) {
    struct Case {
        const char* name;
        RenderStyle style;
        uint8_t from, to;
        std::string sgr;
    };
    // The low four bits are the foreground, the next three the background and the top one blink.
    // So 4Eh is yellow (255;255;85) on red (170;0;0), joined in one sequence. In mono, F9h is
    // bold, underlined and blinking, and a single reset undoes all three in fewer bytes than
    // switching each off. 17h differs from 07h only in its background, which mono does not show,
    // so no rendition is sent.
    const Case cases[] = {
        {"24-bit foreground only", kRgb, 0x07, 0x0F, "\x1b[38;2;255;255;255m"},
        {"24-bit brown background", kRgb, 0x07, 0x67, "\x1b[48;2;170;85;0m"},
        {"24-bit both", kRgb, 0x07, 0x4E, "\x1b[38;2;255;255;85;48;2;170;0;0m"},
        {"256 nearest", k256, 0x07, 0x1F, "\x1b[38;5;231;48;5;19m"},
        {"16 bright foreground", k16, 0x07, 0x0E, "\x1b[93m"},
        {"16 background", k16, 0x07, 0x17, "\x1b[44m"},
        {"8 bright by bold", k8, 0x07, 0x0E, "\x1b[1;33m"},
        {"8 back to normal", k8, 0x0E, 0x07, "\x1b[22;37m"},
        {"blink bit", k16, 0x07, 0x87, "\x1b[5m"},
        {"blink off", k16, 0x87, 0x07, "\x1b[25m"},
        {"reset when shorter", kMono, 0xF9, 0x07, "\x1b[0m"},
        {"mono intensity", kMono, 0x07, 0x0F, "\x1b[1m"},
        {"mono underline", kMono, 0x07, 0x01, "\x1b[4m"},
        {"mono reverse", kMono, 0x07, 0x70, "\x1b[7m"},
        {"same pen, nothing", kMono, 0x07, 0x17, ""},
    };
    for (const Case& c : cases) {
        Cells next = blank_screen();
        put(next, 0, 0, "x", c.to);
        // Only the pen starts at `from`; the blank screen is 07h in every case. That does no harm,
        // as the first cell alone differs, and the cursor is already on it, so no move comes
        // before the rendition.
        WriterState st = settled(c.style, c.from);
        EXPECT_EQ(diff(blank_screen(), next, c.style, st), c.sgr + "x") << c.name;
    }
}

TEST(ScreenDiff, UnknownPenStartsFromReset) {
    Cells next = blank_screen();
    put(next, 0, 0, "x", 0x1F);
    WriterState st;  // nothing known: not the cursor, not the pen
    // The reset comes first within the sequence, so the colours behind it apply to a known state
    // and whatever the terminal had set before is gone.
    EXPECT_EQ(diff(blank_screen(), next, k16, st), "\x1b[H\x1b[0;97;44mx");
}

TEST(ScreenDiff, MonochromeBlackOnBlackShowsNothing) {
    // Intensity (08h) and blink (80h) do not make black on black visible, so all four attributes
    // give a plain space in place of the X. The pen starts out bold from 0Fh, which is why a reset
    // is expected before it.
    for (uint8_t attr : {uint8_t{0x00}, uint8_t{0x08}, uint8_t{0x80}, uint8_t{0x88}}) {
        Cells next = blank_screen();
        put(next, 0, 0, "X", attr);
        WriterState st = settled(kMono, 0x0F);
        EXPECT_EQ(diff(blank_screen(), next, kMono, st), "\x1b[0m ") << int{attr};
    }
}

TEST(ScreenDiff, GlyphsAreUnicode) {
    Cells next = blank_screen();
    // 18h and 01h would be control codes if sent as they are; they must come out as the arrow and
    // the face that code page 437 has there.
    put(next, 0, 0, "\xC9\xCD\x18\x01", 0x07);
    WriterState st = settled(kRgb);
    EXPECT_EQ(diff(blank_screen(), next, kRgb, st), "\u2554\u2550\u2191\u263A");
}

// After the last column the cursor is moved explicitly, never left to wrap.
TEST(ScreenDiff, NeverReliesOnAutoWrap) {
    // B fills column 79 and C is the very next cell in the buffer, so a writer that trusted the
    // wrap would send no move between them. Z in the bottom right corner is where a wrap would
    // scroll the screen.
    Cells next = blank_screen();
    put(next, 3, 78, "AB", 0x07);
    put(next, 4, 0, "C", 0x07);
    put(next, 24, 79, "Z", 0x07);
    WriterState st = settled(kRgb);
    EXPECT_EQ(diff(blank_screen(), next, kRgb, st), "\x1b[4;79HAB\x1b[5HC\x1b[25;80HZ");
    // Once the last column is written the position counts as unknown, so the next move has to be
    // absolute.
    EXPECT_EQ(st.row, -1);
    std::string out;
    screen_move(st, 0, 0, out);
    EXPECT_EQ(out, "\x1b[H");
}

TEST(ScreenDiff, PaletteNearest) {
    // Grey 555555 is nearer the grey ramp's 585858 than the cube's 5F5F5F.
    EXPECT_EQ(palette256_index(8), 240);
    // Black and white are taken from the colour cube (16 and 231), not from the first sixteen
    // entries, whose colours a terminal's user can commonly change.
    EXPECT_EQ(palette256_index(0), 16);
    EXPECT_EQ(palette256_index(15), 231);
    // The cube's levels are 0, 95, 135, 175, 215 and 255. AAh is 170, nearest to 175, level 3, so
    // red is 16 + 36 * 3 = 124. The 55h of brown is 85, nearest to 95, level 1, which adds 6 and
    // gives 130.
    EXPECT_EQ(palette256_index(4), 124);  // AA0000 -> AF0000
    EXPECT_EQ(palette256_index(6), 130);  // AA5500 -> AF5F00
}

// What a terminal must show for attribute `attr`, checked against libvterm's cell.
void expect_cell(const VtermScreen& term, int row, int col, uint8_t ch, uint8_t attr, const RenderStyle& style) {
    // The adapter has blue in bit 0 and red in bit 2, ANSI the other way round, so 1 and 4 change
    // places, and so do 3 and 6.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const VtermScreen::Cell cell = term.cell(row + 1, col + 1);
    const bool hidden = style.mono && (attr & 0x77) == 0;
    const char32_t want = cp437_to_unicode(hidden ? uint8_t{' '} : ch);
    const std::string where =
        "at row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + " attr " + std::to_string(attr);
    ASSERT_EQ(cell.glyph, want) << where;
    const int fg = attr & 15;
    const int bg = (attr >> 4) & 7;
    if (style.mono) {
        ASSERT_TRUE(cell.fg.is_default && cell.bg.is_default) << where;
        // Reverse leaves out bold and underline: 78h has the intensity bit set but is expected as
        // reverse only. Blink is independent of it.
        const bool reverse = !hidden && (attr & 0x77) == 0x70;
        ASSERT_EQ(cell.reverse, reverse) << where;
        ASSERT_EQ(cell.bold, !hidden && !reverse && (attr & 8) != 0) << where;
        ASSERT_EQ(cell.underline, !hidden && !reverse && (attr & 7) == 1) << where;
        ASSERT_EQ(cell.blink, !hidden && (attr & 0x80) != 0) << where;
        return;
    }
    ASSERT_EQ(cell.blink, (attr & 0x80) != 0) << where;
    switch (style.depth) {
        case ColourDepth::rgb:
            ASSERT_EQ(cell.fg.rgb, adapter_rgb(fg)) << where;
            ASSERT_EQ(cell.bg.rgb, adapter_rgb(bg)) << where;
            break;
        case ColourDepth::palette256:
            ASSERT_EQ(cell.fg.index, palette256_index(fg)) << where;
            ASSERT_EQ(cell.bg.index, palette256_index(bg)) << where;
            break;
        case ColourDepth::ansi16:
            ASSERT_EQ(cell.fg.index, kAnsi[fg & 7] + (fg & 8)) << where;
            ASSERT_EQ(cell.bg.index, kAnsi[bg]) << where;
            break;
        case ColourDepth::ansi8:
            // Eight colours have no bright half, so colours 8 to 15 share the index of 0 to 7 and
            // bold tells them apart.
            ASSERT_EQ(cell.fg.index, kAnsi[fg & 7]) << where;
            ASSERT_EQ(cell.bold, fg >= 8) << where;
            ASSERT_EQ(cell.bg.index, kAnsi[bg]) << where;
            break;
    }
}

void expect_screen(const VtermScreen& term, const Cells& s, const RenderStyle& style) {
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            const int i = (r * kScreenCols + c) * 2;
            expect_cell(term, r, c, s[i], s[i + 1], style);
            // An ASSERT in expect_cell returns from that function only. Without this check, one
            // wrong screen could report up to 2000 cells.
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// Random edits of the kinds a text UI makes: boxes, bars, single cells,
// whole lines, every character and attribute byte.
void mutate(Cells& s, std::mt19937& rng) {
    // Gives 0 to n - 1, and n must be above 0. Taking the remainder of the generator's own output,
    // which the standard fixes for a seed, makes the edits the same with every standard library.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (pick(4)) {
        case 0: {  // a box
            const int top = pick(25), left = pick(80);
            // The sizes are drawn from what is left beyond the corner, so the box stays on the
            // screen: with top 24 the height can only be 1.
            const int h = 1 + pick(25 - top), w = 1 + pick(80 - left);
            const auto ch = static_cast<uint8_t>(pick(256)), attr = static_cast<uint8_t>(pick(256));
            for (int r = top; r < top + h; ++r) {
                for (int c = left; c < left + w; ++c) {
                    s[(r * 80 + c) * 2] = ch;
                    s[(r * 80 + c) * 2 + 1] = attr;
                }
            }
            break;
        }
        case 1: {  // an attribute bar
            const int r = pick(25), left = pick(80), w = 1 + pick(80 - left);
            const auto attr = static_cast<uint8_t>(pick(256));
            for (int c = left; c < left + w; ++c) s[(r * 80 + c) * 2 + 1] = attr;
            break;
        }
        case 2:  // scattered cells
            for (int k = pick(40); k >= 0; --k) {
                const int i = pick(2000);
                s[2 * i] = static_cast<uint8_t>(pick(256));
                s[2 * i + 1] = static_cast<uint8_t>(pick(256));
            }
            break;
        default:  // the corners, where wrapping would show
            for (int i : {0, 79, 1920, 1999}) s[2 * i] = static_cast<uint8_t>(pick(256));
            break;
    }
}

TEST(ScreenDiff, TerminalShowsExactlyTheNewScreen) {
    for (const RenderStyle& style : {kRgb, k256, k16, k8, kMono}) {
        SCOPED_TRACE("depth " + std::to_string(static_cast<int>(style.depth)) + (style.mono ? " mono" : ""));
        // Seeded anew for each style, so all five go through the same edits and a failure can be
        // repeated.
        std::mt19937 rng(1990);
        VtermScreen term(kScreenRows, kScreenCols);
        WriterState st;
        Cells shown = blank_screen();
        // The cells count up through the byte values, so each of the 256 characters is on the
        // first screen, control codes included.
        for (int i = 0; i < 2000; ++i) shown[2 * i] = static_cast<uint8_t>(i);
        std::string out;
        screen_clear(st, style, out);
        // With no screen sent before, there is nothing to compare with. The clear must go first,
        // since it brings the terminal and `st` to a common start.
        screen_diff(nullptr, shown.data(), style, st, out);
        term.feed(out);
        expect_screen(term, shown, style);
        for (int round = 0; round < 60 && !HasFatalFailure(); ++round) {
            Cells next = shown;
            mutate(next, rng);
            term.feed(diff(shown, next, style, st));
            expect_screen(term, next, style);
            shown = next;
        }
        EXPECT_EQ(term.lines_scrolled_off(), 0);
    }
}

TEST(ScreenDiff, PlacementTable) {
    // The spare rows and columns are halved, rounding down: 100 columns leave 20, so left is 10;
    // 83 leave 3, so left is 1. With 24 rows there is nothing to spare, so top stays 0 and one row
    // is not shown.
    const struct {
        int rows, cols;
        int top, left, shown;
    } cases[] = {
        {25, 80, 0, 0, 25}, {24, 80, 0, 0, 24},   {24, 83, 0, 1, 24},    {26, 81, 0, 0, 25},
        {27, 83, 1, 1, 25}, {30, 100, 2, 10, 25}, {60, 200, 17, 60, 25},
    };
    for (const auto& c : cases) {
        WriterState st;
        screen_place(st, c.rows, c.cols);
        const std::string size = std::to_string(c.cols) + " x " + std::to_string(c.rows);
        EXPECT_EQ(st.origin_row, c.top) << size;
        EXPECT_EQ(st.origin_col, c.left) << size;
        EXPECT_EQ(st.shown_rows, c.shown) << size;
    }
}

// On a larger terminal the screen stands where its placement says, on black
// (attribute 07h's background) all around, whether the terminal erases in
// the current background or, as GNU screen does by default, in its own
// colours; in the terminal's own colours when monochrome.
TEST(ScreenDiff, ScreenPlacedOnALargerTerminal) {
    for (const bool bce : {true, false}) {
        for (RenderStyle style : {kRgb, k8, kMono}) {
            style.erases_in_colour = bce;
            SCOPED_TRACE(std::string(style.mono ? "mono" : "colour") + (bce ? "" : ", no back-colour erase"));
            VtermScreen term(30, 100, TerminalModel{true, bce});
            term.feed("\x1b[44mstale\x1b[30;100Hx");  // the terminal's earlier contents, in blue
            WriterState st;
            screen_place(st, 30, 100);
            Cells shown = blank_screen(0x1F);
            put(shown, 0, 0, "top left", 0x1F);
            put(shown, 24, 77, "end", 0x1F);
            std::string out;
            screen_clear(st, style, out);
            screen_diff(nullptr, shown.data(), style, st, out);
            term.feed(out);
            // Terminal positions count from 1: the screen's first cell is at row 2 + 0 + 1 and
            // column 10 + 0 + 1, and "end" at row 2 + 24 + 1 and column 10 + 77 + 1.
            EXPECT_EQ(term.text(3, 11, 8), "top left");
            EXPECT_EQ(term.text(27, 88, 3), "end");
            for (int row = 1; row <= 30; ++row) {
                for (int col = 1; col <= 100; ++col) {
                    if (row >= 3 && row <= 27 && col >= 11 && col <= 90) continue;
                    const VtermScreen::Cell cell = term.cell(row, col);
                    // An erased cell may read as glyph 0 and a painted one as a space; both are
                    // blank, and which one appears depends on how the margin was cleared.
                    ASSERT_TRUE(cell.glyph == 0 || cell.glyph == U' ') << row << "," << col;
                    ASSERT_EQ(cell.bg.is_default, style.mono) << row << "," << col;
                    if (!style.mono) {
                        ASSERT_EQ(cell.bg.rgb, 0u) << row << "," << col;
                    }
                }
            }
            EXPECT_EQ(term.lines_scrolled_off(), 0);
        }
    }
}

// The cells around the screen are written only where there are any: a
// terminal of 80 x 25 or 80 x 24 is sent the same clear either way.
TEST(ScreenDiff, NoMarginNoBlanksWritten) {
    RenderStyle no_bce = kRgb;
    no_bce.erases_in_colour = false;
    for (const int rows : {25, 24}) {
        WriterState with, without;
        screen_place(with, rows, 80);
        screen_place(without, rows, 80);
        std::string relying, painting;
        screen_clear(with, kRgb, relying);
        screen_clear(without, no_bce, painting);
        EXPECT_EQ(painting, relying) << rows << " rows";
    }
}

// A terminal of 24 rows shows the screen's first 24, and nothing is ever
// sent for the last one: the terminal neither scrolls nor shows it over
// row 24.
TEST(ScreenDiff, TwentyFourRowsShowTheFirstTwentyFour) {
    VtermScreen term(24, 80);
    WriterState st;
    screen_place(st, 24, 80);
    // Padded to seven characters so that it equals what term.text gives for seven cells: "row 1"
    // gets two spaces.
    auto label = [](int row) {
        std::string s = "row " + std::to_string(row);
        s.resize(7, ' ');
        return s;
    };
    Cells shown = blank_screen(0x17);
    for (int r = 1; r <= kScreenRows; ++r) put(shown, r - 1, 0, label(r).c_str(), 0x1F);
    std::string out;
    screen_clear(st, kRgb, out);
    screen_diff(nullptr, shown.data(), kRgb, st, out);
    term.feed(out);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(term.text(r, 1, 7), label(r));
    Cells last_row = shown;
    put(last_row, 24, 0, "the key line", 0x74);
    // The cells of row 24, counted from 0, do differ, but only 24 rows are shown, so the change
    // gives no output at all.
    EXPECT_EQ(diff(shown, last_row, kRgb, st), "");
    Cells row_24 = last_row;
    put(row_24, 23, 79, "Z", 0x1F);
    // This is the terminal's own bottom right corner, where a wrap would scroll row 1 away; the
    // checks below would show it.
    term.feed(diff(last_row, row_24, kRgb, st));
    EXPECT_EQ(term.text(24, 1, 7), label(24));
    EXPECT_EQ(term.text(24, 80, 1), "Z");
    EXPECT_EQ(term.lines_scrolled_off(), 0);
}

// A highlight bar moved from one line to the next costs little more than
// its two changes of colour.
TEST(ScreenDiff, HighlightMoveIsSmall) {
    Cells before = blank_screen(0x4F);
    put(before, 10, 22, "Exit MarlGATE", 0x1F);
    put(before, 11, 22, "Begin a NEW drawing", 0x4F);
    Cells after = before;
    put(after, 10, 22, "Exit MarlGATE", 0x4F);
    put(after, 11, 22, "Begin a NEW drawing", 0x1F);
    WriterState st = settled(kRgb, 0x4F);
    const std::string out = diff(before, after, kRgb, st);
    // The two texts are 13 and 19 characters. Each line is allowed 8 bytes for a move, the length
    // of "\x1b[11;23H", and 40 for a change of colour. The first line needs no such change, as the
    // pen is already 4Fh.
    EXPECT_LE(out.size(), 13u + 19u + 2 * 8 + 2 * 40) << out;
}

}  // namespace
