#include "platform/host/command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/host/printable.h"

namespace {

constexpr const char* kUsage =
    "Usage: marlgate [--help | --version]\n"
    "A full-screen menu of nine tasks for a CAD program: pick a task and, to edit,\n"
    "plot, printer plot or convert, a drawing (*.dwg) of the current directory.\n"
    "MarlGate writes the task script $$$.scr in the directory it was started in\n"
    "and hands over to the CAD program as \"acad.exe x $$$\".  Start it where your\n"
    "drawings are; acad.exe is looked for there, then along PATH.\n"
    "\n"
    "Keys: Up, Down move; Left, Right change column in the drawing list; Enter\n"
    "chooses; Esc goes back (and leaves from the menu); F10 shows again.  The\n"
    "mouse moves the highlight; left button chooses, right one shows again.\n"
    "\n"
    "Environment: TERM, COLORTERM (truecolor or 24bit: exact colours), ESCDELAY\n"
    "(milliseconds that tell a lone Esc, 100 by default), PATH.\n"
    "\n"
    "Exit status: 0 done or left; 1 acad.exe could not be started or $$$.scr\n"
    "could not be made; 2 no usable terminal, start-up directory or argument;\n"
    "3, 8, 10, 11 the screen ran out of memory or windows; else acad.exe's own.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end the options; MarlGate takes no other argument\n"
    "See marlgate(1).\n";

// An answer that cannot be written is a failure, not a silent success
// (`marlgate --help > /dev/full`).
int answer(std::FILE* out, std::FILE* err, const char* text) {
    // Cleared so that a stale error is not reported below; if the failure sets none, EIO stands
    // in.
    errno = 0;
    // fputs may only fill the buffer, so a full device can show up no earlier than the flush.
    if (std::fputs(text, out) >= 0 && std::fflush(out) == 0) return 0;
    std::fprintf(err, "marlgate: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 2;
}

}  // namespace

std::optional<int> answer_command_line(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    // Every argument is looked at before any is answered, so that one the
    // program does not know is refused wherever it stands; of the known
    // ones the first is answered.  The first "--" ends the options, as
    // for every Unix program: what follows it is an operand, which the
    // program takes none of.
    const char* text = nullptr;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        const char* answers = nullptr;
        if (options && (arg == "--help" || arg == "-h")) answers = kUsage;
        if (options && arg == "--version") answers = "marlgate " MARLGATE_VERSION "\n";
        if (answers == nullptr) {
            std::fprintf(err, "marlgate: unknown argument '%s'\nTry 'marlgate --help'.\n", printable(arg).c_str());
            return 2;
        }
        if (text == nullptr) text = answers;
    }
    if (text == nullptr) return std::nullopt;
    return answer(out, err, text);
}
