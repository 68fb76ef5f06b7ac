#include "platform/host/terminal_probe.h"

namespace {

constexpr int kSynchronizedOutput = 2026;

}  // namespace

// An answer after the deadline, or a second device attributes, changes
// nothing: the program has gone on without it.
bool TerminalProbe::take(const TerminalReply& reply, uint64_t now) {
    if (!open(now)) return false;
    switch (reply.what) {
        case TerminalReply::What::keyboard_flags:
            keyboard_flags_ = true;
            return false;
        case TerminalReply::What::mode:
            if (reply.mode == kSynchronizedOutput) frames_ = reply.state == 1 || reply.state == 2;
            return false;
        case TerminalReply::What::device_attributes:
            closed_ = true;
            return true;
    }
    return false;
}
