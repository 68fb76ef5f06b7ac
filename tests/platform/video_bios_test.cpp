// The video BIOS services and the BIOS data area the program reads.
#include "platform/model/video_bios.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

// The same Regs goes in and comes out, so a register the service leaves alone returns with the
// value it was called with. The EGA query test relies on this to tell an unanswered call from an
// answered one.
Regs call10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r = regs(ax, bx, cx, dx);
    int86(0x10, r, r);
    return r;
}

// What one adapter should hold after power-on; shape is the cursor's start and end line as the
// data area packs them, and buffer the segment its displayed page starts in.
struct PowerOn {
    const char* name;
    MachineConfig config;
    uint8_t mode;
    uint16_t columns, page_size, shape;
    uint16_t buffer;
};

class VideoPowerOn : public PcTest, public ::testing::WithParamInterface<PowerOn> {};

TEST_P(VideoPowerOn, DataAreaAndBlankBuffers) {
    const PowerOn& p = GetParam();
    boot(p.config);
    EXPECT_EQ(peekb(0x40, 0x49), p.mode);
    EXPECT_EQ(peekw(0x40, 0x4A), p.columns);
    EXPECT_EQ(peekw(0x40, 0x4C), p.page_size);
    EXPECT_EQ(peekw(0x40, 0x60), p.shape);
    EXPECT_EQ(peekb(0x40, 0x62), 0);
    EXPECT_EQ(peekw(0x40, 0x50), 0);
    // Both sides are pointers into the machine's memory, so this checks where the page lies and
    // not merely what it holds.
    EXPECT_EQ(m().video().displayed_page(), m().bus().at(p.buffer, 0));
    // Every cell of both buffers is a blank in 07h.
    for (uint32_t off = 0; off < 0x8000; off += 2) {
        ASSERT_EQ(peekw(0xB800, static_cast<uint16_t>(off)), 0x0720) << "B800:" << off;
    }
    for (uint32_t off = 0; off < 0x1000; off += 2) {
        ASSERT_EQ(peekw(0xB000, static_cast<uint16_t>(off)), 0x0720) << "B000:" << off;
    }

    // BH goes in as 12h, so the zero expected below must have been written by the service.
    const Regs r = call10(0x0F00, 0x1234);
    EXPECT_EQ(reg_lo(r.ax), p.mode);
    EXPECT_EQ(reg_hi(r.ax), p.columns);
    EXPECT_EQ(reg_hi(r.bx), 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, VideoPowerOn,
                         ::testing::Values(PowerOn{"colour", configs::colour(), 3, 80, 4096, 0x0607, 0xB800},
                                           PowerOn{"ega", configs::colour_ega(), 3, 80, 4096, 0x0607, 0xB800},
                                           PowerOn{"mono", configs::mono(), 7, 80, 4096, 0x0B0C, 0xB000},
                                           PowerOn{"forty0", configs::forty(0), 0, 40, 2048, 0x0607, 0xB800},
                                           PowerOn{"forty1", configs::forty(1), 1, 40, 2048, 0x0607, 0xB800}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

using VideoBiosTest = PcTest;

TEST_F(VideoBiosTest, EgaQueryAnswersOnlyWithAnEgaBios) {
    boot(configs::colour());
    // FFh in BH is neither of the monitor answers, 0 and 1, so it survives only if no EGA BIOS
    // replies. The marks in CX and DX show that the other registers are left alone too.
    Regs r = call10(0x1200, 0xFF10, 0x5555, 0x6666);
    EXPECT_EQ(r.ax, 0x1200);
    EXPECT_EQ(r.bx, 0xFF10);
    EXPECT_EQ(r.cx, 0x5555);
    EXPECT_EQ(r.dx, 0x6666);

    boot(configs::colour_ega());
    r = call10(0x1200, 0xFF10);
    EXPECT_EQ(reg_hi(r.bx), 0) << "colour monitor";
    boot(configs::mono());
    EXPECT_EQ(reg_hi(call10(0x1200, 0xFF10).bx), 0xFF) << "mono adapter without EGA";
    MachineConfig mono_ega = configs::mono();
    mono_ega.ega_bios = true;
    boot(mono_ega);
    EXPECT_EQ(reg_hi(call10(0x1200, 0xFF10).bx), 1) << "monochrome monitor";
    // Another subfunction of 12h is not the EGA information call.
    EXPECT_EQ(call10(0x1200, 0xFF20).bx, 0xFF20);
}

TEST_F(VideoBiosTest, CursorPositionPerPageAndShape) {
    call10(0x0200, 0x0000, 0, 0x0409);  // page 0: row 4, col 9
    call10(0x0200, 0x0200, 0, 0x1801);  // page 2: row 24, col 1
    EXPECT_EQ(peekw(0x40, 0x50), 0x0409);
    EXPECT_EQ(peekw(0x40, 0x54), 0x1801);
    // Page 0 is still active, so the shown cursor stays at its position although page 2 was set
    // last.
    EXPECT_EQ(m().video().cursor_row(), 4);
    EXPECT_EQ(m().video().cursor_col(), 9);

    // BH selects the page to ask about: 0200h reads the word at 50h + 2 * 2 = 54h, with the row in
    // DH and the column in DL.
    Regs r = call10(0x0300, 0x0200);
    EXPECT_EQ(r.dx, 0x1801);
    EXPECT_EQ(r.cx, 0x0607);

    call10(0x0100, 0, 0x2000);
    EXPECT_EQ(peekw(0x40, 0x60), 0x2000);
    EXPECT_EQ(m().video().cursor_shape(), 0x2000);
    EXPECT_EQ(call10(0x0300, 0).cx, 0x2000);
}

TEST_F(VideoBiosTest, ActivePageWithinTheAdaptersPages) {
    struct Case {
        MachineConfig config;
        uint8_t pages;
    };
    // Page counts follow from buffer size over page size: 16K / 4096 = 4, 32K / 4096 = 8, 4K /
    // 4096 = 1, and 16K / 2048 = 8 in forty columns.
    for (const Case& c : {Case{configs::colour(), 4}, Case{configs::colour_ega(), 8}, Case{configs::mono(), 1},
                          Case{configs::forty(1), 8}}) {
        boot(c.config);
        const uint16_t page_size = peekw(0x40, 0x4C);
        // Pages count from 0, so the last one is pages - 1: in forty columns AX is 0507h and the
        // page starts at 7 * 2048 = 14336.
        call10(static_cast<uint16_t>(0x0500 | (c.pages - 1)));
        EXPECT_EQ(peekb(0x40, 0x62), c.pages - 1);
        EXPECT_EQ(peekw(0x40, 0x4E), (c.pages - 1) * page_size);
        const uint16_t segment = c.config.video_mode == 7 ? 0xB000 : 0xB800;
        EXPECT_EQ(m().video().displayed_page(),
                  m().bus().at(segment, static_cast<uint16_t>((c.pages - 1) * page_size)));
        call10(static_cast<uint16_t>(0x0500 | c.pages));  // one too many: ignored
        EXPECT_EQ(peekb(0x40, 0x62), c.pages - 1);
        Regs r = call10(0x0F00);
        EXPECT_EQ(reg_hi(r.bx), c.pages - 1);
    }
}

TEST_F(VideoBiosTest, ScrollUpOneLineInsideARectangle) {
    put_text(2, 3, "abcd", 0x1E);
    put_text(3, 3, "efgh", 0x2E);
    put_text(4, 3, "ijkl", 0x3E);
    // Columns 4-5, rows 2-4 (0-based CH=1 CL=3 DH=3 DL=4), new line in 4Fh.
    call10(0x0601, 0x4F00, 0x0103, 0x0304);
    EXPECT_EQ(region_text(2, 3, 3, 4),
              "afgd\n"
              "ejkh\n"
              "i  l");
    // Attributes travel with their characters, so row 2 takes 2E from row 3 between its own
    // untouched 1E edges; only the emptied bottom line gets the 4Fh passed in BH.
    EXPECT_EQ(region_attrs(2, 3, 3, 4),
              "1E 2E 2E 1E\n"
              "2E 3E 3E 2E\n"
              "3E 4F 4F 3E");
}

TEST_F(VideoBiosTest, ScrollWithZeroLinesClearsAndStaysOnScreen) {
    put_text(25, 79, "xy", 0x70);
    // AL=0 blanks the window; a corner beyond the screen is kept inside it.
    call10(0x0600, 0x1F00, 0x1800, 0x30FF);
    EXPECT_EQ(region_text(25, 78, 1, 3), "   ");
    EXPECT_EQ(region_attrs(25, 78, 1, 3), "1F 1F 1F");
    EXPECT_EQ(region_attrs(24, 80, 1, 1), "07");
    // 80 * 25 cells of two bytes end at offset 4000, so this is the first cell after the last
    // visible row, where an unclipped clear would spill.
    EXPECT_EQ(peekw(0xB800, 4000), 0x0720) << "page 1 is untouched";
}

TEST_F(VideoBiosTest, ScrollWorksOnTheActivePage) {
    // The texts and the scroll must all land on page 1; the last check names the segment to read
    // page 0 directly.
    call10(0x0501);
    put_text(1, 1, "top", 0x07);
    put_text(2, 1, "low", 0x07);
    call10(0x0601, 0x0700, 0x0000, 0x0102);
    EXPECT_EQ(region_text(1, 1, 2, 3), "low\n   ");
    EXPECT_EQ(char_at(0xB800, 1, 1), ' ') << "page 0 untouched";
}

TEST_F(VideoBiosTest, FortyColumnScrollUsesTheRowWidth) {
    boot(configs::forty(1));
    // The last cell of row 2 lies at 80 + 78 = 158 and must move up one 80-byte row to 78. A
    // scroll stepping by 160 bytes would miss it.
    put_text(2, 40, "z", 0x07);
    call10(0x0601, 0x0700, 0x0000, 0x0127);
    EXPECT_EQ(char_at(1, 40), 'z');
    EXPECT_EQ(peekb(0xB800, 2 * 39), 'z');
}

}  // namespace
