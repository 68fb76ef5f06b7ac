// The wait on port 3DAh that guards every cell access when snow_check is on.
#include "screen/snow.h"

namespace {

constexpr uint16_t STATUS_PORT = 0x3DA;
constexpr uint8_t STATUS_BLANKED = 0x01;   // horizontal or vertical retrace
constexpr uint8_t STATUS_VERTICAL = 0x08;  // vertical retrace

}  // namespace

bool snow_wait() {
    disable();
    // A retrace already under way may be about to end: wait for the display
    // to come back first, so the access starts at the beginning of one.
    for (;;) {
        const uint8_t status = inportb(STATUS_PORT);
        if (status & STATUS_VERTICAL) return true;
        if (!(status & STATUS_BLANKED)) break;
    }
    while (!(inportb(STATUS_PORT) & STATUS_BLANKED)) {
    }
    return false;
}
