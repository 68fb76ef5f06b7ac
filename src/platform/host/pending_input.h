// The bytes read from the terminal and not yet handed over, decoded in
// turn.  Only so many are kept (the rest waits in the kernel, so a long
// paste costs no memory); a sequence longer than that could never be
// decoded, so it is given up, and reading goes on whatever comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/input_decoder.h"

class PendingInput {
public:
    // `most` is raised to the longest sequence of a fixed length, which
    // must fit.
    PendingInput(uint64_t esc_delay_ns, size_t most);

    // How many bytes may be read now.
    size_t room() const { return most_ - (bytes_.size() - front_); }

    // Reads with `read(into, most)`, which appends at most `most` bytes to
    // `into`, as many as may be kept; returns what `read` returned.
    template <class Read>
    bool fill(uint64_t now, Read&& read) {
        bytes_.erase(0, front_);
        front_ = 0;
        const size_t before = bytes_.size();
        const bool ok = read(bytes_, most_ - before);
        arrived(before, now);
        return ok;
    }

    // A look at the terminal found nothing more to read.
    void nothing_more() { more_in_terminal_ = false; }

    // The next event of the bytes pending, false when there is none (yet).
    // It stays pending until taken.
    bool next(uint64_t now, InputEvent& event);
    void take() { front_ += event_size_; }
    // The event is left pending for later; the terminal may hold more
    // behind it meanwhile.
    void keep() { more_in_terminal_ = true; }

    // Whether Esc is among the keys pending, the next event or any behind
    // it; all of them stay pending.  Bytes at the end that may begin a
    // sequence, a lone Esc among them, are waited for as next() waits.
    bool holds_esc(uint64_t now);
    // The first key pending for which `wanted` is true, the next event or
    // any behind it, is taken out into `key`, the rest staying pending in
    // order; false when there is none.  Bytes at the end are waited for as
    // holds_esc waits.
    bool take_out_key(uint64_t now, bool (*wanted)(BiosKey), BiosKey& key);

    // Until `ns` a sequence cut short waits for its rest however long the
    // bytes pause: the terminal's answers are due, and none may be taken
    // for keys.  0 lets the Esc delay alone decide again.
    void hold_cut_sequences_until(uint64_t ns) { hold_until_ns_ = ns; }

    // The longest a wait may last from `now`, at most `cap`, for the Esc
    // delay to end on time.
    uint64_t wait_cap(uint64_t now, uint64_t cap) const;

private:
    // Where among the bytes pending, from the front, the first key stands
    // for which `wanted` is true.
    bool find_key(uint64_t now, bool (*wanted)(BiosKey), size_t& at, size_t& size, BiosKey& key);
    void arrived(size_t before, uint64_t now);
    // No more bytes have come for the Esc delay: a lone Esc is the key.
    bool timed_out(uint64_t now) const;

    uint64_t esc_delay_ns_;
    size_t most_;
    std::string bytes_;
    size_t front_ = 0;  // the bytes before it are taken
    size_t event_size_ = 0;
    uint64_t last_rx_ns_ = 0;
    uint64_t hold_until_ns_ = 0;
    bool awaiting_more_ = false;     // the bytes pending may be the start of a sequence, or a sequence's rest is due
    bool more_in_terminal_ = false;  // the terminal may hold more: reading stopped at the limit or behind a kept event
    SequenceTail tail_;
};
