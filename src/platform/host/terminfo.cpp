#include "platform/host/terminfo.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string capability(const char* name, const char* fallback) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return fallback;
    return s;
}

// Why terminfo could not be read, when the reason is the process's own and
// not a missing entry: setupterm tells only "not found", so a descriptor
// is asked for as it would have asked for one.
int terminfo_error() {
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) return errno;
    ::close(probe);
    return 0;
}

}  // namespace

TerminfoEntry terminfo_load(int fd) {
    TerminfoEntry entry;
    TerminalCaps& caps = entry.caps;
    const char* term = std::getenv("TERM");
    int err = 0;
    const bool known = term != nullptr && setupterm(nullptr, fd, &err) == OK;
    if (term != nullptr && !known) {
        caps.terminfo_error = terminfo_error();
        // setupterm's 0 and -1: no entry by that name, or no database at all.
        caps.entry_missing = caps.terminfo_error == 0 && err <= 0 && term[0] != '\0';
    }
    std::string smcup = "\x1b[?1049h", rmcup = "\x1b[?1049l";
    std::string smkx = "\x1b=", rmkx = "\x1b>";
    std::string rmam = "\x1b[?7l", smam = "\x1b[?7h";
    if (known) {
        const std::string cup = capability("cup", "");
        caps.places_cursor = places_cursor_for(cup);
        caps.other_cursor = !cup.empty() && !caps.places_cursor;
        caps.colours = tigetnum(const_cast<char*>("colors"));
        const bool rgb = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
        caps.depth = colour_depth_for(caps.colours, rgb, std::getenv("COLORTERM"), term);
        caps.mouse = mouse_for(term, capability("kmous", "").size() > 0);
        caps.back_colour_erase = tigetflag(const_cast<char*>("bce")) > 0;
        smcup = capability("smcup", smcup.c_str());
        rmcup = capability("rmcup", rmcup.c_str());
        smkx = capability("smkx", smkx.c_str());
        rmkx = capability("rmkx", rmkx.c_str());
        rmam = capability("rmam", "");
        smam = capability("smam", "");
        caps.ring_bell = capability("bel", "\a");
        caps.hide_cursor = capability("civis", caps.hide_cursor.c_str());
        caps.show_cursor = capability("cnorm", caps.show_cursor.c_str());
        entry.style_format = capability("Ss", "");
        caps.cursor_styles = !entry.style_format.empty();
    }
    // Mouse reports: 1000 presses and releases, 1003 every motion too (the
    // pointer follows the mouse with no button down), 1006 in the SGR form,
    // whose columns and rows have no upper limit; off in the reverse order.
    const std::string mouse_on = caps.mouse ? "\x1b[?1000h\x1b[?1003h\x1b[?1006h" : "";
    const std::string mouse_off = caps.mouse ? "\x1b[?1006l\x1b[?1003l\x1b[?1000l" : "";
    entry.enter = smcup + smkx + rmam + mouse_on + caps.hide_cursor;
    entry.leave = mouse_off + rmkx + "\x1b[0m";
    if (caps.cursor_styles) entry.style_reset = capability("Se", "\x1b[0 q");
    // The screen is left blank in the terminal's own colours before the
    // alternate screen is, with the writer's own erase (terminfo's may ask
    // for padding): a terminal without one (GNU screen as it ships) then
    // keeps only the messages written after.
    entry.leave_rest = caps.show_cursor + smam + "\x1b[H\x1b[2J" + rmcup;
    return entry;
}

const char* terminfo_format(const std::string& format, int value) { return tiparm(format.c_str(), value); }
