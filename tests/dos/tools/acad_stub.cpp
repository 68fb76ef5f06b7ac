// ACAD.EXE for the DOSBox tests: writes what it was started with and ends
// with exit code 42.  TAIL.TXT: its command tail; SEEN.SCR: the bytes of
// $$$.SCR as it found it (no file when there was none); MEM.TXT: the bytes
// of conventional memory MS-DOS gave it, in decimal; VEC.BIN: the vectors
// of INT 23h and INT 24h it found (offset and segment of each).
#include <cstdint>

#include "platform/dos/real_mode.h"
#include "platform/pc.h"
#include "tool_files.h"

namespace {

uint8_t buffer[512];

}  // namespace

int main() {
    const uint16_t psp = own_segment();
    const uint8_t tail_length = peekb(psp, 0x80);
    far_read(psp, 0x81, buffer, tail_length);
    write_file("TAIL.TXT", buffer, tail_length);

    uint16_t seen = 0;
    if (read_file("$$$.SCR", buffer, sizeof buffer, &seen)) write_file("SEEN.SCR", buffer, seen);

    // The block MS-DOS gave at load reaches up to the segment at PSP:0002.
    uint32_t bytes = uint32_t{static_cast<uint16_t>(peekw(psp, 2) - psp)} * 16;
    char digits[12];
    int n = sizeof digits;
    do {
        digits[--n] = static_cast<char>('0' + bytes % 10);
        bytes /= 10;
    } while (bytes != 0);
    write_file("MEM.TXT", digits + n, static_cast<uint16_t>(sizeof digits - n));

    uint8_t vectors[8];
    far_read(0, 0x23 * 4, vectors, sizeof vectors);
    write_file("VEC.BIN", vectors, sizeof vectors);
    return 42;
}
