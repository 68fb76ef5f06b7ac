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

// A wait with no deadline of its own.
constexpr uint64_t kNoDeadline = UINT64_MAX;

// What is left of the time to `deadline` from `now`, at most `cap`.
inline uint64_t remaining(uint64_t deadline, uint64_t now, uint64_t cap) {
    if (deadline <= now) return 0;
    return deadline - now < cap ? deadline - now : cap;
}
