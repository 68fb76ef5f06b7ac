// MarlGate beside two menu programs of the same kind (dialog and whiptail
// with nine items), each run in a pseudo-terminal of 80 x 25 as a user
// would: start-up time, bytes, key latency, what it costs to sit idle, peak
// memory.  Every program is run several times in turn, in a 16-colour
// terminal (TERM=xterm, COLORTERM unset) and in a 24-bit one
// (TERM=xterm-256color, COLORTERM=truecolor); each figure is the median of
// the runs.  Beside them, the floor of an idle wake-up on this machine: a
// bare loop in the same pseudo-terminal that does nothing but wait 100 ms
// at a time in poll(2).  Prints one table a terminal; not part of the test
// suite.
//
//   pty_bench [--runs N] [--idle SECONDS] [--moves N] [path/to/marlgate]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Contender {
    std::string name;
    std::vector<std::string> argv;
};

struct TerminalKind {
    const char* label;
    const char* term;
    const char* colorterm;  // null: unset
};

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

// What the kernel has counted for a process: CPU time to the microsecond
// (the scheduler's own sum, where /proc/<pid>/sched exists; else the
// clock-tick counts of /proc/<pid>/stat) and context switches.
struct ProcessCost {
    double cpu_ms = 0;
    long switches = 0;
};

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
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string w; rest >> w;) f.push_back(w);
    const double ticks = std::stod(f[11]) + std::stod(f[12]);
    cost.cpu_ms = ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return cost;
}

class Run {
public:
    Run(const Contender& c, const TerminalKind& kind) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        start_ = Clock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            setenv("TERM", kind.term, 1);
            if (kind.colorterm != nullptr) {
                setenv("COLORTERM", kind.colorterm, 1);
            } else {
                unsetenv("COLORTERM");
            }
            std::vector<char*> args;
            for (const std::string& a : c.argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Run() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(master_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Reads until the terminal has been quiet for `quiet_ms`; returns the
    // bytes read and the time of the last one.
    size_t read_until_quiet(int quiet_ms, Clock::time_point& last, int deadline_ms = 20000) {
        size_t total = 0;
        const auto until = Clock::now() + std::chrono::milliseconds(deadline_ms);
        while (Clock::now() < until) {
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, quiet_ms) <= 0) break;
            char buf[65536];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            if (!got_first_) {
                got_first_ = true;
                first_byte_ = Clock::now();
            }
            total += static_cast<size_t>(n);
            last = Clock::now();
        }
        return total;
    }

    void send(const std::string& s) { [[maybe_unused]] ssize_t n = write(master_, s.data(), s.size()); }

    pid_t pid() const { return pid_; }
    Clock::time_point start() const { return start_; }
    double first_byte_ms() const { return got_first_ ? ms_between(start_, first_byte_) : -1; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point start_;
    bool got_first_ = false;
    Clock::time_point first_byte_;
};

struct Settings {
    int runs = 5;
    int idle_s = 5;
    int moves = 20;
};

template <typename T>
double median(std::vector<T> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? static_cast<double>(v[n / 2])
                      : (static_cast<double>(v[n / 2 - 1]) + static_cast<double>(v[n / 2])) / 2;
}

// Idle seconds, the terminal read all the while: the CPU and the wake-ups
// they cost.
void measure_idle(Run& run, Clock::time_point& last, const Settings& settings, Result& r) {
    const ProcessCost before = process_cost(run.pid());
    const auto idle_start = Clock::now();
    while (ms_between(idle_start, Clock::now()) < settings.idle_s * 1000.0) run.read_until_quiet(100, last, 100);
    const ProcessCost after = process_cost(run.pid());
    r.idle_cpu_ms = after.cpu_ms - before.cpu_ms;
    r.idle_switches = static_cast<double>(after.switches - before.switches);
    if (r.idle_switches > 0) r.idle_cpu_us_per_wake = r.idle_cpu_ms * 1000.0 / r.idle_switches;
}

Result measure(const Contender& c, const TerminalKind& kind, const Settings& settings) {
    Result r;
    Run run(c, kind);
    Clock::time_point last = run.start();
    // The first screen: until nothing has come for 300 ms (the menu's opening is animated).
    r.first_screen_bytes = static_cast<double>(run.read_until_quiet(300, last));
    r.first_byte_ms = run.first_byte_ms();
    r.settled_ms = ms_between(run.start(), last);

    // Moves of the highlight, four down and four up in turn so that no
    // program meets the end of its list (not every one wraps), the arrows
    // as an xterm sends them in keypad mode.  A move's latency is the time
    // to the last byte of its answer.
    std::vector<double> latency;
    std::vector<size_t> bytes;
    for (int i = 0; i < settings.moves; ++i) {
        const auto sent = Clock::now();
        run.send((i / 4) % 2 == 0 ? "\x1bOB" : "\x1bOA");
        Clock::time_point reply = sent;
        bytes.push_back(run.read_until_quiet(100, reply));
        latency.push_back(ms_between(sent, reply));
    }
    r.key_median_ms = median(latency);
    r.key_worst_ms = *std::max_element(latency.begin(), latency.end());
    r.move_bytes_median = median(bytes);

    measure_idle(run, last, settings, r);
    r.peak_rss_kib =
        static_cast<double>(field_after(slurp("/proc/" + std::to_string(run.pid()) + "/status"), "VmHWM:"));
    return r;
}

Result medians(const std::vector<Result>& runs) {
    Result m;
    auto of = [&runs](double Result::*field) {
        std::vector<double> v;
        for (const Result& r : runs) v.push_back(r.*field);
        return median(v);
    };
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
    row("context switches over " + idle, &Result::idle_switches, "%12.0f");
    row("CPU per idle wake-up (us)", &Result::idle_cpu_us_per_wake, "%12.1f");
    row("peak RSS (KiB)", &Result::peak_rss_kib, "%12.0f");
}

// The idle floor: what the kernel counts for a process that wakes every
// 100 ms and does nothing else.  Run as `pty_bench --poll-loop`.
int poll_loop() {
    for (;;) {
        pollfd pfd{0, POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0) {
            char buf[256];
            if (read(0, buf, sizeof buf) <= 0) return 0;
        }
    }
}

Result measure_idle_floor(const TerminalKind& kind, const Settings& settings) {
    Result r;
    Run run(Contender{"poll loop", {"/proc/self/exe", "--poll-loop"}}, kind);
    Clock::time_point last = run.start();
    run.read_until_quiet(300, last, 300);
    measure_idle(run, last, settings, r);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::string marlgate = MARLGATE_BINARY;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--poll-loop") return poll_loop();
        if (a == "--runs" && i + 1 < argc) {
            settings.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--idle" && i + 1 < argc) {
            settings.idle_s = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--moves" && i + 1 < argc) {
            settings.moves = std::max(1, std::atoi(argv[++i]));
        } else if (!a.empty() && a[0] != '-') {
            marlgate = a;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--idle SECONDS] [--moves N] [marlgate]\n", argv[0]);
            return 2;
        }
    }
    const std::vector<Contender> contenders = {
        {"marlgate", {marlgate}},
        {"dialog", nine_items_menu("dialog")},
        {"whiptail", nine_items_menu("whiptail")},
    };
    const TerminalKind kinds[] = {
        {"16 colours (TERM=xterm, COLORTERM unset)", "xterm", nullptr},
        {"24-bit colour (TERM=xterm-256color, COLORTERM=truecolor)", "xterm-256color", "truecolor"},
    };
    for (const TerminalKind& kind : kinds) {
        // The programs take turns, so that a slow spell of the machine
        // falls on all of them alike.
        std::vector<std::vector<Result>> runs(contenders.size());
        for (int n = 0; n < settings.runs; ++n) {
            for (size_t i = 0; i < contenders.size(); ++i) {
                std::fprintf(stderr, "%s: %s, run %d of %d\n", kind.term, contenders[i].name.c_str(), n + 1,
                             settings.runs);
                runs[i].push_back(measure(contenders[i], kind, settings));
            }
        }
        std::vector<Result> results;
        for (const std::vector<Result>& r : runs) results.push_back(medians(r));
        print_table(kind, contenders, results, settings);
        const Result floor = measure_idle_floor(kind, settings);
        std::printf("%-40s%.2f ms CPU, %.0f context switches, %.1f us a wake-up\n", "floor: a bare 100 ms poll(2) loop",
                    floor.idle_cpu_ms, floor.idle_switches, floor.idle_cpu_us_per_wake);
        std::fflush(stdout);
    }
    return 0;
}
