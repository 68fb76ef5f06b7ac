// The program's loop from start to end: the early ends, the menu shown
// again, the chooser's cancel and choice, and where the task script goes.
#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/launcher_fixture.h"
#include "screen/window_stack.h"

namespace {

class FlowTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        make_cad_program();
        fill_user_screen();
        user_screen_ = whole_screen();
    }
    // A press and release at the menu's x on pointer row p.
    void click(uint16_t buttons, int p) { host.mouse(buttons, 23, 8 * p).mouse(MOUSE_NONE, 23, 8 * p); }

    std::string user_screen_;
};

TEST_F(FlowTest, TheExitTaskGivesTheScreenBackAndEndsQuietly) {
    host.key(keys::enter);
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.exited());
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(host.out(), "");
    EXPECT_EQ(host.err(), "");
    EXPECT_FALSE(exists("$$$.scr"));
    EXPECT_EQ(whole_screen(), user_screen_);
}

TEST_F(FlowTest, CancellingTheMenuAborts) {
    struct Case {
        const char* name;
        bool by_mouse;
    };
    for (const Case& c : {Case{"Esc", false}, Case{"both buttons", true}}) {
        SCOPED_TRACE(c.name);
        host.key(keys::down);
        if (c.by_mouse) {
            click(MOUSE_LEFT | MOUSE_RIGHT, 11);
        } else {
            host.key(keys::esc);
        }
        const size_t out_before = host.out().size();
        const Outcome o = run_launcher();
        ASSERT_TRUE(o.exited());
        EXPECT_EQ(o.exit_code, 0);
        EXPECT_EQ(host.out().substr(out_before), "MarlGate Aborting...\n");
        EXPECT_FALSE(exists("$$$.scr"));
        EXPECT_EQ(whole_screen(), user_screen_);
    }
    EXPECT_EQ(host.err(), "");
}

// Each of these ends the selection on task 1 without choosing it; the menu
// that comes back has the highlight on the exit task again.
TEST_F(FlowTest, AnAlternateEndShowsTheMenuAgainFromTheFirstTask) {
    struct Case {
        const char* name;
        uint16_t buttons;
    };
    for (const Case& c : {Case{"F10", MOUSE_NONE}, Case{"right button", MOUSE_RIGHT},
                          Case{"middle button", MOUSE_MIDDLE}, Case{"middle and left", MOUSE_MIDDLE | MOUSE_LEFT}}) {
        SCOPED_TRACE(c.name);
        host.key(keys::down);
        if (c.buttons == MOUSE_NONE) {
            host.key(keys::f10);
        } else {
            click(c.buttons, 11);
        }
        host.key(keys::enter);
        const Outcome o = run_launcher();
        ASSERT_TRUE(o.exited()) << "Enter in the second menu took the exit task";
        EXPECT_EQ(o.exit_code, 0);
        EXPECT_FALSE(exists("$$$.scr"));
    }
    EXPECT_EQ(host.out(), "");
}

TEST_F(FlowTest, TheFirstMenuIsClosedBeforeTheSecondOpens) {
    host.key(keys::f10);
    EXPECT_THROW(run_launcher(), ScriptExhausted);
    EXPECT_EQ(window_stack.top, 1) << "only the second title box is open";
    EXPECT_EQ(attr_at(11, 23), 0x1F);
    EXPECT_FALSE(exists("$$$.scr"));
}

TEST_F(FlowTest, TwoPassesWriteTheScriptOnceAndLaunch) {
    host.keys({keys::f10, keys::down, keys::enter});
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(dir.read_file("$$$.scr"), "1\r\n");
    EXPECT_EQ(host.out(), "MarlGate Executing...\n");
}

TEST_F(FlowTest, CancellingTheChooserBringsTheMenuBack) {
    dir.write_file("HOUSE.DWG");
    pick_task(2);
    host.key(keys::esc);    // the chooser
    host.key(keys::enter);  // the menu again, on the exit task
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.exited());
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_FALSE(exists("$$$.scr"));
    EXPECT_EQ(host.out(), "");
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

// The CAD program starts in the start-up directory and plays the script it
// finds there: the one made for this drawing, never a stale one, and one
// in the drawing's directory is no business of this run.
TEST_F(FlowTest, ADrawingChosenInASubdirectoryHasItsScriptWhereTheCadProgramStarts) {
    dir.write_file("OLD.DWG/HOUSE.DWG");
    dir.write_file("OLD.DWG/$$$.scr", "2\r\nC:\\OLD\\SHED\r\n");
    dir.write_file("$$$.scr", "2\r\nC:\\STALE\\ONE\r\n");
    pick_task(4);
    host.key(keys::enter);  // into OLD.DWG
    host.key(keys::enter);  // HOUSE.DWG
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(dir.read_file("$$$.scr"), "4\r\n" + dos_path(dir.path() / "OLD.DWG") + "\\HOUSE\r\n");
    EXPECT_EQ(dir.read_file("OLD.DWG/$$$.scr"), "2\r\nC:\\OLD\\SHED\r\n");
    EXPECT_EQ(o.launch.cwd, dir.path().string()) << "the CAD program starts where the launcher was started";
    EXPECT_EQ(whole_screen(), user_screen_);
}

// Edit, then the second drawing, typed before the menu has even shown.
TEST_F(FlowTest, KeysTypedAheadChooseWhatTheySay) {
    dir.write_file("HOUSE.DWG");
    dir.write_file("SHED.DWG");
    host.keys_at_once({keys::down, keys::down, keys::enter, keys::down, keys::enter});
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(dir.read_file("$$$.scr"), "2\r\n" + dos_path(dir.path()) + "\\SHED\r\n");
}

TEST_F(FlowTest, WithoutAMouseTheKeyboardRunsTheWholeFlow) {
    boot(configs::without_mouse(configs::colour()));
    fill_user_screen();
    dir.write_file("HOUSE.DWG");
    host.keys({keys::up, keys::enter, keys::enter});  // task 8, the first drawing
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(dir.read_file("$$$.scr"), "8\r\n" + dos_path(dir.path()) + "\\HOUSE\r\n");
}

}  // namespace
