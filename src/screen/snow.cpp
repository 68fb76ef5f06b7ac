// The wait on port 3DAh that guards every cell access when snow_check is on.
#include "screen/snow.h"

#include "platform/pc_map.h"

bool snow_wait() {
    disable();
    // A retrace already under way may be about to end: wait for the display
    // to come back first, so the access starts at the beginning of one.
    for (;;) {
        const uint8_t status = inportb(CGA_STATUS_PORT);
        if (status & STATUS_VERTICAL) return true;
        if (!(status & STATUS_BLANKED)) break;
    }
    while (!(inportb(CGA_STATUS_PORT) & STATUS_BLANKED)) {
    }
    return false;
}
