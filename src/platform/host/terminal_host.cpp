#include "platform/host/terminal_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host/host_clock.h"
#include "platform/host/inheritance.h"
#include "platform/host/input_pump.h"
#include "platform/host/refresher.h"
#include "platform/host/terminal.h"
#include "platform/model/host.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/machine.h"
#include "platform/pc_map.h"
#include "platform/program.h"

namespace {

// The longest wait of a program that reads a clock between its polls.
constexpr uint64_t kClockReaderNs = 100 * kMs;

// BIOS ticks since local midnight.
uint32_t ticks_since_midnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const double seconds =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(ts.tv_nsec) / 1e9;
    return static_cast<uint32_t>(seconds * PIT_CLOCK_HZ / PIT_CLOCKS_PER_TICK);
}

// The machine on the terminal: its sync points feed the input pump and the
// refresher, its waits block on the terminal, and its messages to standard
// output and error are kept for the user's own screen.
class TerminalHost final : public Host {
public:
    explicit TerminalHost(const TerminalCaps& caps)
        : refresher_(RenderStyle{caps.depth, !colour_adapter_for(caps.colours), caps.back_colour_erase}),
          pump_(static_cast<uint64_t>(esc_delay_ms(std::getenv("ESCDELAY"))) * kMs) {}

    void start() {
        term_enter();
        pump_.abilities_asked(monotonic_ns());
        resized();
        refresher_.owe_nothing(monotonic_ns());
    }

    uint64_t clock_ns() override { return refresher_.machine_clock(monotonic_ns()); }
    uint32_t start_ticks() override { return ticks_since_midnight(); }

    void wait_until(Machine&, uint64_t clock_ns) override {
        clock_read_ = true;
        refresher_.pace(clock_ns);
    }

    // The terminal is read at most every so often here: a poll loop comes
    // back to idle() within microseconds, and idle() waits on the terminal,
    // so nothing that arrives in between waits for it.
    void sync(Machine& m, SyncPoint why) override {
        const uint64_t now = monotonic_ns();
        const bool busy_loop = why == SyncPoint::status_port || why == SyncPoint::tick_read;
        clock_read_ = clock_read_ || busy_loop;
        keyboard_polled_ = keyboard_polled_ || why == SyncPoint::keyboard_status || why == SyncPoint::key_wait;
        const bool read_due = pump_.read_due(now);
        if (!busy_loop || read_due) {
            take_events();
            if (read_due) pump_.read(now);
            deliver(m, now, why);
        }
        // INT 16h 00h takes the key right after this point.
        key_taken_ = key_taken_ || (why == SyncPoint::key_wait && m.keyboard().waiting());
        if (why == SyncPoint::status_port) {
            refresher_.refresh_if_frame_done(m, now);
        } else if (why != SyncPoint::tick_read) {
            refresher_.drawing_paused();
        }
        refresher_.refresh_if_due(m, now);
    }

    // Nothing the program can see changes while it waits but its input and
    // the clocks it reads.  A poll right after input was handed over or a
    // key was taken, or one of the mouse while keys wait and the keyboard
    // is polled in the same loop, does not wait at all: the program is
    // still at work on it (a single look at the mouse after a key, even
    // the last of a burst handed over together; the next key of a burst).
    // Otherwise a program that has read no clock since its last poll
    // waits for input alone, however long; one that has (a tick delay, a
    // tone, a retrace wait) looks again within a tenth of a second.
    void idle(Machine& m, SyncPoint why) override {
        const uint64_t now = monotonic_ns();
        take_events();
        refresher_.refresh_idle(m, now);
        uint64_t wait = clock_read_ ? kClockReaderNs : kNoDeadline;
        if (pump_.take_delivered() || key_taken_ || (keyboard_polled_ && m.keyboard().waiting())) wait = 0;
        clock_read_ = keyboard_polled_ = key_taken_ = false;
        pump_.wait(pump_.wait_cap(now, refresher_.wait_cap(m, now, wait)));
        take_events();
        const uint64_t woke = monotonic_ns();
        refresher_.owe_nothing(woke);
        deliver(m, woke, why);
    }

    int write_stream(uint16_t handle, const void* bytes, size_t count, size_t& written) override {
        if (handle != 1 && handle != 2) return EBADF;
        const auto* p = static_cast<const char*>(bytes);
        if (!messages_.empty() && messages_.back().handle == handle) {
            messages_.back().bytes.append(p, count);
        } else {
            messages_.push_back(Message{handle, std::string(p, count)});
        }
        written = count;
        return 0;
    }

    [[noreturn]] void exit(Machine& m, int code) override {
        leave(m);
        std::exit(code);
    }

    // The terminal stays given back when the launch fails: the error is
    // written on the user's own screen, as the end's message.
    int exec(Machine& m, const char* path, const char* const* args) override {
        leave(m);
        const SignalsAsGiven as_given;
        ::execv(path, const_cast<char* const*>(args));
        return errno;
    }

    void speaker_on(Machine&) override { refresher_.ring_bell(); }

private:
    struct Message {
        uint16_t handle;
        std::string bytes;
    };

    // A resize or a return from suspension: the terminal may have reflowed,
    // cleared or been drawn over, so everything is sent again.
    void take_events() {
        if (term_take_redraw()) resized();
    }

    void resized() {
        refresher_.resized();
        pump_.place(refresher_.held(), refresher_.origin_row(), refresher_.origin_col(), refresher_.shown_rows());
    }

    // Esc at the small-terminal notice ends the program as Esc in the menu
    // does, whatever it was doing: nothing launched, the terminal given
    // back, "MarlGate Aborting..." and exit code 0.
    void deliver(Machine& m, uint64_t now, SyncPoint why) {
        pump_.deliver(m, now, why);
        if (!pump_.leave_asked()) return;
        size_t written = 0;
        write_stream(1, PROGRAM_ABORTING, sizeof PROGRAM_ABORTING - 1, written);
        exit(m, 0);
    }

    // The program ends or hands over: the screen as it stands is shown,
    // the terminal put back, and the program's messages written where the
    // user will read them.
    void leave(Machine& m) {
        if (!given_back_) {
            take_events();
            refresher_.refresh(m, monotonic_ns());
            term_restore();
            given_back_ = true;
        }
        for (const Message& msg : messages_) write_fully(msg.handle, msg.bytes.data(), msg.bytes.size());
        messages_.clear();
    }

    Refresher refresher_;
    InputPump pump_;
    bool clock_read_ = true;  // the program read a clock since its last poll's wait
    bool keyboard_polled_ = false;
    bool key_taken_ = false;  // the program took a key since its last poll's wait
    std::vector<Message> messages_;
    bool given_back_ = false;  // the terminal is the user's again, for good
};

}  // namespace

void terminal_host_run(const TerminalCaps& caps, const MachineConfig& config, void (*program)()) {
    static TerminalHost host(caps);
    // The terminal is taken over first: the machine's start-up (its memory,
    // the clock's time of day) comes after the first byte.
    host.start();
    Machine machine(host, config);
    program();
    host.exit(machine, 0);
}
