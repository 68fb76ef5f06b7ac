// Port 3DAh of the colour adapter: the share of time with bit 0 and bit 3
// set over frames, and where in the frame they are.
#include "platform/model/crt_status.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

using CrtStatusTest = PcTest;

TEST(CrtStatus, FramePositions) {
    struct Case {
        uint64_t ns;
        uint8_t status;
    };
    const uint64_t line = crt::kLineNs;
    const uint64_t shown = line * 80 / 114;
    for (const Case& c : {Case{0, 0x00}, Case{shown - 1, 0x00}, Case{shown + 1, 0x01}, Case{line - 1, 0x01},
                          Case{line, 0x00}, Case{199 * line + 10, 0x00}, Case{200 * line + 10, 0x01},
                          Case{224 * line - 1, 0x01}, Case{224 * line, 0x09}, Case{239 * line + shown / 2, 0x09},
                          Case{240 * line, 0x01}, Case{262 * line, 0x00}, Case{262 * line + 224 * line, 0x09}}) {
        EXPECT_EQ(crt::status_at(c.ns), c.status) << c.ns;
    }
}

TEST_F(CrtStatusTest, ShareOfTimeWithEachBitOverFrames) {
    const uint64_t end = m().now_ns() + 3 * crt::kFrameNs;
    uint64_t reads = 0, blanked = 0, vsync = 0;
    while (m().now_ns() < end) {
        const uint8_t s = inportb(0x3DA);
        ++reads;
        blanked += s & 1;
        vsync += (s >> 3) & 1;
        EXPECT_EQ(s & 0xF6, 0) << "only bits 0 and 3";
    }
    const double enabled_share = (200.0 * 80 / 114) / 262;  // 0.536
    EXPECT_NEAR(1.0 - double(blanked) / double(reads), enabled_share, 0.01);
    EXPECT_NEAR(double(vsync) / double(reads), 16.0 / 262, 0.005);
}

TEST_F(CrtStatusTest, RetraceWaitEndsWithinALine) {
    // Wait for display enable, then for the next blanking: at most one line.
    while (inportb(0x3DA) & 1) {
    }
    const uint64_t start = m().now_ns();
    while (!(inportb(0x3DA) & 1)) {
    }
    EXPECT_LE(m().now_ns() - start, crt::kLineNs);
    EXPECT_GT(host.syncs(), 0u) << "status reads are refresh points";
}

TEST_F(CrtStatusTest, MonochromeAdapterHasNoStatusAtThisPort) {
    boot(configs::mono());
    EXPECT_EQ(inportb(0x3DA), 0xFF);
}

}  // namespace
