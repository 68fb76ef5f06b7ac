// MarlGate on MS-DOS: the program on the machine itself.
#include "launcher/launcher.h"
#include "platform/dos.h"

// A pure virtual call can only come from a fault of the program's own.
extern "C" void __cxa_pure_virtual() { dos_exit(3); }

int main() {
    launch_main();
    // launch_main returns only after a failed launch.
    dos_exit(1);
}
