// The pty benchmark's settings, and the median its figures are.
#pragma once

#include <algorithm>
#include <vector>

struct Settings {
    int runs = 5;
    int idle_s = 5;
    int moves = 20;
    int paste_mb = 50;
    int paste_s = 120;  // the longest a paste is given
};

template <typename T>
double median(std::vector<T> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? static_cast<double>(v[n / 2])
                      : (static_cast<double>(v[n / 2 - 1]) + static_cast<double>(v[n / 2])) / 2;
}
