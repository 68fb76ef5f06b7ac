// The fixture every subsystem's tests start from: a machine on the
// scripted host, in a real temporary directory, with helpers that read the
// screen as a picture and run the program until it ends or launches.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/model/machine.h"
#include "platform/scripted/scripted_host.h"
#include "support/temp_dir.h"

// The adapters a test can build.
namespace configs {
MachineConfig colour();                 // mode 3, no EGA BIOS: snow avoidance on
MachineConfig colour_ega();             // mode 3 with an EGA/VGA BIOS
MachineConfig mono();                   // mode 7, buffer at B000h
MachineConfig forty(uint8_t mode = 1);  // 40-column colour, mode 0 or 1
MachineConfig without_mouse(MachineConfig c);
MachineConfig with_heap(MachineConfig c, uint32_t bytes);
}  // namespace configs

// How a run of the program ended.
struct Outcome {
    enum class Kind { returned, exited, launched } kind = Kind::returned;
    int exit_code = 0;
    ProgramLaunch launch;

    bool returned() const { return kind == Kind::returned; }
    bool exited() const { return kind == Kind::exited; }
    bool launched() const { return kind == Kind::launched; }
};

// INT 16h function 00h: the next key, as the program reads it.
BiosKey read_key();

// Runs `body`, catching the program's exit and launch.  ScriptExhausted and
// anything else pass through and fail the test.
Outcome run_program(const std::function<void()>& body);

class PcTest : public ::testing::Test {
protected:
    // A colour machine without EGA is running when the test body starts;
    // boot() replaces it by a fresh one on another adapter (the host and its
    // script stay).  The script can be filled in before or after.
    void SetUp() override { boot(configs::colour()); }
    Machine& m() { return *machine_; }
    void boot(const MachineConfig& c);
    const MachineConfig& config() const { return config_; }

    // Cells of the displayed page, 1-based row and column.
    uint8_t char_at(int row, int col);
    uint8_t attr_at(int row, int col);
    // The same on any buffer segment (another page, the other adapter).
    uint8_t char_at(uint16_t segment, int row, int col);
    uint8_t attr_at(uint16_t segment, int row, int col);

    // A region of the displayed page as text: one line for each row, the
    // lines joined by "\n", code page 437 shown as Unicode glyphs ("╔══╗").
    std::string region_text(int top, int left, int rows, int cols);
    // The region's attributes as hex, cells apart by spaces: "4F 4F 07".
    std::string region_attrs(int top, int left, int rows, int cols);
    // One row's text from `col` to the end of the screen line.
    std::string row_text(int row, int col = 1);

    // Writes cells straight into the displayed page (a user's screen).
    void put_text(int row, int col, const std::string& text, uint8_t attr);

    ScriptedHost host;
    TempDir dir;

private:
    uint16_t displayed_segment();
    uint32_t cell_offset(int row, int col);

    MachineConfig config_;
    std::unique_ptr<Machine> machine_;
};
