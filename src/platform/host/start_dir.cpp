// The refusal of a start-up directory the DOS view cannot show, before the
// terminal is touched.
#include "platform/host/start_dir.h"

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/host/printable.h"
#include "platform/model/dos_paths.h"

bool start_dir_acceptable(std::FILE* err) {
    using dos::paths::Unfit;
    dos::paths::StartDir start;
    // A non-zero result is an errno value, ready for strerror. It ends the check here with a
    // message of its own, since there is then no path to judge.
    if (const int e = dos::paths::find_start(start); e != 0) {
        std::fprintf(err, "marlgate: cannot find the start-up directory (%s)\n", std::strerror(e));
        return false;
    }
    std::string reason, part;
    // Ends the last message for every reason that lies in a name: "a space in a name" is followed
    // by "in a directory whose path has none". Only the length case replaces it.
    const char* instead = "whose path has none";
    switch (dos::paths::fit_of(start.shown, &part)) {
        case Unfit::none:
            return true;
        case Unfit::control:
            reason = "a control character in a name";
            break;
        case Unfit::space:
            reason = "a space in a name";
            break;
        case Unfit::backslash:
            reason = "a \"\\\" in a name";
            break;
        case Unfit::reserved:
            reason = "a \"" + part + "\" in a name";
            break;
        case Unfit::device:
            reason = "\"" + part + "\", a name DOS keeps for a device";
            break;
        case Unfit::too_long:
            // The length reported is two more than the text shown: a path of 70 characters counts
            // as 72.
            reason = std::to_string(2 + start.shown.size()) + " characters as a DOS path, more than " +
                     std::to_string(DOS_PATH_MAX);
            instead = "with a shorter path";
            break;
    }
    // The path may hold the very control characters being refused, so it goes through printable
    // first.
    std::fprintf(err,
                 "marlgate: the DOS view cannot show this directory (%s: %s); start MarlGate in a directory %s (a "
                 "link to it will do)\n",
                 printable(start.shown).c_str(), reason.c_str(), instead);
    return false;
}
