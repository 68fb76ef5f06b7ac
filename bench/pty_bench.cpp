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
    Run(const Contender& c, const TerminalKind& kind, const std::string& cwd = "") {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        start_ = Clock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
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
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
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

    // Sends `keys` and reads the answer until quiet for `quiet_ms`: the
    // time to its first byte (-1 when none came), and to its last.
    double answer(const std::string& keys, int quiet_ms, double* last_ms = nullptr) {
        const auto sent = Clock::now();
        send(keys);
        double first = -1;
        Clock::time_point last = sent;
        for (;;) {
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, quiet_ms) <= 0) break;
            char buf[65536];
            if (read(master_, buf, sizeof buf) <= 0) break;
            last = Clock::now();
            if (first < 0) first = ms_between(sent, last);
        }
        if (last_ms != nullptr) *last_ms = ms_between(sent, last);
        return first;
    }

    // Reads the terminal until the program ends: milliseconds from `from`,
    // or -1 at the deadline.
    double wait_exit(Clock::time_point from, int deadline_ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(deadline_ms);
        while (Clock::now() < until) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return ms_between(from, Clock::now());
            }
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, 1) > 0) {
                char buf[65536];
                [[maybe_unused]] ssize_t n = read(master_, buf, sizeof buf);
            }
        }
        return -1;
    }

    // Pastes `bytes` as fast as the terminal takes them, for at most
    // `limit_s` seconds, reading the program's output all the while: the
    // bytes taken, and the most the program's resident memory grew (KiB).
    size_t paste(const std::string& bytes, int limit_s, long& rss_growth_kib) {
        const int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        const long rss_before = rss_kib();
        rss_growth_kib = 0;
        size_t sent = 0;
        const auto until = Clock::now() + std::chrono::seconds(limit_s);
        int polls = 0;
        while (sent < bytes.size() && Clock::now() < until) {
            pollfd pfd[1] = {{master_, POLLIN | POLLOUT, 0}};
            poll(pfd, 1, 10);
            if ((pfd[0].revents & POLLIN) != 0) {
                char buf[65536];
                [[maybe_unused]] ssize_t n = read(master_, buf, sizeof buf);
            }
            if ((pfd[0].revents & POLLOUT) != 0) {
                const ssize_t n = write(master_, bytes.data() + sent, std::min<size_t>(bytes.size() - sent, 65536));
                if (n > 0) sent += static_cast<size_t>(n);
            }
            if (++polls % 64 == 0) rss_growth_kib = std::max(rss_growth_kib, rss_kib() - rss_before);
        }
        rss_growth_kib = std::max(rss_growth_kib, rss_kib() - rss_before);
        fcntl(master_, F_SETFL, flags);
        return sent;
    }

    long rss_kib() const { return field_after(slurp("/proc/" + std::to_string(pid_) + "/status"), "VmRSS:"); }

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
    int paste_mb = 50;
    int paste_s = 120;  // the longest a paste is given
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
    std::printf("%-40s", ("CPU over " + idle + " (% of a core)").c_str());
    for (const Result& r : results) std::printf("%12.3f", r.idle_cpu_ms / (settings.idle_s * 10.0));
    std::printf("\n");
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

// What MarlGate's own screens cost and how soon they answer: idle in the
// drawing chooser and in the field editor (beside the menu's, above), the
// time to the first byte of the answer to a key in the menu, the chooser
// and the field editor, tick delays on the real clock, and bursts of input.
struct ScreenResult {
    double chooser_idle_switches = -1, chooser_idle_cpu_ms = -1;
    double field_idle_switches = -1, field_idle_cpu_ms = -1;
    double menu_down_ms = -1, menu_esc_ms = -1;
    double chooser_down_ms = -1, chooser_esc_ms = -1;
    double field_key_ms = -1, field_esc_ms = -1;
    double notice_ms = -1, tone_ms = -1;
    double burst_exit_ms = -1;
    double paste_mb = -1, paste_s = -1, paste_rss_growth_kib = -1;
};

// A directory of drawings for the chooser, removed at the end.
class DrawingDir {
public:
    DrawingDir() {
        char name[] = "/tmp/pty_bench.XXXXXX";
        path_ = mkdtemp(name);
        for (int i = 0; i < 40; ++i) std::ofstream(path_ + "/DRAW" + std::to_string(10 + i) + ".DWG") << "x";
    }
    ~DrawingDir() { [[maybe_unused]] int rc = std::system(("rm -rf '" + path_ + "'").c_str()); }
    DrawingDir(const DrawingDir&) = delete;
    DrawingDir& operator=(const DrawingDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

constexpr const char* kDown = "\x1bOB";
constexpr const char* kUp = "\x1bOA";

ScreenResult measure_screens(const std::string& marlgate, const std::string& demo, const TerminalKind& kind,
                             const Settings& settings, const DrawingDir& drawings) {
    ScreenResult r;
    Result idle;
    {
        Run run(Contender{"marlgate", {marlgate}}, kind, drawings.path());
        Clock::time_point last = run.start();
        run.read_until_quiet(300, last);
        r.menu_down_ms = run.answer(kDown, 100);
        run.answer(kUp, 100);
        // Edit an existing drawing: the chooser.
        run.answer(std::string(kDown) + kDown + "\r", 300);
        r.chooser_down_ms = run.answer(kDown, 100);
        measure_idle(run, last, settings, idle);
        r.chooser_idle_switches = idle.idle_switches;
        r.chooser_idle_cpu_ms = idle.idle_cpu_ms;
        r.chooser_esc_ms = run.answer("\x1b", 300);
        r.menu_esc_ms = run.answer("\x1b", 300);
        run.wait_exit(Clock::now(), 5000);
    }
    {
        Run run(Contender{"marlgate", {marlgate}}, kind);
        Clock::time_point last = run.start();
        run.read_until_quiet(300, last);
        const auto sent = Clock::now();
        run.send(std::string(1000, 'x') + "\x1b");
        r.burst_exit_ms = run.wait_exit(sent, 60000);
    }
    if (!demo.empty()) {
        Run run(Contender{"demo", {demo}}, kind);
        Clock::time_point last = run.start();
        run.read_until_quiet(300, last);
        run.answer("\x1bOS", 2500, &r.notice_ms);  // F4: the notice box, 30 ticks
        run.answer("\x1b[15~", 2500, &r.tone_ms);  // F5: a tone of 18 ticks, then a line in the log
        run.answer("\x1bOP", 100);                 // F1: the field editor
        r.field_key_ms = run.answer("a", 100);
        measure_idle(run, last, settings, idle);
        r.field_idle_switches = idle.idle_switches;
        r.field_idle_cpu_ms = idle.idle_cpu_ms;
        r.field_esc_ms = run.answer("\x1b", 300);
    }
    return r;
}

// A long paste into the menu, once: what it took and what it cost in memory.
void measure_paste(const std::string& marlgate, const TerminalKind& kind, const Settings& settings, ScreenResult& r) {
    Run run(Contender{"marlgate", {marlgate}}, kind);
    Clock::time_point last = run.start();
    run.read_until_quiet(300, last);
    long growth = 0;
    const std::string paste(static_cast<size_t>(settings.paste_mb) << 20, 'x');
    const auto began = Clock::now();
    r.paste_mb = static_cast<double>(run.paste(paste, settings.paste_s, growth)) / (1 << 20);
    r.paste_s = ms_between(began, Clock::now()) / 1000.0;
    r.paste_rss_growth_kib = static_cast<double>(growth);
}

ScreenResult screen_medians(const std::vector<ScreenResult>& runs) {
    ScreenResult m;
    for (double ScreenResult::*f : {
             &ScreenResult::chooser_idle_switches,
             &ScreenResult::chooser_idle_cpu_ms,
             &ScreenResult::field_idle_switches,
             &ScreenResult::field_idle_cpu_ms,
             &ScreenResult::menu_down_ms,
             &ScreenResult::menu_esc_ms,
             &ScreenResult::chooser_down_ms,
             &ScreenResult::chooser_esc_ms,
             &ScreenResult::field_key_ms,
             &ScreenResult::field_esc_ms,
             &ScreenResult::notice_ms,
             &ScreenResult::tone_ms,
             &ScreenResult::burst_exit_ms,
         }) {
        std::vector<double> v;
        for (const ScreenResult& r : runs) v.push_back(r.*f);
        m.*f = median(v);
    }
    return m;
}

// The screens' figures for a terminal: the medians of several runs, and one paste.
ScreenResult screens(const std::string& marlgate, const std::string& demo, const TerminalKind& kind,
                     const Settings& settings, const DrawingDir& drawings) {
    std::vector<ScreenResult> runs;
    for (int n = 0; n < settings.runs; ++n) {
        std::fprintf(stderr, "%s: marlgate's screens, run %d of %d\n", kind.term, n + 1, settings.runs);
        runs.push_back(measure_screens(marlgate, demo, kind, settings, drawings));
    }
    ScreenResult r = screen_medians(runs);
    if (settings.paste_mb > 0) {
        std::fprintf(stderr, "%s: a paste of %d MB\n", kind.term, settings.paste_mb);
        measure_paste(marlgate, kind, settings, r);
    }
    return r;
}

void print_screens(const TerminalKind& kind, const ScreenResult& r, const Settings& settings) {
    const std::string idle = std::to_string(settings.idle_s) + " idle s";
    auto row = [](const std::string& label, double value, const char* fmt) {
        std::printf("%-52s", label.c_str());
        if (value < 0) {
            std::printf("%12s\n", "-");
        } else {
            std::printf(fmt, value);
            std::printf("\n");
        }
    };
    std::printf("\nMarlGate's own screens, %s, median of %d runs (the paste once)\n", kind.label, settings.runs);
    row("chooser: context switches over " + idle, r.chooser_idle_switches, "%12.0f");
    row("chooser: CPU over " + idle + " (ms)", r.chooser_idle_cpu_ms, "%12.3f");
    row("field editor: context switches over " + idle, r.field_idle_switches, "%12.0f");
    row("field editor: CPU over " + idle + " (ms)", r.field_idle_cpu_ms, "%12.3f");
    row("menu: Down, first byte of the answer (ms)", r.menu_down_ms, "%12.2f");
    row("menu: Esc, first byte of the dissolve (ms)", r.menu_esc_ms, "%12.2f");
    row("chooser: Down, first byte (ms)", r.chooser_down_ms, "%12.2f");
    row("chooser: Esc, first byte of the menu (ms)", r.chooser_esc_ms, "%12.2f");
    row("field editor: a letter, first byte (ms)", r.field_key_ms, "%12.2f");
    row("field editor: Esc, first byte (ms)", r.field_esc_ms, "%12.2f");
    row("notice box (30 ticks), F4 to its last byte (ms)", r.notice_ms, "%12.1f");
    row("tone of 18 ticks, F5 to the line after it (ms)", r.tone_ms, "%12.1f");
    row("1000 ignored keys then Esc, to the exit (ms)", r.burst_exit_ms, "%12.1f");
    row("paste of " + std::to_string(settings.paste_mb) + " MB into the menu: MB taken", r.paste_mb, "%12.1f");
    row("paste: seconds it took (at most " + std::to_string(settings.paste_s) + ")", r.paste_s, "%12.1f");
    row("paste: resident memory growth (KiB)", r.paste_rss_growth_kib, "%12.0f");
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::string marlgate = MARLGATE_BINARY;
    std::string demo = EXTRAS_DEMO_BINARY;
    bool screens_only = false;  // MarlGate's own screens only, without dialog and whiptail
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--poll-loop") return poll_loop();
        if (a == "--screens") {
            screens_only = true;
            continue;
        }
        if (a == "--runs" && i + 1 < argc) {
            settings.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--idle" && i + 1 < argc) {
            settings.idle_s = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--moves" && i + 1 < argc) {
            settings.moves = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--paste-mb" && i + 1 < argc) {
            settings.paste_mb = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--paste-s" && i + 1 < argc) {
            settings.paste_s = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--demo" && i + 1 < argc) {
            demo = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            marlgate = a;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--idle SECONDS] [--moves N] [--paste-mb N] [--paste-s SECONDS] "
                         "[--demo PATH] [marlgate]\n",
                         argv[0]);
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
    const DrawingDir drawings;
    for (const TerminalKind& kind : kinds) {
        if (screens_only) {
            print_screens(kind, screens(marlgate, demo, kind, settings, drawings), settings);
            continue;
        }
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
        print_screens(kind, screens(marlgate, demo, kind, settings, drawings), settings);
        std::fflush(stdout);
    }
    return 0;
}
