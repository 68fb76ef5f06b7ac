// The task script "$$$.scr" and the launch of the CAD program.
#pragma once

#include <cstdint>

struct DosFile;

extern DosFile* script_file;
extern const char* launch_args[4];

DosFile* script_open();
// The task script could not be made or written: gives the user's state
// back, reports the error and ends the program with exit code 0.
[[noreturn]] void script_fail(uint16_t error);
void launch_cad();
