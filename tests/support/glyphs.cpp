/*
 * Turns code page 437 bytes into UTF-8 text, one byte at a time, appending to a string.
 */
#include "support/glyphs.h"

#include "platform/host/cp437.h"

void append_glyph(std::string& out, uint8_t byte) {
    char utf8[4];
    out.append(utf8, cp437_to_utf8(byte, utf8));
}

std::string glyphs(std::string_view bytes) {
    std::string out;
    for (char b : bytes) append_glyph(out, static_cast<uint8_t>(b));
    return out;
}
