#include "platform/model/bus.h"

#include <cstdlib>
#include <new>

#include "platform/pc.h"
#include "platform/pc_map.h"

namespace {

// Room past the end of the address space, so that a pointer near its top
// still reaches 64 KiB on.
constexpr uint32_t kOverhang = 0x10000;

}  // namespace

// calloc rather than a zero-filled vector: a block this size comes as fresh
// pages from the system, already zero, and only the pages the program
// touches (the BIOS data area, the text buffers, the heap blocks in use)
// ever become resident.
void Bus::FreeMemory::operator()(uint8_t* p) const { std::free(p); }

Bus::Bus(Host& host, Machine& machine)
    : host_(host), machine_(machine), memory_(static_cast<uint8_t*>(std::calloc(kMemorySize + kOverhang, 1))) {
    if (!memory_) throw std::bad_alloc();
}

uint8_t* Bus::at(uint32_t linear) { return memory_.get() + (linear % kMemorySize); }

const uint8_t* Bus::at(uint32_t linear) const { return memory_.get() + (linear % kMemorySize); }

uint16_t Bus::read16(uint16_t seg, uint16_t off) const {
    return static_cast<uint16_t>(read8(seg, off) | (read8(seg, static_cast<uint16_t>(off + 1)) << 8));
}

void Bus::write16(uint16_t seg, uint16_t off, uint16_t value) {
    write8(seg, off, reg_lo(value));
    write8(seg, static_cast<uint16_t>(off + 1), reg_hi(value));
}

uint32_t Bus::ticks() const { return read16(BIOS_SEG, BDA_TICKS) | (uint32_t{read16(BIOS_SEG, BDA_TICKS + 2)} << 16); }

void Bus::set_ticks(uint32_t ticks) {
    write16(BIOS_SEG, BDA_TICKS, static_cast<uint16_t>(ticks & 0xFFFF));
    write16(BIOS_SEG, BDA_TICKS + 2, static_cast<uint16_t>(ticks >> 16));
}
