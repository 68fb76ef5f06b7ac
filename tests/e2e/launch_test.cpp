// A task settled on a real terminal: the terminal is given back, the
// message lands on the user's screen, and the CAD program takes over the
// process with the arguments, directory and environment it should get.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "e2e/cad_record.h"
#include "e2e/cad_scene.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"

namespace {

using namespace e2e;

// A stand-in for the CAD program: records what it was given, says so on
// its standard output and ends with a code of its own.
constexpr const char* kFakeCad = R"sh(#!/bin/sh
rec="$MARLGATE_E2E_RECORD"
{
  echo "pid=$$"
  echo "argc=$#"
  for a in "$@"; do echo "arg=$a"; done
  echo "cwd=$(pwd)"
  echo "marker=$MARLGATE_E2E_MARKER"
  echo "stty=$(stty -g)"
} > "$rec"
cp '$$$.scr' "$rec.scr" 2>/dev/null
echo "CAD RUNNING"
exit 7
)sh";

struct LaunchScene : CadScene {
    LaunchScene() : CadScene(kFakeCad) {}

    SessionOptions options() const {
        SessionOptions o = CadScene::options();
        o.env["MARLGATE_E2E_RECORD"] = (dir.path() / "record").string();
        o.env["MARLGATE_E2E_MARKER"] = "kept";
        return o;
    }

    CadRecord recorded() const { return parse_cad_record(dir.read_file("record")); }
};

void expect_task_one_launched(const LaunchScene& scene, PtySession& s, const std::string& modes) {
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(7)) << s.screen().picture();
    const auto rec = scene.recorded();
    EXPECT_EQ(field(rec, "pid"), std::to_string(s.program_pid())) << "the CAD program runs in the launcher's place";
    EXPECT_EQ(field(rec, "argc"), "2");
    const auto args = rec.equal_range("arg");
    std::string joined;
    for (auto it = args.first; it != args.second; ++it) joined += "[" + it->second + "]";
    EXPECT_EQ(joined, "[x][$$$]");
    EXPECT_EQ(field(rec, "cwd"), scene.work.string());
    EXPECT_EQ(field(rec, "marker"), "kept");
    EXPECT_EQ(field(rec, "stty"), modes) << "the terminal is put back before the launch";
    EXPECT_EQ(scene.dir.read_file("record.scr"), "1\r\n");
}

TEST(Launch, Task1HandsTheTerminalToTheCadProgram) {
    LaunchScene scene;
    PtySession s(scene.options());
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1bOB");
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); })) << s.screen().picture();
    EXPECT_GE(s.screen().bells(), 1) << "the move's click sounds as the terminal's bell";
    s.send("\r");
    expect_task_one_launched(scene, s, modes);
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_EQ(s.stty_modes(), modes);
    // The message stands on the user's own screen, where the cursor was, and the CAD program's output follows.
    EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Executing..."), 1) << s.screen().picture();
    EXPECT_EQ(row_starting_with(s.screen(), "CAD RUNNING"), 2) << s.screen().picture();
}

TEST(Launch, MouseClickOnTheItemLaunchesToo) {
    LaunchScene scene;
    PtySession s(scene.options());
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.click(12, 30);
    expect_task_one_launched(scene, s, modes);
}

// Standard output elsewhere: the screen still works through the terminal,
// and the message goes where standard output goes.
TEST(Launch, RedirectedOutputGetsTheMessage) {
    LaunchScene scene;
    SessionOptions o = scene.options();
    o.stdout_file = scene.dir.path() / "out.txt";
    PtySession s(o);
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1bOB\r");
    expect_task_one_launched(scene, s, modes);
    EXPECT_EQ(scene.dir.read_file("out.txt"), "MarlGate Executing...\nCAD RUNNING\n");
    EXPECT_EQ(row_holding(s.screen(), "MarlGate"), 0) << s.screen().picture();
}

// A stand-in here that may not be run is passed over for the one on PATH,
// as a shell passes it over.
TEST(Launch, OneHereThatMayNotBeRunIsPassedOverForOneOnPath) {
    LaunchScene scene;
    const std::filesystem::path here = scene.work / "acad.exe";
    std::ofstream(here) << "#!/bin/sh\nexit 9\n";
    std::filesystem::permissions(here, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    PtySession s(scene.options());
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1bOB\r");
    expect_task_one_launched(scene, s, modes);
}

// A launch that fails is said on the screen as it was given back, below
// the launch's message, and ends with exit code 1, the task script left for
// the user: no CAD program anywhere, one that may not be run with none
// further on PATH, one the system cannot run.
struct FailedStart {
    const char* id;
    const char* cad_program;  // null: none
    bool executable;
    const char* said;
};

void PrintTo(const FailedStart& f, std::ostream* os) { *os << f.id; }

class FailedLaunch : public testing::TestWithParam<FailedStart> {};

TEST_P(FailedLaunch, IsSaidOnTheRestoredScreen) {
    const FailedStart& f = GetParam();
    CadScene scene(f.cad_program, f.executable);
    SessionOptions o = scene.options();
    o.env["PATH"] = scene.bin.string();  // nothing further on
    PtySession s(o);
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1bOB\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(1));
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_EQ(s.stty_modes(), modes);
    const int executing = row_starting_with(s.screen(), "user@host:~$ MarlGate Executing...");
    EXPECT_EQ(executing, 1) << s.screen().picture();
    EXPECT_EQ(row_starting_with(s.screen(), std::string("Critical Error : ") + f.said), executing + 1)
        << s.screen().picture();
    EXPECT_EQ(std::filesystem::file_size(scene.work / "$$$.scr"), 3u);
}

INSTANTIATE_TEST_SUITE_P(Launch, FailedLaunch,
                         testing::Values(FailedStart{"Missing", nullptr, true, "No such file or directory"},
                                         FailedStart{"MayNotBeRun", kFakeCad, false, "Permission denied"},
                                         FailedStart{"NoProgramFormat", "echo not a program\n", true,
                                                     "Exec format error"}),
                         [](const auto& p) { return std::string(p.param.id); });

}  // namespace
