#include "platform/model/timer.h"

#include "platform/model/bus.h"
#include "platform/pc_map.h"

namespace {

// One tick is PIT_CLOCKS_PER_TICK clocks of 1/PIT_CLOCK_HZ s, counted here
// in units of 1/PIT_CLOCK_HZ ns.
constexpr uint64_t kTickUnits = uint64_t{PIT_CLOCKS_PER_TICK} * 1000000000ull;

}  // namespace

Timer::Timer(Bus& bus, uint32_t start_ticks) : bus_(bus) {
    bus_.set_ticks(start_ticks % TICKS_PER_DAY);
    bus_.write8(BIOS_SEG, BDA_MIDNIGHT, 0);
}

void Timer::run(uint64_t ns, bool interrupts_on) {
    // ns * PIT_CLOCK_HZ would leave 64 bits after some four hours (a suspended
    // process, say), so long gaps go in slices.
    constexpr uint64_t kSlice = 1000000000000ull;
    while (ns > 0) {
        const uint64_t step = ns < kSlice ? ns : kSlice;
        ns -= step;
        pending_ += step * PIT_CLOCK_HZ;
        while (pending_ >= kTickUnits) {
            pending_ -= kTickUnits;
            if (interrupts_on) {
                tick();
            } else {
                held_ = true;
            }
        }
    }
}

uint64_t Timer::ns_to_next_tick() const { return (kTickUnits - pending_ + PIT_CLOCK_HZ - 1) / PIT_CLOCK_HZ; }

void Timer::unmask() {
    if (!held_) return;
    held_ = false;
    tick();
}

// The BIOS timer interrupt: one more tick, back to 0 at midnight.
void Timer::tick() {
    uint32_t ticks = bus_.ticks();
    if (++ticks >= TICKS_PER_DAY) {
        ticks = 0;
        bus_.write8(BIOS_SEG, BDA_MIDNIGHT, 1);
    }
    bus_.set_ticks(ticks);
}

void Timer::out(uint16_t port, uint8_t value) {
    switch (port) {
        case PIT_MODE_PORT:
            write_control(value);
            break;
        case PIT_CHANNEL2_PORT:
            write_channel2(value);
            break;
        case SYSTEM_PORT: {
            const bool was_on = speaker_sounding();
            port61_ = value;
            if (!was_on && speaker_sounding()) bus_.speaker_on();
            break;
        }
        default:
            break;
    }
}

// Bits 7-6 the channel (2 is ours), 5-4 the access (0 latches the count),
// 3-1 the mode, which makes no difference to what the model keeps.
void Timer::write_control(uint8_t value) {
    if ((value >> 6) != 2) return;
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) return;
    access_ = access;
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
