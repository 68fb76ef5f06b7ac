// The program's memory block on MS-DOS: one segment holding code, data,
// bss, the stack and, above it, the heap.
#pragma once

#include <cstdint>

// Set by the start-up code: the paragraphs of the block kept (at most 1000h).
extern "C" uint16_t dos_block_paragraphs;

// Function 4Ah: shrinks the block to the end of the stack, so that a
// program started next gets the rest: nothing may use the heap from then
// on, whatever it still holds.  Returns false when MS-DOS refuses.
bool dos_release_heap_space();
// Function 4Ah: takes the whole block back after a launch that failed.
void dos_reclaim_heap_space();
