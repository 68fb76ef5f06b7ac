/*
 * Replays mouse events into one snapshot and checks its button mask and pixel position after each;
 * the mask carries over, so the order of the steps matters.
 */
#include "platform/host/input_pump.h"

#include <gtest/gtest.h>

TEST(InputPump, MouseSnapshotFollowsEachButton) {
    using A = MouseEvent::Action;
    const struct {
        MouseEvent event;
        uint16_t buttons;
        // Pixels of the cell's top left corner: column 24, row 11 gives 23 * 8 = 184 and 10 * 8 =
        // 80.
        int x, y;
    } steps[] = {
        {{A::motion, 0, 1, 1}, 0, 0, 0},
        {{A::press, 0, 24, 11}, 1, 184, 80},
        {{A::press, 2, 24, 11}, 3, 184, 80},    // both: left and right
        {{A::motion, 0, 30, 12}, 3, 232, 88},   // dragging keeps them
        {{A::release, 0, 30, 12}, 2, 232, 88},  // SGR says which went up
        {{A::press, 1, 30, 12}, 6, 232, 88},    // middle is bit 2
        {{A::release_all, 0, 80, 25}, 0, 632, 192},
    };
    MouseSnapshot snap;
    for (const auto& s : steps) {
        snap.apply(s.event);
        EXPECT_EQ(snap.buttons, s.buttons);
        EXPECT_EQ(snap.x, s.x);
        EXPECT_EQ(snap.y, s.y);
    }
}
