// The program under GNU screen as it ships (TERM=screen, whose entry has no
// back-colour erase; `defbce off`, `altscreen off`): the terminal here
// erases in its own default colours and has no alternate screen, so the
// black around the screen must be written, and the end must leave the
// screen blank itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/cad_scene.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"

namespace {

using namespace e2e;

constexpr TerminalModel kGnuScreen{false, false};

// Says what it was started with.
constexpr const char* kSayArgs = R"sh(#!/bin/sh
echo "CAD $*"
exit 7
)sh";

SessionOptions under_screen(const CadScene& scene, int rows, int cols) {
    SessionOptions o = scene.options();
    o.env["TERM"] = "screen";
    o.terminal = kGnuScreen;
    o.rows = rows;
    o.cols = cols;
    return o;
}

// The menu stands at 0-based (top, left), in screen's eight colours.
bool menu_at(const VtermScreen& t, int top, int left) {
    return t.text(top + 11, left + 23, 13) == "Exit MarlGATE" &&
           t.text(top + 24, left + 18, 45) == " Use \u2191 or \u2193 keys to select, ENTER to execute ";
}

// Where the terminal differs from `lines` from its top left, on cells
// blank in its own colours: the first few cells, and the count.
std::string beyond_the_lines(const VtermScreen& t, const std::vector<std::string>& lines) {
    std::string out;
    int count = 0;
    for (int r = 1; r <= t.rows(); ++r) {
        int from = 1;
        if (r <= static_cast<int>(lines.size())) {
            const std::string& line = lines[static_cast<size_t>(r - 1)];
            from = static_cast<int>(VtermScreen::glyph_count(line)) + 1;
            if (t.text(r, 1, from - 1) != line) {
                out += "row " + std::to_string(r) + " is not \"" + line + "\"\n";
                ++count;
            }
        }
        for (int c = from; c <= t.cols(); ++c) {
            const VtermScreen::Cell cell = t.cell(r, c);
            if ((cell.glyph == 0 || cell.glyph == U' ') && cell.bg.is_default) continue;
            if (++count <= 5) out += "row " + std::to_string(r) + " col " + std::to_string(c) + "\n";
        }
    }
    return count == 0 ? "" : out + std::to_string(count) + " differences";
}

// Around the screen the terminal is black, written as blanks where the
// terminal's erase would leave its own background.
TEST(GnuScreen, MarginIsBlackWithoutBackColourErase) {
    CadScene scene(nullptr);
    PtySession s(under_screen(scene, 30, 100));
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_at(t, 2, 10); })) << s.screen().picture();
    EXPECT_EQ(around_the_screen(s.screen(), 2, 10), "") << s.screen().picture();
    s.resize(27, 90);
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_at(t, 1, 5); })) << s.screen().picture();
    EXPECT_EQ(around_the_screen(s.screen(), 1, 5), "") << s.screen().picture();
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

// With no alternate screen to leave, the end leaves the terminal blank in
// its own colours with only the messages on it: the abort's, the launch's
// and the CAD program's own, or none for the exit task.
TEST(GnuScreen, EndLeavesOnlyTheMessages) {
    const struct {
        const char* way;
        std::string keys;
        int code;
        std::vector<std::string> lines;
    } cases[] = {
        {"Esc", "\x1b", 0, {"MarlGate Aborting..."}},
        {"the exit task", "\r", 0, {}},
        {"a launch", "\x1bOB\r", 7, {"MarlGate Executing...", "CAD x $$$"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        CadScene scene(kSayArgs);
        PtySession s(under_screen(scene, 25, 80));
        ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return menu_at(t, 0, 0); })) << s.screen().picture();
        s.send(c.keys);
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(c.code)) << s.screen().picture();
        EXPECT_TRUE(terminal_given_back(s.screen()));
        EXPECT_EQ(beyond_the_lines(s.screen(), c.lines), "") << s.screen().picture();
    }
}

}  // namespace
