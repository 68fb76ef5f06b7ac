// The system timer as the program meets it: the BIOS tick count that the
// timer interrupt advances (channel 0), and channel 2 with the speaker gate
// (its ports and the system port).
#pragma once

#include <cstdint>

#include "platform/pc_map.h"

class Bus;

class Timer {
public:
    // The tick count starts at `start_ticks` (ticks since midnight).
    Timer(Bus& bus, uint32_t start_ticks);

    // `ns` nanoseconds passed.  With interrupts on the timer interrupt runs
    // as often as it would have; with them off the first tick that falls
    // due is held by the interrupt controller and the others are lost.
    void run(uint64_t ns, bool interrupts_on);
    // Interrupts came back on: a held tick runs now.
    void unmask();
    // Nanoseconds until the next timer interrupt falls due.
    uint64_t ns_to_next_tick() const;

    void out(uint16_t port, uint8_t value);
    uint8_t in_speaker_port() const { return port61_; }

    uint16_t channel2_reload() const { return reload_; }
    bool speaker_sounding() const { return (port61_ & SPEAKER_BITS) == SPEAKER_BITS; }

private:
    void tick();
    void write_control(uint8_t value);
    void write_channel2(uint8_t value);

    Bus& bus_;
    // Time in units of 1/(PIT clock) ns not yet a whole tick.
    uint64_t pending_ = 0;
    bool held_ = false;  // a timer interrupt requested while interrupts were off
    uint8_t port61_ = 0;
    uint16_t reload_ = 0;
    uint8_t access_ = 3;      // 1 low byte only, 2 high byte only, 3 low then high
    bool high_next_ = false;  // lo/hi access: the next byte written is the high one
};
