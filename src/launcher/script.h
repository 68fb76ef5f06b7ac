// The task script "$$$.scr" and the launch of the CAD program.
#pragma once

#include <cstdint>

struct DosFile;

extern DosFile* script_file;
extern const char* launch_args[4];
// The script's state as at the program's start (no script, no arguments),
// for a run of the flow again in the same process.
void script_start_afresh();

// Opens the task script for writing: a new file of its own in the start-up
// directory, where the CAD program starts and reads it, whatever directory
// the drawing was chosen in.  Does not return when it cannot be made.
DosFile* script_open();
// Closes the task script and puts it in place of whatever stood as
// "$$$.scr" (never writing through it).  Does not return when that fails.
void script_close();
// The task script could not be made or written: the new file goes, the
// "$$$.scr" that stood before stays as it was, the user's state is given
// back, the error reported, and the program ends with exit code 1: nothing
// was handed to the CAD program.
[[noreturn]] void script_fail(uint16_t error);
void launch_cad();
