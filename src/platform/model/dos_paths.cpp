// MS-DOS path names over the host file system.
#include "platform/model/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/model/dos_names.h"

namespace dos::paths {

static bool is_separator(char c) { return c == '\\' || c == '/'; }

bool find_folded(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    bool any = false;
    while (const dirent* e = readdir(d)) {
        if (!dos::names::same_folded(e->d_name, name.c_str())) continue;
        if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

// Appends one component to `host`, folding its case when no entry has the
// name exactly.
static void append_component(std::string& host, const std::string& name, bool fold) {
    std::string exact = host;
    if (!exact.empty() && exact.back() != '/') exact += '/';
    exact += name;
    struct stat st;
    std::string folded;
    if (fold && name != "." && name != ".." && lstat(exact.c_str(), &st) != 0 && find_folded(host, name, folded)) {
        exact.resize(exact.size() - name.size());
        exact += folded;
    }
    host = exact;
}

int to_host(const char* dos, Last last, std::string& host) {
    const char* p = dos;
    if (p[0] != '\0' && p[1] == ':') {
        if (dos::names::upper(p[0]) != 'C') return ENODEV;
        p += 2;
    }
    if (*p == '\0') return ENOENT;
    host.clear();
    if (is_separator(*p)) host.push_back('/');
    while (*p != '\0') {
        while (is_separator(*p)) ++p;
        const char* start = p;
        while (*p != '\0' && !is_separator(*p)) ++p;
        if (p == start) break;
        std::string name(start, p);
        while (is_separator(*p)) ++p;
        bool fold = *p != '\0' || last == Last::folded;
        append_component(host, name, fold);
    }
    if (host.empty()) host.push_back('.');
    return 0;
}

static Unfit char_fit(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return Unfit::control;
    if (c == ' ') return Unfit::space;
    if (c == '\\') return Unfit::backslash;
    if (std::strchr("*?:\"<>|", c) != nullptr) return Unfit::reserved;
    return Unfit::none;
}

Unfit fit_of(const std::string& host, std::string* part) {
    for (char c : host) {
        const Unfit fit = char_fit(c);
        if (fit == Unfit::none) continue;
        if (part != nullptr) part->assign(1, c);
        return fit;
    }
    for (size_t from = 0; from < host.size();) {
        size_t end = host.find('/', from);
        if (end == std::string::npos) end = host.size();
        const std::string name = host.substr(from, end - from);
        if (!name.empty() && dos::names::device_name(name.c_str())) {
            if (part != nullptr) *part = name;
            return Unfit::device;
        }
        from = end + 1;
    }
    // "C:" and the path; the root "/" is "C:\".
    return 2 + host.size() > DOS_PATH_MAX ? Unfit::too_long : Unfit::none;
}

// An absolute path without ".", ".." or empty names, as a shell keeps $PWD.
static bool plain_absolute(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (path == "/") return true;
    size_t from = 1;
    for (;;) {
        size_t end = path.find('/', from);
        std::string name = path.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (name.empty() || name == "." || name == "..") return false;
        if (end == std::string::npos) return true;
        from = end + 1;
    }
}

static bool same_directory(const char* a, const char* b) {
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The working directory as the host resolves it; the working directory may
// be unreachable ("(unreachable)/..."): it has no path then.
static int working_dir(std::string& path) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return errno;
    if (cwd[0] != '/') return ENOENT;
    path = cwd;
    return 0;
}

int find_start(StartDir& start) {
    int err = working_dir(start.real);
    if (err != 0) return err;
    start.shown = start.real;
    const char* pwd = std::getenv("PWD");
    if (pwd == nullptr || !plain_absolute(pwd) || !same_directory(pwd, start.real.c_str())) return 0;
    if (fit_of(pwd) == Unfit::none || fit_of(start.real) != Unfit::none) start.shown = pwd;
    return 0;
}

// The path a resolved host directory is shown by: below the start-up
// directory, below the path that one is shown by.
static std::string shown_path(const StartDir& start, const std::string& real) {
    const std::string& base = start.real;
    if (base.empty() || real.compare(0, base.size(), base) != 0) return real;
    std::string rest = real.substr(base.size());
    if (base != "/") {
        if (!rest.empty() && rest[0] != '/') return real;  // a sibling, such as /a/bc beside /a/b
        if (!rest.empty()) rest.erase(0, 1);
    }
    if (rest.empty()) return start.shown;
    return start.shown == "/" ? "/" + rest : start.shown + "/" + rest;
}

// The text of a resolved host directory, without "C:\".
static int text_of(const StartDir& start, const std::string& real, std::string& text) {
    const std::string shown = shown_path(start, real);
    switch (fit_of(shown)) {
        case Unfit::none:
            break;
        case Unfit::too_long:
            return ENAMETOOLONG;
        default:
            return ENOENT;
    }
    text.assign(shown, 1);
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return 0;
}

int current_dir(const StartDir& start, std::string& text) {
    std::string real;
    int err = working_dir(real);
    return err != 0 ? err : text_of(start, real, text);
}

int change_dir(const StartDir& start, const char* dos) {
    std::string host;
    int err = to_host(dos, Last::folded, host);
    if (err != 0) return err;
    if (start.handle >= 0 && (host == start.shown || host == start.real)) {
        return fchdir(start.handle) == 0 ? 0 : errno;
    }
    // Checked before the change, so that a refused change leaves the
    // current directory where it was.
    char real[PATH_MAX];
    if (realpath(host.c_str(), real) == nullptr) return errno;
    std::string text;
    if (text_of(start, real, text) != 0) return ENOENT;
    return chdir(host.c_str()) == 0 ? 0 : errno;
}

}  // namespace dos::paths
