// The title box with the nine tasks: what it shows, how the highlight moves
// and what a selection gives back.
#include "launcher/main_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/poll.h"
#include "launcher/launcher_fixture.h"
#include "platform/model/mouse_driver.h"
#include "screen/window_stack.h"

namespace {

// Each test queues the user's input on the scripted host first and then runs the real menu against
// it. When the menu polls past the end of that script, the host throws ScriptExhausted, which lets
// a test stop a menu that would otherwise wait for more input.
class MainMenuTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // The tests need the launcher's own setting, not the user's: a blank screen in 0x7F and an
        // empty window stack, so that the menu's box becomes entry 1.
        state_capture();
    }

    struct Selection {
        // No case expects -1 here, so a result that menu_select fails to write shows up as a
        // mismatch.
        int16_t result = -1;
        int16_t end = -1;
        int clicks = 0;
    };
    Selection select() {
        menu_draw();
        // Read after menu_draw, so a sound made while drawing is not counted. The host's count
        // runs on through a whole test, hence the difference below.
        const int before = host.speaker_count();
        Selection s;
        s.result = menu_select(&s.end);
        s.clicks = host.speaker_count() - before;
        return s;
    }

    // Opens the menu and lets the script run out, so the test sees the
    // screen as it stands while the menu waits for the user.
    void select_until_idle() {
        menu_draw();
        int16_t end = 0;
        // The exception leaves menu_select before it can close the box, so the highlight and the
        // pointer can still be examined afterwards.
        EXPECT_THROW(menu_select(&end), ScriptExhausted);
    }

    // A key the menu reads and drops.  The script's next event waits until
    // it is taken, that is until the menu polls: a pointer report delivered
    // while the box explodes would be moved by the menu's own placing.
    void first_poll() { host.key(keys::of('z')); }
    // Pointer pixels of the menu's x on pointer row `p`.
    void click(uint16_t buttons, int p) { host.mouse(buttons, 23, 8 * p).mouse(MOUSE_NONE, 23, 8 * p); }
    // A pointer row is 8 pixels high and counts from 0, while screen rows count from 1. Task t
    // stands on screen row 11 + t, so it is pointer row 10 + t: row 13 is task 3, Plot.
    void point(int p) { host.mouse(MOUSE_NONE, 23, 8 * p); }
};

TEST_F(MainMenuTest, DrawShowsTheTitleBoxTheTasksAndTheHelpLine) {
    // Queued now for the menu_select at the end of the test, which needs an event to finish on.
    host.key(keys::esc);
    menu_draw();
    EXPECT_EQ(region_text(2, 15, 1, 16), "╔═══════════════");
    EXPECT_EQ(region_text(2, 31, 1, 18), " M A R L G A T E ═");
    // Seventeen cells cover the spaced title with a blank at both ends. The eighteenth cell read
    // above is the frame again.
    EXPECT_EQ(region_attrs(2, 31, 1, 17), region_attrs(2, 15, 1, 17)) << "the title keeps the frame's colours";
    EXPECT_EQ(attr_at(2, 31), 0x4F);
    EXPECT_EQ(row_text(5, 23).substr(0, 30), "Version 0.01 (04/11/90) IBM PC");
    for (int row = 4; row <= 7; ++row) {
        EXPECT_NE(char_at(row, 23), ' ') << "banner line on row " << row;
        EXPECT_EQ(attr_at(row, 23), 0x4E) << row;
        EXPECT_EQ(region_text(row, 64, 1, 1), "║") << "banner line on row " << row << " ends inside the box";
    }
    EXPECT_EQ(region_text(9, 23, 1, 10), "Main Menu ");
    EXPECT_EQ(attr_at(9, 23), 0x4F);
    for (int task = 0; task < TASK_COUNT; ++task) {
        const std::string label = task_table[task].label;
        // One cell more than the label is read, so text running on past its end would fail the
        // comparison.
        EXPECT_EQ(region_text(11 + task, 23, 1, static_cast<int>(label.size()) + 1), label + " ");
        // The labels exist in two tables, and a result is an index into both. Changing the order
        // or text of one alone breaks this match.
        EXPECT_EQ(label, menu_labels[task]);
    }
    // The label list ends with a null pointer after the last task.
    EXPECT_EQ(menu_labels[TASK_COUNT], nullptr);
    EXPECT_EQ(region_text(24, 17, 1, 47), "  Use ↑ or ↓ keys to select, ENTER to execute  ");
    EXPECT_EQ(attr_at(24, 17), 0x7F);
    EXPECT_EQ(attr_at(24, 63), 0x7F);
    // The line is 47 cells wide, columns 17 to 63. Its first and last cell keep the screen's 0x7F,
    // and the 45 between them carry the help colour.
    for (int col = 18; col <= 62; ++col) EXPECT_EQ(attr_at(24, col), 0x71) << col;
    EXPECT_EQ(window_stack.top, 1);
    EXPECT_EQ(window_stack.entries[1].shadow, SHADOW_DOWN_RIGHT);
    int16_t end = 0;
    menu_select(&end);
}

TEST_F(MainMenuTest, TheBarStartsOnTheFirstTaskWithThePointerOnIt) {
    select_until_idle();
    // The bar covers 13 cells, columns 23 to 35. The fourteenth cell already has the box's 0x4F.
    EXPECT_EQ(region_attrs(11, 23, 1, 14), "1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 4F");
    EXPECT_EQ(m().mouse().x(), 23);
    // Pixel 80 is pointer row 10, which is screen row 11, the row of the first task.
    EXPECT_EQ(m().mouse().y(), 80);
}

// One thing the user does: a key, a click (press and release) or a move of
// the pointer, on pointer row p at the menu's x.
struct Step {
    // The kind decides which fields count: k for a key, buttons and p for a click, p alone for a
    // move.
    enum Kind { key, click, point } kind;
    BiosKey k{};
    uint16_t buttons = 0;
    int p = 0;
};
Step K(BiosKey k) { return {Step::key, k}; }
Step Click(uint16_t buttons, int p) { return {Step::click, {}, buttons, p}; }
Step Point(int p) { return {Step::point, {}, 0, p}; }

// Enter and the left button give a task index from 0 to 8. The other endings give the pointer row
// instead, so Esc on Plot returns 13 and not 3. The click count equals the moves of the bar: a
// pointer above the list holds task 8, one below it holds task 0, and keys pressed meanwhile move
// nothing and make no sound.
TEST_F(MainMenuTest, SelectionsGiveTheTaskOrTheRowWithTheirEndKind) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int16_t result, end;
        int clicks;
    };
    const BiosKey down = keys::down, up = keys::up;
    const Case cases[] = {
        {"Enter at once", {K(keys::enter)}, 0, END_SELECT, 0},
        {"Down", {K(down), K(keys::enter)}, 1, END_SELECT, 1},
        {"Up wraps to the last", {K(up), K(keys::enter)}, 8, END_SELECT, 1},
        {"Down from the last wraps to the first", {K(up), K(down), K(keys::enter)}, 0, END_SELECT, 2},
        {"Left and Right do nothing",
         {K(keys::left), K(keys::right), K(keys::right), K(keys::enter)},
         0,
         END_SELECT,
         0},
        {"Enter on Plot", {K(down), K(down), K(down), K(keys::enter)}, 3, END_SELECT, 3},
        {"Esc on Plot", {K(down), K(down), K(down), K(keys::esc)}, 13, END_CANCEL, 3},
        {"F10 on Plot", {K(down), K(down), K(down), K(keys::f10)}, 13, END_ALTERNATE, 3},
        {"right button on Plot", {K(down), K(down), K(down), Click(MOUSE_RIGHT, 13)}, 13, END_ALTERNATE, 3},
        {"both buttons on Plot", {Click(MOUSE_LEFT | MOUSE_RIGHT, 13)}, 13, END_CANCEL, 1},
        {"middle button on Printer Plot", {Click(MOUSE_MIDDLE, 14)}, 14, END_MIDDLE, 1},
        {"left click on a task", {Click(MOUSE_LEFT, 16)}, 6, END_SELECT, 1},
        {"left click above the list", {Click(MOUSE_LEFT, 5)}, 8, END_SELECT, 1},
        {"left click below the list", {Click(MOUSE_LEFT, 21)}, 0, END_SELECT, 0},
        {"pointer below the list holds the first task",
         {Point(20), K(down), K(down), K(up), K(keys::enter)},
         0,
         END_SELECT,
         0},
        {"pointer back on the list moves the bar", {Point(24), K(down), Point(13), K(keys::enter)}, 3, END_SELECT, 1},
        {"pointer above the list holds the last task",
         {K(up), Point(8), K(down), K(up), K(down), K(keys::enter)},
         8,
         END_SELECT,
         1},
        {"pointer on row 0 holds the last task", {K(up), Point(0), K(up), K(keys::enter)}, 8, END_SELECT, 1},
    };
    // The cases share one machine, so each must leave an empty script and a closed box for the
    // next. The last two checks in the loop confirm both.
    for (const Case& c : cases) {
        first_poll();
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::key:
                    host.key(step.k);
                    break;
                case Step::click:
                    click(step.buttons, step.p);
                    break;
                case Step::point:
                    point(step.p);
                    break;
            }
        }
        // The whole script is queued before the box is drawn. The key from first_poll holds the
        // pointer events back until the menu is polling.
        const Selection s = select();
        EXPECT_EQ(s.result, c.result) << c.name;
        EXPECT_EQ(s.end, c.end) << c.name;
        EXPECT_EQ(s.clicks, c.clicks) << c.name;
        EXPECT_TRUE(host.script_done()) << c.name;
        EXPECT_EQ(window_stack.top, 0) << c.name << ": the box is closed";
    }
}

TEST_F(MainMenuTest, TheOldBarGoesBackOverTheWidestLabelAndThePointerFollows) {
    host.keys({keys::up, keys::up, keys::up});  // 8, 7, then 6
    select_until_idle();
    // Task 7 had the bar before the last key and stands on row 11 + 7 = 18. Its colour is checked
    // over 36 cells, well past the 14 that the new bar on row 17 covers.
    for (int col = 23; col <= 58; ++col) EXPECT_EQ(attr_at(18, col), 0x4F) << "row 18, column " << col;
    for (int col = 23; col <= 36; ++col) EXPECT_EQ(attr_at(17, col), 0x1F) << "row 17, column " << col;
    EXPECT_EQ(attr_at(17, 37), 0x4F);
    EXPECT_EQ(attr_at(19, 23), 0x4F);
    EXPECT_EQ(m().mouse().x(), 23);
    EXPECT_EQ(m().mouse().y(), 8 * 16);
}

TEST_F(MainMenuTest, AClickEndsOnlyWhenTheButtonIsLetGo) {
    first_poll();
    // A press with no release after it. Pointer row 12 is task 2, on screen row 13.
    host.mouse(MOUSE_LEFT, 23, 8 * 12);
    select_until_idle();
    EXPECT_EQ(window_stack.top, 1) << "the box is still open while the button is down";
    // The bar is therefore still on the first task, and row 13 below keeps the box's colour.
    EXPECT_EQ(attr_at(11, 23), 0x1F) << "the poll has not yet handed the press to the menu";
    EXPECT_EQ(attr_at(13, 23), 0x4F);
}

TEST_F(MainMenuTest, TheHelpLineStaysWhenTheBoxCloses) {
    // No first_poll is needed, because no pointer report follows that the menu's placing could
    // move.
    host.key(keys::enter);
    select();
    EXPECT_EQ(region_text(24, 18, 1, 45), " Use ↑ or ↓ keys to select, ENTER to execute ");
    // The area reaches beyond the frame's right edge at column 64, so remains of the shadow would
    // be found too. ASSERT stops at the first bad cell instead of reporting up to 1092 of them.
    for (int row = 2; row <= 22; ++row) {
        for (int col = 15; col <= 66; ++col) {
            ASSERT_EQ(char_at(row, col), ' ') << row << "," << col;
            ASSERT_EQ(attr_at(row, col), 0x7F) << row << "," << col;
        }
    }
}

TEST_F(MainMenuTest, WithoutAMouseTheKeysAloneSteerTheMenu) {
    // SetUp prepared the machine with a mouse. The one booted here has to be captured again before
    // the menu can draw on it.
    boot(configs::without_mouse(configs::colour()));
    state_capture();
    host.keys({keys::down, keys::down, keys::up, keys::up, keys::up, keys::enter});
    const Selection s = select();
    // The bar goes 0, 1, 2, 1, 0 and then wraps to 8, five moves and so five clicks.
    EXPECT_EQ(s.result, 8);
    EXPECT_EQ(s.clicks, 5);
}

}  // namespace
