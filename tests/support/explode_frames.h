// The explode as a terminal shows it: the frames a window grows through, and
// a replay of a program's output through a terminal emulator that notes
// which of them stood whole on the screen, in the order they did.
// Header-only, like vterm_screen.h, for the end-to-end tests and the pty
// benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vterm_screen.h"

struct FrameBox {
    int row, col, height, width;
    bool operator==(const FrameBox&) const = default;
};

// The frames the explode draws for the title box and for the drawing
// chooser, from the first one that shows (two rows and two columns at least)
// to the whole window, the last.
inline const std::vector<FrameBox> kTitleBoxFrames{
    {11, 37, 2, 6},  {10, 34, 4, 12}, {9, 31, 6, 18},  {8, 28, 8, 24},  {7, 25, 10, 30},
    {6, 22, 12, 36}, {5, 19, 14, 42}, {4, 16, 16, 48}, {3, 15, 18, 50}, {2, 15, 20, 50},
};
inline const std::vector<FrameBox> kChooserFrames{
    {12, 37, 3, 8},  {11, 33, 5, 16}, {10, 29, 7, 24}, {9, 25, 9, 32}, {8, 21, 11, 40}, {7, 17, 13, 48},
    {6, 13, 15, 56}, {5, 9, 17, 64},  {4, 5, 19, 72},  {3, 1, 21, 80}, {2, 1, 23, 80},  {1, 1, 25, 80},
};

// How a window's frame and inside look: the background colours (24-bit).
struct FrameColours {
    uint32_t frame_bg;
    uint32_t body_bg;
};

// True when the terminal shows `f` as one frame of the explode: its double
// frame whole, and its inside blank.  With `sides_only`, only the corners
// and the side edges are looked at: the finished window, whose top and
// inside carry its texts.
inline bool shows_frame(const VtermScreen& s, const FrameBox& f, const FrameColours& colours, bool sides_only = false) {
    const int last_row = f.row + f.height - 1, last_col = f.col + f.width - 1;
    auto is = [&](int row, int col, char32_t glyph, uint32_t bg) {
        const VtermScreen::Cell c = s.cell(row, col);
        const char32_t g = c.glyph == 0 ? U' ' : c.glyph;
        return g == glyph && c.bg.rgb == bg;
    };
    if (!is(f.row, f.col, U'\u2554', colours.frame_bg) || !is(f.row, last_col, U'\u2557', colours.frame_bg) ||
        !is(last_row, f.col, U'\u255A', colours.frame_bg) || !is(last_row, last_col, U'\u255D', colours.frame_bg))
        return false;
    for (int r = f.row + 1; r < last_row; ++r) {
        if (!is(r, f.col, U'\u2551', colours.frame_bg) || !is(r, last_col, U'\u2551', colours.frame_bg)) return false;
    }
    if (sides_only) return true;
    for (int c = f.col + 1; c < last_col; ++c) {
        if (!is(f.row, c, U'\u2550', colours.frame_bg) || !is(last_row, c, U'\u2550', colours.frame_bg)) return false;
    }
    for (int r = f.row + 1; r < last_row; ++r) {
        for (int c = f.col + 1; c < last_col; ++c) {
            if (!is(r, c, U' ', colours.body_bg)) return false;
        }
    }
    return true;
}

// One explode to look for in a program's output: from byte `from` on, the
// `frames` of a window in `colours`.
struct ExplodeWatch {
    size_t from;
    std::vector<FrameBox> frames;
    FrameColours colours;
};

// A frame seen whole: its index among the window's frames, and the offset
// of the output's byte just after the one that completed it.
struct FrameSeen {
    size_t frame;
    size_t offset;
};

// Replays `output` through a terminal emulator, looking at the screen
// before each escape sequence (a refresh's changes go out row by row, each
// run of cells after a cursor move, so a frame that stood whole on the
// terminal stands whole at one of these points).  For each watch, the
// frames seen whole, each at most once and in the order of the window's
// frames; the last one (the finished window) by its corners and sides,
// after an earlier one.
inline std::vector<std::vector<FrameSeen>> replay_explodes(std::string_view output,
                                                           const std::vector<ExplodeWatch>& watches) {
    VtermScreen screen(25, 80);
    std::vector<std::vector<FrameSeen>> seen(watches.size());
    std::vector<size_t> next(watches.size(), 0);
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\x1b', at + 1);
        if (end == std::string_view::npos) end = output.size();
        screen.feed(output.substr(at, end - at));
        at = end;
        // The watch under way: the last one begun.
        size_t w = watches.size();
        while (w > 0 && watches[w - 1].from >= at) --w;
        if (w == 0) continue;
        --w;
        const std::vector<FrameBox>& f = watches[w].frames;
        for (size_t i = next[w]; i < f.size(); ++i) {
            // The finished window counts once the explode has been seen
            // under way: a window shown before (the menu F10 redraws) has
            // its corners and sides too.
            const bool finished = i + 1 == f.size();
            if (finished && next[w] == 0) break;
            if (shows_frame(screen, f[i], watches[w].colours, finished)) {
                seen[w].push_back({i, at});
                next[w] = i + 1;
                break;
            }
        }
    }
    return seen;
}
