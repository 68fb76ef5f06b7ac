// Adapter detection, the cell offset rule, cursor and page services.
#include "screen/adapter.h"

#include <gtest/gtest.h>

#include "platform/model/video_bios.h"
#include "platform/pc.h"
#include "screen/fill.h"
#include "toolkit_fixture.h"

namespace {

// One machine, given by its video mode and whether it has an EGA BIOS, and what detection must
// store for it. Here last_page is the highest page number, not a count.
struct DetectCase {
    const char* name;
    uint8_t mode;
    bool ega;
    uint16_t base, cga, snow, last_page;
};

class DetectTest : public ToolkitTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectTest, FillsScreenConfig) {
    const DetectCase& c = GetParam();
    MachineConfig mc;
    mc.video_mode = c.mode;
    mc.ega_bios = c.ega;
    boot(mc);
    // No row of the table expects this combination, so a detection that left the structure alone
    // would fail every case.
    screen_config = {0xB800, 0xB800, 0, 1, 1};
    scr_detect_adapter();
    EXPECT_EQ(screen_config.base_segment, c.base);
    // Detection also selects page 0, which is why the current segment must equal the base.
    EXPECT_EQ(screen_config.current_segment, c.base);
    EXPECT_EQ(screen_config.cga, c.cga);
    EXPECT_EQ(screen_config.snow_check, c.snow);
    EXPECT_EQ(screen_config.last_page, c.last_page);
    EXPECT_EQ(scr_video_mode(), c.mode);
    EXPECT_EQ(scr_has_ega(), c.ega ? 1 : 0);
}

// Snow checking goes with the cga flag, and both are set only for a colour mode without an EGA
// BIOS. There the last page depends on the width, 3 for 80 columns and 7 for 40, while an EGA BIOS
// gives 7 in either segment.
INSTANTIATE_TEST_SUITE_P(Adapters, DetectTest,
                         ::testing::Values(DetectCase{"mono", 7, false, 0xB000, 0, 0, 0},
                                           DetectCase{"mono_ega", 7, true, 0xB000, 0, 0, 7},
                                           DetectCase{"cga80", 3, false, 0xB800, 1, 1, 3},
                                           DetectCase{"cga80_grey", 2, false, 0xB800, 1, 1, 3},
                                           DetectCase{"cga40", 1, false, 0xB800, 1, 1, 7},
                                           DetectCase{"cga40_grey", 0, false, 0xB800, 1, 1, 7},
                                           DetectCase{"vga80", 3, true, 0xB800, 0, 0, 7}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ToolkitTest, DetectionGivesTheSameResultTwiceAndResetsTheSegment) {
    start(configs::colour());
    scr_select_page(2);
    // Segments count 16-byte paragraphs: two pages of 4096 bytes are 200h paragraphs, so B800h
    // becomes BA00h.
    ASSERT_EQ(screen_config.current_segment, 0xBA00);
    const ScreenConfig first = screen_config;
    scr_detect_adapter();
    EXPECT_EQ(screen_config.current_segment, 0xB800);
    EXPECT_EQ(screen_config.last_page, first.last_page);
    EXPECT_EQ(screen_config.snow_check, first.snow_check);
}

// The offset is ((row - 1) * columns + column - 1) * 2 with rows and columns from 1. The last cell
// of the screen gives (24 * 80 + 79) * 2 = 3998.
TEST_F(ToolkitTest, CellOffsetRule) {
    start(configs::colour_ega());
    EXPECT_EQ(scr_cell_offset(1, 1), 0);
    EXPECT_EQ(scr_cell_offset(25, 80), 3998);
    EXPECT_EQ(scr_cell_offset(2, 1), scr_cell_offset(1, 80) + 2);
    // Rows beyond 25 are still addressed, by the 8-bit row product.
    EXPECT_EQ(scr_cell_offset(256, 1), 255 * 160);
}

// The row width comes from the running mode, not from a fixed 80: (24 * 40 + 39) * 2 = 1998.
TEST_F(ToolkitTest, CellOffsetFollowsTheBiosColumnCount) {
    start(configs::forty(1));
    EXPECT_EQ(scr_cell_offset(2, 1), 80);
    EXPECT_EQ(scr_cell_offset(25, 40), 1998);
}

TEST_F(ToolkitTest, FillLandsInTheMonochromeBuffer) {
    start(configs::mono());
    // The arguments are row, column, height, width, attribute and character. Two cells are filled,
    // and the checks look at the character of the first and the attribute of the second.
    scr_fill(3, 5, 1, 2, 0x70, 'M');
    EXPECT_EQ(char_at(0xB000, 3, 5), 'M');
    EXPECT_EQ(attr_at(0xB000, 3, 6), 0x70);
    EXPECT_NE(char_at(0xB800, 3, 5), 'M');
}

// The toolkit counts rows and columns from 1 and the BIOS from 0, so the conversion has to be
// undone on reading: row 5 is stored as 4 and comes back as 5.
TEST_F(ToolkitTest, CursorPositionRoundTrip) {
    start(configs::colour());
    scr_set_cursor(5, 10);
    EXPECT_EQ(scr_cursor_row(), 5);
    EXPECT_EQ(scr_cursor_col(), 10);
    EXPECT_EQ(m().video().cursor_row(), 4);
    EXPECT_EQ(m().video().cursor_col(), 9);
    scr_set_cursor(25, 80);
    EXPECT_EQ(scr_cursor_row(), 25);
    EXPECT_EQ(scr_cursor_col(), 80);
}

// Setting a shape returns the one it replaced, so a caller can hide the cursor and later hand back
// the returned value without a separate read.
TEST_F(ToolkitTest, CursorShapeIsHiddenAndGivenBack) {
    start(configs::colour());
    const uint16_t original = m().video().cursor_shape();
    const uint16_t previous = scr_set_cursor_shape(0x2000);
    EXPECT_EQ(previous, original);
    EXPECT_EQ(m().video().cursor_shape(), 0x2000);
    EXPECT_EQ(scr_set_cursor_shape(previous), 0x2000);
    EXPECT_EQ(m().video().cursor_shape(), original);
}

TEST_F(ToolkitTest, CursorIsSetOnTheActivePageAndReadFromPageZero) {
    start(configs::colour_ega());
    scr_set_cursor(3, 4);
    scr_show_page(1);
    scr_set_cursor(20, 30);
    // The read always asks for page 0, which kept its cursor.
    EXPECT_EQ(scr_cursor_row(), 3);
    EXPECT_EQ(scr_cursor_col(), 4);
    EXPECT_EQ(m().video().cursor_row(), 19);  // the displayed page's
}

TEST_F(ToolkitTest, ShowPageTakesOnlyPagesUpToTheLast) {
    start(configs::colour_ega());
    ASSERT_EQ(screen_config.last_page, 7);
    const struct {
        int16_t page;
        uint8_t shown;
    } cases[] = {{8, 0}, {-1, 0}, {7, 7}, {0x103, 3}, {0, 0}};
    // The cases share one machine and their order matters: a refused page keeps what was shown
    // before, so 8 and -1 expect the starting page 0. Page 103h is judged by its low byte and
    // shows page 3.
    for (const auto& c : cases) {
        scr_show_page(c.page);
        EXPECT_EQ(peekb(0x40, 0x62), c.shown) << "page " << c.page;
    }
}

TEST_F(ToolkitTest, ShowPageOnTheMonochromeAdapterKeepsPageZero) {
    start(configs::mono());
    scr_show_page(1);
    EXPECT_EQ(peekb(0x40, 0x62), 0);
}

// Selecting a page changes only the segment that the toolkit writes through. Plain char_at still
// reads the displayed page 0, so the P must be missing there.
TEST_F(ToolkitTest, SelectPageMovesTheAccessesButNotTheDisplay) {
    start(configs::colour());
    scr_select_page(1);
    EXPECT_EQ(screen_config.current_segment, 0xB900);
    scr_fill(1, 1, 1, 3, 0x1E, 'P');
    EXPECT_EQ(char_at(0xB900, 1, 1), 'P');
    EXPECT_NE(char_at(1, 1), 'P');
    EXPECT_EQ(peekb(0x40, 0x62), 0);

    scr_select_page(4);  // beyond last page 3: ignored
    EXPECT_EQ(screen_config.current_segment, 0xB900);
    // A refused page keeps the last accepted selection and does not fall back to page 0.
    scr_select_page(-1);
    EXPECT_EQ(screen_config.current_segment, 0xB900);
    scr_select_page(3);
    EXPECT_EQ(screen_config.current_segment, 0xBB00);
    scr_select_page(0);
    EXPECT_EQ(screen_config.current_segment, 0xB800);
}

TEST_F(ToolkitTest, SelectPageUsesThePageSizeOfTheBios) {
    start(configs::forty(1));
    ASSERT_EQ(peekw(0x40, 0x4C), 2048);
    scr_select_page(7);
    // Seven pages of 2048 bytes are 380h paragraphs, giving BB80h. With a fixed 4096 the segment
    // would be twice as far from the base.
    EXPECT_EQ(screen_config.current_segment, 0xB800 + 7 * 2048 / 16);
}

TEST_F(ToolkitTest, ScrollUpMovesOneLineOfTheRectangle) {
    start(configs::colour_ega());
    paint_pattern();
    const std::string row6 = region_text(6, 10, 1, 5);
    const std::string row7 = region_text(7, 10, 1, 5);
    // The cells left and right of the rectangle and the row above it, saved before the scroll to
    // show that nothing outside moved.
    const std::string beside = region_text(5, 9, 3, 1) + region_text(5, 15, 3, 1) + region_text(4, 10, 1, 5);
    // The corners are given column first, left, top, right, bottom, unlike scr_fill which takes
    // the row first. This is columns 10 to 14 on rows 5 to 7.
    scr_scroll_up(10, 5, 14, 7, 0x2F);
    EXPECT_EQ(region_text(5, 10, 1, 5), row6);
    EXPECT_EQ(region_text(6, 10, 1, 5), row7);
    EXPECT_EQ(region_text(7, 10, 1, 5), "     ");
    EXPECT_EQ(region_attrs(7, 10, 1, 5), "2F 2F 2F 2F 2F");
    EXPECT_EQ(region_text(5, 9, 3, 1) + region_text(5, 15, 3, 1) + region_text(4, 10, 1, 5), beside);
}

}  // namespace
