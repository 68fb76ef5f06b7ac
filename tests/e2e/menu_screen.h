// What the main menu and the drawing chooser look like on the terminal, for
// the end-to-end cases.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.h"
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

// The cells of a larger terminal around the screen standing at 0-based
// (top, left) that are not blank on black: the first few, and the count.
inline std::string around_the_screen(const VtermScreen& t, int top, int left) {
    std::string out;
    int count = 0;
    for (int r = 1; r <= t.rows(); ++r) {
        for (int c = 1; c <= t.cols(); ++c) {
            if (r > top && r <= top + 25 && c > left && c <= left + 80) continue;
            const VtermScreen::Cell cell = t.cell(r, c);
            const bool blank = cell.glyph == 0 || cell.glyph == U' ';
            if (blank && !cell.bg.is_default && cell.bg.rgb == 0) continue;
            if (++count <= 5) out += "row " + std::to_string(r) + " col " + std::to_string(c) + "\n";
        }
    }
    return count == 0 ? "" : out + std::to_string(count) + " cells not blank on black";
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

// The colour adapter's sixteen colours, as the terminal is sent them in 24 bits.
constexpr std::array<uint32_t, 16> kAdapterColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A whole 80 x 25 screen as it should look: a glyph and an attribute byte
// for every cell, drawn with fills and writers like the program's, and
// compared with what the terminal shows, glyph for glyph and colour for
// colour, the colours as 24-bit values.
class ScreenPicture {
public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;

    explicit ScreenPicture(uint8_t attr) { fill(1, 1, kRows, kCols, attr); }

    void fill(int row, int col, int height, int width, uint8_t attr, char32_t glyph = U' ') {
        for (int r = row; r < row + height; ++r)
            for (int c = col; c < col + width; ++c) at(r, c) = {glyph, attr};
    }
    void recolour(int row, int col, int width, uint8_t attr) {
        for (int c = col; c < col + width; ++c) at(row, c).attr = attr;
    }
    void write(int row, int col, uint8_t attr, std::u32string_view text) {
        for (char32_t g : text) at(row, col++) = {g, attr};
    }
    void write_centred(int row, int left, int right, uint8_t attr, std::u32string_view text) {
        write(row, left + (right - left + 1 - static_cast<int>(text.size())) / 2, attr, text);
    }
    // A double frame round the rectangle, its inside in the same attribute.
    void double_box(int row, int col, int height, int width, uint8_t frame_attr, uint8_t body_attr) {
        fill(row, col, height, width, body_attr);
        fill(row, col, 1, width, frame_attr, U'\u2550');
        fill(row + height - 1, col, 1, width, frame_attr, U'\u2550');
        fill(row, col, height, 1, frame_attr, U'\u2551');
        fill(row, col + width - 1, height, 1, frame_attr, U'\u2551');
        at(row, col).glyph = U'\u2554';
        at(row, col + width - 1).glyph = U'\u2557';
        at(row + height - 1, col).glyph = U'\u255A';
        at(row + height - 1, col + width - 1).glyph = U'\u255D';
    }

    // The screen as a larger terminal shows it, from 0-based terminal row
    // `top` and column `left`.
    ScreenPicture& placed(int top, int left) {
        top_ = top;
        left_ = left;
        return *this;
    }
    // The screen as a terminal of 24 rows shows it: its first 24 rows.
    ScreenPicture& first_rows(int rows) {
        shown_rows_ = rows;
        return *this;
    }

    // Where the terminal differs: one line for each differing cell (the
    // first `limit` of them) and their count; empty when every cell matches.
    std::string differences(const VtermScreen& s, int limit = 12) const {
        std::string out;
        int count = 0;
        for (int r = 1; r <= shown_rows_; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                const Want& w = at(r, c);
                const VtermScreen::Cell got = s.cell(r + top_, c + left_);
                const char32_t glyph = got.glyph == 0 ? U' ' : got.glyph;
                const uint32_t fg = kAdapterColours[w.attr & 0x0F];
                const uint32_t bg = kAdapterColours[(w.attr >> 4) & 0x07];
                if (glyph == w.glyph && got.fg.rgb == fg && got.bg.rgb == bg && !got.fg.indexed && !got.bg.indexed &&
                    !got.fg.is_default && !got.bg.is_default)
                    continue;
                if (++count > limit) continue;
                out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want '" + utf8(w.glyph) + "' " +
                       hex(w.attr, 2) + " (" + hex(fg, 6) + " on " + hex(bg, 6) + "), got '" + utf8(glyph) + "' " +
                       describe(got.fg) + " on " + describe(got.bg) + "\n";
            }
        }
        if (count > limit) out += "... " + std::to_string(count - limit) + " more cells differ\n";
        return out;
    }

private:
    struct Want {
        char32_t glyph;
        uint8_t attr;
    };
    Want& at(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }
    const Want& at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }

    static std::string utf8(char32_t g) {
        std::string s;
        VtermScreen::append_utf8(s, g);
        return s;
    }
    static std::string hex(uint32_t v, int digits) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string s(static_cast<size_t>(digits), '0');
        for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0x0F];
        return s;
    }
    static std::string describe(const VtermScreen::Colour& c) {
        if (c.is_default) return "default";
        if (c.indexed) return "index " + std::to_string(c.index);
        return hex(c.rgb, 6);
    }

    std::array<Want, kRows * kCols> cells_{};
    int top_ = 0;
    int left_ = 0;
    int shown_rows_ = kRows;
};

// Waits until the terminal shows `picture`; if it never does, says where
// it still differs and shows the whole screen.
inline testing::AssertionResult wait_for_picture(PtySession& s, const ScreenPicture& picture) {
    if (s.wait_for([&](const VtermScreen& t) { return picture.differences(t, 0).empty(); })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "\n" << picture.differences(s.screen()) << s.screen().picture();
}

// The nine task labels, in menu order.
constexpr std::array<std::u32string_view, 9> kTaskLabels = {
    U"Exit MarlGATE",
    U"Begin a NEW drawing",
    U"Edit an EXISTING drawing",
    U"Plot a drawing",
    U"Printer Plot a drawing",
    U"Configure AutoCAD",
    U"File Utilities",
    U"Compile shape/font description file",
    U"Convert old drawing file",
};

// The main menu over the start-up's cleared screen, with the highlight on
// the item of `task`.
inline ScreenPicture menu_picture(int task) {
    ScreenPicture p(0x7F);
    p.double_box(2, 15, 20, 50, 0x4F, 0x4F);
    p.fill(3, 65, 19, 2, 0x00);  // the shadow: right of the box, then under it
    p.fill(22, 17, 1, 50, 0x00);
    p.write(2, 31, 0x4F, U" M A R L G A T E ");
    p.write(4, 23, 0x4E, U"(C) 1990 Quillmarsh Software Works");
    p.write(5, 23, 0x4E, U"Version 0.01 (04/11/90) IBM PC");
    p.write(6, 23, 0x4E, U"Drafting Station Front End Edition");
    p.write(7, 23, 0x4E, U"Build 117 - Field Test Release");
    p.write(9, 23, 0x4F, U"Main Menu");
    for (int i = 0; i < 9; ++i) p.write(11 + i, 23, 0x4F, kTaskLabels[static_cast<size_t>(i)]);
    p.recolour(11 + task, 23, static_cast<int>(kTaskLabels[static_cast<size_t>(task)].size()), 0x1F);
    p.write(24, 18, 0x71, U" Use \u2191 or \u2193 keys to select, ENTER to execute ");
    return p;
}

// The drawing chooser over the whole screen: its title on the top edge
// (none for an empty one), the status line on the bottom edge, the names
// down the columns and the highlight bar on the name at `highlighted`
// (none when negative). A bar that moves on leaves its twelve cells in the
// names' colours, blanks too: so do the first move of a list, from the
// second slot to the first name, and each slot in `visited`.
inline ScreenPicture chooser_picture(std::u32string_view title, const std::vector<std::string>& names, int highlighted,
                                     const std::vector<int>& visited = {}) {
    ScreenPicture p(0x17);
    p.double_box(1, 1, 25, 80, 0x71, 0x17);
    if (!title.empty()) p.write_centred(1, 1, 80, 0x74, title);
    p.write_centred(25, 1, 80, 0x74,
                    U" Mouse/Arrow keys = Position \u2502 Left Button/Enter = Select \u2502 Esc = Cancel ");
    for (size_t i = 0; i < names.size(); ++i) {
        const std::u32string name(names[i].begin(), names[i].end());  // the names are ASCII
        p.write(2 + static_cast<int>(i % 23), 2 + 13 * static_cast<int>(i / 23), 0x1F, name);
    }
    auto bar = [&](int slot, uint8_t attr) { p.recolour(2 + slot % 23, 2 + 13 * (slot / 23), 12, attr); };
    if (!names.empty()) bar(1, 0x1F);
    for (int slot : visited) bar(slot, 0x1F);
    if (highlighted >= 0) bar(highlighted, 0x4F);
    return p;
}

}  // namespace e2e
