// The region scroll: rows of the top window's inner area move by one, the
// row left behind is blanked in the window's body attribute, and the move
// buffer comes from the heap for the call only.
#include "screen/scroll.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/model/heap.h"
#include "screen/window_stack.h"
#include "support/pc_test.h"

namespace {

// Scrolls painted screens and windows by one row and compares the cells with what the paint
// predicts. The order is win_init, paint_screen and, for windowed cases, open_framed_window, since
// painting the whole screen after opening would cover the frame. The scroll follows, through
// win_scroll, where direction 1 moves rows up and 2 moves them down, or through Qscroll directly.
// The helpers painted_row, blanks and attrs build expected strings in the format in which
// region_text and region_attrs read the screen.
class ScrollTest : public PcTest {
protected:
    // Every row of the screen gets its own letter and attribute, so a
    // moved row can be told from the one it replaced.
    void paint_screen() {
        // Row 1 gets 'a' on 0x11 and row 25 gets 'y' on 0x29. With 25 rows the letters do not
        // wrap, so a letter identifies one row.
        for (int r = 1; r <= 25; ++r) put_text(r, 1, std::string(80, row_char(r)), row_attr(r));
    }
    static char row_char(int r) { return static_cast<char>('a' + (r - 1) % 26); }
    static uint8_t row_attr(int r) { return static_cast<uint8_t>(0x10 + r); }

    std::string painted_row(int r, int cols) { return std::string(static_cast<size_t>(cols), row_char(r)); }
    std::string blanks(int cols) { return std::string(static_cast<size_t>(cols), ' '); }
    // Gives two uppercase hex digits per cell with one space between, the format region_attrs
    // returns for a row: 0x1E over three cells is "1E 1E 1E".
    std::string attrs(uint8_t a, int cols) {
        std::string s;
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", a);
        for (int c = 0; c < cols; ++c) s += (c ? " " : "") + std::string(hex);
        return s;
    }

    // A framed window at row 5, column 10, 30 wide and 12 high (inner rows
    // 6-15, columns 11-38) over the painted screen, its body painted too.
    void open_framed_window(int16_t body_attr) {
        // A shadow would blank cells next to the window, where the tests expect the painted
        // screen.
        window_stack.next_shadow = SHADOW_NONE;
        win_open(5, 10, 12, 30, body_attr, 0x4F, FRAME_SINGLE);
        for (int r = 6; r <= 15; ++r) put_text(r, 11, std::string(28, row_char(r)), row_attr(r));
    }

    std::string screen() { return region_text(1, 1, 25, 80) + region_attrs(1, 1, 25, 80); }
};

TEST_F(ScrollTest, FullScreenWithoutWindowMovesRowsUpAndBlanksTheLast) {
    for (const MachineConfig& c : {configs::colour(), configs::colour_ega(), configs::mono()}) {
        boot(c);
        win_init(0x1E, 0);
        paint_screen();
        win_scroll(1, 25, 1);
        // Row 1 must now show row 2's 'b' on 0x12, and row 24 must show 'y' on 0x29. Text and
        // attributes are both compared because both bytes of a cell have to move.
        for (int r = 1; r <= 24; ++r) {
            ASSERT_EQ(row_text(r), painted_row(r + 1, 80)) << "row " << r << " mode " << int(c.video_mode);
            ASSERT_EQ(region_attrs(r, 1, 1, 80), attrs(row_attr(r + 1), 80)) << "row " << r;
        }
        EXPECT_EQ(row_text(25), blanks(80));
        EXPECT_EQ(region_attrs(25, 1, 1, 80), attrs(0x1E, 80));
    }
}

TEST_F(ScrollTest, FullScreenDownMovesRowsDownAndBlanksTheFirst) {
    win_init(0x07, 0);
    paint_screen();
    win_scroll(1, 25, 2);
    EXPECT_EQ(row_text(1), blanks(80));
    EXPECT_EQ(region_attrs(1, 1, 1, 80), attrs(0x07, 80));
    for (int r = 2; r <= 25; ++r) ASSERT_EQ(row_text(r), painted_row(r - 1, 80)) << "row " << r;
}

TEST_F(ScrollTest, FramedWindowScrollsItsInnerColumnsOnlyAndKeepsTheFrame) {
    win_init(0x07, 0);
    paint_screen();
    open_framed_window(0x17);
    // Columns 10 and 39 are the frame's sides, read before the scroll so that the later comparison
    // does not depend on how the frame style is drawn.
    const std::string frame_left = region_text(5, 10, 12, 1), frame_right = region_text(5, 39, 12, 1);

    // Inner rows 2..6 are screen rows 7..11: rows 7..10 move down to 8..11.
    win_scroll(2, 6, 2);

    EXPECT_EQ(region_text(6, 11, 1, 28), painted_row(6, 28)) << "inner row 1 stays";
    EXPECT_EQ(region_text(7, 11, 1, 28), blanks(28));
    EXPECT_EQ(region_attrs(7, 11, 1, 28), attrs(0x17, 28));
    for (int r = 8; r <= 11; ++r) {
        EXPECT_EQ(region_text(r, 11, 1, 28), painted_row(r - 1, 28)) << "row " << r;
        EXPECT_EQ(region_attrs(r, 11, 1, 28), attrs(row_attr(r - 1), 28)) << "row " << r;
    }
    EXPECT_EQ(region_text(12, 11, 1, 28), painted_row(12, 28)) << "inner row 7 stays";
    EXPECT_EQ(region_text(5, 10, 12, 1), frame_left);
    EXPECT_EQ(region_text(5, 39, 12, 1), frame_right);
    // Row 7 is the row that was blanked, so this also shows that the blanking stops at the
    // window's edge.
    EXPECT_EQ(region_text(7, 1, 1, 9), painted_row(7, 9)) << "the screen beside the window stays";
}

TEST_F(ScrollTest, FramedWindowUpMovesRowsUpAndBlanksTheLastRowOfTheBlock) {
    win_init(0x07, 0);
    paint_screen();
    open_framed_window(0x17);
    win_scroll(3, 10, 1);  // screen rows 8..15
    // Inner row n is screen row 5 + n. Row 14 ends up with row 15's 'o', while row 7, just above
    // the block, keeps its own 'g'.
    for (int r = 8; r <= 14; ++r) EXPECT_EQ(region_text(r, 11, 1, 28), painted_row(r + 1, 28)) << "row " << r;
    EXPECT_EQ(region_text(15, 11, 1, 28), blanks(28));
    EXPECT_EQ(region_attrs(15, 11, 1, 28), attrs(0x17, 28));
    EXPECT_EQ(region_text(7, 11, 1, 28), painted_row(7, 28));
}

TEST_F(ScrollTest, OneRowBlockOnlyBlanksThatRowInEitherDirection) {
    for (int16_t direction : {int16_t{1}, int16_t{2}}) {
        // Repeating the whole setup keeps the row blanked by the first direction from hiding a
        // failure in the second.
        boot(configs::colour());
        win_init(0x07, 0);
        paint_screen();
        open_framed_window(0x2A);
        win_scroll(4, 4, direction);  // screen row 9
        for (int r = 6; r <= 15; ++r) {
            const std::string want = r == 9 ? blanks(28) : painted_row(r, 28);
            EXPECT_EQ(region_text(r, 11, 1, 28), want) << "direction " << direction << " row " << r;
        }
        EXPECT_EQ(region_attrs(9, 11, 1, 28), attrs(0x2A, 28));
    }
}

TEST_F(ScrollTest, RequestsThatDoNothing) {
    struct Case {
        int16_t first, last, direction;
        const char* why;
    };
    // The window has ten inner rows, so 11 is the first row number past the end. Each request
    // breaks one condition and is otherwise valid, which ties a failure to a single check.
    for (const Case& c : {Case{2, 6, 0, "direction 0"}, Case{2, 6, 3, "direction 3"}, Case{2, 6, -1, "direction -1"},
                          Case{0, 6, 1, "first row 0"}, Case{5, 4, 2, "last above first"},
                          Case{2, 11, 1, "last past the inner area"}, Case{-3, 2, 2, "negative first"}}) {
        boot(configs::colour());
        win_init(0x07, 0);
        paint_screen();
        open_framed_window(0x17);
        const std::string before = screen();
        win_scroll(c.first, c.last, c.direction);
        EXPECT_EQ(screen(), before) << c.why;
    }
}

TEST_F(ScrollTest, TheMoveBufferIsGivenBack) {
    win_init(0x07, 0);
    paint_screen();
    open_framed_window(0x17);
    // The open window already holds a heap block for the cells it covers, so the counts are
    // compared with this baseline and not with zero.
    const size_t blocks = m().heap().blocks_in_use();
    const uint32_t bytes = m().heap().bytes_in_use();
    win_scroll(1, 10, 1);
    win_scroll(1, 10, 2);
    EXPECT_EQ(m().heap().blocks_in_use(), blocks);
    EXPECT_EQ(m().heap().bytes_in_use(), bytes);
}

TEST_F(ScrollTest, QscrollMovesAnyColumnRangeThroughOverlappingRectangles) {
    win_init(0x5C, 0);
    paint_screen();
    // Rows 3..7, columns 20..29 move up by two rows onto rows 1..5; row 9
    // is blanked in the top window's body attribute.
    Qscroll(3, 1, 9, 20, 5, 10);
    // Source rows 3..7 and target rows 1..5 share rows 3..5, so a row must be read before it is
    // overwritten. Row 5 has to show row 7's 'g', and row 6, a source but not a target, keeps its
    // letter.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(region_text(r, 20, 1, 10), painted_row(r + 2, 10)) << "row " << r;
    EXPECT_EQ(region_text(6, 20, 1, 10), painted_row(6, 10));
    EXPECT_EQ(region_text(9, 20, 1, 10), blanks(10));
    EXPECT_EQ(region_attrs(9, 20, 1, 10), attrs(0x5C, 10));
    EXPECT_EQ(region_text(1, 19, 1, 1), painted_row(1, 1));
    EXPECT_EQ(region_text(1, 30, 1, 1), painted_row(1, 1));
}

TEST_F(ScrollTest, WithoutHeapQscrollReportsTheSizeAndExitsWithCode3) {
    struct Case {
        int16_t first, last;
        const char* bytes;
    };
    // The host's output runs on across both passes, so the expected text grows by one message per
    // case.
    std::string messages;
    // The buffer holds the rows that move at 160 bytes each: 24 rows of a 25-row block make 3840,
    // one row of a 2-row block makes 160. A heap of 128 bytes is too small for either.
    for (const Case& c : {Case{1, 25, "3840"}, Case{1, 2, "160"}}) {
        boot(configs::with_heap(configs::colour(), 128));
        win_init(0x07, 0);
        paint_screen();
        const Outcome out = run_program([&] { win_scroll(c.first, c.last, 1); });
        ASSERT_TRUE(out.exited());
        EXPECT_EQ(out.exit_code, 3);
        messages += std::string("Not Enough Heap Space in Qscroll -- needed [") + c.bytes + " bytes]\n";
        EXPECT_EQ(host.out(), messages);
        EXPECT_EQ(row_text(1), painted_row(1, 80)) << "nothing moved";
    }
}

}  // namespace
