// The input decoder of the terminal host: the bytes a terminal sends for
// keys and mouse reports, turned into what a PC's keyboard BIOS and mouse
// driver would have seen.  Pure: it reads from a small get/unget source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bios.h"

// The bytes read from the terminal and not yet decoded.
struct InputBytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    int get() { return pos < size ? data[pos++] : -1; }  // -1: nothing (yet)
    void unget() { --pos; }
};

// A mouse report, in the terminal's 1-based cells.
struct MouseEvent {
    enum class Action : uint8_t {
        press,        // `button` went down
        release,      // `button` went up
        release_all,  // every button is up (X10 reports do not say which)
        motion,       // the pointer moved; the buttons stay as they are
    };
    Action action;
    uint8_t button;  // 0 left, 1 middle, 2 right (the terminal's numbering)
    int col;
    int row;
    bool operator==(const MouseEvent&) const = default;
};

// An answer of the terminal to a question the program asked: never a key.
struct TerminalReply {
    enum class What : uint8_t {
        keyboard_flags,     // CSI ? flags u: the progressive keyboard protocol is known
        device_attributes,  // CSI ? ... c or CSI ... c: the primary device attributes, the last answer
        mode,               // CSI ? mode ; state $ y: a DEC private mode's state
    };
    What what;
    int mode = 0;
    int state = 0;  // 1 set, 2 reset, 0 unknown to the terminal
    bool operator==(const TerminalReply&) const = default;
};

struct InputEvent {
    enum class Kind : uint8_t { key, mouse, reply };
    Kind kind;
    BiosKey key;  // as a US keyboard gives it
    MouseEvent mouse;
    TerminalReply reply;
};

enum class DecodeStatus : uint8_t {
    event,       // `event` holds what the bytes meant
    swallowed,   // bytes were taken that mean nothing here (an unknown sequence)
    incomplete,  // the bytes may be the start of a sequence: nothing taken, wait for more
    empty,       // no bytes
};

// Decodes the next event from `in`.  `timed_out` says that no more bytes
// have come for the Esc delay: a lone Esc is then the Esc key, and a
// sequence cut short is swallowed.
DecodeStatus decode_input(InputBytes& in, bool timed_out, InputEvent& event);

// What a control sequence's bytes have said so far, up to its final byte.
// A parameter may have sub-parameters after a ':' (the progressive keyboard
// protocol's `modifiers:event-type`): `value` holds the first of each.
struct SequenceScan {
    static constexpr int kMaxParams = 4;
    static constexpr int kRelease = 3;  // the event type of a key let go; 1 a press, 2 a repeat
    int value[kMaxParams] = {};
    int count = 0;
    int sub = 0;                  // the sub-parameter being read: 0 the parameter itself
    int event_type = 1;           // the second parameter's second sub-parameter
    bool private_marker = false;  // '<', '=', '>' or '?' first
    bool intermediate = false;
    bool first = true;
    bool digits_only = true;  // digits and separators alone so far
    int current = -1;         // the number being read, -1 for none
    bool ran_out = false;     // the bytes ended before the final byte
    bool string = false;      // a control string (OSC, DCS, APC, PM, SOS), read to its terminator
    bool eight_bit = false;   // the string began with its 8-bit introducer
    int at(int i, int fallback) const { return i < count && value[i] > 0 ? value[i] : fallback; }
};

// The longest sequence of a fixed length: an X10 mouse report, ESC [ M and
// three bytes.  A reader that keeps at least this many bytes and is full
// of one sequence still incomplete holds the start of a control sequence
// whose parameters go on.
constexpr size_t kLongestFixedSequence = 6;

// A control sequence or string too long for the bytes a reader keeps: it is
// given up, and the rest of it, as it comes, is dropped up to and with its
// final byte or terminator, as the decoder drops any sequence it does not
// know.  Until the Esc delay runs out with no more bytes, that is: then the
// reader ends it.
class SequenceTail {
public:
    // Takes all of `in` from its position (but a string's last Esc, which
    // may begin its terminator): the start of a sequence cut short where the
    // bytes end.
    void give_up(InputBytes& in);
    // Takes from `in` the bytes that still belong to the sequence given up.
    void drop(InputBytes& in);
    bool active() const { return active_; }
    // The Esc delay has run out: what is left of `in` is a string's last Esc,
    // taken with it as the start of its terminator, or nothing.
    void end(InputBytes& in);

private:
    SequenceScan scan_;
    bool active_ = false;
};

// The Esc delay in milliseconds: ESCDELAY's value when set and valid (0 to
// 10000), else long enough that an arrow key whose bytes come apart on a
// slow link is still read as the arrow.
constexpr int kDefaultEscDelayMs = 100;
int esc_delay_ms(const char* escdelay);
