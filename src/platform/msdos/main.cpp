// MarlGate on MS-DOS: the program on the machine itself.
#include "launcher/launcher.h"
#include "launcher/user_state.h"
#include "platform/dos.h"
#include "platform/msdos/dos_breaks.h"
#include "platform/msdos/real_mode.h"

namespace {

// The exit code of a run ended by Ctrl-C or Ctrl-Break, as a shell reports
// a program that its interrupt ended.
constexpr uint8_t kExitBreak = 130;

// Function 5Ah, which makes the task script, came with MS-DOS 3.0.
constexpr uint8_t kLeastDosMajor = 3;

// A break ends the run as Esc does, with the user's state given back,
// before any task script is made.
[[noreturn]] void end_on_break() {
    state_restore();
    dos_puts(DOS_STDOUT, "MarlGate Aborting...\n");
    dos_exit(kExitBreak);
}

}  // namespace

// A pure virtual call can only come from a fault of the program's own.
extern "C" void __cxa_pure_virtual() { dos_exit(3); }

// Around each input-status call, the one call made while the program waits
// for the user, so that no key of a break reaches the menu or the chooser:
// before it, the key itself in the BIOS's buffer (where DOSBox leaves it);
// after it, the mark of the INT 23h that MS-DOS raised for it.
void dos_before_input_status() {
    if (dos_break_key_taken()) end_on_break();
}

void dos_after_input_status() {
    if (dos_break_taken()) end_on_break();
}

int main() {
    if (reg_lo(dos_call(0x3000).ax) < kLeastDosMajor) {
        dos_puts(DOS_STDERR, "MarlGate needs MS-DOS 3.0 or later\n");
        dos_exit(1);
    }
    dos_take_breaks();
    launch_main();
    // launch_main returns only after a failed launch.
    dos_exit(1);
}
