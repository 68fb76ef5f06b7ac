// The drawing chooser on a real terminal and a real file system: the list of
// drawings, stepping into a directory named like one, cancelling back to
// the menu, and the task script and launch that a chosen drawing leads to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/cad_record.h"
#include "e2e/cad_scene.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;

constexpr const char* kUp = "\x1bOA";
constexpr const char* kDown = "\x1bOB";

// A stand-in for the CAD program: records its process, arguments and
// directory, and the task script it finds there.
constexpr const char* kFakeCad = R"sh(#!/bin/sh
rec="$MARLGATE_E2E_RECORD"
{
  echo "pid=$$"
  echo "args=$*"
  echo "cwd=$(pwd)"
} > "$rec"
cp '$$$.scr' "$rec.scr" 2>/dev/null
exit 7
)sh";

// A start directory with drawings and other files, and the CAD program on PATH.
struct DrawingScene : CadScene {
    DrawingScene() : CadScene(kFakeCad) {
        for (const char* name : {"HOUSE.DWG", "ROOF.DWG", "NOTES.TXT", "HOUSE.BAK"}) std::ofstream(work / name) << name;
    }

    SessionOptions options() const {
        SessionOptions o = CadScene::options();
        o.env["MARLGATE_E2E_RECORD"] = (dir.path() / "record").string();
        return o;
    }

    CadRecord recorded() const { return parse_cad_record(dir.read_file("record")); }
};

// The CAD program took the launcher's place, in the start directory, with x $$$.
void expect_cad_started(const DrawingScene& scene, PtySession& s) {
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(7)) << s.screen().picture();
    const auto rec = scene.recorded();
    EXPECT_EQ(field(rec, "pid"), std::to_string(s.program_pid()));
    EXPECT_EQ(field(rec, "args"), "x $$$");
    EXPECT_EQ(field(rec, "cwd"), std::filesystem::canonical(scene.work).string());
    EXPECT_TRUE(terminal_given_back(s.screen()));
}

// Each drawing task opens the chooser with its title (none for task 8) over
// the drawings of the start directory; the one picked goes into the task
// script as its DOS path without the extension.
struct DrawingTask {
    int task;
    std::string to_task;  // keys in the menu
    std::u32string_view title;
    std::string pick;    // keys in the chooser; empty for a click on the second name
    const char* chosen;  // the name in the script
};

void PrintTo(const DrawingTask& t, std::ostream* os) { *os << "task " << t.task; }

class Chooser : public testing::TestWithParam<DrawingTask> {};

TEST_P(Chooser, ChosenDrawingGoesIntoTheTaskScript) {
    const DrawingTask& c = GetParam();
    DrawingScene scene;
    PtySession s(scene.options());
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send(c.to_task);
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(c.title, {"HOUSE.DWG", "ROOF.DWG"}, 0)));
    if (c.title.empty()) {
        // The top edge unbroken; the status line's two parts set off by light bars.
        std::string edge = "\u2554";
        for (int i = 0; i < 78; ++i) edge += "\u2550";
        EXPECT_EQ(s.screen().row_text(1), edge + "\u2557");
        EXPECT_EQ(s.screen().glyph(25, 33), U'\u2502');
        EXPECT_EQ(s.screen().glyph(25, 62), U'\u2502');
    }
    if (c.pick.empty()) {
        s.click(3, 6);
    } else {
        s.send(c.pick);
    }
    expect_cad_started(scene, s);
    const std::string script =
        std::to_string(c.task) + "\r\n" + DrawingScene::dos_path(scene.work) + "\\" + c.chosen + "\r\n";
    EXPECT_EQ(scene.dir.read_file("work/$$$.scr"), script);
    EXPECT_EQ(scene.dir.read_file("record.scr"), script) << "the script is complete before the launch";
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, Chooser,
    testing::Values(DrawingTask{2, std::string(kDown) + kDown + "\r", U" Select Drawing to Edit ", "\r", "HOUSE"},
                    DrawingTask{3, std::string(kDown) + kDown + kDown + "\r", U" Select Drawing to Plot ", "", "ROOF"},
                    DrawingTask{4, std::string(kDown) + kDown + kDown + kDown + "\r",
                                U" Select Drawing to Printer Plot ", std::string(kDown) + "\r", "ROOF"},
                    DrawingTask{8, std::string(kUp) + "\r", U"", "\r", "HOUSE"}),
    [](const auto& p) { return "Task" + std::to_string(p.param.task); });

// Edit, then the second drawing, typed in one go before the chooser shows.
TEST(Chooser, KeysTypedAheadChooseTheSecondDrawing) {
    DrawingScene scene;
    PtySession s(scene.options());
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send(std::string(kDown) + kDown + "\r" + kDown + "\r");
    expect_cad_started(scene, s);
    EXPECT_EQ(scene.dir.read_file("work/$$$.scr"), "2\r\n" + DrawingScene::dos_path(scene.work) + "\\ROOF\r\n");
}

// The same keys typed while the shell still starts the program, the
// terminal in its shell's modes (where Enter comes as a line feed): each
// Enter acts once, as typed.
TEST(Chooser, KeysTypedBeforeTheStartChooseTheSecondDrawing) {
    DrawingScene scene;
    SessionOptions o = scene.options();
    const std::string down = "\x1b[B";  // as a terminal sends it before the program asks for the keypad's keys
    o.typed_ahead = down + down + "\r" + down + "\r";
    PtySession s(o);
    expect_cad_started(scene, s);
    EXPECT_EQ(scene.dir.read_file("work/$$$.scr"), "2\r\n" + DrawingScene::dos_path(scene.work) + "\\ROOF\r\n");
}

// A directory named like a drawing is listed and stepped into; Esc brings
// the menu back, fresh, and the next chooser starts where the user left
// off.  The script of the drawing chosen there is made where the CAD
// program starts and reads it, the directory the launcher started in.
TEST(Chooser, EscKeepsTheDirectorySteppedInto) {
    DrawingScene scene;
    const auto old = scene.dir.make_dir("work/OLD.DWG");
    std::ofstream(old / "SHED.DWG") << "shed";
    std::filesystem::remove(scene.work / "ROOF.DWG");
    PtySession s(scene.options());
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();

    s.send(std::string(kDown) + kDown + "\r");
    const std::u32string_view edit = U" Select Drawing to Edit ";
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(edit, {"HOUSE.DWG", "OLD.DWG"}, 0)));
    s.send(kDown);
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(edit, {"HOUSE.DWG", "OLD.DWG"}, 1, {0})));
    s.send("\r");
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(edit, {"SHED.DWG"}, 0)));

    s.send("\x1b");
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    EXPECT_FALSE(scene.dir.exists("work/$$$.scr"));
    EXPECT_FALSE(scene.dir.exists("work/OLD.DWG/$$$.scr"));

    s.send(std::string(kDown) + kDown + kDown + "\r");
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(U" Select Drawing to Plot ", {"SHED.DWG"}, 0)));
    s.send("\r");
    expect_cad_started(scene, s);
    const std::string script = "3\r\n" + DrawingScene::dos_path(old) + "\\SHED\r\n";
    EXPECT_EQ(scene.dir.read_file("work/$$$.scr"), script);
    EXPECT_EQ(scene.dir.read_file("record.scr"), script) << "the CAD program found it";
    EXPECT_FALSE(scene.dir.exists("work/OLD.DWG/$$$.scr"));
}

// The start-up directory removed while the menu stands: the chooser says
// it cannot be read, as it says of any directory it cannot read, and Esc
// still goes back to the menu.
TEST(Chooser, AStartUpDirectoryRemovedMeanwhileIsSaidSo) {
    TempDir dir;
    SessionOptions o;
    o.cwd = dir.make_dir("gone");
    o.env["PWD"] = o.cwd.string();
    PtySession s(o);
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    ASSERT_EQ(rmdir(o.cwd.c_str()), 0);
    s.send(std::string(kDown) + kDown + "\r");
    const std::string said = "Cannot read this directory : No such file or directory";
    EXPECT_TRUE(s.wait_for_text(2, 2, said)) << s.screen().picture();
    s.send("\x1b");
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send("\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

}  // namespace
