// Tick waits, the interrupt flag tool and the far byte move.
#include <gtest/gtest.h>

#include <cstring>

#include "input/tone.h"
#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

// The length of one timer tick in nanoseconds: the PC's 1193180 Hz clock divided by 65536 gives
// about 54.9 ms, or 18.2 ticks a second.
constexpr double kTickNs = 65536.0 * 1e9 / 1193180.0;

class DelayTest : public PcTest {};

// Any nonzero argument turns interrupts on, and the result is the earlier state as 0 or 1. The
// argument 0x100 has a zero low byte, so a test of that byte alone would fail here.
TEST_F(DelayTest, SetInterruptsReportsThePreviousState) {
    const struct {
        bool entry;
        int16_t arg;
        int16_t result;
        bool after;
    } cases[] = {
        {false, 1, 0, true},  {true, 1, 1, true},   {true, 0, 1, false},
        {false, 0, 0, false}, {false, -5, 0, true}, {true, 0x100, 1, true},
    };
    for (const auto& c : cases) {
        if (c.entry)
            enable();
        else
            disable();
        EXPECT_EQ(delay_set_interrupts(c.arg), c.result) << "entry " << c.entry << ", arg " << c.arg;
        EXPECT_EQ(m().interrupt_flag(), c.after) << "entry " << c.entry << ", arg " << c.arg;
    }
    disable();
    // Two calls in a row: the second must report the state the first one set.
    EXPECT_EQ(delay_set_interrupts(1), 0);
    EXPECT_EQ(delay_set_interrupts(1), 1);
}

TEST_F(DelayTest, FarMoveCopiesAsIfThroughABuffer) {
    const auto fill = [] {
        // Byte i holds i + 1, so the 64 values are distinct and none is zero; a byte from the
        // wrong place shows at once.
        for (uint16_t i = 0; i < 64; ++i) pokeb(0x2000, i, static_cast<uint8_t>(i + 1));
    };
    const auto bytes = [](uint16_t off, uint16_t n) {
        std::vector<uint8_t> v;
        for (uint16_t i = 0; i < n; ++i) v.push_back(peekb(0x2000, static_cast<uint16_t>(off + i)));
        return v;
    };
    const auto seq = [](int first, int n) {
        std::vector<uint8_t> v;
        for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(first + i));
        return v;
    };
    const struct {
        const char* name;
        FarAddr source, destination;
        uint16_t count;
        uint16_t check_at;  // offset in segment 2000h of the destination
    } cases[] = {
        {"apart", {0x2000, 0}, {0x2000, 32}, 16, 32},
        {"overlap, source below", {0x2000, 4}, {0x2000, 10}, 20, 10},
        {"overlap, source above", {0x2000, 10}, {0x2000, 4}, 20, 4},
        {"overlap by one byte", {0x2000, 0}, {0x2000, 1}, 30, 1},
        {"unnormalised addresses", {0x1FFF, 0x14}, {0x2001, 0x08}, 12, 0x18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern is laid down afresh because the move before it has overwritten part of the
        // block.
        fill();
        // Turns segment and offset into a position within the filled block. For 1FFF:0014 that is
        // 0x1FFF0 + 0x14 - 0x20000 = 4, so the bytes that arrive must begin with 5.
        const uint32_t src_linear = (uint32_t{c.source.seg} << 4) + c.source.off - 0x20000;
        // Overlaps need opposite directions. Moving 20 bytes from 4 to 10 in ascending order would
        // read bytes already overwritten, and from 10 to 4 the descending order would. With a
        // shift of one, an ascending copy would smear the first byte over the whole destination.
        delay_far_move(c.source, c.destination, c.count);
        EXPECT_EQ(bytes(c.check_at, c.count), seq(static_cast<int>(src_linear) + 1, c.count));
    }

    fill();
    const std::vector<uint8_t> before = bytes(0, 64);
    delay_far_move({0x2000, 0}, {0x2000, 8}, 0);
    delay_far_move({0x2000, 0x10}, {0x2001, 0}, 16);  // the same bytes
    EXPECT_EQ(bytes(0, 64), before);
}

TEST_F(DelayTest, ReadTicksGivesTheCountAndLeavesTheFlag) {
    for (const bool entry : {true, false}) {
        if (entry)
            enable();
        else
            disable();
        // A value the count will not have, so a call that leaves the variable unwritten is
        // noticed.
        uint32_t ticks = 0xDEADBEEF;
        EXPECT_EQ(delay_read_ticks(&ticks), 1);
        EXPECT_EQ(ticks, m().bus().ticks());
        EXPECT_EQ(m().interrupt_flag(), entry);
    }
}

TEST_F(DelayTest, WaitsTheGivenNumberOfTicks) {
    const uint16_t waits[] = {0, 1, 2, 5, 18};
    for (const uint16_t n : waits) {
        SCOPED_TRACE(::testing::Message() << "delay_ticks(" << n << ")");
        const uint32_t start = m().bus().ticks();
        const uint64_t begin = m().now_ns();
        EXPECT_EQ(delay_ticks(n), n);
        // The first tick may be partly over when the wait begins, so a wait of n lasts between n -
        // 1 and n tick lengths. Counting changes, not time, is what makes this exact.
        EXPECT_EQ(m().bus().ticks() - start, n) << "it ends at the n-th change of the count";
        if (n == 0) {
            // One hundredth of a tick is about 0.55 ms.
            EXPECT_LT(static_cast<double>(m().now_ns() - begin), 0.01 * kTickNs) << "no wait for a tick";
        }
    }
}

// The wait sleeps between ticks: its flag reads stay a small number a tick
// instead of one every few microseconds (the notice box's 30 ticks).
TEST_F(DelayTest, AWaitRestsBetweenTicksInsteadOfSpinning) {
    const uint64_t syncs_before = host.syncs();
    EXPECT_EQ(delay_ticks(30), 30);
    // Allows 1000 syncs a tick. Reading the flag every 5 microseconds would make about 11000 in
    // the 54.9 ms of one tick.
    EXPECT_LT(host.syncs() - syncs_before, 30u * 1000u);
}

// Entering with interrupts off is the hard case: the count still has to advance by 3 during the
// wait, yet the flag must be off again on return.
TEST_F(DelayTest, ReturnsWithTheInterruptStateItFound) {
    for (const bool entry : {true, false}) {
        if (entry)
            enable();
        else
            disable();
        const uint32_t start = m().bus().ticks();
        EXPECT_EQ(delay_ticks(3), 3);
        EXPECT_EQ(m().bus().ticks() - start, 3u) << "the count moves while it waits";
        EXPECT_EQ(m().interrupt_flag(), entry);
    }
}

// Ten ticks bring the count back to 0 and five more make it 5. A wait for the count to reach start
// + 15 would not end, since that number lies beyond the day's last tick.
TEST(DelayAcrossMidnight, CountsOnFromTheRestartedTickCount) {
    ScriptedHost host(TICKS_PER_DAY - 10);
    Machine machine(host, configs::colour());
    ASSERT_EQ(machine.bus().ticks(), TICKS_PER_DAY - 10);
    EXPECT_EQ(delay_ticks(15), 15);
    EXPECT_EQ(machine.bus().ticks(), 5u);
}

// The step from the day's last count to 0 must itself count as a tick: TICKS_PER_DAY - 3 plus 3 is
// exactly the restart.
TEST(DelayAcrossMidnight, EndsAtTheStrokeOfMidnight) {
    ScriptedHost host(TICKS_PER_DAY - 3);
    Machine machine(host, configs::colour());
    EXPECT_EQ(delay_ticks(3), 3);
    EXPECT_EQ(machine.bus().ticks(), 0u);
}

}  // namespace
