// The toolkit's further facilities over the PC model.  Host time, without
// snow avoidance, of a full-screen region scroll, of a formatted print that
// works out every kind of control character, and of a field edit of twenty
// keys; and the emulated time a full-screen scroll takes on the colour
// adapter's retrace timing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/model/machine.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"
#include "screen/field_edit.h"
#include "screen/print.h"
#include "screen/scroll.h"
#include "screen/window_stack.h"

namespace {

MachineConfig adapter(bool ega) {
    MachineConfig c;
    c.ega_bios = ega;
    return c;
}

void BM_FullScreenScroll(benchmark::State& state) {
    ScriptedHost host;
    Machine machine(host, adapter(true));
    win_init(0x1E, 1);
    int16_t direction = 1;
    for (auto _ : state) {
        win_scroll(1, 25, direction);
        direction = static_cast<int16_t>(3 - direction);
        benchmark::DoNotOptimize(machine.bus().at(0xB800, 0));
    }
    state.SetBytesProcessed(state.iterations() * 2 * 3840);
}
BENCHMARK(BM_FullScreenScroll);

void BM_PrintWithControls(benchmark::State& state) {
    ScriptedHost host;
    Machine machine(host, adapter(true));
    win_init(0x1E, 1);
    for (auto _ : state) {
        const int16_t n = win_print_at(5, 10, 0x1E, "%s\t%d\bx\r\n%s\n", "total", 12345, "next line");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PrintWithControls);

// Eighteen typed characters, Home and Enter per edit.
void BM_FieldEdit(benchmark::State& state) {
    ScriptedHost host;
    Machine machine(host, adapter(true));
    win_init(0x1E, 1);
    static const uint8_t none[] = {0};
    int16_t key = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.type("drawing-of-a-house").key(keys::home).key(keys::enter);
        state.ResumeTiming();
        // The result goes straight back to the heap, not through
        // DoNotOptimize: g++ 12's code for that read-write operand can hand
        // heap_free a stale pointer (seen under AddressSanitizer).
        heap_free(field_edit("HELLO", 10, 5, 0x70, 30, 0, 3, 1, none, ' ', &key));
    }
}
BENCHMARK(BM_FieldEdit);

// Emulated time of one full-screen scroll with snow avoidance: 1920 cells
// read and 1920 written at one cell a horizontal retrace, and the blanked
// row.
void BM_SnowScrollEmulated(benchmark::State& state) {
    double ms = 0;
    for (auto _ : state) {
        ScriptedHost host;
        Machine machine(host, adapter(false));
        win_init(0x1E, 1);
        const uint64_t t0 = machine.now_ns();
        win_scroll(1, 25, 1);
        ms = static_cast<double>(machine.now_ns() - t0) / 1e6;
    }
    state.counters["scroll_emulated_ms"] = ms;
    state.counters["one_line_per_cell_ms"] = (2 * 1920 + 80) * 63.69e-3;
}
BENCHMARK(BM_SnowScrollEmulated)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
