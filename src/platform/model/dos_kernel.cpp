// MS-DOS over the host file system.
#include "platform/model/dos_kernel.h"

#include <cerrno>

#include "platform/model/machine.h"

struct DosKernel::State {};

DosKernel::DosKernel(Machine& m) : m_(m), s_(new State) {}

DosKernel::~DosKernel() { delete s_; }

void DosKernel::int21(Regs& r) {
    // Functions not yet answered fail with "invalid function".
    r.ax = ENOSYS;
    r.cflag = 1;
    (void)m_;
}
