/*
 * Builds the tail in one pass over the arguments, so a refusal may leave earlier ones in the
 * buffer without count or CR.
 */
#include "platform/common/command_tail.h"

#include <cstring>

bool command_tail(const char* const* args, uint8_t (&tail)[COMMAND_TAIL_BYTES]) {
    uint16_t length = 0;
    for (const char* const* a = args + 1; *a != nullptr; ++a) {
        const size_t n = std::strlen(*a);
        if (std::strpbrk(*a, " \t\r") != nullptr || length + 1 + n > COMMAND_TAIL_MAX) return false;
        tail[1 + length++] = ' ';
        std::memcpy(tail + 1 + length, *a, n);
        length = static_cast<uint16_t>(length + n);
    }
    tail[0] = static_cast<uint8_t>(length);
    // With the full 126 characters the CR takes the last byte, 127.
    tail[1 + length] = '\r';
    return true;
}
