// Function 4Bh: where a program is found and what it is given.
#include "platform/model/dos_exec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/model/dos_paths.h"

namespace dos::exec {

static bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `dir` that stands for `program`: the name as it is written
// when an entry has it, else the one that matches it without regard to case
// (DOS names have none), as an install copied from a DOS disk spells it.
static std::string entry_for(const std::string& dir, const char* program) {
    std::string path = dir + '/' + program;
    struct stat st;
    std::string folded;
    if (lstat(path.c_str(), &st) != 0 && dos::paths::find_folded(dir, program, folded)) path = dir + '/' + folded;
    return path;
}

int find_program(const char* program, std::string& path) {
    if (std::strpbrk(program, "\\/:") != nullptr) {
        int err = dos::paths::to_host(program, dos::paths::Last::exact, path);
        if (err != 0) return err;
        return is_regular_file(path) ? 0 : ENOENT;
    }
    if (*program == '\0') return ENOENT;
    std::string dirs = ".";
    if (const char* env = std::getenv("PATH")) {
        dirs += ':';
        dirs += env;
    }
    // As a shell searches: a file that may not be run is passed over, and
    // the search fails on it only when none later can be run.
    int err = ENOENT;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = entry_for(end > start ? dirs.substr(start, end - start) : std::string("."), program);
        if (is_regular_file(candidate)) {
            if (faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) {
                path = candidate;
                return 0;
            }
            err = EACCES;
        }
        start = end + 1;
    }
    return err;
}

std::vector<std::string> arguments(const char* program, const unsigned char* tail) {
    const char* base = program;
    for (const char* p = program; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    }
    std::vector<std::string> args;
    const char* dot = std::strchr(base, '.');
    args.emplace_back(base, dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base));

    size_t length = tail[0];
    const char* text = reinterpret_cast<const char*>(tail + 1);
    size_t i = 0;
    while (i < length && text[i] != '\r') {
        while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        if (i > start) args.emplace_back(text + start, i - start);
    }
    return args;
}

}  // namespace dos::exec
