// The task script "$$$.scr" that the CAD program plays at start-up, and the
// launch that hands the process over to it.
#include "launcher/script.h"

#include "launcher/user_state.h"
#include "platform/dos.h"

DosFile* script_file = nullptr;
const char* launch_args[4] = {nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr char SCRIPT_NAME[] = "$$$.scr";
constexpr char CAD_PROGRAM[] = "acad.exe";

void report_error(uint16_t error) { dos_printf(DOS_STDERR, "Critical Error : %s\n", dos_error_text(error)); }

}  // namespace

void script_fail(uint16_t error) {
    state_restore();
    report_error(error);
    dos_exit(0);
}

DosFile* script_open() {
    uint16_t error = 0;
    DosFile* file = dos_create_text(SCRIPT_NAME, &error);
    if (file == nullptr) script_fail(error);
    script_file = file;
    return file;
}

void launch_cad() {
    launch_args[0] = "acad";
    launch_args[1] = "x";
    launch_args[2] = "$$$";
    launch_args[3] = nullptr;
    state_restore();
    dos_puts(DOS_STDOUT, "MarlGate Executing...\n");
    report_error(dos_exec(CAD_PROGRAM, launch_args));
}
