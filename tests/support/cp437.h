// Code page 437 bytes as UTF-8 text, so that screen pictures in tests show
// frames and symbols as they look.
#pragma once

#include <cstdint>
#include <string>

void append_cp437(std::string& out, uint8_t byte);
std::string cp437_to_utf8(const std::string& bytes);
