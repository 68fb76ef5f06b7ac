// What the CAD program inherits is what MarlGate was given: the signals
// ignored, the signal mask, descriptors 0-2 (opened on /dev/null where they
// were closed); and a broken standard output does not stop the launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cad_scene.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A stand-in for the CAD program that stays, as it was started, for the
// test to look at in /proc; and one that ends at once with a code of its own.
constexpr const char* kStayingCad = "#!/bin/sh\nexec sleep 600\n";
constexpr const char* kEndingCad = "#!/bin/sh\nexit 7\n";

// The launched program as the kernel shows it: its signal sets and its
// descriptors 0-2 ("closed" for one that is not open).
struct Launched {
    std::string ignored, blocked;
    std::string fds[3];
};

// Waits until the staying stand-in has taken the process over, then looks.
bool look_at_launched(PtySession& s, Launched& seen) {
    const std::string proc = "/proc/" + std::to_string(s.program_pid());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        std::ifstream comm(proc + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "sleep") break;
        if (std::chrono::steady_clock::now() >= until) return false;
        s.drain(std::chrono::milliseconds(10));
    }
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);) {
        const size_t value = line.find_first_not_of(" \t", line.find(':') + 1);
        if (line.rfind("SigIgn:", 0) == 0) seen.ignored = line.substr(value);
        if (line.rfind("SigBlk:", 0) == 0) seen.blocked = line.substr(value);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(proc + "/fd/" + std::to_string(fd), ec);
        seen.fds[fd] = ec ? "closed" : target.string();
    }
    return true;
}

// /proc's form of a signal set: 16 hex digits.
std::string mask_text(unsigned long long bits) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

std::string mask_of(const std::vector<int>& signals) {
    unsigned long long bits = 0;
    for (int s : signals) bits |= 1ull << (s - 1);
    return mask_text(bits);
}

// A signal set read from /proc without signals 32 and 33: the C library
// keeps them for itself, so a test cannot set them through it, and GNU make
// starts its jobs with them ignored.
std::string without_reserved(const std::string& mask) {
    return mask_text(std::stoull(mask, nullptr, 16) & ~(3ull << 31));
}

// Every signal at its default, then `ignored` ignored and `blocked` blocked,
// whatever the test itself was started with.
bool signals_given(const std::vector<int>& ignored, const std::vector<int>& blocked) {
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    }
    for (int s : ignored) signal(s, SIG_IGN);
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : blocked) sigaddset(&mask, s);
    return sigprocmask(SIG_SETMASK, &mask, nullptr) == 0;
}

// Standard output (and error) into a pipe nobody reads: `marlgate | true`.
bool broken_pipe_on(const std::vector<int>& fds) {
    int p[2];
    if (pipe(p) != 0) return false;
    for (int fd : fds) dup2(p[1], fd);
    close(p[0]);
    close(p[1]);
    return true;
}

// The launch, task 1, with the staying stand-in: what it was given.
Launched launch_and_look(PtySession& s) {
    Launched seen;
    EXPECT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1bOB\r");
    EXPECT_TRUE(look_at_launched(s, seen)) << s.screen().picture();
    s.signal(SIGKILL);
    EXPECT_EQ(describe_status(s.wait_exit()), killed_by(SIGKILL));
    return seen;
}

TEST(Inheritance, TheCadProgramGetsTheSignalsMarlGateWasGiven) {
    const struct {
        const char* name;
        std::vector<int> ignored, blocked;
    } cases[] = {
        {"none ignored, none blocked", {}, {}},
        {"some ignored, some blocked", {SIGXFSZ, SIGWINCH, SIGPIPE, SIGINT, SIGCONT}, {SIGUSR1, SIGTERM}},
        {"job control ignored", {SIGTSTP, SIGTTOU, SIGTTIN, SIGHUP, SIGQUIT}, {SIGUSR2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CadScene scene(kStayingCad);
        SessionOptions o = scene.options();
        o.prepare = [&c] { return signals_given(c.ignored, c.blocked); };
        PtySession s(o);
        const Launched seen = launch_and_look(s);
        EXPECT_EQ(without_reserved(seen.ignored), mask_of(c.ignored));
        EXPECT_EQ(without_reserved(seen.blocked), mask_of(c.blocked));
    }
}

// `marlgate | true`: the message is lost and the launch goes on.  A launch
// that fails ends as such, its message lost too.
TEST(Inheritance, ABrokenStandardOutputDoesNotStopTheLaunch) {
    const struct {
        const char* name;
        bool executable;
        std::vector<int> broken;
        const char* status;
    } cases[] = {
        {"standard output", true, {1}, "exit 7"},
        {"standard output and error", true, {1, 2}, "exit 7"},
        {"both, acad.exe not executable", false, {1, 2}, "exit 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CadScene scene(kEndingCad, c.executable);
        SessionOptions o = scene.options();
        o.prepare = [&c] { return signals_given({}, {}) && broken_pipe_on(c.broken); };
        PtySession s(o);
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.send("\x1bOB\r");
        EXPECT_EQ(describe_status(s.wait_exit()), c.status) << s.screen().picture();
        EXPECT_TRUE(s.wait_for(terminal_given_back)) << s.screen().picture();
        EXPECT_EQ(s.stty_modes(), modes);
    }
}

// Closed descriptors 0-2 are opened on /dev/null before anything else is
// opened, so the terminal never takes their place: a message for a closed
// standard output never lands on the screen, and the CAD program finds
// /dev/null there.
TEST(Inheritance, ClosedStandardDescriptorsAreOpenedOnDevNull) {
    const struct {
        const char* name;
        std::vector<int> closed;
    } cases[] = {
        {"standard input", {0}},
        {"standard output", {1}},
        {"standard error", {2}},
        {"all three", {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CadScene scene(kStayingCad);
        SessionOptions o = scene.options();
        o.prepare = [&c] {
            for (int fd : c.closed) close(fd);
            return true;
        };
        PtySession s(o);
        const Launched seen = launch_and_look(s);
        EXPECT_TRUE(s.wait_for(terminal_given_back)) << s.screen().picture();
        bool output_closed = false;
        for (int fd : c.closed) {
            EXPECT_EQ(seen.fds[fd], "/dev/null") << fd;
            output_closed = output_closed || fd == 1;
        }
        EXPECT_EQ(row_holding(s.screen(), "MarlGate Executing...") != 0, !output_closed) << s.screen().picture();
    }
}

}  // namespace
