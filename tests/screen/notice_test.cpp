// The timed notice box.
#include <gtest/gtest.h>

#include "hooked_machine.h"
#include "platform/model/heap.h"
#include "screen/window_stack.h"
#include "screen/write.h"

namespace {

TEST(Notice, ShowsForThirtyTicksThenGivesTheScreenBack) {
    for (const MachineConfig& config : {configs::colour(), configs::colour_ega()}) {
        SCOPED_TRACE(config.ega_bios ? "vga" : "cga");
        ScriptedHost host;
        Machine machine(host, config);
        // The 0 before the last value turns off the growing animation, so the box is drawn in one
        // go.
        window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, 0, 11};
        win_init(0x7F, 1);
        for (int r = 1; r <= 25; ++r)
            scr_write(static_cast<int16_t>(r), 1, 0x1E, "user text under the notice box ....");
        const std::vector<uint8_t> before(Machine::current().bus().at(0xB800, 0),
                                          Machine::current().bus().at(0xB800, 0) + 4000);
        window_stack.next_shadow = SHADOW_DOWN_RIGHT;

        // What the box shows while the wait reads the tick count.
        std::string shown;
        int white_on_brown = 0, black_on_brown = 0;
        // Runs inside win_notice at each tick read. The picture is taken once, and only when the N
        // of the message stands at row 9, column 32, so reads before the box is drawn are passed
        // over.
        host.on_sync = [&](Machine&, SyncPoint why) {
            if (why != SyncPoint::tick_read || !shown.empty() || cell_char(9, 32) != 'N') return;
            for (int r = 7; r <= 12; ++r) shown += cells_text(r, 30, 22) + "\n";
            // The message's 16 characters fill columns 32 to 47; the top frame line below spans
            // 20, columns 30 to 49.
            for (int c = 32; c <= 47; ++c) white_on_brown += cell_attr(9, c) == 0x6F;
            for (int c = 30; c <= 49; ++c) black_on_brown += cell_attr(7, c) == 0x60;
        };
        const uint32_t start = machine.bus().ticks();
        win_notice();
        const uint32_t ticks = machine.bus().ticks() - start;
        // The hook holds references to locals that are destroyed before the machine and the host,
        // so it must not outlive this point.
        host.on_sync = nullptr;

        // The last line is the row under the box: its x ends the user text's "box" in column 30.
        EXPECT_EQ(shown,
                  "╔══════════════════╗  \n"
                  "║                  ║  \n"
                  "║ Not Implemented! ║  \n"
                  "║                  ║  \n"
                  "╚══════════════════╝  \n"
                  "x                     \n");
        EXPECT_EQ(white_on_brown, 16);
        EXPECT_EQ(black_on_brown, 20);
        // The count is taken outside win_notice, so drawing and restoring fall within the measure;
        // one tick either side of thirty is allowed.
        EXPECT_GE(ticks, 29u);
        EXPECT_LE(ticks, 31u);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), Machine::current().bus().at(0xB800, 0)))
            << "the screen comes back";
        EXPECT_EQ(window_stack.top, 0);
        // Whatever the notice took from the heap must be given back by the time it returns.
        EXPECT_EQ(machine.heap().blocks_in_use(), 0u);
    }
}

}  // namespace
