// The PC as the program sees it: software interrupts with a register block,
// real-mode memory by segment:offset, I/O ports, the interrupt flag and the
// heap.  This is the whole of what the launcher, screen, input and chooser
// code may use of the machine; a build for a real PC provides the same names
// over the real thing.
#pragma once

#include <cstdint>

// The register block of a software interrupt.  Only the 16-bit registers
// the program's calls use are present; `cflag` is the carry flag (0 or 1).
struct Regs {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t ds, es;
    uint16_t cflag;
};

inline uint8_t reg_lo(uint16_t r) { return static_cast<uint8_t>(r & 0xFF); }
inline uint8_t reg_hi(uint16_t r) { return static_cast<uint8_t>(r >> 8); }
inline uint16_t reg_make(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>((hi << 8) | lo); }

// The PC's int is 16 bits wide: the program adds and multiplies its
// int16_t values as ints and keeps the result as one through this.
constexpr int16_t int16(int v) { return static_cast<int16_t>(v); }

// A register block with AX, BX, CX and DX as given and every other
// register 0.
constexpr Regs regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return Regs{ax, bx, cx, dx, 0, 0, 0, 0, 0};
}

// Raises software interrupt `intno` with `in`; the registers as the service
// leaves them are in `out` (which may be the same block as `in`).  An
// interrupt nobody answers (INT 33h without a mouse driver) hands the
// registers back as they were passed.
void int86(uint8_t intno, const Regs& in, Regs& out);

// Real-mode memory: a 1 MiB address space reached by segment:offset.  The
// program holds no pointer into it; it reads and writes it through these
// operations, as a real-mode program does through a segment register.  A
// word is little-endian.  An access of several bytes runs on from seg:off;
// the program never lets one cross the end of its segment.
uint8_t peekb(uint16_t seg, uint16_t off);
uint16_t peekw(uint16_t seg, uint16_t off);
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
void pokew(uint16_t seg, uint16_t off, uint16_t value);
// Block moves between PC memory and the program's own memory (MOVSB with
// a segment override), and a run of `count` copies of one word (STOSW).
void far_read(uint16_t seg, uint16_t off, void* to, uint16_t count);
void far_write(uint16_t seg, uint16_t off, const void* from, uint16_t count);
void far_fill_words(uint16_t seg, uint16_t off, uint16_t value, uint16_t count);

// Segment:offset of a byte inside the address space (a heap block, say),
// normalised so that the offset is below 16.
struct FarAddr {
    uint16_t seg, off;
};
FarAddr far_addr_of(const void* p);

// I/O ports.
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

// The interrupt flag: CLI, STI and the flag's state (PUSHF).
void disable();
void enable();
bool interrupts_enabled();

// The heap: zero-filled blocks of conventional memory; a null result when
// there is no room.  Blocks live inside the address space above.
void* heap_calloc(uint16_t count, uint16_t size);
void heap_free(void* block);
