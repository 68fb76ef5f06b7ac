#include "platform/host/frame_watch.h"

#include <cstring>

namespace {

constexpr int kRowBytes = kScreenCols * 2;
// A frame of the explode is one row above the last on each side, and up
// to four columns left of it.
constexpr int kMaxColumnStep = 4;

bool same_cell(const uint8_t* a, const uint8_t* b, int col) {
    return a[2 * col] == b[2 * col] && a[2 * col + 1] == b[2 * col + 1];
}

}  // namespace

// A change at (row, col) before a start in reading order ends what was
// drawn from that start.  It begins a new frame when that start was the
// top-left corner of a frame (at least two rows were drawn from it) and the
// change stands one row above it or on its row, left of it by no more than
// the explode's step.
bool FrameWatch::ends_frame_corner(int row, int col) {
    bool frame = false;
    while (depth_ > 0) {
        const Start& s = starts_[depth_ - 1];
        if (row > s.row || (row == s.row && col >= s.col)) break;
        --depth_;
        const bool near = (row == s.row - 1 && col <= s.col) || (row == s.row && col < s.col);
        if (s.bottom > s.row && near && col >= s.col - kMaxColumnStep) frame = true;
    }
    return frame;
}

// A change left of a start makes it no corner of what was drawn from it;
// the starts kept reach down to the change.
void FrameWatch::drop_starts_right_of(int left, int bottom) {
    int kept = 0;
    for (int i = 0; i < depth_; ++i) {
        if (starts_[i].col > left) continue;
        starts_[kept] = starts_[i];
        if (bottom > starts_[kept].bottom) starts_[kept].bottom = bottom;
        ++kept;
    }
    depth_ = kept;
}

// When the starts run out, the oldest goes: a frame's corner is never far
// down, since each frame begins afresh.
void FrameWatch::push_start(int row, int col, int bottom) {
    if (depth_ == kMaxStarts) {
        std::memmove(starts_, starts_ + 1, sizeof(Start) * (kMaxStarts - 1));
        --depth_;
    }
    starts_[depth_++] = Start{row, col, bottom};
}

bool FrameWatch::look(const uint8_t* page) {
    const uint8_t* last = pages_[current_];
    if (seen_ && std::memcmp(last, page, kScreenBytes) == 0) return false;
    bool frame = false;
    if (seen_) {
        int top = -1, bottom = -1, left = kScreenCols, first_col = 0;
        for (int r = 0; r < kScreenRows; ++r) {
            const uint8_t* was = last + r * kRowBytes;
            const uint8_t* now = page + r * kRowBytes;
            if (std::memcmp(was, now, kRowBytes) == 0) continue;
            int from = 0;
            while (same_cell(was, now, from)) ++from;
            if (top < 0) {
                top = r;
                first_col = from;
            }
            bottom = r;
            if (from < left) left = from;
        }
        frame = ends_frame_corner(top, first_col);
        if (frame) depth_ = 0;
        drop_starts_right_of(left, bottom);
        if (left == first_col) push_start(top, first_col, bottom);
    }
    seen_ = true;
    current_ = 1 - current_;
    std::memcpy(pages_[current_], page, kScreenBytes);
    return frame;
}
