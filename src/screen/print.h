// Formatted print into a window, and the small text edits it rests on.
#pragma once

#include <cstdint>

int16_t win_print_at(int16_t row, int16_t column, uint16_t attribute, const char* format, ...);
int16_t win_print(uint16_t attribute, const char* format, ...);
void win_print_line(uint16_t attribute, const char* text);
int16_t txt_find_char(const char* text, char character);
void txt_delete(char* text, int16_t index, int16_t n);
void txt_insert_char(char* text, int16_t index, char character);
