/*
 * Works out the status byte from the time alone, keeping no state between reads.
 */
#include "platform/model/crt_status.h"

namespace crt {

uint8_t status_at(uint64_t ns) {
    const uint64_t in_frame = ns % kFrameNs;
    const uint64_t line = in_frame / kLineNs;
    const uint64_t in_line = in_frame % kLineNs;
    // Multiplied across because 63690 / 114 is not whole; a line shows through in_line 44694.
    const bool shown = line < kShownLines && in_line * kCharTimes < kShownCharTimes * kLineNs;
    uint8_t status = shown ? 0x00 : 0x01;
    if (line >= kSyncFirstLine && line <= kSyncLastLine) status |= 0x08;
    return status;
}

}  // namespace crt
