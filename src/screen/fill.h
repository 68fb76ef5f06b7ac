// Cell fills: a rectangle of one character in one attribute, the same
// centred, and attribute-only fills.
#pragma once

#include <cstdint>

constexpr uint16_t ATTR_KEEP = 0x8000;  // characters only; attribute fills do nothing

int16_t make_attr(int16_t fg, int16_t bg);
void scr_fill(int16_t row, int16_t col, int16_t height, int16_t width, uint16_t attr, uint16_t ch);
void scr_fill_centred(int16_t row, int16_t left, int16_t right, int16_t height, int16_t width, uint16_t attr,
                      uint16_t ch);
void scr_fill_attr(int16_t row, int16_t col, int16_t height, int16_t width, uint16_t attr);
void scr_fill_attr_centred(int16_t row, int16_t left, int16_t right, int16_t height, int16_t width, uint16_t attr);
