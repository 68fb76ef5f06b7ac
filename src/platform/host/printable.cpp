/*
 * Replaces each byte below 0x20, and 0x7F, with four visible characters (ESC becomes \x1b) and
 * copies the others unchanged.
 */
#include "platform/host/printable.h"

#include <cstdio>

std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}
