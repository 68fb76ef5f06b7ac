#include "platform/model/keyboard_bios.h"

#include "platform/model/host.h"
#include "platform/model/machine.h"
#include "platform/pc_map.h"

namespace {

uint16_t advance(uint16_t slot) {
    slot = static_cast<uint16_t>(slot + 2);
    return slot >= BDA_KEY_BUFFER_END ? BDA_KEY_BUFFER : slot;
}

}  // namespace

KeyboardBios::KeyboardBios(Machine& m) : m_(m) {
    m_.write16(BIOS_SEG, BDA_KEY_HEAD, BDA_KEY_BUFFER);
    m_.write16(BIOS_SEG, BDA_KEY_TAIL, BDA_KEY_BUFFER);
    m_.write16(BIOS_SEG, BDA_KEY_START, BDA_KEY_BUFFER);
    m_.write16(BIOS_SEG, BDA_KEY_LIMIT, BDA_KEY_BUFFER_END);
}

bool KeyboardBios::push(BiosKey key) {
    const uint16_t tail = m_.read16(BIOS_SEG, BDA_KEY_TAIL);
    const uint16_t next = advance(tail);
    // One slot always stays empty, so that head = tail means "no key".
    if (next == m_.read16(BIOS_SEG, BDA_KEY_HEAD)) return false;
    m_.write16(BIOS_SEG, tail, reg_make(key.scan, key.ch));
    m_.write16(BIOS_SEG, BDA_KEY_TAIL, next);
    return true;
}

bool KeyboardBios::waiting() const { return m_.read16(BIOS_SEG, BDA_KEY_HEAD) != m_.read16(BIOS_SEG, BDA_KEY_TAIL); }

BiosKey KeyboardBios::pop() {
    const uint16_t head = m_.read16(BIOS_SEG, BDA_KEY_HEAD);
    const uint16_t word = m_.read16(BIOS_SEG, head);
    m_.write16(BIOS_SEG, BDA_KEY_HEAD, advance(head));
    return BiosKey{reg_lo(word), reg_hi(word)};
}

void KeyboardBios::int16(Regs& r) {
    if (reg_hi(r.ax) != 0x00) return;
    Host& host = m_.host();
    for (;;) {
        host.sync(m_, SyncPoint::key_wait);
        if (waiting()) break;
        host.idle(m_, SyncPoint::key_wait);
    }
    const BiosKey key = pop();
    r.ax = reg_make(key.scan, key.ch);
}
