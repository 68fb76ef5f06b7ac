// MarlGate beside two menu programs of the same kind (dialog and whiptail
// with nine items), each run in a pseudo-terminal of 80 x 25 as a user
// would: start-up time, bytes, key latency, what it costs to sit idle, peak
// memory.  Every program is run several times in turn, in a 16-colour
// terminal (TERM=xterm, COLORTERM unset) and in a 24-bit one
// (TERM=xterm-256color, COLORTERM=truecolor); each figure is the median of
// the runs.  Beside them, the floor of an idle wake-up on this machine: a
// bare loop in the same pseudo-terminal that does nothing but wait 100 ms
// at a time in poll(2).  Prints one table a terminal; not part of the test
// suite.
//
//   pty_bench [--runs N] [--idle SECONDS] [--moves N] [path/to/marlgate]
#include "pty_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_peers.h"
#include "pty_run.h"
#include "pty_screens.h"

int main(int argc, char** argv) {
    Settings settings;
    std::string marlgate = MARLGATE_BINARY;
    std::string demo = EXTRAS_DEMO_BINARY;
    bool screens_only = false;  // MarlGate's own screens only, without dialog and whiptail
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--poll-loop") return poll_loop();
        if (a == "--screens") {
            screens_only = true;
            continue;
        }
        if (a == "--runs" && i + 1 < argc) {
            settings.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--idle" && i + 1 < argc) {
            settings.idle_s = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--moves" && i + 1 < argc) {
            settings.moves = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--paste-mb" && i + 1 < argc) {
            settings.paste_mb = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--paste-s" && i + 1 < argc) {
            settings.paste_s = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--demo" && i + 1 < argc) {
            demo = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            marlgate = a;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--idle SECONDS] [--moves N] [--paste-mb N] [--paste-s SECONDS] "
                         "[--demo PATH] [marlgate]\n",
                         argv[0]);
            return 2;
        }
    }
    const std::vector<Contender> contenders = {
        {"marlgate", {marlgate}},
        {"dialog", nine_items_menu("dialog")},
        {"whiptail", nine_items_menu("whiptail")},
    };
    const TerminalKind kinds[] = {
        {"16 colours (TERM=xterm, COLORTERM unset)", "xterm", nullptr},
        {"24-bit colour (TERM=xterm-256color, COLORTERM=truecolor)", "xterm-256color", "truecolor"},
    };
    const DrawingDir drawings;
    for (const TerminalKind& kind : kinds) {
        if (screens_only) {
            print_screens(kind, screens(marlgate, demo, kind, settings, drawings), settings);
            continue;
        }
        // The programs take turns, so that a slow spell of the machine
        // falls on all of them alike.
        std::vector<std::vector<Result>> runs(contenders.size());
        for (int n = 0; n < settings.runs; ++n) {
            for (size_t i = 0; i < contenders.size(); ++i) {
                std::fprintf(stderr, "%s: %s, run %d of %d\n", kind.term, contenders[i].name.c_str(), n + 1,
                             settings.runs);
                runs[i].push_back(measure(contenders[i], kind, settings));
            }
        }
        std::vector<Result> results;
        for (const std::vector<Result>& r : runs) results.push_back(medians(r));
        print_table(kind, contenders, results, settings);
        const Result floor = measure_idle_floor(kind, settings);
        std::printf("%-40s%.2f ms CPU, %.0f context switches, %.1f us a wake-up\n", "floor: a bare 100 ms poll(2) loop",
                    floor.idle_cpu_ms, floor.idle_switches, floor.idle_cpu_us_per_wake);
        print_screens(kind, screens(marlgate, demo, kind, settings, drawings), settings);
        std::fflush(stdout);
    }
    return 0;
}
