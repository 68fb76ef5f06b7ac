// Code page 437, the PC's character set, as Unicode: every byte of video
// memory is shown as its glyph, never sent to the terminal as it is.
#pragma once

#include <cstddef>
#include <cstdint>

// The glyph of `byte`.  00h shows as a blank, as on the PC's screen.
char32_t cp437_to_unicode(uint8_t byte);

// The glyph of `byte` in UTF-8: writes 1 to 3 bytes to `out`, returns the count.
size_t cp437_to_utf8(uint8_t byte, char* out);

// The byte whose glyph is `code`, or -1 when code page 437 has none.
// 00h is never the answer: its blank is the space's.
int cp437_from_unicode(char32_t code);
