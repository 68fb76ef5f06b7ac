#include "platform/host/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/input_decoder.h"
#include "platform/host/screen_diff.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_caps.h"
#include "platform/model/machine.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kRefreshNs = 1'000'000'000 / 60;
constexpr uint64_t kIdleNs = 100 * kMs;
// Between refreshes the terminal is read at most this often from the
// program's busy loops (retrace waits, tick waits).
constexpr uint64_t kReadNs = 2 * kMs;
// And the screen looked at for changes at most this often.
constexpr uint64_t kLookNs = 1 * kMs;
// A change of the mouse buttons waits this long at most for the program to
// read it before the input behind it goes on regardless.
constexpr uint64_t kMouseHoldNs = 250 * kMs;
// How far the machine may run ahead of the clock before it is made to wait.
constexpr uint64_t kPaceSlackNs = 1 * kMs;
// What a pacing sleep is ever shortened by, at most.
constexpr uint64_t kMaxOversleepNs = kPaceSlackNs / 2;

uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// BIOS ticks (1193180/65536 a second) since local midnight.
uint32_t ticks_since_midnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const double seconds =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(ts.tv_nsec) / 1e9;
    return static_cast<uint32_t>(seconds * 1193180.0 / 65536.0);
}

class TerminalHost final : public Host {
public:
    explicit TerminalHost(const TerminalCaps& caps)
        : style_{caps.depth, !colour_adapter_for(caps.colours)},
          esc_delay_ns_(static_cast<uint64_t>(esc_delay_ms(std::getenv("ESCDELAY"))) * kMs) {}

    void start() {
        term_enter();
        term_size(rows_, cols_);
        invalidate();
    }

    uint64_t clock_ns() override { return monotonic_ns(); }
    uint32_t start_ticks() override { return ticks_since_midnight(); }

    // The retrace waits of the explode and the dissolve run at the old
    // machine's pace: once the machine is a little ahead, sleep it back.
    // A sleep ends late by a fairly steady amount on a given host (tens of
    // microseconds, once a millisecond here), and whatever it oversleeps
    // the machine's clock takes on when it next syncs, so the sleep aims
    // that much early.
    void wait_until(Machine&, uint64_t clock_ns) override {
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

    // The terminal is read at most every kReadNs here: a poll loop comes
    // back to idle() within microseconds, and idle() waits on the terminal,
    // so nothing that arrives in between waits for it.
    void sync(Machine& m, SyncPoint why) override {
        const uint64_t now = monotonic_ns();
        const bool busy_loop = why == SyncPoint::status_port || why == SyncPoint::tick_read;
        const bool read_due = now - last_read_ns_ >= kReadNs;
        if (!busy_loop || read_due) {
            take_events();
            if (read_due) read_terminal(now);
            deliver(m, now, why);
        }
        refresh_if_due(m, now);
    }

    void idle(Machine& m, SyncPoint why) override {
        uint64_t now = monotonic_ns();
        take_events();
        refresh_if_due(m, now, true);
        uint64_t wait = kIdleNs;
        if (!held() && screen_dirty(m)) wait = remaining(last_refresh_ns_ + kRefreshNs, now, wait);
        if (awaiting_more_) wait = remaining(last_rx_ns_ + esc_delay_ns_, now, wait);
        if (mouse_unread_) wait = remaining(mouse_changed_ns_ + kMouseHoldNs, now, wait);
        pollfd fds[2] = {{term_wake_fd(), POLLIN, 0}, {term_fd(), POLLIN, 0}};
        // While the screen is held the terminal's bytes stay where they are.
        const nfds_t count = held() ? 1 : 2;
        const int ready = ::poll(fds, count, static_cast<int>((wait + kMs - 1) / kMs));
        if (ready > 0 && count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (fds[1].revents & POLLIN) == 0) {
            term_hang_up();
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) term_drain_wake();
        now = monotonic_ns();
        take_events();
        // A wait that ends with nothing to read has looked at the terminal
        // just now: the sync points right after it need not read it again.
        if (ready > 0 && count == 2 && (fds[1].revents & POLLIN) != 0) {
            read_terminal(now);
        } else if (count == 2) {
            last_read_ns_ = now;
        }
        deliver(m, now, why);
    }

    long write_stream(uint16_t handle, const void* bytes, size_t count) override {
        if (handle != 1 && handle != 2) return -EBADF;
        const auto* p = static_cast<const char*>(bytes);
        if (!messages_.empty() && messages_.back().handle == handle) {
            messages_.back().bytes.append(p, count);
        } else {
            messages_.push_back(Message{handle, std::string(p, count)});
        }
        return static_cast<long>(count);
    }

    [[noreturn]] void exit(Machine& m, int code) override {
        leave(m);
        std::exit(code);
    }

    int exec(Machine& m, const char* path, const char* const* args) override {
        leave(m);
        ::execv(path, const_cast<char* const*>(args));
        const int err = errno;
        start();
        return err;
    }

    void speaker_on(Machine&) override { bell_ = true; }

private:
    struct Message {
        uint16_t handle;
        std::string bytes;
    };

    static uint64_t remaining(uint64_t deadline, uint64_t now, uint64_t cap) {
        if (deadline <= now) return 0;
        return deadline - now < cap ? deadline - now : cap;
    }

    bool held() const { return !size_fits(rows_, cols_); }

    void invalidate() {
        full_repaint_ = true;
        notice_shown_ = false;
        cursor_known_ = false;
    }

    bool screen_dirty(Machine& m) const {
        return full_repaint_ || std::memcmp(sent_, m.displayed_page(), kScreenBytes) != 0;
    }

    // A resize or a return from suspension: the terminal may have reflowed,
    // cleared or been drawn over, so everything is sent again.
    void take_events() {
        if (term_take_redraw()) {
            term_size(rows_, cols_);
            invalidate();
        }
    }

    void read_terminal(uint64_t now) {
        last_read_ns_ = now;
        if (held()) return;
        const size_t before = pending_.size();
        if (!term_read(pending_)) term_hang_up();
        if (pending_.size() != before) last_rx_ns_ = now;
    }

    // Decodes what has come and hands it to the machine: keys to the BIOS
    // buffer (kept back while it is full), mouse reports to the driver.  The
    // driver holds only the latest state, so a press and its release that
    // come together would never be seen: after a change of the buttons the
    // rest waits until the program has read the mouse.
    void deliver(Machine& m, uint64_t now, SyncPoint why) {
        if (held()) return;
        if (mouse_unread_) {
            // The program reads the mouse right after this sync point.
            if (why == SyncPoint::mouse_state) {
                mouse_unread_ = false;
                return;
            }
            if (now - mouse_changed_ns_ < kMouseHoldNs) return;
            mouse_unread_ = false;
        }
        const bool timed_out = now - last_rx_ns_ >= esc_delay_ns_;
        size_t taken = 0;
        for (;;) {
            InputBytes in{reinterpret_cast<const uint8_t*>(pending_.data()) + taken, pending_.size() - taken};
            InputEvent ev{};
            const DecodeStatus status = decode_input(in, timed_out, ev);
            awaiting_more_ = status == DecodeStatus::incomplete;
            if (status == DecodeStatus::empty || status == DecodeStatus::incomplete) break;
            if (status == DecodeStatus::event) {
                if (ev.kind == InputEvent::Kind::key) {
                    if (mouse_unread_ || !m.push_key(BiosKey{ev.key.ch, ev.key.scan})) break;
                } else {
                    const uint16_t before = mouse_.buttons;
                    MouseSnapshot next = mouse_;
                    next.apply(ev.mouse);
                    const bool pressed = next.buttons != before && (next.buttons & before) == before;
                    // Buttons that went down together are seen together, as
                    // a driver polled once would see them (both buttons:
                    // cancel); anything else behind a change waits for the
                    // program to read it.
                    if (mouse_unread_ && !(pressed && presses_only_)) break;
                    mouse_ = next;
                    m.mouse_report(mouse_.buttons, mouse_.x, mouse_.y);
                    if (mouse_.buttons != before && m.mouse_present()) {
                        presses_only_ = mouse_unread_ ? presses_only_ && pressed : pressed;
                        mouse_unread_ = true;
                        mouse_changed_ns_ = now;
                    }
                }
            }
            taken += in.pos;
        }
        pending_.erase(0, taken);
    }

    // At most ~60 refreshes a second, and only one that sent something
    // counts.  While the program draws, the screen goes out a frame after
    // the last refresh, or a frame after the drawing began when it begins
    // after a quiet spell: a change that takes a few milliseconds (a
    // highlight moved cell by cell with the retrace waits) then goes out
    // whole, in one piece, when the program next waits for the user, which
    // sends at once whenever a frame has passed since the last refresh.
    void refresh_if_due(Machine& m, uint64_t now, bool idle = false) {
        if (idle) {
            if (now - last_refresh_ns_ >= kRefreshNs) refresh(m, now);
            return;
        }
        if (now - last_look_ns_ < kLookNs) return;
        last_look_ns_ = now;
        if (!screen_dirty(m)) {
            drawing_ = false;
        } else if (!drawing_) {
            drawing_ = true;
            if (now - last_refresh_ns_ >= kRefreshNs) frame_due_ns_ = now + kRefreshNs;
        }
        if (now - last_refresh_ns_ < kRefreshNs || now < frame_due_ns_) return;
        refresh(m, now);
    }

    void refresh(Machine& m, uint64_t now) {
        std::string out;
        if (held()) {
            if (!notice_shown_) {
                out = small_terminal_notice(rows_, cols_);
                notice_shown_ = true;
                full_repaint_ = true;
                cursor_known_ = false;
                last_refresh_ns_ = now;
                if (!term_write(out)) term_hang_up();
            }
            bell_ = false;
            return;
        }
        const uint8_t* page = m.displayed_page();
        if (full_repaint_) {
            screen_clear(writer_, out);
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
        last_refresh_ns_ = now;
        drawing_ = false;
        if (!term_write(out)) term_hang_up();
    }

    void place_cursor(Machine& m, std::string& out) {
        const CursorLook look = cursor_look(m.cursor_shape(), style_.mono);
        if (look == CursorLook::hidden) {
            if (!cursor_known_ || cursor_visible_) out += term_caps().hide_cursor;
            cursor_visible_ = false;
            cursor_known_ = true;
            return;
        }
        int row = m.cursor_row();
        int col = m.cursor_col();
        if (row >= kScreenRows) row = kScreenRows - 1;
        if (col >= kScreenCols) col = kScreenCols - 1;
        screen_move(writer_, row, col, out);
        if (!cursor_known_ || look != cursor_look_) out += term_cursor_style(cursor_style(look));
        if (!cursor_known_ || !cursor_visible_) out += term_caps().show_cursor;
        cursor_look_ = look;
        cursor_visible_ = true;
        cursor_known_ = true;
    }

    // The program ends or hands over: the screen as it stands is shown,
    // the terminal put back, and the program's messages written where the
    // user will read them.
    void leave(Machine& m) {
        take_events();
        refresh(m, monotonic_ns());
        term_restore();
        for (const Message& msg : messages_) {
            const char* p = msg.bytes.data();
            size_t n = msg.bytes.size();
            while (n > 0) {
                const ssize_t w = ::write(msg.handle, p, n);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                p += w;
                n -= static_cast<size_t>(w);
            }
        }
        messages_.clear();
    }

    RenderStyle style_;
    uint64_t esc_delay_ns_;
    int rows_ = kScreenRows;
    int cols_ = kScreenCols;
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
    uint64_t oversleep_ns_ = 0;  // how late a pacing sleep has been ending, on average
    bool drawing_ = false;       // the last look found the screen changed since the last refresh
    uint64_t frame_due_ns_ = 0;  // drawing begun after a quiet spell goes out no sooner
    uint64_t last_read_ns_ = 0;
    uint64_t last_rx_ns_ = 0;
    std::string pending_;
    bool awaiting_more_ = false;  // the bytes pending may be the start of a sequence
    MouseSnapshot mouse_;
    bool mouse_unread_ = false;
    bool presses_only_ = false;  // the unread changes only put buttons down
    uint64_t mouse_changed_ns_ = 0;
    std::vector<Message> messages_;
};

}  // namespace

int terminal_host_main(void (*program)()) {
    std::string error;
    if (!term_open(error)) {
        std::fprintf(stderr, "marlgate: no terminal to run on (%s)\n", error.c_str());
        return 2;
    }
    const TerminalCaps& caps = term_caps();
    MachineConfig config;
    config.video_mode = colour_adapter_for(caps.colours) ? 3 : 7;
    config.ega_bios = false;
    config.mouse_driver = caps.mouse;
    static TerminalHost host(caps);
    // The terminal is taken over first: the machine's start-up (its memory,
    // the clock's time of day) comes after the first byte.
    host.start();
    Machine machine(host, config);
    program();
    host.exit(machine, 0);
}
