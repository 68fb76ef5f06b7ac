// MarlGate beside two menu programs of the same kind (dialog and whiptail
// with nine items), each run in a pseudo-terminal of 80 x 25 as a user
// would: start-up time, bytes, key latency, what it costs to sit idle.
// Prints one table; not part of the test suite.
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

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Contender {
    std::string name;
    std::vector<std::string> argv;
};

struct Result {
    double first_byte_ms = -1, settled_ms = -1;
    size_t first_screen_bytes = 0;
    double key_median_ms = -1, key_worst_ms = -1;
    size_t move_bytes_median = 0;
    double idle_cpu_ms = -1;
    long idle_switches = -1;
    long peak_rss_kib = -1;
};

class Run {
public:
    explicit Run(const Contender& c) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        start_ = Clock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("COLORTERM", "truecolor", 1);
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
                first_byte_ms_ = ms_since(start_);
            }
            total += static_cast<size_t>(n);
            last = Clock::now();
        }
        return total;
    }

    void send(const std::string& s) { [[maybe_unused]] ssize_t n = write(master_, s.data(), s.size()); }

    std::pair<double, long> cpu_and_switches() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream rest(all.substr(all.rfind(')') + 2));
        std::vector<std::string> f;
        for (std::string w; rest >> w;) f.push_back(w);
        const double ticks = std::stod(f[11]) + std::stod(f[12]);
        return {ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)),
                status_field("voluntary_ctxt_switches") + status_field("nonvoluntary_ctxt_switches")};
    }

    long status_field(const std::string& name) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
        }
        return -1;
    }

    Clock::time_point start() const { return start_; }
    double first_byte_ms() const { return first_byte_ms_; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point start_;
    bool got_first_ = false;
    double first_byte_ms_ = -1;
};

Result measure(const Contender& c) {
    Result r;
    Run run(c);
    Clock::time_point last = run.start();
    // The first screen: until nothing has come for 300 ms (the menu's opening is animated).
    r.first_screen_bytes = run.read_until_quiet(300, last);
    r.first_byte_ms = run.first_byte_ms();
    r.settled_ms = std::chrono::duration<double, std::milli>(last - run.start()).count();

    // Twenty moves of the highlight, four down and four up in turn so that
    // no program meets the end of its list (not every one wraps), the arrows
    // as an xterm sends them in keypad mode.
    std::vector<double> latency;
    std::vector<size_t> bytes;
    for (int i = 0; i < 20; ++i) {
        const auto sent = Clock::now();
        run.send((i / 4) % 2 == 0 ? "\x1bOB" : "\x1bOA");
        Clock::time_point reply = sent;
        bytes.push_back(run.read_until_quiet(100, reply));
        latency.push_back(std::chrono::duration<double, std::milli>(reply - sent).count());
    }
    std::sort(latency.begin(), latency.end());
    std::sort(bytes.begin(), bytes.end());
    r.key_median_ms = latency[latency.size() / 2];
    r.key_worst_ms = latency.back();
    r.move_bytes_median = bytes[bytes.size() / 2];

    // Five idle seconds.
    const auto before = run.cpu_and_switches();
    const auto idle_start = Clock::now();
    while (ms_since(idle_start) < 5000) run.read_until_quiet(100, last, 100);
    const auto after = run.cpu_and_switches();
    r.idle_cpu_ms = after.first - before.first;
    r.idle_switches = after.second - before.second;
    r.peak_rss_kib = run.status_field("VmHWM");
    return r;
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

}  // namespace

int main(int argc, char** argv) {
    const std::string marlgate = argc > 1 ? argv[1] : MARLGATE_BINARY;
    const std::vector<Contender> contenders = {
        {"marlgate", {marlgate}},
        {"dialog", nine_items_menu("dialog")},
        {"whiptail", nine_items_menu("whiptail")},
    };
    std::vector<Result> results;
    for (const Contender& c : contenders) {
        std::fprintf(stderr, "running %s...\n", c.name.c_str());
        results.push_back(measure(c));
    }
    std::printf("%-34s", "80 x 25 pty, xterm-256color");
    for (const Contender& c : contenders) std::printf("%12s", c.name.c_str());
    std::printf("\n");
    auto row = [&](const char* label, auto get, const char* fmt) {
        std::printf("%-34s", label);
        for (const Result& r : results) std::printf(fmt, get(r));
        std::printf("\n");
    };
    row(
        "time to first byte (ms)", [](const Result& r) { return r.first_byte_ms; }, "%12.1f");
    row(
        "time to settled screen (ms)", [](const Result& r) { return r.settled_ms; }, "%12.1f");
    row(
        "bytes of the first screen", [](const Result& r) { return r.first_screen_bytes; }, "%12zu");
    row(
        "key latency, median (ms)", [](const Result& r) { return r.key_median_ms; }, "%12.1f");
    row(
        "key latency, worst of 20 (ms)", [](const Result& r) { return r.key_worst_ms; }, "%12.1f");
    row(
        "bytes per highlight move (median)", [](const Result& r) { return r.move_bytes_median; }, "%12zu");
    row(
        "CPU over 5 idle seconds (ms)", [](const Result& r) { return r.idle_cpu_ms; }, "%12.1f");
    row(
        "context switches over 5 idle s", [](const Result& r) { return r.idle_switches; }, "%12ld");
    row(
        "peak RSS (KiB)", [](const Result& r) { return r.peak_rss_kib; }, "%12ld");
    return 0;
}
