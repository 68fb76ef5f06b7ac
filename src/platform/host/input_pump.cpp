#include "platform/host/input_pump.h"

#include <poll.h>

#include <climits>

#include "platform/host/host_clock.h"
#include "platform/host/terminal.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/machine.h"
#include "platform/model/mouse_driver.h"

namespace {

// Between refreshes the terminal is read at most this often from the
// program's busy loops (retrace waits, tick waits).
constexpr uint64_t kReadNs = 2 * kMs;
// A change of the mouse buttons waits this long at most for the program to
// read it before the input behind it goes on regardless.
constexpr uint64_t kMouseHoldNs = 250 * kMs;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool raises_signal(BiosKey key) { return term_key_raises_signal(key.ch); }

}  // namespace

void MouseSnapshot::apply(const MouseEvent& event) {
    x = 8 * (event.col - 1);
    y = 8 * (event.row - 1);
    // The terminal counts left, middle, right; the driver's bits are left, right, middle.
    static constexpr uint16_t kBit[3] = {1, 4, 2};
    switch (event.action) {
        case MouseEvent::Action::press:
            if (event.button < 3) buttons = static_cast<uint16_t>(buttons | kBit[event.button]);
            break;
        case MouseEvent::Action::release:
            if (event.button < 3) buttons = static_cast<uint16_t>(buttons & ~kBit[event.button]);
            break;
        case MouseEvent::Action::release_all:
            buttons = 0;
            break;
        case MouseEvent::Action::motion:
            break;
    }
}

InputPump::InputPump(uint64_t esc_delay_ns) : pending_(esc_delay_ns, kKept) {}

void InputPump::place(bool held, int origin_row, int origin_col, int shown_rows) {
    held_ = held;
    origin_row_ = origin_row;
    origin_col_ = origin_col;
    shown_rows_ = shown_rows;
}

void InputPump::abilities_asked(uint64_t now) {
    probe_.asked(now);
    pending_.hold_cut_sequences_until(probe_.deadline_ns());
}

void InputPump::take_reply(const TerminalReply& reply, uint64_t now) {
    if (!probe_.take(reply, now)) return;
    pending_.hold_cut_sequences_until(0);
    if (probe_.keyboard_protocol()) term_use_keyboard_protocol();
    if (probe_.whole_frames()) term_use_whole_frames();
}

bool InputPump::take_delivered() {
    const bool was = delivered_;
    delivered_ = false;
    return was;
}

bool InputPump::read_due(uint64_t now) const { return now - last_read_ns_ >= kReadNs; }

// While the terminal is too small the bytes are read to find the notice's
// way out, and while the machine cannot take them, to find the keys that
// raise signals; the input before and after them stays pending.
bool InputPump::wants_bytes() const {
    return (held_ || !stalled_ || probe_.keyboard_protocol()) && pending_.room() > 0;
}

void InputPump::read(uint64_t now) {
    last_read_ns_ = now;
    if (!wants_bytes()) return;
    if (!pending_.fill(now, term_read)) term_hang_up();
}

uint64_t InputPump::wait_cap(uint64_t now, uint64_t cap) const {
    cap = pending_.wait_cap(now, cap);
    // Nothing is handed over while the screen is held: only the resize
    // that lets it go, or an Esc, can end the wait usefully.
    if (held_) return cap;
    if (mouse_unread_) cap = remaining(mouse_changed_ns_ + kMouseHoldNs, now, cap);
    return cap;
}

void InputPump::wait(uint64_t wait_ns) {
    // Unwatched, the terminal still reports a hang-up.
    const bool watch = wants_bytes();
    pollfd fds[2] = {{term_wake_fd(), POLLIN, 0}, {term_fd(), static_cast<short>(watch ? POLLIN : 0), 0}};
    int timeout = -1;
    if (wait_ns != kNoDeadline) {
        const uint64_t ms = (wait_ns + kMs - 1) / kMs;
        timeout = ms < INT_MAX ? static_cast<int>(ms) : INT_MAX;
    }
    const int ready = ::poll(fds, 2, timeout);
    if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (fds[1].revents & POLLIN) == 0) {
        term_hang_up();
    }
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) term_drain_wake();
    // A wait that ends with nothing to read has looked at the terminal
    // just now: the sync points right after it need not read it again.
    const uint64_t now = monotonic_ns();
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        read(now);
    } else {
        last_read_ns_ = now;
        if (watch) pending_.nothing_more();
    }
}

// Keys go to the BIOS buffer (kept back while it is full), mouse reports to
// the driver.  The driver holds only the latest state, so a press and its
// release that come together would never be seen: after a change of the
// buttons the rest waits until the program has read the mouse.
void InputPump::deliver(Machine& m, uint64_t now, SyncPoint why) {
    InputEvent ev{};
    if (held_) {
        // The terminal's answers, which come first, are taken as ever, so
        // that a lone Esc behind them need not wait for their deadline.
        while (pending_.next(now, ev) && ev.kind == InputEvent::Kind::reply) {
            take_reply(ev.reply, now);
            pending_.take();
        }
        raise_waiting_signal_keys(now);
        leave_asked_ = pending_.holds_esc(now);
        return;
    }
    if (mouse_unread_) {
        // The program reads the mouse right after this sync point.
        if (why == SyncPoint::mouse_state) {
            mouse_unread_ = false;
            return;
        }
        if (now - mouse_changed_ns_ < kMouseHoldNs) return;
        mouse_unread_ = false;
    }
    stalled_ = false;
    while (pending_.next(now, ev)) {
        if (ev.kind == InputEvent::Kind::reply) {
            take_reply(ev.reply, now);
        } else if (ev.kind == InputEvent::Kind::key && probe_.keyboard_protocol() && term_signal_key(ev.key.ch)) {
            // Ctrl+C and the like, which the terminal no longer turns into signals itself.
        } else if (ev.kind == InputEvent::Kind::key) {
            if (mouse_unread_ || !m.keyboard().push(ev.key)) {
                stalled_ = true;
                pending_.keep();
                break;
            }
            delivered_ = true;
        } else {
            // A report from beside the screen is one from its edge, where the
            // pointer follows; a button pressed there is no press (its
            // release then finds it up), while one pressed on the screen is
            // let go wherever, so that no click stays half done.
            const int col = ev.mouse.col - origin_col_;
            const int row = ev.mouse.row - origin_row_;
            const bool beside = col < 1 || col > kScreenCols || row < 1 || row > shown_rows_;
            if (beside && ev.mouse.action == MouseEvent::Action::press) ev.mouse.action = MouseEvent::Action::motion;
            ev.mouse.col = clamp(col, 1, kScreenCols);
            ev.mouse.row = clamp(row, 1, shown_rows_);
            const uint16_t before = mouse_.buttons;
            MouseSnapshot next = mouse_;
            next.apply(ev.mouse);
            const bool pressed = next.buttons != before && (next.buttons & before) == before;
            // Buttons that went down together are seen together, as a
            // driver polled once would see them (both buttons: cancel);
            // anything else behind a change waits for the program to
            // read it.
            if (mouse_unread_ && !(pressed && presses_only_)) {
                stalled_ = true;
                pending_.keep();
                break;
            }
            mouse_ = next;
            m.mouse().report(mouse_.buttons, mouse_.x, mouse_.y);
            delivered_ = true;
            if (mouse_.buttons != before && m.mouse_present()) {
                presses_only_ = mouse_unread_ ? presses_only_ && pressed : pressed;
                mouse_unread_ = true;
                mouse_changed_ns_ = now;
            }
        }
        pending_.take();
    }
    if (stalled_) raise_waiting_signal_keys(now);
}

// Ctrl+C and the like, which the terminal no longer turns into signals
// itself, act at once, as they do where it does: taken out from among the
// keys that wait.
void InputPump::raise_waiting_signal_keys(uint64_t now) {
    BiosKey key{};
    while (probe_.keyboard_protocol() && pending_.take_out_key(now, raises_signal, key)) term_signal_key(key.ch);
}
