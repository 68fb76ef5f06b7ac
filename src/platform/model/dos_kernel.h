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

class Machine;

class DosKernel {
public:
    static constexpr uint8_t kDriveC = 2;

    explicit DosKernel(Machine& m);
    ~DosKernel();
    DosKernel(const DosKernel&) = delete;
    DosKernel& operator=(const DosKernel&) = delete;

    // INT 21h with the registers of the call; results left in `r`.
    void int21(Regs& r);

    // For tests: the drive of every select-drive call (0Eh), in order.
    const std::vector<uint8_t>& drive_selects() const;

private:
    struct State;
    void find(Regs& r, bool first);
    void write(Regs& r);
    void create_new(Regs& r);
    void exec(Regs& r);
    Machine& m_;
    std::unique_ptr<State> s_;
};
