// The program's handlers of breaks and critical errors put on their
// vectors and taken off again, and what they marked.
#include "platform/msdos/dos_breaks.h"
#include "platform/msdos/real_mode.h"
#include "platform/pc_map.h"

extern "C" {
void dos_break_entry();
void dos_critical_entry();
// Written by the handlers.
volatile uint8_t dos_break_mark;
volatile uint8_t dos_critical_code;
volatile uint8_t dos_critical_seen;
}

namespace {

constexpr uint8_t kBreakInt = 0x23;
constexpr uint8_t kCriticalInt = 0x24;
// The critical-error reasons 0-0Ch are MS-DOS's errors 13h-1Fh.
constexpr uint16_t kFirstCriticalError = 0x13;
constexpr uint8_t kLastCriticalCode = 0x0C;

constexpr uint8_t kCtrlC = 0x03;
constexpr uint16_t kCtrlBreak = 0x0000;  // the word the BIOS puts in for it

struct Vector {
    uint16_t off, seg;
};
Vector dos_break, dos_critical;

Vector get_vector(uint8_t intno) {
    const Regs r = dos_call(reg_make(0x35, intno));
    return {r.bx, r.es};
}

void set_vector(uint8_t intno, Vector v) {
    Regs r = regs(reg_make(0x25, intno), 0, 0, v.off);
    r.ds = v.seg;
    int86(DOS_INT, r, r);
}

Vector own(void (*entry)()) { return {near(reinterpret_cast<const void*>(entry)), own_segment()}; }

}  // namespace

void dos_take_breaks() {
    dos_break = get_vector(kBreakInt);
    dos_critical = get_vector(kCriticalInt);
    set_vector(kBreakInt, own(dos_break_entry));
    set_vector(kCriticalInt, own(dos_critical_entry));
}

void dos_give_back_breaks() {
    set_vector(kBreakInt, dos_break);
    set_vector(kCriticalInt, dos_critical);
}

bool dos_break_taken() {
    const bool taken = dos_break_mark != 0;
    dos_break_mark = 0;
    return taken;
}

bool dos_break_key_taken() {
    const uint16_t head = peekw(BIOS_SEG, BDA_KEY_HEAD);
    if (head == peekw(BIOS_SEG, BDA_KEY_TAIL)) return false;
    const uint16_t key = peekw(BIOS_SEG, head);
    if (reg_lo(key) != kCtrlC && key != kCtrlBreak) return false;
    Regs r = regs(0x0000);
    int86(KEYBOARD_INT, r, r);
    return true;
}

uint16_t dos_critical_reason(uint16_t error) {
    if (error != DOS_FAILED_ON_CRITICAL || dos_critical_seen == 0 || dos_critical_code > kLastCriticalCode) {
        return error;
    }
    return static_cast<uint16_t>(kFirstCriticalError + dos_critical_code);
}
