// Speaker tones from timer channel 2, waits counted in BIOS clock ticks,
// and the interrupt-flag and byte-move tools the tick reading rests on.
#include "input/tone.h"

#include "platform/pc.h"
#include "platform/pc_map.h"

namespace {

constexpr uint8_t CHANNEL2_SQUARE = 0xB6;  // channel 2, low then high byte, mode 3, binary

uint32_t linear(FarAddr a) { return (uint32_t{a.seg} << 4) + a.off; }

FarAddr normalised(FarAddr a) { return {static_cast<uint16_t>(a.seg + a.off / 16), static_cast<uint16_t>(a.off % 16)}; }

}  // namespace

int16_t delay_set_interrupts(int16_t on) {
    const bool was_on = interrupts_enabled();
    if (on != 0) {
        if (!was_on) enable();
    } else if (was_on) {
        disable();
    }
    return was_on ? 1 : 0;
}

void delay_far_move(FarAddr source, FarAddr destination, uint16_t count) {
    const FarAddr src = normalised(source);
    const FarAddr dst = normalised(destination);
    const uint32_t src_start = linear(src), dst_start = linear(dst);
    if (count == 0 || src_start == dst_start) return;
    const uint32_t src_end = src_start + count, dst_end = dst_start + count;
    // Each byte's segment and offset are worked out from its linear
    // address, so that a move may run past the end of the segment it
    // starts in.
    const auto move = [&](uint16_t i) {
        const uint32_t from = src_start + i, to = dst_start + i;
        pokeb(static_cast<uint16_t>(to >> 4), static_cast<uint16_t>(to & 0xF),
              peekb(static_cast<uint16_t>(from >> 4), static_cast<uint16_t>(from & 0xF)));
    };
    // An area that overlaps from below is copied from its end, so that no
    // byte is overwritten before it has been moved.
    if (src_end > dst_start && src_start < dst_end && src_start < dst_start) {
        for (uint16_t i = count; i > 0; --i) move(static_cast<uint16_t>(i - 1));
    } else {
        for (uint16_t i = 0; i < count; ++i) move(i);
    }
}

int16_t delay_read_ticks(uint32_t* out) {
    const int16_t previous = delay_set_interrupts(0);
    // The four bytes in ascending order, while the timer interrupt cannot
    // carry from the low word into the high one.
    uint32_t ticks = 0;
    for (uint16_t i = 0; i < 4; ++i) {
        ticks |= uint32_t{peekb(BIOS_SEG, static_cast<uint16_t>(BDA_TICKS + i))} << (8 * i);
    }
    *out = ticks;
    if (previous == 1) delay_set_interrupts(1);
    return 1;
}

uint16_t delay_ticks(uint16_t n) {
    const int16_t previous = delay_set_interrupts(1);
    uint32_t start = 0;
    delay_read_ticks(&start);
    uint16_t elapsed = 0;
    while (elapsed < n) {
        uint32_t now = 0;
        delay_read_ticks(&now);
        if (now < start) now += TICKS_PER_DAY;  // the count passed midnight
        elapsed = static_cast<uint16_t>(now - start);
    }
    if (previous == 0) delay_set_interrupts(0);
    return elapsed;
}

void tone_set(uint16_t frequency) {
    if (frequency == 0) {
        outportb(SYSTEM_PORT, static_cast<uint8_t>(inportb(SYSTEM_PORT) & ~SPEAKER_BITS));
        return;
    }
    outportb(SYSTEM_PORT, static_cast<uint8_t>(inportb(SYSTEM_PORT) | SPEAKER_BITS));
    outportb(PIT_MODE_PORT, CHANNEL2_SQUARE);
    const auto divisor = static_cast<uint16_t>(PIT_CLOCK_HZ / frequency);
    outportb(PIT_CHANNEL2_PORT, static_cast<uint8_t>(divisor & 0xFF));
    outportb(PIT_CHANNEL2_PORT, static_cast<uint8_t>(divisor >> 8));
}

void tone_click(uint16_t frequency, uint16_t n) {
    tone_set(frequency);
    delay_ticks(n);
    tone_set(0);
}
