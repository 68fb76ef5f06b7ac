// The main menu on a real terminal: its screen cell for cell, the highlight
// moved by keys with a click for every move, the mouse, showing the menu
// again, and the exit task.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;

constexpr const char* kUp = "\x1bOA";
constexpr const char* kDown = "\x1bOB";
constexpr const char* kRight = "\x1bOC";
constexpr const char* kLeft = "\x1bOD";
constexpr const char* kF10 = "\x1b[21~";

SessionOptions in_dir(const TempDir& dir) {
    SessionOptions o;
    o.cwd = dir.path();
    return o;
}

// Every cell of the menu, every colour in 24 bits: the frame and its
// corners, the title on the top edge, the banner, the heading, the nine
// labels, the bar on the first one, the shadow, the help line, and the
// cleared screen around them.
TEST(MainMenu, ScreenMatchesCellForCell) {
    TempDir dir;
    PtySession s(in_dir(dir));
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    EXPECT_FALSE(s.screen().cursor_visible());
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

TEST(MainMenu, ExitAtOnceLeavesNothingBehind) {
    TempDir dir;
    const auto work = dir.make_dir("work");
    SessionOptions o;
    o.cwd = work;
    o.stdout_file = dir.path() / "out.txt";
    PtySession s(o);
    const std::string modes = s.initial_modes();
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_EQ(dir.read_file("out.txt"), "") << "the exit task says nothing";
    EXPECT_FALSE(dir.exists("work/$$$.scr"));
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_EQ(s.stty_modes(), modes);
    EXPECT_EQ(s.screen().row_text(1), "user@host:~$" + std::string(68, ' ')) << s.screen().picture();
    EXPECT_EQ(row_holding(s.screen(), "MarlGate"), 0) << s.screen().picture();
}

// Each move of the highlight clicks once, the terminal's bell; the old bar
// goes back to the box's colours and the new one covers its label exactly.
TEST(MainMenu, ArrowsMoveTheHighlightWithOneClickEach) {
    TempDir dir;
    PtySession s(in_dir(dir));
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    const struct {
        const char* name;
        const char* keys;
        int task;  // highlighted after the keys
    } steps[] = {
        // Left and Right step a column that the menu does not have.
        {"Left", kLeft, 0},
        {"Right", kRight, 0},
        // Down over every item, and below the last is the first.
        {"Down", kDown, 1},
        {"Down", kDown, 2},
        {"Down", kDown, 3},
        {"Down", kDown, 4},
        {"Down", kDown, 5},
        {"Down", kDown, 6},
        {"Down", kDown, 7},
        {"Down", kDown, 8},
        {"Down", kDown, 0},
        // Above the first is the last; up from the widest label clears its whole bar.
        {"Up", kUp, 8},
        {"Up", kUp, 7},
        {"Up", kUp, 6},
        // No click between moves either.
        {"Right", kRight, 6},
        {"Down", kDown, 7},
        {"Down", kDown, 8},
        {"Down", kDown, 0},
    };
    int at = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " from task " + std::to_string(at));
        const int bells = s.screen().bells();
        s.send(step.keys);
        if (step.task == at) {
            // Nothing to wait for: a moment for the key to be read, then no click and no change.
            s.drain(std::chrono::milliseconds(300));
            EXPECT_EQ(s.screen().bells(), bells);
            EXPECT_EQ(menu_picture(at).differences(s.screen()), "") << s.screen().picture();
            continue;
        }
        ASSERT_TRUE(wait_for_picture(s, menu_picture(step.task)));
        EXPECT_EQ(s.screen().bells(), bells + 1);
        at = step.task;
    }
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

// An arrow whose bytes come apart, as over a slow link, is still the arrow,
// not an Esc that would abort the program.
TEST(MainMenu, ArrowSplitByASlowLinkMovesTheHighlight) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    s.send("OB");
    ASSERT_TRUE(wait_for_picture(s, menu_picture(1)));
    s.send(kUp);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

// Keys typed faster than the menu reads them, ignored ones and all, are
// each read in turn: the Esc behind a thousand of them still aborts.
TEST(MainMenu, EscBehindAThousandIgnoredKeysAborts) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send(std::string(1000, 'x') + "\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Aborting..."), 1) << s.screen().picture();
}

// A key the menu drops and Enter right behind it, in one read of the
// terminal: the Enter is read in its turn and chooses the highlighted task
// (the last one, whose chooser opens).  The last case is the rest of an
// arrow whose start came on its own and was dropped as cut short: its final
// byte comes as a letter.
struct IgnoredKey {
    const char* id;
    std::string up;  // sent first, to highlight the last task
    std::string keys;
};

void PrintTo(const IgnoredKey& k, std::ostream* os) { *os << k.id; }

class EnterBehind : public testing::TestWithParam<IgnoredKey> {};

TEST_P(EnterBehind, AnIgnoredKeyChooses) {
    const IgnoredKey& c = GetParam();
    TempDir dir;  // no drawings: the chooser's list is empty
    SessionOptions o = in_dir(dir);
    o.env["ESCDELAY"] = "0";  // a sequence cut short is dropped at once
    PtySession s(o);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send(c.up);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(8)));
    s.send(c.keys);
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(U"", {}, -1)));
    s.send("\x1b");
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

INSTANTIATE_TEST_SUITE_P(MainMenu, EnterBehind,
                         testing::Values(IgnoredKey{"Letter", kUp, "x\r"}, IgnoredKey{"Tab", kUp, "\t\r"},
                                         IgnoredKey{"F5", kUp, "\x1b[15~\r"},
                                         IgnoredKey{"Right", kUp, std::string(kRight) + "\r"},
                                         IgnoredKey{"EndOfACutArrow", std::string(kUp) + "\x1b[", "B\r"}),
                         [](const auto& p) { return std::string(p.param.id); });

// An escape sequence longer than the program keeps of the terminal's
// bytes is dropped whole, and the keys behind it are read: Down moves the
// highlight, and Esc at the end still aborts.
TEST(MainMenu, OverlongSequenceIsDroppedAndKeysGoOn) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    std::string sgr_params;
    for (int i = 0; i < 130; ++i) sgr_params += "0;";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"1000 parameter bytes", "\x1b[" + std::string(1000, '1') + "B"},
        {"an SGR report with 130 parameters", "\x1b[<" + sgr_params + "M"},
        {"300 spaces", "\x1b[" + std::string(300, ' ') + "B"},
    };
    int at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.send(c.bytes + kDown);
        ASSERT_TRUE(wait_for_picture(s, menu_picture(++at)));
    }
    s.send("\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Aborting..."), 1) << s.screen().picture();
}

// The terminal is read a little at a time while keys wait: an arrow whose
// bytes straddle two of those reads is still the arrow, with no Esc delay
// too (its bytes came together).
TEST(MainMenu, ArrowBehindAPasteReadInPiecesMovesTheHighlight) {
    for (const char* escdelay : {"", "0"}) {
        SCOPED_TRACE(std::string("ESCDELAY=") + escdelay);
        SessionOptions o;
        o.env["ESCDELAY"] = escdelay;
        PtySession s(o);
        ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
        for (size_t ignored : {255u, 256u, 511u}) {
            SCOPED_TRACE(std::to_string(ignored) + " ignored keys");
            s.send(std::string(ignored, 'x') + kDown);
            ASSERT_TRUE(wait_for_picture(s, menu_picture(1)));
            s.send(std::string(ignored, 'x') + kUp);
            ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
        }
        s.send("\r");
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    }
}

// F10, the right button and the middle button close the box and open it
// again, the highlight back on the first item.
TEST(MainMenu, AlternateShowsTheMenuAgainFromTheFirstItem) {
    TempDir dir;
    PtySession s(in_dir(dir));
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    const struct {
        const char* how;
        int button;  // SGR button number; -1 for F10
    } cases[] = {{"F10", -1}, {"right button", 2}, {"middle button", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        s.send(std::string(kDown) + kDown);
        ASSERT_TRUE(wait_for_picture(s, menu_picture(2)));
        const size_t before = s.output().size();
        if (c.button < 0) {
            s.send(kF10);
        } else {
            s.click(13, 30, c.button);  // on the highlighted item itself
        }
        ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
        // Moving the bar alone never draws a frame: the box was opened anew.
        EXPECT_NE(s.output().find("\u2554", before), std::string::npos);
    }
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_FALSE(dir.exists("$$$.scr"));
}

// A left click on a label chooses its task: the four drawing tasks show
// their chooser (Esc brings the menu back), the first item ends the program.
struct LabelClick {
    int task;
    int col;  // where on its row the click lands
    std::u32string_view title;
};

void PrintTo(const LabelClick& c, std::ostream* os) { *os << "task " << c.task; }

class ClickOnALabel : public testing::TestWithParam<LabelClick> {};

TEST_P(ClickOnALabel, ChoosesItsTask) {
    const LabelClick& c = GetParam();
    TempDir dir;  // no drawings: every chooser list is empty
    PtySession s(in_dir(dir));
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.click(11 + c.task, c.col);
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(c.title, {}, -1)));
    s.send("\x1b");
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.click(11, 28);
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen()));
    EXPECT_FALSE(dir.exists("$$$.scr"));
}

INSTANTIATE_TEST_SUITE_P(MainMenu, ClickOnALabel,
                         testing::Values(LabelClick{3, 23, U" Select Drawing to Plot "}, LabelClick{8, 46, U""},
                                         LabelClick{2, 40, U" Select Drawing to Edit "},
                                         LabelClick{4, 30, U" Select Drawing to Printer Plot "}),
                         [](const auto& p) { return "Task" + std::to_string(p.param.task); });

}  // namespace
