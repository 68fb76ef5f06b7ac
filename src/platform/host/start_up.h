// The terminal build's start-up: every check made before the machine
// starts, in order, then the machine set up for the terminal found.
#pragma once

// The command line answered or refused, what was inherited taken, the
// terminal and its TERM, the start-up directory: the first that refuses
// gives its message on standard error and the exit code.  When all pass,
// `program` runs on a machine on the terminal and this never returns.
int terminal_start_up(int argc, char** argv, void (*program)());
