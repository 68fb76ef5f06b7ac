/*
 * Turns a character into the key that types it: named keys first, then scan codes from the US
 * layout.
 */
#include "platform/scripted/keys.h"

#include <stdexcept>
#include <string>

#include "platform/model/us_keyboard.h"

namespace keys {

BiosKey of(char c) {
    const auto ch = static_cast<uint8_t>(c);
    // Tested before the Ctrl range, which also covers 08h, 09h, 0Ah and 0Dh: '\n' gives Enter's
    // 0Dh, not Ctrl+J.
    switch (c) {
        case ' ':
            return space;
        case '\r':
        case '\n':
            return enter;
        case '\t':
            return tab;
        case '\b':
            return backspace;
        case 0x1B:
            return esc;
        default:
            break;
    }
    // Ctrl with a letter: that letter's key.
    if (ch >= 0x01 && ch <= 0x1A) return BiosKey{ch, us_scan_code(static_cast<uint8_t>('a' + ch - 1))};
    // Scan code 0 counts as no key and leads to the throw.
    if (const uint8_t scan = us_scan_code(ch); scan != 0) return BiosKey{ch, scan};
    throw std::invalid_argument(std::string("keys::of: no key gives character ") + std::to_string(ch));
}

}  // namespace keys
