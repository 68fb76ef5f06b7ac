#include "platform/host/input_decoder.h"

#include <cstdlib>
#include <iterator>

#include "platform/bios.h"
#include "platform/host/cp437.h"
#include "platform/model/us_keyboard.h"

namespace {

// Modifier bits of the xterm parameter (its value less one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// A key beyond the typewriter keys: its scan codes alone, with Shift,
// with Ctrl and with Alt (0: the BIOS gives nothing for it).
struct SpecialKey {
    uint8_t plain, shift, ctrl, alt;
};

enum Special : uint8_t {
    kUp,
    kDown,
    kRight,
    kLeft,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kIns,
    kDel,
    kCentre,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kShiftTab,
};

// One row a key, in the order of `Special`.
constexpr SpecialKey kSpecial[] = {
    {SCAN_UP, SCAN_UP, 0x8D, 0x98},                // kUp
    {SCAN_DOWN, SCAN_DOWN, 0x91, 0xA0},            // kDown
    {SCAN_RIGHT, SCAN_RIGHT, 0x74, 0x9D},          // kRight
    {SCAN_LEFT, SCAN_LEFT, 0x73, 0x9B},            // kLeft
    {SCAN_HOME, SCAN_HOME, 0x77, 0x97},            // kHome
    {SCAN_END, SCAN_END, 0x75, 0x9F},              // kEnd
    {SCAN_PAGE_UP, SCAN_PAGE_UP, 0x84, 0x99},      // kPgUp
    {SCAN_PAGE_DOWN, SCAN_PAGE_DOWN, 0x76, 0xA1},  // kPgDn
    {SCAN_INS, SCAN_INS, 0x92, 0xA2},              // kIns
    {SCAN_DEL, SCAN_DEL, 0x93, 0xA3},              // kDel
    {SCAN_CENTRE, SCAN_CENTRE, 0x8F, 0x00},        // kCentre
    {SCAN_F1, 0x54, 0x5E, 0x68},                   // kF1
    {SCAN_F2, 0x55, 0x5F, 0x69},                   // kF2
    {SCAN_F3, 0x56, 0x60, 0x6A},                   // kF3
    {SCAN_F4, 0x57, 0x61, 0x6B},                   // kF4
    {SCAN_F5, 0x58, 0x62, 0x6C},                   // kF5
    {SCAN_F6, 0x59, 0x63, 0x6D},                   // kF6
    {SCAN_F7, 0x5A, 0x64, 0x6E},                   // kF7
    {SCAN_F8, 0x5B, 0x65, 0x6F},                   // kF8
    {SCAN_F9, 0x5C, 0x66, 0x70},                   // kF9
    {SCAN_F10, 0x5D, 0x67, 0x71},                  // kF10
    {0x85, 0x87, 0x89, 0x8B},                      // kF11
    {0x86, 0x88, 0x8A, 0x8C},                      // kF12
    {SCAN_TAB, SCAN_TAB, 0x00, 0x00},              // kShiftTab
};

DecodeStatus key_event(InputEvent& event, uint8_t ch, uint8_t scan) {
    event.kind = InputEvent::Kind::key;
    event.key = BiosKey{ch, scan};
    return DecodeStatus::event;
}

// `modifier` is the xterm parameter (1 or absent: none).
DecodeStatus special_event(InputEvent& event, Special key, int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    const SpecialKey& codes = kSpecial[key];
    uint8_t scan = codes.plain;
    if (bits & (kAlt | kMeta)) {
        scan = codes.alt;
    } else if (bits & kCtrl) {
        scan = codes.ctrl;
    } else if (bits & kShift) {
        scan = codes.shift;
    }
    if (scan == 0) return DecodeStatus::swallowed;
    return key_event(event, 0x00, scan);
}

DecodeStatus mouse_event(InputEvent& event, MouseEvent::Action action, int button, int col, int row) {
    event.kind = InputEvent::Kind::mouse;
    event.mouse = MouseEvent{action, static_cast<uint8_t>(button), col, row};
    return DecodeStatus::event;
}

// A single byte that is not Esc.
DecodeStatus plain_byte(InputEvent& event, int b) {
    switch (b) {
        case 0x00:
            return key_event(event, 0x00, 0x03);  // Ctrl+2
        case 0x08:
        case 0x7F:
            return key_event(event, 0x08, SCAN_BACKSPACE);
        case 0x09:
            return key_event(event, 0x09, SCAN_TAB);
        case 0x0D:
            return key_event(event, 0x0D, SCAN_ENTER);
        case 0x1C:
            return key_event(event, 0x1C, 0x2B);  // Ctrl+Backslash
        case 0x1D:
            return key_event(event, 0x1D, 0x1B);  // Ctrl+]
        case 0x1E:
            return key_event(event, 0x1E, 0x07);  // Ctrl+6
        case 0x1F:
            return key_event(event, 0x1F, 0x0C);  // Ctrl+-
        default:
            break;
    }
    const auto byte = static_cast<uint8_t>(b);
    // Ctrl with a letter: that letter's key.
    if (b < 0x20) return key_event(event, byte, us_scan_code(static_cast<uint8_t>(b + 0x40)));
    return key_event(event, byte, us_scan_code(byte));
}

// Alt with a letter or digit: ESC followed by it.
bool alt_key(InputEvent& event, int b) {
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
        key_event(event, 0x00, us_scan_code(static_cast<uint8_t>(b)));
        return true;
    }
    if (b >= '1' && b <= '9') {
        key_event(event, 0x00, static_cast<uint8_t>(0x78 + (b - '1')));
        return true;
    }
    if (b == '0') {
        key_event(event, 0x00, 0x81);
        return true;
    }
    return false;
}

// Bytes so far of a sequence that ran out: wait for more, or give up on it.
DecodeStatus cut_short(InputBytes& in, size_t start, bool timed_out) {
    if (timed_out) return DecodeStatus::swallowed;
    in.pos = start;
    return DecodeStatus::incomplete;
}

enum class Scan : uint8_t { done, ran_out, broken };

// The number read so far ends its parameter or sub-parameter.
void end_field(SequenceScan& scan) {
    if (scan.sub == 0) {
        if (scan.count < SequenceScan::kMaxParams) scan.value[scan.count++] = scan.current;
    } else if (scan.sub == 1 && scan.count == 2 && scan.current >= 0) {
        scan.event_type = scan.current;
    }
    scan.current = -1;
}

// Reads parameter and intermediate bytes up to the final byte of a control
// sequence, which it returns in `final`.  A byte that cannot be part of a
// sequence ends it, broken, and is left for the next decode.  All it has
// seen is in `scan`, so that a sequence that ran out can be read on from
// where it stopped.
Scan scan_sequence(InputBytes& in, SequenceScan& scan, int& final) {
    for (;;) {
        const int b = in.get();
        if (b < 0) return Scan::ran_out;
        const bool first = scan.first;
        scan.first = false;
        if (b >= 0x30 && b <= 0x3F) {
            if (b <= '9') {
                if (scan.current < 0) scan.current = 0;
                if (scan.current < 100000) scan.current = scan.current * 10 + (b - '0');
            } else if (b == ';' || b == ':') {
                end_field(scan);
                scan.sub = b == ':' ? scan.sub + 1 : 0;
            } else {
                if (first) scan.private_marker = true;
                scan.digits_only = false;
            }
        } else if (b >= 0x20 && b <= 0x2F) {
            // rxvt ends shifted keys with '$' right after the number.
            if (b == '$' && scan.digits_only && !scan.intermediate && scan.current >= 0) {
                end_field(scan);
                final = b;
                return Scan::done;
            }
            scan.intermediate = true;
            scan.digits_only = false;
        } else if (b >= 0x40 && b <= 0x7E) {
            if (scan.current >= 0) end_field(scan);
            final = b;
            return Scan::done;
        } else {
            in.unget();
            return Scan::broken;
        }
    }
}

// Reads a control string's bytes up to its terminator, which it takes: BEL,
// or ST (ESC \, and the byte 9Ch in a string with an 8-bit introducer; in
// one begun with ESC it may be part of a character in UTF-8).  An Esc
// followed by anything else ends the string before it, and begins a
// sequence of its own.  An Esc the bytes end with is left to be read again
// with the byte after it.
Scan scan_string(InputBytes& in, const SequenceScan& scan) {
    for (;;) {
        const int b = in.get();
        if (b < 0) return Scan::ran_out;
        if (b == 0x07 || (b == 0x9C && scan.eight_bit)) return Scan::done;
        if (b != 0x1B) continue;
        const int next = in.get();
        if (next == '\\') return Scan::done;
        if (next >= 0) in.unget();
        in.unget();
        return next < 0 ? Scan::ran_out : Scan::done;
    }
}

// A whole sequence's parameters and final byte: false, with what the
// bytes come to in `status`, when the sequence ran out or broke.
bool read_sequence(InputBytes& in, size_t start, bool timed_out, SequenceScan& p, int& final, DecodeStatus& status) {
    switch (scan_sequence(in, p, final)) {
        case Scan::ran_out:
            p.ran_out = true;
            status = cut_short(in, start, timed_out);
            return false;
        case Scan::broken:
            status = DecodeStatus::swallowed;
            return false;
        case Scan::done:
            break;
    }
    return true;
}

// The keys of ESC [ code ~, the number being the key (rxvt ends the same
// codes with $, ^ and @ for its shifted and controlled forms).
DecodeStatus tilde_key(InputEvent& event, int code, int modifier) {
    static constexpr struct {
        uint8_t code;
        Special key;
    } kCodes[] = {
        {1, kHome}, {7, kHome}, {2, kIns}, {3, kDel},  {4, kEnd},  {8, kEnd},  {5, kPgUp},
        {6, kPgDn}, {11, kF1},  {12, kF2}, {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},
        {18, kF7},  {19, kF8},  {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12},
    };
    for (const auto& c : kCodes) {
        if (c.code == code) return special_event(event, c.key, modifier);
    }
    return DecodeStatus::swallowed;
}

// The finals shared by CSI and SS3: cursor keys, Home, End, the keypad's
// centre and F1-F4.
bool cursor_final(InputEvent& event, int final, int modifier, DecodeStatus& status) {
    static constexpr struct {
        char final;
        Special key;
    } kFinals[] = {
        {'A', kUp},     {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
        {'E', kCentre}, {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
    };
    for (const auto& f : kFinals) {
        if (f.final == final) {
            status = special_event(event, f.key, modifier);
            return true;
        }
    }
    return false;
}

// rxvt's shifted (CSI) and controlled (SS3) cursor keys: a b c d.
bool rxvt_cursor(InputEvent& event, int final, int modifier, DecodeStatus& status) {
    if (final < 'a' || final > 'd') return false;
    static constexpr Special kKeys[4] = {kUp, kDown, kRight, kLeft};
    status = special_event(event, kKeys[final - 'a'], modifier);
    return true;
}

DecodeStatus sgr_mouse(InputEvent& event, const SequenceScan& p, int final) {
    if (p.count < 3 || p.value[0] < 0 || p.value[1] < 1 || p.value[2] < 1) return DecodeStatus::swallowed;
    const int code = p.value[0];
    const int col = p.value[1];
    const int row = p.value[2];
    const int button = code & 3;
    if (code & 64) return mouse_event(event, MouseEvent::Action::motion, 0, col, row);  // the wheel
    if (code & 32) {
        // Motion with no button held says that all are up.
        if (button == 3) return mouse_event(event, MouseEvent::Action::release_all, 0, col, row);
        return mouse_event(event, MouseEvent::Action::motion, button, col, row);
    }
    if (button == 3) return mouse_event(event, MouseEvent::Action::release_all, 0, col, row);
    const auto action = final == 'M' ? MouseEvent::Action::press : MouseEvent::Action::release;
    return mouse_event(event, action, button, col, row);
}

DecodeStatus x10_mouse(InputBytes& in, size_t start, bool timed_out, InputEvent& event) {
    int b[3];
    for (int& v : b) {
        v = in.get();
        if (v < 0) return cut_short(in, start, timed_out);
    }
    if (b[0] < 32 || b[1] < 33 || b[2] < 33) return DecodeStatus::swallowed;
    const int code = b[0] - 32;
    const int col = b[1] - 32;
    const int row = b[2] - 32;
    const int button = code & 3;
    if (code & 64) return mouse_event(event, MouseEvent::Action::motion, 0, col, row);
    if (button == 3) return mouse_event(event, MouseEvent::Action::release_all, 0, col, row);
    if (code & 32) return mouse_event(event, MouseEvent::Action::motion, button, col, row);
    return mouse_event(event, MouseEvent::Action::press, button, col, row);
}

DecodeStatus reply_event(InputEvent& event, TerminalReply::What what, int mode = 0, int state = 0) {
    event.kind = InputEvent::Kind::reply;
    event.reply = TerminalReply{what, mode, state};
    return DecodeStatus::event;
}

// The terminal's answers to the program's questions, CSI ? ...
DecodeStatus terminal_reply(InputEvent& event, const SequenceScan& p, int final) {
    if (final == 'u' && !p.intermediate) return reply_event(event, TerminalReply::What::keyboard_flags);
    if (final == 'c' && !p.intermediate) return reply_event(event, TerminalReply::What::device_attributes);
    if (final == 'y' && p.intermediate && p.count >= 2) {
        return reply_event(event, TerminalReply::What::mode, p.value[0], p.value[1]);
    }
    return DecodeStatus::swallowed;
}

// Ctrl with a typewriter key: the control code it has always given.
DecodeStatus control_key(InputEvent& event, int code) {
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) return plain_byte(event, code & 0x1F);
    switch (code) {
        case '@':
        case '2':
        case ' ':
            return plain_byte(event, 0x00);
        case '\\':
            return plain_byte(event, 0x1C);
        case ']':
            return plain_byte(event, 0x1D);
        case '^':
        case '6':
            return plain_byte(event, 0x1E);
        case '-':
        case '_':
            return plain_byte(event, 0x1F);
        default:
            return DecodeStatus::swallowed;
    }
}

bool keypad_final(InputEvent& event, int final);

// The keypad's own codes in the progressive keyboard protocol, from
// 57399 on: the digits, the operators and Enter as the application keypad
// sends them, then its cursor and editing keys.
DecodeStatus keypad_code(InputEvent& event, int code, int modifier) {
    static constexpr char kFinals[] = "pqrstuvwxynojmkMXl";  // KP_0 .. KP_SEPARATOR
    static constexpr Special kKeys[] = {kLeft, kRight, kUp,  kDown, kPgUp,  kPgDn,
                                        kHome, kEnd,   kIns, kDel,  kCentre};  // KP_LEFT .. KP_BEGIN
    const int i = code - 57399;
    constexpr int kDigitsAndOperators = sizeof kFinals - 1;
    if (i < kDigitsAndOperators) return keypad_final(event, kFinals[i]) ? DecodeStatus::event : DecodeStatus::swallowed;
    if (i - kDigitsAndOperators < static_cast<int>(std::size(kKeys))) {
        return special_event(event, kKeys[i - kDigitsAndOperators], modifier);
    }
    return DecodeStatus::swallowed;
}

// CSI code ; modifiers u, the progressive keyboard protocol's form of a key:
// `code` is the key's Unicode code point, or one of the protocol's own.
DecodeStatus csi_u_key(InputEvent& event, int code, int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    switch (code) {
        case 27:
            return key_event(event, 0x1B, SCAN_ESC);
        case 13:
            return key_event(event, 0x0D, SCAN_ENTER);
        case 9:
            return (bits & kShift) ? special_event(event, kShiftTab, 1) : key_event(event, 0x09, SCAN_TAB);
        case 8:
        case 127:
            return key_event(event, 0x08, SCAN_BACKSPACE);
        default:
            break;
    }
    if (code >= 57399) return keypad_code(event, code, modifier);
    if (code >= 0x20 && code < 0x7F) {
        if (bits & (kAlt | kMeta)) return alt_key(event, code) ? DecodeStatus::event : DecodeStatus::swallowed;
        if (bits & kCtrl) return control_key(event, code);
        const bool upper = (bits & kShift) && code >= 'a' && code <= 'z';
        return plain_byte(event, upper ? code - 0x20 : code);
    }
    if (code >= 0x80 && code < 0x110000) {
        const int byte = cp437_from_unicode(static_cast<char32_t>(code));
        if (byte >= 0) return key_event(event, static_cast<uint8_t>(byte), 0x00);
    }
    return DecodeStatus::swallowed;
}

DecodeStatus decode_csi(InputBytes& in, size_t start, bool timed_out, InputEvent& event, SequenceScan& p) {
    const int first = in.get();
    if (first < 0) return cut_short(in, start, timed_out);
    if (first == '[') {
        // The Linux console's F1-F5.
        const int b = in.get();
        if (b < 0) return cut_short(in, start, timed_out);
        if (b >= 'A' && b <= 'E') return special_event(event, static_cast<Special>(kF1 + (b - 'A')), 1);
        return DecodeStatus::swallowed;
    }
    if (first == 'M') return x10_mouse(in, start, timed_out, event);
    in.unget();

    int final = 0;
    DecodeStatus status = DecodeStatus::swallowed;
    if (!read_sequence(in, start, timed_out, p, final, status)) return status;
    if (first == '<' && (final == 'M' || final == 'm')) return sgr_mouse(event, p, final);
    if (first == '?') return terminal_reply(event, p, final);
    if (p.private_marker || p.intermediate) return DecodeStatus::swallowed;
    // The device attributes in the standard's own form, without the ?; with
    // no parameter it is rxvt's Shift+Right.
    if (final == 'c' && p.count > 0) return reply_event(event, TerminalReply::What::device_attributes);
    // A key let go: a terminal reports it only when asked (the keyboard
    // protocol's flag 2), or when a program before this one asked and left
    // the flag set.  Repeats are presses, as a PC's keyboard repeats them.
    if (p.event_type == SequenceScan::kRelease) return DecodeStatus::swallowed;

    const int modifier = p.at(1, 1);
    if (final == 'u') return p.count > 0 ? csi_u_key(event, p.value[0], modifier) : DecodeStatus::swallowed;
    if (cursor_final(event, final, modifier, status)) return status;
    if (rxvt_cursor(event, final, kShift + 1, status)) return status;
    switch (final) {
        case '~':
            return tilde_key(event, p.at(0, 0), modifier);
        case '$':
            return tilde_key(event, p.at(0, 0), kShift + 1);
        case '^':
            return tilde_key(event, p.at(0, 0), kCtrl + 1);
        case '@':
            return tilde_key(event, p.at(0, 0), kCtrl + kShift + 1);
        case 'G':
            return special_event(event, kCentre, modifier);
        case 'Z':
            return special_event(event, kShiftTab, 1);
        default:
            return DecodeStatus::swallowed;
    }
}

// The keypad in application mode: ESC O and a letter per key.
bool keypad_final(InputEvent& event, int final) {
    static constexpr struct {
        char final;
        uint8_t ch, scan;
    } kKeypad[] = {
        {'p', '0', SCAN_INS},  {'q', '1', SCAN_END},     {'r', '2', SCAN_DOWN},  {'s', '3', SCAN_PAGE_DOWN},
        {'t', '4', SCAN_LEFT}, {'u', '5', SCAN_CENTRE},  {'v', '6', SCAN_RIGHT}, {'w', '7', SCAN_HOME},
        {'x', '8', SCAN_UP},   {'y', '9', SCAN_PAGE_UP}, {'n', '.', SCAN_DEL},   {'M', 0x0D, SCAN_ENTER},
        {'k', '+', 0x4E},      {'m', '-', 0x4A},         {'j', '*', 0x37},       {'o', '/', 0x35},
        {'X', '=', 0x0D},      {'l', ',', 0x33},
    };
    for (const auto& k : kKeypad) {
        if (k.final == final) {
            key_event(event, k.ch, k.scan);
            return true;
        }
    }
    return false;
}

DecodeStatus decode_ss3(InputBytes& in, size_t start, bool timed_out, InputEvent& event, SequenceScan& p) {
    int final = 0;
    DecodeStatus status = DecodeStatus::swallowed;
    if (!read_sequence(in, start, timed_out, p, final, status)) return status;
    if (p.private_marker || p.intermediate) return DecodeStatus::swallowed;
    // Old xterms put the modifier as the only parameter: ESC O 5 P.
    const int modifier = p.count > 0 ? p.at(p.count - 1, 1) : 1;
    if (cursor_final(event, final, modifier, status)) return status;
    if (rxvt_cursor(event, final, kCtrl + 1, status)) return status;
    if (keypad_final(event, final)) return DecodeStatus::event;
    return DecodeStatus::swallowed;
}

// The introducers of the control strings, OSC, DCS, APC, PM and SOS: the
// byte after ESC, and the 8-bit form.
bool string_introducer(int b) { return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X'; }
bool string_introducer_8bit(int b) { return b == 0x9D || b == 0x90 || b == 0x9F || b == 0x9E || b == 0x98; }

// A control string: an answer a terminal gives to a question (a colour, a
// setting, a capability), maybe a late one to a program before this one.
// Never a key: it is dropped whole, however long it is.  The 7-bit
// introducer alone, with nothing after it by the Esc delay, is the key it
// would have been (ESC P is Alt+P).
DecodeStatus decode_string(InputBytes& in, size_t start, bool timed_out, InputEvent& event, SequenceScan& scan) {
    const size_t body = in.pos;
    if (scan_string(in, scan) == Scan::done) return DecodeStatus::swallowed;
    if (!timed_out) {
        in.pos = start;
        return DecodeStatus::incomplete;
    }
    if (body == in.size && !scan.eight_bit) {
        in.unget();
        const int introducer = in.get();
        if (alt_key(event, introducer)) return DecodeStatus::event;
        in.unget();
        return key_event(event, 0x1B, SCAN_ESC);
    }
    // A last Esc is taken too: most likely its terminator's first half.
    in.pos = in.size;
    scan.ran_out = true;
    return DecodeStatus::swallowed;
}

DecodeStatus decode_escape(InputBytes& in, size_t start, bool timed_out, InputEvent& event, SequenceScan& scan) {
    const int b = in.get();
    if (b < 0) {
        if (timed_out) return key_event(event, 0x1B, SCAN_ESC);
        in.pos = start;
        return DecodeStatus::incomplete;
    }
    if (b == '[') return decode_csi(in, start, timed_out, event, scan);
    if (b == 'O') return decode_ss3(in, start, timed_out, event, scan);
    if (string_introducer(b)) {
        scan.string = true;
        return decode_string(in, start, timed_out, event, scan);
    }
    if (alt_key(event, b)) return DecodeStatus::event;
    // Anything else after Esc is a key of its own.
    in.unget();
    return key_event(event, 0x1B, SCAN_ESC);
}

// A character beyond ASCII, in UTF-8: the code page 437 byte that shows it.
DecodeStatus decode_utf8(InputBytes& in, size_t start, int lead, bool timed_out, InputEvent& event) {
    int more;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = static_cast<char32_t>(lead & 0x1F);
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = static_cast<char32_t>(lead & 0x0F);
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = static_cast<char32_t>(lead & 0x07);
    } else {
        return DecodeStatus::swallowed;
    }
    for (int i = 0; i < more; ++i) {
        const int b = in.get();
        if (b < 0) return cut_short(in, start, timed_out);
        if ((b & 0xC0) != 0x80) {
            in.unget();
            return DecodeStatus::swallowed;
        }
        code = (code << 6) | static_cast<char32_t>(b & 0x3F);
    }
    // An overlong form is no character: taking it would give a key without
    // its scan code.
    static constexpr char32_t kShortest[4] = {0, 0x80, 0x800, 0x10000};
    if (code < kShortest[more]) return DecodeStatus::swallowed;
    const int byte = cp437_from_unicode(code);
    if (byte < 0) return DecodeStatus::swallowed;
    return key_event(event, static_cast<uint8_t>(byte), 0x00);
}

// A control sequence's scan is the caller's, to be read on from where it
// ran out.
DecodeStatus decode(InputBytes& in, bool timed_out, InputEvent& event, SequenceScan& scan) {
    const size_t start = in.pos;
    const int b = in.get();
    if (b < 0) return DecodeStatus::empty;
    if (b == 0x1B) return decode_escape(in, start, timed_out, event, scan);
    // CSI as one byte, as a terminal set to send 8-bit controls answers.
    if (b == 0x9B) return decode_csi(in, start, timed_out, event, scan);
    if (string_introducer_8bit(b)) {
        scan.string = true;
        scan.eight_bit = true;
        return decode_string(in, start, timed_out, event, scan);
    }
    if (b >= 0x80) return decode_utf8(in, start, b, timed_out, event);
    return plain_byte(event, b);
}

}  // namespace

DecodeStatus decode_input(InputBytes& in, bool timed_out, InputEvent& event) {
    SequenceScan scan;
    return decode(in, timed_out, event, scan);
}

void SequenceTail::give_up(InputBytes& in) {
    scan_ = SequenceScan{};
    InputEvent ignored{};
    // With the Esc delay run out a sequence cut short is swallowed whole.
    decode(in, true, ignored, scan_);
    active_ = scan_.ran_out;
    if (active_ && scan_.string && in.data[in.pos - 1] == 0x1B) in.unget();
}

void SequenceTail::drop(InputBytes& in) {
    if (!active_) return;
    int final = 0;
    const Scan scan = scan_.string ? scan_string(in, scan_) : scan_sequence(in, scan_, final);
    active_ = scan == Scan::ran_out;
}

void SequenceTail::end(InputBytes& in) {
    if (scan_.string) in.pos = in.size;
    active_ = false;
}

int esc_delay_ms(const char* escdelay) {
    if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscDelayMs;
    char* end = nullptr;
    const long v = std::strtol(escdelay, &end, 10);
    if (*end != '\0' || v < 0 || v > 10000) return kDefaultEscDelayMs;
    return static_cast<int>(v);
}
