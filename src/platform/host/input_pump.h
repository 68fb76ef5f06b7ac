// The terminal host's input side: the bytes the terminal sends, read when
// they are due, decoded and handed to the machine as BIOS keys and mouse
// driver state, with the Esc delay and the hold after a change of the
// mouse buttons.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host.h"
#include "platform/host/input_decoder.h"

class Machine;

class InputPump {
public:
    explicit InputPump(uint64_t esc_delay_ns) : esc_delay_ns_(esc_delay_ns) {}

    // The terminal has not been read for a while (from the program's busy
    // loops it is read at most this often).
    bool read_due(uint64_t now) const;
    // Reads what the terminal has sent; nothing while the screen is held.
    void read(uint64_t now, bool held);
    // The terminal was looked at just now and had nothing.
    void looked(uint64_t now) { last_read_ns_ = now; }

    // Hands what has come to the machine; nothing while the screen is held.
    void deliver(Machine& m, uint64_t now, SyncPoint why, bool held);

    // The longest a wait may last from `now`, at most `cap`, for the Esc
    // delay and the mouse hold to end on time.
    uint64_t wait_cap(uint64_t now, uint64_t cap) const;

private:
    uint64_t esc_delay_ns_;
    uint64_t last_read_ns_ = 0;
    uint64_t last_rx_ns_ = 0;
    std::string pending_;
    bool awaiting_more_ = false;  // the bytes pending may be the start of a sequence
    MouseSnapshot mouse_;
    bool mouse_unread_ = false;
    bool presses_only_ = false;  // the unread changes only put buttons down
    uint64_t mouse_changed_ns_ = 0;
};

// What is left of the time to `deadline` from `now`, at most `cap`.
inline uint64_t remaining(uint64_t deadline, uint64_t now, uint64_t cap) {
    if (deadline <= now) return 0;
    return deadline - now < cap ? deadline - now : cap;
}
