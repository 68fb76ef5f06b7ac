// The tiny model's one segment (code, data and stack share it) and near
// addresses in it, and INT 21h with DS and ES on that segment: how the DOS
// platform and the tools of its tests hand MS-DOS texts and buffers of
// their own.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/pc_map.h"

inline uint16_t own_segment() {
    uint16_t ds;
    asm("movw %%ds, %0" : "=r"(ds));
    return ds;
}

inline uint16_t near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// A register block as regs() makes it, DS and ES on the program's segment.
inline Regs own_regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r = regs(ax, bx, cx, dx);
    r.ds = r.es = own_segment();
    return r;
}

inline Regs dos_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r = own_regs(ax, bx, cx, dx);
    int86(DOS_INT, r, r);
    return r;
}
