/*
 * Plays fixed scripts of keys to freshly started programs and notes how soon they answer and what
 * they use. One round covers the menu and the chooser, then a burst of input, then the demo if
 * there is one; the rounds are reduced to medians and a single paste is added. Each key relies on
 * the screen the one before it left, so the steps cannot be reordered. Answers are read until
 * silence, which keeps late output out of the next figure.
 */
#include "pty_screens.h"

#include <cstdio>
#include <vector>

#include "pty_process_cost.h"

namespace {

// The arrow keys in the form a terminal sends in application cursor mode.
constexpr const char* kDown = "\x1bOB";
constexpr const char* kUp = "\x1bOA";

ScreenResult measure_screens(const std::string& marlgate, const std::string& demo, const TerminalKind& kind,
                             const Settings& settings, const DrawingDir& drawings) {
    ScreenResult r;
    {
        // Started in the directory of drawings, so that the chooser has files to list.
        Run run(Contender{"marlgate", {marlgate}}, kind, drawings.path());
        Clock::time_point last = run.start();
        run.read_until_quiet(300, last);
        r.menu_down_ms = run.answer(kDown, 100);
        // Puts the highlight back where it began, so that the two Downs below move it two tasks
        // from there.
        run.answer(kUp, 100);
        // Edit an existing drawing: the chooser.
        run.answer(std::string(kDown) + kDown + "\r", 300);
        r.chooser_down_ms = run.answer(kDown, 100);
        const IdleCost idle = measure_idle(run, last, settings.idle_s);
        r.chooser_idle_switches = idle.switches;
        r.chooser_idle_cpu_ms = idle.cpu_ms;
        r.chooser_esc_ms = run.answer("\x1b", 300);
        r.menu_esc_ms = run.answer("\x1b", 300);
        // The time is not kept: the remaining output is read, for up to 5 s, so that the program
        // can end by itself before the run is torn down.
        run.wait_exit(Clock::now(), 5000);
    }
    {
        Run run(Contender{"marlgate", {marlgate}}, kind);
        Clock::time_point last = run.start();
        run.read_until_quiet(300, last);
        // Taken before the send, so the figure covers passing the 1001 bytes as well as the
        // program's way through them.
        const auto sent = Clock::now();
        run.send(std::string(1000, 'x') + "\x1b");
        r.burst_exit_ms = run.wait_exit(sent, 60000);
    }
    // With no demo given, its figures keep their -1 and print as a dash.
    if (!demo.empty()) {
        Run run(Contender{"demo", {demo}}, kind);
        Clock::time_point last = run.start();
        run.read_until_quiet(300, last);
        // The quiet time has to outlast the pause inside the answer: 30 PC ticks of about 55 ms
        // are some 1.65 s between the box going up and coming down, and a wait of 300 ms would
        // stop at the first. The closing 2500 ms of silence are not in the figure, which ends at
        // the last byte.
        run.answer("\x1bOS", 2500, &r.notice_ms);  // F4: the notice box, 30 ticks
        run.answer("\x1b[15~", 2500, &r.tone_ms);  // F5: a tone of 18 ticks, then a line in the log
        run.answer("\x1bOP", 100);                 // F1: the field editor
        r.field_key_ms = run.answer("a", 100);
        const IdleCost idle = measure_idle(run, last, settings.idle_s);
        r.field_idle_switches = idle.switches;
        r.field_idle_cpu_ms = idle.cpu_ms;
        r.field_esc_ms = run.answer("\x1b", 300);
    }
    return r;
}

// A long paste into the menu, once: what it took and what it cost in memory.
void measure_paste(const std::string& marlgate, const TerminalKind& kind, const Settings& settings, ScreenResult& r) {
    Run run(Contender{"marlgate", {marlgate}}, kind);
    Clock::time_point last = run.start();
    run.read_until_quiet(300, last);
    long growth = 0;
    // Widened before the shift, since 2048 MB is already 2^31 bytes, one more than a 32-bit int
    // holds.
    const std::string paste(static_cast<size_t>(settings.paste_mb) << 20, 'x');
    const auto began = Clock::now();
    // paste() fills growth by reference, so this has to come before growth is used below.
    r.paste_mb = static_cast<double>(run.paste(paste, settings.paste_s, growth)) / (1 << 20);
    r.paste_s = ms_between(began, Clock::now()) / 1000.0;
    r.paste_rss_growth_kib = static_cast<double>(growth);
}

// Takes each figure's median on its own, so the result need not match any one run. A field missing
// from the list keeps its -1, as the three paste figures do until measure_paste sets them.
ScreenResult screen_medians(const std::vector<ScreenResult>& runs) {
    ScreenResult m;
    for (double ScreenResult::*f : {
             &ScreenResult::chooser_idle_switches,
             &ScreenResult::chooser_idle_cpu_ms,
             &ScreenResult::field_idle_switches,
             &ScreenResult::field_idle_cpu_ms,
             &ScreenResult::menu_down_ms,
             &ScreenResult::menu_esc_ms,
             &ScreenResult::chooser_down_ms,
             &ScreenResult::chooser_esc_ms,
             &ScreenResult::field_key_ms,
             &ScreenResult::field_esc_ms,
             &ScreenResult::notice_ms,
             &ScreenResult::tone_ms,
             &ScreenResult::burst_exit_ms,
         }) {
        std::vector<double> v;
        for (const ScreenResult& r : runs) v.push_back(r.*f);
        m.*f = median(v);
    }
    return m;
}

}  // namespace

ScreenResult screens(const std::string& marlgate, const std::string& demo, const TerminalKind& kind,
                     const Settings& settings, const DrawingDir& drawings) {
    std::vector<ScreenResult> runs;
    for (int n = 0; n < settings.runs; ++n) {
        // Progress goes to stderr, apart from the table on stdout.
        std::fprintf(stderr, "%s: marlgate's screens, run %d of %d\n", kind.term, n + 1, settings.runs);
        runs.push_back(measure_screens(marlgate, demo, kind, settings, drawings));
    }
    // The medians come first because they build a new result, and the paste then adds its figures
    // to it.
    ScreenResult r = screen_medians(runs);
    if (settings.paste_mb > 0) {
        std::fprintf(stderr, "%s: a paste of %d MB\n", kind.term, settings.paste_mb);
        measure_paste(marlgate, kind, settings, r);
    }
    return r;
}

void print_screens(const TerminalKind& kind, const ScreenResult& r, const Settings& settings) {
    const std::string idle = std::to_string(settings.idle_s) + " idle s";
    // Each fmt must take exactly one double and be 12 wide, to line up with the dash that stands
    // for a figure not measured.
    auto row = [](const std::string& label, double value, const char* fmt) {
        std::printf("%-52s", label.c_str());
        if (value < 0) {
            std::printf("%12s\n", "-");
        } else {
            std::printf(fmt, value);
            std::printf("\n");
        }
    };
    std::printf("\nMarlGate's own screens, %s, median of %d runs (the paste once)\n", kind.label, settings.runs);
    row("chooser: context switches over " + idle, r.chooser_idle_switches, "%12.0f");
    row("chooser: CPU over " + idle + " (ms)", r.chooser_idle_cpu_ms, "%12.3f");
    row("field editor: context switches over " + idle, r.field_idle_switches, "%12.0f");
    row("field editor: CPU over " + idle + " (ms)", r.field_idle_cpu_ms, "%12.3f");
    row("menu: Down, first byte of the answer (ms)", r.menu_down_ms, "%12.2f");
    row("menu: Esc, first byte of the dissolve (ms)", r.menu_esc_ms, "%12.2f");
    row("chooser: Down, first byte (ms)", r.chooser_down_ms, "%12.2f");
    row("chooser: Esc, first byte of the menu (ms)", r.chooser_esc_ms, "%12.2f");
    row("field editor: a letter, first byte (ms)", r.field_key_ms, "%12.2f");
    row("field editor: Esc, first byte (ms)", r.field_esc_ms, "%12.2f");
    row("notice box (30 ticks), F4 to its last byte (ms)", r.notice_ms, "%12.1f");
    row("tone of 18 ticks, F5 to the line after it (ms)", r.tone_ms, "%12.1f");
    row("1000 ignored keys then Esc, to the exit (ms)", r.burst_exit_ms, "%12.1f");
    row("paste of " + std::to_string(settings.paste_mb) + " MB into the menu: MB taken", r.paste_mb, "%12.1f");
    row("paste: seconds it took (at most " + std::to_string(settings.paste_s) + ")", r.paste_s, "%12.1f");
    row("paste: resident memory growth (KiB)", r.paste_rss_growth_kib, "%12.0f");
}
