// MarlGate beside two menu programs of the same kind, and the floor of an
// idle wake-up: each run's figures, their medians, the table they make.
#pragma once

#include <string>
#include <vector>

#include "pty_bench.h"
#include "pty_run.h"

struct Result {
    double first_byte_ms = -1, settled_ms = -1;
    double first_screen_bytes = 0;
    double key_median_ms = -1, key_worst_ms = -1;
    double move_bytes_median = 0;
    double idle_cpu_ms = -1;
    double idle_switches = -1;
    double idle_cpu_us_per_wake = -1;
    double peak_rss_kib = -1;
};

Result measure(const Contender& c, const TerminalKind& kind, const Settings& settings);
Result medians(const std::vector<Result>& runs);
// dialog's or whiptail's menu of the nine tasks.
std::vector<std::string> nine_items_menu(const std::string& program);
void print_table(const TerminalKind& kind, const std::vector<Contender>& contenders, const std::vector<Result>& results,
                 const Settings& settings);
// The idle floor's program: wakes every 100 ms and does nothing else.  Run
// as `pty_bench --poll-loop`.
int poll_loop();
Result measure_idle_floor(const TerminalKind& kind, const Settings& settings);
