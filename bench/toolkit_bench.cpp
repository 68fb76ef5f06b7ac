// The screen toolkit over the PC model.  Without snow avoidance (a colour
// adapter with an EGA BIOS): host time of a full-screen fill, a window's
// opening and closing, and a full-screen save and restore.  With snow
// avoidance (a plain colour adapter): the emulated time that the shutdown
// dissolve's one-cell fills and the full-screen restore after it take on
// the adapter's retrace timing, and likewise the title box's explode, the
// launcher's start-up up to the first menu and one move of its highlight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "input/tone.h"
#include "launcher/launcher.h"
#include "launcher/main_menu.h"
#include "launcher/user_state.h"
#include "platform/model/machine.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"
#include "screen/adapter.h"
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
        benchmark::DoNotOptimize(machine.bus().at(0xB800, 0));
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

// One display line of the colour adapter, in ms: a retrace-guarded cell
// access outside the vertical retrace costs about this much.
constexpr double kLineMs = 63.69e-3;

// The cells of the title box's explode: the frames grow from the centre as
// win_open draws them, each frame drawn whole (edges and body), frames of
// less than 2 x 2 drawing nothing.
long explode_cells(int row, int col, int height, int width) {
    int r1 = row + height / 2, r2 = row + height - height / 2;
    int c1 = col + width / 2, c2 = col + width - width / 2;
    int step = width / height + 1;
    if (step > 4) step = 4;
    long cells = 0;
    do {
        if (r1 > row) --r1;
        if (r2 < row + height) ++r2;
        if (c1 > col) c1 = c1 - step < col ? col : c1 - step;
        if (c2 < col + width) c2 = c2 + step > col + width ? col + width : c2 + step;
        if (r2 - r1 >= 2 && c2 - c1 >= 2) cells += long{r2 - r1} * (c2 - c1);
    } while (r1 != row || r2 != row + height || c1 != col || c2 != col + width);
    return cells;
}

// The title box's opening on a plain colour adapter (snow avoidance on), in
// emulated ms, beside the cells it writes at one display line each.  Cells
// that fall in a vertical retrace go in bursts of the rest of their row, so
// the emulated time comes out below the line count.
void BM_SnowExplodeEmulated(benchmark::State& state) {
    double explode_ms = 0;
    for (auto _ : state) {
        ScriptedHost host;
        Machine machine(host, adapter(false));
        start_toolkit(1);
        window_stack.next_shadow = SHADOW_DOWN_RIGHT;
        const uint64_t t0 = machine.now_ns();
        win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);
        explode_ms = static_cast<double>(machine.now_ns() - t0) / 1e6;
    }
    const long cells = explode_cells(2, 15, 20, 50);
    state.counters["frame_cells"] = static_cast<double>(cells);
    state.counters["explode_emulated_ms"] = explode_ms;
    state.counters["one_line_per_cell_ms"] = static_cast<double>(cells) * kLineMs;
}
BENCHMARK(BM_SnowExplodeEmulated)->Unit(benchmark::kMillisecond)->Iterations(3);

// The launcher from start to its first menu on a plain colour adapter, in
// emulated ms: the user's screen saved (2000 cells read), the screen
// cleared (2000 cells), the title box exploded open and written, the
// highlight on the first task.  This is the time the terminal host paces
// the program to before its first menu stands.
void BM_SnowMenuStartEmulated(benchmark::State& state) {
    double save_ms = 0, clear_ms = 0, menu_ms = 0;
    for (auto _ : state) {
        ScriptedHost host;
        Machine machine(host, adapter(false));
        window_stack = WindowStack{};
        window_stack.explode_delay = 11;
        const uint64_t t0 = machine.now_ns();
        scr_detect_adapter();
        scr_save_rect(1, 1, 25, 80, user_state.saved_screen);
        const uint64_t t1 = machine.now_ns();
        state_capture();
        const uint64_t t2 = machine.now_ns();
        menu_draw();
        scr_fill_attr(11, 23, 1, static_cast<int16_t>(std::strlen(menu_labels[0])), 0x1F);
        const uint64_t t3 = machine.now_ns();
        save_ms = static_cast<double>(t1 - t0) / 1e6;
        // state_capture saves the screen again before it clears it.
        clear_ms = static_cast<double>(t2 - t1) / 1e6 - save_ms;
        menu_ms = static_cast<double>(t3 - t2) / 1e6;
    }
    state.counters["save_emulated_ms"] = save_ms;
    state.counters["clear_emulated_ms"] = clear_ms;
    state.counters["menu_emulated_ms"] = menu_ms;
    state.counters["total_emulated_ms"] = save_ms + clear_ms + menu_ms;
    state.counters["one_line_per_cell_ms"] = static_cast<double>(2000 + 2000 + explode_cells(2, 15, 20, 50)) * kLineMs;
}
BENCHMARK(BM_SnowMenuStartEmulated)->Unit(benchmark::kMillisecond)->Iterations(3);

// One move of the main menu's highlight on a plain colour adapter, in
// emulated ms, for the moves the pty benchmark makes (down from the first
// task to the fifth and back): what a move rewrites is the old bar's 35
// attributes and the new bar's, one label wide, with a click between.
void BM_SnowMenuMoveEmulated(benchmark::State& state) {
    constexpr int16_t kListCol = 23, kWidest = 35;
    std::vector<double> per_move;
    long cells = 0;
    for (auto _ : state) {
        ScriptedHost host;
        Machine machine(host, adapter(false));
        start_toolkit(0);
        per_move.clear();
        cells = 0;
        int row = 0;
        for (int i = 0; i < 20; ++i) {
            const int next = (i / 4) % 2 == 0 ? row + 1 : row - 1;
            const auto width = static_cast<int16_t>(std::strlen(menu_labels[next]));
            const uint64_t t0 = machine.now_ns();
            scr_fill_attr(static_cast<int16_t>(11 + row), kListCol, 1, kWidest, 0x4F);
            tone_click(100, 0);
            scr_fill_attr(static_cast<int16_t>(11 + next), kListCol, 1, width, 0x1F);
            per_move.push_back(static_cast<double>(machine.now_ns() - t0) / 1e6);
            cells += kWidest + width;
            row = next;
        }
    }
    std::vector<double> sorted = per_move;
    std::sort(sorted.begin(), sorted.end());
    state.counters["move_emulated_ms_median"] = (sorted[9] + sorted[10]) / 2;
    state.counters["move_emulated_ms_worst"] = sorted.back();
    state.counters["cells_per_move"] = static_cast<double>(cells) / 20;
    state.counters["one_line_per_cell_ms"] = static_cast<double>(cells) / 20 * kLineMs;
}
BENCHMARK(BM_SnowMenuMoveEmulated)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
