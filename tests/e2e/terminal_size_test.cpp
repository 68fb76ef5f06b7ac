// The screen on terminals of the sizes users have: 80 x 24, where most
// terminals start, shows the PC's first 24 rows and works as 80 x 25 does;
// a smaller one shows the notice, whose Esc leaves at once; on a larger one
// a click beside the screen is no click.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/cad_scene.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"

namespace {

using namespace e2e;

constexpr const char* kDown = "\x1bOB";
constexpr const char* kF10 = "\x1b[21~";

// A stand-in for the CAD program: keeps the task script it was started with.
constexpr const char* kKeepScript = R"sh(#!/bin/sh
cp '$$$.scr' "$MARLGATE_E2E_RECORD"
exit 7
)sh";

// The directory's drawings, D01.DWG to D30.DWG: a first column of 23
// names, the chooser's every row, and a second one.
std::vector<std::string> thirty_drawings(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i) {
        names.push_back((i < 10 ? "D0" : "D") + std::to_string(i) + ".DWG");
        std::ofstream(dir / names.back()) << "drawing";
    }
    return names;
}

// On 24 rows the main menu is whole (its row 25 is only background) and
// the chooser shows its title and all 23 rows of names, without its bottom
// edge and key line; keys and the mouse act as on 25 rows, a click on the
// 24th row included.
TEST(TerminalSize, TwentyFourRowsShowTheMenuAndTheChooser) {
    const std::u32string_view plot = U" Select Drawing to Plot ";
    const struct {
        const char* how;
        bool mouse;
    } cases[] = {{"keys", false}, {"mouse", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CadScene scene(kKeepScript);
        const std::vector<std::string> names = thirty_drawings(scene.work);
        SessionOptions o = scene.options();
        o.env["MARLGATE_E2E_RECORD"] = (scene.dir.path() / "script").string();
        o.rows = 24;
        PtySession s(o);
        ASSERT_TRUE(wait_for_picture(s, menu_picture(0).first_rows(24)));
        s.send(kDown);
        ASSERT_TRUE(wait_for_picture(s, menu_picture(1).first_rows(24)));
        if (c.mouse) {
            s.click(14, 30);  // the label of task 3
        } else {
            s.send(std::string(kDown) + kDown + "\r");
        }
        ASSERT_TRUE(wait_for_picture(s, chooser_picture(plot, names, 0).first_rows(24)));
        if (c.mouse) {
            s.click(24, 6);  // the 23rd name, on the last row shown
        } else {
            for (int i = 0; i < 22; ++i) s.send(kDown);
            s.send("\r");
        }
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(7)) << s.screen().picture();
        EXPECT_EQ(scene.dir.read_file("script"), "3\r\n" + CadScene::dos_path(scene.work) + "\\D23\r\n");
        EXPECT_TRUE(terminal_given_back(s.screen()));
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
    }
}

// The notice says what size is needed and that Esc leaves; Esc then ends
// the program at once, whatever it was doing and whatever was typed before,
// as Esc in the menu does: the user's screen back with "MarlGate
// Aborting...", exit code 0, nothing launched and no task script.
TEST(TerminalSize, EscAtTheSmallTerminalNoticeLeaves) {
    const struct {
        const char* when;
        int rows, cols;      // at the start
        std::string before;  // typed at the notice before the Esc
        bool shrink;         // made too small once the menu is up
    } cases[] = {
        {"from the start", 20, 60, "", false},
        {"keys typed before it", 20, 60, std::string("x") + kDown + "\r", false},
        {"shrunk in the menu", 25, 80, "x", true},
        {"a row short", 23, 80, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        CadScene scene(kKeepScript);
        SessionOptions o = scene.options();
        o.env["MARLGATE_E2E_RECORD"] = (scene.dir.path() / "script").string();
        o.rows = c.rows;
        o.cols = c.cols;
        PtySession s(o);
        if (c.shrink) {
            ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
            s.resize(25, 70);
        }
        ASSERT_TRUE(s.wait_for([](const VtermScreen& t) {
            return t.altscreen() && row_holding(t, "80 x 24") != 0 && row_holding(t, "Esc") != 0;
        })) << s.screen().picture();
        s.send(c.before + "\x1b");
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0)) << s.screen().picture();
        EXPECT_TRUE(terminal_given_back(s.screen()));
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
        EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Aborting..."), 1) << s.screen().picture();
        EXPECT_FALSE(scene.dir.exists("script")) << "nothing launched";
        EXPECT_FALSE(scene.dir.exists("work/$$$.scr"));
    }
}

// A press or release beside the screen acts on nothing: F10 after it shows
// the menu again, where a click taken would have opened a chooser or ended
// the program.  The pointer still follows to the edge.  A click on the
// screen acts as ever, and a press on it let go beside it too.
struct TerminalShape {
    int rows, cols, top, left;  // its size, and where the screen's top left cell stands
};

void PrintTo(const TerminalShape& t, std::ostream* os) { *os << t.cols << " x " << t.rows; }

class ClickBeside : public testing::TestWithParam<TerminalShape> {};

TEST_P(ClickBeside, TheScreenActsOnNothing) {
    const TerminalShape& size = GetParam();
    TempDir dir;  // no drawings: every chooser list is empty
    SessionOptions o;
    o.cwd = dir.path();
    o.rows = size.rows;
    o.cols = size.cols;
    PtySession s(o);
    const int shown = std::min(size.rows, 25);
    auto menu = [&](int task) { return menu_picture(task).placed(size.top, size.left).first_rows(shown); };
    ASSERT_TRUE(wait_for_picture(s, menu(0)));
    const int task_row = size.top + 11 + 3;  // level with "Plot a drawing"
    struct Spot {
        const char* where;
        int row, col;
    };
    std::vector<Spot> spots = {
        {"left, level with a task", task_row, 1},
        {"right, level with a task", task_row, size.cols},
    };
    if (size.top > 0) spots.push_back({"above", 1, 40});
    if (size.rows > size.top + 25) spots.push_back({"below", size.rows, size.left + 30});
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.where);
        const size_t before = s.output().size();
        s.click(spot.row, spot.col);
        s.send(kF10);
        ASSERT_TRUE(s.wait_for([&](const VtermScreen& t) {
            return s.output().find("\u2554", before) != std::string::npos && menu(0).differences(t, 0).empty();
        })) << menu(0).differences(s.screen())
            << s.screen().picture();
    }
    const std::u32string_view plot = U" Select Drawing to Plot ";
    auto chooser = [&] { return chooser_picture(plot, {}, -1).placed(size.top, size.left).first_rows(shown); };
    s.click(task_row, size.left + 30);
    ASSERT_TRUE(wait_for_picture(s, chooser()));
    s.send("\x1b");
    ASSERT_TRUE(wait_for_picture(s, menu(0)));
    const std::string at_label = ";" + std::to_string(size.left + 30) + ";" + std::to_string(task_row);
    const std::string beside = ";" + std::to_string(size.cols) + ";" + std::to_string(task_row);
    s.send("\x1b[<0" + at_label + "M\x1b[<0" + beside + "m");
    ASSERT_TRUE(wait_for_picture(s, chooser()));
    s.send("\x1b");
    ASSERT_TRUE(wait_for_picture(s, menu(0)));
    s.click(size.top + 11, size.left + 28);
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

INSTANTIATE_TEST_SUITE_P(TerminalSize, ClickBeside,
                         testing::Values(TerminalShape{30, 100, 2, 10}, TerminalShape{24, 100, 0, 10}),
                         [](const auto& p) { return "Rows" + std::to_string(p.param.rows); });

}  // namespace
