// The nine tasks of the main menu, in menu order, and the flow's flags.
#include "launcher/launcher.h"

namespace {

constexpr char LABEL_EXIT[] = "Exit MarlGATE";
constexpr char LABEL_NEW[] = "Begin a NEW drawing";
constexpr char LABEL_EDIT[] = "Edit an EXISTING drawing";
constexpr char LABEL_PLOT[] = "Plot a drawing";
constexpr char LABEL_PRINTER_PLOT[] = "Printer Plot a drawing";
constexpr char LABEL_CONFIGURE[] = "Configure AutoCAD";
constexpr char LABEL_UTILITIES[] = "File Utilities";
constexpr char LABEL_COMPILE[] = "Compile shape/font description file";
constexpr char LABEL_CONVERT[] = "Convert old drawing file";

}  // namespace

const TaskEntry task_table[TASK_COUNT] = {
    {LABEL_EXIT, nullptr, 0},
    {LABEL_NEW, nullptr, 0},
    {LABEL_EDIT, " Select Drawing to Edit ", 1},
    {LABEL_PLOT, " Select Drawing to Plot ", 1},
    {LABEL_PRINTER_PLOT, " Select Drawing to Printer Plot ", 1},
    {LABEL_CONFIGURE, nullptr, 0},
    {LABEL_UTILITIES, nullptr, 0},
    {LABEL_COMPILE, nullptr, 0},
    {LABEL_CONVERT, nullptr, 1},  // the chooser shows no title here
};

const char* const menu_labels[TASK_COUNT + 1] = {
    LABEL_EXIT,      LABEL_NEW,       LABEL_EDIT,    LABEL_PLOT,    LABEL_PRINTER_PLOT,
    LABEL_CONFIGURE, LABEL_UTILITIES, LABEL_COMPILE, LABEL_CONVERT, nullptr,
};

int16_t running = 0;
int16_t task_choice = 0;
const char* task_pattern = nullptr;
