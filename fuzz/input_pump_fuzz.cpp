// The terminal host's pending input (the bytes kept from the terminal and
// decoded in turn) with the real decoder, kept to a tiny room of 6 to 21
// bytes, fed arbitrary streams in pieces of arbitrary sizes, with pauses
// longer than the Esc delay between some, and events now and then kept back
// as a full keyboard buffer keeps them.
//
// The first byte picks the room, the second the pieces and the pauses; the
// rest is the stream.  What must hold whatever the bytes:
// - reading never stops: whenever no event is to be had, there is room to
//   read at least one more byte;
// - what is kept never outgrows the room;
// - once the stream has ended and the Esc delay has run out, every byte
//   has been taken;
// - without pauses the events are the ones the decoder finds in the whole
//   stream at once, less those whose sequence is longer than the room
//   (dropped whole, the rest of them too).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input_checks.h"
#include "platform/host/host_clock.h"
#include "platform/host/input_decoder.h"
#include "platform/host/pending_input.h"

namespace {

constexpr uint64_t kEscDelayNs = 100 * kMs;

// The events of the whole stream decoded at once, each with the length of
// its bytes; an incomplete end is decoded with the Esc delay run out.
std::vector<std::pair<InputEvent, size_t>> decode_whole(const uint8_t* data, size_t size) {
    std::vector<std::pair<InputEvent, size_t>> out;
    size_t pos = 0;
    for (;;) {
        InputBytes in{data, size, pos};
        InputEvent ev{};
        DecodeStatus status = decode_input(in, false, ev);
        if (status == DecodeStatus::empty) break;
        if (status == DecodeStatus::incomplete) status = decode_input(in, true, ev);
        if (status == DecodeStatus::event) out.emplace_back(ev, in.pos - pos);
        check(in.pos > pos);
        pos = in.pos;
    }
    return out;
}

// A small generator for the sizes of the pieces and the choices between them.
struct Choices {
    uint32_t state;
    uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

std::vector<InputEvent> run(const uint8_t* data, size_t size, size_t most, uint8_t shape, bool pauses) {
    PendingInput pending(kEscDelayNs, most);
    Choices choices{shape};
    const size_t longest_piece = 1 + shape % 32;
    uint64_t now = 1'000'000'000;
    std::vector<InputEvent> events;
    bool kept = false;
    InputEvent kept_event{};
    // One look, as the terminal host takes one at each of its sync points.
    auto look = [&] {
        InputEvent ev{};
        while (pending.next(now, ev)) {
            if (!kept && choices.next() % 4 == 0) {
                // Kept back, as by a full keyboard buffer: reading waits
                // behind it, and without pauses it is the event the next
                // look finds.
                pending.keep();
                kept = true;
                kept_event = ev;
                return;
            }
            if (kept && !pauses) check(same_event(ev, kept_event));
            kept = false;
            events.push_back(ev);
            pending.take();
        }
        // With pauses a key kept back may be decided anew once more bytes
        // have come (an Esc that becomes the start of a sequence).
        check(!kept || pauses);
        kept = false;
        check(pending.room() > 0 && pending.room() <= most);
    };
    size_t at = 0;
    while (at < size) {
        if (pending.room() > 0) {
            const size_t piece = 1 + choices.next() % longest_piece;
            pending.fill(now, [&](std::string& into, size_t room) {
                check(into.size() + room <= most);
                const size_t n = std::min({room, piece, size - at});
                into.append(reinterpret_cast<const char*>(data) + at, n);
                at += n;
                return true;
            });
        }
        look();
        if (pauses && choices.next() % 8 == 0) {
            now += 2 * kEscDelayNs;
            pending.nothing_more();
            look();
        }
    }
    // The end of the stream: the terminal has nothing more, for longer than
    // the Esc delay each time it is looked at.
    for (size_t n = 0; n <= 2 * size + 2 && (pending.room() < most || kept); ++n) {
        now += 2 * kEscDelayNs;
        pending.nothing_more();
        look();
    }
    check(pending.room() == most && !kept);
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t most = kLongestFixedSequence + data[0] % 16;
    const uint8_t shape = data[1];
    // A copy of exactly the bytes, so that a read past them is caught.
    const std::vector<uint8_t> stream(data + 2, data + size);

    std::vector<InputEvent> want;
    for (const auto& [ev, length] : decode_whole(stream.data(), stream.size())) {
        if (length <= most) want.push_back(ev);
    }
    const std::vector<InputEvent> got = run(stream.data(), stream.size(), most, shape, false);
    check(got.size() == want.size());
    for (size_t i = 0; i < got.size(); ++i) check(same_event(got[i], want[i]));

    run(stream.data(), stream.size(), most, shape, true);
    return 0;
}
