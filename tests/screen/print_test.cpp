// Formatted print into a window: the passes over tabs, backspaces, carriage
// returns and line feeds, the text position, the cursor and the results;
// and the small text edits underneath.
#include "screen/print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/model/heap.h"
#include "platform/model/video_bios.h"
#include "screen/fill.h"
#include "screen/window_stack.h"
#include "support/glyphs.h"
#include "support/pc_test.h"

namespace {

constexpr uint8_t BACKGROUND = 0x07;

class PrintTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        clear();
    }
    // A fresh stack over a screen of dots.
    void clear() {
        win_init(BACKGROUND, 0);
        for (int r = 1; r <= 25; ++r) put_text(r, 1, std::string(80, '.'), BACKGROUND);
    }
    // Rows first..first + n - 1, columns 1-20.
    std::vector<std::string> rows(int first, int n) {
        std::vector<std::string> out;
        for (int r = first; r < first + n; ++r) out.push_back(region_text(r, 1, 1, 20));
        return out;
    }
    int cursor_row() { return m().video().cursor_row() + 1; }
    int cursor_col() { return m().video().cursor_col() + 1; }
};

TEST_F(PrintTest, PrintAtWorksOutControlCharactersInTheirOrder) {
    struct Case {
        const char* text;
        int16_t row, col;
        int16_t result;
        int cursor_row, cursor_col;
        std::vector<std::string> rows_4_to_7;
    };
    const std::string lf = glyphs("\x0A");
    const std::vector<Case> cases = {
        {"hello",
         5,
         10,
         5,
         5,
         10,
         {"....................", ".........hello......", "....................", "...................."}},
        {"",
         5,
         10,
         0,
         5,
         10,
         {"....................", "....................", "....................", "...................."}},
        {"abc\r\nde",
         5,
         10,
         5,
         6,
         1,
         {"....................", ".........abc........", "de..................", "...................."}},
        {"abc\rde",
         5,
         10,
         5,
         5,
         1,
         {"....................", "de.......abc........", "....................", "...................."}},
        // All carriage returns go before any line feed: this one is shown.
        {"ab\ncd\re",
         5,
         10,
         6,
         5,
         1,
         {"....................", "e........ab" + lf + "cd......", "....................", "...................."}},
        {"\tX",
         5,
         1,
         8,
         5,
         9,
         {"....................", "........       X....", "....................", "...................."}},
        {"abc\b",
         5,
         10,
         2,
         5,
         9,
         {"....................", "........ab..........", "....................", "...................."}},
        {"abc\b\bd",
         5,
         10,
         2,
         5,
         8,
         {"....................", ".......ad...........", "....................", "...................."}},
        // A leading backspace has nothing to remove: only the column moves.
        {"\bab",
         5,
         10,
         2,
         5,
         9,
         {"....................", "........ab..........", "....................", "...................."}},
        {"\tab\rc",
         5,
         5,
         10,
         5,
         1,
         {"....................", "c...........       a", "....................", "...................."}},
        {"one\ntwo\nthree\n",
         4,
         3,
         11,
         7,
         1,
         {"..one...............", "two.................", "three...............", "...................."}},
    };
    for (const Case& c : cases) {
        clear();
        const int16_t result = win_print_at(c.row, c.col, 0x1E, "%s", c.text);
        EXPECT_EQ(result, c.result) << glyphs(c.text);
        EXPECT_EQ(rows(4, 4), c.rows_4_to_7) << glyphs(c.text);
        EXPECT_EQ(cursor_row(), c.cursor_row) << glyphs(c.text);
        EXPECT_EQ(cursor_col(), c.cursor_col) << glyphs(c.text);
    }
}

// Each carriage return and line feed pair ends a line and starts the next
// at the margin: column 1 for the print at a position, the text position's
// column for the other.  Both start at row 4, column 3 here.
TEST_F(PrintTest, EachCarriageReturnLineFeedPairStartsANewLine) {
    struct Case {
        bool at_text_position;
        const char* text;
        int16_t result;
        int end_row, end_col;
        std::vector<std::string> rows_4_to_7;
    };
    const std::string lf = glyphs("\x0A");
    const std::string dots(20, '.');
    const std::vector<Case> cases = {
        {false, "ab\r\ncd\r\n", 4, 6, 1, {"..ab................", "cd..................", dots, dots}},
        {false,
         "one\r\ntwo\r\nthree",
         11,
         6,
         1,
         {"..one...............", "two.................", "three...............", dots}},
        {false,
         "a\r\nb\r\nc\r\n",
         3,
         7,
         1,
         {"..a.................", "b...................", "c...................", dots}},
        {true, "one\r\ntwo\r\n", 6, 6, 3, {"..one...............", "..two...............", dots, dots}},
        {true,
         "a\r\nb\r\nc\r\n",
         3,
         7,
         3,
         {"..a.................", "..b.................", "..c.................", dots}},
        {true,
         "one\r\ntwo\r\nthree",
         11,
         6,
         3,
         {"..one...............", "..two...............", "..three.............", dots}},
        // A lone carriage return after a pair goes back on its own row.
        {false, "ab\r\ncd\rX", 5, 5, 1, {"..ab................", "Xd..................", dots, dots}},
        // A line feed before a pair is shown, as before a lone carriage return.
        {false, "a\nb\r\nc", 4, 5, 1, {"..a" + lf + "b...............", "c...................", dots, dots}},
        // Tabs and backspaces move the start of their own line; a backspace
        // that begins a line does not reach back into the one before.
        {true, "ab\r\n\tc", 10, 5, 11, {"..ab................", "..........       c..", dots, dots}},
        {true, "ab\r\n\bcd\r\n", 4, 6, 3, {"..ab................", ".cd.................", dots, dots}},
    };
    for (const Case& c : cases) {
        clear();
        window_stack.cursor_row = 4;
        window_stack.cursor_col = 3;
        const int16_t result =
            c.at_text_position ? win_print(0x1E, "%s", c.text) : win_print_at(4, 3, 0x1E, "%s", c.text);
        const std::string name = glyphs(c.text) + (c.at_text_position ? " at the text position" : " at (4, 3)");
        EXPECT_EQ(result, c.result) << name;
        EXPECT_EQ(rows(4, 4), c.rows_4_to_7) << name;
        EXPECT_EQ(cursor_row(), c.end_row) << name;
        EXPECT_EQ(cursor_col(), c.end_col) << name;
        if (c.at_text_position) {
            EXPECT_EQ(window_stack.cursor_row, c.end_row) << name;
            EXPECT_EQ(window_stack.cursor_col, c.end_col) << name;
        }
    }
}

TEST_F(PrintTest, PrintAtFormatsItsValuesAndWritesInTheAttributeWord) {
    EXPECT_EQ(win_print_at(3, 2, 0x4F, "%d|%-4s|%03x", -12, "ab", 0x2a), 12);
    EXPECT_EQ(region_text(3, 1, 1, 14), ".-12|ab  |02a.");
    EXPECT_EQ(region_attrs(3, 1, 1, 4), "07 4F 4F 4F");
    // A directive the print does not know takes no argument, and neither
    // does anything after it.
    EXPECT_EQ(win_print_at(5, 2, 0x4F, "%o %y %s", 8, 9), 8);
    EXPECT_EQ(region_text(5, 1, 1, 10), ".10 %y %s.");

    put_text(8, 1, "xxxx", 0x2C);
    win_print_at(8, 2, ATTR_KEEP | 0x4F, "ab");
    EXPECT_EQ(region_text(8, 1, 1, 4), "xabx");
    EXPECT_EQ(region_attrs(8, 1, 1, 4), "2C 2C 2C 2C") << "characters only";
}

TEST_F(PrintTest, PrintAtLeavesTheTextPositionAlone) {
    window_stack.cursor_row = 4;
    window_stack.cursor_col = 3;
    win_print_at(10, 10, 0x1E, "a\nb\n");
    EXPECT_EQ(window_stack.cursor_row, 4);
    EXPECT_EQ(window_stack.cursor_col, 3);
}

TEST_F(PrintTest, PrintFollowsAndMovesTheTextPosition) {
    window_stack.cursor_row = 4;
    window_stack.cursor_col = 3;
    EXPECT_EQ(win_print(0x1E, "one\ntwo\n"), 6);
    EXPECT_EQ(rows(4, 3),
              (std::vector<std::string>{"..one...............", "..two...............", "...................."}));
    EXPECT_EQ(window_stack.cursor_row, 6);
    EXPECT_EQ(window_stack.cursor_col, 3);
    EXPECT_EQ(cursor_row(), 6);
    EXPECT_EQ(cursor_col(), 3);

    // Without a line feed the position stays where the text began, so the
    // next print starts there again.
    EXPECT_EQ(win_print(0x1E, "%s", "abcd"), 4);
    EXPECT_EQ(window_stack.cursor_row, 6);
    EXPECT_EQ(window_stack.cursor_col, 3);
    win_print(0x1E, "XY");
    EXPECT_EQ(region_text(6, 1, 1, 8), "..XYcd..");

    // A carriage return goes back to the margin the print started at.
    win_print(0x1E, "1234\r5\n");
    EXPECT_EQ(region_text(6, 1, 1, 8), "..5234..");
    EXPECT_EQ(window_stack.cursor_row, 7);
    EXPECT_EQ(window_stack.cursor_col, 3);
}

TEST_F(PrintTest, PrintStartsInTheWindowJustOpened) {
    window_stack.next_shadow = SHADOW_NONE;
    win_open(10, 20, 6, 30, 0x17, 0x17, FRAME_DOUBLE);
    win_print(0x17, "first\n");
    win_print(0x17, "\tsecond\n");
    EXPECT_EQ(region_text(11, 21, 1, 6), "first ");
    EXPECT_EQ(region_text(12, 21, 1, 21), "               second");
    EXPECT_EQ(window_stack.cursor_row, 13);
    EXPECT_EQ(window_stack.cursor_col, 21);
}

TEST_F(PrintTest, PrintLineWritesRowsDownwardsWithoutMovingTheCursor) {
    window_stack.cursor_row = 4;
    window_stack.cursor_col = 3;
    const int row = cursor_row(), col = cursor_col();
    win_print_line(0x1E, "one");
    win_print_line(0x1E, "t\two\n");  // no control character is worked out
    win_print_line(0x1E, "three");
    EXPECT_EQ(region_text(4, 1, 1, 6), "..one.");
    EXPECT_EQ(region_text(5, 1, 1, 8), ".." + glyphs("t\two\n") + ".");
    EXPECT_EQ(region_text(6, 1, 1, 8), "..three.");
    EXPECT_EQ(window_stack.cursor_row, 7);
    EXPECT_EQ(window_stack.cursor_col, 3);
    EXPECT_EQ(cursor_row(), row);
    EXPECT_EQ(cursor_col(), col);
}

TEST_F(PrintTest, OverLongTextIsCutWithinTheWorkBuffer) {
    const size_t blocks = m().heap().blocks_in_use();
    const std::string long_text(300, 'z');
    EXPECT_EQ(win_print_at(1, 1, 0x1E, "%s", long_text.c_str()), 254);
    EXPECT_EQ(region_text(4, 14, 1, 2), "z.") << "254 cells from row 1, column 1";

    // Tabs near the end lose the spaces that do not fit, and what follows.
    clear();
    const std::string text = std::string(250, 'y') + "\tQ";
    EXPECT_EQ(win_print_at(1, 1, 0x1E, "%s", text.c_str()), 254);
    EXPECT_EQ(region_text(4, 18, 1, 6), "y    .") << "250 y from column 9, then four of the seven spaces";
    EXPECT_EQ(row_text(1).substr(0, 8), "........");
    EXPECT_EQ(m().heap().blocks_in_use(), blocks);
}

TEST_F(PrintTest, WithoutAWorkBufferNothingIsPrinted) {
    boot(configs::with_heap(configs::colour(), 128));
    clear();
    window_stack.cursor_row = 4;
    window_stack.cursor_col = 3;
    EXPECT_EQ(win_print_at(5, 5, 0x1E, "abc"), 0);
    EXPECT_EQ(win_print(0x1E, "abc\n"), 0);
    EXPECT_EQ(rows(4, 2), (std::vector<std::string>{"....................", "...................."}));
    EXPECT_EQ(window_stack.cursor_row, 4);
}

TEST(TextEdits, FindChar) {
    struct Case {
        const char* text;
        char c;
        int16_t index;
    };
    for (const Case& c : {Case{"abcb", 'b', 1}, Case{"abc", 'a', 0}, Case{"abc", 'c', 2}, Case{"abc", 'z', -1},
                          Case{"abc", '\0', -1}, Case{"", 'a', -1}, Case{"a\tb", '\t', 1}}) {
        EXPECT_EQ(txt_find_char(c.text, c.c), c.index) << c.text << " " << c.c;
    }
}

// The edits run in a buffer whose bytes after the text are marked, so a
// write outside the text shows.
TEST(TextEdits, Delete) {
    struct Case {
        int16_t index, n;
        const char* want;
    };
    for (const Case& c :
         {Case{2, 5, "ab"}, Case{2, 2, "ab"}, Case{0, 1, "bcd"}, Case{1, 2, "ad"}, Case{4, 1, "abcd"}, Case{0, 4, ""},
          Case{2, 0, "abcd"}, Case{2, -1, "abcd"}, Case{5, 1, "abcd"}, Case{-1, 2, "abcd"}}) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, "abcd", 5);
        txt_delete(buffer, c.index, c.n);
        EXPECT_STREQ(buffer, c.want) << c.index << "," << c.n;
        EXPECT_EQ(std::string(buffer + 5, 11), std::string(11, '#')) << c.index << "," << c.n;
    }
}

TEST(TextEdits, InsertChar) {
    struct Case {
        int16_t index;
        const char* want;
    };
    for (const Case& c : {Case{0, "xabc"}, Case{1, "axbc"}, Case{3, "abcx"}, Case{4, "abc"}, Case{-1, "abc"}}) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, "abc", 4);
        txt_insert_char(buffer, c.index, 'x');
        EXPECT_STREQ(buffer, c.want) << c.index;
        EXPECT_EQ(std::string(buffer + 5, 11), std::string(11, '#')) << c.index;
    }
}

}  // namespace
