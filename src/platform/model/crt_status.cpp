/*
 * Derives the status byte purely from the time passed in, keeping no state between calls.
 */
#include "platform/model/crt_status.h"

#include "platform/pc_map.h"

namespace crt {

uint8_t status_at(uint64_t ns) {
    const uint64_t in_frame = ns % kFrameNs;
    const uint64_t line = in_frame / kLineNs;
    const uint64_t in_line = in_frame % kLineNs;
    // Cross-multiplied, so no division rounds the limit: a shown line blanks from 44695 ns on.
    const bool shown = line < kShownLines && in_line * kCharTimes < kShownCharTimes * kLineNs;
    uint8_t status = shown ? 0 : STATUS_BLANKED;
    if (line >= kSyncFirstLine && line <= kSyncLastLine) status |= STATUS_VERTICAL;
    return status;
}

}  // namespace crt
