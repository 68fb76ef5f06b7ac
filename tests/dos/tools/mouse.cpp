// MOUSE.COM, a tool of the DOSBox tests: a mouse driver moved by a script
// instead of a hand.  "MOUSE" loads MOUSE.BIN and stays resident on
// INT 33h in place of DOSBox's driver, answering functions 00h, 03h, 04h,
// 07h and 08h (all that MarlGate asks) as a driver does.  MOUSE.BIN is a
// list of 16-bit words.  Each call of function 03h first takes the marks
// that stand next (FFFFh: the displayed page to C:\M1.BIN, C:\M2.BIN, ...;
// FFFEh: the BIOS tick count, 4 bytes, to C:\T1.BIN, ...), then one step:
// the hand's buttons, x and y (three words; the position kept within the
// ranges), or FFFDh, the hand left as it is; the call answers with the
// state after the step.  Once the script is used up the hand stays.
//
// "MOUSE EMPTY" leaves the INT 33h vector empty (0000:0000) and ends;
// "MOUSE IRET" points it at a bare IRET that stays resident: the two ways
// a PC without a mouse driver shows it.
#include <cstdint>

#include "platform/msdos/real_mode.h"
#include "platform/pc.h"
#include "resident.h"
#include "tool_files.h"

extern "C" uint16_t mouse_call[4];
extern "C" void mouse_int33_entry();
extern "C" void mouse_iret();
extern "C" void mouse_on_call();

uint16_t mouse_call[4];

namespace {

enum { AX, BX, CX, DX };

constexpr uint16_t DUMP_MARK = 0xFFFF;
constexpr uint16_t TICK_MARK = 0xFFFE;
constexpr uint16_t HOLD = 0xFFFD;
constexpr uint16_t MAX_WORDS = 384;

uint16_t script[MAX_WORDS];
uint16_t script_words, next_word, dumps, tick_reads;

struct Driver {
    uint16_t buttons;
    int16_t x, y;
    int16_t min_x, max_x, min_y, max_y;
};
Driver driver;

int16_t clamp(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void move_to(uint16_t x, uint16_t y) {
    driver.x = clamp(static_cast<int16_t>(x), driver.min_x, driver.max_x);
    driver.y = clamp(static_cast<int16_t>(y), driver.min_y, driver.max_y);
}

// The pointer hidden in the middle of the default ranges; the buttons stay
// as the hand holds them.
void reset() {
    driver.min_x = 0;
    driver.max_x = 639;
    driver.min_y = 0;
    driver.max_y = 199;
    move_to(320, 100);
}

void set_range(int16_t& lo, int16_t& hi, uint16_t a, uint16_t b) {
    const auto first = static_cast<int16_t>(a);
    const auto second = static_cast<int16_t>(b);
    lo = first < second ? first : second;
    hi = first < second ? second : first;
    move_to(static_cast<uint16_t>(driver.x), static_cast<uint16_t>(driver.y));
}

void write_mark(uint16_t mark) {
    char name[16];
    if (mark == DUMP_MARK) {
        numbered_name(name, 'M', ++dumps, ".BIN");
        dump_page(name);
    } else {
        numbered_name(name, 'T', ++tick_reads, ".BIN");
        write_ticks(name);
    }
}

void step() {
    while (next_word < script_words) {
        const uint16_t word = script[next_word++];
        if (word == DUMP_MARK || word == TICK_MARK) {
            write_mark(word);
            continue;
        }
        if (word == HOLD || next_word + 2u > script_words) return;
        driver.buttons = word & 7;
        move_to(script[next_word], script[next_word + 1]);
        next_word = static_cast<uint16_t>(next_word + 2);
        return;
    }
}

void set_vector(uint16_t seg, uint16_t off) {
    Regs r = regs(0x2533, 0, 0, off);
    r.ds = seg;
    int86(0x21, r, r);
}

bool same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

void mouse_on_call() {
    switch (mouse_call[AX]) {
        case 0x00:
            reset();
            mouse_call[AX] = 0xFFFF;
            mouse_call[BX] = 3;
            break;
        case 0x03:
            step();
            mouse_call[BX] = driver.buttons;
            mouse_call[CX] = static_cast<uint16_t>(driver.x);
            mouse_call[DX] = static_cast<uint16_t>(driver.y);
            break;
        case 0x04:
            move_to(mouse_call[CX], mouse_call[DX]);
            break;
        case 0x07:
            set_range(driver.min_x, driver.max_x, mouse_call[CX], mouse_call[DX]);
            break;
        case 0x08:
            set_range(driver.min_y, driver.max_y, mouse_call[CX], mouse_call[DX]);
            break;
        default:
            break;
    }
}

int main() {
    char word[8];
    tool_argument(word, sizeof word);
    if (same(word, "EMPTY")) {
        set_vector(0, 0);
        return 0;
    }
    if (same(word, "IRET")) {
        set_vector(own_segment(), near(reinterpret_cast<const void*>(&mouse_iret)));
        stay_resident();
        return 0;
    }

    uint16_t bytes = 0;
    if (!read_file("MOUSE.BIN", script, sizeof script, &bytes)) return 1;
    script_words = static_cast<uint16_t>(bytes / 2);
    reset();
    set_vector(own_segment(), near(reinterpret_cast<const void*>(&mouse_int33_entry)));
    stay_resident();
    return 0;
}
