/*
 * Elapsed time comes in through run, which turns it into ticks of the count in the BIOS data area.
 * A tick that falls due with interrupts off is held until unmask delivers it. Port writes take a
 * separate path: a control byte sets how the following channel 2 bytes form the reload value, and
 * port 61h gates the speaker.
 */
#include "platform/model/timer.h"

#include "platform/model/bda.h"
#include "platform/model/host.h"
#include "platform/model/machine.h"

namespace {

// One tick is 65536 PIT clocks of 1/1193180 s: 65536e9 ns-clocks.
constexpr uint64_t kTickUnits = 65536ull * 1000000000ull;

}  // namespace

Timer::Timer(Machine& m, uint32_t start_ticks) : m_(m) {
    const uint32_t ticks = start_ticks % kTicksPerDay;
    m_.write16(bda::kSegment, bda::kTicks, static_cast<uint16_t>(ticks & 0xFFFF));
    m_.write16(bda::kSegment, bda::kTicks + 2, static_cast<uint16_t>(ticks >> 16));
    m_.write8(bda::kSegment, bda::kMidnight, 0);
}

void Timer::run(uint64_t ns, bool interrupts_on) {
    // ns * kPitHz would leave 64 bits after some four hours (a suspended
    // process, say), so long gaps go in slices.
    constexpr uint64_t kSlice = 1000000000000ull;
    while (ns > 0) {
        const uint64_t step = ns < kSlice ? ns : kSlice;
        ns -= step;
        // The remainder carries over between calls, so no time is lost to rounding. 55 ms adds
        // 65624900000000 units: one tick, with 88900000000 units left.
        pending_ += step * kPitHz;
        while (pending_ >= kTickUnits) {
            pending_ -= kTickUnits;
            if (interrupts_on) {
                tick();
            } else {
                // A flag and not a count, so several ticks due in this state collapse into one.
                held_ = true;
            }
        }
    }
}

// Rounded up, so that waiting this long is enough for the tick to fall due: with nothing pending
// it gives 54925494 ns.
uint64_t Timer::ns_to_next_tick() const { return (kTickUnits - pending_ + kPitHz - 1) / kPitHz; }

void Timer::unmask() {
    if (!held_) return;
    held_ = false;
    tick();
}

// The BIOS timer interrupt: one more tick, back to 0 at midnight.
void Timer::tick() {
    // The count is read back from memory each time, so a value the program has written there is
    // the one that advances.
    uint32_t ticks =
        m_.read16(bda::kSegment, bda::kTicks) | (uint32_t{m_.read16(bda::kSegment, bda::kTicks + 2)} << 16);
    if (++ticks >= kTicksPerDay) {
        ticks = 0;
        m_.write8(bda::kSegment, bda::kMidnight, 1);
    }
    m_.write16(bda::kSegment, bda::kTicks, static_cast<uint16_t>(ticks & 0xFFFF));
    m_.write16(bda::kSegment, bda::kTicks + 2, static_cast<uint16_t>(ticks >> 16));
}

void Timer::out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x43:
            write_control(value);
            break;
        case 0x42:
            write_channel2(value);
            break;
        case 0x61: {
            const bool was_on = speaker_sounding();
            port61_ = value;
            // The host is told only when both gate bits become set, not on repeated writes, and
            // after port61_ holds the new value.
            if (!was_on && speaker_sounding()) m_.host().speaker_on(m_);
            break;
        }
        default:
            break;
    }
}

// Bits 7-6 the channel (2 is ours), 5-4 the access (0 latches the count),
// 3-1 the mode.
void Timer::write_control(uint8_t value) {
    if ((value >> 6) != 2) return;
    const uint8_t access = (value >> 4) & 3;
    // A latch command leaves the access, the mode and the byte order as they were.
    if (access == 0) return;
    access_ = access;
    mode_ = (value >> 1) & 7;
    high_next_ = false;
}

void Timer::write_channel2(uint8_t value) {
    switch (access_) {
        case 1:
            reload_ = value;
            break;
        case 2:
            reload_ = static_cast<uint16_t>(value << 8);
            break;
        default:
            // Low byte first: A9h then 04h gives 04A9h. Between the two writes the old high byte
            // still stands.
            if (high_next_) {
                reload_ = static_cast<uint16_t>((reload_ & 0x00FF) | (value << 8));
            } else {
                reload_ = static_cast<uint16_t>((reload_ & 0xFF00) | value);
            }
            high_next_ = !high_next_;
            break;
    }
}
