// The command line: MarlGate takes no arguments, but answers the two that
// people try first and refuses the rest, all before the terminal is touched.
#pragma once

#include <cstdio>
#include <optional>

// The exit code when the command line has been answered (help, version, a
// refusal), or nothing when the program should run.  Answers go to `out`,
// refusals to `err`.
std::optional<int> answer_command_line(int argc, const char* const argv[], std::FILE* out, std::FILE* err);
