// The nine tasks of the main menu, in menu order, and the flow's flags.
#include "launcher/launcher.h"

constexpr TaskEntry task_table[TASK_COUNT] = {
    {"Exit MarlGATE", nullptr, 0},
    {"Begin a NEW drawing", nullptr, 0},
    {"Edit an EXISTING drawing", " Select Drawing to Edit ", 1},
    {"Plot a drawing", " Select Drawing to Plot ", 1},
    {"Printer Plot a drawing", " Select Drawing to Printer Plot ", 1},
    {"Configure AutoCAD", nullptr, 0},
    {"File Utilities", nullptr, 0},
    {"Compile shape/font description file", nullptr, 0},
    {"Convert old drawing file", nullptr, 1},  // the chooser shows no title here
};

// The menu shows the tasks' labels in task order, so that an item's position
// is its task number.
constexpr const char* menu_labels[TASK_COUNT + 1] = {
    task_table[0].label, task_table[1].label, task_table[2].label, task_table[3].label, task_table[4].label,
    task_table[5].label, task_table[6].label, task_table[7].label, task_table[8].label, nullptr,
};

int16_t running;
int16_t task_choice;
const char* task_pattern;

void flow_start_afresh() {
    running = 0;
    task_choice = 0;
    task_pattern = nullptr;
}
