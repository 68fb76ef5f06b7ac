// The program's flow: the task table and the main loop.
#pragma once

#include <cstdint>

struct TaskEntry {
    const char* label;
    const char* chooser_title;  // null: no drawing needed, or no title
    int16_t needs_drawing;
};

constexpr int16_t TASK_COUNT = 9;
extern const TaskEntry task_table[TASK_COUNT];
extern const char* const menu_labels[TASK_COUNT + 1];  // ends with a null entry

extern int16_t running;
extern int16_t task_choice;
extern const char* task_pattern;
// The flow's flags as at the program's start, for a run of the flow again
// in the same process.
void flow_start_afresh();

void launch_main();
