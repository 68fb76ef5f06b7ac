/*
 * Turns the bytes kept from the terminal into input events, in order. Each fill() ends in
 * arrived(), which dates the bytes; next() decodes at front_, passes over what is no event, and
 * leaves an event there until take() moves front_ past it. Searches for a key decode the same
 * bytes with a cursor of their own, so front_ stays put.
 */
#include "platform/host/pending_input.h"

#include <algorithm>

#include "platform/bios.h"
#include "platform/host/host_clock.h"

namespace {

bool is_esc(BiosKey key) { return key.scan == SCAN_ESC; }

}  // namespace

PendingInput::PendingInput(uint64_t esc_delay_ns, size_t most)
    : esc_delay_ns_(esc_delay_ns), most_(std::max(most, kLongestFixedSequence)) {}

void PendingInput::arrived(size_t before, uint64_t now) {
    // A read that brought nothing leaves the time alone, so empty reads do not put off the end of
    // the Esc delay.
    if (bytes_.size() != before) last_rx_ns_ = now;
    more_in_terminal_ = room() == 0;
}

// A sequence cut short where reading stopped may go on in the terminal.
bool PendingInput::timed_out(uint64_t now) const {
    return !more_in_terminal_ && now - last_rx_ns_ >= esc_delay_ns_ && now >= hold_until_ns_;
}

bool PendingInput::next(uint64_t now, InputEvent& event) {
    const bool timed_out = this->timed_out(now);
    for (;;) {
        InputBytes in{reinterpret_cast<const uint8_t*>(bytes_.data()) + front_, bytes_.size() - front_};
        if (tail_.active()) {
            tail_.drop(in);
            // Once the delay is over the rest is no longer waited for, and what follows is decoded
            // afresh.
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
                // The decoder started at front_, so in.pos is this event's size alone; calling
                // next() again before take() gives the same event.
                event_size_ = in.pos;
                return true;
            case DecodeStatus::swallowed:
                front_ += in.pos;
                break;
            case DecodeStatus::empty:
                return false;
            case DecodeStatus::incomplete:
                // With room left, the missing bytes can still be read; with none, returning here
                // would block input for good.
                if (room() > 0) return false;
                // All that is kept is this one sequence, and it goes on: it
                // can never be decoded.
                tail_.give_up(in);
                front_ += in.pos;
                break;
        }
    }
}

// The rest of a sequence given up, at the front, holds only parameter,
// intermediate and final bytes: none of them is a key that is looked for.
bool PendingInput::find_key(uint64_t now, bool (*wanted)(BiosKey), size_t& at, size_t& size, BiosKey& key) {
    InputBytes in{reinterpret_cast<const uint8_t*>(bytes_.data()) + front_, bytes_.size() - front_};
    const bool timed_out = this->timed_out(now);
    InputEvent event{};
    for (;;) {
        const size_t start = in.pos;
        const DecodeStatus status = decode_input(in, timed_out, event);
        awaiting_more_ = status == DecodeStatus::incomplete;
        switch (status) {
            case DecodeStatus::event:
                if (event.kind == InputEvent::Kind::key && wanted(event.key)) {
                    at = start;
                    size = in.pos - start;
                    key = event.key;
                    return true;
                }
                break;
            case DecodeStatus::swallowed:
                break;
            case DecodeStatus::incomplete:
            case DecodeStatus::empty:
                return false;
        }
    }
}

bool PendingInput::holds_esc(uint64_t now) {
    size_t at = 0, size = 0;
    BiosKey key{};
    return find_key(now, is_esc, at, size, key);
}

bool PendingInput::take_out_key(uint64_t now, bool (*wanted)(BiosKey), BiosKey& key) {
    size_t at = 0, size = 0;
    if (!find_key(now, wanted, at, size, key)) return false;
    // The position counts from front_, not from the start of bytes_: with front_ 4 and at 3, byte
    // 7 goes. event_size_ is not adjusted, so call next() again before take().
    bytes_.erase(front_ + at, size);
    return true;
}

uint64_t PendingInput::wait_cap(uint64_t now, uint64_t cap) const {
    // The later of the two times counts, because timed_out() asks for both to have passed.
    return awaiting_more_ ? remaining(std::max(last_rx_ns_ + esc_delay_ns_, hold_until_ns_), now, cap) : cap;
}
