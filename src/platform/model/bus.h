// The memory-and-time layer under the model's devices: the 1 MiB address
// space with the BIOS tick count in it, and the host's services, which the
// devices reach through here on behalf of the machine that owns the bus.
// A device holds the bus, never the machine.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/model/host.h"

class Bus {
public:
    static constexpr uint32_t kMemorySize = 0x100000;

    // `machine` is what the host's calls are made for; the bus does not
    // look into it.
    Bus(Host& host, Machine& machine);

    // Memory: linear address (wrapping at 1 MiB); the pointer stays valid for
    // at least 64 KiB past it.
    uint8_t* at(uint32_t linear);
    uint8_t* at(uint16_t seg, uint16_t off) { return at((uint32_t{seg} << 4) + off); }
    const uint8_t* at(uint32_t linear) const;
    const uint8_t* at(uint16_t seg, uint16_t off) const { return at((uint32_t{seg} << 4) + off); }
    // Bytes and little-endian words by segment:offset; a word at offset
    // FFFFh takes its high byte from offset 0 of the segment, as on an 8086.
    uint8_t read8(uint16_t seg, uint16_t off) const { return *at(seg, off); }
    uint16_t read16(uint16_t seg, uint16_t off) const;
    void write8(uint16_t seg, uint16_t off, uint8_t value) { *at(seg, off) = value; }
    void write16(uint16_t seg, uint16_t off, uint16_t value);

    // Time: the BIOS tick count at 0040:006Ch, as the timer interrupt keeps it.
    uint32_t ticks() const;
    void set_ticks(uint32_t ticks);

    // The host's side, for the machine.
    Host& host() { return host_; }
    void sync(SyncPoint why) { host_.sync(machine_, why); }
    void idle(SyncPoint why) { host_.idle(machine_, why); }
    void speaker_on() { host_.speaker_on(machine_); }
    void exit(int code) { host_.exit(machine_, code); }  // never returns
    int exec(const char* path, const char* const* args) { return host_.exec(machine_, path, args); }

private:
    struct FreeMemory {
        void operator()(uint8_t* p) const;
    };
    Host& host_;
    Machine& machine_;
    // Taken zero-filled from the system, so pages the program never touches
    // cost nothing.
    std::unique_ptr<uint8_t[], FreeMemory> memory_;
};
