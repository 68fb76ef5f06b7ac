// One program in a pseudo-terminal of 80 x 25, leading its own session as
// when a terminal starts it, measured as it runs: the times its answers
// take, what a paste costs it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/pty_session.h"

using Clock = std::chrono::steady_clock;

inline double ms_between(Clock::time_point from, Clock::time_point to) {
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

class Run {
public:
    Run(const Contender& c, const TerminalKind& kind, const std::string& cwd = "");

    // Reads until the terminal has been quiet for `quiet_ms`; returns the
    // bytes read and the time of the last one.
    size_t read_until_quiet(int quiet_ms, Clock::time_point& last, int deadline_ms = 20000);

    void send(const std::string& s) { session_.send(s); }

    // Sends `keys` and reads the answer until quiet for `quiet_ms`: the
    // time to its first byte (-1 when none came), and to its last.
    double answer(const std::string& keys, int quiet_ms, double* last_ms = nullptr);

    // Reads the terminal until the program ends: milliseconds from `from`,
    // or -1 at the deadline.
    double wait_exit(Clock::time_point from, int deadline_ms);

    // Pastes `bytes` as fast as the terminal takes them, for at most
    // `limit_s` seconds, reading the program's output all the while: the
    // bytes taken, and the most the program's resident memory grew (KiB).
    size_t paste(const std::string& bytes, int limit_s, long& rss_growth_kib);

    long rss_kib() const;

    pid_t pid() const { return session_.program_pid(); }
    Clock::time_point start() const { return session_.started(); }
    double first_byte_ms() const { return got_first_ ? ms_between(start(), first_byte_) : -1; }

private:
    PtySession session_;
    bool got_first_ = false;
    Clock::time_point first_byte_;
};
