// A machine with the screen toolkit started on it, as the program's start-up
// leaves it: the adapter detected, the window stack empty with the whole
// screen as its entry 0, explode off.
#pragma once

#include <string>
#include <vector>

#include "screen/adapter.h"
#include "screen/window_stack.h"
#include "support/glyphs.h"
#include "support/pc_test.h"

class ToolkitTest : public PcTest {
protected:
    void start(const MachineConfig& c) {
        boot(c);
        window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, 0, 11};
        win_init(0x07, 0);
    }

    // Every cell different from its neighbours, so that a cell moved or
    // touched by mistake shows.
    void paint_pattern() {
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                const auto ch = static_cast<uint8_t>('A' + (r * 7 + c) % 26);
                const auto attr = static_cast<uint8_t>(0x01 + (r + c) % 0x7E);
                put_text(r, c, std::string(1, static_cast<char>(ch)), attr);
            }
        }
    }

    // The displayed page, character and attribute bytes.
    std::vector<uint8_t> screen() {
        std::vector<uint8_t> cells;
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                cells.push_back(char_at(r, c));
                cells.push_back(attr_at(r, c));
            }
        }
        return cells;
    }
};

// The first cells that differ between two screens, as "(row, col)".
inline std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::string out;
    int shown = 0;
    for (size_t i = 0; i + 1 < a.size() && i + 1 < b.size() && shown < 8; i += 2) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            out += "(" + std::to_string(i / 160 + 1) + ", " + std::to_string(i / 2 % 80 + 1) + ") ";
            ++shown;
        }
    }
    return out;
}
