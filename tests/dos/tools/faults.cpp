// FAULTS.COM, a tool of the DOSBox tests: what MS-DOS does and DOSBox does
// not.  "FAULTS" stays resident on INT 21h: an input-status call with
// Ctrl-C or Ctrl-Break first in the key buffer takes the key and raises
// INT 23h, as MS-DOS does.  "FAULTS W" also makes the writes to a file
// made by function 5Ah (as the task script is) raise INT 24h, as on a
// write-protected disk.  Installed before KEYS.COM,
// it sees the keys KEYS.COM puts in.
#include <cstdint>

#include "platform/msdos/real_mode.h"
#include "platform/pc.h"
#include "resident.h"

extern "C" uint16_t faults_old_int21[2];
extern "C" uint8_t faults_writes_fail;
extern "C" void faults_int21_entry();

uint16_t faults_old_int21[2];
uint8_t faults_writes_fail;

int main() {
    faults_writes_fail = peekb(own_segment(), 0x80) > 1 ? 1 : 0;
    stay_resident_on(0x21, faults_int21_entry, faults_old_int21);
    return 0;
}
