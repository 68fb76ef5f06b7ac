// The terminal's answers among the bytes read from it, counted as they are
// read, before and whatever the input pump makes of them: the device
// attributes, which end each round of questions, as a terminal answers in
// the order it was asked.  Plain data over the pure decoder, so that a
// signal handler may use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/input_decoder.h"
#include "platform/host/input_pump.h"

class AnswerWatch {
public:
    // As many bytes as the input pump keeps: a sequence longer than that is
    // no answer there, nor here.
    static constexpr size_t kRoom = InputPump::kKept;

    // Takes the next bytes read from the terminal.
    void feed(const uint8_t* bytes, size_t n);
    // The device attributes answers among them so far.
    unsigned answers() const { return answers_; }

private:
    uint8_t kept_[kRoom];
    size_t size_ = 0;
    SequenceTail tail_;
    unsigned answers_ = 0;
};
