/*
 * Runs one program at a time in a pseudo-terminal, turns what it observes into a Result, and
 * reduces and prints those results. The measuring function starts the program, waits for its first
 * screen, sends arrow keys, leaves it idle and last reads its peak memory, all on one live
 * process. Repeated runs are then reduced field by field to medians, which the table prints one
 * column a program. The bare poll loop is this same benchmark binary started again with a switch,
 * and gives the idle cost to compare against.
 */
#include "pty_peers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "pty_process_cost.h"

namespace {

void set_idle(Result& r, const IdleCost& idle) {
    r.idle_cpu_ms = idle.cpu_ms;
    r.idle_switches = idle.switches;
    r.idle_cpu_us_per_wake = idle.cpu_us_per_wake;
}

}  // namespace

// Needs `settings.moves` of at least 1: the worst latency dereferences the largest element, which
// an empty list does not have. The option parsing clamps the value to that.
Result measure(const Contender& c, const TerminalKind& kind, const Settings& settings) {
    Result r;
    Run run(c, kind);
    Clock::time_point last = run.start();
    // The first screen: until nothing has come for 300 ms (the menu's opening is animated).
    r.first_screen_bytes = static_cast<double>(run.read_until_quiet(300, last));
    r.first_byte_ms = run.first_byte_ms();
    // Counted to the last byte received, so the 300 ms of silence that ends the wait is not part
    // of the figure.
    r.settled_ms = ms_between(run.start(), last);

    // Moves of the highlight, four down and four up in turn so that no
    // program meets the end of its list (not every one wraps), the arrows
    // as an xterm sends them in keypad mode.  A move's latency is the time
    // to the last byte of its answer.
    std::vector<double> latency;
    std::vector<size_t> bytes;
    for (int i = 0; i < settings.moves; ++i) {
        const auto sent = Clock::now();
        // Moves 0 to 3 go down, 4 to 7 up, 8 to 11 down again; the default 20 moves end four items
        // below the start.
        run.send((i / 4) % 2 == 0 ? "\x1bOB" : "\x1bOA");
        Clock::time_point reply = sent;
        bytes.push_back(run.read_until_quiet(100, reply));
        latency.push_back(ms_between(sent, reply));
    }
    r.key_median_ms = median(latency);
    r.key_worst_ms = *std::max_element(latency.begin(), latency.end());
    r.move_bytes_median = median(bytes);

    set_idle(r, measure_idle(run, last, settings.idle_s));
    // VmHWM is the kernel's high-water mark for the process, so one reading at the end covers the
    // start-up and the moves too. It has to be taken while the process still exists.
    r.peak_rss_kib =
        static_cast<double>(field_after(slurp("/proc/" + std::to_string(run.pid()) + "/status"), "VmHWM:"));
    return r;
}

// Each field gets its own median, so one column can mix figures from different runs. With no runs
// every listed field becomes -1, which the table shows as a dash.
Result medians(const std::vector<Result>& runs) {
    Result m;
    auto of = [&runs](double Result::*field) {
        std::vector<double> v;
        for (const Result& r : runs) v.push_back(r.*field);
        return median(v);
    };
    // A field added to Result has to be listed here too, or its median is never worked out.
    for (double Result::*f :
         {&Result::first_byte_ms, &Result::settled_ms, &Result::first_screen_bytes, &Result::key_median_ms,
          &Result::key_worst_ms, &Result::move_bytes_median, &Result::idle_cpu_ms, &Result::idle_switches,
          &Result::idle_cpu_us_per_wake, &Result::peak_rss_kib}) {
        m.*f = of(f);
    }
    return m;
}

std::vector<std::string> nine_items_menu(const std::string& program) {
    std::vector<std::string> argv = {program, "--title", "Main Menu", "--menu", "Choose a task", "20", "50", "9"};
    const char* items[] = {"Exit",      "Begin a NEW drawing", "Edit an EXISTING drawing",
                           "Plot",      "Printer Plot",        "Configure",
                           "Utilities", "Compile shape/font",  "Convert old drawing"};
    for (int i = 0; i < 9; ++i) {
        argv.push_back(std::to_string(i));
        argv.push_back(items[i]);
    }
    return argv;
}

void print_table(const TerminalKind& kind, const std::vector<Contender>& contenders, const std::vector<Result>& results,
                 const Settings& settings) {
    std::printf("\n%s, 80 x 25 pty, median of %d runs\n", kind.label, settings.runs);
    std::printf("%-40s", "");
    for (const Contender& c : contenders) std::printf("%12s", c.name.c_str());
    std::printf("\n");
    // `fmt` must take exactly one double and pad to 12 characters, to stay under the program
    // names. `results` must be in the order of `contenders`, as columns are matched by position
    // alone.
    auto row = [&](const std::string& label, double Result::*field, const char* fmt) {
        std::printf("%-40s", label.c_str());
        for (const Result& r : results) {
            if (r.*field < 0) {
                std::printf("%12s", "-");
            } else {
                std::printf(fmt, r.*field);
            }
        }
        std::printf("\n");
    };
    const std::string idle = std::to_string(settings.idle_s) + " idle s";
    row("time to first byte (ms)", &Result::first_byte_ms, "%12.1f");
    row("time to settled screen (ms)", &Result::settled_ms, "%12.1f");
    row("bytes of the first screen", &Result::first_screen_bytes, "%12.0f");
    row("key latency, median (ms)", &Result::key_median_ms, "%12.2f");
    row("key latency, worst of " + std::to_string(settings.moves) + " (ms)", &Result::key_worst_ms, "%12.2f");
    row("bytes per highlight move (median)", &Result::move_bytes_median, "%12.0f");
    row("CPU over " + idle + " (ms)", &Result::idle_cpu_ms, "%12.2f");
    std::printf("%-40s", ("CPU over " + idle + " (% of a core)").c_str());
    // Milliseconds over seconds times 1000, times 100 for per cent, leaves a divisor of 10 a
    // second: 2.5 ms over 5 s is 0.050 %.
    for (const Result& r : results) std::printf("%12.3f", r.idle_cpu_ms / (settings.idle_s * 10.0));
    std::printf("\n");
    row("context switches over " + idle, &Result::idle_switches, "%12.0f");
    row("CPU per idle wake-up (us)", &Result::idle_cpu_us_per_wake, "%12.1f");
    row("peak RSS (KiB)", &Result::peak_rss_kib, "%12.0f");
}

int poll_loop() {
    for (;;) {
        pollfd pfd{0, POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0) {
            char buf[256];
            // Input has to be consumed, or poll would return at once from then on and the loop
            // would spin. End of file or a read error, as when the terminal goes away, ends the
            // loop.
            if (read(0, buf, sizeof buf) <= 0) return 0;
        }
    }
}

Result measure_idle_floor(const TerminalKind& kind, const Settings& settings) {
    Result r;
    Run run(Contender{"poll loop", {"/proc/self/exe", "--poll-loop"}}, kind);
    Clock::time_point last = run.start();
    run.read_until_quiet(300, last, 300);
    set_idle(r, measure_idle(run, last, settings.idle_s));
    return r;
}
