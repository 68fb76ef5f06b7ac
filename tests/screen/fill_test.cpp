// Cell fills and attribute fills, plain and centred, on every adapter: with
// snow avoidance the pictures must be the same as without.
#include "screen/fill.h"

#include <gtest/gtest.h>

#include <functional>

#include "screen_change.h"

namespace {

// Runs the fill calls one at a time against a painted screen and compares the whole screen
// afterwards, so a stray write outside the target fails as surely as a missing one. Each case
// holds a call and the rectangles it may change; the loop applies those rectangles to a copy of
// the painted cells, makes the call and compares. The suite repeats the table for each entry in
// kAdapters, while the attribute builder is checked separately without a screen.
class FillTest : public ScreenPictureTest, public ::testing::WithParamInterface<AdapterCase> {};

struct FillCase {
    const char* name;
    std::function<void()> act;
    // An empty list means the call must leave the screen exactly as painted.
    std::vector<Change> changes;
};

TEST_P(FillTest, ChangesExactlyTheCellsItShould) {
    // Width counts by its low byte, so 300 acts as 300 - 256 = 44. Centring adds floor((span -
    // width) / 2) to the left column: 10 in 1..80 starts at 1 + 35 = 36. The floor matters when
    // the fill is wider than its span: 6 in 10..14 gives floor(-1 / 2) = -1 and column 9, where
    // truncation would give 10.
    const FillCase cases[] = {
        {"whole screen", [] { scr_fill(1, 1, 25, 80, 0x7F, 0x20); }, {{1, 1, 25, 80, 0x20, 0x7F}}},
        {"rectangle", [] { scr_fill(3, 10, 4, 7, 0x1E, 0xB1); }, {{3, 10, 4, 7, 0xB1, 0x1E}}},
        {"height 0", [] { scr_fill(5, 5, 0, 5, 0x1E, 'x'); }, {}},
        {"height -3", [] { scr_fill(5, 5, -3, 5, 0x1E, 'x'); }, {}},
        {"width 0", [] { scr_fill(5, 5, 3, 0, 0x1E, 'x'); }, {}},
        {"width 256 is width 0", [] { scr_fill(5, 5, 3, 256, 0x1E, 'x'); }, {}},
        {"width 300 is width 44", [] { scr_fill(5, 5, 1, 300, 0x1E, 'x'); }, {{5, 5, 1, 44, 'x', 0x1E}}},
        {"only the low byte of ch", [] { scr_fill(2, 2, 1, 1, 0x1E, 0x1241); }, {{2, 2, 1, 1, 'A', 0x1E}}},
        {"bits 8-14 of attr ignored", [] { scr_fill(2, 2, 1, 2, 0x7F4E, 'q'); }, {{2, 2, 1, 2, 'q', 0x4E}}},
        {"keep: characters only", [] { scr_fill(8, 3, 2, 4, ATTR_KEEP | 0x1E, 'Z'); }, {{8, 3, 2, 4, 'Z', KEEP}}},
        {"keep: FFFFh", [] { scr_fill(8, 3, 1, 1, 0xFFFF, 'Z'); }, {{8, 3, 1, 1, 'Z', KEEP}}},
        {"runs on into the next row", [] { scr_fill(1, 78, 1, 5, 0x1E, 'w'); }, {{1, 78, 1, 5, 'w', 0x1E}}},
        {"attr: row of 12", [] { scr_fill_attr(5, 2, 1, 12, 0x4F); }, {{5, 2, 1, 12, KEEP, 0x4F}}},
        {"attr: rectangle", [] { scr_fill_attr(20, 70, 6, 11, 0x07); }, {{20, 70, 6, 11, KEEP, 0x07}}},
        {"attr: FFFFh does nothing", [] { scr_fill_attr(5, 2, 3, 12, 0xFFFF); }, {}},
        {"attr: bit 15 does nothing", [] { scr_fill_attr(5, 2, 3, 12, 0x804F); }, {}},
        {"attr: width 0", [] { scr_fill_attr(5, 2, 3, 0, 0x4F); }, {}},
        {"attr: height 0", [] { scr_fill_attr(5, 2, 0, 3, 0x4F); }, {}},
        {"centred 10 in 1..80", [] { scr_fill_centred(5, 1, 80, 1, 10, 0x2A, 'c'); }, {{5, 36, 1, 10, 'c', 0x2A}}},
        {"centred 3 in 1..10", [] { scr_fill_centred(5, 1, 10, 2, 3, 0x2A, 'c'); }, {{5, 4, 2, 3, 'c', 0x2A}}},
        {"centred 7 in 10..14", [] { scr_fill_centred(5, 10, 14, 1, 7, 0x2A, 'c'); }, {{5, 9, 1, 7, 'c', 0x2A}}},
        {"centred 6 in 10..14", [] { scr_fill_centred(5, 10, 14, 1, 6, 0x2A, 'c'); }, {{5, 9, 1, 6, 'c', 0x2A}}},
        {"centred keep", [] { scr_fill_centred(5, 1, 10, 1, 3, ATTR_KEEP, 'k'); }, {{5, 4, 1, 3, 'k', KEEP}}},
        {"centred width 0", [] { scr_fill_centred(5, 1, 10, 1, 0, 0x2A, 'c'); }, {}},
        {"attr centred 10 in 1..80",
         [] { scr_fill_attr_centred(5, 1, 80, 1, 10, 0x5D); },
         {{5, 36, 1, 10, KEEP, 0x5D}}},
        {"attr centred 3 in 1..10", [] { scr_fill_attr_centred(5, 1, 10, 3, 3, 0x5D); }, {{5, 4, 3, 3, KEEP, 0x5D}}},
        {"attr centred 7 in 10..14", [] { scr_fill_attr_centred(5, 10, 14, 1, 7, 0x5D); }, {{5, 9, 1, 7, KEEP, 0x5D}}},
        {"attr centred keep", [] { scr_fill_attr_centred(5, 1, 10, 1, 3, 0xFFFF); }, {}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(GetParam().config);
        paint_pattern();
        // Must be taken after the pattern is painted and before the call, since it is the painted
        // screen with only the listed cells altered.
        const std::vector<uint8_t> expected = with_changes(screen(), c.changes);
        c.act();
        EXPECT_TRUE(screen_is(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, FillTest, ::testing::ValuesIn(kAdapters), adapter_name);

TEST(MakeAttr, BuildsForegroundAndBackgroundWithoutBlink) {
    // The background keeps only its low three bits, so bit 7 stays clear: background 15 becomes 7
    // and (1, 15) gives 71h, while (7, 8) gives 07h.
    const struct {
        int16_t fg, bg, attr;
    } cases[] = {{15, 4, 0x4F}, {14, 4, 0x4E}, {1, 15, 0x71}, {15, 15, 0x7F}, {0, 6, 0x60},
                 {15, 6, 0x6F}, {0, 0, 0x00},  {7, 8, 0x07},  {3, 9, 0x13}};
    for (const auto& c : cases) {
        EXPECT_EQ(make_attr(c.fg, c.bg), c.attr) << "make_attr(" << c.fg << ", " << c.bg << ")";
    }
}

}  // namespace
