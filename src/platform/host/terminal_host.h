// The terminal host: the emulated PC shown and driven through the terminal
// the program was started from.
#pragma once

struct MachineConfig;
struct TerminalCaps;

// Takes the terminal over, starts a machine of `config` on it and runs
// `program` there, the terminal put back on every way out; ends with the
// program's exit code.
[[noreturn]] void terminal_host_run(const TerminalCaps& caps, const MachineConfig& config, void (*program)());
