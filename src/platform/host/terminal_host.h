// The terminal host: the emulated PC shown and driven through the terminal
// the program was started from.
#pragma once

// Sets up the terminal and a machine on it, runs `program` on the machine,
// and puts the terminal back on every way out.  Returns the exit code.
int terminal_host_main(void (*program)());
