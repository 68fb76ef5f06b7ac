// The machine as a whole: which one is current, memory by segment:offset,
// interrupts nobody answers, the port log.
#include "platform/model/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

using MachineTest = PcTest;

TEST_F(MachineTest, CurrentIsTheNewestMachineStillAlive) {
    Machine& first = m();
    {
        ScriptedHost other_host;
        // Constructing a machine makes it current, and destroying it at the end of this block
        // hands the role back to the one before. The video mode byte at 0040:0049 tells them
        // apart: 7 is mono text, 3 is colour text.
        Machine second(other_host, configs::mono());
        EXPECT_EQ(&Machine::current(), &second);
        EXPECT_EQ(peekb(0x40, 0x49), 7);
    }
    EXPECT_EQ(&Machine::current(), &first);
    EXPECT_EQ(peekb(0x40, 0x49), 3);
}

// A plain TEST, because the fixture would bring a machine of its own and there would be a current
// one.
TEST(MachineAlone, NoMachineIsAnErrorNotACrash) { EXPECT_THROW(Machine::current(), std::logic_error); }

TEST_F(MachineTest, SegmentOffsetAliasesAndWords) {
    // 1234h * 16 + 5 and 1000h * 16 + 2345h both give 12345h.
    pokeb(0x1234, 0x0005, 0xAA);
    EXPECT_EQ(peekb(0x1000, 0x2345), 0xAA) << "1234:0005 and 1000:2345 are one byte";
    EXPECT_EQ(Machine::current().bus().at(0x1234, 5), Machine::current().bus().at(0x1000, 0x2345));
    pokew(0x2000, 0x0010, 0xBEEF);
    EXPECT_EQ(peekb(0x2000, 0x10), 0xEF) << "little-endian";
    EXPECT_EQ(peekb(0x2000, 0x11), 0xBE);
    // A word at offset FFFFh wraps inside its segment.
    pokew(0x3000, 0xFFFF, 0x1122);
    // The low byte goes to 3000:FFFF and the high byte to 3000:0000, not on to 4000:0000.
    EXPECT_EQ(peekb(0x3000, 0xFFFF), 0x22);
    EXPECT_EQ(peekb(0x3000, 0x0000), 0x11);
    EXPECT_EQ(peekw(0x3000, 0xFFFF), 0x1122);
    // The top of the address space wraps to its bottom, as with A20 off.
    EXPECT_EQ(m().bus().at(0xFFFF, 0x0010), m().bus().at(0x0000, 0x0000));
}

TEST_F(MachineTest, FarBlockMovesAndFills) {
    // The EEh bytes are markers: any that change outside the filled cells show a fill that ran too
    // far.
    for (uint16_t off = 0; off < 16; ++off) pokeb(0xB800, off, 0xEE);
    // Three words from offset 2 cover bytes 2 to 7, each stored as 41h then 4Fh. Bytes 0, 1 and 8
    // keep their EEh.
    far_fill_words(0xB800, 2, 0x4F41, 3);
    const uint8_t filled[] = {0xEE, 0xEE, 0x41, 0x4F, 0x41, 0x4F, 0x41, 0x4F, 0xEE};
    uint8_t got[9] = {};
    far_read(0xB800, 0, got, 9);
    EXPECT_TRUE(std::equal(std::begin(filled), std::end(filled), got)) << "three cells, nothing either side";

    const uint8_t text[] = {'A', 'B', 'C'};
    // B001:0003 is B000:0013, the byte just after the three written at 10h to 12h. Clearing it
    // first makes a write of one byte too many visible.
    pokeb(0xB001, 3, 0);
    far_write(0xB000, 0x10, text, 3);
    EXPECT_EQ(peekb(0xB001, 0), 'A') << "B000:0010 and B001:0000 are one byte";
    EXPECT_EQ(peekb(0xB001, 2), 'C');
    EXPECT_EQ(peekb(0xB001, 3), 0);
    far_fill_words(0xB001, 0, 0x0707, 0);
    EXPECT_EQ(peekb(0xB001, 0), 'A') << "a count of 0 stores nothing";
}

TEST_F(MachineTest, FarAddressesAreNormalised) {
    // B800:0FA3 is linear B8FA3h. The normalised form keeps the offset below 16, which gives
    // B8FA:0003.
    const FarAddr a = far_addr_of(Machine::current().bus().at(0xB800, 0x0FA3));
    EXPECT_EQ(a.seg, 0xB8FA);
    EXPECT_EQ(a.off, 0x3);
    int outside = 0;
    EXPECT_THROW(far_addr_of(&outside), std::logic_error);
}

TEST_F(MachineTest, UnansweredInterruptsAndPorts) {
    Regs in{0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x1111, 0x2222, 0x3333, 0x4444, 1};
    Regs out{};
    // With no handler on vector 60h each register comes through unchanged, and so does the carry
    // flag, the last value in the block.
    int86(0x60, in, out);
    EXPECT_EQ(out.ax, 0x1234);
    EXPECT_EQ(out.dx, 0xDEF0);
    EXPECT_EQ(out.es, 0x4444);
    EXPECT_EQ(out.cflag, 1);
    // The same block may be passed in and out.
    int86(0x10, in, in);
    EXPECT_EQ(inportb(0x0278), 0xFF);
}

TEST_F(MachineTest, PortLogKeepsEveryWriteInOrder) {
    outportb(0x0300, 1);
    outportb(0x0061, 2);
    outportb(0x0300, 3);
    ASSERT_EQ(m().port_log().size(), 3u);
    // Both writes to port 0300h are kept as entries of their own; the later one does not replace
    // the earlier.
    EXPECT_EQ(m().port_log()[2].port, 0x0300);
    EXPECT_EQ(m().port_log()[2].value, 3);
    m().clear_port_log();
    EXPECT_TRUE(m().port_log().empty());
}

TEST_F(MachineTest, InterruptFlagReadsAreRefreshPoints) {
    const uint64_t syncs = host.syncs();
    EXPECT_TRUE(interrupts_enabled());
    // One read of the flag makes exactly one sync with the host, so a loop that only watches the
    // flag still lets the host act.
    EXPECT_EQ(host.syncs(), syncs + 1);
    const uint64_t t0 = m().now_ns();
    disable();
    enable();
    EXPECT_GT(m().now_ns(), t0) << "the clock moves on every flag change";
}

}  // namespace
