// Rectangle copies between the screen and a buffer.
#pragma once

#include <cstdint>

void scr_save_rect(int16_t row, int16_t col, int16_t height, int16_t width, uint8_t* buffer);
void scr_restore_rect(int16_t row, int16_t col, int16_t height, int16_t width, const uint8_t* buffer);
