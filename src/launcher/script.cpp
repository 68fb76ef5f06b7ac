// The task script "$$$.scr" that the CAD program plays at start-up, and the
// launch that hands the process over to it.
#include "launcher/script.h"

#include "launcher/user_state.h"
#include "platform/dos.h"

DosFile* script_file;
const char* launch_args[4];

namespace {

constexpr char SCRIPT_NAME[] = "$$$.scr";
constexpr char CAD_PROGRAM[] = "acad.exe";

// The name MS-DOS gave the new file, beside "$$$.scr", from its making
// until it stands as the task script; empty otherwise.
char new_name[DOS_NEW_NAME_BYTES];

void report_error(uint16_t error) { dos_printf(DOS_STDERR, "Critical Error : %s\n", dos_error_text(error)); }

}  // namespace

void script_start_afresh() {
    script_file = nullptr;
    for (const char*& arg : launch_args) arg = nullptr;
    new_name[0] = '\0';
}

void script_fail(uint16_t error) {
    if (script_file != nullptr) dos_close(script_file, nullptr);
    script_file = nullptr;
    if (new_name[0] != '\0') dos_delete(new_name, nullptr);
    new_name[0] = '\0';
    state_restore();
    report_error(error);
    dos_exit(1);
}

DosFile* script_open() {
    uint16_t error = 0;
    new_name[0] = '\0';
    if (!state_return_to_start(&error)) script_fail(error);
    DosFile* file = dos_create_new_text(new_name, sizeof new_name, &error);
    if (file == nullptr) script_fail(error);
    script_file = file;
    return file;
}

// Only a script that is whole on disk takes the name the CAD program reads.
void script_close() {
    uint16_t error = 0;
    DosFile* file = script_file;
    script_file = nullptr;
    if (!dos_close(file, &error)) script_fail(error);
    if (!dos_rename(new_name, SCRIPT_NAME, &error)) script_fail(error);
    new_name[0] = '\0';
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
