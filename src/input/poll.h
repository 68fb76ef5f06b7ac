// Polling the mouse and the keyboard into one grid position and end kind.
#pragma once

#include <cstdint>

// The end kind is the mouse's button bits unless a key sets it, so a middle
// button held gives END_MIDDLE, or 5 to 7 with the left or right one too.
enum EndKind : int16_t { END_NONE = 0, END_SELECT = 1, END_ALTERNATE = 2, END_CANCEL = 3, END_MIDDLE = 4 };

int16_t poll_selection(int16_t* column, int16_t* row);
int16_t kbd_key_waiting();
int16_t kbd_read_key(int16_t* scan);
