// KEYS.COM, a tool of the DOSBox tests.  "KEYS" loads KEYS.BIN (16-bit
// words: a key as scan code and character, or FFFFh for a screen dump)
// and stays resident on INT 21h: each time another program asks for the
// input status with the BIOS key buffer empty, the next key goes into the
// buffer (INT 16h function 05h), and each dump mark on the way writes the
// displayed text page to C:\D1.BIN, C:\D2.BIN, ...  "KEYS NAME" writes the
// displayed page to NAME at once and ends.
#include <cstdint>

#include "platform/dos/real_mode.h"
#include "platform/pc.h"
#include "resident.h"

extern "C" uint16_t keys_old_int21[2];
extern "C" void keys_int21_entry();
extern "C" void keys_on_input_status();

uint16_t keys_old_int21[2];

namespace {

constexpr uint16_t DUMP_MARK = 0xFFFF;
constexpr uint16_t MAX_ITEMS = 256;
constexpr uint16_t PAGE_BYTES = 4000;

uint16_t items[MAX_ITEMS];
uint16_t item_count, next_item, dumps;
uint16_t shell_psp;

void dump_page(const char* name) {
    const uint16_t segment = peekb(0x40, 0x49) == 7 ? 0xB000 : 0xB800;
    const Regs made = dos_call(0x3C00, 0, 0, near(name));
    if (made.cflag != 0) return;
    Regs write = regs(0x4000, made.ax, PAGE_BYTES, peekw(0x40, 0x4E));  // from the displayed page's start
    write.ds = segment;
    int86(0x21, write, write);
    dos_call(0x3E00, made.ax);
}

// C:\D1.BIN, C:\D2.BIN, ...: in the root, whatever directory is current.
void numbered_dump() {
    char name[] = "C:\\D000.BIN";
    constexpr int FIRST_DIGIT = 4;
    uint16_t n = ++dumps;
    const int digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    for (int i = digits - 1; i >= 0; --i, n = static_cast<uint16_t>(n / 10)) {
        name[FIRST_DIGIT + i] = static_cast<char>('0' + n % 10);
    }
    for (int i = 0; i < 5; ++i) name[FIRST_DIGIT + digits + i] = ".BIN"[i];
    dump_page(name);
}

}  // namespace

void keys_on_input_status() {
    // Only the program under test is fed, never the shell.
    if (dos_call(0x6200).bx == shell_psp) return;
    if (peekw(0x40, 0x1A) != peekw(0x40, 0x1C)) return;  // a key still waits
    while (next_item < item_count) {
        const uint16_t item = items[next_item++];
        if (item == DUMP_MARK) {
            numbered_dump();
            continue;
        }
        Regs r = regs(0x0500, 0, item);
        int86(0x16, r, r);
        return;
    }
}

int main() {
    const uint16_t psp = own_segment();
    const uint8_t tail_length = peekb(psp, 0x80);
    if (tail_length > 1) {
        char name[16];
        uint16_t n = 0;
        for (uint16_t i = 1; i < tail_length && n + 1u < sizeof name; ++i) {
            const uint8_t c = peekb(psp, static_cast<uint16_t>(0x81 + i));
            if (c == ' ' || c == '\r') break;
            name[n++] = static_cast<char>(c);
        }
        name[n] = '\0';
        dump_page(name);
        return 0;
    }

    const Regs opened = dos_call(0x3D00, 0, 0, near("KEYS.BIN"));
    if (opened.cflag != 0) return 1;
    const Regs read = dos_call(0x3F00, opened.ax, sizeof items, near(items));
    dos_call(0x3E00, opened.ax);
    item_count = static_cast<uint16_t>(read.ax / 2);
    shell_psp = peekw(psp, 0x16);

    stay_resident_on(0x21, keys_int21_entry, keys_old_int21);
    return 0;
}
