// The terminal handed back to the shell: no answer of the terminal to the
// program's questions is left for the shell to read as typed text, whatever
// way the program ends, and what the user types once the screen is theirs
// again stays theirs; a Ctrl+C soon after the end, before the terminal has
// read the way out, throws none of it away.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/cad_scene.h"
#include "e2e/kitty_terminal.h"
#include "e2e/menu_screen.h"
#include "support/pty_session.h"

namespace {

using namespace e2e;

constexpr const char* kQuietCad = "#!/bin/sh\nexit 0\n";
// What the user types for the shell as soon as the screen is theirs.
constexpr char kTyped[] = "ls\r";
constexpr char kTypedAsTaken[] = "ls\n";  // as the shell's modes take it in

bool small_notice(const VtermScreen& t) { return t.altscreen() && row_holding(t, "80 x 20") != 0; }

// The user's screen again, after the program's.
bool given_back(PtySession& s) {
    return s.wait_for([&s](const VtermScreen& t) {
        return terminal_given_back(t) && s.output().find("\x1b[?1049h") != std::string::npos;
    });
}

struct WayOut {
    const char* name;
    int rows;           // 20: the program waits at the notice for a larger terminal
    bool first_moment;  // the end comes before the terminal has read the questions
    const char* keys;   // typed to end it, or
    int sig;            // the signal sent
    std::string status;
    bool keyboard_protocol = false;  // the terminal answers as kitty does: Ctrl+C comes as a key, not as a signal
};

// Typed all at once, under the keyboard protocol, as the box explodes anew
// (F10): the menu's Esc, the 15th key, fills the BIOS buffer, and with the
// keys behind it the Ctrl+C at the end lies beyond the 256 bytes read at
// first, so it is read only while the buffer is full.
std::string keys_behind_a_full_buffer() {
    std::string keys = "\x1b[21~";
    for (int i = 0; i < 13; ++i) keys += "\x1b[B";
    keys += "\x1b[27u";
    for (int i = 0; i < 75; ++i) keys += "\x1b[B";
    return keys + "\x1b[99;5u";
}
const std::string kKeysBehindAFullBuffer = keys_behind_a_full_buffer();

const WayOut kWays[] = {
    {"Esc at the menu", 25, false, "\x1b", 0, exited_with(0)},
    {"a task launched", 25, false, "\x1bOB\r", 0, exited_with(0)},
    {"Ctrl+C at the menu", 25, false, "\x03", 0, killed_by(SIGINT)},
    {"SIGTERM at the menu", 25, false, nullptr, SIGTERM, killed_by(SIGTERM)},
    {"SIGHUP at the menu", 25, false, nullptr, SIGHUP, killed_by(SIGHUP)},
    {"Esc at the notice", 20, false, "\x1b", 0, exited_with(0)},
    {"Ctrl+C at the notice", 20, false, "\x03", 0, killed_by(SIGINT)},
    {"Ctrl+C at the notice, as the keyboard protocol sends it", 20, false, "\x1b[99;5u", 0, killed_by(SIGINT), true},
    {"Ctrl+C behind a full key buffer, as the keyboard protocol sends it", 25, false, kKeysBehindAFullBuffer.c_str(), 0,
     killed_by(SIGINT), true},
    {"SIGTERM at the notice", 20, false, nullptr, SIGTERM, killed_by(SIGTERM)},
    {"SIGTERM in the first moment", 25, true, nullptr, SIGTERM, killed_by(SIGTERM)},
};

// The terminal answers as libvterm does, at once.  Once it shows the
// user's screen again the user types for the shell; after the end the
// shell finds that, and nothing before it.
TEST(HandBack, NoAnswerIsLeftForTheShell) {
    for (const WayOut& w : kWays) {
        SCOPED_TRACE(w.name);
        CadScene scene(kQuietCad);
        SessionOptions o = scene.options();
        o.rows = w.rows;
        o.output_held = w.first_moment;
        if (w.keyboard_protocol) {
            o.own_answers = false;
            o.answers = kKittyAnswers;
        }
        PtySession s(o);
        if (w.first_moment) {
            // The program takes the terminal with the signals held; its
            // questions wait behind the held output.
            ASSERT_TRUE(s.wait_handling(SIGTERM));
        } else {
            // Where the terminal speaks the keyboard protocol, the program has taken it up.
            ASSERT_TRUE(s.wait_for([&](const VtermScreen& t) {
                return (w.rows < 25 ? small_notice(t) : menu_up(t)) &&
                       (!w.keyboard_protocol || s.output().find(kPushKeyboard) != std::string::npos);
            })) << s.screen().picture();
        }
        if (w.keys != nullptr) s.send(w.keys);
        if (w.sig != 0) s.signal(w.sig);
        if (w.first_moment) s.hold_output(false);
        ASSERT_TRUE(given_back(s)) << s.screen().picture();
        s.send(kTyped);
        EXPECT_EQ(describe_status(s.wait_exit()), w.status) << s.screen().picture();
        EXPECT_EQ(s.unread_input(), kTypedAsTaken);
    }
}

// A terminal that has fallen behind: the program's last output waits
// unread when the user types Ctrl+C, once the program has gone as far as
// it goes without the terminal.  Read afterwards, the way out is all
// there: the user's screen comes back whole.
TEST(HandBack, CtrlCBeforeTheTerminalHasReadTheEndThrowsNothingAway) {
    for (const char* keys : {"\x1b", "\x1bOB\r"}) {
        SCOPED_TRACE(keys[1] == '\0' ? "Esc" : "a task launched");
        CadScene scene(kQuietCad);
        PtySession s(scene.options());
        ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
        s.send(keys);
        // As far as it goes: ended, or waiting for the terminal with the
        // signals held.
        s.wait_asleep_holding(SIGINT);
        s.send("\x03");
        s.wait_exit();
        EXPECT_TRUE(terminal_given_back(s.screen())) << s.screen().picture();
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
    }
}

}  // namespace
