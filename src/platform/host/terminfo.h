// The terminal's terminfo entry, read once when the terminal is opened:
// what the terminal can do, and the sequences that take it into the
// program's modes and back, the usual ANSI ones where the entry has none.
#pragma once

#include <string>

#include "platform/host/terminal_caps.h"

struct TerminfoEntry {
    TerminalCaps caps;
    std::string style_format;  // terminfo Ss: DECSCUSR, the style its parameter
    std::string enter;         // into the program's modes
    std::string leave;         // back, up to the cursor's style
    std::string style_reset;   // terminfo Se, sent only if a style was set
    std::string leave_rest;    // the rest of the way back
};

// Reads the entry $TERM names for the terminal on `fd`.
TerminfoEntry terminfo_load(int fd);

// `format` (a string capability of the entry loaded) with `value` as its
// parameter; null when it cannot be formatted.
const char* terminfo_format(const std::string& format, int value);
