// The program's memory block on MS-DOS: one segment holding code, data,
// bss, the stack and, above it, the heap.
#pragma once

#include <cstdint>

// Set by the start-up code: the paragraphs of the block kept (at most 1000h).
extern "C" uint16_t dos_block_paragraphs;
