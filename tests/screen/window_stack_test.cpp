// Opening and closing windows: frames, shadows, save rectangles, the
// cursor, and the stack's bookkeeping.
#include "screen/window_stack.h"

#include <gtest/gtest.h>

#include "platform/model/heap.h"
#include "platform/model/video_bios.h"
#include "screen/fill.h"
#include "screen_change.h"

namespace {

// Opens and closes windows on a patterned screen and compares the result cell by cell with a
// computed picture. Opening saves the covered cells, shadow included, in a heap block, draws the
// window and puts the cursor at its home position; closing puts the cells back and frees the
// block. Many tests therefore take a picture before opening and expect exactly that picture after
// the last close. start resets the stack and selects no shadow, so a test that wants one sets
// next_shadow after it.
class WindowTest : public ScreenPictureTest {
protected:
    void SetUp() override { start(configs::colour_ega()); }
    void cursor_is(int row, int col) {
        EXPECT_EQ(window_stack.cursor_row, row);
        EXPECT_EQ(window_stack.cursor_col, col);
        // The machine counts rows and columns from 0 and the stack from 1. Checking both shows
        // that the recorded position and the displayed cursor agree.
        EXPECT_EQ(m().video().cursor_row() + 1, row);
        EXPECT_EQ(m().video().cursor_col() + 1, col);
    }
};

TEST_F(WindowTest, InitSetsTheFullScreenEntryAndClears) {
    paint_pattern();
    win_init(0x7F, 1);
    const WindowRecord& e = window_stack.entries[0];
    EXPECT_EQ(window_stack.top, 0);
    // Compares addresses: with no window open, win_top must return entry 0 itself, not a copy.
    EXPECT_EQ(&win_top(), &e);
    EXPECT_EQ(e.row, 1);
    EXPECT_EQ(e.col, 1);
    EXPECT_EQ(e.height, 25);
    EXPECT_EQ(e.width, 80);
    EXPECT_EQ(e.body_attr, 0x7F);
    EXPECT_EQ(e.frame_attr, 0x7F);
    EXPECT_EQ(e.style, 0);
    EXPECT_EQ(e.shadow, 0);
    EXPECT_TRUE(screen_is(with_changes(screen(), {{1, 1, 25, 80, ' ', 0x7F}})));
    // The last two cells of the page, where a clear that stops short would show.
    EXPECT_EQ(region_attrs(25, 79, 1, 2), "7F 7F");

    paint_pattern();
    const std::vector<uint8_t> before = screen();
    win_init(0x07, 0);
    EXPECT_TRUE(screen_is(before)) << "no clear asked for";
}

TEST_F(WindowTest, TitleBoxWithShadowDownRight) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);

    EXPECT_EQ(
        region_text(2, 15, 3, 50), "╔" +
                                       [] {
                                           // The line character takes several bytes in UTF-8, so
                                           // it is appended as a string; std::string(48, c)
                                           // repeats only a single char.
                                           std::string s;
                                           for (int i = 0; i < 48; ++i) s += "═";
                                           return s;
                                       }() +
                                       "╗\n║" + std::string(48, ' ') + "║\n║" + std::string(48, ' ') + "║");
    EXPECT_EQ(region_text(21, 15, 1, 1) + region_text(21, 64, 1, 1), "╚╝");
    // The shadow is two columns wide, rows 3..21 at columns 65..66, plus row 22 from column 17 to
    // 66. It starts one row below and two columns right of the window's corner.
    std::vector<uint8_t> expected =
        with_changes(before, {{2, 15, 20, 50, -1, 0x4F}, {3, 65, 19, 2, ' ', 0x00}, {22, 17, 1, 50, ' ', 0x00}});
    // Characters of the frame and body as drawn; the rest is the shadow.
    for (int r = 2; r <= 21; ++r) {
        for (int c = 15; c <= 64; ++c) {
            // Takes the characters inside the window from the screen itself, so the full
            // comparison checks only attributes there; the characters are checked by the
            // region_text calls.
            expected[static_cast<size_t>(((r - 1) * 80 + c - 1) * 2)] = char_at(r, c);
        }
    }
    EXPECT_TRUE(screen_is(expected));
    for (int r = 3; r <= 20; ++r) EXPECT_EQ(region_text(r, 16, 1, 48), std::string(48, ' ')) << "row " << r;
    cursor_is(3, 16);
    EXPECT_EQ(window_stack.top, 1);
    EXPECT_EQ(win_top().shadow, SHADOW_DOWN_RIGHT);
    // Rows 2..22, columns 15..66: 21 x 52 cells.
    EXPECT_EQ(m().heap().blocks_in_use(), 1u);
    EXPECT_GE(m().heap().bytes_in_use(), 2184u);
    // 21 x 52 cells of two bytes make 2184; up to 15 more are accepted, which leaves room for the
    // heap to round the block up.
    EXPECT_LT(m().heap().bytes_in_use(), 2184u + 16);
    EXPECT_EQ(window_stack.next_shadow, SHADOW_DOWN_RIGHT) << "opening leaves the setting alone";

    win_close();
    EXPECT_TRUE(screen_is(before));
    // With no window left the cursor goes to the home of entry 0, which has no frame, so it is the
    // corner itself.
    cursor_is(1, 1);
    EXPECT_EQ(window_stack.top, 0);
    EXPECT_EQ(m().heap().blocks_in_use(), 0u);
}

// Each shadow kind blanks its strips in 00h and nothing else outside the
// window; closing gives back exactly what the save rectangle covered.
TEST_F(WindowTest, ShadowKindsAndTheirSaveRectangles) {
    // A shadow widens the saved rectangle from 5 x 10 to 6 x 12, one row and two columns more.
    // Kinds 5 and -1 are outside the known values and must behave like no shadow.
    const struct {
        int16_t kind;
        std::vector<Change> shadow;
        int save_cells;
    } cases[] = {
        {SHADOW_UP_LEFT, {{10, 18, 5, 2, ' ', 0}, {10, 20, 1, 8, ' ', 0}}, 6 * 12},
        {SHADOW_UP_RIGHT, {{10, 30, 5, 2, ' ', 0}, {10, 22, 1, 10, ' ', 0}}, 6 * 12},
        {SHADOW_DOWN_LEFT, {{12, 18, 5, 2, ' ', 0}, {16, 18, 1, 10, ' ', 0}}, 6 * 12},
        {SHADOW_DOWN_RIGHT, {{12, 30, 5, 2, ' ', 0}, {16, 22, 1, 10, ' ', 0}}, 6 * 12},
        {SHADOW_NONE, {}, 5 * 10},
        {5, {}, 5 * 10},
        {-1, {}, 5 * 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shadow kind " << c.kind);
        start(configs::colour_ega());
        paint_pattern();
        const std::vector<uint8_t> before = screen();
        window_stack.next_shadow = c.kind;
        win_open(11, 20, 5, 10, 0x17, 0x1F, FRAME_SINGLE);
        // Shadow cells are predicted, while the window's own cells are copied from the screen
        // below. The comparison thus covers everything outside the window, and the picture after
        // it covers the inside.
        std::vector<uint8_t> expected = with_changes(before, c.shadow);
        // The window itself, as drawn.
        for (int r = 11; r <= 15; ++r) {
            for (int col = 20; col <= 29; ++col) {
                const auto at = static_cast<size_t>(((r - 1) * 80 + col - 1) * 2);
                expected[at] = char_at(r, col);
                expected[at + 1] = attr_at(r, col);
            }
        }
        EXPECT_TRUE(screen_is(expected));
        EXPECT_EQ(region_text(11, 20, 5, 10), "┌────────┐\n│        │\n│        │\n│        │\n└────────┘");
        EXPECT_GE(m().heap().bytes_in_use(), static_cast<uint32_t>(c.save_cells * 2));
        EXPECT_LT(m().heap().bytes_in_use(), static_cast<uint32_t>(c.save_cells * 2 + 16));
        // What the window saved, without the window on top, is what comes back.
        scr_fill(1, 1, 25, 80, 0x07, '.');
        win_close();
        // The screen was filled with dots before closing, so the cells that come back stand out
        // and mark the exact bounds of the saved rectangle. A cell restored outside it, or missed
        // inside it, would differ.
        std::vector<uint8_t> after = with_changes(std::vector<uint8_t>(4000), {{1, 1, 25, 80, '.', 0x07}});
        // The window's corner is (11, 20). An upward shadow moves the saved rectangle's top to row
        // 10, and a leftward one moves its left edge to column 18.
        const int top = (c.kind == SHADOW_UP_LEFT || c.kind == SHADOW_UP_RIGHT) ? 10 : 11;
        const int left = (c.kind == SHADOW_UP_LEFT || c.kind == SHADOW_DOWN_LEFT) ? 18 : 20;
        // 72 cells stand for the 6 x 12 rectangle with a shadow, 50 for the bare 5 x 10 window.
        const int rows = c.save_cells == 72 ? 6 : 5;
        const int cols = c.save_cells == 72 ? 12 : 10;
        for (int r = top; r < top + rows; ++r) {
            for (int col = left; col < left + cols; ++col) {
                const auto at = static_cast<size_t>(((r - 1) * 80 + col - 1) * 2);
                after[at] = before[at];
                after[at + 1] = before[at + 1];
            }
        }
        EXPECT_TRUE(screen_is(after));
    }
}

TEST_F(WindowTest, FrameStylesDrawTheirCharacters) {
    const struct {
        int16_t style;
        const char* picture;
    } cases[] = {
        {FRAME_BLANK, "      \n      \n      "},        {FRAME_SINGLE, "┌────┐\n│    │\n└────┘"},
        {FRAME_DOUBLE, "╔════╗\n║    ║\n╚════╝"},       {FRAME_DOUBLE_HORIZONTAL, "╒════╕\n│    │\n╘════╛"},
        {FRAME_SOLID, "██████\n█    █\n██████"},        {FRAME_BLOCK, "█▀▀▀▀█\n█    █\n█▄▄▄▄█"},
        {FRAME_HALF_BLOCK, "▐▀▀▀▀▌\n▐    ▌\n▐▄▄▄▄▌"},   {FRAME_LIGHT_SHADE, "░░░░░░\n░    ░\n░░░░░░"},
        {FRAME_MEDIUM_SHADE, "▒▒▒▒▒▒\n▒    ▒\n▒▒▒▒▒▒"}, {FRAME_DARK_SHADE, "▓▓▓▓▓▓\n▓    ▓\n▓▓▓▓▓▓"},
        {FRAME_BLANK_ALT, "      \n      \n      "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style);
        paint_pattern();
        win_draw_frame(4, 6, 3, 6, 0x17, 0x4E, c.style);
        EXPECT_EQ(region_text(4, 6, 3, 6), c.picture);
        EXPECT_EQ(region_attrs(4, 6, 3, 6), "4E 4E 4E 4E 4E 4E\n4E 17 17 17 17 4E\n4E 4E 4E 4E 4E 4E");
        // Nothing around it.
        EXPECT_NE(char_at(4, 5), ' ');
        EXPECT_NE(char_at(7, 6), ' ');
    }
}

TEST_F(WindowTest, StyleZeroIsAllBody) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    // Without a frame the frame attribute 0x4E must not appear anywhere, and the cursor's home is
    // the corner (5, 5), not one cell further in.
    win_open(5, 5, 3, 4, 0x2A, 0x4E, FRAME_NONE);
    EXPECT_TRUE(screen_is(with_changes(before, {{5, 5, 3, 4, ' ', 0x2A}})));
    cursor_is(5, 5);
}

TEST_F(WindowTest, TooSmallForAFrameStillPushedSavedAndShadowed) {
    // A frame needs more than one row and one column. For 1 x 10 the side strip has no rows,
    // leaving only row 11, columns 12..21; for 5 x 1 the side strip covers rows 11..14 at columns
    // 11..12, and row 15 gets the single cell at column 12.
    const struct { int16_t height, width; } cases[] = {{1, 10}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << "x" << c.width);
        for (const int explode : {0, 1}) {
            start(configs::colour_ega());
            window_stack.explode_on = static_cast<int16_t>(explode);
            paint_pattern();
            const std::vector<uint8_t> before = screen();
            window_stack.next_shadow = SHADOW_DOWN_RIGHT;
            win_open(10, 10, c.height, c.width, 0x17, 0x1F, FRAME_DOUBLE);
            // Nothing of the window is drawn, yet it counts as open, so the caller's matching
            // win_close has an entry to remove.
            EXPECT_EQ(window_stack.top, 1);
            // Only the shadow strips: side rows 11.., the strip below.
            EXPECT_TRUE(screen_is(with_changes(
                before, {{11, 10 + c.width, c.height - 1, 2, ' ', 0}, {10 + c.height, 12, 1, c.width, ' ', 0}})));
            win_close();
            EXPECT_TRUE(screen_is(before));
        }
    }
}

TEST_F(WindowTest, FullScreenWindowSavesTheWholeScreen) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    window_stack.next_shadow = SHADOW_NONE;
    win_open(1, 1, 25, 80, 0x17, 0x71, FRAME_DOUBLE);
    // 25 x 80 x 2 bytes. Being a multiple of 16, the size can be compared exactly, without the
    // margin used for the smaller windows.
    EXPECT_EQ(m().heap().bytes_in_use(), 4000u);
    EXPECT_EQ(region_text(1, 1, 1, 2) + region_text(25, 79, 1, 2), "╔══╝");
    win_close();
    EXPECT_TRUE(screen_is(before));
}

TEST_F(WindowTest, CloseMovesTheCursorToTheUncoveredWindowsHome) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    win_open(3, 4, 10, 30, 0x17, 0x1F, FRAME_SINGLE);
    cursor_is(4, 5);
    win_open(6, 20, 5, 20, 0x4F, 0x4F, FRAME_DOUBLE);
    cursor_is(7, 21);
    // Moves the cursor away from the second window's home. Closing the third window must bring it
    // to (7, 21) and not back to (12, 12), because the position comes from the uncovered window,
    // not from where the cursor was.
    scr_set_cursor(12, 12);
    win_open(8, 8, 4, 4, 0x2F, 0x2F, FRAME_NONE);
    cursor_is(8, 8);
    win_close();
    cursor_is(7, 21);
    win_close();
    cursor_is(4, 5);
    win_close();
    cursor_is(1, 1);
    EXPECT_TRUE(screen_is(before));
}

TEST_F(WindowTest, CloseNAndCloseAll) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    // Each window overlaps the one before, so the cells come back right only when the last one
    // opened is closed first.
    const auto open_three = [] {
        win_open(2, 2, 5, 10, 0x17, 0x1F, FRAME_SINGLE);
        win_open(4, 6, 5, 10, 0x27, 0x2F, FRAME_DOUBLE);
        win_open(6, 10, 5, 10, 0x37, 0x3F, FRAME_SOLID);
    };
    open_three();
    // Zero and negative counts are accepted and do nothing; only a count above the number of open
    // windows is fatal.
    win_close_n(0);
    EXPECT_EQ(window_stack.top, 3);
    win_close_n(-2);
    EXPECT_EQ(window_stack.top, 3);
    win_close_n(2);
    EXPECT_EQ(window_stack.top, 1);
    cursor_is(3, 3);
    win_close_n(1);
    EXPECT_TRUE(screen_is(before));

    open_three();
    win_close_all();
    EXPECT_EQ(window_stack.top, 0);
    EXPECT_TRUE(screen_is(before));
    EXPECT_EQ(m().heap().blocks_in_use(), 0u);
    // An empty stack is fine here, whereas win_close stops the program when there is nothing to
    // remove.
    win_close_all();  // nothing open: nothing to do
    EXPECT_EQ(window_stack.top, 0);
}

TEST_F(WindowTest, ThirtyWindowsOpenAndCloseInOrder) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    for (int16_t i = 0; i < MAX_WINDOWS; ++i) {
        // Up-left shadows fall on even numbers and down-right ones on odd. Window 0 at (2, 3) has
        // its shadow start at (1, 1), so the placement just fits the screen.
        window_stack.next_shadow = (i % 2) ? SHADOW_DOWN_RIGHT : SHADOW_UP_LEFT;
        // Rows repeat after 15 windows while columns keep moving, giving heavy overlap, and i % 12
        // runs through styles 0 to 11. Restoring the screen then depends on strict last-in,
        // first-out closing.
        win_open(static_cast<int16_t>(2 + i % 15), static_cast<int16_t>(3 + i), 6, 20, static_cast<int16_t>(0x10 + i),
                 0x4F, static_cast<int16_t>(i % 12));
    }
    EXPECT_EQ(window_stack.top, 30);
    EXPECT_EQ(m().heap().blocks_in_use(), 30u);
    win_close_all();
    EXPECT_TRUE(screen_is(before));
    EXPECT_EQ(m().heap().blocks_in_use(), 0u);
}

// Sizes and styles the program never passes: they must neither fault nor
// hang, and the stack must stay in step.
TEST_F(WindowTest, UnusualSizesAndStylesOpenAndCloseCleanly) {
    const struct {
        const char* name;
        int16_t height, width, style, explode;
    } cases[] = {
        {"height 0, explode", 0, 10, FRAME_DOUBLE, 1},
        {"width 0, explode", 5, 0, FRAME_DOUBLE, 1},
        {"negative height, explode", -3, 10, FRAME_DOUBLE, 1},
        {"negative width, explode", 5, -4, FRAME_SINGLE, 1},
        {"height 0", 0, 10, FRAME_DOUBLE, 0},
        {"style 12", 4, 6, 12, 0},
        {"style -1, explode", 4, 6, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(configs::colour_ega());
        window_stack.explode_on = c.explode;
        paint_pattern();
        const std::vector<uint8_t> before = screen();
        win_open(5, 5, c.height, c.width, 0x17, 0x4E, c.style);
        // Even a window with no area takes a stack entry, so every open can be paired with one
        // close.
        EXPECT_EQ(window_stack.top, 1);
        // Out-of-range styles still have a valid 4 x 6 area and are drawn; the remaining cases
        // have a zero or negative side and must leave the screen untouched.
        if (c.style == 12 || c.style == -1) {
            // Drawn as a border of blanks in the frame attribute.
            EXPECT_EQ(region_text(5, 5, 4, 6), "      \n      \n      \n      ");
            EXPECT_EQ(region_attrs(6, 5, 1, 6), "4E 17 17 17 17 4E");
        } else {
            EXPECT_TRUE(screen_is(before));
        }
        win_close();
        EXPECT_EQ(window_stack.top, 0);
        EXPECT_TRUE(screen_is(before));
        EXPECT_EQ(m().heap().blocks_in_use(), 0u);
    }
}

}  // namespace
