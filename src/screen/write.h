// The string writers: at a position, centred, downwards, and a counted run.
#pragma once

#include <cstdint>

void scr_write_run(int16_t row, int16_t col, uint16_t attr, int16_t count, const char* text);
void scr_write(int16_t row, int16_t col, uint16_t attr, const char* text);
void scr_write_centred(int16_t row, int16_t left, int16_t right, uint16_t attr, const char* text);
void scr_write_vertical(int16_t row, int16_t col, uint16_t attr, const char* text);
// The length of a zero-ended text as the writers count it.
int16_t text_length(const char* text);
