/*
 * Turns a character into the BIOS key that types it: fixed keys first, then control codes by way
 * of their letter, then a search of the printable rows.
 */
#include "platform/scripted/keys.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace keys {

// US layout: the characters of each key row, unshifted and shifted, with
// the scan code of the row's first key.
BiosKey of(char c) {
    struct Row {
        const char* plain;
        const char* shifted;
        uint8_t first_scan;
    };
    static constexpr Row kRows[] = {
        {"1234567890-=", "!@#$%^&*()_+", 0x02},
        {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
        {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
        {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    };
    const auto ch = static_cast<uint8_t>(c);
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
    // Codes 08h, 09h, 0Ah and 0Dh have already left through the switch. Code 13h looks up 's' and
    // keeps its scan code, 1Fh, under character 13h.
    if (ch >= 0x01 && ch <= 0x1A) {
        const BiosKey letter = of(static_cast<char>('a' + ch - 1));
        return BiosKey{ch, letter.scan};
    }
    for (const Row& row : kRows) {
        for (const char* set : {row.plain, row.shifted}) {
            // strchr also finds the closing zero, so without the second test character 0 would
            // match past the row's last key.
            if (const char* p = std::strchr(set, c); p != nullptr && c != '\0') {
                return BiosKey{ch, static_cast<uint8_t>(row.first_scan + (p - set))};
            }
        }
    }
    throw std::invalid_argument(std::string("keys::of: no key gives character ") + std::to_string(ch));
}

}  // namespace keys
