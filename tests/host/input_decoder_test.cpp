// The input decoder: terminal bytes to BIOS keys and mouse events.
#include "platform/host/input_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/scripted/keys.h"
#include "support/table.h"

namespace {

// Feeds decode_input the bytes a terminal sends and checks the keys and mouse events that come
// out. decode_all runs the decoder until it has nothing more to take; keys_of keeps just the keys,
// with the wait for more bytes already over, and expect_keys wants exactly one key per string.
// Tests about waiting, swallowed input or the mouse use decode_all directly. Keys are compared as
// a character and scan code pair, printed by show as two hex numbers.
struct Decoded {
    std::vector<InputEvent> events;
    int swallowed = 0;
    DecodeStatus last = DecodeStatus::empty;
    size_t left = 0;  // bytes not taken
};

// With timed_out false, an unfinished sequence ends the loop as incomplete and its bytes stay
// counted in left. With true, the decoder must settle such a sequence at once, since no more bytes
// are to come.
Decoded decode_all(const std::string& bytes, bool timed_out) {
    Decoded d;
    InputBytes in{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    for (;;) {
        InputEvent ev{};
        const size_t before = in.pos;
        d.last = decode_input(in, timed_out, ev);
        if (d.last == DecodeStatus::empty || d.last == DecodeStatus::incomplete) break;
        EXPECT_GT(in.pos, before) << "no progress";
        // The check above records a failure but does not stop the loop, so without this break a
        // decoder that takes nothing would spin forever.
        if (in.pos == before) break;
        if (d.last == DecodeStatus::event) d.events.push_back(ev);
        if (d.last == DecodeStatus::swallowed) ++d.swallowed;
    }
    d.left = bytes.size() - in.pos;
    return d;
}

std::vector<BiosKey> keys_of(const std::string& bytes) {
    std::vector<BiosKey> keys;
    for (const InputEvent& ev : decode_all(bytes, true).events) {
        if (ev.kind == InputEvent::Kind::key) keys.push_back(ev.key);
    }
    return keys;
}

std::string show(const std::vector<BiosKey>& keys) {
    std::string s;
    char buf[16];
    for (const BiosKey& k : keys) {
        snprintf(buf, sizeof buf, "%02X/%02X ", k.ch, k.scan);
        s += buf;
    }
    return s;
}

// The bytes a terminal sends and the BIOS key they stand for.
struct KeyCase {
    // Turned into a std::string up to its first NUL, so a NUL byte cannot be a case in these
    // tables.
    const char* bytes;
    // A row may give a named key or just the character and scan code, which brace elision places
    // in this member.
    BiosKey key;
};

void expect_keys(const std::vector<KeyCase>& cases) {
    for_each_case(
        cases, [](const KeyCase& c) { return std::string(c.bytes); },
        [](const KeyCase& c) {
            const std::vector<BiosKey> keys = keys_of(c.bytes);
            ASSERT_EQ(keys.size(), 1u) << "gave " << show(keys);
            EXPECT_EQ(keys[0], c.key) << "gave " << show(keys);
        });
}

TEST(InputDecoder, TypewriterKeys) {
    expect_keys({
        {"\r", keys::enter},  {"\x7f", keys::backspace}, {"\b", keys::backspace}, {"\t", keys::tab},
        {"\x01", 0x01, 0x1E}, {"\x1a", 0x1A, 0x2C},      {"\n", 0x0A, 0x24},      {"\x03", 0x03, 0x2E},
        {"a", 'a', 0x1E},     {"A", 'A', 0x1E},          {"z", 'z', 0x2C},        {"m", 'm', 0x32},
        {"1", '1', 0x02},     {"!", '!', 0x02},          {"0", '0', 0x0B},        {")", ')', 0x0B},
        {" ", keys::space},   {"~", '~', 0x29},          {"`", '`', 0x29},        {"\\", '\\', 0x2B},
        {"|", '|', 0x2B},     {"/", '/', 0x35},          {"?", '?', 0x35},        {"=", '=', 0x0D},
        {"+", '+', 0x0D},     {"-", '-', 0x0C},          {"_", '_', 0x0C},        {"[", '[', 0x1A},
        {"}", '}', 0x1B},     {";", ';', 0x27},          {"\"", '"', 0x28},       {"<", '<', 0x33},
        {"@", '@', 0x03},     {"^", '^', 0x07},          {"\x1c", 0x1C, 0x2B},
    });
    // A NUL byte is Ctrl+2.
    const std::string nul(1, '\0');
    ASSERT_EQ(keys_of(nul).size(), 1u);
    EXPECT_EQ(keys_of(nul)[0], (BiosKey{0x00, 0x03}));
}

TEST(InputDecoder, CursorAndEditingKeys) {
    // Terminals differ in what they send for one key: Home alone arrives here as ESC [ H, ESC O H,
    // ESC [ 1 ~ and ESC [ 7 ~. Keys without a character carry 0 and are told apart by scan code.
    expect_keys({
        {"\x1b[A", keys::up},    {"\x1b[B", keys::down}, {"\x1b[C", keys::right},    {"\x1b[D", keys::left},
        {"\x1bOA", keys::up},    {"\x1bOB", keys::down}, {"\x1bOC", keys::right},    {"\x1bOD", keys::left},
        {"\x1b[H", keys::home},  {"\x1b[F", keys::end},  {"\x1bOH", keys::home},     {"\x1bOF", keys::end},
        {"\x1b[1~", keys::home}, {"\x1b[4~", keys::end}, {"\x1b[7~", keys::home},    {"\x1b[8~", keys::end},
        {"\x1b[2~", keys::ins},  {"\x1b[3~", keys::del}, {"\x1b[5~", keys::page_up}, {"\x1b[6~", keys::page_down},
        {"\x1b[Z", 0, 0x0F},     {"\x1b[E", 0, 0x4C},    {"\x1b[G", 0, 0x4C},
    });
}

TEST(InputDecoder, FunctionKeysInEveryForm) {
    // The numbers before ~ have gaps, 15 then 17 and 21 then 23, so the key cannot be found by one
    // subtraction.
    expect_keys({
        {"\x1bOP", keys::f1},
        {"\x1bOQ", keys::f2},
        {"\x1bOR", keys::f3},
        {"\x1bOS", keys::f4},
        {"\x1b[11~", keys::f1},
        {"\x1b[12~", keys::f2},
        {"\x1b[13~", keys::f3},
        {"\x1b[14~", keys::f4},
        {"\x1b[15~", keys::f5},
        {"\x1b[17~", keys::f6},
        {"\x1b[18~", keys::f7},
        {"\x1b[19~", keys::f8},
        {"\x1b[20~", keys::f9},
        {"\x1b[21~", keys::f10},
        {"\x1b[23~", 0, 0x85},
        {"\x1b[24~", 0, 0x86},
        // The Linux console's F1-F5.
        {"\x1b[[A", keys::f1},
        {"\x1b[[B", keys::f2},
        {"\x1b[[C", keys::f3},
        {"\x1b[[D", keys::f4},
        {"\x1b[[E", keys::f5},
    });
}

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5 is Ctrl, 9
// is Meta, and 7 is 1 + 2 + 4, Ctrl with Alt, which gives Up the Alt code 0x98 rather than the
// Ctrl code 0x8D.
TEST(InputDecoder, ModifiersGiveThePcCodes) {
    // Literals such as "\x1b" "1" are split because a hex escape takes in every hex digit that
    // follows it.
    expect_keys({
        {"\x1b[1;2A", keys::up},  // Shift+Up is Up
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
        {"\x1b[a", keys::up},
        {"\x1bOd", 0, 0x73},
        {"\x1b[2$", keys::ins},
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
    // Digits keep their character but take the keypad's scan code: "1" is 0x4F here and 0x02 on
    // the top row.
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
        {"\x1bOM", keys::enter},
        {"\x1bOk", '+', 0x4E},
        {"\x1bOm", '-', 0x4A},
        {"\x1bOj", '*', 0x37},
        {"\x1bOo", '/', 0x35},
    });
}

// CSI code ; modifiers u, as a terminal speaking the progressive keyboard
// protocol sends the keys once its flag 1 is pushed.
TEST(InputDecoder, ProgressiveKeyboardForms) {
    expect_keys({
        {"\x1b[27u", keys::esc},
        {"\x1b[27;1u", keys::esc},
        {"\x1b[27;3u", keys::esc},
        {"\x1b[13u", keys::enter},
        {"\x1b[9u", keys::tab},
        {"\x1b[9;2u", 0x00, 0x0F},
        {"\x1b[127u", keys::backspace},
        {"\x1b[97u", 'a', 0x1E},
        {"\x1b[97;2u", 'A', 0x1E},
        {"\x1b[99;5u", 0x03, 0x2E},
        {"\x1b[122;5u", 0x1A, 0x2C},
        {"\x1b[92;5u", 0x1C, 0x2B},
        {"\x1b[120;3u", 0x00, 0x2D},
        {"\x1b[49;3u", 0x00, 0x78},
        {"\x1b[233u", 0x82, 0x00},
        {"\x1b[57399u", '0', 0x52},
        {"\x1b[57408u", '9', 0x49},
        {"\x1b[57414u", keys::enter},
        {"\x1b[57413u", '+', 0x4E},
        {"\x1b[57417u", keys::left},
        {"\x1b[57420u", keys::down},
        {"\x1b[57426u", keys::del},
        {"\x1b[57420;5u", 0x00, 0x91},
        {"\x1b[57427u", 0x00, 0x4C},
        // The legacy forms flag 1 keeps.
        {"\x1b[A", keys::up},
        {"\x1b[1;5B", 0x00, 0x91},
        {"\x1b[P", keys::f1},
        {"\x1b[13~", keys::f3},
        {"\x1b[24;2~", 0x00, 0x88},
        {"\x1b[3~", keys::del},
    });
    // Codes that are no key the PC had, or no code at all, are swallowed.
    for (const char* none : {"\x1b[u", "\x1b[57376u", "\x1b[57441u", "\x1b[8364u", "\x1b[35;5u"}) {
        const Decoded d = decode_all(none, true);
        EXPECT_TRUE(d.events.empty()) << none;
        EXPECT_EQ(d.left, 0u) << none;
    }
}

// The progressive keyboard protocol's event types, `modifiers:event-type`:
// a key let go does nothing, in every form a key takes; a repeat is a
// press.  Sent also by a terminal that was never asked for them (a program
// before left its flags pushed).
TEST(InputDecoder, KeyReleasesDoNothingAndRepeatsPress) {
    expect_keys({
        {"\x1b[1;1:1B", keys::down},
        {"\x1b[1;1:2B", keys::down},
        {"\x1b[1;5:2B", 0x00, 0x91},
        {"\x1b[27;1:2u", keys::esc},
        {"\x1b[13;1:1u", keys::enter},
        {"\x1b[99;5:2u", 0x03, 0x2E},
        {"\x1b[5;1:2~", keys::page_up},
        {"\x1b[1;1:2P", keys::f1},
        // Other sub-parameters (the alternate keys of flag 4) change nothing.
        {"\x1b[97:65;2u", 'A', 0x1E},
        {"\x1b[97:65:97;1:2u", 'a', 0x1E},
    });
    for (const char* release :
         {"\x1b[1;1:3B", "\x1b[1;5:3B", "\x1b[1;1:3A", "\x1b[1;1:3H", "\x1b[1;1:3P", "\x1b[27;1:3u", "\x1b[13;1:3u",
          "\x1b[99;5:3u", "\x1b[97:65;2:3u", "\x1b[57399;1:3u", "\x1b[5;1:3~", "\x1b[21;1:3~"}) {
        const Decoded d = decode_all(std::string(release) + "q", true);
        EXPECT_EQ(show(keys_of(std::string(release) + "q")), "71/10 ") << testing::PrintToString(release);
        EXPECT_EQ(d.left, 0u) << testing::PrintToString(release);
    }
}

// The terminal's answers to the program's questions come out as replies,
// never as keys: the device attributes in every standard form too (the
// Linux console's, without the ?, with CSI as the one byte 9Bh, \233).
TEST(InputDecoder, TerminalAnswersAreReplies) {
    using What = TerminalReply::What;
    const struct {
        const char* bytes;
        TerminalReply reply;
    } cases[] = {
        {"\x1b[?0u", {What::keyboard_flags}},        {"\x1b[?31u", {What::keyboard_flags}},
        {"\x1b[?62;22c", {What::device_attributes}}, {"\x1b[?1;2c", {What::device_attributes}},
        {"\x1b[?2026;2$y", {What::mode, 2026, 2}},   {"\x1b[?2026;0$y", {What::mode, 2026, 0}},
        {"\x1b[?6c", {What::device_attributes}},     {"\x1b[62;22c", {What::device_attributes}},
        {"\x1b[0c", {What::device_attributes}},      {"\233?62;22c", {What::device_attributes}},
        {"\23362;22c", {What::device_attributes}},   {"\233?0u", {What::keyboard_flags}},
    };
    for_each_case(
        cases, [](const auto& c) { return std::string(c.bytes); },
        [](const auto& c) {
            const Decoded d = decode_all(c.bytes, true);
            ASSERT_EQ(d.events.size(), 1u);
            EXPECT_EQ(d.events[0].kind, InputEvent::Kind::reply);
            EXPECT_EQ(d.events[0].reply, c.reply);
            // Cut anywhere, an answer waits for its rest.
            for (size_t cut = 1; cut < std::string(c.bytes).size(); ++cut) {
                EXPECT_EQ(decode_all(std::string(c.bytes, cut), false).last, DecodeStatus::incomplete) << cut;
            }
        });
}

// OSC, DCS, APC, PM and SOS strings (a terminal's late answer to a question
// a program before this one asked) are read to their terminator, BEL or
// ST, and dropped: never Esc, never keys.
TEST(InputDecoder, StringsAreReadToTheirEndAndDropped) {
    const std::string kOsc8 = "\x9d", kDcs8 = "\x90", kApc8 = "\x9f", kPm8 = "\x9e", kSos8 = "\x98", kSt8 = "\x9c";
    const std::vector<std::string> strings = {
        "\x1b]0;hi\x07",                            // a window title, BEL-terminated
        "\x1b]11;rgb:0000/0000/0000\x1b\\",         // a colour answer, ST-terminated
        "\x1bP1$r0m\x1b\\",                         // DECRQSS
        "\x1bP1+r544e=787465726d\x1b\\",            // XTGETTCAP
        "\x1b_Gi=1;OK\x1b\\",                       // APC
        "\x1b^note\x1b\\",                          // PM
        "\x1bXsos\x07",                             // SOS
        "\x1b]2;\xc4\x9c\xc5\x93\x07",              // UTF-8 with bytes 9Ch and 93h in a 7-bit string
        "\x1b]" + std::string(5000, 'x') + "\x07",  // any length
        // The 8-bit forms, ended by BEL, their ST or ESC \.
        kOsc8 + "0;hi\x07",
        kOsc8 + "11;rgb:0000/0000/0000" + kSt8,
        kDcs8 + "1$r0m" + kSt8,
        kApc8 + "Gi=1\x1b\\",
        kPm8 + "note" + kSt8,
        kSos8 + "sos" + kSt8,
    };
    for_each_case(strings, std::identity{}, [](const std::string& bytes) {
        EXPECT_EQ(show(keys_of(bytes + "q")), "71/10 ");
        EXPECT_EQ(decode_all(bytes + "q", false).left, 0u);
        // Cut anywhere, a string waits for its rest, then goes whole.
        for (size_t cut = 1; cut < bytes.size() && cut < 64; ++cut) {
            const std::string part = bytes.substr(0, cut);
            EXPECT_EQ(decode_all(part, false).last, DecodeStatus::incomplete) << cut;
            if (cut > 2) {
                EXPECT_EQ(show(keys_of(part)), "") << cut;
            }
        }
    });
    // An Esc that does not end a string ends it before itself, and begins a
    // sequence of its own.
    EXPECT_EQ(show(keys_of("\x1b]0;hi\x1b[A")), "00/48 ");
    EXPECT_EQ(show(keys_of("\x1bPq\x1bx")), "00/2D ");
    // An introducer alone by the Esc delay is what it was before: Alt with
    // its letter, or Esc and the character.
    EXPECT_EQ(show(keys_of("\x1bP")), "00/19 ");
    EXPECT_EQ(show(keys_of("\x1bX")), "00/2D ");
    EXPECT_EQ(show(keys_of("\x1b]")), "1B/01 5D/1B ");
    EXPECT_EQ(show(keys_of("\x1b_")), "1B/01 5F/0C ");
}

// What only looks like a device attributes answer stays what it is: rxvt's
// Shift+Right has no parameter, and a 9Bh inside a UTF-8 character is no CSI.
TEST(InputDecoder, DeviceAttributesLookalikes) {
    EXPECT_EQ(show(keys_of("\x1b[c")), "00/4D ");
    EXPECT_EQ(show(keys_of("\xc4\23362c")), "36/07 32/03 63/2E ");
}

TEST(InputDecoder, CodePageCharactersFromUtf8) {
    // These characters have no key of their own, so the scan code is 0 and the character is the
    // code page byte: U+00E9 becomes 0x82.
    expect_keys({{"\xc3\xa9", 0x82, 0}, {"\xc2\xa3", 0x9C, 0}, {"\xe2\x96\x88", 0xDB, 0}});
    const Decoded euro = decode_all("\xe2\x82\xac", true);
    EXPECT_TRUE(euro.events.empty());
    // The three bytes count as one swallowed character, not three.
    EXPECT_EQ(euro.swallowed, 1);
    // Overlong forms of "A" are no key at all.
    for (const char* overlong : {"\xe0\x81\x81", "\xf0\x80\x81\x81"}) {
        // E0 81 81 would work out as (1 << 6) | 1 = 0x41 if its length went unchecked.
        const Decoded d = decode_all(overlong, true);
        EXPECT_TRUE(d.events.empty()) << overlong;
    }
}

// A lone Esc waits for the delay; then it is the Esc key.
TEST(InputDecoder, LoneEscWaitsForTheDelay) {
    const Decoded early = decode_all("\x1b", false);
    EXPECT_EQ(early.last, DecodeStatus::incomplete);
    // The Esc byte is not taken, so bytes arriving later can still complete a sequence with it.
    EXPECT_EQ(early.left, 1u);
    EXPECT_TRUE(early.events.empty());
    expect_keys({{"\x1b", keys::esc}});
    // Esc followed at once by something that is no sequence is still Esc.
    EXPECT_EQ(show(keys_of("\x1b\x1b[A")), "1B/01 00/48 ");
    // Esc before Enter gives two keys, unlike Esc before a letter or digit, which is Alt with that
    // key.
    EXPECT_EQ(show(keys_of("\x1b\r")), "1B/01 0D/1C ");
}

TEST(InputDecoder, SequencesCutShortWaitThenGo) {
    const std::vector<std::string> partials = {"\x1b[",   "\x1bO",    "\x1b[1;5", "\x1b[<0;10",
                                               "\x1b[M ", "\x1b[M !", "\x1b[[",   "\xe2\x96"};
    // Each string is tried twice: before the delay nothing is taken, after it everything is taken
    // and no key results. "\x1b[" therefore never turns into Esc followed by "[".
    for_each_case(partials, std::identity{}, [](const std::string& bytes) {
        const Decoded early = decode_all(bytes, false);
        EXPECT_EQ(early.last, DecodeStatus::incomplete);
        EXPECT_EQ(early.left, bytes.size());
        const Decoded late = decode_all(bytes, true);
        EXPECT_TRUE(late.events.empty());
        EXPECT_EQ(late.left, 0u);
    });
}

TEST(InputDecoder, UnknownSequencesAreSwallowedWhole) {
    const std::vector<std::string> sequences = {
        "\x1b[?1;2cq",               // a device attributes answer
        "\x1b[200~q",                // a paste bracket
        "\x1b[Iq",                   // focus in
        "\x1b[99~q",                 // no such key
        "\x1b[1;2;3;4;5;6;7;8;9Xq",  // too many parameters
        "\x1b[?12$yq",               // a mode report, with an intermediate
        "\x1b[[Zq",                  // no such console key
        "\x1bO9zq",                  // no such SS3 key
        "\x1b[<0;0;5Mq",             // a mouse report off the screen
    };
    for_each_case(sequences, std::identity{}, [](const std::string& bytes) {
        EXPECT_EQ(show(keys_of(bytes)), show({BiosKey{'q', 0x10}}));
    });
    // A byte that cannot be inside a sequence ends it and counts on its own.
    EXPECT_EQ(show(keys_of("\x1b[1;\x03q")), "03/2E 71/10 ");
    // A sequence of any length is taken in full.
    EXPECT_EQ(show(keys_of("\x1b[" + std::string(5000, '7') + "mq")), "71/10 ");
}

TEST(InputDecoder, BurstsOfKeys) {
    EXPECT_EQ(show(keys_of("\x1b[A\x1b[B\r")), "00/48 00/50 0D/1C ");
    // Each decode must stop exactly at its own last byte, or the next key in the burst is spoiled.
    EXPECT_EQ(show(keys_of("ab\x1bOP\x1b[21~")), "61/1E 62/30 00/3B 00/44 ");
}

// Whatever the bytes, decoding takes them all, never stalls, never crashes.
TEST(InputDecoder, ArbitraryBytesAlwaysProgress) {
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 rng(437);
    const std::string alphabet = "\x1b[O<;M~m0123456789ABPp\x7f\xc3\xe2\x80\xa9 ";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int n = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            // About one byte in four is arbitrary; the rest come from characters that build
            // sequences, so broken and half-finished ones turn up often.
            bytes += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        const Decoded d = decode_all(bytes, true);
        ASSERT_EQ(d.left, 0u) << testing::PrintToString(bytes);
        // Catches the "no progress" failure recorded inside decode_all and prints the bytes that
        // caused it.
        ASSERT_FALSE(HasFailure()) << testing::PrintToString(bytes);
    }
}

TEST(InputDecoder, MouseReports) {
    using A = MouseEvent::Action;
    // In the ESC [ < form the numbers are button, column and row, with M for press and m for
    // release; 32 added to the button marks motion, so 35 is motion with button value 3, none
    // held. The ESC [ M form sends three bytes, each 32 above its value: "*" is 42, column 10, and
    // "%" is 37, row 5. Column 200 is byte 232, which must be read as unsigned.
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
    for_each_case(
        cases, [](const auto& c) { return c.bytes; },
        [](const auto& c) {
            // Not timed out, so a complete report has to be delivered without waiting for the
            // delay.
            const Decoded d = decode_all(c.bytes, false);
            ASSERT_EQ(d.events.size(), 1u);
            ASSERT_EQ(d.events[0].kind, InputEvent::Kind::mouse);
            EXPECT_EQ(d.events[0].mouse, c.expected);
        });
}

TEST(InputDecoder, EscDelayFromEnvironment) {
    // A value that is missing, not a number or outside 0 to 10000 gives the default of 100; 10001
    // is not clamped to the limit. 0 is a valid delay, distinct from "soon".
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
