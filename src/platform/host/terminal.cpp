#include "platform/host/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/terminal_caps.h"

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
    void (*on_end)() = nullptr;
    bool handlers_installed = false;
    size_t typed_ahead = 0;  // bytes still to read that the terminal took in before the program's modes
};

TerminalState g_term;

// The signals whose default action ends the process: the handler puts the
// terminal back, then lets each end it as it would have.  Not among them:
// SIGKILL, which cannot be caught; SIGPIPE and SIGXFSZ, which a write gets
// as a failure instead (a broken standard output, a file past its limit).
// The real-time signals from SIGRTMIN on end the process too (32 and 33
// below them are the C library's own).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

void add_ending_signals(sigset_t& set) {
    for (int s : kEndingSignals) sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
}

std::string capability(const char* name, const char* fallback) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return fallback;
    return s;
}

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

// Both are async-signal-safe: the handlers call them.
void enter_now() {
    const termios raw = raw_modes(g_term.saved);
    tcsetattr(g_term.fd, TCSADRAIN, &raw);
    write_fully(g_term.fd, g_term.enter.bytes, g_term.enter.size);
    g_term.active = 1;
}

void restore_now() {
    if (!g_term.active) return;
    write_fully(g_term.fd, g_term.leave.bytes, g_term.leave.size);
    if (g_term.style_used) write_fully(g_term.fd, g_term.style_reset.bytes, g_term.style_reset.size);
    write_fully(g_term.fd, g_term.leave_rest.bytes, g_term.leave_rest.size);
    tcsetattr(g_term.fd, TCSADRAIN, &g_term.saved);
    g_term.active = 0;
}

// The signals the terminal host handles.  While any of their handlers runs
// all of them are held, so one that comes meanwhile (Ctrl+C in the middle of
// Ctrl+Z, SIGTERM on SIGHUP) waits until the terminal is put back.
sigset_t handled_signals() {
    sigset_t all;
    sigemptyset(&all);
    add_ending_signals(all);
    sigaddset(&all, SIGTSTP);
    sigaddset(&all, SIGCONT);
    sigaddset(&all, SIGWINCH);
    return all;
}

// Holds off the handled signals while the main line changes modes.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t all = handled_signals();
        sigprocmask(SIG_BLOCK, &all, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_mask = handled_signals();
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

// Puts the terminal back, then lets `sig` do what it does uncaught: end the
// process, or stop it (SIGTSTP; this returns once it is continued).  Runs
// with the handled signals held; only `sig` is let through, and with a stop
// the ending signals too, in the same call.  An end asked for meanwhile
// (Ctrl+Z, then Ctrl+C) has a lower number than SIGTSTP, so the kernel
// delivers it first and the end is taken instead of the stop.  For that the
// signal is sent to the process, where the others wait, not to the thread
// as raise() does: a thread's own signals are delivered before the process's.
void restore_then_default(int sig) {
    restore_now();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    kill(getpid(), sig);
    sigset_t let_through;
    sigemptyset(&let_through);
    sigaddset(&let_through, sig);
    if (sig == SIGTSTP) {
        add_ending_signals(let_through);
    } else if (g_term.on_end != nullptr) {
        g_term.on_end();
    }
    sigprocmask(SIG_UNBLOCK, &let_through, nullptr);
}

// A stopped process goes on only by SIGCONT, which waits here, held, for
// on_redraw.  Without it the stop never happened: the kernel discards a
// stop from the terminal for a process group that no shell watches (the
// program started with exec, as a tmux pane's or an xterm's command), and
// the program takes the terminal again at once, as if continued.
bool continued() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

void on_redraw(int sig);

void on_suspend(int sig) {
    const int saved_errno = errno;
    restore_then_default(sig);
    install(SIGTSTP, on_suspend);
    if (!continued()) on_redraw(SIGCONT);
    errno = saved_errno;
}

// A resize, or the process continued: all of the screen is sent again.  On
// a continue the terminal is also taken again if the program holds it:
// after Ctrl+Z it was given back, and after a stop the program never saw
// (kill -STOP) the shell has put its own modes back.  Leaving it first
// keeps the user's screen and cursor as they were saved on the way in.
void on_redraw(int sig) {
    const int saved_errno = errno;
    if (sig == SIGCONT && g_term.taken) {
        restore_now();
        enter_now();
    }
    g_term.redraw = 1;
    wake_up();
    errno = saved_errno;
}

// A signal ignored by whoever started us (nohup, a background job) stays ignored.
void install_unless_ignored(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) install(sig, handler);
}

void install_handlers() {
    sigset_t ending;
    sigemptyset(&ending);
    add_ending_signals(ending);
    for (int s = 1; s < NSIG; ++s) {
        if (sigismember(&ending, s) == 1) install_unless_ignored(s, restore_then_default);
    }
    install_unless_ignored(SIGTSTP, on_suspend);
    install(SIGCONT, on_redraw);
    install(SIGWINCH, on_redraw);
    std::atexit([] { term_restore(); });
}

// Why terminfo could not be read, when the reason is the process's own and
// not a missing entry: setupterm tells only "not found", so a descriptor
// is asked for as it would have asked for one.
int terminfo_error() {
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) return errno;
    ::close(probe);
    return 0;
}

void load_caps(int fd) {
    TerminalCaps& caps = g_term.caps;
    const char* term = std::getenv("TERM");
    int err = 0;
    const bool known = term != nullptr && setupterm(nullptr, fd, &err) == OK;
    if (term != nullptr && !known) caps.terminfo_error = terminfo_error();
    std::string smcup = "\x1b[?1049h", rmcup = "\x1b[?1049l";
    std::string smkx = "\x1b=", rmkx = "\x1b>";
    std::string rmam = "\x1b[?7l", smam = "\x1b[?7h";
    if (known) {
        caps.places_cursor = places_cursor_for(capability("cup", ""));
        caps.colours = tigetnum(const_cast<char*>("colors"));
        const bool rgb = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
        caps.depth = colour_depth_for(caps.colours, rgb, std::getenv("COLORTERM"));
        caps.mouse = mouse_for(term, capability("kmous", "").size() > 0);
        smcup = capability("smcup", smcup.c_str());
        rmcup = capability("rmcup", rmcup.c_str());
        smkx = capability("smkx", smkx.c_str());
        rmkx = capability("rmkx", rmkx.c_str());
        rmam = capability("rmam", "");
        smam = capability("smam", "");
        caps.ring_bell = capability("bel", "\a");
        caps.hide_cursor = capability("civis", caps.hide_cursor.c_str());
        caps.show_cursor = capability("cnorm", caps.show_cursor.c_str());
        g_term.style_format = capability("Ss", "");
        caps.cursor_styles = !g_term.style_format.empty();
    }
    const std::string mouse_on = caps.mouse ? "\x1b[?1000h\x1b[?1003h\x1b[?1006h" : "";
    const std::string mouse_off = caps.mouse ? "\x1b[?1006l\x1b[?1003l\x1b[?1000l" : "";
    set_sequence(g_term.enter, smcup + smkx + rmam + mouse_on + caps.hide_cursor);
    set_sequence(g_term.leave, mouse_off + rmkx + "\x1b[0m");
    if (caps.cursor_styles) set_sequence(g_term.style_reset, capability("Se", "\x1b[0 q"));
    set_sequence(g_term.leave_rest, caps.show_cursor + smam + rmcup);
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
        error = std::string("/dev/tty: ") + std::strerror(errno);
        return false;
    }
    if (tcgetattr(fd, &g_term.saved) != 0) {
        error = std::string("/dev/tty: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (pipe2(g_term.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("wake-up pipe: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    g_term.fd = fd;
    load_caps(fd);
    return true;
}

const TerminalCaps& term_caps() { return g_term.caps; }

void term_on_fatal_signal(void (*cleanup)()) { g_term.on_end = cleanup; }

void term_enter() {
    SignalsHeld held;
    if (!g_term.handlers_installed) {
        install_handlers();
        g_term.handlers_installed = true;
    }
    g_term.taken = 1;
    if (g_term.active) return;
    enter_now();
    // Keys typed while the program was starting were taken in by the
    // terminal in the modes it was found in, where Enter comes as a line
    // feed: those line feeds are read as the Enter that made them.
    int queued = 0;
    const bool enter_made_lf = (g_term.saved.c_iflag & (ICRNL | IGNCR)) == ICRNL;
    if (enter_made_lf && ioctl(g_term.fd, FIONREAD, &queued) == 0 && queued > 0) {
        g_term.typed_ahead = static_cast<size_t>(queued);
    }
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
        const ssize_t n = ::read(g_term.fd, buf, most < sizeof buf ? most : sizeof buf);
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
    const char* s = tiparm(g_term.style_format.c_str(), style);
    if (s == nullptr) return "";
    g_term.style_used = 1;
    return s;
}

void term_hang_up() {
    SignalsHeld held;
    g_term.taken = 0;
    restore_then_default(SIGHUP);
    _exit(128 + SIGHUP);
}
