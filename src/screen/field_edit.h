// The one-line field editor.
#pragma once

#include <cstdint>

// Returns the edited text (after Enter) or the initial text in a zero-filled
// heap block of 256 bytes that the caller owns and gives back with
// heap_free.  When the heap cannot give the block the result is null and
// nothing is edited: the field is not drawn, no key is read, the cursor
// stays as it was and *key is not set.
char* field_edit(const char* initial, int16_t row, int16_t column, uint16_t attribute, int16_t width, int16_t upper,
                 int16_t cls, int16_t show, const uint8_t* terminators, uint8_t pad, int16_t* key);
int16_t field_char_ok(uint8_t character, int16_t cls);
