// The program's heap: a bounded arena in conventional memory, handed out in
// zero-filled, paragraph-aligned blocks, first fit, free neighbours merged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class Heap {
public:
    // The arena is `bytes` bytes at `base` (paragraph aligned).
    Heap(uint8_t* base, uint32_t bytes);

    // A zero-filled block of at least `bytes` bytes, or null when no free
    // run is long enough.  A request for 0 bytes still gets a block of its own.
    void* calloc(uint32_t bytes);
    // Gives a block back; null does nothing.  Anything that is not the start
    // of a live block is a fault of the caller and throws std::logic_error.
    void free(void* block);

    uint32_t bytes_in_use() const;
    uint32_t largest_free() const;
    size_t blocks_in_use() const { return used_.size(); }

private:
    uint8_t* base_;
    uint32_t bytes_;
    std::map<uint32_t, uint32_t> used_;  // offset in the arena -> length (whole paragraphs)
};
