// A machine whose host lets a test look in at every sync point: each read
// of the adapter's status port, each reading of the interrupt flag before
// the tick count.  For what happens in the middle of one operation.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host/cp437.h"
#include "platform/host/scripted_host.h"
#include "platform/model/machine.h"
#include "platform/pc.h"
#include "toolkit_fixture.h"

class HookedHost : public ScriptedHost {
public:
    using ScriptedHost::ScriptedHost;
    std::function<void(Machine&, SyncPoint)> on_sync;

    void sync(Machine& m, SyncPoint why) override {
        if (on_sync) on_sync(m, why);
        ScriptedHost::sync(m, why);
    }
};

// Cells of the colour buffer's page 0, 1-based.
inline uint8_t cell_char(int row, int col) {
    return *Machine::current().at(0xB800, static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2));
}
inline uint8_t cell_attr(int row, int col) {
    return *Machine::current().at(0xB800, static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2 + 1));
}
inline std::string cells_text(int row, int col, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) append_glyph(out, cell_char(row, col + i));
    return out;
}
