// The BIOS key buffer and INT 16h function 00h.
#include "platform/model/keyboard_bios.h"

#include <gtest/gtest.h>

#include "platform/model/dos_kernel.h"
#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

using KeyboardBiosTest = PcTest;

TEST_F(KeyboardBiosTest, BufferHoldsFifteenKeysInOrderAcrossTheWrap) {
    // Move head and tail near the end first, so the buffer wraps.
    for (int i = 0; i < 13; ++i) {
        // Thirteen keys pushed and read move head and tail 26 bytes on, from 1Eh to 38h. Only
        // three words are left before the end at 3Eh, so the fourth of the next keys has to wrap
        // to 1Eh.
        ASSERT_TRUE(m().keyboard().push(keys::of('x')));
        read_key();
    }
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(m().keyboard().push(BiosKey{static_cast<uint8_t>('a' + i), 0x10})) << i;
    // The area has room for 16 words, but equal head and tail mean an empty buffer, so one slot
    // stays free and 15 keys are the limit.
    EXPECT_FALSE(m().keyboard().push(keys::enter)) << "the 16th key does not fit";
    for (int i = 0; i < 15; ++i) {
        const BiosKey k = read_key();
        EXPECT_EQ(k.ch, 'a' + i);
        EXPECT_EQ(k.scan, 0x10);
    }
    EXPECT_FALSE(m().keyboard().waiting());
    // Head and tail stay inside 0040:001E..003D.
    EXPECT_GE(peekw(0x40, 0x1A), 0x1E);
    EXPECT_LT(peekw(0x40, 0x1A), 0x3E);
    EXPECT_EQ(peekw(0x40, 0x1A), peekw(0x40, 0x1C));
}

TEST_F(KeyboardBiosTest, KeysSitInTheDataAreaAsScanAndCharacterWords) {
    m().keyboard().push(keys::f10);
    m().keyboard().push(keys::of('A'));
    EXPECT_EQ(peekw(0x40, 0x1A), 0x1E);
    // Two keys of two bytes each: 1Eh + 4 = 22h.
    EXPECT_EQ(peekw(0x40, 0x1C), 0x22);
    // The character is the low byte and the scan code the high byte. F10 has no character, so its
    // word is 44h over 00h.
    EXPECT_EQ(peekw(0x40, 0x1E), 0x4400);
    EXPECT_EQ(peekw(0x40, 0x20), 0x1E41);
}

TEST_F(KeyboardBiosTest, ReadWaitsForTheScriptsKey) {
    host.wait_ms(500).key(keys::down);
    const uint64_t before = host.virtual_ns();
    const BiosKey k = read_key();
    EXPECT_EQ(k.ch, 0);
    EXPECT_EQ(k.scan, 0x50);
    EXPECT_GE(host.virtual_ns() - before, 500'000'000u);
    EXPECT_GT(host.idles(), 0u) << "the wait let the host sleep";
}

TEST_F(KeyboardBiosTest, ReadWithNothingToComeEndsTheTest) { EXPECT_THROW(read_key(), ScriptExhausted); }

TEST_F(KeyboardBiosTest, OtherFunctionsLeaveTheRegisters) {
    m().keyboard().push(keys::enter);
    // AH is 05h, not the read function, so AX must come back as given and the Enter key must stay
    // in the buffer.
    Regs r = regs(0x0500, 0, 0x1234);
    int86(0x16, r, r);
    EXPECT_EQ(r.ax, 0x0500);
    EXPECT_TRUE(m().keyboard().waiting());
}

TEST_F(KeyboardBiosTest, KeyboardStatusDeliversAndSays) {
    host.key(keys::esc);
    // Nothing has polled the host yet, so the status call itself has to fetch the scripted key.
    EXPECT_TRUE(m().dos().input_status());
    EXPECT_EQ(read_key().scan, 0x01);
    const uint64_t idles = host.idles();
    EXPECT_FALSE(m().dos().input_status());
    EXPECT_EQ(host.idles(), idles + 1) << "no key: one short sleep";
}

}  // namespace
