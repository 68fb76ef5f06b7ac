// The program's loop from start to end: the early ends, the menu shown
// again, the chooser's cancel and choice, and where the task script goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "platform/model/mouse_driver.h"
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

// Every pass of the loop opens the menu as the first did: the pointer put
// at the screen's top left before the title box begins, and the box
// growing from its centre through all its frames again.  Looked at in the
// status reads of the colour adapter's snow avoidance.
TEST_F(FlowTest, EveryPassPlacesThePointerAndExplodesTheMenuAgain) {
    struct Pass {
        int pointer_x = -1, pointer_y = -1;
        std::vector<std::pair<int, int>> corners;  // each frame's top left, as it first appears
    };
    std::vector<Pass> passes;
    bool first_frame_shown = false;
    host.on_sync = [&](Machine& machine, SyncPoint why) {
        if (why != SyncPoint::status_port) return;
        // The first frame's corner at row 11, column 37 begins a pass.
        const bool first_frame = char_at(0xB800, 11, 37) == 0xC9;
        if (first_frame && !first_frame_shown) passes.push_back({machine.mouse().x(), machine.mouse().y(), {}});
        first_frame_shown = first_frame;
        if (passes.empty()) return;
        std::vector<std::pair<int, int>>& corners = passes.back().corners;
        for (int row = 2; row <= 21; ++row) {
            for (int col = 15; col <= 64; ++col) {
                const std::pair<int, int> at{row, col};
                if (char_at(0xB800, row, col) == 0xC9 && std::find(corners.begin(), corners.end(), at) == corners.end())
                    corners.push_back(at);
            }
        }
    };
    host.keys({keys::down, keys::f10, keys::down, keys::f10, keys::enter});
    const Outcome o = run_launcher();
    host.on_sync = nullptr;
    ASSERT_TRUE(o.exited());

    const std::vector<std::pair<int, int>> corners{{11, 37}, {10, 34}, {9, 31}, {8, 28}, {7, 25},
                                                   {6, 22},  {5, 19},  {4, 16}, {3, 15}, {2, 15}};
    ASSERT_EQ(passes.size(), 3u);
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        EXPECT_EQ(passes[i].pointer_x, 8);
        EXPECT_EQ(passes[i].pointer_y, 8);
        EXPECT_EQ(passes[i].corners, corners);
    }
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
