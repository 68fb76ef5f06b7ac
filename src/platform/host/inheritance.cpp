#include "platform/host/inheritance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

struct Given {
    std::array<bool, NSIG> ignored{};
    sigset_t mask{};
};

Given g_given;

void set_action(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

bool inheritance_take(std::string& error) {
    // In turn from 0, so each is opened in its own place, the lowest free.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (::open("/dev/null", O_RDWR) < 0) {
            error = std::string("/dev/null: ") + std::strerror(errno);
            return false;
        }
    }
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        g_given.ignored[sig] = sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    }
    sigprocmask(SIG_SETMASK, nullptr, &g_given.mask);
    set_action(SIGPIPE, SIG_IGN);
    return true;
}

// A signal MarlGate catches goes back to its default in the launched
// program by itself; only the ignored ones need setting.
SignalsAsGiven::SignalsAsGiven() {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0) continue;
        if ((now.sa_handler == SIG_IGN) == g_given.ignored[sig]) continue;
        own_[sig] = now;
        set_action(sig, g_given.ignored[sig] ? SIG_IGN : SIG_DFL);
        changed_[sig] = true;
    }
    sigprocmask(SIG_SETMASK, &g_given.mask, &own_mask_);
}

SignalsAsGiven::~SignalsAsGiven() {
    sigprocmask(SIG_SETMASK, &own_mask_, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (changed_[sig]) sigaction(sig, &own_[sig], nullptr);
    }
}
