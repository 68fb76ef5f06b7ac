// The current directory as dos_current_dir gives it, composed once for
// both run-times from what each reads of MS-DOS.
#pragma once

#include <cstdint>

// Given by each run-time: function 47h for the current drive, its directory
// without drive and first "\", zero-ended, into `dir` (DOS_PATH_BYTES
// bytes).  False when MS-DOS refuses.
bool dos_read_current_dir(char* dir);
