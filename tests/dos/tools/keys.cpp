// KEYS.COM, a tool of the DOSBox tests.  "KEYS" loads KEYS.BIN (16-bit
// words: a key as scan code and character, FFFFh for a screen dump,
// FFFEh between two keys that go in together, FFFDh before a key typed
// between two looks) and stays resident on INT 21h: each time another
// program asks for the input status with the BIOS key buffer empty, the
// next key goes into the buffer (INT 16h function 05h) before MS-DOS
// answers, the one after it too when they are marked to go together (a
// key typed ahead), or, after FFFDh, once MS-DOS has answered, so that it
// waits in the buffer until the program looks again; each dump mark on
// the way writes the displayed text page to C:\D1.BIN, C:\D2.BIN, ...
// "KEYS NAME" writes the displayed page to NAME at once and ends.
#include <cstdint>

#include "platform/msdos/real_mode.h"
#include "platform/pc.h"
#include "resident.h"
#include "tool_files.h"

extern "C" uint16_t keys_old_int21[2];
extern "C" void keys_int21_entry();
extern "C" void keys_on_input_status();
extern "C" void keys_after_input_status();

uint16_t keys_old_int21[2];

namespace {

constexpr uint16_t DUMP_MARK = 0xFFFF;
constexpr uint16_t TOGETHER_MARK = 0xFFFE;
constexpr uint16_t BETWEEN_LOOKS_MARK = 0xFFFD;
constexpr uint16_t MAX_ITEMS = 256;

uint16_t items[MAX_ITEMS];
uint16_t item_count, next_item, dumps;
bool after_the_answer;  // the next key goes in once MS-DOS has answered
uint16_t shell_psp;

// C:\D1.BIN, C:\D2.BIN, ...: in the root, whatever directory is current.
void numbered_dump() {
    char name[16];
    numbered_name(name, 'D', ++dumps, ".BIN");
    dump_page(name);
}

void put_key(uint16_t key) {
    Regs r = regs(0x0500, 0, key);
    int86(0x16, r, r);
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
        if (item == BETWEEN_LOOKS_MARK) {
            after_the_answer = true;
            return;
        }
        put_key(item);
        if (next_item + 1 >= item_count || items[next_item] != TOGETHER_MARK) return;
        ++next_item;
    }
}

void keys_after_input_status() {
    if (!after_the_answer || next_item >= item_count) return;
    after_the_answer = false;
    put_key(items[next_item++]);
}

int main() {
    char name[16];
    if (tool_argument(name, sizeof name) != 0) {
        dump_page(name);
        return 0;
    }

    uint16_t bytes = 0;
    if (!read_file("KEYS.BIN", items, sizeof items, &bytes)) return 1;
    item_count = static_cast<uint16_t>(bytes / 2);
    shell_psp = peekw(own_segment(), 0x16);

    stay_resident_on(0x21, keys_int21_entry, keys_old_int21);
    return 0;
}
