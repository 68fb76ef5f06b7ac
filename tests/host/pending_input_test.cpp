// The terminal's bytes kept and decoded in turn, with room for only eight:
// a sequence that outgrows them is dropped whole, the rest of it too as it
// comes, and the keys behind it are read.
#include "platform/host/pending_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host_clock.h"
#include "support/table.h"

namespace {

constexpr size_t kMost = 8;
constexpr uint64_t kEscDelayNs = 100 * kMs;
// Between two pieces: no more bytes for longer than the Esc delay.
const std::string kPause = "<pause>";

// The events as text: a typed character as itself, any other key as its
// scan code in braces, a mouse report as {mouse}.
std::string describe(const InputEvent& ev) {
    if (ev.kind == InputEvent::Kind::mouse) return "{mouse}";
    if (ev.key.ch >= 0x20 && ev.key.ch < 0x7F) return std::string(1, static_cast<char>(ev.key.ch));
    char buf[8];
    snprintf(buf, sizeof buf, "{%02X}", ev.key.scan);
    return buf;
}

// The pieces as the terminal sends them, read as a reader short of room
// reads them: as much as it may keep, then every event decoded, until all
// is read and the Esc delay has run out.  Every look leaves room to read.
std::string read_all(const std::vector<std::string>& pieces) {
    PendingInput pending(kEscDelayNs, kMost);
    uint64_t now = 1'000'000'000;
    std::string out;
    auto decode_all = [&] {
        InputEvent ev{};
        while (pending.next(now, ev)) {
            out += describe(ev);
            pending.take();
        }
        EXPECT_GT(pending.room(), 0u) << "reading stops";
        EXPECT_LE(pending.room(), kMost);
    };
    for (const std::string& piece : pieces) {
        if (piece == kPause) {
            now += 2 * kEscDelayNs;
            decode_all();
            continue;
        }
        for (size_t at = 0; at < piece.size();) {
            const size_t before = at;
            pending.fill(now, [&](std::string& into, size_t most) {
                const size_t n = std::min(most, piece.size() - at);
                into.append(piece, at, n);
                at += n;
                return true;
            });
            decode_all();
            if (at == before) return out + " (stuck)";
        }
    }
    pending.nothing_more();
    now += 2 * kEscDelayNs;
    decode_all();
    return out;
}

std::vector<std::string> bytes_one_at_a_time(const std::vector<std::string>& pieces) {
    std::vector<std::string> out;
    for (const std::string& piece : pieces) {
        if (piece == kPause) {
            out.push_back(piece);
            continue;
        }
        for (char c : piece) out.emplace_back(1, c);
    }
    return out;
}

// Bytes come in one read, and nothing more behind them.
void fill_once(PendingInput& pending, uint64_t now, const std::string& bytes) {
    pending.fill(now, [&](std::string& into, size_t) {
        into += bytes;
        return true;
    });
    pending.nothing_more();
}

// The keys and mouse reports still pending, the terminal's answers left out.
std::string drain(PendingInput& pending, uint64_t now) {
    std::string events;
    InputEvent ev{};
    while (pending.next(now, ev)) {
        if (ev.kind != InputEvent::Kind::reply) events += describe(ev);
        pending.take();
    }
    return events;
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    std::vector<std::string> pieces;
    std::string events;
};

// Each case read in its pieces and again a byte at a time: the same events.
void expect_events(const std::vector<Case>& cases) {
    for_each_case(
        cases, [](const Case& c) { return c.pieces; },
        [](const Case& c) {
            EXPECT_EQ(read_all(c.pieces), c.events);
            EXPECT_EQ(read_all(bytes_one_at_a_time(c.pieces)), c.events) << "a byte at a time";
        });
}

TEST(PendingInput, SequenceLongerThanTheRoomIsDroppedWhole) {
    const std::string down = "\x1b[B";
    expect_events({
        // Eight bytes fit and are decoded (Ctrl+Up); nine never could be.
        {{"\x1b[1;005A"}, "{8D}"},
        {{"\x1b[1;0005Ax"}, "x"},
        // The shapes that once stopped all reading, with the keys behind them.
        {{"\x1b[" + std::string(254, '1') + "B" + down}, "{50}"},
        {{"\x1b[<" + repeated("0;", 130) + "M" + down}, "{50}"},
        {{"\x1b[" + std::string(300, ' ') + "By"}, "y"},
        {{"\x1b[" + std::string(100000, ';') + "~z"}, "z"},
        // A byte that is no part of a sequence ends it, and is read.
        {{"\x1b[" + std::string(20, '1') + down}, "{50}"},
        {{"\x1bO" + std::string(20, '1') + "\rq"}, "{1C}q"},
        // As with a sequence kept whole: '$' ends rxvt's shifted keys.
        {{"\x1b[" + std::string(20, '2') + "$z"}, "z"},
        // The rest in a later piece is dropped too, even a letter that
        // would be a key of its own.
        {{"\x1b[" + std::string(20, '1'), "111", "Aab"}, "ab"},
        // Unless the Esc delay runs out first: then what comes is typed.
        {{"\x1b[" + std::string(20, '1'), kPause, "ab"}, "ab"},
        // Keys and reports behind and before one are all read.
        {{"ab\x1b[M !!\x1b[" + std::string(40, '9') + "mcd\x1b"}, "ab{mouse}cd{01}"},
        {{std::string(100, 'x')}, std::string(100, 'x')},
    });
}

// A string (OSC, DCS, APC, PM, SOS) longer than the room is dropped to its
// terminator, however it is cut; a lone Esc behind it is still Esc.
TEST(PendingInput, StringLongerThanTheRoomIsDroppedToItsEnd) {
    const std::string title = "\x1b]0;" + std::string(40, 't');
    expect_events({
        {{title + "\x07" + "ab"}, "ab"},
        {{title + "\x1b\\ab"}, "ab"},
        {{"\x9d" + std::string(300, 'x') + "\x9c" + "ab"}, "ab"},
        {{"\x1bP" + std::string(100000, '7') + "\x1b\\z"}, "z"},
        // Its terminator cut in two, anywhere.
        {{title, "\x1b", "\\ab"}, "ab"},
        {{title + "\x1b", "\\ab"}, "ab"},
        // Letters in a later piece are still the string's.
        {{title, "ABC",
          "\x07"
          "ab"},
         "ab"},
        // An Esc that begins something else ends the string, and counts.
        {{title, "\x1b[Bab"}, "{50}ab"},
        {{title + "\x1b", "[Bab"}, "{50}ab"},
        // The Esc delay ends one never terminated, with its last Esc.
        {{title, kPause, "ab"}, "ab"},
        {{title + "\x1b", kPause, "\\ab"}, "\\ab"},
        {{title + "\x07", "\x1b"}, "{01}"},
    });
}

// A key the reader cannot hand over stays at the front, and reading waits
// behind it; taken later, it comes first.
TEST(PendingInput, KeptEventComesFirstOnceTaken) {
    PendingInput pending(kEscDelayNs, kMost);
    pending.fill(0, [](std::string& into, size_t) {
        into += "ab";
        return true;
    });
    InputEvent ev{};
    ASSERT_TRUE(pending.next(0, ev));
    pending.keep();
    ASSERT_TRUE(pending.next(0, ev));
    EXPECT_EQ(describe(ev), "a");
    pending.take();
    ASSERT_TRUE(pending.next(0, ev));
    EXPECT_EQ(describe(ev), "b");
}

// The small-terminal notice's way out is looked for behind the keys that
// wait for the screen to come back; they all stay pending, in order.  A
// lone Esc is one only once the Esc delay has run out.
TEST(PendingInput, EscIsFoundBehindTheKeysBeforeIt) {
    const struct {
        const char* what;
        std::string bytes;
        bool at_once, after_the_delay;
        std::string events;
    } cases[] = {
        {"a lone Esc behind keys", "ab\x1b", false, true, "ab{01}"},
        {"Esc in the keyboard protocol's form", "a\x1b[27u", true, true, "a{01}"},
        {"Esc behind an arrow and a reply", "\x1bOB\x1b[?62c\x1b[27u", true, true, "{50}{01}"},
        {"an arrow alone", "\x1bOB", false, false, "{50}"},
        {"Esc and a letter: Alt+X", "\x1bx", false, false, "{2D}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PendingInput pending(kEscDelayNs, 64);
        const uint64_t now = 1'000'000'000;
        fill_once(pending, now, c.bytes);
        EXPECT_EQ(pending.holds_esc(now), c.at_once);
        if (!c.at_once && c.after_the_delay) {
            EXPECT_EQ(pending.wait_cap(now, kNoDeadline), kEscDelayNs) << "the Esc delay is waited for";
        }
        EXPECT_EQ(pending.holds_esc(now + 2 * kEscDelayNs), c.after_the_delay);
        EXPECT_EQ(drain(pending, now + 2 * kEscDelayNs), c.events);
    }
}

// The keys that raise a signal are taken out from among those that wait
// for the screen to come back, wherever they stand; the rest stay pending,
// in order.  A key let go is no key, and a sequence still coming is waited
// for.
TEST(PendingInput, KeyIsTakenOutFromAmongTheOthers) {
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
        std::string events;  // what stays pending
    } cases[] = {
        {"Ctrl+C in the keyboard protocol's form", "\x1b[99;5u", true, ""},
        {"behind keys and a reply, before others", "a\x1bOB\x1b[?62c\x1b[99;5ub", true, "a{50}b"},
        {"the first of two", "\x1b[99;5ua\x1b[99;5u", true, "a{2E}"},
        {"its release", "a\x1b[99;5:3u", false, "a"},
        {"Ctrl+C cut short", "a\x1b[99;", false, "a"},
        {"Ctrl+X", "\x1b[120;5u", false, "{2D}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PendingInput pending(kEscDelayNs, 64);
        const uint64_t now = 1'000'000'000;
        fill_once(pending, now, c.bytes);
        BiosKey key{};
        ASSERT_EQ(pending.take_out_key(
                      now, [](BiosKey k) { return k.ch == 0x03; }, key),
                  c.taken);
        if (c.taken) {
            EXPECT_EQ(key, (BiosKey{0x03, 0x2E}));
        }
        EXPECT_EQ(drain(pending, now), c.events);
    }
}

}  // namespace
