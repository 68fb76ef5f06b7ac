// The program on a real terminal: start-up, the terminal given back on every
// way out, suspension, resizing, terminals of other kinds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

TEST(Lifecycle, StartsOnTheMenuAndGivesTheTerminalBack) {
    PtySession s(SessionOptions{});
    const std::string modes = s.initial_modes();
    ASSERT_FALSE(modes.empty());
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();

    const VtermScreen& t = s.screen();
    EXPECT_FALSE(t.cursor_visible());
    EXPECT_NE(t.mouse_mode(), 0);
    EXPECT_NE(s.stty_modes(), modes) << "the terminal should be in raw mode while the menu runs";
    // The title box: double frame, bright white on red, the title on its top edge.
    EXPECT_EQ(t.glyph(2, 15), U'\u2554');
    EXPECT_EQ(t.glyph(2, 64), U'\u2557');
    EXPECT_EQ(t.glyph(21, 15), U'\u255A');
    EXPECT_EQ(t.glyph(3, 15), U'\u2551');
    EXPECT_EQ(t.text(2, 31, 17), " M A R L G A T E ");
    for (const auto& [row, col] : {std::pair{2, 15}, {10, 40}, {21, 64}, {9, 23}}) {
        EXPECT_EQ(t.cell(row, col).bg.rgb, kRed) << row << "," << col;
        EXPECT_EQ(t.cell(row, col).fg.rgb, kWhite) << row << "," << col;
    }
    EXPECT_EQ(t.text(9, 23, 9), "Main Menu");
    EXPECT_EQ(t.text(12, 23, 19), "Begin a NEW drawing");
    EXPECT_EQ(t.text(18, 23, 35), "Compile shape/font description file");
    // The highlight on the first item, bright white on blue, only as long as its label.
    EXPECT_EQ(t.cell(11, 23).fg.rgb, kWhite);
    EXPECT_EQ(t.cell(11, 35).bg.rgb, kBlue);
    EXPECT_EQ(t.cell(11, 36).bg.rgb, kRed);
    // The help line, blue on grey, below the box.
    EXPECT_EQ(t.cell(24, 18).fg.rgb, kBlue);
    EXPECT_EQ(t.cell(24, 62).bg.rgb, kGrey);

    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_EQ(s.stty_modes(), modes);
    EXPECT_EQ(s.screen().row_text(1).rfind("user@host:~$ ", 0), 0u) << s.screen().picture();
    EXPECT_EQ(row_holding(s.screen(), "MarlGate"), 0) << s.screen().picture();
}

TEST(Lifecycle, EscAbortsWithItsMessageOnTheUsersScreen) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Aborting..."), 1) << s.screen().picture();
}

// Both buttons pressed at once, as a terminal reports them (one report a
// button, in one piece), cancel like Esc; the release comes after.
TEST(Lifecycle, BothButtonsAtOnceAbort) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1b[<0;30;12M\x1b[<2;30;12M");
    s.send("\x1b[<0;30;12m\x1b[<2;30;12m");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Aborting..."), 1) << s.screen().picture();
}

// The signals in four groups, each a case of its own that runs its programs
// at once (each waits on its own terminal meanwhile): the keys, the ones
// the program goes on after, the standard ending signals, the real-time
// ones.
struct SignalCase {
    std::string how;
    int sig;
    const char* keys;  // sent as keys; else the signal is sent
    bool given_ignored;
    bool ends;
};

struct SignalGroup {
    const char* id;
    std::vector<SignalCase> cases;
};

void PrintTo(const SignalGroup& g, std::ostream* os) { *os << g.id; }

std::vector<SignalGroup> signal_groups() {
    SignalGroup standard{"Standard", {}};
    for (int sig : {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
                    SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS}) {
        standard.cases.push_back({sigabbrev_np(sig), sig, nullptr, false, true});
    }
    SignalGroup real_time{"RealTime", {}};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        real_time.cases.push_back({"SIGRTMIN+" + std::to_string(sig - SIGRTMIN), sig, nullptr, false, true});
    }
    return {
        {"Keys", {{"Ctrl+C", SIGINT, "\x03", false, true}, {"Ctrl+\\", SIGQUIT, "\x1c", false, true}}},
        {"GoneOnFrom",
         {{"SIGPIPE", SIGPIPE, nullptr, false, false},
          {"SIGXFSZ", SIGXFSZ, nullptr, false, false},
          {"SIGUSR1 given ignored", SIGUSR1, nullptr, true, false},
          {"SIGXCPU given ignored", SIGXCPU, nullptr, true, false}}},
        standard,
        real_time,
    };
}

class EndingSignals : public testing::TestWithParam<SignalGroup> {};

// Every signal whose default action ends a process ends the program with
// the terminal put back, and by that signal, as the shell expects: Ctrl+C
// and the signals a user's session sends, the limits' (SIGXCPU), the
// timers', the crashes' as far as a handler sees them, the real-time ones.
// A signal given ignored stays ignored; SIGPIPE and SIGXFSZ become failed
// writes instead, and the program goes on.
TEST_P(EndingSignals, GiveTheTerminalBack) {
    const std::vector<SignalCase>& cases = GetParam().cases;
    std::vector<std::unique_ptr<PtySession>> sessions;
    for (const SignalCase& c : cases) {
        SessionOptions o;
        o.prepare = [&c] {
            const rlimit no_core{0, 0};
            return setrlimit(RLIMIT_CORE, &no_core) == 0 && (!c.given_ignored || signal(c.sig, SIG_IGN) != SIG_ERR);
        };
        sessions.push_back(std::make_unique<PtySession>(o));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const SignalCase& c = cases[i];
        PtySession& s = *sessions[i];
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        if (c.keys != nullptr) {
            s.send(c.keys);
        } else {
            s.signal(c.sig);
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const SignalCase& c = cases[i];
        PtySession& s = *sessions[i];
        SCOPED_TRACE(c.how);
        if (!c.ends) {
            s.send("\x1bOB");
            EXPECT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); }))
                << s.screen().picture();
            s.send("\x1bOA\r");
        }
        EXPECT_EQ(describe_status(s.wait_exit()), c.ends ? killed_by(c.sig) : exited_with(0));
        EXPECT_TRUE(terminal_given_back(s.screen())) << s.screen().picture();
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
    }
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, EndingSignals, testing::ValuesIn(signal_groups()),
                         [](const auto& p) { return std::string(p.param.id); });

// Ctrl+Z under a shell with job control stops the program; where no shell
// is above it (it leads its session, as `exec marlgate` or a tmux pane's
// command) the kernel throws the stop away, and the program takes the
// terminal again at once and repaints, as if continued.  Either way it then
// answers keys and gives the terminal back at its end.
TEST(Lifecycle, CtrlZWhereTheStopCannotHappenTakesTheTerminalAgain) {
    constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";
    const struct {
        const char* how;
        bool leads_session;
    } cases[] = {
        {"under a shell with job control", false},
        {"leading its own session", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SessionOptions o;
        o.leads_session = c.leads_session;
        PtySession s(o);
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.send("\x1bOB");
        ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); }));
        s.send("\x1a");
        if (!c.leads_session) {
            ASSERT_TRUE(s.wait_stopped());
            EXPECT_TRUE(s.wait_for(terminal_given_back)) << s.screen().picture();
            EXPECT_EQ(s.stty_modes(), modes);
            s.signal(SIGCONT);
        }
        // The screen as it stood until the terminal was given back does not count.
        ASSERT_TRUE(s.wait_for([&s](const VtermScreen& t) {
            return s.output().find(kLeaveAlternateScreen) != std::string::npos && menu_with_highlight(t, 1);
        })) << s.screen().picture();
        EXPECT_NE(s.stty_modes(), modes) << "raw again";
        s.send("\x1bOB");
        ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 2); })) << s.screen().picture();
        s.send("\x1b");
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
        EXPECT_TRUE(terminal_given_back(s.screen())) << s.screen().picture();
        EXPECT_EQ(s.stty_modes(), modes);
    }
}

// A stop the program cannot see coming (kill -STOP), then fg: the shell
// has put its own modes back and drawn on the screen meanwhile, so the
// program takes the terminal again and repaints, each time.
TEST(Lifecycle, StoppedAndContinuedTakesTheTerminalAgain) {
    PtySession s(SessionOptions{});
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    for (int task : {1, 2}) {
        SCOPED_TRACE(task);
        s.signal(SIGSTOP);
        ASSERT_TRUE(s.wait_stopped());
        s.set_modes(modes);
        s.screen().feed("\x1b[H\x1b[2J[1]+  Stopped                 marlgate\r\n");
        s.signal(SIGCONT);
        ASSERT_TRUE(s.wait_for([task](const VtermScreen& t) { return menu_with_highlight(t, task - 1); }))
            << s.screen().picture();
        EXPECT_NE(s.stty_modes(), modes) << "raw again";
        s.send("\x1bOB");  // read at once, as a key in raw mode is
        ASSERT_TRUE(s.wait_for([task](const VtermScreen& t) { return menu_with_highlight(t, task); }))
            << s.screen().picture();
    }
    s.send("\x1bOA\x1bOA\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen())) << s.screen().picture();
    EXPECT_EQ(s.stty_modes(), modes);
    EXPECT_EQ(s.screen().row_text(1).rfind("user@host:~$ ", 0), 0u) << s.screen().picture();
}

TEST(Lifecycle, SmallTerminalHoldsUntilLargeEnough) {
    SessionOptions o;
    o.rows = 20;
    o.cols = 60;
    PtySession s(o);
    auto notice = [](const VtermScreen& t) { return row_holding(t, "80 x 24") != 0 && t.altscreen(); };
    ASSERT_TRUE(s.wait_for(notice)) << s.screen().picture();
    EXPECT_NE(row_holding(s.screen(), "60 x 20"), 0) << s.screen().picture();
    // A key typed meanwhile is held, not lost.
    s.send("\x1bOB");
    s.drain();
    EXPECT_NE(row_holding(s.screen(), "80 x 24"), 0);

    s.resize(25, 80);
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); })) << s.screen().picture();

    // Too small again in the middle of the menu, then back: all of it is drawn again.
    s.resize(25, 70);
    ASSERT_TRUE(s.wait_for(notice)) << s.screen().picture();
    s.resize(25, 80);
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); })) << s.screen().picture();
    EXPECT_EQ(s.screen().text(2, 31, 17), " M A R L G A T E ");
    EXPECT_EQ(row_holding(s.screen(), "80 x 24"), 0) << s.screen().picture();

    s.send("\x1bOA\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen()));
}

// The extra rows and columns split evenly, the odd one below and to the right.
TEST(Lifecycle, LargerTerminalShowsTheScreenCentred) {
    const struct { int rows, cols, top, left; } cases[] = {{30, 100, 2, 10}, {26, 81, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        TempDir dir;  // no drawings: every chooser list is empty
        SessionOptions o;
        o.cwd = dir.path();
        o.rows = c.rows;
        o.cols = c.cols;
        PtySession s(o);
        ASSERT_TRUE(wait_for_picture(s, menu_picture(0).placed(c.top, c.left)));
        EXPECT_EQ(around_the_screen(s.screen(), c.top, c.left), "") << s.screen().picture();
        s.click(c.top + 14, c.left + 30);
        ASSERT_TRUE(wait_for_picture(s, chooser_picture(U" Select Drawing to Plot ", {}, -1).placed(c.top, c.left)));
        s.send("\x1b");
        ASSERT_TRUE(wait_for_picture(s, menu_picture(0).placed(c.top, c.left)));
        s.click(c.top + 11, c.left + 28);
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    }
}

TEST(Lifecycle, ResizedLargerTerminalCentresTheScreenAnew) {
    SessionOptions o;
    o.rows = 30;
    o.cols = 100;
    PtySession s(o);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0).placed(2, 10)));
    s.resize(28, 90);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0).placed(1, 5)));
    EXPECT_EQ(around_the_screen(s.screen(), 1, 5), "") << s.screen().picture();
    s.send("\x1bOB");
    ASSERT_TRUE(wait_for_picture(s, menu_picture(1).placed(1, 5)));
    s.send("\x1bOA\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

const std::string kNotInstalled =
    ") is not installed; install it (on Debian: ncurses-term, or kitty-terminfo for kitty) or run MarlGate "
    "with TERM=xterm-256color\n"
    "marlgate: without root, copy it into ~/.terminfo: 'infocmp -x >entry.ti' where it is installed (with the "
    "same TERM), then 'tic -x -o ~/.terminfo entry.ti' here; or name a directory of entries in TERMINFO or "
    "TERMINFO_DIRS\n";

// A terminal that cannot place the cursor, or not with the ESC [ sequences
// the program sends (a VT52 moves it with ESC Y: its entry lacks them, and
// that is what is said), is refused before anything is sent to it, and so
// is one whose terminfo entry is not installed, with the mends said; no entry is guessed for a name like
// xterm's.  Control characters in TERM are shown, not sent.
TEST(Lifecycle, TerminalThatCannotPlaceTheCursorIsRefused) {
    const std::string cannot_place = ") cannot place the cursor; run MarlGate in a full-screen terminal\n";
    const std::string lacks_ansi =
        ") lacks the ESC [ sequences MarlGate writes; run MarlGate in a terminal that takes them, such as xterm\n";
    const std::string this_terminal = "marlgate: this terminal (TERM=";
    const std::string description = "marlgate: the terminal's description (terminfo for TERM=";
    const struct {
        const char* term;
        const char* shown;
        std::string said_before, said_after;
    } cases[] = {
        {"dumb", "dumb", this_terminal, cannot_place},
        {"vt52", "vt52", description, lacks_ansi},
        {"no-such-terminal", "no-such-terminal", description, kNotInstalled},
        {"xterm-no-such-terminal", "xterm-no-such-terminal", description, kNotInstalled},
        {"x\x1b[7mREV", "x\\x1b[7mREV", description, kNotInstalled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("TERM=") + c.shown);
        TempDir dir;
        SessionOptions o;
        o.env = {{"TERM", c.term}, {"COLORTERM", ""}};
        o.stderr_file = dir.path() / "err";
        PtySession s(o);
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(2));
        EXPECT_EQ(dir.read_file("err"), c.said_before + c.shown + c.said_after);
        EXPECT_EQ(s.output(), "");
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
    }
}

// No TERM at all, or an empty one, names no terminal: said as such, not
// as a terminal that cannot place the cursor.
TEST(Lifecycle, UnsetOrEmptyTermIsSaidSo) {
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {"unset", "", {}, "not set"},
        {"empty", "env", {"TERM=", marlgate_binary()}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SessionOptions o;
        o.program = c.program;
        o.args = c.args;
        o.env = {{"TERM", ""}, {"COLORTERM", ""}};
        o.stderr_file = dir.path() / "err";
        PtySession s(o);
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(2));
        EXPECT_EQ(dir.read_file("err"), std::string("marlgate: TERM is ") + c.said +
                                            ", so the kind of terminal is not known; set it to the terminal's name "
                                            "(TERM=xterm-256color for most)\n");
        EXPECT_EQ(s.output(), "");
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
    }
}

// The mends the missing-entry message gives a user without root work: the
// entry compiled as it says into ~/.terminfo, or into a directory named in
// TERMINFO or TERMINFO_DIRS, is found and the menu comes up.
TEST(Lifecycle, TerminfoEntryOfTheUsersOwnIsFound) {
    const struct {
        const char* where;
        const char* entries;  // below the home directory
        const char* variable;
    } cases[] = {
        {"~/.terminfo", ".terminfo", nullptr},
        {"TERMINFO", "entries", "TERMINFO"},
        {"TERMINFO_DIRS", "entries", "TERMINFO_DIRS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir home;
        SessionOptions o;
        o.env["TERM"] = "mg-own-terminal";
        o.env["HOME"] = home.path().string();
        o.stderr_file = home.path() / "err";
        {
            PtySession before(o);
            EXPECT_EQ(describe_status(before.wait_exit()), exited_with(2));
            EXPECT_EQ(home.read_file("err"),
                      "marlgate: the terminal's description (terminfo for TERM=mg-own-terminal" + kNotInstalled);
        }
        home.write_file("entry.ti", "mg-own-terminal|the test's own terminal,\n\tuse=xterm-256color,\n");
        const fs::path entries = home.path() / c.entries;
        const std::string tic = "tic -x -o '" + entries.string() + "' '" + (home.path() / "entry.ti").string() + "'";
        ASSERT_EQ(std::system((tic + " 2>/dev/null").c_str()), 0) << tic;
        if (c.variable != nullptr) o.env[c.variable] = entries.string();
        o.stderr_file.clear();
        PtySession s(o);
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.send("\x1b");
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    }
}

// What the program says on standard error when it may open only `most`
// descriptors: it ends with exit code 2 and leaves the terminal untouched.
std::string said_with_descriptors(rlim_t most) {
    TempDir dir;
    SessionOptions o;
    o.stderr_file = dir.path() / "err";
#if defined(__SANITIZE_ADDRESS__)
    o.env["ASAN_OPTIONS"] = "detect_leaks=0";  // the leak check at the end needs descriptors of its own
#endif
    o.prepare = [most] {
        close_range(3, ~0U, 0);  // nothing more inherited than the standard three
        const rlimit limit{most, most};
        return setrlimit(RLIMIT_NOFILE, &limit) == 0;
    };
    PtySession s(o);
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(2));
    EXPECT_EQ(s.output(), "");
    EXPECT_EQ(s.stty_modes(), s.initial_modes());
    return dir.read_file("err");
}

// With no descriptor to spare, terminfo cannot be opened: that is what the
// program says, not that the terminal cannot place the cursor.  Six are
// the standard three, the terminal and the wake-up's two.
TEST(Lifecycle, TerminfoThatCannotBeOpenedIsSaidSo) {
    EXPECT_EQ(said_with_descriptors(6),
              "marlgate: the terminal's description (terminfo for TERM=xterm-256color) cannot be opened (Too many "
              "open files)\n");
}

// With fewer, the wake-up cannot be made beside the terminal: there is a
// terminal, the descriptors are short, and that is what is said.
TEST(Lifecycle, TooFewDescriptorsAreSaidSo) {
    // (With three the program cannot even be loaded: its libraries need one.)
    for (const rlim_t most : {4, 5}) {
        EXPECT_EQ(said_with_descriptors(most),
                  "marlgate: too few file descriptors to run (wake-up pipe: Too many open files)\n")
            << most;
    }
}

// A terminal without colours gets the monochrome adapter: intensity, and
// underline for a foreground of 1 (the help line's 71h).
TEST(Lifecycle, MonochromeTerminal) {
    SessionOptions o;
    o.env = {{"TERM", "xterm-mono"}, {"COLORTERM", ""}};
    PtySession s(o);
    // (This terminal's alternate screen, mode 47, is one the emulator does not follow.)
    auto drawn = [](const VtermScreen& t) {
        return t.text(11, 23, 13) == "Exit MarlGATE" && t.glyph(2, 15) == U'\u2554' &&
               t.text(24, 18, 45) == " Use \u2191 or \u2193 keys to select, ENTER to execute ";
    };
    ASSERT_TRUE(s.wait_for(drawn)) << s.screen().picture();
    const VtermScreen& t = s.screen();
    EXPECT_TRUE(t.cell(24, 20).underline);
    EXPECT_TRUE(t.cell(24, 20).fg.is_default);
    EXPECT_TRUE(t.cell(11, 23).bold);   // 1Fh: bright
    EXPECT_TRUE(t.cell(2, 15).bold);    // 4Fh: bright
    EXPECT_FALSE(t.cell(24, 20).bold);  // 71h: normal intensity
    EXPECT_TRUE(t.cell(11, 23).bg.is_default);
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen()));
}

// The Linux console: eight colours, bright foregrounds by bold, and no
// mouse reports, so the PC has no mouse driver and the keys alone steer.
TEST(Lifecycle, LinuxConsoleEightColoursNoMouse) {
    SessionOptions o;
    o.env = {{"TERM", "linux"}, {"COLORTERM", ""}};
    PtySession s(o);
    auto drawn = [](const VtermScreen& t) {
        return t.text(11, 23, 13) == "Exit MarlGATE" && t.cell(11, 23).bg.index == 4;
    };
    ASSERT_TRUE(s.wait_for(drawn)) << s.screen().picture();
    const VtermScreen& t = s.screen();
    EXPECT_EQ(t.mouse_mode(), 0);
    EXPECT_TRUE(t.cell(11, 23).bold);  // 1Fh: white as bold light grey
    EXPECT_EQ(t.cell(11, 23).fg.index, 7);
    EXPECT_EQ(t.cell(9, 23).bg.index, 1);  // red
    EXPECT_FALSE(t.cell(24, 20).bold);     // 71h: blue on grey, normal
    EXPECT_EQ(t.cell(24, 20).fg.index, 4);
    EXPECT_EQ(t.cell(24, 20).bg.index, 7);
    s.send("\x1b[B");
    ASSERT_TRUE(s.wait_for([](const VtermScreen& v) { return v.cell(12, 23).bg.index == 4; })) << s.screen().picture();
    s.send("\x1b[A\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

// COLORTERM=truecolor inherited into GNU screen, which drops 24-bit
// colours: the colours go as its entry's count says, and the red box and
// the blue highlight bar are there.  tmux carries 24-bit colours on.
TEST(Lifecycle, ColourDepthOfTheTerminalInBetween) {
    const struct {
        const char* term;
        bool rgb;
        int blue, red;  // the indexes sent for 0000AA and AA0000
    } cases[] = {
        {"screen", false, 4, 1},
        {"screen-256color", false, 19, 124},  // the palette's 0000AF and AF0000
        {"tmux-256color", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("TERM=") + c.term);
        SessionOptions o;
        o.env = {{"TERM", c.term}, {"COLORTERM", "truecolor"}};
        PtySession s(o);
        auto drawn = [](const VtermScreen& t) {
            return t.text(11, 23, 13) == "Exit MarlGATE" && !t.cell(11, 23).bg.is_default;
        };
        ASSERT_TRUE(s.wait_for(drawn)) << s.screen().picture();
        const VtermScreen& t = s.screen();
        const VtermScreen::Colour bar = t.cell(11, 23).bg, box = t.cell(9, 23).bg;
        if (c.rgb) {
            EXPECT_NE(s.output().find("48;2;0;0;170"), std::string::npos);
            EXPECT_EQ(bar.rgb, 0x0000AAu);
            EXPECT_EQ(box.rgb, 0xAA0000u);
        } else {
            EXPECT_EQ(s.output().find("38;2;"), std::string::npos);
            EXPECT_EQ(s.output().find("48;2;"), std::string::npos);
            EXPECT_TRUE(bar.indexed && box.indexed);
            EXPECT_EQ(bar.index, c.blue);
            EXPECT_EQ(box.index, c.red);
        }
        s.send("\r");
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    }
}

TEST(Lifecycle, NoControllingTerminalIsAClearError) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // a new session has no controlling terminal
        dup2(err[1], 2);
        close(err[0]);
        const std::string program = marlgate_binary();
        execl(program.c_str(), "marlgate", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string message;
    char buf[512];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(describe_status(status), exited_with(2));
    EXPECT_NE(message.find("terminal"), std::string::npos) << message;
}

}  // namespace
