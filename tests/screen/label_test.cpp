// Labels on the top window's frame and edge redraws, by position code.
#include "screen/label.h"

#include <gtest/gtest.h>

#include <functional>

#include "screen/window_stack.h"
#include "screen_change.h"

namespace {

// Opens a window of known place and size, puts a label on its frame through win_label and compares
// the cells with positions worked out by hand. The same call, given a redraw code and no text, has
// to restore the edge that a label overwrote. Most checks cover the whole screen, so a label that
// spills elsewhere fails too. The window must be open before the call, because label positions
// follow the top window, or the screen's border when there is none.
class LabelTest : public ScreenPictureTest {
protected:
    // The title box: rows 2..21, columns 15..64, double frame in 4Fh.
    void open_title_box() {
        start(configs::colour_ega());
        paint_pattern();
        win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);
    }
};

struct LabelCase {
    const char* name;
    int16_t code;
    const char* text;
    uint16_t attr;
    std::vector<TextChange> texts;
};

// Hides the constant of the same name in screen_change.h, with the same value; with_changes skips
// the attribute byte when it is negative.
constexpr int KEEP = -1;

TEST_F(LabelTest, PlacesEachCodeOnTheTitleBox) {
    const std::string title = "MarlGate Menu 1.0";  // 17 characters
    const std::string ten = "0123456789";
    // Centred labels start at the box's first column plus half the spare width: 17 characters in
    // 50 columns give 15 + floor(33 / 2) = 31. Left labels start two columns in, at 17, and right
    // labels end two columns short of column 64, so ten characters start at 53. Side labels run
    // downwards and are centred by height: six in 20 rows start at 2 + 7 = 9. An empty text or a
    // code outside the known ones must change nothing.
    const LabelCase cases[] = {
        {"top centre, colours kept", LABEL_TOP_CENTRE, title.c_str(), 0xFFFF, {{2, 31, title, KEEP}}},
        {"top left", LABEL_TOP_LEFT, "Left", 0x1E, {{2, 17, "Left", 0x1E}}},
        {"top right", LABEL_TOP_RIGHT, ten.c_str(), 0x1E, {{2, 53, ten, 0x1E}}},
        {"bottom left", LABEL_BOTTOM_LEFT, "Left", 0xFFFF, {{21, 17, "Left", KEEP}}},
        {"bottom right", LABEL_BOTTOM_RIGHT, ten.c_str(), 0x2E, {{21, 53, ten, 0x2E}}},
        {"bottom centre", LABEL_BOTTOM_CENTRE, "help", 0xFFFF, {{21, 38, "help", KEEP}}},
        {"left side",
         LABEL_LEFT_SIDE,
         "Sides!",
         0xFFFF,
         {{9, 15, "S", KEEP},
          {10, 15, "i", KEEP},
          {11, 15, "d", KEEP},
          {12, 15, "e", KEEP},
          {13, 15, "s", KEEP},
          {14, 15, "!", KEEP}}},
        {"right side",
         LABEL_RIGHT_SIDE,
         "Sides!",
         0x71,
         {{9, 64, "S", 0x71},
          {10, 64, "i", 0x71},
          {11, 64, "d", 0x71},
          {12, 64, "e", 0x71},
          {13, 64, "s", 0x71},
          {14, 64, "!", 0x71}}},
        {"empty top centre", LABEL_TOP_CENTRE, "", 0x1E, {}},
        {"empty left side", LABEL_LEFT_SIDE, "", 0x1E, {}},
        {"code 0", 0, "text", 0x1E, {}},
        {"code 1", 1, "text", 0x1E, {}},
        {"code 2", 2, "text", 0x1E, {}},
        {"code 15", 15, "text", 0x1E, {}},
        {"code -1", -1, "text", 0x1E, {}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_title_box();
        const std::vector<uint8_t> expected = with_changes(screen(), c.texts);
        win_label(c.code, c.text, c.attr);
        EXPECT_TRUE(screen_is(expected));
    }
}

TEST_F(LabelTest, TitleSitsBetweenDoubleLinesInTheFrameColours) {
    open_title_box();
    win_label(LABEL_TOP_CENTRE, "MarlGate Menu 1.0", 0xFFFF);
    // The title fills columns 31 to 47, so this range shows two frame cells on either side of it.
    EXPECT_EQ(region_text(2, 29, 1, 21), "══MarlGate Menu 1.0══");
    EXPECT_EQ(region_attrs(2, 31, 1, 17), "4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F 4F");
    win_label(LABEL_TOP_RIGHT, "0123456789", 0xFFFF);
    EXPECT_EQ(region_text(2, 52, 1, 13), "═0123456789═╗");
}

TEST_F(LabelTest, SideLabelLongerThanTheWindowStartsAboveIt) {
    start(configs::colour_ega());
    paint_pattern();
    win_open(10, 10, 3, 10, 0x17, 0x1F, FRAME_SINGLE);
    win_label(LABEL_LEFT_SIDE, "abcd", 0x1E);  // floor((3 - 4) / 2) = -1
    // The label starts at row 10 - 1 = 9, just above the window, and ends on the window's last
    // row, 12; it is not clipped to the frame.
    EXPECT_EQ(region_text(9, 10, 4, 1), "a\nb\nc\nd");
}

// The redraws put back what the frame drew on one edge, corners left alone.
TEST_F(LabelTest, RedrawsWipeLabelsFromOneEdge) {
    const struct {
        const char* name;
        int16_t style;
        int16_t label_code, redraw_code;
        int row, col, rows, cols;  // the edge, corners included
        const char* edge;
    } cases[] = {
        {"top of block", FRAME_BLOCK, LABEL_TOP_LEFT, LABEL_REDRAW_TOP, 5, 10, 1, 12, "█▀▀▀▀▀▀▀▀▀▀█"},
        {"bottom of double", FRAME_DOUBLE, LABEL_BOTTOM_RIGHT, LABEL_REDRAW_BOTTOM, 12, 10, 1, 12, "╚══════════╝"},
        {"left of half block", FRAME_HALF_BLOCK, LABEL_LEFT_SIDE, LABEL_REDRAW_LEFT, 5, 10, 8, 1,
         "▐\n▐\n▐\n▐\n▐\n▐\n▐\n▐"},
        {"right of single", FRAME_SINGLE, LABEL_RIGHT_SIDE, LABEL_REDRAW_RIGHT, 5, 21, 8, 1, "┐\n│\n│\n│\n│\n│\n│\n┘"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(configs::colour_ega());
        paint_pattern();
        win_open(5, 10, 8, 12, 0x17, 0x5E, c.style);
        // Taken before the label goes on, as the picture the redraw has to bring back.
        const std::vector<uint8_t> drawn = screen();
        win_label(c.label_code, "LBL", 0x0F);
        // Without this, a label call that drew nothing would let the final comparison pass.
        EXPECT_FALSE(screen_is(drawn)) << "the label shows";
        win_label(c.redraw_code, nullptr, 0x0F);
        EXPECT_EQ(region_text(c.row, c.col, c.rows, c.cols), c.edge);
        // The redraw is passed 0Fh, yet the edge must return in the window's own frame attribute,
        // 5Eh, or this comparison fails.
        EXPECT_TRUE(screen_is(drawn));
    }
}

// A window of style 0 is all body, but its edges redraw as blanks in the
// frame attribute.
TEST_F(LabelTest, RedrawOnStyleZeroBlanksTheEdgeInTheFrameAttribute) {
    start(configs::colour_ega());
    paint_pattern();
    win_open(5, 10, 4, 6, 0x17, 0x5E, FRAME_NONE);
    win_label(LABEL_TOP_CENTRE, "ab", 0x0F);
    EXPECT_EQ(region_text(5, 10, 1, 6), "  ab  ");
    win_label(LABEL_REDRAW_TOP, nullptr, 0);
    EXPECT_EQ(region_text(5, 10, 1, 6), "      ");
    // The corners keep the body attribute, 17h, because the redraw covers only the cells between
    // them.
    EXPECT_EQ(region_attrs(5, 10, 1, 6), "17 5E 5E 5E 5E 17");
}

TEST_F(LabelTest, WithNoWindowOpenLabelsGoOnTheScreensBorder) {
    start(configs::colour_ega());
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    win_label(LABEL_TOP_CENTRE, "centre", 0x1E);
    // With no window the whole screen is the frame: six characters in 80 columns start at 1 + 37 =
    // 38.
    EXPECT_TRUE(screen_is(with_changes(before, std::vector<TextChange>{{1, 38, "centre", 0x1E}})));
}

}  // namespace
