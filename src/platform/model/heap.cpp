/*
 * Hands out blocks of a fixed arena and keeps its bookkeeping outside it, in a map from offset to
 * length. Free space is not recorded: calloc and largest_free both derive it by walking the live
 * blocks in address order, and free only has to erase an entry.
 */
#include "platform/model/heap.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t kParagraph = 16;

// The result is in bytes, not paragraphs: 0 gives 16 and 17 gives 32. A request that would round
// up to 4 GiB gives 0, which calloc refuses.
uint32_t paragraphs_for(uint32_t bytes) {
    const uint64_t rounded = (uint64_t{bytes} + kParagraph - 1) / kParagraph * kParagraph;
    return rounded == 0 ? kParagraph : static_cast<uint32_t>(rounded > UINT32_MAX ? 0 : rounded);
}

}  // namespace

// A trailing part paragraph is left out, so gaps are whole paragraphs too.
Heap::Heap(uint8_t* base, uint32_t bytes) : base_(base), bytes_(bytes / kParagraph * kParagraph) {}

void* Heap::calloc(uint32_t bytes) {
    const uint32_t need = paragraphs_for(bytes);
    if (need == 0 || need > bytes_) return nullptr;
    // The free runs are the gaps between live blocks, in address order, so
    // the first gap that is long enough is the first fit and freed
    // neighbours are merged without further work.
    uint32_t gap_start = 0;
    bool found = false;
    for (const auto& [offset, length] : used_) {
        // Cannot wrap below zero, since live blocks never overlap and come in ascending order.
        if (offset - gap_start >= need) {
            found = true;
            break;
        }
        gap_start = offset + length;
    }
    // No gap between blocks fitted, so gap_start is now the end of the last block.
    if (!found && bytes_ - gap_start < need) return nullptr;
    used_.emplace(gap_start, need);
    std::memset(base_ + gap_start, 0, need);
    return base_ + gap_start;
}

void Heap::free(void* block) {
    if (block == nullptr) return;
    const auto* p = static_cast<uint8_t*>(block);
    if (p < base_ || p >= base_ + bytes_) throw std::logic_error("heap_free: block is not in the heap");
    auto it = used_.find(static_cast<uint32_t>(p - base_));
    if (it == used_.end()) throw std::logic_error("heap_free: not the start of a live block");
    used_.erase(it);
}

uint32_t Heap::bytes_in_use() const {
    uint32_t sum = 0;
    for (const auto& entry : used_) sum += entry.second;
    return sum;
}

uint32_t Heap::largest_free() const {
    uint32_t best = 0;
    uint32_t gap_start = 0;
    for (const auto& [offset, length] : used_) {
        if (offset - gap_start > best) best = offset - gap_start;
        gap_start = offset + length;
    }
    // The space behind the last block counts as well.
    return bytes_ - gap_start > best ? bytes_ - gap_start : best;
}
