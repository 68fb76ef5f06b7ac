// Polling the mouse and the keyboard into one grid position and end kind.
#pragma once

#include <cstdint>

enum EndKind : int16_t { END_NONE = 0, END_SELECT = 1, END_ALTERNATE = 2, END_CANCEL = 3 };

int16_t poll_selection(int16_t* column, int16_t* row);
int16_t kbd_key_waiting();
int16_t kbd_read_key(int16_t* scan);
