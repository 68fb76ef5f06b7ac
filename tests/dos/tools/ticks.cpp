// TICKS.COM, a tool of the DOSBox tests and benchmarks: "TICKS NAME" writes
// the BIOS tick count (4 bytes, 18.2 a second) to NAME and ends.
#include "tool_files.h"

int main() {
    char name[16];
    if (tool_argument(name, sizeof name) == 0) return 1;
    write_ticks(name);
    return 0;
}
