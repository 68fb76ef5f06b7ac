// The program as each build's start-up meets it: the run that the start-up
// hands over to once its checks pass, and the user's early way out, which
// MS-DOS's break takes too.  The program defines both; the platform only
// calls them.
#pragma once

#include <cstdint>

// What the early way out writes on standard output.
constexpr char PROGRAM_ABORTING[] = "MarlGate Aborting...\n";

// The whole run, ending with exit code 1 after a launch that failed.
[[noreturn]] void program_main();
// The user's state given back, PROGRAM_ABORTING written, and the end with
// exit code `code`.
[[noreturn]] void program_abort(uint8_t code);
