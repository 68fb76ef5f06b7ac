// The program's view of the PC, over the current machine.
#include "platform/pc.h"

#include <cstring>
#include <stdexcept>

#include "platform/model/heap.h"
#include "platform/model/machine.h"

// Passes interrupts, ports, memory and heap calls to the machine that is current at the moment of
// the call, so nothing is kept here between calls. Single bytes and words go through the bus's
// read and write functions; blocks work on a raw pointer into its memory.
void int86(uint8_t intno, const Regs& in, Regs& out) { Machine::current().int86(intno, in, out); }

uint8_t peekb(uint16_t seg, uint16_t off) { return Machine::current().bus().read8(seg, off); }

uint16_t peekw(uint16_t seg, uint16_t off) { return Machine::current().bus().read16(seg, off); }

void pokeb(uint16_t seg, uint16_t off, uint8_t value) { Machine::current().bus().write8(seg, off, value); }

void pokew(uint16_t seg, uint16_t off, uint16_t value) { Machine::current().bus().write16(seg, off, value); }

void far_read(uint16_t seg, uint16_t off, void* to, uint16_t count) {
    // The copy runs on linearly from the start address; the offset does not wrap at FFFFh.
    std::memcpy(to, Machine::current().bus().at(seg, off), count);
}

void far_write(uint16_t seg, uint16_t off, const void* from, uint16_t count) {
    std::memcpy(Machine::current().bus().at(seg, off), from, count);
}

// `count` is in words, so twice as many bytes are written, low byte first whatever the host's byte
// order.
void far_fill_words(uint16_t seg, uint16_t off, uint16_t value, uint16_t count) {
    uint8_t* p = Machine::current().bus().at(seg, off);
    for (uint16_t i = 0; i < count; ++i) {
        p[2 * i] = reg_lo(value);
        p[2 * i + 1] = reg_hi(value);
    }
}

FarAddr far_addr_of(const void* p) {
    const auto* byte = static_cast<const uint8_t*>(p);
    const uint8_t* base = Machine::current().bus().at(0u);
    if (byte < base || byte >= base + Bus::kMemorySize) {
        throw std::logic_error("far_addr_of: not an address of the PC's memory");
    }
    const auto linear = static_cast<uint32_t>(byte - base);
    // The pair is normalised, the offset 0 to 15: linear B80A5h gives B80A:0005, not B800:00A5.
    return FarAddr{static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
}

uint8_t inportb(uint16_t port) { return Machine::current().in(port); }

void outportb(uint16_t port, uint8_t value) { Machine::current().out(port, value); }

void disable() { Machine::current().set_interrupt_flag(false); }

void enable() { Machine::current().set_interrupt_flag(true); }

bool interrupts_enabled() { return Machine::current().read_interrupt_flag(); }

// A 16-bit run-time's calloc: a block must fit one segment, so a request
// whose size does not fit 16 bits gets nothing rather than a short block.
void* heap_calloc(uint16_t count, uint16_t size) {
    // Widened first, since 65535 * 65535 would overflow a 32-bit int; 256 * 256 gives 65536 and is
    // refused below.
    const uint32_t bytes = uint32_t{count} * size;
    if (bytes > 0xFFFF) return nullptr;
    return Machine::current().heap().calloc(bytes);
}

void heap_free(void* block) { Machine::current().heap().free(block); }
