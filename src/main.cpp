// MarlGate: the launcher on the terminal it was started from.
#include "platform/host/start_up.h"
#include "platform/program.h"

int main(int argc, char** argv) { return terminal_start_up(argc, argv, program_main); }
