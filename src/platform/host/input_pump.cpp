#include "platform/host/input_pump.h"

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

}  // namespace

bool InputPump::read_due(uint64_t now) const { return now - last_read_ns_ >= kReadNs; }

void InputPump::read(uint64_t now, bool held) {
    last_read_ns_ = now;
    if (held) return;
    const size_t before = pending_.size();
    if (!term_read(pending_)) term_hang_up();
    if (pending_.size() != before) last_rx_ns_ = now;
}

uint64_t InputPump::wait_cap(uint64_t now, uint64_t cap) const {
    if (awaiting_more_) cap = remaining(last_rx_ns_ + esc_delay_ns_, now, cap);
    if (mouse_unread_) cap = remaining(mouse_changed_ns_ + kMouseHoldNs, now, cap);
    return cap;
}

// Keys go to the BIOS buffer (kept back while it is full), mouse reports to
// the driver.  The driver holds only the latest state, so a press and its
// release that come together would never be seen: after a change of the
// buttons the rest waits until the program has read the mouse.
void InputPump::deliver(Machine& m, uint64_t now, SyncPoint why, bool held) {
    if (held) return;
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
                if (mouse_unread_ || !m.keyboard().push(BiosKey{ev.key.ch, ev.key.scan})) break;
            } else {
                const uint16_t before = mouse_.buttons;
                MouseSnapshot next = mouse_;
                next.apply(ev.mouse);
                const bool pressed = next.buttons != before && (next.buttons & before) == before;
                // Buttons that went down together are seen together, as a
                // driver polled once would see them (both buttons: cancel);
                // anything else behind a change waits for the program to
                // read it.
                if (mouse_unread_ && !(pressed && presses_only_)) break;
                mouse_ = next;
                m.mouse().report(mouse_.buttons, mouse_.x, mouse_.y);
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
