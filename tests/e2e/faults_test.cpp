// Faults a user can meet around the program: its output streams sent to
// files, the terminal resized while the screen is being opened or given
// back, and a whole run checked by valgrind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/cad_scene.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr const char* kFakeCad = R"sh(#!/bin/sh
echo "CAD RUNNING"
exit 7
)sh";

const std::string kDown = "\x1bOB";
constexpr uint32_t kBlack = 0x000000;

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Only the prompt stands on the user's screen: nothing of the program's.
bool only_the_prompt(const VtermScreen& t) {
    if (rtrim(t.row_text(1)) != "user@host:~$") return false;
    for (int r = 2; r <= t.rows(); ++r) {
        if (!rtrim(t.row_text(r)).empty()) return false;
    }
    return true;
}

// Every cell of the screen, glyph and colours, to compare whole screens.
std::string snapshot(const VtermScreen& t) {
    std::string s;
    for (int r = 1; r <= t.rows(); ++r) {
        for (int c = 1; c <= t.cols(); ++c) {
            const VtermScreen::Cell cell = t.cell(r, c);
            VtermScreen::append_utf8(s, cell.glyph == 0 ? U' ' : cell.glyph);
            char colours[24];
            std::snprintf(colours, sizeof colours, "%06X/%06X%s ", cell.fg.rgb, cell.bg.rgb, cell.bold ? "b" : "");
            s += colours;
        }
        s += '\n';
    }
    return s;
}

// Standard output and error both sent to files: the screen still goes to
// the terminal, the messages to the files, and nothing of the screen
// reaches them.
TEST(Faults, OutputAndErrorRedirectedToFiles) {
    const struct {
        const char* name;
        bool with_cad, executable;
        const char* keys;
        const char* status;
        const char* out;
        const char* err;
    } cases[] = {
        {"the exit task", true, true, "\r", "exit 0", "", ""},
        {"the abort", true, true, "\x1b", "exit 0", "MarlGate Aborting...\n", ""},
        {"a launch", true, true, "\x1bOB\r", "exit 7", "MarlGate Executing...\nCAD RUNNING\n", ""},
        {"acad.exe missing", false, true, "\x1bOB\r", "exit 1", "MarlGate Executing...\n",
         "Critical Error : No such file or directory\n"},
        {"acad.exe not executable", true, false, "\x1bOB\r", "exit 1", "MarlGate Executing...\n",
         "Critical Error : Permission denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CadScene scene(c.with_cad ? kFakeCad : nullptr, c.executable);
        SessionOptions o = scene.options();
        o.stdout_file = scene.dir.path() / "out.txt";
        o.stderr_file = scene.dir.path() / "err.txt";
        PtySession s(o);
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.send(c.keys);
        EXPECT_EQ(describe_status(s.wait_exit()), c.status) << s.screen().picture();
        EXPECT_TRUE(terminal_given_back(s.screen()));
        EXPECT_EQ(s.stty_modes(), modes);
        EXPECT_TRUE(only_the_prompt(s.screen())) << s.screen().picture();
        const std::string out = scene.dir.read_file("out.txt");
        const std::string err = scene.dir.read_file("err.txt");
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out.find('\x1b'), std::string::npos);
        EXPECT_EQ(err.find('\x1b'), std::string::npos);
    }
}

// The title box opening: on the terminal, some of it red, the menu not yet whole.
bool explode_under_way(const VtermScreen& t) {
    if (!t.altscreen() || menu_up(t)) return false;
    for (int r = 2; r <= 21; ++r) {
        for (int c = 15; c <= 64; ++c) {
            if (t.cell(r, c).bg.rgb == kRed) return true;
        }
    }
    return false;
}

// The user's screen coming back cell by cell: the title box closed, some
// cells back to the blank black screen the program started on, some still
// the menu's grey.
bool dissolve_under_way(const VtermScreen& t) {
    if (!t.altscreen()) return false;
    bool grey = false, back = false;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const uint32_t bg = t.cell(r, c).bg.rgb;
            if (bg == kRed) return false;
            grey = grey || bg == kGrey;
            back = back || bg == kBlack;
        }
    }
    return grey && back;
}

// Reads until `moment` holds, without waiting for the screen to settle:
// what is under way lasts only a few refreshes.
bool wait_moment(PtySession& s, const std::function<bool(const VtermScreen&)>& moment) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!moment(s.screen())) {
        if (std::chrono::steady_clock::now() >= until) return false;
        s.drain(std::chrono::milliseconds(1));
    }
    return true;
}

bool small_notice(const VtermScreen& t) { return t.altscreen() && row_holding(t, "80 x 24") != 0; }

struct Size {
    int rows, cols;
};

// The terminal resized while the title box opens: the menu ends up as if
// nothing had happened, and the program goes on as usual.
TEST(Faults, ResizedWhileTheTitleBoxOpens) {
    std::string reference;
    {
        PtySession s(SessionOptions{});
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        reference = snapshot(s.screen());
        s.send("\r");
        ASSERT_EQ(describe_status(s.wait_exit()), exited_with(0));
    }
    const struct {
        const char* name;
        std::vector<Size> sizes;  // in turn; the last is 25 x 80
    } cases[] = {
        {"larger and back", {{30, 100}, {25, 80}}},
        {"narrower and back", {{25, 79}, {25, 80}}},
        {"much smaller and back", {{20, 60}, {25, 80}}},
        {"smaller, larger, back", {{23, 80}, {40, 132}, {25, 80}}},
    };
    int caught = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession s(SessionOptions{});
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(wait_moment(s, [](const VtermScreen& t) { return explode_under_way(t) || menu_up(t); }))
            << s.screen().picture();
        if (!menu_up(s.screen())) ++caught;
        for (const Size& size : c.sizes) {
            s.resize(size.rows, size.cols);
            if (size.rows < 24 || size.cols < 80) {
                ASSERT_TRUE(s.wait_for(small_notice)) << s.screen().picture();
            }
        }
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        EXPECT_EQ(snapshot(s.screen()), reference) << s.screen().picture();
        // It still answers as usual.
        s.send(kDown);
        ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); })) << s.screen().picture();
        s.send("\x1bOA\r");
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
        EXPECT_TRUE(terminal_given_back(s.screen()));
        EXPECT_EQ(s.stty_modes(), modes);
        EXPECT_TRUE(only_the_prompt(s.screen())) << s.screen().picture();
    }
    RecordProperty("resized_while_opening", caught);
    std::printf("resized while the box was opening: %d of %zu\n", caught, std::size(cases));
}

// The terminal resized while the user's screen is given back: the program
// ends as usual and leaves the user's screen as it was.
TEST(Faults, ResizedWhileTheScreenIsGivenBack) {
    const struct {
        const char* name;
        const char* keys;
        std::vector<Size> sizes;
        const char* line;  // what follows the prompt
    } cases[] = {
        {"larger, exit task", "\r", {{30, 100}}, ""},
        {"smaller, exit task", "\r", {{20, 60}}, ""},
        {"smaller and back, abort", "\x1b", {{24, 70}, {25, 80}}, " MarlGate Aborting..."},
        {"larger and back, launch", "\x1bOB\r", {{40, 132}, {25, 80}}, " MarlGate Executing..."},
    };
    int caught = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CadScene scene(kFakeCad);
        PtySession s(scene.options());
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.send(c.keys);
        ASSERT_TRUE(wait_moment(s, [](const VtermScreen& t) { return dissolve_under_way(t) || !t.altscreen(); }))
            << s.screen().picture();
        if (s.screen().altscreen()) ++caught;
        for (const Size& size : c.sizes) s.resize(size.rows, size.cols);
        const bool launch = std::string(c.keys) != "\r" && std::string(c.keys) != "\x1b";
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(launch ? 7 : 0)) << s.screen().picture();
        EXPECT_TRUE(s.wait_for(terminal_given_back)) << s.screen().picture();
        EXPECT_EQ(s.stty_modes(), modes);
        EXPECT_EQ(rtrim(s.screen().row_text(1)), "user@host:~$" + std::string(c.line)) << s.screen().picture();
    }
    RecordProperty("resized_while_giving_back", caught);
    std::printf("resized while the screen was given back: %d of %zu\n", caught, std::size(cases));
}

// valgrind on the program through the menu, task 1 and a CAD program that
// is nowhere: no error of memory use, no leak.
TEST(Faults, ValgrindFindsNothingInAWholeRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an AddressSanitizer build does not run under valgrind";
#else
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "valgrind is not installed";
    CadScene scene(nullptr);
    const fs::path log = scene.dir.path() / "valgrind.log";
    const fs::path wrapper = scene.dir.path() / "under-valgrind";
    std::ofstream(wrapper) << "#!/bin/sh\nexec valgrind --error-exitcode=99 --leak-check=full --log-file='"
                           << log.string() << "' '" << marlgate_binary() << "'\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    SessionOptions o = scene.options();
    o.program = wrapper.string();
    PtySession s(o);
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up, std::chrono::seconds(60))) << s.screen().picture();
    s.send(kDown);
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_with_highlight(t, 1); }, std::chrono::seconds(60)))
        << s.screen().picture();
    s.send("\r");
    const int status = s.wait_exit(std::chrono::seconds(60));
    const std::string report = scene.dir.read_file("valgrind.log");
    EXPECT_EQ(describe_status(status), exited_with(1)) << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    // Leaks, if there were any blocks left at all, are none of these kinds.
    for (const std::string kind : {"definitely lost: ", "indirectly lost: ", "possibly lost: "}) {
        const size_t at = report.find(kind);
        EXPECT_TRUE(at == std::string::npos || report.compare(at, kind.size() + 7, kind + "0 bytes") == 0) << report;
    }
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_EQ(s.stty_modes(), modes);
    EXPECT_NE(row_starting_with(s.screen(), "Critical Error : No such file or directory"), 0) << s.screen().picture();
#endif
}

}  // namespace
