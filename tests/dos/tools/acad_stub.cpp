// ACAD.EXE for the DOSBox tests and `make dos-run`: writes what it was
// started with, shows its command tail and the task script on the screen,
// waits for a key and ends with exit code 42.  TAIL.TXT: its command tail;
// SEEN.SCR: the bytes of $$$.SCR as it found it (no file when there was
// none); MEM.TXT: the bytes of conventional memory MS-DOS gave it, in
// decimal; VEC.BIN: the vectors of INT 23h and INT 24h it found (offset
// and segment of each).  With NOWAIT in the environment (the tests, where
// nobody is there to press a key) it does not wait.
#include <cstdint>
#include <cstring>

#include "platform/msdos/real_mode.h"
#include "platform/pc.h"
#include "tool_files.h"

namespace {

uint8_t buffer[512];
uint8_t tail[128];

void show(const void* bytes, uint16_t count) { dos_call(0x4000, 1, count, near(bytes)); }
void show(const char* text) { show(text, static_cast<uint16_t>(std::strlen(text))); }

// Whether the environment block (NAME=value texts, an empty one at the
// end) holds a variable of that name.
bool in_environment(uint16_t psp, const char* name_is) {
    const uint16_t env = peekw(psp, 0x2C);
    if (env == 0) return false;
    for (uint16_t off = 0; peekb(env, off) != 0 && off < 0x7FFF;) {
        uint16_t i = 0;
        while (name_is[i] != '\0' && peekb(env, static_cast<uint16_t>(off + i)) == name_is[i]) ++i;
        if (name_is[i] == '\0') return true;
        while (peekb(env, off) != 0) ++off;
        ++off;
    }
    return false;
}

}  // namespace

int main() {
    const uint16_t psp = own_segment();
    const uint8_t tail_length = peekb(psp, 0x80);
    far_read(psp, 0x81, tail, tail_length);
    write_file("TAIL.TXT", tail, tail_length);

    uint16_t seen = 0;
    const bool script = read_file("$$$.SCR", buffer, sizeof buffer, &seen);
    if (script) write_file("SEEN.SCR", buffer, seen);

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

    show("ACAD.EXE, a stand-in for the CAD program\r\n  command tail:");
    show(tail, tail_length);
    if (script) {
        show("\r\n  task script $$$.SCR:\r\n");
        show(buffer, seen);
    } else {
        show("\r\n  no task script $$$.SCR here\r\n");
    }
    if (!in_environment(psp, "NOWAIT=")) {
        show("Press a key ");
        if ((dos_call(0x0800).ax & 0xFF) == 0) dos_call(0x0800);  // an extended key's second byte
        show("\r\n");
    }
    return 42;
}
