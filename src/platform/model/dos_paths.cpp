// MS-DOS path names over the host file system.
#include "platform/model/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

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

int current_dir(std::string& text) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return errno;
    // The working directory may be unreachable ("(unreachable)/..."): it has
    // no DOS name.
    if (cwd[0] != '/') return ENOENT;
    text.assign(cwd + 1);
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    if (text.size() + 3 > kMaxDirText) return ENAMETOOLONG;
    return 0;
}

int change_dir(const char* dos) {
    std::string host;
    int err = to_host(dos, Last::folded, host);
    if (err != 0) return err;
    return chdir(host.c_str()) == 0 ? 0 : errno;
}

}  // namespace dos::paths
