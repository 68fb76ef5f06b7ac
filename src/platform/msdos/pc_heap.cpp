// The heap of platform/pc.h on MS-DOS: first fit over the part of the
// program's segment above the stack, each block behind a one-word header
// (its size, the low bit set while it is held), free neighbours merged when
// a block is given back.
#include <cstring>

#include "platform/msdos/dos_memory.h"
#include "platform/pc.h"

extern "C" char __stack_top[];
uint16_t dos_block_paragraphs;

namespace {

constexpr uint16_t kHeld = 1;

struct Arena {
    uint16_t* first;  // the first header
    uint32_t end;     // offset where the block MS-DOS gave ends
};

uint16_t to_offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

Arena arena() { return {reinterpret_cast<uint16_t*>(__stack_top), uint32_t{dos_block_paragraphs} * 16}; }

// The heap is laid out on its first use, once the block's size is known.
bool laid_out = false;

uint16_t* next(uint16_t* h) { return h + (*h & ~kHeld) / 2; }

bool at_end(const Arena& a, const uint16_t* h) { return to_offset(h) + 2u > a.end || *h == 0; }

void lay_out() {
    const Arena a = arena();
    const uint32_t bytes = (a.end - to_offset(a.first)) & ~uint32_t{1};
    // The last word stays 0: the end marker.
    a.first[0] = static_cast<uint16_t>(bytes - 2);
    *reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(a.first) + bytes - 2) = 0;
    laid_out = true;
}

void merge_free_runs() {
    const Arena a = arena();
    for (uint16_t* h = a.first; !at_end(a, h); h = next(h)) {
        if (*h & kHeld) continue;
        uint16_t* n = next(h);
        while (!at_end(a, n) && !(*n & kHeld)) {
            *h = static_cast<uint16_t>(*h + *n);
            n = next(h);
        }
    }
}

}  // namespace

void* heap_calloc(uint16_t count, uint16_t size) {
    const uint32_t bytes = uint32_t{count} * size;
    if (bytes > 0xFFF0) return nullptr;
    if (!laid_out) lay_out();
    const auto need = static_cast<uint16_t>((bytes + 2 + 1) & ~uint32_t{1});
    const Arena a = arena();
    for (uint16_t* h = a.first; !at_end(a, h); h = next(h)) {
        if ((*h & kHeld) || *h < need) continue;
        // Split when the rest can hold a header and a word.
        if (*h - need >= 4) {
            uint16_t* rest = h + need / 2;
            *rest = static_cast<uint16_t>(*h - need);
            *h = need;
        }
        *h |= kHeld;
        std::memset(h + 1, 0, static_cast<size_t>((*h & ~kHeld) - 2));
        return h + 1;
    }
    return nullptr;
}

void heap_free(void* block) {
    if (block == nullptr) return;
    static_cast<uint16_t*>(block)[-1] &= static_cast<uint16_t>(~kHeld);
    merge_free_runs();
}
