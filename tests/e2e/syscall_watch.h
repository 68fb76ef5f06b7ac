// Holds a running program at a system call of its own: the program is
// traced (ptrace) until it is about to make the call, so that a test acts at
// that exact point of its run; let go, the program goes on untraced.
// Signals that come while it is traced are passed on to it.
#pragma once

#include <sys/ptrace.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

class SyscallWatch {
public:
    // Takes hold of `pid` and stops it where it is.  `meanwhile` runs again
    // and again while the program runs towards the call: the terminal read,
    // so that it answers the program as it would untraced.
    explicit SyscallWatch(pid_t pid, std::function<void()> meanwhile = {});
    ~SyscallWatch();
    SyscallWatch(const SyscallWatch&) = delete;
    SyscallWatch& operator=(const SyscallWatch&) = delete;

    // Empty when the program is held; else why it could not be (a system
    // that forbids tracing).
    const std::string& error() const { return error_; }

    // Lets the program run until it is about to send itself `sig` (kill,
    // tkill or tgkill), and holds it there; false if it ends first.
    bool run_until_it_sends_itself(int sig);
    // Lets the program run until it is about to make system call `nr`
    // (SYS_fsync), and holds it there; false if it ends first.
    bool run_until_it_calls(long nr);
    // Lets the program run until it is about to make a file that must not
    // exist yet (openat with O_CREAT and O_EXCL), and holds it there; false
    // if it ends first.
    bool run_until_it_makes_a_new_file();

    // Puts the program's stack pointer where no memory is, as a stack that
    // has run out leaves it: its next use of the stack is a crash, and no
    // handler can run on that stack.  False where it cannot be done (a
    // processor this does not know).
    bool take_away_the_stack();

    // The program goes on untraced, from where it was held.
    void let_go();

private:
    // Runs the program until a system call's entry that `wanted` picks.
    bool run_until(bool (*wanted)(pid_t pid, const __ptrace_syscall_info& call, long arg), long arg);

    pid_t pid_;
    std::function<void()> meanwhile_;
    bool held_ = false;
    std::string error_;
};
