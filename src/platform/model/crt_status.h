// The colour graphics adapter's status port, from the clock: 262 lines of
// 63.69 us a frame; the display is enabled for the first 80 of 114
// character times of each of the first 200 lines (STATUS_BLANKED outside
// them), and the vertical sync (STATUS_VERTICAL) is lines 224-239.
#pragma once

#include <cstdint>

namespace crt {

constexpr uint64_t kLineNs = 63690;
constexpr uint64_t kLinesPerFrame = 262;
constexpr uint64_t kFrameNs = kLineNs * kLinesPerFrame;
constexpr uint64_t kCharTimes = 114;
constexpr uint64_t kShownCharTimes = 80;
constexpr uint64_t kShownLines = 200;
constexpr uint64_t kSyncFirstLine = 224;
constexpr uint64_t kSyncLastLine = 239;

// The status byte at `ns` nanoseconds after the adapter started.
uint8_t status_at(uint64_t ns);

}  // namespace crt
