// Region scroll of the top window's inner area, through one move buffer.
#pragma once

#include <cstdint>

void win_scroll(int16_t first, int16_t last, int16_t direction);
void Qscroll(int16_t source_row, int16_t destination_row, int16_t clear_row, int16_t column, int16_t height,
             int16_t width);
