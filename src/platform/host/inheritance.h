// What MarlGate was started with, kept for the program started in its
// place: the standard descriptors, the signals it was given ignored, the
// signal mask.
#pragma once

#include <signal.h>

#include <array>
#include <string>

// First thing at start-up.  Descriptors 0-2 that are closed are opened on
// /dev/null, so that the terminal or a file opened later never takes their
// place (a message to standard output would land in it).  The signals given
// ignored and the mask are noted.  A broken standard output (`marlgate |
// true`) is made a failed write for MarlGate, the message dropped, instead
// of its end by SIGPIPE.  False, with the reason in `error`, when /dev/null
// cannot be opened.
bool inheritance_take(std::string& error);

// Held around the launch: the signals as MarlGate was given them (those
// given ignored ignored, the rest at their defaults) and the mask it was
// given; MarlGate's own handling again when let go, after a launch that
// failed.
class SignalsAsGiven {
public:
    SignalsAsGiven();
    ~SignalsAsGiven();
    SignalsAsGiven(const SignalsAsGiven&) = delete;
    SignalsAsGiven& operator=(const SignalsAsGiven&) = delete;

private:
    std::array<struct sigaction, NSIG> own_{};
    std::array<bool, NSIG> changed_{};
    sigset_t own_mask_{};
};
