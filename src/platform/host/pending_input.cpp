#include "platform/host/pending_input.h"

#include <algorithm>

#include "platform/host/host_clock.h"

PendingInput::PendingInput(uint64_t esc_delay_ns, size_t most)
    : esc_delay_ns_(esc_delay_ns), most_(std::max(most, kLongestFixedSequence)) {}

void PendingInput::arrived(size_t before, uint64_t now) {
    if (bytes_.size() != before) last_rx_ns_ = now;
    more_in_terminal_ = room() == 0;
}

bool PendingInput::next(uint64_t now, InputEvent& event) {
    // A sequence cut short where reading stopped may go on in the terminal.
    const bool timed_out = !more_in_terminal_ && now - last_rx_ns_ >= esc_delay_ns_ && now >= hold_until_ns_;
    for (;;) {
        InputBytes in{reinterpret_cast<const uint8_t*>(bytes_.data()) + front_, bytes_.size() - front_};
        if (tail_.active()) {
            tail_.drop(in);
            if (tail_.active() && timed_out) tail_.end(in);
            front_ += in.pos;
            awaiting_more_ = tail_.active();
            if (awaiting_more_) return false;
            continue;
        }
        const DecodeStatus status = decode_input(in, timed_out, event);
        awaiting_more_ = status == DecodeStatus::incomplete;
        switch (status) {
            case DecodeStatus::event:
                event_size_ = in.pos;
                return true;
            case DecodeStatus::swallowed:
                front_ += in.pos;
                break;
            case DecodeStatus::empty:
                return false;
            case DecodeStatus::incomplete:
                if (room() > 0) return false;
                // All that is kept is this one sequence, and it goes on: it
                // can never be decoded.
                tail_.give_up(in);
                front_ += in.pos;
                break;
        }
    }
}

uint64_t PendingInput::wait_cap(uint64_t now, uint64_t cap) const {
    return awaiting_more_ ? remaining(std::max(last_rx_ns_ + esc_delay_ns_, hold_until_ns_), now, cap) : cap;
}
