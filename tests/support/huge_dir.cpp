/*
 * Fills a directory with empty files whose names and creation order are fixed by the entry number.
 */
#include "support/huge_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

std::string huge_name(int k) {
    char name[16];
    if (k >= kHugeEntries - 10) {
        std::snprintf(name, sizeof name, "_%07d.DWG", k);
    } else {
        std::snprintf(name, sizeof name, k % 2 == 0 ? "d%07d.dwg" : "D%07d.DWG", k);
    }
    return name;
}

bool make_huge_entries(const std::filesystem::path& dir) {
    for (int i = 1; i <= kHugeEntries; ++i) {
        // 7919 shares no factor with 100000, so each number comes up once: 7919 first, 0 last.
        const int k = static_cast<int>((int64_t{i} * 7919) % kHugeEntries);
        const int fd = ::open((dir / huge_name(k)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        ::close(fd);
    }
    return true;
}
