/*
 * Drives one program through its terminal by sending keys and pumping its output, with the clock
 * read each time a pump brings bytes. A pump that brings nothing within its wait counts as silence
 * and ends the read. Output still unread when keys are sent would pass for their answer, so a
 * caller reads until quiet before timing a key.
 */
#include "pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "pty_process_cost.h"

namespace {

SessionOptions options_for(const Contender& c, const TerminalKind& kind, const std::string& cwd) {
    SessionOptions o;
    o.program = c.argv[0];
    o.name = c.argv[0];
    o.args.assign(c.argv.begin() + 1, c.argv.end());
    o.cwd = cwd;
    o.env = {{"TERM", kind.term}, {"COLORTERM", kind.colorterm != nullptr ? kind.colorterm : ""}};
    o.user_screen = "";
    o.leads_session = true;
    return o;
}

}  // namespace

Run::Run(const Contender& c, const TerminalKind& kind, const std::string& cwd) : session_(options_for(c, kind, cwd)) {}

size_t Run::read_until_quiet(int quiet_ms, Clock::time_point& last, int deadline_ms) {
    size_t total = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(deadline_ms);
    while (Clock::now() < until) {
        const size_t n = session_.pump(quiet_ms);
        if (n == 0) break;
        // Set once in the life of the run, and only here: bytes read by answer() do not count as
        // the first.
        if (!got_first_) {
            got_first_ = true;
            first_byte_ = Clock::now();
        }
        total += n;
        last = Clock::now();
    }
    return total;
}

double Run::answer(const std::string& keys, int quiet_ms, double* last_ms) {
    const auto sent = Clock::now();
    send(keys);
    double first = -1;
    // Starts at the send, so keys without an answer give 0 for the last byte beside -1 for the
    // first.
    Clock::time_point last = sent;
    while (session_.pump(quiet_ms) > 0) {
        last = Clock::now();
        if (first < 0) first = ms_between(sent, last);
    }
    if (last_ms != nullptr) *last_ms = ms_between(sent, last);
    return first;
}

double Run::wait_exit(Clock::time_point from, int deadline_ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(deadline_ms);
    while (Clock::now() < until) {
        if (session_.exited()) return ms_between(from, Clock::now());
        // Keeps draining, since a program blocked on a full terminal could not reach its exit. The
        // 1 ms wait also limits how finely the exit is timed.
        session_.pump(1);
    }
    return -1;
}

size_t Run::paste(const std::string& bytes, int limit_s, long& rss_growth_kib) {
    const int master = session_.master();
    const int flags = fcntl(master, F_GETFL);
    // A blocking write could hang here while the program, itself waiting for its output to be
    // read, takes no input.
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    const long rss_before = rss_kib();
    rss_growth_kib = 0;
    size_t sent = 0;
    const auto until = Clock::now() + std::chrono::seconds(limit_s);
    int polls = 0;
    while (sent < bytes.size() && Clock::now() < until) {
        pollfd pfd[1] = {{master, POLLIN | POLLOUT, 0}};
        poll(pfd, 1, 10);
        if ((pfd[0].revents & POLLIN) != 0) session_.pump(0);
        if ((pfd[0].revents & POLLOUT) != 0) {
            const ssize_t n = write(master, bytes.data() + sent, std::min<size_t>(bytes.size() - sent, 65536));
            // A short write moves on by what was taken; a refused one leaves sent alone, and the
            // same bytes are offered again.
            if (n > 0) sent += static_cast<size_t>(n);
        }
        if (++polls % 64 == 0) rss_growth_kib = std::max(rss_growth_kib, rss_kib() - rss_before);
    }
    // Catches growth since the last sample, and is the only sample when there were fewer than 64
    // polls.
    rss_growth_kib = std::max(rss_growth_kib, rss_kib() - rss_before);
    fcntl(master, F_SETFL, flags);
    return sent;
}

long Run::rss_kib() const { return field_after(slurp("/proc/" + std::to_string(pid()) + "/status"), "VmRSS:"); }
