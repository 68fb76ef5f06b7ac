// The mouse calls over their shared register block, with and without a
// driver answering INT 33h.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include "platform/model/mouse_driver.h"
#include "support/pc_test.h"

namespace {

// Runs the mouse calls against an emulated driver and against a machine that has none. The calls
// pass their registers through regs_in and regs_out, which outlive a single call, so without a
// driver a read returns what the call before it put there. Setup therefore zeroes both blocks
// before each test, and the order of calls inside a test is part of what is checked.
class MouseTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        regs_in = Regs{};
        regs_out = Regs{};
    }
};

TEST_F(MouseTest, ResetReportsTheDriverAndItsButtons) {
    int16_t status = 0, buttons = 0;
    mouse_reset(&status, &buttons);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(buttons, 3);

    boot(configs::without_mouse(configs::colour()));
    mouse_reset(&status, &buttons);
    EXPECT_EQ(status, 0) << "no driver: AX comes back as passed, function 0";
}

TEST_F(MouseTest, StateGivesTheDriversButtonsAndPosition) {
    int16_t status = 0, count = 0;
    mouse_reset(&status, &count);
    mouse_set_x_range(0, 632);
    mouse_set_y_range(0, 192);
    struct Case {
        uint16_t report;
        int x, y;
        int16_t buttons, cx, dx;
    };
    // The ranges end at 632 and 192, which are 79 and 24 cells of 8 units. The last case reports
    // 900, 400 from outside them and must read back as 632, 192.
    for (const Case& c : {Case{MOUSE_NONE, 104, 64, 0, 104, 64}, Case{MOUSE_LEFT | MOUSE_RIGHT, 8, 8, 3, 8, 8},
                          Case{MOUSE_MIDDLE, 16, 24, 4, 16, 24}, Case{MOUSE_NONE, 900, 400, 0, 632, 192}}) {
        m().mouse().report(c.report, c.x, c.y);
        // Starting from -1 makes an output that the call never writes fail its check.
        int16_t buttons = -1, x = -1, y = -1;
        mouse_get_state(&buttons, &x, &y);
        EXPECT_EQ(buttons, c.buttons) << c.report;
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.dx);
    }
    mouse_set_pos(200, 96);
    int16_t buttons = -1, x = -1, y = -1;
    mouse_get_state(&buttons, &x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 96);
}

TEST_F(MouseTest, WithoutADriverTheLastPlacedPositionIsReadAndNoButton) {
    boot(configs::without_mouse(configs::colour()));
    int16_t status = 0, count = 0;
    mouse_reset(&status, &count);
    mouse_set_x_range(0, 632);
    mouse_set_y_range(0, 192);
    int16_t buttons = -1, x = -1, y = -1;
    // Each range call passes its low bound in CX and its high bound in DX. The y call came last,
    // so DX holds 192 and not 632.
    mouse_get_state(&buttons, &x, &y);
    EXPECT_EQ(x, 0) << "the range call left CX and DX in the shared block";
    EXPECT_EQ(y, 192);

    mouse_set_pos(23, 80);
    m().mouse().report(MOUSE_LEFT, 300, 100);  // nobody listens
    mouse_get_state(&buttons, &x, &y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 23);
    EXPECT_EQ(y, 80);
}

// The press and release queries pass a button number in BX; without a
// driver that number must not come back from a later state read as a
// button held down (a selection loop would wait for its release for ever).
TEST_F(MouseTest, WithoutADriverAButtonQueryLeavesNoPhantomButton) {
    boot(configs::without_mouse(configs::colour()));
    int16_t state = 0, count = 0, x = 0, y = 0;
    // Placed before the queries, so that the final checks also show the position surviving both of
    // them.
    mouse_set_pos(104, 16);
    mouse_press_info(1, &state, &count, &x, &y);
    int16_t buttons = -1;
    mouse_get_state(&buttons, &x, &y);
    EXPECT_EQ(buttons, 0);
    mouse_release_info(2, &state, &count, &x, &y);
    mouse_get_state(&buttons, &x, &y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 104);
    EXPECT_EQ(y, 16);
}

TEST_F(MouseTest, PressInformationComesFromTheDriver) {
    int16_t status = 0, count = 0;
    mouse_reset(&status, &count);
    m().mouse().report(MOUSE_LEFT, 40, 56);
    // The release brings the held state back to 0 but must leave the press count at 1.
    m().mouse().report(MOUSE_NONE, 40, 56);
    int16_t state = -1, presses = -1, x = -1, y = -1;
    mouse_press_info(0, &state, &presses, &x, &y);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 56);
    // Releases have a count of their own, which the press query before it has not used up.
    mouse_release_info(0, &state, &presses, &x, &y);
    EXPECT_EQ(presses, 1);
}

}  // namespace
