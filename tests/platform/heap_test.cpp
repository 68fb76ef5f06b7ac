// The program's heap: bounded, zero-filled, first fit, merged on release.
#include "platform/model/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/model/machine.h"
#include "platform/model/memory_map.h"
#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

// Checks the program's heap through heap_calloc and heap_free, working inside the emulated
// machine's conventional memory. SetUp boots a machine with an arena of 1024 bytes, or 64
// paragraphs, small enough to fill in a few calls. Tests that need another size boot again, and
// blocks are followed by their addresses to see where they were placed.
class HeapTest : public PcTest {
protected:
    void SetUp() override { boot(configs::with_heap(configs::colour(), 64 * 16)); }
};

TEST_F(HeapTest, BlocksLiveInConventionalMemoryParagraphAligned) {
    void* a = heap_calloc(3, 5);
    void* b = heap_calloc(1, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const FarAddr fa = far_addr_of(a);
    const FarAddr fb = far_addr_of(b);
    EXPECT_EQ(fa.off, 0);
    EXPECT_EQ(fb.off, 0);
    EXPECT_EQ(fa.seg, memory_map::kHeapBase >> 4);
    // 3 * 5 = 15 bytes round up to 16, and the next block follows directly, with no header between
    // them.
    EXPECT_EQ(fb.seg, fa.seg + 1) << "15 bytes take one paragraph";
    EXPECT_EQ(Machine::current().bus().at(fa.seg, fa.off), a);
}

TEST_F(HeapTest, ExhaustionGivesNullAndReleaseMakesRoom) {
    std::vector<void*> blocks;
    for (void* p; (p = heap_calloc(16, 16)) != nullptr;) blocks.push_back(p);
    EXPECT_EQ(blocks.size(), 4u) << "1 KiB in 256-byte blocks";
    EXPECT_EQ(heap_calloc(1, 1), nullptr);
    heap_free(blocks[1]);
    heap_free(blocks[2]);
    // The two neighbours merged: a 512-byte block fits where they were.
    void* big = heap_calloc(2, 256);
    // Without merging, neither 256-byte hole could hold 2 * 256 bytes.
    EXPECT_EQ(big, blocks[1]);
    EXPECT_EQ(heap_calloc(1, 1), nullptr);
    heap_free(blocks[0]);
    EXPECT_EQ(heap_calloc(1, 16), blocks[0]) << "first fit";
}

TEST_F(HeapTest, ReusedBlocksComeBackZeroFilled) {
    auto* a = static_cast<uint8_t*>(heap_calloc(1, 64));
    std::memset(a, 0xAB, 64);
    heap_free(a);
    auto* b = static_cast<uint8_t*>(heap_calloc(64, 1));
    ASSERT_EQ(b, a);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST_F(HeapTest, SizesThatDoNotFitSixteenBitsAreRefused) {
    // The larger heap makes the size itself the reason for refusal. Cut to 16 bits, 11000h would
    // become 1000h and wrongly succeed.
    boot(configs::colour());
    EXPECT_EQ(heap_calloc(0x1000, 0x11), nullptr) << "0x11000 bytes";
    EXPECT_EQ(heap_calloc(0xFFFF, 0xFFFF), nullptr);
    EXPECT_NE(heap_calloc(0xFFFF, 1), nullptr);
    EXPECT_NE(heap_calloc(0, 4), nullptr) << "an empty request still gets a block of its own";
}

TEST_F(HeapTest, FreeingNullIsNothingAndFreeingGarbageIsCaught) {
    heap_free(nullptr);
    void* a = heap_calloc(1, 32);
    // On a paragraph boundary but inside the block, so alignment alone does not make an address
    // acceptable.
    EXPECT_THROW(heap_free(static_cast<uint8_t*>(a) + 16), std::logic_error);
    heap_free(a);
    EXPECT_THROW(heap_free(a), std::logic_error) << "twice";
    EXPECT_EQ(m().heap().blocks_in_use(), 0u);
}

TEST_F(HeapTest, ArenaBeyondConventionalMemoryIsRefused) {
    // A0000h is the whole 640 KiB, and the heap starts above address 0.
    EXPECT_THROW(boot(configs::with_heap(configs::colour(), 0xA0000)), std::invalid_argument);
}

}  // namespace
