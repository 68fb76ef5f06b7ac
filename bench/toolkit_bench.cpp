// The screen toolkit over the PC model.  Without snow avoidance (a colour
// adapter with an EGA BIOS): host time of a full-screen fill, a window's
// opening and closing, and a full-screen save and restore.  With snow
// avoidance (a plain colour adapter): the emulated time that the shutdown
// dissolve's one-cell fills and the full-screen restore after it take on
// the adapter's retrace timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/host/scripted_host.h"
#include "platform/model/machine.h"
#include "platform/pc.h"
#include "screen/fill.h"
#include "screen/rect.h"
#include "screen/window_stack.h"

namespace {

MachineConfig adapter(bool ega) {
    MachineConfig c;
    c.video_mode = 3;
    c.ega_bios = ega;
    return c;
}

void start_toolkit(int16_t explode) {
    window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, explode, 11};
    win_init(0x7F, 1);
}

void BM_FullScreenFill(benchmark::State& state) {
    ScriptedHost host;
    Machine machine(host, adapter(true));
    start_toolkit(0);
    uint16_t ch = 0;
    for (auto _ : state) {
        scr_fill(1, 1, 25, 80, 0x7F, static_cast<uint16_t>(0x20 + (ch++ & 0x3F)));
        benchmark::DoNotOptimize(machine.at(0xB800, 0));
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FullScreenFill);

// The title box's size, with a shadow, without and with the explode.
void BM_WindowOpenClose(benchmark::State& state) {
    ScriptedHost host;
    Machine machine(host, adapter(true));
    start_toolkit(static_cast<int16_t>(state.range(0)));
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    for (auto _ : state) {
        win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);
        win_close();
    }
}
BENCHMARK(BM_WindowOpenClose)->ArgName("explode")->Arg(0)->Arg(1);

void BM_SaveRestoreScreen(benchmark::State& state) {
    ScriptedHost host;
    Machine machine(host, adapter(true));
    start_toolkit(0);
    std::vector<uint8_t> buffer(4000);
    for (auto _ : state) {
        scr_save_rect(1, 1, 25, 80, buffer.data());
        scr_restore_rect(1, 1, 25, 80, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_SaveRestoreScreen);

// The dissolve's order: 2500 draws of a linear congruential generator,
// each naming one of the 2000 cells (draws past the last cell are skipped).
std::vector<uint16_t> dissolve_order() {
    std::vector<uint16_t> cells;
    uint32_t seed = 1;
    for (int i = 0; i < 2500; ++i) {
        seed = seed * 214013u + 2531011u;
        const auto value = static_cast<uint16_t>((seed >> 16) & 0x7FFF);
        const auto index = static_cast<uint16_t>(value / 16);
        if (index < 2000) cells.push_back(index);
    }
    return cells;
}

// Emulated time on the colour adapter, in ms, as counters: the one-cell
// fills of the dissolve, then the whole screen restored.  The argument is
// the scripted host's clock step per port read or flag change, in ns: what
// one access costs while a vertical retrace lets accesses through without
// waiting.
void BM_SnowDissolveEmulated(benchmark::State& state) {
    const std::vector<uint16_t> order = dissolve_order();
    std::vector<uint8_t> saved(4000);
    for (size_t i = 0; i < saved.size(); i += 2) {
        saved[i] = static_cast<uint8_t>('A' + i / 2 % 26);
        saved[i + 1] = 0x1E;
    }
    double dissolve_ms = 0, restore_ms = 0;
    for (auto _ : state) {
        ScriptedHost host(0, static_cast<uint64_t>(state.range(0)));
        Machine machine(host, adapter(false));
        start_toolkit(1);
        const uint64_t t0 = machine.now_ns();
        for (const uint16_t cell : order) {
            const auto row = static_cast<int16_t>(cell / 80 + 1);
            const auto col = static_cast<int16_t>(cell % 80 + 1);
            scr_fill(row, col, 1, 1, saved[cell * 2u + 1], saved[cell * 2u]);
        }
        const uint64_t t1 = machine.now_ns();
        scr_restore_rect(1, 1, 25, 80, saved.data());
        const uint64_t t2 = machine.now_ns();
        dissolve_ms = static_cast<double>(t1 - t0) / 1e6;
        restore_ms = static_cast<double>(t2 - t1) / 1e6;
    }
    state.counters["fills"] = static_cast<double>(order.size());
    state.counters["dissolve_emulated_ms"] = dissolve_ms;
    state.counters["restore_emulated_ms"] = restore_ms;
    state.counters["one_line_per_draw_ms"] = 2500 * 63.69e-3;
}
BENCHMARK(BM_SnowDissolveEmulated)
    ->ArgName("step_ns")
    ->Arg(ScriptedHost::kDefaultStepNs)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
