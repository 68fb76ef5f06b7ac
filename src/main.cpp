// MarlGate: the launcher on the terminal it was started from.
#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/host/terminal_host.h"

namespace {

// launch_main returns only after a failed launch.
void program() {
    launch_main();
    dos_exit(1);
}

}  // namespace

int main() { return terminal_host_main(program); }
