#include "chooser/chooser.h"

#include <cstring>

#include "chooser/dir_scan.h"
#include "input/mouse.h"
#include "input/poll.h"
#include "input/tone.h"
#include "launcher/launcher.h"
#include "launcher/script.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/fill.h"
#include "screen/window_stack.h"
#include "screen/write.h"

char chosen_path[CHOSEN_PATH_SIZE];

namespace {

constexpr int16_t GRID_ROWS = 23;
constexpr int16_t GRID_COLUMN_STEP = 13;
constexpr int16_t BAR_WIDTH = 12;
constexpr int16_t POINTER_X_STEP = 104;
constexpr int16_t POINTER_Y_STEP = 8;

constexpr uint16_t ATTR_BODY = 0x17;
constexpr uint16_t ATTR_FRAME = 0x71;
constexpr uint16_t ATTR_NAME = 0x1F;
constexpr uint16_t ATTR_BAR = 0x4F;

constexpr const char STATUS_LINE[] = " Mouse/Arrow keys = Position \xB3 Left Button/Enter = Select \xB3 Esc = Cancel ";

bool is_drawing_task(int16_t task) { return task >= 0 && task < TASK_COUNT && task_table[task].needs_drawing != 0; }

int16_t grid_index(int16_t column, int16_t row) { return int16(column * GRID_ROWS + row - 1); }

bool grid_valid(int16_t column, int16_t row) { return column >= 0 && grid_index(column, row) < dir_table.count; }

int16_t bar_row(int16_t row) { return int16(row + 1); }
int16_t bar_col(int16_t column) { return int16(GRID_COLUMN_STEP * column + 2); }

void point_at(int16_t column, int16_t row) {
    mouse_set_pos(int16(POINTER_X_STEP * column), int16(POINTER_Y_STEP * row));
}

void put_pattern(const char* pattern) {
    if (dir_area == nullptr) return;
    char* to = dir_area->pattern;
    uint16_t i = 0;
    if (pattern != nullptr)
        for (; i < sizeof dir_area->pattern - 1 && pattern[i] != '\0'; ++i) to[i] = pattern[i];
    to[i] = '\0';
}

// Puts the pointer on the new position and the bar from the previous
// position onto it, with a click.
void move_bar(int16_t prev_column, int16_t prev_row, int16_t column, int16_t row) {
    point_at(column, row);
    scr_fill_attr(bar_row(prev_row), bar_col(prev_column), 1, BAR_WIDTH, ATTR_NAME);
    tone_click(100, 0);
    scr_fill_attr(bar_row(row), bar_col(column), 1, BAR_WIDTH, ATTR_BAR);
}

// Appends `text` to `path`, never past the end of its buffer.
void append_bounded(char* path, const char* text) {
    size_t used = strlen(path);
    while (*text != '\0' && used + 1 < CHOSEN_PATH_SIZE) path[used++] = *text++;
    path[used] = '\0';
}

}  // namespace

void chooser_make_path(const char* dir, char* name) {
    char* dot = strchr(name, '.');
    if (dot != nullptr) *dot = '\0';
    chosen_path[0] = '\0';
    append_bounded(chosen_path, dir);
    if (strcmp(dir + 1, ":\\") != 0) append_bounded(chosen_path, "\\");
    append_bounded(chosen_path, name);
}

void chooser_show_names() {
    scr_fill(2, 2, GRID_ROWS, 78, ATTR_BODY, ' ');
    // A directory that cannot be read is said to be so, not shown as empty.
    if (dir_error != 0) {
        char line[77];
        fmt_format(line, sizeof line, "Cannot read this directory : %s", dos_error_text(dir_error));
        scr_write(2, 2, ATTR_NAME, line);
        return;
    }
    int16_t row = 2;
    int16_t col = 2;
    for (const DirEntry& e : dir_table.entries) {
        if (e.name[0] == '\0') break;
        scr_write(row, col, ATTR_NAME, e.name);
        if (++row > 24) {
            row = 2;
            col = int16(col + GRID_COLUMN_STEP);
            if (col >= 68) break;
        }
    }
}

int16_t chooser_pick(int16_t* end_kind) {
    int16_t prev_column = 0;
    int16_t prev_row = 2;
    int16_t column = 0;
    int16_t row = 1;
    *end_kind = END_NONE;
    mouse_set_pos(0, 8);
    // The first name is highlighted before any key is read: a key typed
    // ahead then steps from it as it would once the list is seen, instead
    // of landing on the starting position and leaving the pointer behind.
    if (grid_valid(column, row)) {
        move_bar(prev_column, prev_row, column, row);
        prev_row = row;
    }
    while (*end_kind == END_NONE) {
        *end_kind = poll_selection(&column, &row);
        if (row < 1) {
            row = GRID_ROWS;
            --column;
        } else if (row > GRID_ROWS) {
            row = 1;
            ++column;
        }
        if (!grid_valid(column, row)) {
            column = prev_column;
            row = prev_row;
            point_at(column, row);
        }
        if (column != prev_column || row != prev_row) move_bar(prev_column, prev_row, column, row);
        prev_column = column;
        prev_row = row;
    }
    scr_fill_attr(bar_row(row), bar_col(column), 1, BAR_WIDTH, ATTR_NAME);
    return grid_index(column, row);
}

void chooser_run() {
    if (!is_drawing_task(task_choice)) return;

    // Taken afresh on every run and given back on return: MS-DOS writes
    // its search state here, so it must lie in conventional memory.
    dir_area = static_cast<DirSearchArea*>(heap_calloc(1, sizeof(DirSearchArea)));
    put_pattern(task_pattern);

    window_stack.next_shadow = SHADOW_NONE;
    win_open(1, 1, 25, 80, ATTR_BODY, ATTR_FRAME, FRAME_DOUBLE);
    const char* title = task_table[task_choice].chooser_title;
    uint16_t label_attr = static_cast<uint16_t>(make_attr(4, 15));
    if (title != nullptr) scr_write_centred(1, 1, 80, label_attr, title);
    scr_write_centred(25, 1, 80, label_attr, STATUS_LINE);

    int16_t end_kind = END_NONE;
    for (;;) {
        mouse_set_pos(8, 8);
        dir_scan();
        chooser_show_names();
        int16_t index = chooser_pick(&end_kind);
        if (end_kind == END_CANCEL) {
            win_close();
            running = 1;
            break;
        }
        DirEntry& entry = dir_table.entries[index];
        // With an empty list no position is valid and the pick ends on the
        // slot after the end marker: a select there only reads the list
        // again.
        if (entry.name[0] == '\0') continue;
        bool directory = (entry.attribute & DIR_ATTR_DIRECTORY) != 0;
        if (end_kind == END_SELECT && directory) dos_change_dir(entry.name);
        if (directory || end_kind == END_ALTERNATE) continue;
        // Without the current directory a bare name would name the wrong
        // file, the CAD program starting in the start-up directory.
        char dir[DOS_PATH_BYTES];
        if (!dos_current_dir(dir, sizeof dir) || dir[0] == '\0') continue;
        chooser_make_path(dir, entry.name);
        launch_args[1] = chosen_path;
        running = 0;
        break;
    }
    if (dir_area != nullptr) heap_free(dir_area);
    dir_area = nullptr;
}
