// The BIOS tick count, the interrupt flag, timer channel 2 and the speaker.
#include "platform/model/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

using TimerTest = PcTest;

// Lets `ms` of virtual time pass at one clock read per step.
void pass_ms(Machine& m, uint64_t ms) {
    const uint64_t until = m.now_ns() + ms * 1'000'000;
    while (m.now_ns() < until) {
    }
}

TEST_F(TimerTest, TicksAdvanceAtTheTimerRateFromTheStartCount) {
    host.set_start_ticks(1000);
    boot(configs::colour());
    Machine& machine = m();
    EXPECT_EQ(machine.bus().ticks(), 1000u);
    pass_ms(machine, 1000);
    EXPECT_EQ(machine.bus().ticks(), 1018u) << "18.2 ticks a second";
    pass_ms(machine, 9000);
    EXPECT_EQ(machine.bus().ticks(), 1182u);
    EXPECT_EQ(peekw(0x40, 0x6C), 1182u);
    EXPECT_EQ(peekw(0x40, 0x6E), 0u);
}

// The interrupt controller holds one timer request while interrupts are
// off; the rest of a long masked stretch is lost.
TEST_F(TimerTest, TicksStandStillWhileInterruptsAreOffAndOneIsHeld) {
    EXPECT_TRUE(interrupts_enabled());
    disable();
    EXPECT_FALSE(interrupts_enabled());
    const uint32_t before = m().bus().ticks();
    pass_ms(m(), 2000);
    EXPECT_EQ(m().bus().ticks(), before);
    enable();
    EXPECT_EQ(m().bus().ticks(), before + 1);
    pass_ms(m(), 2000);
    EXPECT_EQ(m().bus().ticks(), before + 37);
}

// A short masked stretch, as around every read of the tick count, loses
// no time: a wait of n ticks lasts n ticks.
TEST_F(TimerTest, ShortMaskedStretchesLoseNoTicks) {
    const uint32_t before = m().bus().ticks();
    for (int i = 0; i < 1000; ++i) {
        disable();
        pass_ms(m(), 1);
        enable();
        pass_ms(m(), 1);
    }
    EXPECT_NEAR(static_cast<double>(m().bus().ticks() - before), 2000 / 54.925, 1.0);
}

TEST_F(TimerTest, MidnightWrapsToZeroAndSetsTheFlag) {
    host.set_start_ticks(0x1800B0 - 3);
    boot(configs::colour());
    Machine& machine = m();
    EXPECT_EQ(machine.bus().read8(0x40, 0x70), 0);
    pass_ms(machine, 4 * 55);
    EXPECT_EQ(machine.bus().ticks(), 1u);
    EXPECT_EQ(machine.bus().read8(0x40, 0x70), 1);
}

TEST_F(TimerTest, StartCountPastMidnightIsTakenModuloADay) {
    host.set_start_ticks(0x1800B0 + 5);
    boot(configs::colour());
    EXPECT_EQ(m().bus().ticks(), 5u);
}

// A long run clicks thousands of times: the log keeps its latest writes and
// never grows past its limit.
TEST_F(TimerTest, PortLogKeepsItsLatestWritesWithinItsLimit) {
    for (int i = 0; i < 3 * static_cast<int>(Machine::kPortLogLimit); ++i)
        outportb(0x61, static_cast<uint8_t>(i & 0xFC));
    EXPECT_LE(m().port_log().size(), Machine::kPortLogLimit);
    EXPECT_EQ(m().port_log().back().value, static_cast<uint8_t>((3 * Machine::kPortLogLimit - 1) & 0xFC));
}

TEST_F(TimerTest, ToneWritesReachTheLogAndChannelTwo) {
    outportb(0x61, static_cast<uint8_t>(inportb(0x61) | 0x03));
    outportb(0x43, 0xB6);
    outportb(0x42, 0x9B);
    outportb(0x42, 0x2E);
    EXPECT_EQ(m().timer().channel2_reload(), 11931);
    EXPECT_TRUE(m().timer().speaker_sounding());
    EXPECT_EQ(host.speaker_count(), 1);
    outportb(0x61, static_cast<uint8_t>(inportb(0x61) & 0xFC));
    EXPECT_FALSE(m().timer().speaker_sounding());

    const std::vector<std::pair<uint16_t, uint8_t>> expected = {
        {0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x9B}, {0x42, 0x2E}, {0x61, 0x00}};
    ASSERT_EQ(m().port_log().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m().port_log()[i].port, expected[i].first) << i;
        EXPECT_EQ(m().port_log()[i].value, expected[i].second) << i;
    }
}

TEST_F(TimerTest, SpeakerCountsOnlyWhenBothGateBitsBecomeSet) {
    const std::vector<std::pair<uint8_t, int>> steps = {{0x01, 0}, {0x03, 1}, {0x03, 1}, {0xF3, 1},
                                                        {0xF2, 1}, {0x4F, 2}, {0x00, 2}, {0x03, 3}};
    for (const auto& [value, count] : steps) {
        outportb(0x61, value);
        EXPECT_EQ(host.speaker_count(), count) << "after " << int(value);
        EXPECT_EQ(inportb(0x61), value) << "the other bits read back as written";
    }
}

TEST_F(TimerTest, ChannelTwoByteOrderFollowsTheControlWord) {
    outportb(0x43, 0xB6);  // low then high
    outportb(0x42, 0x34);
    outportb(0x42, 0x12);
    EXPECT_EQ(m().timer().channel2_reload(), 0x1234);
    outportb(0x42, 0x78);  // the next pair starts with a low byte again
    EXPECT_EQ(m().timer().channel2_reload(), 0x1278);
    outportb(0x43, 0xB6);  // a control word restarts the pair
    outportb(0x42, 0xCD);
    outportb(0x42, 0xAB);
    EXPECT_EQ(m().timer().channel2_reload(), 0xABCD);
    outportb(0x43, 0x96);  // low byte only
    outportb(0x42, 0x11);
    EXPECT_EQ(m().timer().channel2_reload(), 0x0011);
    outportb(0x43, 0x36);  // channel 0: not the speaker's
    outportb(0x42, 0x22);
    EXPECT_EQ(m().timer().channel2_reload(), 0x0022);
}

}  // namespace
