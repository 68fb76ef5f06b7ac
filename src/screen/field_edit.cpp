// The one-line field editor: a text typed and edited in a field of fixed
// width, with insert and overwrite, character classes and a caller's list
// of keys that end the edit.
#include "screen/field_edit.h"

#include <cstring>

#include "input/poll.h"
#include "platform/bios.h"
#include "platform/pc.h"
#include "platform/pc_map.h"
#include "screen/adapter.h"
#include "screen/fill.h"
#include "screen/write.h"

namespace {

constexpr int16_t MAX_TEXT = 255;
constexpr uint8_t MASK_CHAR = 0x2A;

// Cursor shapes (first and last scan line) for overwrite and insert.
constexpr uint16_t COLOUR_OVERWRITE = 0x0507, COLOUR_INSERT = 0x0007;
constexpr uint16_t MONO_OVERWRITE = 0x0B0D, MONO_INSERT = 0x000D;

// Character codes.
enum : int16_t {
    KEY_CTRL_A = 0x01,
    KEY_CTRL_D = 0x04,
    KEY_CTRL_F = 0x06,
    KEY_CTRL_G = 0x07,
    KEY_BACKSPACE = 0x08,
    KEY_ENTER = 0x0D,
    KEY_CTRL_S = 0x13,
    KEY_CTRL_V = 0x16,
    KEY_ESC = 0x1B,
};

void copy_initial(char* text, const char* initial, int16_t limit) {
    strncpy(text, initial, static_cast<size_t>(limit));
    text[limit] = '\0';
}

bool in_list(uint8_t scan, const uint8_t* terminators) {
    for (const uint8_t* t = terminators; t != nullptr && *t != 0; ++t) {
        if (*t == scan) return true;
    }
    return false;
}

struct Edit {
    char* text;  // the work text, a heap block that becomes the result
    int16_t width;
    int16_t cls;
    int16_t index;
    bool insert;
    bool first_key;  // the next accepted character replaces the whole text
    uint16_t insert_shape;
    uint16_t kept_shape;
};

void draw(const Edit& e, int16_t row, int16_t column, uint16_t attribute, int16_t show, uint8_t pad) {
    const int16_t length = text_length(e.text);
    if (show != 0) {
        scr_write(row, column, attribute, e.text);
    } else {
        scr_fill(row, column, 1, length, attribute, MASK_CHAR);
    }
    // A text as long as the field (or longer) leaves no cell for the pad.
    if (length < e.width) {
        scr_fill(row, int16(column + length), 1, int16(e.width - length), attribute, pad);
    }
}

void type_char(Edit& e, uint8_t c) {
    char* text = e.text;
    const int16_t length = text_length(text);
    if (field_char_ok(c, e.cls) == 0 || length > e.width) return;
    if (e.first_key) {
        text[0] = static_cast<char>(c);
        text[1] = '\0';
        e.index = 1;
        e.first_key = false;
        return;
    }
    if (e.insert) {
        if (length >= e.width) return;
        memmove(text + e.index + 1, text + e.index, static_cast<size_t>(length - e.index + 1));
        text[e.index] = static_cast<char>(c);
    } else {
        if (e.index >= e.width) return;
        if (e.index == length) text[length + 1] = '\0';
        text[e.index] = static_cast<char>(c);
    }
    if (e.index < e.width - 1) ++e.index;
}

void remove_at(char* text, int16_t index) {
    const int16_t length = text_length(text);
    if (index >= 0 && index < length) memmove(text + index, text + index + 1, static_cast<size_t>(length - index));
}

void toggle_insert(Edit& e) {
    e.insert = !e.insert;
    if (e.insert) {
        e.kept_shape = scr_set_cursor_shape(e.insert_shape);
    } else {
        scr_set_cursor_shape(e.kept_shape);
    }
}

enum class Action : uint8_t { none, home, left, right, end, insert, del };

struct KeyAction {
    int16_t code;
    Action action;
};

// An extended key is known by its scan code alone, so Alt+R (scan 13h)
// is not taken for Ctrl+S (character 13h).
constexpr KeyAction EXTENDED_KEYS[] = {
    {SCAN_HOME, Action::home}, {SCAN_LEFT, Action::left},  {SCAN_RIGHT, Action::right},
    {SCAN_END, Action::end},   {SCAN_INS, Action::insert}, {SCAN_DEL, Action::del},
};
// The control characters that do the same.
constexpr KeyAction CONTROL_KEYS[] = {
    {KEY_CTRL_A, Action::home}, {KEY_CTRL_S, Action::left},   {KEY_CTRL_D, Action::right},
    {KEY_CTRL_F, Action::end},  {KEY_CTRL_V, Action::insert}, {KEY_CTRL_G, Action::del},
};

template <size_t N>
Action action_of(const KeyAction (&keys)[N], int16_t code) {
    for (const KeyAction& k : keys) {
        if (k.code == code) return k.action;
    }
    return Action::none;
}

// Every editing key disarms the first-key rule, also when it cannot move
// the cursor or has nothing to remove.
void perform(Edit& e, Action action) {
    const int16_t length = text_length(e.text);
    switch (action) {
        case Action::none:
            return;
        case Action::home:
            e.index = 0;
            break;
        case Action::left:
            if (e.index > 0) --e.index;
            break;
        case Action::right:
            if (e.index < length) ++e.index;
            break;
        case Action::end:
            e.index = length < e.width ? length : int16(e.width > 0 ? e.width - 1 : 0);
            break;
        case Action::insert:
            toggle_insert(e);
            break;
        case Action::del:
            remove_at(e.text, e.index);
            break;
    }
    e.first_key = false;
}

}  // namespace

char* field_edit(const char* initial, int16_t row, int16_t column, uint16_t attribute, int16_t width, int16_t upper,
                 int16_t cls, int16_t show, const uint8_t* terminators, uint8_t pad, int16_t* key) {
    auto* text = static_cast<char*>(heap_calloc(MAX_TEXT + 1, 1));
    if (text == nullptr) return nullptr;
    const bool colour = screen_config.current_segment == COLOUR_SEGMENT;
    // The work text holds 255 characters: a wider field could not grow past
    // it, and a field of no cells takes none.
    const int16_t cells = width < 0 ? 0 : (width < MAX_TEXT ? width : MAX_TEXT);
    Edit e{text, cells, cls, 0, false, true, colour ? COLOUR_INSERT : MONO_INSERT, 0};
    const int16_t home_row = scr_cursor_row();
    const int16_t home_col = scr_cursor_col();
    const uint16_t saved_shape = scr_set_cursor_shape(colour ? COLOUR_OVERWRITE : MONO_OVERWRITE);
    copy_initial(text, initial, MAX_TEXT);

    int16_t value;
    uint8_t scan;
    for (;;) {
        draw(e, row, column, attribute, show, pad);
        scr_set_cursor(row, int16(column + e.index));

        int16_t scan_code = 0;
        const int16_t ch = kbd_read_key(&scan_code);
        scan = static_cast<uint8_t>(scan_code);
        value = ch;
        if (upper != 0 && value >= 'a' && value <= 'z') value = int16(value - 0x20);

        if (ch == 0) {
            value = scan;
            perform(e, action_of(EXTENDED_KEYS, scan));
        } else if (value == KEY_BACKSPACE) {
            if (e.index > 0) {
                remove_at(text, int16(e.index - 1));
                --e.index;
            }
            e.first_key = false;
        } else if (value == KEY_ESC) {
            // Esc on a changed text only puts the initial text back: the key
            // then counts as its scan code 01h, which ends the edit only when
            // the caller lists it, so a second Esc leaves.
            if (strncmp(initial, text, static_cast<size_t>(e.width)) != 0) {
                copy_initial(text, initial, e.width);
                e.index = 0;
                e.first_key = true;
                value = SCAN_ESC;
            }
        } else if (value >= 0x20) {
            type_char(e, static_cast<uint8_t>(value));
        } else {
            perform(e, action_of(CONTROL_KEYS, value));
        }

        if (in_list(scan, terminators) || value == KEY_ENTER || value == KEY_ESC) break;
    }

    if (value != KEY_ENTER) copy_initial(text, initial, MAX_TEXT);
    *key = value;
    scr_set_cursor_shape(saved_shape);
    scr_set_cursor(home_row, home_col);
    return text;
}

int16_t field_char_ok(uint8_t character, int16_t cls) {
    const bool digit = character >= '0' && character <= '9';
    const bool letter = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
    switch (cls) {
        case 1:
            return character >= 0x20 && character <= 0x7E && !digit;
        case 2:
            return digit || character == '.';
        case 3:
            return character < 0x80;
        case 4:
            return letter;
        default:
            return 0;
    }
}
