// The program's one loop: the main menu until a task is settled, the
// drawing chooser for the tasks that need a drawing, the task script, and
// the launch of the CAD program.
#include "chooser/chooser.h"
#include "input/mouse.h"
#include "input/poll.h"
#include "launcher/launcher.h"
#include "launcher/main_menu.h"
#include "launcher/script.h"
#include "launcher/user_state.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace {

constexpr char DRAWING_PATTERN[] = "*.dwg";

// The task line, and for a drawing task the path line.  A line that does
// not reach the file whole would hand the CAD program a broken script, so
// it ends the run as a script that cannot be made.
void write_task_script(const char* drawing_path) {
    DosFile* file = script_open();
    uint16_t error = 0;
    if (!dos_fprintf(file, &error, "%d\n", task_choice)) script_fail(error);
    if (drawing_path != nullptr && !dos_fprintf(file, &error, "%s\n", drawing_path)) script_fail(error);
    script_close();
}

}  // namespace

void launch_main() {
    running = 1;
    state_capture();
    while (running != 0) {
        mouse_set_pos(8, 8);
        menu_draw();
        int16_t end = END_NONE;
        int16_t value = menu_select(&end);
        task_choice = value;
        running = value;
        if (end == END_CANCEL) program_abort(0);
        if (task_choice == 0) {
            state_restore();
            dos_exit(0);
        }
        // A row 10-18 (F10, the right or a middle button) is no task: the
        // menu is shown again.
        if (task_choice > 0 && task_choice < TASK_COUNT) {
            if (task_table[task_choice].needs_drawing == 0) {
                write_task_script(nullptr);
                running = 0;
            } else {
                task_pattern = DRAWING_PATTERN;
                chooser_run();
                if (running < 1) write_task_script(launch_args[1]);
            }
        }
    }
    launch_cad();
}

void program_main() {
    launch_main();
    dos_exit(1);
}

void program_abort(uint8_t code) {
    state_restore();
    dos_puts(DOS_STDOUT, PROGRAM_ABORTING);
    dos_exit(code);
}
