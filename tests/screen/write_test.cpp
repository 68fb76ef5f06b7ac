// The string writers and the rectangle copies, on every adapter.
#include "screen/write.h"

#include <gtest/gtest.h>

#include <functional>

#include "screen/fill.h"
#include "screen/rect.h"
#include "screen_change.h"

namespace {

// Joins the picture comparison to the adapter parameter, so each TEST_P below runs once per entry
// of kAdapters.
class WriteTest : public ScreenPictureTest, public ::testing::WithParamInterface<AdapterCase> {};

// act runs on a painted screen, and texts lists all the changes it may make. An empty list means
// that the screen has to stay as it was.
struct WriteCase {
    const char* name;
    std::function<void()> act;
    std::vector<TextChange> texts;
};

// An odd length, to fix the rounding when centring: in 1..80 there are 35 spare columns, 17 go to
// the left, and the text starts at column 18.
const std::string k45(45, 'T');
// Two different halves, so that a part written twice or in the wrong place shows. From row 10,
// column 1 it ends at row 12, column 40.
const std::string k200 = std::string(100, 'a') + std::string(100, 'b');

TEST_P(WriteTest, WritesExactlyTheText) {
    // Text starting at column 78 puts three characters in row 1 and two in row 2. Text wider than
    // its range sticks out on both sides: seven characters in 10..14 start at 10 - 1 = 9.
    // ATTR_KEEP | 0x12 and 0x8000 keep colours just as 0xFFFF does, so keeping is not a test for
    // one value. The string with a zero byte is given its length, since it would otherwise end at
    // the zero.
    const WriteCase cases[] = {
        {"at a position", [] { scr_write(3, 5, 0x1E, "Hello"); }, {{3, 5, "Hello", 0x1E}}},
        {"empty", [] { scr_write(3, 5, 0x1E, ""); }, {}},
        {"keep colours", [] { scr_write(3, 5, 0xFFFF, "Hello"); }, {{3, 5, "Hello", KEEP}}},
        {"keep with another low byte", [] { scr_write(3, 5, ATTR_KEEP | 0x12, "Hi"); }, {{3, 5, "Hi", KEEP}}},
        {"runs on into the next row", [] { scr_write(1, 78, 0x1E, "abcde"); }, {{1, 78, "abcde", 0x1E}}},
        {"long text", [] { scr_write(10, 1, 0x4F, k200.c_str()); }, {{10, 1, k200, 0x4F}}},
        {"long text, keep", [] { scr_write(10, 1, 0xFFFF, k200.c_str()); }, {{10, 1, k200, KEEP}}},
        {"run of 3 over a zero byte",
         [] { scr_write_run(4, 4, 0x2E, 3, "a\0b"); },
         {{4, 4, std::string("a\0b", 3), 0x2E}}},
        {"run of 0", [] { scr_write_run(4, 4, 0x2E, 0, "abc"); }, {}},
        {"run of -1", [] { scr_write_run(4, 4, 0x2E, -1, "abc"); }, {}},
        {"run keep", [] { scr_write_run(4, 4, 0x8000, 2, "xyz"); }, {{4, 4, "xy", KEEP}}},
        {"centred 45 in 1..80", [] { scr_write_centred(24, 1, 80, 0x71, k45.c_str()); }, {{24, 18, k45, 0x71}}},
        {"centred 4 in 1..10", [] { scr_write_centred(6, 1, 10, 0x71, "four"); }, {{6, 4, "four", 0x71}}},
        {"centred 7 in 10..14", [] { scr_write_centred(6, 10, 14, 0x71, "seven!!"); }, {{6, 9, "seven!!", 0x71}}},
        {"centred keep", [] { scr_write_centred(6, 1, 10, 0xFFFF, "four"); }, {{6, 4, "four", KEEP}}},
        {"centred empty", [] { scr_write_centred(6, 1, 10, 0x71, ""); }, {}},
        {"vertical",
         [] { scr_write_vertical(5, 10, 0x3B, "abc"); },
         {{5, 10, "a", 0x3B}, {6, 10, "b", 0x3B}, {7, 10, "c", 0x3B}}},
        {"vertical keep", [] { scr_write_vertical(5, 10, 0xFFFF, "ab"); }, {{5, 10, "a", KEEP}, {6, 10, "b", KEEP}}},
        {"vertical empty", [] { scr_write_vertical(5, 10, 0x3B, ""); }, {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(GetParam().config);
        paint_pattern();
        // Taken from the painted screen before act runs. The comparison then covers all cells, so
        // a stray write anywhere fails the case.
        const std::vector<uint8_t> expected = with_changes(screen(), c.texts);
        c.act();
        EXPECT_TRUE(screen_is(expected));
    }
}

TEST_P(WriteTest, SaveThenRestoreGivesTheScreenBack) {
    // The whole screen, an inner rectangle, the last cell alone, full-width rows, and one whose
    // last column is 70 + 11 - 1 = 80.
    const struct {
        int16_t row, col, height, width;
    } rects[] = {{1, 1, 25, 80}, {2, 15, 21, 52}, {25, 80, 1, 1}, {10, 1, 3, 80}, {5, 70, 4, 11}};
    for (const auto& r : rects) {
        SCOPED_TRACE(::testing::Message()
                     << "rectangle " << r.row << "," << r.col << " " << r.height << "x" << r.width);
        start(GetParam().config);
        paint_pattern();
        const std::vector<uint8_t> before = screen();
        // Two bytes more than the rectangle needs, as a guard. The painted pattern has letters and
        // attributes 0x01 to 0x7E, so 0xEE cannot have come from the screen.
        std::vector<uint8_t> buffer(static_cast<size_t>(r.height * r.width * 2) + 2, 0xEE);
        scr_save_rect(r.row, r.col, r.height, r.width, buffer.data());
        // The buffer holds the rectangle row after row, without gaps.
        for (int i = 0; i < r.height; ++i) {
            for (int j = 0; j < r.width; ++j) {
                const size_t at = static_cast<size_t>((i * r.width + j) * 2);
                // Assertions, so that a wrong layout stops at the first bad cell instead of
                // reporting each one.
                ASSERT_EQ(buffer[at], char_at(r.row + i, r.col + j));
                ASSERT_EQ(buffer[at + 1], attr_at(r.row + i, r.col + j));
            }
        }
        EXPECT_EQ(buffer[buffer.size() - 2], 0xEE) << "wrote past the rectangle";
        EXPECT_TRUE(screen_is(before)) << "saving changed the screen";
        // Blanks the screen first, so that the old cells can come back from the buffer alone and
        // cells outside the rectangle have to stay blank.
        scr_fill(1, 1, 25, 80, 0x07, ' ');
        scr_restore_rect(r.row, r.col, r.height, r.width, buffer.data());
        const std::vector<uint8_t> blank = with_changes(std::vector<uint8_t>(4000, 0), {{1, 1, 25, 80, ' ', 0x07}});
        std::vector<uint8_t> expected = blank;
        for (int i = 0; i < r.height; ++i) {
            for (int j = 0; j < r.width; ++j) {
                // Screen offsets step by 80 columns, buffer offsets by the rectangle's width. The
                // one-cell rectangle at 25,80 gives (24 * 80 + 79) * 2 = 3998, the last cell.
                const size_t at = static_cast<size_t>(((r.row - 1 + i) * 80 + r.col - 1 + j) * 2);
                expected[at] = before[at];
                expected[at + 1] = before[at + 1];
            }
        }
        EXPECT_TRUE(screen_is(expected));
    }
}

TEST_P(WriteTest, EmptyRectanglesTouchNeitherScreenNorBuffer) {
    start(GetParam().config);
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    std::vector<uint8_t> buffer(16, 0xEE);
    const std::vector<uint8_t> untouched = buffer;
    // Zero and negative sizes both count as nothing to copy. The buffer and screen are checked
    // once after the loop, as any write would still show then.
    const struct { int16_t height, width; } sizes[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -2}};
    for (const auto& s : sizes) {
        scr_save_rect(3, 3, s.height, s.width, buffer.data());
        scr_restore_rect(3, 3, s.height, s.width, buffer.data());
    }
    EXPECT_EQ(buffer, untouched);
    EXPECT_TRUE(screen_is(before));
}

TEST_P(WriteTest, WholeScreenSaveStartsWithRowOne) {
    start(GetParam().config);
    paint_pattern();
    std::vector<uint8_t> buffer(4000, 0);
    // Compares with the screen read cell by cell from row 1, column 1, which fixes both the row
    // order and the character-then-attribute order.
    scr_save_rect(1, 1, 25, 80, buffer.data());
    EXPECT_EQ(buffer, screen());
}

// adapter_name puts cga, vga or mono in the test's name, so a failure says which adapter it was
// on.
INSTANTIATE_TEST_SUITE_P(Adapters, WriteTest, ::testing::ValuesIn(kAdapters), adapter_name);

}  // namespace
