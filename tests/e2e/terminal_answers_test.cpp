// Terminals that answer the program's questions in different ways: one that
// speaks the progressive keyboard protocol and draws frames whole (as
// kitty answers, at once or in pieces), one that answers only its device
// attributes, one that answers nothing.  Esc comes at once where the
// protocol is in use, its flag is popped on every way out, frames are
// wrapped only where mode 2026 is reported, and no answer is ever a key.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/kitty_terminal.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"

namespace {

using namespace e2e;

constexpr char kFrameStart[] = "\x1b[?2026h";
constexpr char kFrameEnd[] = "\x1b[?2026l";

struct Terminal {
    const char* id;  // the case's name
    const char* name;
    bool own_answers;
    std::vector<TerminalAnswer> answers;
    bool keyboard_protocol;  // the program should push the flag
    bool whole_frames;       // and wrap its refreshes
};

const std::vector<Terminal>& terminals() {
    static const std::vector<Terminal> kTerminals = {
        {"Kitty", "answering as kitty does", false, kKittyAnswers, true, true},
        // Every piece in a read of its own, cut after a lone Esc too.
        {"KittyInPieces",
         "answering as kitty does, in pieces",
         false,
         {{"\x1b[c", {"\x1b", "[?", "0u\x1b[?2026;", "1$y\x1b", "[?62;", "c"}}},
         true,
         true},
        // The device attributes in the standard's own form, without the ?,
        // and every answer with CSI as one byte.
        {"KittyPlainAttributes",
         "answering as kitty does, the device attributes without ?",
         false,
         {{"\x1b[?u", {"\x1b[?0u"}}, {"\x1b[?2026$p", {"\x1b[?2026;2$y"}}, {"\x1b[c", {"\x1b[62;22c"}}},
         true,
         true},
        {"KittyEightBit",
         "answering as kitty does, in 8-bit controls",
         false,
         {{"\x1b[?u", {"\x9b?0u"}}, {"\x1b[?2026$p", {"\x9b?2026;2$y"}}, {"\x1b[c", {"\x9b?62;22c"}}},
         true,
         true},
        {"Mode2026Unknown",
         "reporting mode 2026 unknown",
         false,
         {{"\x1b[c", {"\x1b[?2026;0$y\x1b[?62;c"}}},
         false,
         false},
        // Late answers to a shell's questions (a colour, a setting, a
        // capability, a title) come in before the device attributes.
        {"StringsBefore",
         "with strings before its answers",
         false,
         {{"\x1b[c",
           {"\x1b]11;rgb:0000/0000/0000\x1b\\\x1bP1$r0m\x1b\\\x1bP1+r544e=787465726d\x1b\\\x1b]0;hi\x07",
            "\x1b_Gi=1;OK\x1b\\\x1b[?62;c"}}},
         false,
         false},
        {"AttributesOnly", "answering only its device attributes", true, {}, false, false},
        {"Silent", "answering nothing", false, {}, false, false},
    };
    return kTerminals;
}

size_t count_of(const std::string& in, const std::string& what) {
    size_t n = 0;
    for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
    return n;
}

// The pushes and pops of the keyboard flag in the order written: "+-+-".
std::string pushes_and_pops(const std::string& out) {
    std::string order;
    for (size_t at = 0; at < out.size(); ++at) {
        if (out.compare(at, sizeof kPushKeyboard - 1, kPushKeyboard) == 0) order += '+';
        if (out.compare(at, sizeof kPopKeyboard - 1, kPopKeyboard) == 0) order += '-';
    }
    return order;
}

SessionOptions options_for(const Terminal& t) {
    SessionOptions o;
    o.own_answers = t.own_answers;
    o.answers = t.answers;
    // The Esc delay as long as it may be where Esc comes as a sequence of
    // its own: acted on at once, it cannot be waiting for the delay.
    if (t.keyboard_protocol) o.env["ESCDELAY"] = "10000";
    return o;
}

// What the terminal sends for Esc: its own sequence once the flag is pushed.
const char* esc_of(const Terminal& t) { return t.keyboard_protocol ? "\x1b[27u" : "\x1b"; }

// The answers reach the program whole or in pieces during the explode; none
// is a key: the highlight has not moved and the program has not ended
// (a lone Esc would have ended it), and the next key is read as usual.
// Each terminal a case of its own.
class TerminalAnswers : public testing::TestWithParam<Terminal> {};

void PrintTo(const Terminal& t, std::ostream* os) { *os << t.name; }

TEST_P(TerminalAnswers, NeverTakenAsKeys) {
    const Terminal& t = GetParam();
    PtySession s(options_for(t));
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.drain();
    EXPECT_TRUE(menu_up(s.screen())) << s.screen().picture();
    EXPECT_EQ(describe_status(s.wait_exit(std::chrono::milliseconds(0))), "still running");
    s.send(t.keyboard_protocol ? "\x1b[B" : "\x1bOB");
    EXPECT_TRUE(s.wait_for([](const VtermScreen& v) { return menu_with_highlight(v, 1); })) << s.screen().picture();
}

// Strings (OSC, DCS, APC, PM, SOS; 7- and 8-bit) that come at the menu, a
// late answer to a question of the program before, are dropped whole: the
// menu stays, the key behind them is read, and a lone Esc still ends it.
TEST(TerminalAnswers, StringsAtTheMenuAreNoKeys) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.drain();
    s.send("\x1b]0;hi\x07\x1b]11;rgb:0000/0000/0000\x1b\\\x1bP1$r0m\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\");
    const std::string osc8 = "\x9d", dcs8 = "\x90", apc8 = "\x9f", st8 = "\x9c";
    s.send(osc8 + "0;hi" + st8 + dcs8 + "1$r0m" + st8 + apc8 + "Gi=1\x07");
    s.send("\x1b]" + std::string(1000, 'x') + "\x07\x1bOB");
    EXPECT_TRUE(s.wait_for([](const VtermScreen& v) { return menu_with_highlight(v, 1); })) << s.screen().picture();
    EXPECT_EQ(describe_status(s.wait_exit(std::chrono::milliseconds(0))), "still running");
    s.send("\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen())) << s.screen().picture();
}

// Esc ends the menu: where the protocol is in use at once, with the Esc
// delay set far longer than the wait; the flag pushed after the questions
// and popped again before the terminal is given back.
TEST_P(TerminalAnswers, EscAtOnceAndTheFlagPoppedOnTheWayOut) {
    const Terminal& t = GetParam();
    PtySession s(options_for(t));
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.drain();
    s.send(esc_of(t));
    const auto deadline = t.keyboard_protocol ? std::chrono::seconds(8) : std::chrono::seconds(30);
    EXPECT_EQ(describe_status(s.wait_exit(deadline)), exited_with(0));
    EXPECT_TRUE(terminal_given_back(s.screen())) << s.screen().picture();
    EXPECT_EQ(pushes_and_pops(s.output()), t.keyboard_protocol ? "+-" : "");
    if (t.keyboard_protocol) {
        EXPECT_LT(s.output().find("\x1b[c"), s.output().find(kPushKeyboard));
    }
    EXPECT_EQ(count_of(s.output(), "\x1b[?u\x1b[?2026$p\x1b[c"), 1u) << "asked once";
}

// The other ways out and aside: an ending signal, and Ctrl+Z (sent as the
// protocol sends it) with the flag pushed again on the continue.
TEST(TerminalAnswers, FlagPoppedOnSignalsAndPushedAgainOnContinue) {
    const Terminal& kitty = terminals()[0];
    {
        SCOPED_TRACE("SIGTERM");
        PtySession s(options_for(kitty));
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.drain();
        s.signal(SIGTERM);
        EXPECT_EQ(describe_status(s.wait_exit()), killed_by(SIGTERM));
        EXPECT_EQ(pushes_and_pops(s.output()), "+-");
    }
    {
        SCOPED_TRACE("Ctrl+Z");
        PtySession s(options_for(kitty));
        const std::string modes = s.initial_modes();
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.drain();
        s.send("\x1b[122;5u");
        ASSERT_TRUE(s.wait_stopped());
        EXPECT_TRUE(s.wait_for(terminal_given_back)) << s.screen().picture();
        EXPECT_EQ(pushes_and_pops(s.output()), "+-");
        EXPECT_EQ(s.stty_modes(), modes);
        s.signal(SIGCONT);
        ASSERT_TRUE(s.wait_for([&s](const VtermScreen& v) {
            return pushes_and_pops(s.output()) == "+-+" && menu_up(v);
        })) << s.screen().picture();
        s.send("\x1b[99;5u");  // Ctrl+C, as the protocol sends it
        EXPECT_EQ(describe_status(s.wait_exit()), killed_by(SIGINT));
        EXPECT_EQ(pushes_and_pops(s.output()), "+-+-");
        EXPECT_EQ(s.stty_modes(), modes);
    }
}

// Each refresh between the marks of mode 2026 where it was reported, and
// never a mark where it was not.
TEST_P(TerminalAnswers, WholeFramesOnlyWhereReported) {
    const Terminal& t = GetParam();
    PtySession s(options_for(t));
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send(t.keyboard_protocol ? "\x1b[B" : "\x1bOB");
    ASSERT_TRUE(s.wait_for([](const VtermScreen& v) { return menu_with_highlight(v, 1); }));
    const std::string& out = s.output();
    const size_t starts = count_of(out, kFrameStart);
    if (!t.whole_frames) {
        EXPECT_EQ(starts, 0u);
        EXPECT_EQ(count_of(out, kFrameEnd), 0u);
        return;
    }
    // The explode's frames and the highlight move: several refreshes, each closed.
    EXPECT_GT(starts, 5u);
    EXPECT_EQ(count_of(out, kFrameEnd), starts);
    const size_t last_start = out.rfind(kFrameStart);
    EXPECT_NE(out.find(kFrameEnd, last_start), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalAnswers, testing::ValuesIn(terminals()),
                         [](const auto& p) { return std::string(p.param.id); });

}  // namespace
