// Ctrl-C, Ctrl-Break and critical errors on MS-DOS.  While the program
// runs, its own handlers stand on INT 23h and INT 24h: a break only marks
// itself (MS-DOS then goes on with the call it came in), and a critical
// error is answered "fail", so that the call fails with an error the
// program reports instead of a prompt over its screen.
#pragma once

#include <cstdint>

// MS-DOS's error for a call whose critical error was answered "fail".
enum : uint16_t { DOS_FAILED_ON_CRITICAL = 0x53 };

// Function 25h: the program's handlers, MS-DOS's kept for dos_give_back_breaks.
void dos_take_breaks();
// MS-DOS's own handlers again, before a program is started (which inherits
// the vectors in force).
void dos_give_back_breaks();
// Whether a break came since the last look; the look clears it.
bool dos_break_taken();
// Whether a Ctrl-C (character 03h) or the Ctrl-Break word (0000h) stands
// first in the BIOS's key buffer; it is taken out.  MS-DOS would take it
// at the input-status call and raise INT 23h; DOSBox raises nothing, and
// its input status drops the Ctrl-Break word unseen, so the program looks
// before it asks.
bool dos_break_key_taken();
// The error number that stands for the last critical error answered
// "fail" (write-protected, drive not ready, ...), or `error` itself when
// it is no such failure.
uint16_t dos_critical_reason(uint16_t error);

// Called before and after each input-status call (function 0Bh), the one
// call the program makes while it waits for the user; the program acts
// there on a break.  The tools built on this platform keep the empty
// defaults.
void dos_before_input_status();
void dos_after_input_status();
