// Snow avoidance on the colour graphics adapter: a cell access made while
// the display is drawing shows as snow, so each access waits for a retrace.
#pragma once

#include "platform/pc.h"

// Holds interrupts off and waits for the next horizontal retrace to begin,
// or returns at once during a vertical retrace (then true, and the caller
// may write a burst).  Returns with interrupts off.
bool snow_wait();

// Ends one guarded access: interrupts go back to what the operation found
// on entry, so a caller that held them off keeps them off.
inline void snow_release(bool interrupts_were_on) {
    if (interrupts_were_on) enable();
}
