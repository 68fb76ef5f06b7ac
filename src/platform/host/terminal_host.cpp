#include "platform/host/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_clock.h"
#include "platform/host/input_pump.h"
#include "platform/host/refresher.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_caps.h"
#include "platform/model/machine.h"

namespace {

constexpr uint64_t kIdleNs = 100 * kMs;

// BIOS ticks (1193180/65536 a second) since local midnight.
uint32_t ticks_since_midnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const double seconds =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(ts.tv_nsec) / 1e9;
    return static_cast<uint32_t>(seconds * 1193180.0 / 65536.0);
}

// The machine on the terminal: its sync points feed the input pump and the
// refresher, its waits block on the terminal, and its messages to standard
// output and error are kept for the user's own screen.
class TerminalHost final : public Host {
public:
    explicit TerminalHost(const TerminalCaps& caps)
        : refresher_(RenderStyle{caps.depth, !colour_adapter_for(caps.colours)}),
          pump_(static_cast<uint64_t>(esc_delay_ms(std::getenv("ESCDELAY"))) * kMs) {}

    void start() {
        term_enter();
        refresher_.resized();
    }

    uint64_t clock_ns() override { return monotonic_ns(); }
    uint32_t start_ticks() override { return ticks_since_midnight(); }

    void wait_until(Machine&, uint64_t clock_ns) override { refresher_.pace(clock_ns); }

    // The terminal is read at most every so often here: a poll loop comes
    // back to idle() within microseconds, and idle() waits on the terminal,
    // so nothing that arrives in between waits for it.
    void sync(Machine& m, SyncPoint why) override {
        const uint64_t now = monotonic_ns();
        const bool busy_loop = why == SyncPoint::status_port || why == SyncPoint::tick_read;
        const bool read_due = pump_.read_due(now);
        if (!busy_loop || read_due) {
            take_events();
            if (read_due) pump_.read(now, held());
            pump_.deliver(m, now, why, held());
        }
        refresher_.refresh_if_due(m, now);
    }

    void idle(Machine& m, SyncPoint why) override {
        uint64_t now = monotonic_ns();
        take_events();
        refresher_.refresh_idle(m, now);
        const uint64_t wait = pump_.wait_cap(now, refresher_.wait_cap(m, now, kIdleNs));
        pollfd fds[2] = {{term_wake_fd(), POLLIN, 0}, {term_fd(), POLLIN, 0}};
        // While the screen is held the terminal's bytes stay where they are.
        const nfds_t count = held() ? 1 : 2;
        const int ready = ::poll(fds, count, static_cast<int>((wait + kMs - 1) / kMs));
        if (ready > 0 && count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (fds[1].revents & POLLIN) == 0) {
            term_hang_up();
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) term_drain_wake();
        now = monotonic_ns();
        take_events();
        // A wait that ends with nothing to read has looked at the terminal
        // just now: the sync points right after it need not read it again.
        if (ready > 0 && count == 2 && (fds[1].revents & POLLIN) != 0) {
            pump_.read(now, held());
        } else if (count == 2) {
            pump_.looked(now);
        }
        pump_.deliver(m, now, why, held());
    }

    long write_stream(uint16_t handle, const void* bytes, size_t count) override {
        if (handle != 1 && handle != 2) return -EBADF;
        const auto* p = static_cast<const char*>(bytes);
        if (!messages_.empty() && messages_.back().handle == handle) {
            messages_.back().bytes.append(p, count);
        } else {
            messages_.push_back(Message{handle, std::string(p, count)});
        }
        return static_cast<long>(count);
    }

    [[noreturn]] void exit(Machine& m, int code) override {
        leave(m);
        std::exit(code);
    }

    int exec(Machine& m, const char* path, const char* const* args) override {
        leave(m);
        ::execv(path, const_cast<char* const*>(args));
        const int err = errno;
        start();
        return err;
    }

    void speaker_on(Machine&) override { refresher_.ring_bell(); }

private:
    struct Message {
        uint16_t handle;
        std::string bytes;
    };

    bool held() const { return refresher_.held(); }

    // A resize or a return from suspension: the terminal may have reflowed,
    // cleared or been drawn over, so everything is sent again.
    void take_events() {
        if (term_take_redraw()) refresher_.resized();
    }

    // The program ends or hands over: the screen as it stands is shown,
    // the terminal put back, and the program's messages written where the
    // user will read them.
    void leave(Machine& m) {
        take_events();
        refresher_.refresh(m, monotonic_ns());
        term_restore();
        for (const Message& msg : messages_) {
            const char* p = msg.bytes.data();
            size_t n = msg.bytes.size();
            while (n > 0) {
                const ssize_t w = ::write(msg.handle, p, n);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                p += w;
                n -= static_cast<size_t>(w);
            }
        }
        messages_.clear();
    }

    Refresher refresher_;
    InputPump pump_;
    std::vector<Message> messages_;
};

}  // namespace

int terminal_host_main(void (*program)()) {
    std::string error;
    if (!term_open(error)) {
        std::fprintf(stderr, "marlgate: no terminal to run on (%s)\n", error.c_str());
        return 2;
    }
    const TerminalCaps& caps = term_caps();
    MachineConfig config;
    config.video_mode = colour_adapter_for(caps.colours) ? 3 : 7;
    config.ega_bios = false;
    config.mouse_driver = caps.mouse;
    static TerminalHost host(caps);
    // The terminal is taken over first: the machine's start-up (its memory,
    // the clock's time of day) comes after the first byte.
    host.start();
    Machine machine(host, config);
    program();
    host.exit(machine, 0);
}
