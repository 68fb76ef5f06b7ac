// MS-DOS over the host file system: drive C: is the host's root, the current
// directory is the host's working directory.
#pragma once

#include <cstdint>

#include "platform/pc.h"

class Machine;

class DosKernel {
public:
    explicit DosKernel(Machine& m);
    ~DosKernel();
    // INT 21h with the registers of the call; results left in `r`.
    void int21(Regs& r);

private:
    struct State;
    Machine& m_;
    State* s_;
};
