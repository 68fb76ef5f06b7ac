// Speaker tones: the port writes, in order, and the timer divisor.
#include <gtest/gtest.h>

#include <vector>

#include "input/tone.h"
#include "platform/model/timer.h"
#include "platform/pc.h"
#include "support/pc_test.h"

// Port writes compared and shown in tests (found by argument lookup, so
// beside PortWrite in the global namespace).
static bool operator==(const PortWrite& a, const PortWrite& b) { return a.port == b.port && a.value == b.value; }

// Lets GoogleTest show a failed comparison readably, such as 61h<-b3h. The cast makes the value
// print as a number and not as a character.
static void PrintTo(const PortWrite& w, std::ostream* os) {
    *os << std::hex << w.port << "h<-" << static_cast<int>(w.value) << "h";
}

namespace {

class ToneTest : public PcTest {
protected:
    // Port 61h with bits of other devices set, so that a write that
    // clobbers them shows.
    void SetUp() override {
        // The base set-up has to come first, as the lines after it use the machine.
        PcTest::SetUp();
        outportb(0x61, 0xB0);
        // Drops the write just made, so the logs compared in the tests begin with the tone's own
        // writes.
        m().clear_port_log();
    }
};

// 1193180 / 100 is 11931, or 0x2E9B, sent low byte first as 0x9B and 0x2E. The command 0xB6
// selects channel 2, both bytes, square wave. 0xB3 is the 0xB0 from the set-up with bits 0 and 1
// added.
TEST_F(ToneTest, OnSetsTheGateAndLoadsChannelTwo) {
    tone_set(100);
    const std::vector<PortWrite> expected = {{0x61, 0xB3}, {0x43, 0xB6}, {0x42, 0x9B}, {0x42, 0x2E}};
    EXPECT_EQ(m().port_log(), expected);
    EXPECT_EQ(m().timer().channel2_reload(), 11931);
    EXPECT_TRUE(m().timer().speaker_sounding());
}

// A frequency of 0 must give this single write: no divisor is worked out or loaded, and the bits
// of 0xB0 survive.
TEST_F(ToneTest, OffClearsOnlyTheTwoSpeakerBits) {
    tone_set(440);
    m().clear_port_log();
    tone_set(0);
    const std::vector<PortWrite> expected = {{0x61, 0xB0}};
    EXPECT_EQ(m().port_log(), expected);
    EXPECT_FALSE(m().timer().speaker_sounding());
}

// At 18 Hz the quotient 66287 does not fit and leaves 66287 - 65536 = 751; 19 Hz is the lowest
// whole frequency that fits, with 62798. For 1 Hz, 0x1234DC is cut to 0x34DC.
TEST_F(ToneTest, DivisorKeepsTheLowSixteenBitsOfTheQuotient) {
    const struct {
        uint16_t hz, divisor;
    } cases[] = {{100, 11931}, {18, 751}, {19, 62798}, {1, 0x34DC}, {1000, 1193}, {65535, 18}};
    for (const auto& c : cases) {
        m().clear_port_log();
        tone_set(c.hz);
        // Stops the test before entries 2 and 3, the divisor's low and high bytes, are read from a
        // log that is too short.
        ASSERT_EQ(m().port_log().size(), 4u);
        const uint16_t loaded = static_cast<uint16_t>(m().port_log()[2].value | (m().port_log()[3].value << 8));
        EXPECT_EQ(loaded, c.divisor) << c.hz << " Hz";
        EXPECT_EQ(m().timer().channel2_reload(), c.divisor) << c.hz << " Hz";
    }
}

TEST_F(ToneTest, ClickSoundsOnceAndEndsSilent) {
    const int clicks = host.speaker_count();
    const uint32_t start = m().bus().ticks();
    tone_click(100, 0);
    // The four writes of a 100 Hz tone, then the one that restores port 61h. With a length of 0
    // the tone still has to be switched on and off.
    const std::vector<PortWrite> expected = {{0x61, 0xB3}, {0x43, 0xB6}, {0x42, 0x9B}, {0x42, 0x2E}, {0x61, 0xB0}};
    EXPECT_EQ(m().port_log(), expected);
    EXPECT_EQ(host.speaker_count(), clicks + 1);
    EXPECT_FALSE(m().timer().speaker_sounding());
    EXPECT_EQ(m().bus().ticks(), start) << "a click waits for no tick";
}

TEST_F(ToneTest, ClickOfSomeTicksHoldsTheToneThatLong) {
    const uint32_t start = m().bus().ticks();
    tone_click(200, 4);
    EXPECT_EQ(m().bus().ticks() - start, 4u);
    EXPECT_FALSE(m().timer().speaker_sounding());
    // The last write goes to the speaker gate, so nothing touches the timer after the tone is
    // turned off.
    EXPECT_EQ(m().port_log().back().port, 0x61);
}

}  // namespace
