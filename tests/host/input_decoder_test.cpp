// The input decoder: terminal bytes to BIOS keys and mouse events.
#include "platform/host/input_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Decoded {
    std::vector<InputEvent> events;
    int swallowed = 0;
    DecodeStatus last = DecodeStatus::empty;
    size_t left = 0;  // bytes not taken
};

Decoded decode_all(const std::string& bytes, bool timed_out) {
    Decoded d;
    InputBytes in{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    for (;;) {
        InputEvent ev{};
        const size_t before = in.pos;
        d.last = decode_input(in, timed_out, ev);
        if (d.last == DecodeStatus::empty || d.last == DecodeStatus::incomplete) break;
        EXPECT_GT(in.pos, before) << "no progress";
        if (in.pos == before) break;
        if (d.last == DecodeStatus::event) d.events.push_back(ev);
        if (d.last == DecodeStatus::swallowed) ++d.swallowed;
    }
    d.left = bytes.size() - in.pos;
    return d;
}

std::vector<KeyCode> keys_of(const std::string& bytes) {
    std::vector<KeyCode> keys;
    for (const InputEvent& ev : decode_all(bytes, true).events) {
        if (ev.kind == InputEvent::Kind::key) keys.push_back(ev.key);
    }
    return keys;
}

std::string show(const std::vector<KeyCode>& keys) {
    std::string s;
    char buf[16];
    for (const KeyCode& k : keys) {
        snprintf(buf, sizeof buf, "%02X/%02X ", k.ch, k.scan);
        s += buf;
    }
    return s;
}

struct KeyCase {
    const char* bytes;
    uint8_t ch, scan;
};

void expect_keys(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        const std::vector<KeyCode> keys = keys_of(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << "bytes \"" << testing::PrintToString(std::string(c.bytes)) << "\" gave "
                                   << show(keys);
        EXPECT_EQ(keys[0], (KeyCode{c.ch, c.scan}))
            << testing::PrintToString(std::string(c.bytes)) << " gave " << show(keys);
    }
}

TEST(InputDecoder, TypewriterKeys) {
    expect_keys({
        {"\r", 0x0D, 0x1C},   {"\x7f", 0x08, 0x0E}, {"\b", 0x08, 0x0E},   {"\t", 0x09, 0x0F}, {"\x01", 0x01, 0x1E},
        {"\x1a", 0x1A, 0x2C}, {"\n", 0x0A, 0x24},   {"\x03", 0x03, 0x2E}, {"a", 'a', 0x1E},   {"A", 'A', 0x1E},
        {"z", 'z', 0x2C},     {"m", 'm', 0x32},     {"1", '1', 0x02},     {"!", '!', 0x02},   {"0", '0', 0x0B},
        {")", ')', 0x0B},     {" ", ' ', 0x39},     {"~", '~', 0x29},     {"`", '`', 0x29},   {"\\", '\\', 0x2B},
        {"|", '|', 0x2B},     {"/", '/', 0x35},     {"?", '?', 0x35},     {"=", '=', 0x0D},   {"+", '+', 0x0D},
        {"-", '-', 0x0C},     {"_", '_', 0x0C},     {"[", '[', 0x1A},     {"}", '}', 0x1B},   {";", ';', 0x27},
        {"\"", '"', 0x28},    {"<", '<', 0x33},     {"@", '@', 0x03},     {"^", '^', 0x07},   {"\x1c", 0x1C, 0x2B},
    });
    // A NUL byte is Ctrl+2.
    const std::string nul(1, '\0');
    ASSERT_EQ(keys_of(nul).size(), 1u);
    EXPECT_EQ(keys_of(nul)[0], (KeyCode{0x00, 0x03}));
}

TEST(InputDecoder, CursorAndEditingKeys) {
    expect_keys({
        {"\x1b[A", 0, 0x48},  {"\x1b[B", 0, 0x50},  {"\x1b[C", 0, 0x4D},  {"\x1b[D", 0, 0x4B},  {"\x1bOA", 0, 0x48},
        {"\x1bOB", 0, 0x50},  {"\x1bOC", 0, 0x4D},  {"\x1bOD", 0, 0x4B},  {"\x1b[H", 0, 0x47},  {"\x1b[F", 0, 0x4F},
        {"\x1bOH", 0, 0x47},  {"\x1bOF", 0, 0x4F},  {"\x1b[1~", 0, 0x47}, {"\x1b[4~", 0, 0x4F}, {"\x1b[7~", 0, 0x47},
        {"\x1b[8~", 0, 0x4F}, {"\x1b[2~", 0, 0x52}, {"\x1b[3~", 0, 0x53}, {"\x1b[5~", 0, 0x49}, {"\x1b[6~", 0, 0x51},
        {"\x1b[Z", 0, 0x0F},  {"\x1b[E", 0, 0x4C},  {"\x1b[G", 0, 0x4C},
    });
}

TEST(InputDecoder, FunctionKeysInEveryForm) {
    expect_keys({
        {"\x1bOP", 0, 0x3B},
        {"\x1bOQ", 0, 0x3C},
        {"\x1bOR", 0, 0x3D},
        {"\x1bOS", 0, 0x3E},
        {"\x1b[11~", 0, 0x3B},
        {"\x1b[12~", 0, 0x3C},
        {"\x1b[13~", 0, 0x3D},
        {"\x1b[14~", 0, 0x3E},
        {"\x1b[15~", 0, 0x3F},
        {"\x1b[17~", 0, 0x40},
        {"\x1b[18~", 0, 0x41},
        {"\x1b[19~", 0, 0x42},
        {"\x1b[20~", 0, 0x43},
        {"\x1b[21~", 0, 0x44},
        {"\x1b[23~", 0, 0x85},
        {"\x1b[24~", 0, 0x86},
        // The Linux console's F1-F5.
        {"\x1b[[A", 0, 0x3B},
        {"\x1b[[B", 0, 0x3C},
        {"\x1b[[C", 0, 0x3D},
        {"\x1b[[D", 0, 0x3E},
        {"\x1b[[E", 0, 0x3F},
    });
}

TEST(InputDecoder, ModifiersGiveThePcCodes) {
    expect_keys({
        {"\x1b[1;2A", 0, 0x48},  // Shift+Up is Up
        {"\x1b[1;5A", 0, 0x8D},
        {"\x1b[1;5B", 0, 0x91},
        {"\x1b[1;5D", 0, 0x73},
        {"\x1b[1;5C", 0, 0x74},
        {"\x1b[1;3B", 0, 0xA0},
        {"\x1b[1;9C", 0, 0x9D},  // Meta counts as Alt
        {"\x1b[1;5H", 0, 0x77},
        {"\x1b[1;5F", 0, 0x75},
        {"\x1b[5;5~", 0, 0x84},
        {"\x1b[6;5~", 0, 0x76},
        {"\x1b[3;3~", 0, 0xA3},
        {"\x1b[2;5~", 0, 0x92},
        {"\x1b[1;2P", 0, 0x54},
        {"\x1b[1;5P", 0, 0x5E},
        {"\x1b[1;3P", 0, 0x68},
        {"\x1bO5P", 0, 0x5E},
        {"\x1b[21;2~", 0, 0x5D},
        {"\x1b[21;5~", 0, 0x67},
        {"\x1b[21;3~", 0, 0x71},
        {"\x1b[23;2~", 0, 0x87},
        {"\x1b[24;5~", 0, 0x8A},
        {"\x1b[1;7A", 0, 0x98},  // Ctrl+Alt: Alt wins
        // rxvt's forms.
        {"\x1b[a", 0, 0x48},
        {"\x1bOd", 0, 0x73},
        {"\x1b[2$", 0, 0x52},
        {"\x1b[3^", 0, 0x93},
        // Alt with a letter or a digit.
        {"\x1bx", 0, 0x2D},
        {"\x1b"
         "1",
         0, 0x78},
        {"\x1b"
         "9",
         0, 0x80},
        {"\x1b"
         "0",
         0, 0x81},
    });
}

TEST(InputDecoder, ApplicationKeypad) {
    expect_keys({
        {"\x1bOp", '0', 0x52},
        {"\x1bOq", '1', 0x4F},
        {"\x1bOr", '2', 0x50},
        {"\x1bOs", '3', 0x51},
        {"\x1bOt", '4', 0x4B},
        {"\x1bOu", '5', 0x4C},
        {"\x1bOv", '6', 0x4D},
        {"\x1bOw", '7', 0x47},
        {"\x1bOx", '8', 0x48},
        {"\x1bOy", '9', 0x49},
        {"\x1bOn", '.', 0x53},
        {"\x1bOM", 0x0D, 0x1C},
        {"\x1bOk", '+', 0x4E},
        {"\x1bOm", '-', 0x4A},
        {"\x1bOj", '*', 0x37},
        {"\x1bOo", '/', 0x35},
    });
}

TEST(InputDecoder, CodePageCharactersFromUtf8) {
    expect_keys({{"\xc3\xa9", 0x82, 0}, {"\xc2\xa3", 0x9C, 0}, {"\xe2\x96\x88", 0xDB, 0}});
    const Decoded euro = decode_all("\xe2\x82\xac", true);
    EXPECT_TRUE(euro.events.empty());
    EXPECT_EQ(euro.swallowed, 1);
    // Overlong forms of "A" are no key at all.
    for (const char* overlong : {"\xe0\x81\x81", "\xf0\x80\x81\x81"}) {
        const Decoded d = decode_all(overlong, true);
        EXPECT_TRUE(d.events.empty()) << overlong;
    }
}

// A lone Esc waits for the delay; then it is the Esc key.
TEST(InputDecoder, LoneEscWaitsForTheDelay) {
    const Decoded early = decode_all("\x1b", false);
    EXPECT_EQ(early.last, DecodeStatus::incomplete);
    EXPECT_EQ(early.left, 1u);
    EXPECT_TRUE(early.events.empty());
    expect_keys({{"\x1b", 0x1B, 0x01}});
    // Esc followed at once by something that is no sequence is still Esc.
    EXPECT_EQ(show(keys_of("\x1b\x1b[A")), "1B/01 00/48 ");
    EXPECT_EQ(show(keys_of("\x1b\r")), "1B/01 0D/1C ");
}

TEST(InputDecoder, SequencesCutShortWaitThenGo) {
    for (const char* partial :
         {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[<0;10", "\x1b[M ", "\x1b[M !", "\x1b[[", "\xe2\x96"}) {
        const std::string bytes(partial);
        const Decoded early = decode_all(bytes, false);
        EXPECT_EQ(early.last, DecodeStatus::incomplete) << testing::PrintToString(bytes);
        EXPECT_EQ(early.left, bytes.size()) << testing::PrintToString(bytes);
        const Decoded late = decode_all(bytes, true);
        EXPECT_TRUE(late.events.empty()) << testing::PrintToString(bytes);
        EXPECT_EQ(late.left, 0u) << testing::PrintToString(bytes);
    }
}

TEST(InputDecoder, UnknownSequencesAreSwallowedWhole) {
    for (const char* bytes : {
             "\x1b[?1;2cq",               // a device attributes answer
             "\x1b[200~q",                // a paste bracket
             "\x1b[Iq",                   // focus in
             "\x1b[99~q",                 // no such key
             "\x1b[1;2;3;4;5;6;7;8;9Xq",  // too many parameters
             "\x1b[?12$yq",               // a mode report, with an intermediate
             "\x1b[[Zq",                  // no such console key
             "\x1bO9zq",                  // no such SS3 key
             "\x1b[<0;0;5Mq",             // a mouse report off the screen
         }) {
        const std::vector<KeyCode> keys = keys_of(bytes);
        EXPECT_EQ(show(keys), show({KeyCode{'q', 0x10}})) << testing::PrintToString(std::string(bytes));
    }
    // A byte that cannot be inside a sequence ends it and counts on its own.
    EXPECT_EQ(show(keys_of("\x1b[1;\x03q")), "03/2E 71/10 ");
    // A sequence of any length is taken in full.
    EXPECT_EQ(show(keys_of("\x1b[" + std::string(5000, '7') + "mq")), "71/10 ");
}

TEST(InputDecoder, BurstsOfKeys) {
    EXPECT_EQ(show(keys_of("\x1b[A\x1b[B\r")), "00/48 00/50 0D/1C ");
    EXPECT_EQ(show(keys_of("ab\x1bOP\x1b[21~")), "61/1E 62/30 00/3B 00/44 ");
}

// Whatever the bytes, decoding takes them all, never stalls, never crashes.
TEST(InputDecoder, ArbitraryBytesAlwaysProgress) {
    std::mt19937 rng(437);
    const std::string alphabet = "\x1b[O<;M~m0123456789ABPp\x7f\xc3\xe2\x80\xa9 ";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int n = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            bytes += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        const Decoded d = decode_all(bytes, true);
        ASSERT_EQ(d.left, 0u) << testing::PrintToString(bytes);
        ASSERT_FALSE(HasFailure()) << testing::PrintToString(bytes);
    }
}

TEST(InputDecoder, MouseReports) {
    using A = MouseEvent::Action;
    const struct {
        std::string bytes;
        MouseEvent expected;
    } cases[] = {
        {"\x1b[<0;10;5M", {A::press, 0, 10, 5}},
        {"\x1b[<0;10;5m", {A::release, 0, 10, 5}},
        {"\x1b[<2;80;25M", {A::press, 2, 80, 25}},
        {"\x1b[<1;3;4M", {A::press, 1, 3, 4}},
        {"\x1b[<32;20;7M", {A::motion, 0, 20, 7}},
        {"\x1b[<35;20;7M", {A::release_all, 0, 20, 7}},  // moved with no button held
        {"\x1b[<64;5;6M", {A::motion, 0, 5, 6}},         // the wheel moves nothing
        {"\x1b[<16;2;2M", {A::press, 0, 2, 2}},          // with Ctrl
        {"\x1b[M *%", {A::press, 0, 10, 5}},
        {"\x1b[M\"*%", {A::press, 2, 10, 5}},
        {"\x1b[M#*%", {A::release_all, 0, 10, 5}},
        {"\x1b[M@*%", {A::motion, 0, 10, 5}},
        {std::string("\x1b[M ") + char(32 + 200) + char(32 + 100), {A::press, 0, 200, 100}},
    };
    for (const auto& c : cases) {
        const Decoded d = decode_all(c.bytes, false);
        ASSERT_EQ(d.events.size(), 1u) << testing::PrintToString(c.bytes);
        ASSERT_EQ(d.events[0].kind, InputEvent::Kind::mouse) << testing::PrintToString(c.bytes);
        EXPECT_EQ(d.events[0].mouse, c.expected) << testing::PrintToString(c.bytes);
    }
}

TEST(InputDecoder, MouseSnapshotFollowsEachButton) {
    using A = MouseEvent::Action;
    const struct {
        MouseEvent event;
        uint16_t buttons;
        int x, y;
    } steps[] = {
        {{A::motion, 0, 1, 1}, 0, 0, 0},
        {{A::press, 0, 24, 11}, 1, 184, 80},
        {{A::press, 2, 24, 11}, 3, 184, 80},    // both: left and right
        {{A::motion, 0, 30, 12}, 3, 232, 88},   // dragging keeps them
        {{A::release, 0, 30, 12}, 2, 232, 88},  // SGR says which went up
        {{A::press, 1, 30, 12}, 6, 232, 88},    // middle is bit 2
        {{A::release_all, 0, 80, 25}, 0, 632, 192},
    };
    MouseSnapshot snap;
    for (const auto& s : steps) {
        snap.apply(s.event);
        EXPECT_EQ(snap.buttons, s.buttons);
        EXPECT_EQ(snap.x, s.x);
        EXPECT_EQ(snap.y, s.y);
    }
}

TEST(InputDecoder, EscDelayFromEnvironment) {
    EXPECT_EQ(esc_delay_ms(nullptr), 100);
    EXPECT_EQ(esc_delay_ms(""), 100);
    EXPECT_EQ(esc_delay_ms("40"), 40);
    EXPECT_EQ(esc_delay_ms("10000"), 10000);
    EXPECT_EQ(esc_delay_ms("10001"), 100);
    EXPECT_EQ(esc_delay_ms("0"), 0);
    EXPECT_EQ(esc_delay_ms("soon"), 100);
    EXPECT_EQ(esc_delay_ms("-5"), 100);
}

}  // namespace
