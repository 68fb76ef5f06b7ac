// The directory of a hundred thousand drawings that the directory search
// is tried on.  Making it takes seconds, so a suite run makes it once
// (tests/huge_dir/make_huge_dir.cpp) and every test that needs it reads
// where it is from the file MARLGATE_HUGE_DIR_RECORD names; a test program
// run by hand makes its own.
#pragma once

#include <filesystem>
#include <string>

constexpr int kHugeEntries = 100000;

// In the ordering by upper-cased name, "d0000000.dwg" (made last, in lower
// case) comes first; in plain byte order "D0000001.DWG" and the "_" names
// would come before it.  The "_" names sort after every "D" one.
std::string huge_name(int k);

// Makes the entries in `dir`, in a scattered order, entry 0 last.  False,
// with errno set, when one cannot be made.
bool make_huge_entries(const std::filesystem::path& dir);
