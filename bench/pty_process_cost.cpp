/*
 * Takes snapshots of the counters the kernel keeps for a process, and turns two of them into the
 * cost of an idle span. The counts run from the start of the process, so only the difference
 * between two snapshots says anything about the span. The process has to exist at both ends of it.
 */
#include "pty_process_cost.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

long field_after(const std::string& text, const std::string& name) {
    const size_t at = text.find(name);
    if (at == std::string::npos) return -1;
    size_t p = text.find_first_of("0123456789", at + name.size());
    return p == std::string::npos ? -1 : std::atol(text.c_str() + p);
}

ProcessCost process_cost(pid_t pid) {
    ProcessCost cost;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string status = slurp(proc + "/status");
    // The shorter name is also the tail of the longer one, so the first search is right only
    // because the voluntary line comes first in status.
    cost.switches =
        field_after(status, "voluntary_ctxt_switches:") + field_after(status, "nonvoluntary_ctxt_switches:");
    const std::string sched = slurp(proc + "/sched");
    const size_t at = sched.find("se.sum_exec_runtime");
    if (at != std::string::npos) {
        const size_t colon = sched.find(':', at);
        cost.cpu_ms = std::atof(sched.c_str() + colon + 1);
        return cost;
    }
    const std::string stat = slurp(proc + "/stat");
    // The command name may itself hold spaces and parentheses, so the split starts after the last
    // one. f[0] is then field 3, the state, and f[11] and f[12] are fields 14 and 15, user and
    // system time.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string w; rest >> w;) f.push_back(w);
    const double ticks = std::stod(f[11]) + std::stod(f[12]);
    cost.cpu_ms = ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return cost;
}

IdleCost measure_idle(Run& run, Clock::time_point& last, int idle_s) {
    IdleCost idle;
    const ProcessCost before = process_cost(run.pid());
    const auto idle_start = Clock::now();
    while (ms_between(idle_start, Clock::now()) < idle_s * 1000.0) run.read_until_quiet(100, last, 100);
    const ProcessCost after = process_cost(run.pid());
    idle.cpu_ms = after.cpu_ms - before.cpu_ms;
    idle.switches = static_cast<double>(after.switches - before.switches);
    // 12 ms over 50 switches is 240 us a wake; without a switch the -1 stays.
    if (idle.switches > 0) idle.cpu_us_per_wake = idle.cpu_ms * 1000.0 / idle.switches;
    return idle;
}
