// Find first / find next over host directories.
#include "platform/model/dos_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/model/dos_names.h"
#include "platform/model/dos_paths.h"

namespace dos::search {

namespace {

// Offsets in the transfer area.
constexpr size_t kDrive = 0x00, kTemplate = 0x01, kMask = 0x0C, kId = 0x0D;
// The name field is the last one and is kNameBytes long, the longest name plus its closing zero.
constexpr size_t kAttr = 0x15, kTime = 0x16, kDate = 0x18, kSize = 0x1A, kName = 0x1E;
constexpr size_t kNameBytes = dos::names::kMaxName + 1;

struct Candidate {
    // Holds no closing zero when the name has full length, so it may only be compared over its
    // whole size. The zero padding makes AB sort ahead of ABC.
    char key[dos::names::kMaxName];  // upper-cased, padded with zeros
    char name[kNameBytes];
    uint8_t type;  // d_type
};

// Heap order: the lowest upper-cased name on top; names equal but for case
// (a case-sensitive host) in byte order, so every listing is the same.
bool after(const Candidate& a, const Candidate& b) {
    // The standard heap functions keep the greatest element on top, so this "comes after" test is
    // what puts the lowest name there.
    int c = std::memcmp(a.key, b.key, sizeof a.key);
    if (c != 0) return c > 0;
    return std::strcmp(a.name, b.name) > 0;
}

// Has no destructor that closes dirfd: until the search is in the live list the caller must close
// it, afterwards drop does. The descriptor stays open because the names in the heap are looked up
// relative to it.
struct Search {
    uint32_t id = 0;
    int dirfd = -1;
    uint64_t used = 0;
    std::vector<Candidate> heap;
};

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint32_t get32(const uint8_t* p) {
    // Each byte is widened before its shift, so a top byte of 80h or more does not run into the
    // sign bit of an int.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The DOS time and date words of a host time, in local time, held within
// the years DOS can express (1980-2107).
void put_time_date(uint8_t* dta, time_t t) {
    struct tm tm;
    // 1 January 1980, midnight: kept for earlier years and for a time that localtime_r cannot
    // convert.
    uint16_t time_word = 0, date_word = (0 << 9) | (1 << 5) | 1;
    if (localtime_r(&t, &tm) != nullptr) {
        int year = tm.tm_year + 1900;
        if (year > 2107) {
            // Seconds are stored halved, so 29 stands for 58, the last even second of the day.
            time_word = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
            date_word = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        } else if (year >= 1980) {
            // 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 6DAFh; an odd second is rounded down.
            time_word = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
            date_word = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
        }
    }
    put16(dta + kTime, time_word);
    put16(dta + kDate, date_word);
}

// Splits a pattern into its directory and name parts and opens the
// directory into `fd`.  Returns 0, or the errno.
int open_pattern_dir(const char* pattern, const char** name_part, int& fd) {
    const char* cut = pattern;
    // Steps over a drive prefix, so that C:*.TXT yields the name *.TXT although it has no
    // separator.
    if (pattern[0] != '\0' && pattern[1] == ':') cut = pattern + 2;
    for (const char* p = cut; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') cut = p + 1;
    }
    *name_part = cut;
    // A pattern that ends in a separator or is only a drive names no entry; it is refused before
    // anything is opened.
    if (*cut == '\0') return ENOENT;
    std::string dir;
    std::string dos_dir(pattern, cut);
    // A bare drive means the current directory, and only C: is accepted here. With a path after
    // it, as in C:\SUB\, the whole text goes to to_host instead.
    if (dos_dir.size() == 2 && dos_dir[1] == ':') {
        if (dos::names::upper(dos_dir[0]) != 'C') return ENODEV;
        dir.push_back('.');
    } else if (dos_dir.empty()) {
        dir.push_back('.');
    } else {
        int err = dos::paths::to_host(dos_dir.c_str(), dos::paths::Last::folded, dir);
        if (err != 0) return err;
    }
    fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? 0 : errno;
}

// The matching entries of an open directory, in no order.
int read_candidates(int dirfd, const char tmpl[11], uint8_t mask, std::vector<Candidate>& out) {
    // closedir also closes the descriptor its stream was made from, so the stream gets a duplicate
    // and the caller's dirfd stays usable for the later fstatat calls.
    int fd = dup(dirfd);
    if (fd < 0) return errno;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        // Saved first, since close may overwrite errno. After a failed fdopendir the duplicate is
        // still ours to close.
        int err = errno;
        close(fd);
        return err;
    }
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        // Only an early sieve: a link or an entry of unknown type gets through and is judged in
        // take, once its real type is known.
        if (e->d_type == DT_DIR && (mask & kAttrDirectory) == 0) continue;
        // Counting stops one past the limit, which is enough to tell that a host name is too long
        // for the arrays below.
        size_t len = strnlen(n, dos::names::kMaxName + 1);
        if (len > dos::names::kMaxName || !dos::names::valid_name(n) || dos::names::device_name(n) ||
            !dos::names::template_matches(tmpl, n)) {
            continue;
        }
        // The zero fill supplies both the padding of key and the end of name, as only len bytes
        // are copied.
        Candidate c{};
        for (size_t i = 0; i < len; ++i) c.key[i] = dos::names::upper(n[i]);
        std::memcpy(c.name, n, len);
        c.type = e->d_type;
        out.push_back(c);
    }
    closedir(d);
    return 0;
}

}  // namespace

struct Searches::Impl {
    std::vector<Search> live;
    uint32_t last_id = 0;
    uint64_t clock = 0;

    // Erasing moves later searches down one place, so indexes and references into live must not be
    // used afterwards.
    void drop(size_t i) {
        close(live[i].dirfd);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The lowest name left that can be stat'ed and that the mask lets
    // through, into the transfer area.
    int take(Search& s, uint8_t mask, uint8_t* dta) {
        while (!s.heap.empty()) {
            std::pop_heap(s.heap.begin(), s.heap.end(), after);
            Candidate c = s.heap.back();
            s.heap.pop_back();
            struct stat st;
            if (fstatat(s.dirfd, c.name, &st, 0) != 0) continue;
            // A FIFO, socket or device node is no file DOS could open.
            bool dir = S_ISDIR(st.st_mode);
            if (!dir && !S_ISREG(st.st_mode)) continue;
            if (dir && (mask & kAttrDirectory) == 0) continue;
            uint8_t attr = dir ? kAttrDirectory : kAttrArchive;
            if (faccessat(s.dirfd, c.name, W_OK, 0) != 0) attr |= kAttrReadOnly;
            dta[kAttr] = attr;
            put_time_date(dta, st.st_mtime);
            put32(dta + kSize, st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size));
            std::memcpy(dta + kName, c.name, kNameBytes);
            return 0;
        }
        return kNoMoreFiles;
    }

    // The mask is read back from the transfer area on each call. A search that runs out is dropped
    // at once, which ends the use of s, and a further find next with its number gets ENOENT.
    int advance(size_t i, uint8_t* dta) {
        Search& s = live[i];
        s.used = ++clock;
        int err = take(s, dta[kMask], dta);
        if (err != 0) drop(i);
        return err;
    }
};

Searches::Searches() : impl_(std::make_unique<Impl>()) {}

Searches::~Searches() {
    while (!impl_->live.empty()) impl_->drop(impl_->live.size() - 1);
}

int Searches::first(const char* pattern, uint8_t mask, uint8_t* dta) {
    const char* name_part = nullptr;
    int fd = -1;
    const int opened = open_pattern_dir(pattern, &name_part, fd);
    if (opened != 0) return opened;
    Search s;
    s.dirfd = fd;
    s.id = ++impl_->last_id;
    char tmpl[11];
    dos::names::make_template(name_part, tmpl);
    int err = read_candidates(fd, tmpl, mask, s.heap);
    // A directory removed while it was open lists nothing, as an empty one.
    struct stat st;
    if (err == 0 && s.heap.empty() && fstat(fd, &st) == 0 && st.st_nlink == 0) err = ENOENT;
    if (err != 0) {
        close(fd);
        return err;
    }
    std::make_heap(s.heap.begin(), s.heap.end(), after);

    std::vector<Search>& live = impl_->live;
    if (live.size() >= kMaxSearches) {
        auto oldest = std::min_element(live.begin(), live.end(),
                                       [](const Search& a, const Search& b) { return a.used < b.used; });
        impl_->drop(static_cast<size_t>(oldest - live.begin()));
    }
    live.push_back(std::move(s));

    std::memset(dta, 0, kTransferAreaBytes);
    dta[kDrive] = 3;  // C:, counted from 1
    std::memcpy(dta + kTemplate, tmpl, sizeof tmpl);
    dta[kMask] = mask;
    put32(dta + kId, live.back().id);
    return impl_->advance(live.size() - 1, dta);
}

int Searches::next(uint8_t* dta) {
    uint32_t id = get32(dta + kId);
    std::vector<Search>& live = impl_->live;
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i].id == id) return impl_->advance(i, dta);
    }
    return kNoMoreFiles;
}

}  // namespace dos::search
