// The terminal host's output side: the displayed page sent to the terminal
// at most ~60 times a second and at the end of each frame of the explode,
// only what changed, the cursor placed as the BIOS shape says, the bell;
// the small-terminal notice while the terminal is too small; and the
// pacing that keeps the machine at the old PC's speed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/frame_watch.h"
#include "platform/host/screen_diff.h"
#include "platform/host/terminal_caps.h"

class Machine;

class Refresher {
public:
    explicit Refresher(const RenderStyle& style) : style_(style) {}

    // The terminal was taken over, resized or resumed: its size is read
    // again and everything is sent at the next refresh.
    void resized();
    // The terminal is too small for the screen: drawing and input wait.
    bool held() const { return !size_fits(writer_.term_rows, writer_.term_cols); }
    // Where the screen's top left cell stands on the terminal (centred on a
    // larger one), and how many of its rows are shown.
    int origin_row() const { return writer_.origin_row; }
    int origin_col() const { return writer_.origin_col; }
    int shown_rows() const { return writer_.shown_rows; }

    // A refresh point in the program's busy loops, and one where it waits
    // for the user.
    void refresh_if_due(Machine& m, uint64_t now);
    void refresh_idle(Machine& m, uint64_t now);
    // A retrace wait: when the explode has just begun a new frame, the one
    // it finished goes out whole, whenever the last refresh was.
    void refresh_if_frame_done(Machine& m, uint64_t now);
    // The program looks for input: what it drew before is done.
    void drawing_paused() { frames_.forget(); }
    // Sends whatever differs from what the terminal shows, now.
    void refresh(Machine& m, uint64_t now);
    // The longest a wait may last from `now`, at most `cap`, for what the
    // terminal does not show yet (cells, cursor, bell) to go out on time.
    uint64_t wait_cap(Machine& m, uint64_t now, uint64_t cap) const;

    void ring_bell() { bell_ = true; }

    // Sleeps until the clock reads `clock_ns`, when the machine has run
    // ahead of it.
    void pace(uint64_t clock_ns);
    // The clock the machine runs by, at host time `now`: held back while
    // the machine makes up time it lost.
    uint64_t machine_clock(uint64_t now) const;
    // The machine waited for the user: it owes no time.
    void owe_nothing(uint64_t now) { machine_ns_ = now; }

private:
    void send(Machine& m, const uint8_t* page, uint64_t now);
    void invalidate();
    bool screen_dirty(Machine& m) const;
    bool cursor_stale(Machine& m) const;
    int cursor_row(Machine& m) const;
    int cursor_col(Machine& m) const;
    void place_cursor(Machine& m, std::string& out);

    RenderStyle style_;
    FrameWatch frames_;
    uint8_t sent_[kScreenBytes] = {};
    WriterState writer_;
    bool full_repaint_ = true;
    bool notice_shown_ = false;
    bool cursor_known_ = false;
    bool cursor_visible_ = false;
    CursorLook cursor_look_ = CursorLook::underline;
    bool bell_ = false;
    uint64_t last_refresh_ns_ = 0;
    uint64_t last_look_ns_ = 0;
    bool drawing_ = false;       // the last look found the screen changed since the last refresh
    uint64_t frame_due_ns_ = 0;  // drawing begun after a quiet spell goes out no sooner
    uint64_t oversleep_ns_ = 0;  // how late a pacing sleep has been ending, on average
    uint64_t machine_ns_ = 0;    // the machine's own time, as it last asked to be paced
};
