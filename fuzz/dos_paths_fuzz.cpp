// DOS path names over the host file system, on arbitrary texts, inside a
// scratch directory of mixed-case names, high bytes and links that loop,
// dangle or lead up.  The input up to its first NUL is the DOS text.
//
// What must hold for to_host:
// - it answers 0, ENODEV (a drive other than C:) or ENOENT (nothing after
//   the drive), nothing else;
// - a host path is a plain POSIX path: not empty, no "\", no empty
//   component, no "/" at the end but for the root itself, rooted exactly
//   when the DOS text is, never longer than the text;
// - its components are the text's, in order, each the same without regard
//   to case; one that differs was taken because the exact name has no
//   entry and the folded one has; the last one is exact when asked so.
// The directory search and change of directory run on the same text and
// must not fail in any other way than by their answers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/model/dos_names.h"
#include "platform/model/dos_paths.h"
#include "platform/model/dos_search.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

fs::path scratch;
int scratch_fd = -1;
dos::paths::StartDir start_dir;

void remove_scratch() {
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(scratch, ec);
}

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0644);
    check(fd >= 0);
    ::close(fd);
}

void make_scratch() {
    std::string pattern = (fs::temp_directory_path() / "marlgate-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr);
    scratch = pattern;
    touch(scratch / "Sub/Deep/HOUSE.DWG");
    touch(scratch / "sub/plan.dwg");
    touch(scratch / "MiXeD.Dwg");
    touch(scratch / "a.b");
    touch(scratch / "\x80\xff.dwg");
    touch(scratch / "caf\xe9");
    fs::create_directory(scratch / "Draw");
    fs::create_symlink("loop2", scratch / "loop1");
    fs::create_symlink("loop1", scratch / "loop2");
    fs::create_symlink("missing", scratch / "Dangling");
    fs::create_symlink("..", scratch / "Draw/Up");
    fs::create_symlink(".", scratch / "Draw/Here");
    fs::current_path(scratch);
    scratch_fd = ::open(".", O_RDONLY | O_DIRECTORY);
    check(scratch_fd >= 0);
    check(dos::paths::find_start(start_dir) == 0);
    std::atexit(remove_scratch);
}

bool separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> split(const char* p, bool (*is_sep)(char)) {
    std::vector<std::string> parts;
    while (*p != '\0') {
        while (*p != '\0' && is_sep(*p)) ++p;
        const char* start = p;
        while (*p != '\0' && !is_sep(*p)) ++p;
        if (p != start) parts.emplace_back(start, p);
    }
    return parts;
}

void check_to_host(const std::string& text, dos::paths::Last last) {
    std::string host = "(untouched)";
    const int err = dos::paths::to_host(text.c_str(), last, host);
    const char* rest = text.c_str();
    const bool drive = text.size() >= 2 && text[1] == ':';
    if (drive) rest += 2;
    if (drive && dos::names::upper(text[0]) != 'C') {
        check(err == ENODEV);
        return;
    }
    if (*rest == '\0') {
        check(err == ENOENT);
        return;
    }
    check(err == 0);
    check(!host.empty());
    check(host.find('\\') == std::string::npos);
    check(host.find("//") == std::string::npos);
    check(host == "/" || host.back() != '/');
    check(host.size() <= std::strlen(rest) + 1);
    const bool rooted = separator(*rest);
    check((host[0] == '/') == rooted);

    const std::vector<std::string> want = split(rest, separator);
    const std::vector<std::string> got = split(host.c_str(), [](char c) { return c == '/'; });
    if (want.empty()) {
        check(host == "/");
        return;
    }
    check(got.size() == want.size());
    std::string dir = rooted ? "/" : "";
    for (size_t i = 0; i < want.size(); ++i) {
        check(dos::names::same_folded(got[i].c_str(), want[i].c_str()));
        const bool is_last = i + 1 == want.size();
        if (is_last && last == dos::paths::Last::exact) check(got[i] == want[i]);
        if (got[i] != want[i]) {
            struct stat st;
            check(lstat((dir + want[i]).c_str(), &st) != 0);
            check(lstat((dir + got[i]).c_str(), &st) == 0);
        }
        dir += got[i] + "/";
    }
}

void run_search(const std::string& text) {
    using namespace dos::search;
    Searches searches;
    uint8_t dta[kTransferAreaBytes + 8];
    std::memset(dta, 0xA5, sizeof dta);
    int err = searches.first(text.c_str(), 0x15, dta);
    for (int n = 0; err == 0 && n < 300; ++n) {
        const char* name = reinterpret_cast<const char*>(dta + 0x1E);
        check(strnlen(name, 13) <= dos::names::kMaxName);
        check(dos::names::valid_name(name));
        check((dta[0x15] & ~(kAttrReadOnly | kAttrDirectory | kAttrArchive)) == 0);
        err = searches.next(dta);
    }
    for (size_t i = kTransferAreaBytes; i < sizeof dta; ++i) check(dta[i] == 0xA5);
}

void run_change_dir(const std::string& text) {
    if (dos::paths::change_dir(start_dir, text.c_str()) == 0) {
        std::string dir;
        if (dos::paths::current_dir(start_dir, dir) == 0) check(dir.size() + 3 <= DOS_PATH_MAX);
    }
    check(fchdir(scratch_fd) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, size));
    check_to_host(text, dos::paths::Last::exact);
    check_to_host(text, dos::paths::Last::folded);
    const bool drive = text.size() >= 2 && text[1] == ':';
    if (!drive) {
        std::string a, b;
        int ea = dos::paths::to_host(text.c_str(), dos::paths::Last::folded, a);
        int eb = dos::paths::to_host(("c:" + text).c_str(), dos::paths::Last::folded, b);
        check(ea == eb && (ea != 0 || a == b));
    }
    run_search(text);
    run_change_dir(text);
    return 0;
}
