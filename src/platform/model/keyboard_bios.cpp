/*
 * Keeps typed keys in a ring of words inside the emulated memory, with no copy of its own. push
 * fills the slot at the tail and then moves the tail, while int16 lets the host deliver keys until
 * waiting sees the two pointers differ and pop takes the oldest.
 */
#include "platform/model/keyboard_bios.h"

#include "platform/model/bda.h"
#include "platform/model/host.h"
#include "platform/model/machine.h"

namespace {

uint16_t advance(uint16_t slot) {
    slot = static_cast<uint16_t>(slot + 2);
    // The slot after the last one is the first again.
    return slot >= bda::kKeyBufferEnd ? bda::kKeyBuffer : slot;
}

}  // namespace

KeyboardBios::KeyboardBios(Machine& m) : m_(m) {
    m_.write16(bda::kSegment, bda::kKeyHead, bda::kKeyBuffer);
    m_.write16(bda::kSegment, bda::kKeyTail, bda::kKeyBuffer);
    m_.write16(bda::kSegment, bda::kKeyBufferStart, bda::kKeyBuffer);
    m_.write16(bda::kSegment, bda::kKeyBufferLimit, bda::kKeyBufferEnd);
}

bool KeyboardBios::push(BiosKey key) {
    const uint16_t tail = m_.read16(bda::kSegment, bda::kKeyTail);
    const uint16_t next = advance(tail);
    // One slot always stays empty, so that head = tail means "no key".
    if (next == m_.read16(bda::kSegment, bda::kKeyHead)) return false;
    m_.write16(bda::kSegment, tail, reg_make(key.scan, key.ch));
    m_.write16(bda::kSegment, bda::kKeyTail, next);
    return true;
}

bool KeyboardBios::waiting() const {
    return m_.read16(bda::kSegment, bda::kKeyHead) != m_.read16(bda::kSegment, bda::kKeyTail);
}

// Does not test for an empty ring; the caller must have seen waiting return true.
BiosKey KeyboardBios::pop() {
    const uint16_t head = m_.read16(bda::kSegment, bda::kKeyHead);
    const uint16_t word = m_.read16(bda::kSegment, head);
    m_.write16(bda::kSegment, bda::kKeyHead, advance(head));
    return BiosKey{reg_lo(word), reg_hi(word)};
}

void KeyboardBios::int16(Regs& r) {
    // Other functions return with the registers unchanged.
    if (reg_hi(r.ax) != 0x00) return;
    Host& host = m_.host();
    for (;;) {
        // Input is delivered before the test, so a key already pending is taken without idling.
        host.sync(m_, SyncPoint::key_wait);
        if (waiting()) break;
        host.idle(m_, SyncPoint::key_wait);
    }
    const BiosKey key = pop();
    r.ax = reg_make(key.scan, key.ch);
}
