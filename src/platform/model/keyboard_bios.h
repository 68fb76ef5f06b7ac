// The keyboard BIOS: its key buffer in the BIOS data area (0040:001Eh, room
// for 15 keys, read at the head 001Ah, filled at the tail 001Ch) and
// INT 16h function 00h.
#pragma once

#include <cstdint>

#include "platform/bios.h"
#include "platform/pc.h"

class Bus;

class KeyboardBios {
public:
    explicit KeyboardBios(Bus& bus);

    // The keyboard interrupt's side: false when the buffer is full.
    bool push(BiosKey key);
    bool waiting() const;

    // Function 00h waits for a key (letting the host deliver input) and
    // takes it: AL character, AH scan code.
    void int16(Regs& r);

private:
    BiosKey pop();

    Bus& bus_;
};
