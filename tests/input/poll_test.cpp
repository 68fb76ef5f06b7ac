// One poll of mouse and keyboard: the grid position from the pointer, at
// most one key, and when a button end is over.
#include "input/poll.h"

#include <gtest/gtest.h>

#include "input/mouse.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/mouse_driver.h"
#include "support/pc_test.h"

namespace {

// Polls the pointer and the keyboard through poll_selection and checks the end code and grid
// position it gives. A poll takes its position from the pointer, lets at most one key move it or
// set the end, and then holds back an end that matches the buttons until they change. Events come
// from the host's script, so a poll that waits too long runs out of script and throws instead of
// hanging.
class PollTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        regs_in = Regs{};
        regs_out = Regs{};
        int16_t status = 0, buttons = 0;
        mouse_reset(&status, &buttons);
        // The ranges follow the reset because a mouse driver's reset puts its own default ranges
        // back.
        mouse_set_x_range(0, 632);
        mouse_set_y_range(0, 192);
    }

    struct Poll {
        int16_t end, column, row;
    };
    Poll poll() {
        // -99 is a value no case expects. For the column -1 would not do, since the Left key gives
        // exactly that.
        Poll p{-1, -99, -99};
        p.end = poll_selection(&p.column, &p.row);
        return p;
    }
};

TEST_F(PollTest, PointerXRoundsToTheNearestGridColumn) {
    struct Case {
        int16_t x, column;
    };
    // Grid columns lie 104 units apart and a point halfway between two goes to the lower one. So
    // 52 gives 0 and 53 gives 1, then 156 gives 1 and 157 gives 2.
    for (const Case& c : {Case{0, 0}, Case{48, 0}, Case{52, 0}, Case{53, 1}, Case{56, 1}, Case{104, 1}, Case{152, 1},
                          Case{156, 1}, Case{157, 2}, Case{160, 2}, Case{256, 2}, Case{624, 6}, Case{632, 6}}) {
        mouse_set_pos(c.x, 8);
        const Poll p = poll();
        EXPECT_EQ(p.column, c.column) << "x " << c.x;
        EXPECT_EQ(p.row, 1);
        EXPECT_EQ(p.end, END_NONE);
    }
}

TEST_F(PollTest, PointerYGivesTheTextRow) {
    struct Case {
        int16_t y, row;
    };
    // A text row is 8 units high and the division rounds down: 15 is still row 1, and 192 is row
    // 24.
    for (const Case& c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{15, 1}, Case{80, 10}, Case{192, 24}}) {
        mouse_set_pos(0, c.y);
        EXPECT_EQ(poll().row, c.row) << "y " << c.y;
    }
}

TEST_F(PollTest, EachKeyOfTheTableActsOnTheGridPositionOrTheEnd) {
    struct Case {
        const char* name;
        // The two keypad cases carry a digit as their character but the scan code of an arrow, and
        // they must act as that arrow, so the character alone cannot decide.
        BiosKey key;
        int16_t end, column, row;
    };
    // The pointer rests on column 0, row 1: Up and Left go past the edges.
    const Case cases[] = {
        {"Esc", keys::esc, END_CANCEL, 0, 1},
        {"Enter", keys::enter, END_SELECT, 0, 1},
        {"F10", keys::f10, END_ALTERNATE, 0, 1},
        {"Up", keys::up, END_NONE, 0, 0},
        {"Down", keys::down, END_NONE, 0, 2},
        {"Left", keys::left, END_NONE, -1, 1},
        {"Right", keys::right, END_NONE, 1, 1},
        {"keypad 8 with Num Lock", BiosKey{'8', 0x48}, END_NONE, 0, 0},
        {"keypad 2 with Num Lock", BiosKey{'2', 0x50}, END_NONE, 0, 2},
        {"a letter", keys::of('a'), END_NONE, 0, 1},
        {"F1", keys::f1, END_NONE, 0, 1},
    };
    for (const Case& c : cases) {
        mouse_set_pos(8, 8);
        host.key(c.key);
        const Poll p = poll();
        EXPECT_EQ(p.end, c.end) << c.name;
        EXPECT_EQ(p.column, c.column) << c.name;
        EXPECT_EQ(p.row, c.row) << c.name;
        // This holds for the letter and F1 as well: a key that does nothing is still removed, or
        // it would block the keys behind it.
        EXPECT_FALSE(m().keyboard().waiting()) << c.name << ": the key is taken";
        EXPECT_TRUE(host.script_done());
    }
}

TEST_F(PollTest, TwoKeysTypedAheadAreTakenOneAPoll) {
    mouse_set_pos(0, 80);
    // Pointer y 80 is row 10, so each poll gives 11. A poll that emptied the whole buffer would
    // give 12 and then 10.
    host.keys_at_once({keys::down, keys::down});
    EXPECT_EQ(poll().row, 11);
    EXPECT_TRUE(m().keyboard().waiting());
    EXPECT_EQ(poll().row, 11) << "each poll starts again from the pointer";
    EXPECT_FALSE(m().keyboard().waiting());
}

TEST_F(PollTest, AButtonEndReturnsOnlyOnceTheButtonsChange) {
    struct Case {
        const char* name;
        uint16_t down, then;
        int16_t end;
    };
    // Where no key decides, the end is the button mask first seen: left and right together make 3,
    // the cancel end, and middle with left makes 4 + 1 = 5, which has no name here.
    for (const Case& c :
         {Case{"left", MOUSE_LEFT, MOUSE_NONE, END_SELECT}, Case{"right", MOUSE_RIGHT, MOUSE_NONE, END_ALTERNATE},
          Case{"both", MOUSE_LEFT | MOUSE_RIGHT, MOUSE_NONE, END_CANCEL},
          Case{"middle and left", MOUSE_MIDDLE | MOUSE_LEFT, MOUSE_NONE, 5},
          Case{"left, then the right joins", MOUSE_LEFT, MOUSE_LEFT | MOUSE_RIGHT, END_SELECT}}) {
        // The repeated report must not end the poll; only the third one, which differs, may. Any
        // change counts, so a second button joining ends it as a release does, with the first mask
        // as the result.
        host.mouse(c.down, 104, 40).mouse(c.down, 104, 40).mouse(c.then, 104, 40);
        const Poll p = poll();
        EXPECT_EQ(p.end, c.end) << c.name;
        EXPECT_EQ(p.column, 1) << c.name;
        EXPECT_EQ(p.row, 5) << c.name;
        EXPECT_TRUE(host.script_done()) << c.name << ": returned before the buttons changed";
        // The joining case returns with two buttons still down, and they must be up before another
        // case starts.
        m().mouse().report(MOUSE_NONE, 104, 40);
    }
}

TEST_F(PollTest, AButtonHeldDownKeepsThePollWaiting) {
    host.mouse(MOUSE_LEFT, 0, 8);
    // The script holds no release, so the wait asks for an event that is not there, and the
    // exception proves that the poll had not returned.
    EXPECT_THROW(poll(), ScriptExhausted);
}

TEST_F(PollTest, KeysOverrideTheButtons) {
    // Enter while the left button is held: the same end as the button, so
    // the poll waits for the release.
    host.mouse(MOUSE_LEFT, 0, 8).key(keys::enter).mouse(MOUSE_NONE, 0, 8);
    EXPECT_EQ(poll().end, END_SELECT);
    EXPECT_TRUE(host.script_done());

    // Esc while the left button is held ends at once: the buttons are 1,
    // not 3.
    host.mouse(MOUSE_LEFT, 0, 8).key(keys::esc);
    EXPECT_EQ(poll().end, END_CANCEL);
    EXPECT_EQ(m().mouse().buttons(), MOUSE_LEFT);

    // A key outside the table leaves the end to the buttons.
    host.mouse(MOUSE_RIGHT, 0, 8).key(keys::of('q')).mouse(MOUSE_NONE, 0, 8);
    EXPECT_EQ(poll().end, END_ALTERNATE);
    EXPECT_FALSE(m().keyboard().waiting());
}

TEST_F(PollTest, EnterWithNoButtonReturnsAtOnce) {
    // With no button down the mask is 0, which differs from the end Enter gives, so there is no
    // release to wait for.
    host.key(keys::enter);
    EXPECT_EQ(poll().end, END_SELECT);
}

TEST_F(PollTest, WithoutAMouseTheKeyboardStepsFromThePlacedPosition) {
    boot(configs::without_mouse(configs::colour()));
    // Without a driver the position is read from the shared registers: y 96 is row 12, and Up
    // makes it 11.
    mouse_set_pos(23, 8 * 12);
    host.key(keys::up);
    const Poll p = poll();
    EXPECT_EQ(p.row, 11);
    EXPECT_EQ(p.column, 0);
    EXPECT_EQ(p.end, END_NONE);
}

TEST_F(PollTest, KeyWaitingNeverWaitsAndLeavesTheKey) {
    EXPECT_EQ(kbd_key_waiting(), 0);
    EXPECT_EQ(kbd_key_waiting(), 0);
    m().keyboard().push(keys::of('x'));
    EXPECT_NE(kbd_key_waiting(), 0);
    EXPECT_TRUE(m().keyboard().waiting());
}

TEST_F(PollTest, ReadKeyWaitsForAKeyAndGivesBothCodes) {
    host.wait_ms(500).key(keys::f10).key(keys::of('X'));
    int16_t scan = -1;
    // F10 has no character, so the result is 0 and only the scan code tells which key it was.
    EXPECT_EQ(kbd_read_key(&scan), 0x00);
    EXPECT_EQ(scan, 0x44);
    EXPECT_GE(host.virtual_ns(), 500'000'000u);
    EXPECT_EQ(kbd_read_key(&scan), 'X');
    EXPECT_EQ(scan, 0x2D);
}

}  // namespace
