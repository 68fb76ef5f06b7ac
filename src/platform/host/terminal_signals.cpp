#include "platform/host/terminal_signals.h"

#include <unistd.h>

#include <cerrno>

namespace {

// Set before the handlers are installed, read by them.
SignalActions g_actions{};
void (*g_on_end)() = nullptr;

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

// The handlers run on a stack of their own: a crash that comes of a stack
// overflow has none left to run one on, and the terminal would stay as the
// program set it.  Ample for what they call (writes, the terminal's modes,
// unlinks), even when built with the sanitizers.
void use_own_stack() {
    alignas(16) static char stack[64 * 1024];
    stack_t own{};
    own.ss_sp = stack;
    own.ss_size = sizeof stack;
    sigaltstack(&own, nullptr);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_mask = handled_signals();
    sa.sa_flags = SA_RESTART | SA_ONSTACK;
    sigaction(sig, &sa, nullptr);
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
    signals_end_as(sig);
    install(SIGTSTP, on_suspend);
    if (!continued()) on_redraw(SIGCONT);
    errno = saved_errno;
}

// A resize, or the process continued: all of the screen is sent again.  On
// a continue the terminal is also taken again if the program holds it:
// after Ctrl+Z it was given back, and after a stop the program never saw
// (kill -STOP) the shell has put its own modes back.
void on_redraw(int sig) {
    const int saved_errno = errno;
    if (sig == SIGCONT) g_actions.take_again();
    g_actions.redraw();
    errno = saved_errno;
}

// A signal ignored by whoever started us (nohup, a background job) stays ignored.
void install_unless_ignored(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) install(sig, handler);
}

}  // namespace

void signals_install(const SignalActions& actions) {
    g_actions = actions;
    use_own_stack();
    sigset_t ending;
    sigemptyset(&ending);
    add_ending_signals(ending);
    for (int s = 1; s < NSIG; ++s) {
        if (sigismember(&ending, s) == 1) install_unless_ignored(s, signals_end_as);
    }
    install_unless_ignored(SIGTSTP, on_suspend);
    install(SIGCONT, on_redraw);
    install(SIGWINCH, on_redraw);
}

void signals_on_end(void (*cleanup)()) { g_on_end = cleanup; }

// Ends the process, or stops it (SIGTSTP; this returns once it is
// continued).  Runs with the handled signals held; only `sig` is let
// through, and with a stop the ending signals too, in the same call.  An
// end asked for meanwhile (Ctrl+Z, then Ctrl+C) has a lower number than
// SIGTSTP, so the kernel delivers it first and the end is taken instead of
// the stop.  For that the signal is sent to the process, where the others
// wait, not to the thread as raise() does: a thread's own signals are
// delivered before the process's.
void signals_end_as(int sig) {
    g_actions.give_back();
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
    } else if (g_on_end != nullptr) {
        g_on_end();
    }
    sigprocmask(SIG_UNBLOCK, &let_through, nullptr);
}

SignalsHeld::SignalsHeld() {
    const sigset_t all = handled_signals();
    sigprocmask(SIG_BLOCK, &all, &old_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
