#include "platform/common/current_dir.h"

#include <cstring>

#include "platform/dos.h"

bool dos_current_dir(char* buffer, uint16_t size) {
    if (size == 0) return false;
    buffer[0] = '\0';
    // The directory comes without drive and first "\"; the whole text must
    // then fit the caller's buffer.
    static char dir[DOS_PATH_BYTES];
    const uint8_t drive = dos_current_drive();
    if (!dos_read_current_dir(dir)) return false;
    const size_t n = strnlen(dir, sizeof dir);
    if (n + 3 > DOS_PATH_MAX || n + 3 >= size) return false;
    buffer[0] = static_cast<char>('A' + drive);
    buffer[1] = ':';
    buffer[2] = '\\';
    std::memcpy(buffer + 3, dir, n + 1);
    return true;
}
