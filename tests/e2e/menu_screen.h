// What the main menu looks like on the terminal, for the end-to-end cases.
#pragma once

#include <sys/wait.h>

#include <string>

#include "support/vterm_screen.h"

namespace e2e {

constexpr uint32_t kRed = 0xAA0000;
constexpr uint32_t kBlue = 0x0000AA;
constexpr uint32_t kGrey = 0xAAAAAA;
constexpr uint32_t kWhite = 0xFFFFFF;

// The menu is up, with the highlight on the item of `task`.
inline bool menu_with_highlight(const VtermScreen& s, int task) {
    const int row = 11 + task;
    return s.altscreen() && s.glyph(2, 15) == U'\u2554' && s.glyph(21, 64) == U'\u255D' &&
           s.text(11, 23, 13) == "Exit MarlGATE" && s.cell(row, 23).bg.rgb == kBlue &&
           s.text(24, 18, 45) == " Use \u2191 or \u2193 keys to select, ENTER to execute ";
}

inline bool menu_up(const VtermScreen& s) { return menu_with_highlight(s, 0); }

// The row of the screen holding `text` from its first column, or 0.
inline int row_starting_with(const VtermScreen& s, const std::string& text) {
    for (int r = 1; r <= s.rows(); ++r) {
        if (s.row_text(r).rfind(text, 0) == 0) return r;
    }
    return 0;
}

// The row of the screen holding `text` anywhere, or 0.
inline int row_holding(const VtermScreen& s, const std::string& text) {
    for (int r = 1; r <= s.rows(); ++r) {
        if (s.row_text(r).find(text) != std::string::npos) return r;
    }
    return 0;
}

// The terminal as the user had it: the main screen, the cursor shown, no
// mouse reports.
inline bool terminal_given_back(const VtermScreen& s) {
    return !s.altscreen() && s.cursor_visible() && s.mouse_mode() == 0;
}

inline std::string describe_status(int status) {
    if (status == -1) return "still running";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

inline std::string exited_with(int code) { return "exit " + std::to_string(code); }
inline std::string killed_by(int sig) { return "signal " + std::to_string(sig); }

}  // namespace e2e
