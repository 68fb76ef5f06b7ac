// Formatted print into a window: the text is formatted into a work buffer,
// cut into lines at each carriage return and line feed pair, and each
// line's tabs, backspaces, carriage returns and line feeds are worked out in
// that order, each over the whole line, and the rest goes to the screen.
#include "screen/print.h"

#include <cstdarg>
#include <cstring>

#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/window_stack.h"
#include "screen/write.h"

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

// Where the line worked out next ends: at the first carriage return and
// line feed pair, or at the end of the text.
int16_t line_end(const char* text) {
    int16_t i = 0;
    while (text[i] != '\0' && !(text[i] == '\r' && text[i + 1] == '\n')) ++i;
    return i;
}

// The first `character` in the line worked out next, or -1.
int16_t find_in_line(const char* text, char character) {
    const int16_t i = txt_find_char(text, character);
    return i >= 0 && i < line_end(text) ? i : -1;
}

// Where the text goes: the place of the part written next, the margin that
// lines after the first start at, the attribute word, and the count of
// characters written so far.
struct PrintRun {
    PrintPlace& at;
    int16_t margin;
    uint16_t attribute;
    int16_t count = 0;

    // Writes the first `length` characters of `text` at `at` and takes them
    // away with the `ending` control characters after them; the next part
    // starts at the margin, `rows` further down.
    void write_part(char* text, int16_t length, int16_t ending, int16_t rows) {
        count = int16(count + length);
        scr_write_run(at.row, at.col, attribute, length, text);
        at.col = margin;
        at.row = int16(at.row + rows);
        txt_delete(text, 0, int16(length + ending));
    }
};

// Works out the control characters of `text` and writes it.  Each carriage
// return and line feed pair ends a line and starts the next: the text is
// worked out a line at a time, first its tabs, then its backspaces, then
// its carriage returns, and in the last line its line feeds (in the lines
// before, a line feed stands before the pair's carriage return and is
// written as the character it is, as one before any carriage return is).
// Returns the number of characters written and leaves `at` where the last
// part began, which is where the cursor goes.
int16_t print_text(char* text, PrintRun& run) {
    int16_t i;
    for (;;) {
        while ((i = find_in_line(text, '\t')) >= 0) {
            txt_delete(text, i, 1);
            for (int16_t k = 0; k < TAB_SPACES; ++k) insert_bounded(text, i, ' ');
            run.at.col = int16(run.at.col + TAB_ADVANCE);
        }
        while ((i = find_in_line(text, '\b')) >= 0) {
            run.at.col = int16(run.at.col - 1);
            // A backspace that begins a line has nothing before it to take
            // away.
            if (i > 0) {
                txt_delete(text, int16(i - 1), 2);
            } else {
                txt_delete(text, 0, 1);
            }
        }
        while ((i = find_in_line(text, '\r')) >= 0) run.write_part(text, i, 1, 0);
        i = line_end(text);
        if (text[i] == '\0') break;
        run.write_part(text, i, 2, 1);
    }
    while ((i = txt_find_char(text, '\n')) >= 0) run.write_part(text, i, 1, 1);
    scr_write(run.at.row, run.at.col, run.attribute, text);
    run.count = int16(run.count + text_length(text));
    scr_set_cursor(run.at.row, run.at.col);
    return run.count;
}

// The common body of both formatted prints.  Without a work buffer
// nothing is printed and `at` stays.
int16_t print_formatted(PrintPlace& at, int16_t margin, uint16_t attribute, const char* format, va_list args) {
    auto* text = static_cast<char*>(heap_calloc(WORK_SIZE, 1));
    if (text == nullptr) return 0;
    fmt_vformat(text, WORK_SIZE, format, args);
    PrintRun run{at, margin, attribute};
    const int16_t count = print_text(text, run);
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
