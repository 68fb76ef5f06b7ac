// The window stack's fatal stops: the message on standard output, the exit
// code, and the user's screen left as it stood.
#include <gtest/gtest.h>

#include "platform/model/heap.h"
#include "screen/window_stack.h"
#include "screen_change.h"

namespace {

// Drives the window stack into its fatal stops and checks what is left behind. The failing call
// runs inside run_program, which turns the program's exit into an Outcome the test can inspect. A
// picture of the screen taken beforehand shows whether the stop drew or removed anything it should
// not have.
class WindowFatalTest : public ScreenPictureTest {
protected:
    void SetUp() override { start(configs::colour_ega()); }
};

TEST_F(WindowFatalTest, ThirtyFirstWindowStopsWithCode10) {
    // MAX_WINDOWS is 30, so this fills the stack exactly and the next open is the one refused.
    for (int i = 0; i < MAX_WINDOWS; ++i) win_open(3, 3, 5, 5, 0x17, 0x1F, FRAME_SINGLE);
    const std::vector<uint8_t> before = screen();
    const Outcome outcome = run_program([] { win_open(10, 10, 5, 20, 0x4F, 0x4F, FRAME_DOUBLE); });
    ASSERT_TRUE(outcome.exited());
    EXPECT_EQ(outcome.exit_code, 10);
    EXPECT_EQ(host.out(), "Maximum Window count of [30] EXCEEDED !\a\a\n");
    EXPECT_EQ(host.err(), "");
    EXPECT_TRUE(screen_is(before)) << "the refused window draws nothing";
    EXPECT_EQ(window_stack.top, 30);
}

TEST_F(WindowFatalTest, CloseWithNoWindowStopsWithCode11) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    const Outcome outcome = run_program([] { win_close(); });
    ASSERT_TRUE(outcome.exited());
    EXPECT_EQ(outcome.exit_code, 11);
    EXPECT_EQ(host.out(), "FATAL ERROR - No Window To Remove ! \a\a\n");
    EXPECT_TRUE(screen_is(before));
}

TEST_F(WindowFatalTest, ClosingMoreThanAreOpenClosesAllThenStops) {
    paint_pattern();
    const std::vector<uint8_t> before = screen();
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    // The windows overlap, so the original screen returns only if the three are closed from the
    // top down before the stop for the fourth.
    for (int i = 0; i < 3; ++i) win_open(static_cast<int16_t>(2 + i), 10, 8, 30, 0x17, 0x1F, FRAME_DOUBLE);
    const Outcome outcome = run_program([] { win_close_n(4); });
    ASSERT_TRUE(outcome.exited());
    EXPECT_EQ(outcome.exit_code, 11);
    EXPECT_EQ(host.out(), "FATAL ERROR - Removing Too Many Windows! \a\a\n");
    EXPECT_EQ(window_stack.top, 0);
    EXPECT_TRUE(screen_is(before));
    EXPECT_EQ(m().heap().blocks_in_use(), 0u);
}

TEST_F(WindowFatalTest, NoHeapForTheSaveUnderStopsWithCode8AndTheWindowIndex) {
    // Room for one title box's 2184 bytes, not two.
    start(configs::with_heap(configs::colour_ega(), 4096));
    paint_pattern();
    // start resets next_shadow to none, so it is set here. The shadow matters to the sum: with it
    // a window saves 21 x 52 x 2 = 2184 bytes and two need 4368, over 4096; without it two would
    // need only 4000.
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);
    const std::vector<uint8_t> with_one = screen();
    const Outcome outcome = run_program([] { win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE); });
    ASSERT_TRUE(outcome.exited());
    EXPECT_EQ(outcome.exit_code, 8);
    EXPECT_EQ(host.out(), "Not Enough Heap Space for WINDOW 2\n");
    EXPECT_TRUE(screen_is(with_one)) << "the first window stays; nothing is given back";
}

}  // namespace
