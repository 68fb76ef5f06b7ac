// What the terminal's answers to the questions asked on the way in say:
// whether it speaks the progressive keyboard protocol (its flags answered
// before the device attributes) and whether it draws mode 2026's frames
// whole (the mode reported set or reset).  The device attributes come last
// and close the questions; a terminal that answers nothing at all can do
// neither, once the deadline has passed.
#pragma once

#include <cstdint>

#include "platform/host/input_decoder.h"

class TerminalProbe {
public:
    static constexpr uint64_t kDeadlineNs = 3'000'000'000;

    // The questions went out at `asked_ns`.
    void asked(uint64_t asked_ns) { deadline_ns_ = asked_ns + kDeadlineNs; }
    // Answers are still awaited at `now`.
    bool open(uint64_t now) const { return !closed_ && now < deadline_ns_; }
    uint64_t deadline_ns() const { return closed_ ? 0 : deadline_ns_; }

    // Takes an answer that came at `now`; true when it closes the questions.
    bool take(const TerminalReply& reply, uint64_t now);

    bool keyboard_protocol() const { return closed_ && keyboard_flags_; }
    bool whole_frames() const { return closed_ && frames_; }

private:
    uint64_t deadline_ns_ = 0;
    bool closed_ = false;
    bool keyboard_flags_ = false;
    bool frames_ = false;
};
