// Every way the program can end, or step aside, on a real terminal: each
// must leave the terminal as the user had it (the same modes, the main
// screen, the cursor shown, no mouse reports), with the program's own
// message on the user's screen and the exit the shell expects.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/menu_screen.h"
#include "e2e/syscall_watch.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A stand-in for the CAD program: notes the terminal's modes it was handed
// and ends with a code of its own.
constexpr const char* kFakeCad = R"sh(#!/bin/sh
stty -g > "$MARLGATE_E2E_RECORD"
echo "CAD RUNNING"
exit 7
)sh";

constexpr uid_t kNobody = 65534;

// What stands in the way of the task script or the launch.
enum class Obstacle {
    none,
    cad_missing,         // no acad.exe anywhere
    cad_not_executable,  // acad.exe found, but without execute permission
    read_only_dir,       // started in a directory the user may not write
    file_size_limit,     // RLIMIT_FSIZE of one byte
    full_file_system,    // the start directory on a full tmpfs
    locked_above,        // started in a directory the user may write, below one the user cannot pass
};

// Where the way out is taken.
enum class From { menu, chooser };

struct WayOut {
    const char* name;  // the case's label in the test's name
    Obstacle obstacle;
    From from;
    const char* keys;                // sent to take the way out, or
    int sig;                         // the signal sent (0: none)
    bool suspend;                    // Ctrl+Z first: the terminal is checked while stopped, then resumed and exited
    std::string status;              // as describe_status gives it
    std::vector<std::string> lines;  // the user's screen from row 1 afterwards; the row below is blank
    bool launched;
    const char* script;  // what $$$.scr holds afterwards, kNoScript when none, kUnchecked
};

constexpr const char* kNoScript = nullptr;
constexpr const char kUnchecked[] = "(unchecked)";
constexpr const char kPrompt[] = "user@host:~$";

std::string prompt(const std::string& then = "") { return then.empty() ? kPrompt : std::string(kPrompt) + " " + then; }

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// The program's process joins a mount namespace of its own (as root, or as
// root of a user namespace of its own) and finds the start directory on a
// tmpfs of one page that is already full.  Runs in a child: no exceptions,
// an errno-style reason on failure.
int full_file_system_at(const fs::path& dir) {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return errno;
        char map[64];
        std::snprintf(map, sizeof map, "0 %u 1\n", static_cast<unsigned>(uid));
        if (!write_file("/proc/self/uid_map", map)) return EPERM;
        write_file("/proc/self/setgroups", "deny\n");
        std::snprintf(map, sizeof map, "0 %u 1\n", static_cast<unsigned>(gid));
        if (!write_file("/proc/self/gid_map", map)) return EPERM;
    }
    // Nothing mounted here may reach the test's own namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    if (mount("marlgate-full", dir.c_str(), "tmpfs", 0, "size=4k,mode=0777") != 0) return errno;
    const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return errno;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int err = errno;
    ::close(fd);
    return err == ENOSPC ? 0 : err;
}

// Whether a full file system can be made here; the reason when it cannot.
std::string full_file_system_unavailable(const fs::path& dir) {
    const pid_t pid = fork();
    if (pid == 0) _exit(full_file_system_at(dir));
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    const int err = WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
    return std::string("no private tmpfs can be mounted here: ") + std::strerror(err);
}

// Drops to an unprivileged user when root: root writes anywhere.
bool become_unprivileged() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && setuid(0) != 0;
}

struct Scene {
    TempDir dir;
    fs::path bin, work;
    fs::path record;
    std::string program;  // the binary to run; empty for the build's own

    explicit Scene(Obstacle obstacle) {
        // Reachable by the unprivileged user too.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        bin = dir.make_dir("bin");
        work = dir.make_dir(obstacle == Obstacle::locked_above ? "locked/inner" : "work");
        record = (obstacle == Obstacle::locked_above ? work : dir.path()) / "record";
        fs::create_directories(work / "draw");
        write_file(work / "HOUSE.DWG", "drawing");
        const fs::path cad = bin / "acad.exe";
        write_file(cad, kFakeCad);
        fs::permissions(cad, obstacle == Obstacle::cad_not_executable
                                 ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read
                                 : fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        if (obstacle == Obstacle::cad_missing) fs::remove(cad);
        if (obstacle == Obstacle::read_only_dir || obstacle == Obstacle::locked_above) {
            // The build's directory may be closed to other users: run a copy.
            const fs::path copy = dir.path() / "marlgate";
            fs::copy_file(marlgate_binary(), copy);
            fs::permissions(copy, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
            program = copy.string();
        }
        if (obstacle == Obstacle::read_only_dir) {
            fs::permissions(
                work, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
        }
        if (obstacle == Obstacle::locked_above) {
            fs::permissions(work, fs::perms::all);
            fs::permissions(work.parent_path(), fs::perms::owner_all);
        }
    }

    ~Scene() {
        std::error_code ec;
        fs::permissions(work, fs::perms::owner_all, fs::perm_options::add, ec);
    }

    SessionOptions options(Obstacle obstacle) const {
        SessionOptions o;
        o.program = program;
        o.cwd = work;
        o.env["PATH"] = bin.string() + ":/usr/bin:/bin";
        // Named from the start directory where no path leads there.
        o.env["MARLGATE_E2E_RECORD"] = obstacle == Obstacle::locked_above ? "record" : record.string();
        const fs::path at = work;
        switch (obstacle) {
            case Obstacle::read_only_dir:
                o.prepare = [at] { return become_unprivileged() && access(at.c_str(), W_OK) != 0; };
                break;
            case Obstacle::locked_above:
                // In first, as a user who may pass; then as one who may not.
                o.cwd.clear();
                o.prepare = [at] { return chdir(at.c_str()) == 0 && become_unprivileged(); };
                break;
            case Obstacle::file_size_limit:
                o.prepare = [] {
                    const rlimit one{1, 1};
                    return setrlimit(RLIMIT_FSIZE, &one) == 0;
                };
                break;
            case Obstacle::full_file_system:
                o.prepare = [at] { return full_file_system_at(at) == 0; };
                break;
            default:
                break;
        }
        return o;
    }
};

// The conditions every way out must meet.
void expect_terminal_as_before(PtySession& s, const std::string& modes) {
    EXPECT_TRUE(s.wait_for(terminal_given_back)) << s.screen().picture();
    EXPECT_FALSE(s.screen().altscreen()) << "the alternate screen is left";
    EXPECT_TRUE(s.screen().cursor_visible());
    EXPECT_EQ(s.screen().mouse_mode(), 0) << "mouse reporting is off";
    EXPECT_EQ(s.stty_modes(), modes);
}

void expect_lines(const VtermScreen& t, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(rtrim(t.row_text(static_cast<int>(i) + 1)), lines[i]) << t.picture();
    }
    EXPECT_EQ(rtrim(t.row_text(static_cast<int>(lines.size()) + 1)), "") << t.picture();
}

bool chooser_up(const VtermScreen& t) {
    return t.text(1, 29, 24) == " Select Drawing to Edit " && t.text(2, 2, 9) == "HOUSE.DWG";
}

const std::string kDown = "\x1bOB";
const std::string kEnterAlternateScreen = "\x1b[?1049h";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

void run_way_out(const WayOut& w) {
    Scene scene(w.obstacle);
    PtySession s(scene.options(w.obstacle));
    const std::string modes = s.initial_modes();
    ASSERT_FALSE(modes.empty());
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    if (w.from == From::chooser) {
        s.send(kDown + kDown + "\r");
        ASSERT_TRUE(s.wait_for(chooser_up)) << s.screen().picture();
    }
    if (w.suspend) {
        s.send("\x1a");
        ASSERT_TRUE(s.wait_stopped());
        expect_terminal_as_before(s, modes);
        expect_lines(s.screen(), {prompt()});
        s.signal(SIGCONT);
        ASSERT_TRUE(s.wait_for(w.from == From::chooser ? chooser_up : menu_up)) << s.screen().picture();
        EXPECT_NE(s.stty_modes(), modes) << "raw again after the resume";
    }
    if (w.keys != nullptr) s.send(w.keys);
    if (w.sig != 0) s.signal(w.sig);
    EXPECT_EQ(describe_status(s.wait_exit()), w.status) << s.screen().picture();
    expect_terminal_as_before(s, modes);
    expect_lines(s.screen(), w.lines);
    // Entered at the start and on a resume, never once the screen has been
    // given back: a launch that fails shows its error on the user's screen
    // without the program's flashing up again.
    EXPECT_EQ(occurrences(s.output(), kEnterAlternateScreen), w.suspend ? 2u : 1u);
    EXPECT_EQ(fs::exists(scene.record), w.launched);
    if (w.launched) {
        std::ifstream in(scene.record);
        std::string handed;
        std::getline(in, handed);
        EXPECT_EQ(handed, modes) << "the CAD program gets the terminal as the user had it";
    }
    if (w.script != kUnchecked) {
        const fs::path script = scene.work / "$$$.scr";
        if (w.script == kNoScript) {
            EXPECT_FALSE(fs::exists(script));
        } else {
            EXPECT_EQ(scene.dir.read_file(fs::relative(script, scene.dir.path())), w.script);
        }
    }
}

const std::string kExecuting = prompt("MarlGate Executing...");

const WayOut kWays[] = {
    {"ExitTask", Obstacle::none, From::menu, "\r", 0, false, "exit 0", {prompt()}, false, kNoScript},
    {"AbortWithEsc",
     Obstacle::none,
     From::menu,
     "\x1b",
     0,
     false,
     "exit 0",
     {prompt("MarlGate Aborting...")},
     false,
     kNoScript},
    {"TaskOneLaunched",
     Obstacle::none,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 7",
     {kExecuting, "CAD RUNNING"},
     true,
     "1\r\n"},
    {"DrawingChosenAndLaunched",
     Obstacle::none,
     From::chooser,
     "\r",
     0,
     false,
     "exit 7",
     {kExecuting, "CAD RUNNING"},
     true,
     kUnchecked},
    {"CadProgramMissing",
     Obstacle::cad_missing,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 1",
     {kExecuting, "Critical Error : No such file or directory"},
     false,
     "1\r\n"},
    {"CadProgramNotExecutable",
     Obstacle::cad_not_executable,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 1",
     {kExecuting, "Critical Error : Permission denied"},
     false,
     "1\r\n"},
    {"ScriptInReadOnlyDirectory",
     Obstacle::read_only_dir,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 1",
     {prompt("Critical Error : Permission denied")},
     false,
     kNoScript},
    {"ScriptOverFileSizeLimit",
     Obstacle::file_size_limit,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 1",
     {prompt("Critical Error : File too large")},
     false,
     kNoScript},
    {"ScriptOnFullFileSystem",
     Obstacle::full_file_system,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 1",
     {prompt("Critical Error : No space left on device")},
     false,
     kNoScript},
    {"TaskOneBelowADirectoryTheUserCannotPass",
     Obstacle::locked_above,
     From::menu,
     "\x1bOB\r",
     0,
     false,
     "exit 7",
     {kExecuting, "CAD RUNNING"},
     true,
     "1\r\n"},
    {"CtrlC", Obstacle::none, From::menu, "\x03", 0, false, "signal 2", {prompt()}, false, kNoScript},
    {"Sigterm", Obstacle::none, From::menu, nullptr, SIGTERM, false, "signal 15", {prompt()}, false, kNoScript},
    {"Sighup", Obstacle::none, From::menu, nullptr, SIGHUP, false, "signal 1", {prompt()}, false, kNoScript},
    {"SigtermInTheChooser",
     Obstacle::none,
     From::chooser,
     nullptr,
     SIGTERM,
     false,
     "signal 15",
     {prompt()},
     false,
     kNoScript},
    {"CtrlZResumedThenExitTask", Obstacle::none, From::menu, "\r", 0, true, "exit 0", {prompt()}, false, kNoScript},
    {"CtrlZInTheChooserResumedThenChosen",
     Obstacle::none,
     From::chooser,
     "\r",
     0,
     true,
     "exit 7",
     {kExecuting, "CAD RUNNING"},
     true,
     kUnchecked},
};

class EachWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(EachWayOut, PutsTheTerminalBack) {
    const WayOut& w = GetParam();
    if (w.obstacle == Obstacle::full_file_system) {
        TempDir probe;
        const std::string why = full_file_system_unavailable(probe.path());
        if (!why.empty()) GTEST_SKIP() << why;
    }
    run_way_out(w);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, EachWayOut, ::testing::ValuesIn(kWays),
                         [](const auto& p) { return std::string(p.param.name); });

// A second ending signal while the first is still being handled: the
// terminal's output is held, so the first handler is in the middle of
// putting the terminal back when the second comes.  The first wins, and
// the terminal is put back all the same.
TEST(WaysOut, TwoSignalsTogetherPutTheTerminalBack) {
    struct Step {
        int sig;
        const char* keys;  // typed; else the signal is sent
    };
    const struct {
        const char* name;
        Step first, second;
        std::string status;
    } cases[] = {
        {"SIGTERM, then SIGINT", {SIGTERM, nullptr}, {SIGINT, nullptr}, "signal 15"},
        {"SIGHUP, then SIGTERM", {SIGHUP, nullptr}, {SIGTERM, nullptr}, "signal 1"},
        {"Ctrl+C, then Ctrl+\\", {SIGINT, "\x03"}, {SIGQUIT, "\x1c"}, "signal 2"},
        // Ctrl+C while Ctrl+Z is under way ends the program instead of stopping it.
        {"Ctrl+Z, then Ctrl+C", {SIGTSTP, "\x1a"}, {SIGINT, "\x03"}, "signal 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(Obstacle::none);
        PtySession s(scene.options(Obstacle::none));
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        auto take = [&s](const Step& step) {
            if (step.keys != nullptr) {
                s.send(step.keys);
            } else {
                s.signal(step.sig);
            }
        };
        s.hold_output(true);
        take(c.first);
        ASSERT_TRUE(s.wait_handling(c.first.sig));
        take(c.second);
        // Typed, it is seen by the terminal before the output goes on.
        EXPECT_TRUE(s.wait_pending(c.second.sig)) << "the second waits for the first";
        s.hold_output(false);
        EXPECT_EQ(describe_status(s.wait_exit()), c.status) << s.screen().picture();
        expect_terminal_as_before(s, modes);
        expect_lines(s.screen(), {prompt()});
    }
}

// An end that comes at the last moment of Ctrl+Z, as the program, the
// terminal put back, raises the stop on itself: the end is taken, not the
// stop.  The program is held at that system call, so the end comes there
// every time, not by chance.
TEST(WaysOut, AnEndAsTheStopIsRaisedIsTakenInstead) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Scene scene(Obstacle::none);
        PtySession s(scene.options(Obstacle::none));
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        {
            // Read meanwhile, the terminal answers the question the way out asks.
            SyscallWatch watch(s.program_pid(), [&s] { s.pump(1); });
            if (!watch.error().empty()) GTEST_SKIP() << watch.error();
            s.signal(SIGTSTP);
            ASSERT_TRUE(watch.run_until_it_sends_itself(SIGTSTP)) << "no stop raised";
            s.signal(sig);
        }
        const bool stopped = s.wait_stopped();
        EXPECT_FALSE(stopped) << "stopped with the end waiting";
        if (stopped) s.signal(SIGCONT);
        EXPECT_EQ(describe_status(s.wait_exit()), killed_by(sig)) << s.screen().picture();
        expect_terminal_as_before(s, modes);
        expect_lines(s.screen(), {prompt()});
    }
}

// A crash where the stack has run out (a runaway recursion): its handler
// runs all the same, on a stack of its own, and puts the terminal back
// before the crash ends the program.  The stack is taken away from the
// program as it waits in the menu; the key that wakes it makes it crash.
TEST(WaysOut, ACrashWithNoStackLeftPutsTheTerminalBack) {
    SessionOptions o;
    o.prepare = [] {
        const rlimit no_core{0, 0};
        return setrlimit(RLIMIT_CORE, &no_core) == 0;
    };
    PtySession s(o);
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    {
        SyscallWatch watch(s.program_pid());
        if (!watch.error().empty()) GTEST_SKIP() << watch.error();
        if (!watch.take_away_the_stack()) GTEST_SKIP() << "the stack pointer cannot be set on this processor";
    }
    s.send("x");
    EXPECT_EQ(describe_status(s.wait_exit()), killed_by(SIGSEGV)) << s.screen().picture();
    expect_terminal_as_before(s, modes);
    expect_lines(s.screen(), {prompt()});
}

// How the program's run has gone, for a failure's message: how long since
// it started and the last it wrote, so that an end that came too soon, or
// none, says where it was.
std::string run_so_far(PtySession& s) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.started()).count();
    const std::string& out = s.output();
    const std::string last = out.substr(out.size() > 160 ? out.size() - 160 : 0);
    return std::to_string(ms) + " ms since the start, " + (s.exited() ? "ended" : "running") + ", " +
           std::to_string(out.size()) + " bytes written, the last " + testing::PrintToString(last) + "\n" +
           s.screen().picture();
}

// An end at a moment of the task script's making, where `hold` holds the
// program; the signal is sent there.  The new file goes with the program;
// the older "$$$.scr" stays as it was.
void end_while_the_script_is_made(bool (*hold)(SyscallWatch& watch), const char* at) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Scene scene(Obstacle::none);
        write_file(scene.work / "$$$.scr", "old\r\n");
        PtySession s(scene.options(Obstacle::none));
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << run_so_far(s);
        {
            SyscallWatch watch(s.program_pid());
            if (!watch.error().empty()) GTEST_SKIP() << watch.error();
            s.send("\x1bOB\r");
            ASSERT_TRUE(hold(watch)) << "never " << at << "; " << run_so_far(s);
            s.signal(sig);
        }
        EXPECT_EQ(describe_status(s.wait_exit()), killed_by(sig)) << run_so_far(s);
        expect_terminal_as_before(s, modes);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(scene.work)) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"$$$.scr", "HOUSE.DWG", "draw"}));
        EXPECT_EQ(scene.dir.read_file("work/$$$.scr"), "old\r\n");
    }
}

// The signal comes as the new file is made: it exists before the call
// returns, and the end must not come between its making and its note.
TEST(WaysOut, AnEndAsTheScriptIsMadeLeavesNothingBehind) {
    end_while_the_script_is_made([](SyscallWatch& watch) { return watch.run_until_it_makes_a_new_file(); }, "made");
}

// While the task script is committed to the disk (a slow disk, a network
// file system).
TEST(WaysOut, AnEndWhileTheScriptIsCommittedLeavesNothingBehind) {
    end_while_the_script_is_made([](SyscallWatch& watch) { return watch.run_until_it_calls(SYS_fsync); }, "committed");
}

}  // namespace
