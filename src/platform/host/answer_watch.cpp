#include "platform/host/answer_watch.h"

#include <cstring>

// No Esc delay here: an answer comes in one write, and what is cut short
// waits for the bytes behind it.
void AnswerWatch::feed(const uint8_t* bytes, size_t n) {
    while (n > 0) {
        const size_t take = n < kRoom - size_ ? n : kRoom - size_;
        std::memcpy(kept_ + size_, bytes, take);
        size_ += take;
        bytes += take;
        n -= take;
        InputBytes in{kept_, size_};
        for (;;) {
            if (tail_.active()) {
                tail_.drop(in);
                if (tail_.active()) break;
                continue;
            }
            InputEvent event{};
            const DecodeStatus status = decode_input(in, false, event);
            if (status == DecodeStatus::empty) break;
            if (status == DecodeStatus::incomplete) {
                // All that is kept is one sequence, and it goes on.
                if (in.pos == 0 && size_ == kRoom) {
                    tail_.give_up(in);
                    continue;
                }
                break;
            }
            if (status == DecodeStatus::event && event.kind == InputEvent::Kind::reply &&
                event.reply.what == TerminalReply::What::device_attributes) {
                ++answers_;
            }
        }
        std::memmove(kept_, kept_ + in.pos, size_ - in.pos);
        size_ -= in.pos;
    }
}
