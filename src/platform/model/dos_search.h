// Find first / find next (functions 4Eh and 4Fh) over host directories.
//
// Find first reads the directory once (names and entry types), keeps the
// entries whose names are valid 8.3 names matching the pattern (never a
// device name), and orders
// them by their upper-cased names as a heap, so a search that stops early
// (a screen of names) never pays for ordering the rest.  Each find next
// takes the lowest name left and only then stats it (links followed); an
// entry that cannot be stat'ed, or is neither a regular file nor a
// directory, is passed over.
//
// The transfer area keeps DOS's layout: bytes 0-20 the search state (drive,
// template, attribute mask, the search's number), 15h attribute, 16h time,
// 18h date, 1Ah size, 1Eh the name.  The entries themselves stay here; a
// few searches are kept, the least recently used one given up first.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>

namespace dos::search {

// Host entries are never hidden, system or labels: a name starting with a
// dot is no 8.3 name, so only the directory bit of a mask selects anything.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr size_t kTransferAreaBytes = 43;  // what a find writes
constexpr size_t kMaxSearches = 8;
// The error of a search that finds nothing (more) in a directory it read,
// MS-DOS's "no more files": a code of its own, so that a directory that
// is not there, or no longer (removed while it was current), is told from
// one that holds no match.
constexpr int kNoMoreFiles = ENODATA;

class Searches {
public:
    Searches();
    ~Searches();
    Searches(const Searches&) = delete;
    Searches& operator=(const Searches&) = delete;

    // Both return 0 with the entry in `dta`, or an errno (kNoMoreFiles
    // when nothing, or nothing more, matches).
    int first(const char* pattern, uint8_t mask, uint8_t* dta);
    int next(uint8_t* dta);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dos::search
