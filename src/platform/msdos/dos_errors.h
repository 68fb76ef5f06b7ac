// MS-DOS error numbers as the program reports them, and the few the
// run-time adds for failures MS-DOS has no number for.
#pragma once

#include <cstdint>

enum : uint16_t {
    DOS_FILE_NOT_FOUND = 0x02,
    DOS_TOO_MANY_OPEN_FILES = 0x04,
    DOS_INVALID_HANDLE = 0x06,
    DOS_NO_MORE_FILES = 0x12,
    // The run-time's own, above every number MS-DOS gives.
    DOS_DISK_FULL = 0xF0,
    DOS_ARGS_TOO_LONG,
    DOS_NAME_TOO_LONG,
};

// The text the program prints for an error number: the wording of the
// same failure on the emulated PC, so both builds say the same.
const char* dos_error_message(uint16_t error);
