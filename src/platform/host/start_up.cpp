/*
 * Runs the start-up checks as a chain in which the first refusal prints its message and returns an
 * exit code. Opening the terminal fills the capabilities that the later steps read: whether it can
 * place the cursor, how many colours it has and whether it has a mouse. Up to the final call the
 * terminal is opened and queried but not switched to the program's modes, so refusals appear as
 * ordinary lines on standard error.
 */
#include "platform/host/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/command_line.h"
#include "platform/host/inheritance.h"
#include "platform/host/printable.h"
#include "platform/host/start_dir.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_caps.h"
#include "platform/host/terminal_host.h"
#include "platform/model/dos_files.h"
#include "platform/model/machine.h"

namespace {

constexpr int kRefused = 2;

// A terminal that cannot place the cursor: why, and the mend.
int refuse_terminal(const TerminalCaps& caps) {
    // Tested first because the messages below all quote the name. Unset and empty are told apart
    // only in the wording.
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        std::fprintf(stderr,
                     "marlgate: TERM is %s, so the kind of terminal is not known; set it to the terminal's name "
                     "(TERM=xterm-256color for most)\n",
                     term == nullptr ? "not set" : "empty");
        return kRefused;
    }
    const std::string shown = printable(term);
    // This field holds an errno value, with 0 for no failure.
    if (caps.terminfo_error != 0) {
        std::fprintf(stderr, "marlgate: the terminal's description (terminfo for TERM=%s) cannot be opened (%s)\n",
                     shown.c_str(), std::strerror(caps.terminfo_error));
        return kRefused;
    }
    if (caps.other_cursor) {
        std::fprintf(stderr,
                     "marlgate: the terminal's description (terminfo for TERM=%s) lacks the ESC [ sequences "
                     "MarlGate writes; run MarlGate in a terminal that takes them, such as xterm\n",
                     shown.c_str());
        return kRefused;
    }
    // No entry is guessed in its place: one of a name alike may send what
    // the terminal does not follow.
    if (caps.entry_missing) {
        std::fprintf(stderr,
                     "marlgate: the terminal's description (terminfo for TERM=%s) is not installed; install it "
                     "(on Debian: ncurses-term, or kitty-terminfo for kitty) or run MarlGate with "
                     "TERM=xterm-256color\n"
                     "marlgate: without root, copy it into ~/.terminfo: 'infocmp -x >entry.ti' where it is "
                     "installed (with the same TERM), then 'tic -x -o ~/.terminfo entry.ti' here; or name a "
                     "directory of entries in TERMINFO or TERMINFO_DIRS\n",
                     shown.c_str());
        return kRefused;
    }
    // Reached when TERM has a name and none of the causes above applies.
    std::fprintf(stderr,
                 "marlgate: this terminal (TERM=%s) cannot place the cursor; run MarlGate in a full-screen "
                 "terminal\n",
                 shown.c_str());
    return kRefused;
}

}  // namespace

int terminal_start_up(int argc, char** argv, void (*program)()) {
    // The test is whether there is an answer, not what it holds: an answer of 0 also ends the
    // start-up, with exit code 0.
    if (const auto answered = answer_command_line(argc, argv, stdout, stderr)) return *answered;
    std::string error;
    if (!inheritance_take(error)) {
        std::fprintf(stderr, "marlgate: %s\n", error.c_str());
        return kRefused;
    }
    if (!term_open(error)) {
        std::fprintf(stderr, "marlgate: %s\n", error.c_str());
        return kRefused;
    }
    // Valid only after term_open has succeeded, which loads what this reference points to.
    const TerminalCaps& caps = term_caps();
    if (!caps.places_cursor) return refuse_terminal(caps);
    if (!start_dir_acceptable(stderr)) return kRefused;

    MachineConfig config;
    // Eight colours are the threshold: a count of 8 or 256 gives mode 3, a count of 2 gives
    // MONO_MODE.
    config.video_mode = colour_adapter_for(caps.colours) ? 3 : MONO_MODE;
    config.ega_bios = false;
    config.mouse_driver = caps.mouse;
    // A signal that ends the program while it makes the task script takes
    // the new file with it.
    term_on_fatal_signal(dos::files::remove_unfinished);
    // Control does not come back from here, so no return follows and the signal cleanup has to be
    // registered beforehand.
    terminal_host_run(caps, config, program);
}
