// A look at the toolkit's further facilities on the real terminal: a log
// window filled by the formatted print and kept by the region scroll, the
// field editor, the drive chooser, the notice box and a timed tone.  Not
// part of the launcher's flow.
//
//   F1 edit the name field    F2 choose a drive    Up/Down scroll the log
//   F3 print a line with tabs and backspaces       F4 the notice box
//   F5 a tone of 18 ticks     F6 three lines in one print    Esc end
#include "chooser/drive_chooser.h"
#include "input/poll.h"
#include "input/tone.h"
#include "platform/dos.h"
#include "platform/host/start_up.h"
#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/field_edit.h"
#include "screen/fill.h"
#include "screen/print.h"
#include "screen/scroll.h"
#include "screen/window_stack.h"
#include "screen/write.h"

namespace {

constexpr int16_t LOG_ROW = 3, LOG_COL = 4, LOG_HEIGHT = 14, LOG_WIDTH = 52;
constexpr int16_t LOG_LINES = LOG_HEIGHT - 2;
constexpr int16_t LOG_ATTR = 0x1F;
constexpr int16_t FIELD_ROW = 20, FIELD_COL = 12, FIELD_WIDTH = 20;

char name[FIELD_WIDTH + 1] = "MARLGATE";
int16_t lines_used = 0;

// A new line at the foot of the log: once the window is full its rows
// scroll up and the line goes on the last row.  The text position is set
// each time, since every window that opens and closes above the log puts
// it back on the log's first row.
void log_line(const char* text) {
    if (lines_used == LOG_LINES) {
        win_scroll(1, LOG_LINES, 1);
    } else {
        ++lines_used;
    }
    window_stack.cursor_row = static_cast<int16_t>(LOG_ROW + lines_used);
    window_stack.cursor_col = LOG_COL + 1;
    win_print(LOG_ATTR, "%s\n", text);
}

void show_help() {
    scr_fill(24, 1, 1, 80, 0x70, ' ');
    scr_write_centred(24, 1, 80, 0x70,
                      "F1 name  F2 drive  F3 tabs  F4 notice  F5 tone  F6 lines  \x18/\x19 scroll  Esc end");
    scr_write(FIELD_ROW, 4, 0x17, "Name:");
    scr_fill(FIELD_ROW, FIELD_COL, 1, FIELD_WIDTH, 0x70, ' ');
    scr_write(FIELD_ROW, FIELD_COL, 0x70, name);
}

void edit_name() {
    static const uint8_t terminators[] = {0x50, 0x48, 0};  // Down and Up end the edit too
    int16_t key = 0;
    char* text = field_edit(name, FIELD_ROW, FIELD_COL, 0x70, FIELD_WIDTH, 1, 1, 1, terminators, ' ', &key);
    if (text == nullptr) {
        log_line("no heap left for the field");
        return;
    }
    char line[64];
    fmt_format(line, sizeof line, "field ended with key %02Xh: \"%s\"", key, text);
    log_line(line);
    if (key == 0x0D) fmt_format(name, sizeof name, "%s", text);
    heap_free(text);
    show_help();
}

void pick_drive() {
    drive_choose();
    char line[64];
    fmt_format(line, sizeof line, "current drive %c:", 'A' + dos_current_drive());
    log_line(line);
}

// A window of three lines, all printed by one call, until a key is pressed.
void show_lines() {
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(7, 24, 5, 34, 0x70, 0x70, FRAME_SINGLE);
    win_print(0x70, "%s\r\n%-6s%+d, %#x\r\nany key closes", "One call, three lines:", "values", 42, 255);
    int16_t scan = 0;
    kbd_read_key(&scan);
    win_close();
}

void demo() {
    win_init(0x17, 1);
    const uint16_t shape = scr_set_cursor_shape(0x2000);
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(LOG_ROW, LOG_COL, LOG_HEIGHT, LOG_WIDTH, LOG_ATTR, 0x1E, FRAME_DOUBLE);
    show_help();
    log_line("The log keeps its last lines.");

    for (;;) {
        int16_t scan = 0;
        const int16_t ch = kbd_read_key(&scan);
        if (ch == 0x1B) break;
        switch (ch == 0 ? scan : 0) {
            case 0x3B:
                edit_name();
                break;
            case 0x3C:
                pick_drive();
                break;
            case 0x3D:
                win_print_at(static_cast<int16_t>(LOG_ROW + LOG_LINES), LOG_COL + 1, LOG_ATTR, "a\tb\tc  wrongX\bng");
                break;
            case 0x3E:
                win_notice();
                break;
            case 0x3F:
                tone_click(440, 18);
                log_line("a tone of 18 ticks");
                break;
            case 0x40:
                show_lines();
                break;
            case 0x48:
                win_scroll(1, LOG_LINES, 1);
                break;
            case 0x50:
                win_scroll(1, LOG_LINES, 2);
                break;
            default:
                break;
        }
    }
    win_close();
    scr_set_cursor_shape(shape);
    dos_exit(0);
}

}  // namespace

int main(int argc, char** argv) { return terminal_start_up(argc, argv, demo); }
