// The terminal host's input side: the bytes the terminal sends, read when
// the machine can take them, decoded and handed to it as BIOS keys and
// mouse driver state, with the Esc delay and the hold after a change of
// the mouse buttons; and the wait for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/input_decoder.h"
#include "platform/host/pending_input.h"
#include "platform/host/screen_size.h"
#include "platform/host/terminal_probe.h"
#include "platform/model/host.h"

class Machine;

// The mouse driver's view of the reports so far: a button mask (bit 0 left,
// bit 1 right, bit 2 middle) and the pointer's pixel position, the top-left
// corner of its cell (x = 8(c-1), y = 8(r-1)).
struct MouseSnapshot {
    uint16_t buttons = 0;
    int x = 0;
    int y = 0;
    void apply(const MouseEvent& event);
};

class InputPump {
public:
    // The most bytes kept from the terminal: more than the BIOS buffer's 15
    // keys take, and more than any key's or mouse report's sequence.
    static constexpr size_t kKept = 256;

    explicit InputPump(uint64_t esc_delay_ns);

    // Where the screen stands on the terminal and how many of its rows it
    // shows, and whether the terminal is too small for it: its input then
    // waits, but for the notice's way out and the keys that raise signals.
    void place(bool held, int origin_row, int origin_col, int shown_rows);
    // Esc came while the terminal was too small: the user leaves.
    bool leave_asked() const { return leave_asked_; }

    // The terminal was asked what it can do at `now`; its answers are
    // taken from the input as they come, and never handed over.
    void abilities_asked(uint64_t now);

    // The terminal has not been read for a while (from the program's busy
    // loops it is read at most this often).
    bool read_due(uint64_t now) const;
    // Reads what the terminal has sent, as far as the machine can take it.
    void read(uint64_t now);
    // Hands what has come to the machine.
    void deliver(Machine& m, uint64_t now, SyncPoint why);
    // Whether input was handed over since the last call.
    bool take_delivered();

    // The longest a wait may last from `now`, at most `cap`, for the Esc
    // delay and the mouse hold to end on time.
    uint64_t wait_cap(uint64_t now, uint64_t cap) const;
    // Blocks until the terminal has bytes the machine can take, the wake-up
    // is written (a resize, a stop, a signal) or `wait_ns` has passed; then
    // reads what came.  Ends the process when the terminal hangs up.
    void wait(uint64_t wait_ns);

private:
    // Bytes are read only while the machine can take them, or, to be looked
    // through, as far as they are kept: the rest waits in the kernel, so a
    // long paste costs no memory.
    bool wants_bytes() const;
    void take_reply(const TerminalReply& reply, uint64_t now);
    void raise_waiting_signal_keys(uint64_t now);

    bool held_ = false;
    bool leave_asked_ = false;
    int origin_row_ = 0;
    int origin_col_ = 0;
    int shown_rows_ = kScreenRows;
    uint64_t last_read_ns_ = 0;
    PendingInput pending_;
    TerminalProbe probe_;
    bool stalled_ = false;  // the bytes pending hold input the machine cannot take yet
    bool delivered_ = false;
    MouseSnapshot mouse_;
    bool mouse_unread_ = false;
    bool presses_only_ = false;  // the unread changes only put buttons down
    uint64_t mouse_changed_ns_ = 0;
};
