/*
 * Builds machine configurations, boots a machine from one, turns the ways a program can end into a
 * value, and reads or writes the displayed cells straight in memory. The cell helpers share one
 * path: the displayed segment plus an offset from the row and column. They look up the machine,
 * its page and its width on each call, so they follow a new boot, page or mode.
 */
#include "support/pc_test.h"

#include <cstdio>

#include "platform/model/video_bios.h"
#include "platform/pc_map.h"
#include "support/glyphs.h"

namespace configs {

MachineConfig colour() { return MachineConfig{}; }

MachineConfig colour_ega() {
    MachineConfig c;
    c.ega_bios = true;
    return c;
}

MachineConfig mono() {
    MachineConfig c;
    c.video_mode = 7;
    return c;
}

MachineConfig forty(uint8_t mode) {
    MachineConfig c;
    c.video_mode = mode;
    return c;
}

// Takes and returns a configuration by value, so that calls can be nested around one of the basic
// ones.
MachineConfig without_mouse(MachineConfig c) {
    c.mouse_driver = false;
    return c;
}

MachineConfig with_heap(MachineConfig c, uint32_t bytes) {
    c.heap_bytes = bytes;
    return c;
}

}  // namespace configs

// An exit or a launch arrives as an exception and is noted in the outcome. A body that simply
// returns leaves the outcome at its defaults, and other exceptions pass through to the caller.
Outcome run_program(const std::function<void()>& body) {
    Outcome outcome;
    try {
        body();
    } catch (const ProgramExit& e) {
        outcome.kind = Outcome::Kind::exited;
        outcome.exit_code = e.code;
    } catch (const ProgramLaunch& e) {
        outcome.kind = Outcome::Kind::launched;
        outcome.launch = e;
    }
    return outcome;
}

void PcTest::boot(const MachineConfig& c) {
    config_ = c;
    // Destroys the old machine before the new one is made. The assignment alone would build the
    // new one first, and two would exist for a moment.
    machine_.reset();
    machine_ = std::make_unique<Machine>(host, config_);
}

BiosKey read_key() {
    // Function 0 of interrupt 16h takes the next key from the buffer: the character comes in AL,
    // the scan code in AH.
    Regs r = regs(0x0000);
    int86(0x16, r, r);
    return BiosKey{reg_lo(r.ax), reg_hi(r.ax)};
}

uint16_t PcTest::displayed_segment() {
    const uint16_t base = m().video().buffer_segment();
    // The page start is in bytes and a segment counts 16 of them, so a page at 0x1000 on base
    // 0xB800 gives 0xB900.
    return static_cast<uint16_t>(base + (m().bus().read16(BIOS_SEG, BDA_PAGE_START) >> 4));
}

uint32_t PcTest::cell_offset(int row, int col) {
    // Uses the width of the current mode: row 2, column 1 is at 160 with 80 columns and at 80 with
    // 40. Rows and columns count from 1 and are not checked.
    return static_cast<uint32_t>(((row - 1) * m().video().columns() + (col - 1)) * 2);
}

uint8_t PcTest::char_at(int row, int col) { return char_at(displayed_segment(), row, col); }

uint8_t PcTest::attr_at(int row, int col) { return attr_at(displayed_segment(), row, col); }

uint8_t PcTest::char_at(uint16_t segment, int row, int col) {
    return *m().bus().at((uint32_t{segment} << 4) + cell_offset(row, col));
}

uint8_t PcTest::attr_at(uint16_t segment, int row, int col) {
    return *m().bus().at((uint32_t{segment} << 4) + cell_offset(row, col) + 1);
}

std::string PcTest::region_text(int top, int left, int rows, int cols) {
    std::string out;
    for (int r = top; r < top + rows; ++r) {
        if (r > top) out += '\n';
        for (int c = left; c < left + cols; ++c) append_glyph(out, char_at(r, c));
    }
    return out;
}

std::string PcTest::region_attrs(int top, int left, int rows, int cols) {
    std::string out;
    for (int r = top; r < top + rows; ++r) {
        if (r > top) out += '\n';
        for (int c = left; c < left + cols; ++c) {
            // Room for two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", attr_at(r, c));
            if (c > left) out += ' ';
            out += hex;
        }
    }
    return out;
}

// From col to the right edge, col included: column 78 of 80 gives three cells.
std::string PcTest::row_text(int row, int col) { return region_text(row, col, 1, m().video().columns() - col + 1); }

void PcTest::put_text(int row, int col, const std::string& text, uint8_t attr) {
    // The pointer just moves on through memory, so text past the last column continues in the next
    // row.
    uint8_t* cell = m().bus().at((uint32_t{displayed_segment()} << 4) + cell_offset(row, col));
    for (char c : text) {
        *cell++ = static_cast<uint8_t>(c);
        *cell++ = attr;
    }
}
