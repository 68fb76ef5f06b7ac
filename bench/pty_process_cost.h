// What the kernel counts for a process (/proc), and what sitting idle
// costs the program in a pty run.
#pragma once

#include <sys/types.h>

#include <string>

#include "pty_run.h"

// What the kernel has counted for a process: CPU time to the microsecond
// (the scheduler's own sum, where /proc/<pid>/sched exists; else the
// clock-tick counts of /proc/<pid>/stat) and context switches.
struct ProcessCost {
    double cpu_ms = 0;
    long switches = 0;
};

// The text of a file; empty when it cannot be read.
std::string slurp(const std::string& path);
// The number after `name` in `text`; -1 when there is none.
long field_after(const std::string& text, const std::string& name);
ProcessCost process_cost(pid_t pid);

// The CPU and the wake-ups of `idle_s` idle seconds, the terminal read all
// the while.
struct IdleCost {
    double cpu_ms = -1;
    double switches = -1;
    double cpu_us_per_wake = -1;
};
IdleCost measure_idle(Run& run, Clock::time_point& last, int idle_s);
