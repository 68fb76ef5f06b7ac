// MS-DOS over the host file system: drive C: is the host's root, the current
// directory is the host's working directory.
//
// Error numbers are the host's: a failing call sets the carry flag and
// leaves the errno in AX, so the system's text for it is strerror's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc.h"

class Bus;
class KeyboardBios;

class DosKernel {
public:
    static constexpr uint8_t kDriveC = 2;

    // `drive_letters` is the last-drive setting that selecting a drive
    // reports.
    DosKernel(Bus& bus, KeyboardBios& keyboard, uint8_t drive_letters);
    ~DosKernel();
    DosKernel(const DosKernel&) = delete;
    DosKernel& operator=(const DosKernel&) = delete;

    // INT 21h with the registers of the call; results left in `r`.
    void int21(Regs& r);
    // Function 0Bh, input status: lets the host deliver input, waits a
    // little when there is none, and says whether a key waits.
    bool input_status();

    // For tests: the drive of every select-drive call (0Eh), in order.
    const std::vector<uint8_t>& drive_selects() const;

private:
    struct State;
    void find(Regs& r, bool first);
    void write(Regs& r);
    void create_new(Regs& r);
    void exec(Regs& r);
    Bus& bus_;
    KeyboardBios& keyboard_;
    uint8_t drive_letters_;
    std::unique_ptr<State> s_;
};
