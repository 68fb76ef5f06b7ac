// MarlGate's own screens in a pseudo-terminal: idle costs, answer times,
// tick delays, bursts of input and a long paste.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "pty_bench.h"
#include "pty_run.h"

// What MarlGate's own screens cost and how soon they answer: idle in the
// drawing chooser and in the field editor (beside the menu's, above), the
// time to the first byte of the answer to a key in the menu, the chooser
// and the field editor, tick delays on the real clock, and bursts of input.
struct ScreenResult {
    double chooser_idle_switches = -1, chooser_idle_cpu_ms = -1;
    double field_idle_switches = -1, field_idle_cpu_ms = -1;
    double menu_down_ms = -1, menu_esc_ms = -1;
    double chooser_down_ms = -1, chooser_esc_ms = -1;
    double field_key_ms = -1, field_esc_ms = -1;
    double notice_ms = -1, tone_ms = -1;
    double burst_exit_ms = -1;
    double paste_mb = -1, paste_s = -1, paste_rss_growth_kib = -1;
};

// A directory of drawings for the chooser, removed at the end.
class DrawingDir {
public:
    DrawingDir() {
        char name[] = "/tmp/pty_bench.XXXXXX";
        path_ = mkdtemp(name);
        for (int i = 0; i < 40; ++i) std::ofstream(path_ + "/DRAW" + std::to_string(10 + i) + ".DWG") << "x";
    }
    ~DrawingDir() { [[maybe_unused]] int rc = std::system(("rm -rf '" + path_ + "'").c_str()); }
    DrawingDir(const DrawingDir&) = delete;
    DrawingDir& operator=(const DrawingDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The screens' figures for a terminal: the medians of several runs, and one paste.
ScreenResult screens(const std::string& marlgate, const std::string& demo, const TerminalKind& kind,
                     const Settings& settings, const DrawingDir& drawings);
void print_screens(const TerminalKind& kind, const ScreenResult& r, const Settings& settings);
