/*
 * Steps a traced program from one system call stop to the next with ptrace until a predicate picks
 * a call. The constructor attaches and stops the program, and the public run functions each hand
 * their own predicate to one shared loop. They leave the program stopped at the entry of the
 * chosen call, where its registers can be changed before it is let go. The flag held_ ties these
 * steps together: without it the run functions and the stack change return false, and letting go
 * does nothing.
 */
#include "e2e/syscall_watch.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

SyscallWatch::SyscallWatch(pid_t pid, std::function<void()> meanwhile) : pid_(pid), meanwhile_(std::move(meanwhile)) {
    // Seizing attaches without stopping the program, hence the interrupt and wait below. The
    // option marks system call stops with bit 0x80, which run_until relies on.
    if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0) {
        error_ = std::string("ptrace: ") + std::strerror(errno);
        return;
    }
    held_ = true;
    int status = 0;
    if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, __WALL) != pid ||
        !WIFSTOPPED(status)) {
        error_ = "the program did not stop for the watch";
        held_ = false;
    }
}

SyscallWatch::~SyscallWatch() { let_go(); }

namespace {

// The signal a system call sends its own process, or 0.
uint64_t signal_sent_to(pid_t pid, const __ptrace_syscall_info& call) {
    // An exit stop carries a return value instead of arguments, so the arguments may be read at an
    // entry only.
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) return 0;
    const uint64_t* a = call.entry.args;
    const auto self = static_cast<uint64_t>(pid);
    switch (call.entry.nr) {
        case SYS_kill:
        case SYS_tkill:
            return a[0] == self ? a[1] : 0;
        case SYS_tgkill:
            // tgkill takes group, thread and signal, so the signal is the third argument here, not
            // the second.
            return a[0] == self ? a[2] : 0;
        default:
            return 0;
    }
}

}  // namespace

bool SyscallWatch::run_until_it_sends_itself(int sig) {
    return run_until([](pid_t pid, const __ptrace_syscall_info& call,
                        long arg) { return signal_sent_to(pid, call) == static_cast<uint64_t>(arg); },
                     sig);
}

bool SyscallWatch::run_until_it_calls(long nr) {
    return run_until(
        [](pid_t, const __ptrace_syscall_info& call, long arg) {
            return call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == static_cast<uint64_t>(arg);
        },
        nr);
}

bool SyscallWatch::run_until_it_makes_a_new_file() {
    return run_until(
        [](pid_t, const __ptrace_syscall_info& call, long) {
            constexpr uint64_t kNew = O_CREAT | O_EXCL;
            // Both bits must be set: O_CREAT alone leaves a nonzero mask that still differs from
            // kNew.
            return call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == SYS_openat &&
                   (call.entry.args[2] & kNew) == kNew;
        },
        0);
}

bool SyscallWatch::run_until(bool (*wanted)(pid_t pid, const __ptrace_syscall_info& call, long arg), long arg) {
    if (!held_) return false;
    int pass_on = 0;
    for (;;) {
        // Resuming from a held entry stops next at that same call's exit, which the predicates
        // reject, so a repeated run finds a later call.
        if (ptrace(PTRACE_SYSCALL, pid_, nullptr, pass_on) != 0) return false;
        pass_on = 0;
        int status = 0;
        pid_t stopped = 0;
        while ((stopped = waitpid(pid_, &status, __WALL | (meanwhile_ ? WNOHANG : 0))) == 0) meanwhile_();
        if (stopped != pid_ || !WIFSTOPPED(status)) {
            // The program has ended or cannot be waited for, so let_go must not touch this pid any
            // more.
            held_ = false;
            return false;
        }
        const int stop = WSTOPSIG(status);
        // SIGTRAP is 5, so a system call stop reads 133, while a real SIGTRAP stays 5 and is
        // passed on below.
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info call{};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof call, &call) > 0 && wanted(pid_, call, arg)) return true;
        } else if ((status >> 16) != PTRACE_EVENT_STOP) {
            pass_on = stop;  // a signal on its way to the program
        }
    }
}

bool SyscallWatch::take_away_the_stack() {
    // Below the lowest address the kernel lets a program map (64 KiB by default).
    constexpr unsigned long long kNowhere = 0x8000;
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    if (!held_ || ptrace(PTRACE_GETREGSET, pid_, NT_PRSTATUS, &io) != 0) return false;
#if defined(__x86_64__)
    regs.rsp = kNowhere;
#elif defined(__aarch64__)
    regs.sp = kNowhere;
#else
    return false;
#endif
    return ptrace(PTRACE_SETREGSET, pid_, NT_PRSTATUS, &io) == 0;
}

void SyscallWatch::let_go() {
    if (!held_) return;
    // Cleared first, so the destructor does nothing after an explicit call.
    held_ = false;
    if (ptrace(PTRACE_DETACH, pid_, nullptr, nullptr) == 0 || errno != ESRCH) return;
    // Running (a test that gave up midway): stopped first, as detaching needs.
    int status = 0;
    if (ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) == 0 && waitpid(pid_, &status, __WALL) == pid_ &&
        WIFSTOPPED(status)) {
        ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    }
}
