// Tells the frames of the explode apart in the displayed page as the
// terminal host sees it at each retrace wait.  The explode draws each frame
// over the last one, from its top-left corner, with no pause between them;
// a refresh made by the clock would show one half drawn, or none of the
// small first ones, so the host sends each frame when the next one begins.
#pragma once

#include <cstdint>

#include "platform/host/screen_size.h"

class FrameWatch {
public:
    // Looks at the page as it stands now (80 x 25 cells).  True when what
    // changed since the last look begins a new frame: the page as it stood
    // at the last look, previous(), is a finished one.
    bool look(const uint8_t* page);
    const uint8_t* previous() const { return pages_[1 - current_]; }
    // The program looks for input: what it drew before is no frame that
    // the next drawing continues.
    void forget() { depth_ = 0; }

private:
    // A change that everything changed after it follows in reading order,
    // none of it further left, as each cell of a frame follows the frame's
    // top-left corner; with the lowest row changed from it on.
    struct Start {
        int row, col;
        int bottom;
    };
    // Enough for a frame's top edge as wide as the screen.
    static constexpr int kMaxStarts = 96;

    bool ends_frame_corner(int row, int col);
    void drop_starts_right_of(int left, int bottom);
    void push_start(int row, int col, int bottom);

    uint8_t pages_[2][kScreenBytes] = {};
    int current_ = 0;
    bool seen_ = false;
    Start starts_[kMaxStarts] = {};
    int depth_ = 0;
};
