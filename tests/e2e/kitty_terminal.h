// A terminal that speaks the progressive keyboard protocol and draws frames
// whole: its answers to the program's questions as kitty gives them, and
// the flag the program pushes once it has them.
#pragma once

#include <vector>

#include "support/pty_session.h"

namespace e2e {

inline const std::vector<TerminalAnswer> kKittyAnswers = {
    {"\x1b[?u", {"\x1b[?0u"}}, {"\x1b[?2026$p", {"\x1b[?2026;2$y"}}, {"\x1b[c", {"\x1b[?62;c"}}};

constexpr char kPushKeyboard[] = "\x1b[>1u";
constexpr char kPopKeyboard[] = "\x1b[<u";

}  // namespace e2e
