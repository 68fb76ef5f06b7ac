// A machine in a real temporary directory with the chooser's screen state
// reset: the window stack empty, no explode, the mouse over the whole screen
// as the launcher sets it, and no search area left from an earlier machine.
#pragma once

#include <filesystem>
#include <string>

#include "chooser/dir_scan.h"
#include "input/mouse.h"
#include "screen/window_stack.h"
#include "support/pc_test.h"

class ChooserTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        // colour_ega: no snow waits, so the screen work between polls does
        // not use up the script's virtual time.
        boot(configs::colour_ega());
        reset_screen();
        dir_area = nullptr;
        dir_table = DirTable{};
    }

    void reset_screen() {
        win_init(0x07, 1);
        window_stack.explode_on = 0;
        int16_t status = 0, buttons = 0;
        mouse_reset(&status, &buttons);
        mouse_set_x_range(0, 632);
        mouse_set_y_range(0, 192);
    }

    // A key the chooser ignores, taken by a list's first poll: the events
    // scripted after it come once the list has been seen, as a user types
    // after looking (typed-ahead keys have their own cases).
    void settle() { host.key(keys::space); }

    // "C:" and the host path with "\" for "/", as MS-DOS shows it.
    static std::string dos_path(const std::filesystem::path& p) {
        std::string s = "C:" + p.string();
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }

    // A file or directory name made in the test directory.
    void touch(const std::string& name) { dir.write_file(name); }
};
