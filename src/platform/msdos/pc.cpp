// The program's view of the PC on a real one: software interrupts through
// the register block, memory through a segment register, the ports, the
// interrupt flag, and the heap in the program's own segment.
#include "platform/pc.h"

#include "platform/msdos/dos_breaks.h"
#include "platform/msdos/real_mode.h"
#include "platform/pc_map.h"

extern "C" void dos_int86(uint32_t intno, Regs* regs);

namespace {

constexpr uint8_t kIret = 0xCF;

// Without a mouse driver the vector of INT 33h is empty, or points at a
// bare IRET; raising it then would jump to nowhere.
bool vector_answered(uint8_t intno) {
    const uint16_t off = peekw(0, static_cast<uint16_t>(intno * 4));
    const uint16_t seg = peekw(0, static_cast<uint16_t>(intno * 4 + 2));
    return (seg != 0 || off != 0) && peekb(seg, off) != kIret;
}

}  // namespace

[[gnu::weak]] void dos_before_input_status() {}
[[gnu::weak]] void dos_after_input_status() {}

void int86(uint8_t intno, const Regs& in, Regs& out) {
    const bool input_status = intno == DOS_INT && reg_hi(in.ax) == 0x0B;
    if (input_status) dos_before_input_status();
    Regs r = in;
    if (intno != MOUSE_INT || vector_answered(intno)) dos_int86(intno, &r);
    out = r;
    if (input_status) dos_after_input_status();
}

uint8_t peekb(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(seg), "b"(off) : "memory");
    return v;
}

uint16_t peekw(uint16_t seg, uint16_t off) {
    uint16_t v;
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(seg), "b"(off) : "memory");
    return v;
}

void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(seg), "b"(off), "q"(value) : "memory");
}

void pokew(uint16_t seg, uint16_t off, uint16_t value) {
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(seg), "b"(off), "r"(value) : "memory");
}

void far_read(uint16_t seg, uint16_t off, void* to, uint16_t count) {
    // DS:SI is the far source for the one instruction; ES:DI is ours.
    asm volatile("pushw %%ds\n\tmovw %3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+S"(off), "+D"(to), "+c"(count)
                 : "r"(seg)
                 : "memory");
}

void far_write(uint16_t seg, uint16_t off, const void* from, uint16_t count) {
    asm volatile("pushw %%es\n\tmovw %3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(from), "+D"(off), "+c"(count)
                 : "r"(seg)
                 : "memory");
}

void far_fill_words(uint16_t seg, uint16_t off, uint16_t value, uint16_t count) {
    asm volatile("pushw %%es\n\tmovw %3, %%es\n\trep stosw\n\tpopw %%es"
                 : "+D"(off), "+c"(count)
                 : "a"(value), "r"(seg)
                 : "memory");
}

FarAddr far_addr_of(const void* p) {
    const auto near = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
    return FarAddr{static_cast<uint16_t>(own_segment() + (near >> 4)), static_cast<uint16_t>(near & 0xF)};
}

uint8_t inportb(uint16_t port) {
    uint8_t v;
    asm volatile("inb %1, %0" : "=a"(v) : "d"(port));
    return v;
}

void outportb(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "d"(port)); }

void disable() { asm volatile("cli" ::: "memory"); }

void enable() { asm volatile("sti" ::: "memory"); }

bool interrupts_enabled() {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
    return (flags & 0x200) != 0;
}
