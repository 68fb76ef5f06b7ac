// Formatted print into a window: the text is formatted into a work buffer,
// its tabs, backspaces, carriage returns and line feeds are worked out in
// that order, each over the whole text, and the rest goes to the screen.
#include "screen/print.h"

#include <cstdarg>
#include <cstring>

#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/rect.h"
#include "screen/window_stack.h"

namespace {

constexpr uint16_t WORK_SIZE = 255;
constexpr int16_t MAX_TEXT = WORK_SIZE - 1;
constexpr int16_t TAB_SPACES = 7;
constexpr int16_t TAB_ADVANCE = 8;

// Puts a character before `index`.  In a full work buffer the last
// character falls off instead, so a tab near the end loses spaces (and
// what follows it), never the buffer's end mark.
void insert_bounded(char* text, int16_t index, char character) {
    const int16_t length = text_length(text);
    if (length < MAX_TEXT) {
        txt_insert_char(text, index, character);
    } else if (index < MAX_TEXT) {
        memmove(text + index + 1, text + index, static_cast<size_t>(MAX_TEXT - 1 - index));
        text[index] = character;
    }
}

struct PrintPlace {
    int16_t row, col;
};

// Works out the control characters of `text` and writes it from `at`;
// lines after a carriage return or line feed start at `margin`.  Returns
// the number of characters written and leaves `at` where the last part
// began, which is where the cursor goes.
int16_t print_text(char* text, PrintPlace& at, int16_t margin, uint16_t attribute) {
    int16_t count = 0;
    int16_t i;
    while ((i = txt_find_char(text, '\t')) >= 0) {
        txt_delete(text, i, 1);
        for (int16_t k = 0; k < TAB_SPACES; ++k) insert_bounded(text, i, ' ');
        at.col = int16(at.col + TAB_ADVANCE);
    }
    while ((i = txt_find_char(text, '\b')) >= 0) {
        at.col = int16(at.col - 1);
        // A leading backspace has nothing before it to take away.
        if (i > 0) {
            txt_delete(text, int16(i - 1), 2);
        } else {
            txt_delete(text, 0, 1);
        }
    }
    while ((i = txt_find_char(text, '\r')) >= 0) {
        count = int16(count + i);
        scr_write_run(at.row, at.col, attribute, i, text);
        at.col = margin;
        txt_delete(text, 0, int16(i + 1));
    }
    while ((i = txt_find_char(text, '\n')) >= 0) {
        count = int16(count + i);
        scr_write_run(at.row, at.col, attribute, i, text);
        at.col = margin;
        at.row = int16(at.row + 1);
        txt_delete(text, 0, int16(i + 1));
    }
    scr_write(at.row, at.col, attribute, text);
    count = int16(count + text_length(text));
    scr_set_cursor(at.row, at.col);
    return count;
}

// The common body of both formatted prints.  Without a work buffer
// nothing is printed and `at` stays.
int16_t print_formatted(PrintPlace& at, int16_t margin, uint16_t attribute, const char* format, va_list args) {
    auto* text = static_cast<char*>(heap_calloc(WORK_SIZE, 1));
    if (text == nullptr) return 0;
    fmt_vformat(text, WORK_SIZE, format, args);
    const int16_t count = print_text(text, at, margin, attribute);
    heap_free(text);
    return count;
}

}  // namespace

int16_t win_print_at(int16_t row, int16_t column, uint16_t attribute, const char* format, ...) {
    PrintPlace at{row, column};
    va_list args;
    va_start(args, format);
    const int16_t count = print_formatted(at, 1, attribute, format, args);
    va_end(args);
    return count;
}

int16_t win_print(uint16_t attribute, const char* format, ...) {
    // The text position moves to where the last part of the text begins.
    PrintPlace at{window_stack.cursor_row, window_stack.cursor_col};
    va_list args;
    va_start(args, format);
    const int16_t count = print_formatted(at, window_stack.cursor_col, attribute, format, args);
    va_end(args);
    window_stack.cursor_row = at.row;
    window_stack.cursor_col = at.col;
    return count;
}

void win_print_line(uint16_t attribute, const char* text) {
    scr_write(window_stack.cursor_row, window_stack.cursor_col, attribute, text);
    window_stack.cursor_row = int16(window_stack.cursor_row + 1);
}

int16_t txt_find_char(const char* text, char character) {
    for (int16_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == character) return i;
    }
    return -1;
}

void txt_delete(char* text, int16_t index, int16_t n) {
    const int16_t length = text_length(text);
    if (index < 0 || index > length || n <= 0) return;
    if (n >= length - index) {
        text[index] = '\0';
        return;
    }
    memmove(text + index, text + index + n, static_cast<size_t>(length - index - n + 1));
}

void txt_insert_char(char* text, int16_t index, char character) {
    const int16_t length = text_length(text);
    if (index < 0 || index > length) return;
    memmove(text + index + 1, text + index, static_cast<size_t>(length - index + 1));
    text[index] = character;
}
