/*
 * Keeps the key queue as a ring of words in emulated BIOS memory, where push fills the tail and
 * int16 waits until pop can take from the head.
 */
#include "platform/model/keyboard_bios.h"

#include "platform/model/bus.h"
#include "platform/pc_map.h"

namespace {

// The end offset is exclusive: with 16 slots from 1Eh, the slot after 3Ch is 1Eh again.
uint16_t advance(uint16_t slot) {
    slot = static_cast<uint16_t>(slot + 2);
    return slot >= BDA_KEY_BUFFER_END ? BDA_KEY_BUFFER : slot;
}

}  // namespace

KeyboardBios::KeyboardBios(Bus& bus) : bus_(bus) {
    bus_.write16(BIOS_SEG, BDA_KEY_HEAD, BDA_KEY_BUFFER);
    bus_.write16(BIOS_SEG, BDA_KEY_TAIL, BDA_KEY_BUFFER);
    bus_.write16(BIOS_SEG, BDA_KEY_START, BDA_KEY_BUFFER);
    bus_.write16(BIOS_SEG, BDA_KEY_LIMIT, BDA_KEY_BUFFER_END);
}

bool KeyboardBios::push(BiosKey key) {
    const uint16_t tail = bus_.read16(BIOS_SEG, BDA_KEY_TAIL);
    const uint16_t next = advance(tail);
    // One slot always stays empty, so that head = tail means "no key".
    if (next == bus_.read16(BIOS_SEG, BDA_KEY_HEAD)) return false;
    bus_.write16(BIOS_SEG, tail, reg_make(key.scan, key.ch));
    bus_.write16(BIOS_SEG, BDA_KEY_TAIL, next);
    return true;
}

bool KeyboardBios::waiting() const {
    return bus_.read16(BIOS_SEG, BDA_KEY_HEAD) != bus_.read16(BIOS_SEG, BDA_KEY_TAIL);
}

// Call only when waiting() is true: on an empty queue the head would step past the tail and 15
// stale slots would read as keys.
BiosKey KeyboardBios::pop() {
    const uint16_t head = bus_.read16(BIOS_SEG, BDA_KEY_HEAD);
    const uint16_t word = bus_.read16(BIOS_SEG, head);
    bus_.write16(BIOS_SEG, BDA_KEY_HEAD, advance(head));
    return BiosKey{reg_lo(word), reg_hi(word)};
}

void KeyboardBios::int16(Regs& r) {
    if (reg_hi(r.ax) != 0x00) return;
    for (;;) {
        // Sync first, so input already pending is queued before the test and idle is entered only
        // with no key.
        bus_.sync(SyncPoint::key_wait);
        if (waiting()) break;
        bus_.idle(SyncPoint::key_wait);
    }
    const BiosKey key = pop();
    r.ax = reg_make(key.scan, key.ch);
}
