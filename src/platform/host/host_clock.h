// The terminal host's clock: monotonic nanoseconds, the one time base of
// its pacing, refresh and input deadlines.
#pragma once

#include <cstdint>
#include <ctime>

inline uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

constexpr uint64_t kMs = 1'000'000;
