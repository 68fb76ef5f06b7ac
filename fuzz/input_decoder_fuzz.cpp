// The terminal input decoder on arbitrary byte streams: whole, fed a byte
// at a time as a slow terminal would, and cut short with the Esc delay run
// out.  Every decoded mouse report goes through the mouse snapshot.
//
// What must hold whatever the bytes:
// - a decode never moves past the bytes it was given;
// - an event or a swallowed sequence takes at least one byte; an incomplete
//   sequence takes none, and the same bytes once the Esc delay has run out
//   are taken (never incomplete again);
// - what the decoder makes of bytes it has decided on does not change when
//   more bytes follow: a stream fed a byte at a time decodes to the same
//   events as the whole stream;
// - the snapshot's buttons stay within the driver's three bits and its
//   position is the reported cell's corner;
// - the answer watch, fed the stream at once or a byte at a time, counts
//   the device attributes the decoder finds in it, but for those longer
//   than the watch keeps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "input_checks.h"
#include "platform/host/answer_watch.h"
#include "platform/host/input_decoder.h"
#include "platform/host/input_pump.h"

namespace {

struct Decoded {
    DecodeStatus status;
    size_t taken;
    InputEvent event;
};

// One decode at `pos` of the first `size` bytes, with the invariants of a
// single call checked.
Decoded decode_at(const uint8_t* data, size_t size, size_t pos, bool timed_out) {
    InputBytes in{data, size, pos};
    InputEvent event{};
    const DecodeStatus status = decode_input(in, timed_out, event);
    check(in.pos <= size);
    check(in.pos >= pos);
    switch (status) {
        case DecodeStatus::event:
        case DecodeStatus::swallowed:
            check(in.pos > pos);
            break;
        case DecodeStatus::incomplete:
            check(!timed_out);
            check(in.pos == pos);
            check(pos < size);
            break;
        case DecodeStatus::empty:
            check(pos == size);
            check(in.pos == pos);
            break;
    }
    return Decoded{status, in.pos - pos, event};
}

void apply_checked(MouseSnapshot& mouse, const MouseEvent& e) {
    const uint16_t before = mouse.buttons;
    mouse.apply(e);
    check((mouse.buttons & ~7u) == 0);
    check(mouse.x == 8 * (e.col - 1) && mouse.y == 8 * (e.row - 1));
    check(e.col >= 1 && e.row >= 1);
    static constexpr uint16_t kBit[3] = {1, 4, 2};
    switch (e.action) {
        case MouseEvent::Action::press:
            check(e.button < 3 && mouse.buttons == (before | kBit[e.button]));
            break;
        case MouseEvent::Action::release:
            check(e.button < 3 && mouse.buttons == (before & ~kBit[e.button]));
            break;
        case MouseEvent::Action::release_all:
            check(mouse.buttons == 0);
            break;
        case MouseEvent::Action::motion:
            check(mouse.buttons == before);
            break;
    }
}

// The whole stream as one read: an incomplete end waits out the Esc delay.
std::vector<Decoded> decode_whole(const uint8_t* data, size_t size) {
    std::vector<Decoded> out;
    size_t pos = 0;
    for (;;) {
        Decoded d = decode_at(data, size, pos, false);
        if (d.status == DecodeStatus::empty) break;
        if (d.status == DecodeStatus::incomplete) {
            d = decode_at(data, size, pos, true);
            check(d.status != DecodeStatus::incomplete && d.status != DecodeStatus::empty);
        }
        out.push_back(d);
        pos += d.taken;
    }
    check(pos == size);
    return out;
}

// The same bytes arriving one at a time: decode what has come, wait when
// it may be the start of a sequence.
std::vector<Decoded> decode_trickled(const uint8_t* data, size_t size) {
    std::vector<Decoded> out;
    size_t pos = 0;
    for (size_t have = 1; have <= size; ++have) {
        for (;;) {
            Decoded d = decode_at(data, have, pos, false);
            if (d.status == DecodeStatus::empty || d.status == DecodeStatus::incomplete) break;
            out.push_back(d);
            pos += d.taken;
        }
    }
    while (pos < size) {
        Decoded d = decode_at(data, size, pos, true);
        out.push_back(d);
        pos += d.taken;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the bytes, so that a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* b = bytes.data();

    const std::vector<Decoded> whole = decode_whole(b, size);
    const std::vector<Decoded> trickled = decode_trickled(b, size);
    check(whole.size() == trickled.size());
    MouseSnapshot mouse;
    for (size_t i = 0; i < whole.size(); ++i) {
        check(whole[i].status == trickled[i].status && whole[i].taken == trickled[i].taken);
        if (whole[i].status != DecodeStatus::event) continue;
        check(same_event(whole[i].event, trickled[i].event));
        if (whole[i].event.kind == InputEvent::Kind::mouse) apply_checked(mouse, whole[i].event.mouse);
    }

    unsigned answers = 0;
    for (const Decoded& d : whole) {
        if (d.status == DecodeStatus::event && d.event.kind == InputEvent::Kind::reply &&
            d.event.reply.what == TerminalReply::What::device_attributes && d.taken <= AnswerWatch::kRoom) {
            ++answers;
        }
    }
    AnswerWatch at_once;
    at_once.feed(b, size);
    AnswerWatch byte_by_byte;
    for (size_t i = 0; i < size; ++i) byte_by_byte.feed(b + i, 1);
    check(at_once.answers() == answers && byte_by_byte.answers() == answers);

    // Cut short at every length (up to a bound), the Esc delay run out:
    // the first decode is never incomplete and takes bytes.
    const size_t cuts = size < 512 ? size : 512;
    for (size_t cut = 1; cut <= cuts; ++cut) {
        const Decoded d = decode_at(b, cut, 0, true);
        check(d.status == DecodeStatus::event || d.status == DecodeStatus::swallowed);
        check(d.taken >= 1 && d.taken <= cut);
    }

    // The Esc delay setting, as a zero-ended text.
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    const int delay = esc_delay_ms(text.data());
    check(delay >= 0 && delay <= 10000);
    return 0;
}
