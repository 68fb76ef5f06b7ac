// The colour buffer's cells as they stand, for tests that look in from the
// host's on_sync in the middle of one operation.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host/cp437.h"
#include "platform/model/machine.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"
#include "toolkit_fixture.h"

// Cells of the colour buffer's page 0, 1-based.
inline uint8_t cell_char(int row, int col) {
    return *Machine::current().bus().at(0xB800, static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2));
}
inline uint8_t cell_attr(int row, int col) {
    return *Machine::current().bus().at(0xB800, static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2 + 1));
}
inline std::string cells_text(int row, int col, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) append_glyph(out, cell_char(row, col + i));
    return out;
}
