// Formatted output to an MS-DOS handle, gathered in a buffer of `Bytes`
// and written a buffer at a time by `write` (which returns the count it
// wrote, the reason in `error` when short).  In text mode "\n" goes out as
// CR LF.  After a failure nothing more is written.
#pragma once

#include <cstdint>

#include "platform/common/format_sink.h"

template <uint16_t Bytes>
class HandleSink final : public FormatSink {
public:
    using Writer = uint16_t (*)(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& error);

    HandleSink(Writer write, uint16_t handle, bool text_mode) : write_(write), handle_(handle), text_mode_(text_mode) {}

    void put(char c) override {
        if (text_mode_ && c == '\n') add('\r');
        add(c);
    }

    // Writes what is left; true when every byte went out.
    bool finish(uint16_t* error) {
        flush();
        if (failed_ && error != nullptr) *error = error_;
        return !failed_;
    }

private:
    void add(char c) {
        if (used_ == Bytes) flush();
        buffer_[used_++] = static_cast<uint8_t>(c);
    }

    void flush() {
        if (!failed_ && used_ > 0 && write_(handle_, buffer_, used_, error_) < used_) failed_ = true;
        used_ = 0;
    }

    Writer write_;
    uint16_t handle_;
    bool text_mode_;
    bool failed_ = false;
    uint16_t error_ = 0;
    uint16_t used_ = 0;
    uint8_t buffer_[Bytes];
};
