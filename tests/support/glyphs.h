// Code page 437 bytes as their glyphs in UTF-8, as the screen pictures and
// the failure messages of the tests show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void append_glyph(std::string& out, uint8_t byte);
std::string glyphs(std::string_view bytes);
