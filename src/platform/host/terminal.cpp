#include "platform/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/answer_watch.h"
#include "platform/host/host_clock.h"
#include "platform/host/terminal_probe.h"
#include "platform/host/terminal_signals.h"
#include "platform/host/terminfo.h"

namespace {

// Everything here may be touched by a signal handler, so it is plain data
// filled before the handlers are installed.
struct Sequence {
    char bytes[256];
    size_t size;
};

struct TerminalState {
    int fd = -1;
    int wake[2] = {-1, -1};
    termios saved{};
    TerminalCaps caps;
    std::string style_format;  // terminfo Ss
    Sequence enter{};
    Sequence leave{};        // up to the cursor's style
    Sequence style_reset{};  // terminfo Se, sent only if a style was set
    Sequence leave_rest{};
    volatile sig_atomic_t style_used = 0;
    volatile sig_atomic_t active = 0;  // the terminal is in the program's modes now
    volatile sig_atomic_t taken = 0;   // the program holds the terminal (entered, not given back)
    volatile sig_atomic_t redraw = 0;
    volatile sig_atomic_t keyboard_pushed = 0;  // the keyboard protocol's flag 1 is pushed with the modes
    volatile sig_atomic_t whole_frames = 0;     // refreshes go out between the marks of mode 2026
    bool handlers_installed = false;
    bool asked = false;      // what the terminal can do has been asked
    uint64_t asked_ns = 0;   // when
    size_t typed_ahead = 0;  // bytes still to read that the terminal took in before the program's modes
    // Every byte read from the terminal goes through it, with the handled
    // signals held, so that a handler finds it as the bytes left it.
    AnswerWatch watch;
    unsigned rounds = 0;  // rounds of questions sent, each ended by the device attributes
};

TerminalState g_term;

// The questions asked once, on the way in: the keyboard protocol's flags,
// mode 2026, and the primary device attributes, which every terminal
// answers, last.
constexpr char kAskAbilities[] = "\x1b[?u\x1b[?2026$p\x1b[c";
// Asked again on every way out, after the bytes that put the terminal back.
constexpr char kAskAttributes[] = "\x1b[c";
// How long the way out waits for that answer at most.
constexpr uint64_t kAnswerWaitNs = 1000 * kMs;
constexpr char kPushKeyboard[] = "\x1b[>1u";  // flag 1: Esc and the modified keys as sequences of their own
constexpr char kPopKeyboard[] = "\x1b[<u";
constexpr char kFrameEnd[] = "\x1b[?2026l";

void set_sequence(Sequence& seq, const std::string& s) {
    seq.size = s.size() < sizeof seq.bytes ? s.size() : sizeof seq.bytes;
    std::memcpy(seq.bytes, s.data(), seq.size);
}

void wake_up() {
    const char b = 1;
    [[maybe_unused]] ssize_t ignored = ::write(g_term.wake[1], &b, 1);
}

termios raw_modes(const termios& from) {
    termios t = from;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl+C, Ctrl+\ and Ctrl+Z reach the program as signals;
    // NOFLSH keeps them from throwing away what was written, the bytes that
    // put the terminal back among it.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= NOFLSH;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

// From here to ask_redraw all is async-signal-safe: the signal handlers call it.

// The modes while the terminal's last answer is awaited: the user's own,
// with NOFLSH, so that a Ctrl+C throws none of the output away, and the
// input read as it comes, unechoed.  Keys typed meanwhile for what runs
// next are taken in as the user's modes take them.
termios handing_back_modes(const termios& from) {
    termios t = from;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= NOFLSH;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

// A terminal that has answered, or may yet (its first questions are not
// past their deadline), answers again.
bool terminal_answers() {
    return g_term.asked &&
           (g_term.watch.answers() > 0 || monotonic_ns() - g_term.asked_ns < TerminalProbe::kDeadlineNs);
}

// The terminal is asked its device attributes once more, behind the bytes
// that put it back: the answer comes once it has read all of them, and
// after every answer still to come to the questions before.  Those are read
// out up to it, one byte at a time, so that nothing after it is taken:
// that is the user's.
void read_answers_out() {
    if (!terminal_answers()) return;
    if (!write_fully(g_term.fd, kAskAttributes, sizeof kAskAttributes - 1)) return;
    ++g_term.rounds;
    const uint64_t until = monotonic_ns() + kAnswerWaitNs;
    while (g_term.watch.answers() < g_term.rounds) {
        const uint64_t now = monotonic_ns();
        if (now >= until) return;
        pollfd pfd{g_term.fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>((until - now + kMs - 1) / kMs));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (pfd.revents & POLLIN) == 0) return;
        uint8_t b = 0;
        const ssize_t n = ::read(g_term.fd, &b, 1);
        if (n == 1) {
            g_term.watch.feed(&b, 1);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            return;
        }
    }
}

void enter_now() {
    const termios raw = raw_modes(g_term.saved);
    tcsetattr(g_term.fd, TCSADRAIN, &raw);
    write_fully(g_term.fd, g_term.enter.bytes, g_term.enter.size);
    if (g_term.keyboard_pushed) write_fully(g_term.fd, kPushKeyboard, sizeof kPushKeyboard - 1);
    g_term.active = 1;
}

// The user's modes come back once the terminal has read the way out, or has
// had its time: a Ctrl+C in them, without NOFLSH, throws away what it has
// not read yet.
void restore_now() {
    if (!g_term.active) return;
    // A refresh cut off by a signal would leave the terminal waiting for its end.
    if (g_term.whole_frames) write_fully(g_term.fd, kFrameEnd, sizeof kFrameEnd - 1);
    if (g_term.keyboard_pushed) write_fully(g_term.fd, kPopKeyboard, sizeof kPopKeyboard - 1);
    write_fully(g_term.fd, g_term.leave.bytes, g_term.leave.size);
    if (g_term.style_used) write_fully(g_term.fd, g_term.style_reset.bytes, g_term.style_reset.size);
    write_fully(g_term.fd, g_term.leave_rest.bytes, g_term.leave_rest.size);
    const termios handing_back = handing_back_modes(g_term.saved);
    tcsetattr(g_term.fd, TCSANOW, &handing_back);
    read_answers_out();
    tcsetattr(g_term.fd, TCSADRAIN, &g_term.saved);
    g_term.active = 0;
}

// A continue after a stop: the shell has put its own modes back.  Leaving
// first keeps the user's screen and cursor as they were saved on the way in.
void take_again() {
    if (g_term.taken) {
        restore_now();
        enter_now();
    }
}

void ask_redraw() {
    g_term.redraw = 1;
    wake_up();
}

ssize_t read_watched(char* buf, size_t most) {
    SignalsHeld held;
    const ssize_t n = ::read(g_term.fd, buf, most);
    if (n > 0) g_term.watch.feed(reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(n));
    return n;
}

void load_caps(int fd) {
    const TerminfoEntry entry = terminfo_load(fd);
    g_term.caps = entry.caps;
    g_term.style_format = entry.style_format;
    set_sequence(g_term.enter, entry.enter);
    set_sequence(g_term.leave, entry.leave);
    set_sequence(g_term.style_reset, entry.style_reset);
    set_sequence(g_term.leave_rest, entry.leave_rest);
}

// Why the terminal cannot be used, `what` failing with `err`: with no
// descriptor to spare there is a terminal, the process cannot take it.
std::string open_failure(const char* what, int err) {
    const std::string why = std::string(what) + ": " + std::strerror(err);
    if (err == EMFILE || err == ENFILE) return "too few file descriptors to run (" + why + ")";
    return "no terminal to run on (" + why + ")";
}

}  // namespace

bool write_fully(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

bool term_open(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = open_failure("/dev/tty", errno);
        return false;
    }
    if (tcgetattr(fd, &g_term.saved) != 0) {
        error = open_failure("/dev/tty", errno);
        ::close(fd);
        return false;
    }
    if (pipe2(g_term.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = open_failure("wake-up pipe", errno);
        ::close(fd);
        return false;
    }
    g_term.fd = fd;
    load_caps(fd);
    return true;
}

const TerminalCaps& term_caps() { return g_term.caps; }

void term_on_fatal_signal(void (*cleanup)()) { signals_on_end(cleanup); }

void term_enter() {
    SignalsHeld held;
    if (!g_term.handlers_installed) {
        signals_install(SignalActions{restore_now, take_again, ask_redraw});
        std::atexit([] { term_restore(); });
        g_term.handlers_installed = true;
    }
    g_term.taken = 1;
    if (g_term.active) return;
    enter_now();
    if (!g_term.asked) {
        write_fully(g_term.fd, kAskAbilities, sizeof kAskAbilities - 1);
        g_term.asked = true;
        g_term.asked_ns = monotonic_ns();
        g_term.rounds = 1;
    }
    // Keys typed while the program was starting were taken in by the
    // terminal in the modes it was found in, where Enter comes as a line
    // feed: those line feeds are read as the Enter that made them.
    int queued = 0;
    const bool enter_made_lf = (g_term.saved.c_iflag & (ICRNL | IGNCR)) == ICRNL;
    if (enter_made_lf && ioctl(g_term.fd, FIONREAD, &queued) == 0 && queued > 0) {
        g_term.typed_ahead = static_cast<size_t>(queued);
    }
}

void term_use_keyboard_protocol() {
    SignalsHeld held;
    if (g_term.keyboard_pushed) return;
    g_term.keyboard_pushed = 1;
    if (g_term.active) write_fully(g_term.fd, kPushKeyboard, sizeof kPushKeyboard - 1);
}

void term_use_whole_frames() { g_term.whole_frames = 1; }
bool term_whole_frames() { return g_term.whole_frames != 0; }

bool term_signal_key(uint8_t ch) {
    if ((g_term.saved.c_lflag & ISIG) == 0 || ch == _POSIX_VDISABLE) return false;
    const cc_t* cc = g_term.saved.c_cc;
    const int sig = ch == cc[VINTR] ? SIGINT : ch == cc[VQUIT] ? SIGQUIT : ch == cc[VSUSP] ? SIGTSTP : 0;
    if (sig == 0) return false;
    // As the terminal would: to the foreground process group.
    kill(0, sig);
    return true;
}

void term_restore() {
    if (g_term.fd < 0) return;
    SignalsHeld held;
    g_term.taken = 0;
    restore_now();
}

bool term_write(const std::string& bytes) { return write_fully(g_term.fd, bytes.data(), bytes.size()); }

bool term_read(std::string& into, size_t most) {
    char buf[4096];
    while (most > 0) {
        const ssize_t n = read_watched(buf, most < sizeof buf ? most : sizeof buf);
        if (n > 0) {
            const size_t ahead = std::min(static_cast<size_t>(n), g_term.typed_ahead);
            std::replace(buf, buf + ahead, '\n', '\r');
            g_term.typed_ahead -= ahead;
            into.append(buf, static_cast<size_t>(n));
            most -= static_cast<size_t>(n);
            if (static_cast<size_t>(n) < sizeof buf) return true;
        } else if (n == 0) {
            return true;
        } else if (errno == EINTR) {
            continue;
        } else {
            return errno == EAGAIN;
        }
    }
    return true;
}

void term_size(int& rows, int& cols) {
    winsize ws{};
    if (ioctl(g_term.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
    } else {
        rows = kScreenRows;
        cols = kScreenCols;
    }
}

int term_fd() { return g_term.fd; }
int term_wake_fd() { return g_term.wake[0]; }

void term_drain_wake() {
    char buf[64];
    while (::read(g_term.wake[0], buf, sizeof buf) > 0) {
    }
}

// Asked on every pass of the program's loops, so the common answer costs no
// system call: the flag is set before the wake-up is written, and a wake-up
// left behind by a signal that came in between is drained by the next wait.
bool term_take_redraw() {
    if (g_term.redraw == 0) return false;
    term_drain_wake();
    SignalsHeld held;
    const bool redraw = g_term.redraw != 0;
    g_term.redraw = 0;
    return redraw;
}

std::string term_cursor_style(int style) {
    if (g_term.style_format.empty()) return "";
    const char* s = terminfo_format(g_term.style_format, style);
    if (s == nullptr) return "";
    g_term.style_used = 1;
    return s;
}

void term_hang_up() {
    SignalsHeld held;
    g_term.taken = 0;
    signals_end_as(SIGHUP);
    _exit(128 + SIGHUP);
}
