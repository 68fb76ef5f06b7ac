// The DOS build's start-up: the MS-DOS version checked and the breaks
// taken before the program runs.
#include "platform/dos.h"
#include "platform/msdos/dos_breaks.h"
#include "platform/msdos/real_mode.h"
#include "platform/program.h"

namespace {

// The exit code of a run ended by Ctrl-C or Ctrl-Break, as a shell reports
// a program that its interrupt ended.
constexpr uint8_t kExitBreak = 130;

// Function 5Ah, which makes the task script, came with MS-DOS 3.0.
constexpr uint8_t kLeastDosMajor = 3;

}  // namespace

// A pure virtual call can only come from a fault of the program's own.
extern "C" void __cxa_pure_virtual() { dos_exit(3); }

// Around each input-status call, the one call made while the program waits
// for the user, so that no key of a break reaches the menu or the chooser:
// before it, the key itself in the BIOS's buffer (where DOSBox leaves it);
// after it, the mark of the INT 23h that MS-DOS raised for it.  A break
// ends the run as Esc does, before any task script is made.
void dos_before_input_status() {
    if (dos_break_key_taken()) program_abort(kExitBreak);
}

void dos_after_input_status() {
    if (dos_break_taken()) program_abort(kExitBreak);
}

int main() {
    if (reg_lo(dos_call(0x3000).ax) < kLeastDosMajor) {
        dos_puts(DOS_STDERR, "MarlGate needs MS-DOS 3.0 or later\n");
        dos_exit(1);
    }
    dos_take_breaks();
    program_main();
}
