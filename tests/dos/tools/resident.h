// The resident tools' last step: their entry on an interrupt and their
// image (with the stack their hooks run on) kept in memory.
#pragma once

#include <cstdint>

#include "platform/msdos/real_mode.h"

extern "C" char __image_paragraphs[];

// Ends the tool with function 31h, its image and the stack its entries
// run on kept in memory.
inline void stay_resident() { dos_call(0x3100, 0, 0, near(__image_paragraphs)); }

// Puts `entry` on interrupt `intno`, the vector it replaces in `old`
// (offset, then segment) for the entry to go on to, and stays resident.
inline void stay_resident_on(uint8_t intno, void (*entry)(), uint16_t old[2]) {
    const Regs was = dos_call(reg_make(0x35, intno));
    old[0] = was.bx;
    old[1] = was.es;
    dos_call(reg_make(0x25, intno), 0, 0, near(reinterpret_cast<const void*>(entry)));
    stay_resident();
}
