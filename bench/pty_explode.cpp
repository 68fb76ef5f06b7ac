// The explode's frames as a terminal receives them, against the colour
// adapter's own timing.  MarlGate runs in a pseudo-terminal of 80 x 25
// (xterm-256color, 24-bit colour) in a directory with one drawing: the title
// box at start-up, again after F10, and the drawing chooser.  Every read of
// the terminal is timed; the output is replayed through a terminal emulator
// to find when each frame first stood whole on it.  The same explodes are
// drawn on the PC model with the scripted host, whose clock moves on by the
// old PC's time, for the emulated times of the same frames.
//
//   pty_explode [--runs N]    (5 runs unless told)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/frame_watch.h"
#include "platform/model/machine.h"
#include "platform/model/video_bios.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"
#include "screen/window_stack.h"
#include "support/explode_frames.h"
#include "support/pty_session.h"

namespace {

constexpr FrameColours kTitleColours{0xAA0000, 0xAA0000};
constexpr FrameColours kChooserColours{0xAAAAAA, 0x0000AA};

// One run of the program: its output and when each piece arrived.  The
// program leads its own session, as when a terminal starts it.
class Run {
public:
    explicit Run(const std::filesystem::path& dir) : session_(options(dir)) {}

    // Reads until nothing has come for `quiet_ms`.
    void settle(int quiet_ms) {
        while (session_.pump(quiet_ms) > 0) {
        }
    }
    void send(const char* bytes) { session_.send(bytes); }
    void finish() {
        settle(2000);
        session_.wait_exit();
    }

    const std::string& output() const { return session_.output(); }
    // When the byte before `offset` arrived, in ms since the start.
    double arrival(size_t offset) const { return session_.arrival_ms(offset); }

private:
    static SessionOptions options(const std::filesystem::path& dir) {
        SessionOptions o;
        o.cwd = dir;
        o.user_screen = "";
        o.leads_session = true;
        return o;
    }

    PtySession session_;
};

// Emulated ms from the start of `w`'s explode to the end of each of its
// frames, the last one the end of the opening, on a colour adapter without
// EGA BIOS; the explode begins `phase_ms` into the adapter's display frame.
std::vector<double> emulated_frames(const FrameBox& w, uint8_t body, uint8_t frame, int16_t shadow, double phase_ms) {
    // The scripted host's clock takes no step of its own here: the
    // machine's time moves on only by what each status read took the old
    // PC, the pace the terminal host holds the machine to.  The frames are
    // found as the terminal host finds them, the machine's time noted at
    // each.
    ScriptedHost host(0, 0);
    FrameWatch watch;
    std::vector<double> times;
    host.on_sync = [&](Machine& m, SyncPoint why) {
        if (why == SyncPoint::status_port && watch.look(m.video().displayed_page())) {
            times.push_back(static_cast<double>(m.now_ns()) / 1e6);
        }
    };
    MachineConfig config;
    config.video_mode = 3;
    config.ega_bios = false;
    Machine machine(host, config);
    window_stack = WindowStack{};
    window_stack.explode_delay = 11;
    window_stack.explode_on = 1;
    win_init(0x7F, 1);
    window_stack.next_shadow = shadow;
    const double ready = static_cast<double>(machine.now_ns()) / 1e6;
    while (static_cast<double>(machine.now_ns()) / 1e6 < ready + phase_ms) inportb(0x3DA);
    times.clear();
    const double start = static_cast<double>(machine.now_ns()) / 1e6;
    win_open(static_cast<int16_t>(w.row), static_cast<int16_t>(w.col), static_cast<int16_t>(w.height),
             static_cast<int16_t>(w.width), body, frame, FRAME_DOUBLE);
    std::vector<double> t = times;
    t.push_back(static_cast<double>(machine.now_ns()) / 1e6);
    for (double& x : t) x -= start;
    return t;
}

struct Explode {
    const char* name;
    const std::vector<FrameBox>& frames;
    FrameColours colours;
    uint8_t body, frame;
    int16_t shadow;
    std::vector<std::vector<double>> emulated;  // by starting point in the display frame
    std::vector<double> deviation;              // by run, per cent
};

// Where the adapter's vertical retraces fall decides how fast the rows of
// a frame go, so each run is set beside the starting point in the display
// frame whose frame times fit its own best.  The span compared runs from
// the first frame to the last but one: both ends are frames sent as the
// next began.
const std::vector<double>& best_fit(const Explode& e, const std::vector<double>& terminal) {
    const std::vector<double>* best = &e.emulated.front();
    double best_error = -1;
    for (const std::vector<double>& t : e.emulated) {
        double error = 0;
        for (size_t i = 1; i < terminal.size(); ++i) {
            const double d = terminal[i] - (t[i] - t[0]);
            error += d * d;
        }
        if (best_error < 0 || error < best_error) best_error = error, best = &t;
    }
    return *best;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pty_explode." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "HOUSE.DWG") << "house";

    constexpr int kStarts = 64;
    Explode explodes[3] = {
        {"title box at start-up", kTitleBoxFrames, kTitleColours, 0x4F, 0x4F, 11, {}, {}},
        {"title box after F10", kTitleBoxFrames, kTitleColours, 0x4F, 0x4F, 11, {}, {}},
        {"drawing chooser", kChooserFrames, kChooserColours, 0x17, 0x71, 0, {}, {}},
    };
    for (Explode& e : explodes) {
        for (int p = 0; p < kStarts; ++p) {
            e.emulated.push_back(emulated_frames(e.frames.back(), e.body, e.frame, e.shadow, p * 16.69 / kStarts));
        }
    }

    for (int r = 0; r < runs; ++r) {
        Run run(dir);
        std::vector<ExplodeWatch> watches{{0, kTitleBoxFrames, kTitleColours}};
        run.settle(400);
        run.send("\x1b[B\x1b[B");  // the highlight off the first item, so F10's return shows
        run.settle(300);
        watches.push_back({run.output().size(), kTitleBoxFrames, kTitleColours});
        run.send("\x1b[21~");
        run.settle(400);
        run.send("\x1b[B\x1b[B");
        run.settle(300);
        watches.push_back({run.output().size(), kChooserFrames, kChooserColours});
        run.send("\r");
        run.settle(400);
        run.send("\x1b");
        run.settle(400);
        run.send("\r");
        run.finish();

        const auto seen = replay_explodes(run.output(), watches);
        std::printf("run %d: ms after the first frame, frame by frame\n", r + 1);
        for (int w = 0; w < 3; ++w) {
            Explode& e = explodes[w];
            const size_t count = e.frames.size();
            std::printf("  %-22s", e.name);
            if (seen[w].empty()) {
                std::printf(" no frame seen\n");
                continue;
            }
            const double t0 = run.arrival(seen[w].front().offset);
            for (const FrameSeen& f : seen[w]) std::printf(" %zu:%.1f", f.frame + 1, run.arrival(f.offset) - t0);
            std::printf("  (%zu of %zu whole)\n", seen[w].size(), count);
            if (seen[w].size() != count) continue;
            std::vector<double> terminal;
            for (size_t i = 0; i + 1 < count; ++i) terminal.push_back(run.arrival(seen[w][i].offset) - t0);
            const std::vector<double>& fit = best_fit(e, terminal);
            const double emulated = fit[count - 2] - fit[0];
            e.deviation.push_back(100.0 * (terminal.back() - emulated) / emulated);
            std::printf("  %-22s first to last but one: %.1f ms, emulated %.1f ms (%+.1f %%)\n", "", terminal.back(),
                        emulated, e.deviation.back());
        }
    }

    std::printf("\nfirst frame to the last but one, terminal against emulated, over %d run(s):\n", runs);
    for (const Explode& e : explodes) {
        std::vector<double> whole;
        for (const std::vector<double>& t : e.emulated) whole.push_back(t.back());
        if (e.deviation.empty()) {
            std::printf("  %-22s no complete run\n", e.name);
            continue;
        }
        const auto [lo, hi] = std::minmax_element(e.deviation.begin(), e.deviation.end());
        std::printf("  %-22s median %+.1f %%, from %+.1f to %+.1f %%  (whole explode emulated: %.1f ms)\n", e.name,
                    median(e.deviation), *lo, *hi, median(whole));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
