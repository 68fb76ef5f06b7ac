// MarlGate: the launcher on the terminal it was started from.
#include <cstdio>
#include <string>

#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/host/command_line.h"
#include "platform/host/inheritance.h"
#include "platform/host/terminal_host.h"

namespace {

// launch_main returns only after a failed launch.
void program() {
    launch_main();
    dos_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answer_command_line(argc, argv, stdout, stderr)) return *answered;
    std::string error;
    if (!inheritance_take(error)) {
        std::fprintf(stderr, "marlgate: %s\n", error.c_str());
        return 2;
    }
    return terminal_host_main(program);
}
