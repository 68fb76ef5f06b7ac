// The command tail that function 4Bh hands the started program: a count
// byte, the arguments after entry 0 of `args` (null-ended) with a blank
// before each, and CR.
#pragma once

#include <cstdint>

enum : uint16_t { COMMAND_TAIL_BYTES = 128, COMMAND_TAIL_MAX = 126 };

// False when an argument holds a blank, a tab or a CR, or when they come to
// more than 126 characters.
bool command_tail(const char* const* args, uint8_t (&tail)[COMMAND_TAIL_BYTES]);
