#include "platform/host/refresher.h"

#include <cstring>
#include <ctime>

#include "platform/host/host_clock.h"
#include "platform/host/terminal.h"
#include "platform/model/machine.h"
#include "platform/model/video_bios.h"

namespace {

constexpr uint64_t kRefreshNs = 1'000'000'000 / 60;
// Longer than the longest highlight move (two bars of 35 cells, a line
// time each: 4.5 ms).
constexpr uint64_t kFirstFrameNs = 6 * kMs;
// The screen is looked at for changes at most this often.
constexpr uint64_t kLookNs = 1 * kMs;
// How far the machine may run ahead of the clock before it is made to wait.
constexpr uint64_t kPaceSlackNs = 1 * kMs;
// How much lost time the machine makes up: one display frame of the
// colour adapter.
constexpr uint64_t kCatchUpNs = 16'690'000;
// What a pacing sleep is ever shortened by, at most.
constexpr uint64_t kMaxOversleepNs = kPaceSlackNs / 2;

}  // namespace

void Refresher::resized() {
    int rows = 0, cols = 0;
    term_size(rows, cols);
    screen_place(writer_, rows, cols);
    writer_.row = writer_.col = -1;
    invalidate();
}

void Refresher::invalidate() {
    full_repaint_ = true;
    notice_shown_ = false;
    cursor_known_ = false;
}

bool Refresher::screen_dirty(Machine& m) const {
    return full_repaint_ || std::memcmp(sent_, m.video().displayed_page(), kScreenBytes) != 0;
}

int Refresher::cursor_row(Machine& m) const {
    return m.video().cursor_row() < writer_.shown_rows ? m.video().cursor_row() : writer_.shown_rows - 1;
}

int Refresher::cursor_col(Machine& m) const {
    return m.video().cursor_col() < kScreenCols ? m.video().cursor_col() : kScreenCols - 1;
}

bool Refresher::cursor_stale(Machine& m) const {
    if (!cursor_known_) return true;
    const CursorLook look = cursor_look(m.video().cursor_shape(), style_.mono);
    if (look == CursorLook::hidden) return cursor_visible_;
    return !cursor_visible_ || look != cursor_look_ || writer_.row != cursor_row(m) || writer_.col != cursor_col(m);
}

uint64_t Refresher::wait_cap(Machine& m, uint64_t now, uint64_t cap) const {
    const bool unsent = held() ? !notice_shown_ : bell_ || screen_dirty(m) || cursor_stale(m);
    return unsent ? remaining(last_refresh_ns_ + kRefreshNs, now, cap) : cap;
}

// The retrace waits of the explode and the dissolve run at the old
// machine's pace: once the machine is a little ahead, sleep it back.  A
// sleep ends late by a fairly steady amount on a given host (tens of
// microseconds, once a millisecond here), and whatever it oversleeps the
// machine has to make up in a rush afterwards (machine_clock), so the sleep
// aims that much early and the pace stays even.
void Refresher::pace(uint64_t clock_ns) {
    if (clock_ns > machine_ns_) machine_ns_ = clock_ns;
    const uint64_t now = monotonic_ns();
    if (clock_ns <= now + kPaceSlackNs) return;
    const uint64_t ahead = clock_ns - now;
    const uint64_t sleep = ahead > oversleep_ns_ ? ahead - oversleep_ns_ : 0;
    const timespec ts{static_cast<time_t>(sleep / 1'000'000'000ull), static_cast<long>(sleep % 1'000'000'000ull)};
    nanosleep(&ts, nullptr);
    const uint64_t woke = monotonic_ns();
    uint64_t late = woke > now + sleep ? woke - (now + sleep) : 0;
    if (late > kMaxOversleepNs) late = kMaxOversleepNs;
    oversleep_ns_ = (oversleep_ns_ * 7 + late) / 8;
}

// Time the machine loses to the host (a wake-up that comes late on a busy
// system, a slow write to the terminal) is made up, up to a display frame,
// by letting it run without pacing sleeps until it is back on time: its
// clock stays where the machine is instead of jumping to the host's, so
// the explode keeps the adapter's pace as a whole, its next frames only
// coming closer together.  Time lost beyond that is given up.
uint64_t Refresher::machine_clock(uint64_t now) const {
    if (machine_ns_ >= now) return now;
    return now - machine_ns_ <= kCatchUpNs ? machine_ns_ : now - kCatchUpNs;
}

// When the program waits for the user, whatever a frame has passed since
// the last refresh goes out at once.
void Refresher::refresh_idle(Machine& m, uint64_t now) {
    if (now - last_refresh_ns_ >= kRefreshNs) refresh(m, now);
}

// At most ~60 refreshes a second, and only one that sent something counts.
// While the program draws, the screen goes out a frame after the last
// refresh, or, when the drawing begins after a quiet spell, once it has
// gone on for longer than a highlight move takes: a move (a few
// milliseconds, cell by cell with the retrace waits) then goes out whole,
// in one piece, when the program next waits for the user, and the first
// sight of a longer drawing (the dissolve after Esc) comes soon after the
// key that began it.
void Refresher::refresh_if_due(Machine& m, uint64_t now) {
    if (now - last_look_ns_ < kLookNs) return;
    last_look_ns_ = now;
    if (!screen_dirty(m)) {
        drawing_ = false;
    } else if (!drawing_) {
        drawing_ = true;
        if (now - last_refresh_ns_ >= kRefreshNs) frame_due_ns_ = now + kFirstFrameNs;
    }
    if (now - last_refresh_ns_ < kRefreshNs || now < frame_due_ns_) return;
    refresh(m, now);
}

void Refresher::refresh_if_frame_done(Machine& m, uint64_t now) {
    if (!held() && frames_.look(m.video().displayed_page())) send(m, frames_.previous(), now);
}

void Refresher::refresh(Machine& m, uint64_t now) { send(m, m.video().displayed_page(), now); }

void Refresher::send(Machine& m, const uint8_t* page, uint64_t now) {
    std::string out;
    if (held()) {
        if (!notice_shown_) {
            out = small_terminal_notice(writer_.term_rows, writer_.term_cols);
            notice_shown_ = true;
            full_repaint_ = true;
            cursor_known_ = false;
            last_refresh_ns_ = now;
            if (!term_write(out)) term_hang_up();
        }
        bell_ = false;
        return;
    }
    if (full_repaint_) {
        screen_clear(writer_, style_, out);
        screen_diff(nullptr, page, style_, writer_, out);
        full_repaint_ = false;
        std::memcpy(sent_, page, kScreenBytes);
    } else if (std::memcmp(sent_, page, kScreenBytes) != 0) {
        screen_diff(sent_, page, style_, writer_, out);
        std::memcpy(sent_, page, kScreenBytes);
    }
    place_cursor(m, out);
    if (bell_) {
        out += term_caps().ring_bell;
        bell_ = false;
    }
    if (out.empty()) return;
    // Where the terminal can, it shows the refresh whole: no explode frame
    // or highlight move half drawn.
    if (term_whole_frames()) out = "\x1b[?2026h" + out + "\x1b[?2026l";
    last_refresh_ns_ = now;
    drawing_ = false;
    if (!term_write(out)) term_hang_up();
}

void Refresher::place_cursor(Machine& m, std::string& out) {
    const CursorLook look = cursor_look(m.video().cursor_shape(), style_.mono);
    if (look == CursorLook::hidden) {
        if (!cursor_known_ || cursor_visible_) out += term_caps().hide_cursor;
        cursor_visible_ = false;
        cursor_known_ = true;
        return;
    }
    screen_move(writer_, cursor_row(m), cursor_col(m), out);
    if (!cursor_known_ || look != cursor_look_) out += term_cursor_style(cursor_style(look));
    if (!cursor_known_ || !cursor_visible_) out += term_caps().show_cursor;
    cursor_look_ = look;
    cursor_visible_ = true;
    cursor_known_ = true;
}
