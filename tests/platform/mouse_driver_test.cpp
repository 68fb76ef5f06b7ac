// The mouse driver's INT 33h services, and the machine without a driver.
#include "platform/model/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

// Drives the mouse driver from both ends: report() and the host's script play the hand, and INT
// 33h calls play the program. call33 passes one block of registers in and out and marks SI and DI,
// so a call nobody answers can be seen to hand them back untouched. Function 00h sets the state
// that the later tests build on, with the pointer hidden and centred. Positions are in pixels,
// eight to a cell, so the cell in row 1, column 1 begins at 0, 0.
Regs call33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r = regs(ax, bx, cx, dx);
    r.si = 0x5151;
    r.di = 0xD1D1;
    int86(0x33, r, r);
    return r;
}

using MouseDriverTest = PcTest;

TEST_F(MouseDriverTest, ResetAnswersAndCentresTheHiddenPointer) {
    // Pixel 10, 10 lies in row 2, column 2 (10 / 8 + 1), the cell whose attribute is checked at
    // the end.
    m().mouse().report(0, 10, 10);
    call33(0x0001);
    ASSERT_TRUE(m().mouse().pointer_shown());
    const Regs r = call33(0x0000);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
    EXPECT_FALSE(m().mouse().pointer_shown());
    EXPECT_EQ(m().mouse().x(), 320);
    EXPECT_EQ(m().mouse().y(), 100);
    EXPECT_EQ(region_attrs(2, 2, 1, 1), "07") << "the pointer is taken off the screen";
}

TEST_F(MouseDriverTest, WithoutADriverEveryCallHandsTheRegistersBack) {
    boot(configs::without_mouse(configs::colour()));
    for (const uint16_t fn :
         std::initializer_list<uint16_t>{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0F}) {
        const Regs r = call33(fn, 0x1111, 0x2222, 0x3333);
        EXPECT_EQ(r.ax, fn);
        EXPECT_EQ(r.bx, 0x1111);
        EXPECT_EQ(r.cx, 0x2222);
        EXPECT_EQ(r.dx, 0x3333);
        EXPECT_EQ(r.si, 0x5151);
        EXPECT_EQ(r.di, 0xD1D1);
        EXPECT_EQ(r.cflag, 0);
    }
    m().mouse().report(MOUSE_LEFT, 8, 8);
    EXPECT_EQ(m().mouse().buttons(), 0) << "reports go nowhere";
}

TEST_F(MouseDriverTest, PositionsAreClampedToTheRanges) {
    call33(0x0000);
    // 632 = 79 * 8 and 192 = 24 * 8 are where the last column and row of an 80 by 25 screen begin.
    call33(0x0007, 0, 0, 632);
    call33(0x0008, 0, 192, 0);  // given the wrong way round: swapped
    struct Case {
        int x, y;
        uint16_t cx, dx;
    };
    for (const Case& c : {Case{100, 50, 100, 50}, Case{700, 300, 632, 192}, Case{-5, -9, 0, 0}}) {
        m().mouse().report(0, c.x, c.y);
        const Regs r = call33(0x0003);
        EXPECT_EQ(r.cx, c.cx) << c.x;
        EXPECT_EQ(r.dx, c.dx) << c.y;
    }
    // FFFFh is taken as signed: -1 is raised to 0, where an unsigned 65535 would have ended at
    // 192.
    call33(0x0004, 0, 1000, 0xFFFF);
    const Regs r = call33(0x0003);
    EXPECT_EQ(r.cx, 632);
    EXPECT_EQ(r.dx, 0);
    // A narrower range pulls the pointer in at once.
    call33(0x0004, 0, 600, 150);
    call33(0x0007, 0, 100, 200);
    EXPECT_EQ(call33(0x0003).cx, 200);
}

TEST_F(MouseDriverTest, StateReadGivesButtonsAndPositionLastSet) {
    call33(0x0000);
    call33(0x0004, 0, 104, 64);
    Regs r = call33(0x0003);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 104);
    EXPECT_EQ(r.dx, 64);
    m().mouse().report(MOUSE_LEFT | MOUSE_MIDDLE, 104, 64);
    r = call33(0x0003);
    EXPECT_EQ(r.bx, 5) << "the middle button shows as 4";
}

TEST_F(MouseDriverTest, PressAndReleaseCountersPerButton) {
    call33(0x0000);
    // The left button goes down twice and up twice; the right goes down once, with the second left
    // press, and is still held at the end.
    m().mouse().report(MOUSE_LEFT, 10, 20);
    m().mouse().report(0, 30, 40);
    m().mouse().report(MOUSE_LEFT | MOUSE_RIGHT, 50, 60);
    m().mouse().report(MOUSE_RIGHT, 70, 80);

    // Function 05h counts presses and 06h releases of the button in BX since the last such call,
    // with the place of the latest one: 50, 60 for the second press.
    Regs r = call33(0x0005, 0);
    EXPECT_EQ(r.ax, MOUSE_RIGHT) << "the buttons now";
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx, 50);
    EXPECT_EQ(r.dx, 60);
    EXPECT_EQ(call33(0x0005, 0).bx, 0) << "cleared by the call";

    r = call33(0x0006, 0);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx, 70);
    EXPECT_EQ(r.dx, 80);

    r = call33(0x0005, 1);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 50);
    EXPECT_EQ(call33(0x0006, 1).bx, 0);
    EXPECT_EQ(call33(0x0005, 2).bx, 0);
}

TEST_F(MouseDriverTest, MotionCountersInMickeysFollowTheRatio) {
    call33(0x0000);
    m().mouse().report(0, 100, 100);
    call33(0x000B);
    m().mouse().report(0, 116, 92);
    Regs r = call33(0x000B);
    // 16 pixels right and 8 up, one mickey to a pixel at the start.
    EXPECT_EQ(static_cast<int16_t>(r.cx), 16);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -8);
    r = call33(0x000B);
    EXPECT_EQ(r.cx, 0) << "cleared by the call";
    EXPECT_EQ(r.dx, 0);

    // Now 16 mickeys to 8 pixels across and 4 down: 8 pixels give 16, and 3 give 1.5, cut to 1.
    call33(0x000F, 0, 16, 4);
    m().mouse().report(0, 124, 95);  // 8 and 3 pixels
    r = call33(0x000B);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 16);
    EXPECT_EQ(static_cast<int16_t>(r.dx), 1);
    // Motion beyond the range still counts: the hand moved.
    call33(0x0007, 0, 0, 130);
    m().mouse().report(0, 300, 95);
    // From 124 to 300 are 176 pixels at two mickeys each, though the pointer itself stops at 130.
    EXPECT_EQ(static_cast<int16_t>(call33(0x000B).cx), 2 * 176);
    EXPECT_EQ(m().mouse().x(), 130);
}

TEST_F(MouseDriverTest, ShownPointerMasksTheCellUnderIt) {
    call33(0x0000);
    put_text(3, 5, "A", 0x1E);
    // x = 32 and y = 16 are the corner of column 5, row 3.
    call33(0x0004, 0, 8 * 4, 8 * 2);
    call33(0x0001);
    EXPECT_EQ(char_at(3, 5), 'A');
    // 1Eh loses its intensity bits and becomes 16h, and 16h XOR 77h is 61h.
    EXPECT_EQ(attr_at(3, 5), 0x61) << "default masks: intensity off, colours reversed";
    call33(0x0004, 0, 0, 0);  // moves: the old cell comes back
    EXPECT_EQ(attr_at(3, 5), 0x1E);
    EXPECT_EQ(attr_at(1, 1), 0x07 ^ 0x77);
    // The first mask is ANDed with the cell, and 0000h wipes it; the second is XORed in and puts
    // character 18h with attribute 0Eh there.
    call33(0x000A, 0, 0x0000, 0x0E18);  // a solid arrow glyph
    EXPECT_EQ(region_text(1, 1, 1, 1), "↑");
    EXPECT_EQ(attr_at(1, 1), 0x0E);
    call33(0x0002);
    EXPECT_EQ(region_text(1, 1, 1, 1), " ");
    EXPECT_EQ(attr_at(1, 1), 0x07);
    // Two hides need two shows.
    call33(0x0002);
    call33(0x0001);
    EXPECT_FALSE(m().mouse().pointer_shown());
    call33(0x0001);
    EXPECT_TRUE(m().mouse().pointer_shown());
}

TEST_F(MouseDriverTest, StateReadThatFindsNothingNewLetsTheHostSleep) {
    call33(0x0000);
    // Takes up the state left by the reset, so the next read has nothing new.
    call33(0x0003);
    const uint64_t idles = host.idles();
    call33(0x0003);
    EXPECT_EQ(host.idles(), idles + 1);
    m().mouse().report(MOUSE_LEFT, 0, 0);
    call33(0x0003);
    EXPECT_EQ(host.idles(), idles + 1) << "a change answers at once";
}

TEST_F(MouseDriverTest, ScriptedReportsAreEachSeenByAStateRead) {
    // Row 4, column 6 is x = (6 - 1) * 8 = 40 and y = (4 - 1) * 8 = 24, so the three reports share
    // one place.
    host.mouse(MOUSE_LEFT, 40, 24).mouse(MOUSE_NONE, 40, 24).mouse_at_cell(MOUSE_RIGHT, 4, 6);
    call33(0x0000);
    // Other refresh points leave the report for the program's next read.
    for (int i = 0; i < 100; ++i) inportb(0x3DA);
    EXPECT_EQ(m().mouse().buttons(), MOUSE_NONE);
    Regs r = call33(0x0003);
    // One read delivers one report, so a press and its release cannot fall together unseen.
    EXPECT_EQ(r.bx, MOUSE_LEFT);
    for (int i = 0; i < 100; ++i) inportb(0x3DA);
    r = call33(0x0003);
    EXPECT_EQ(r.bx, MOUSE_NONE);
    r = call33(0x0003);
    EXPECT_EQ(r.bx, MOUSE_RIGHT);
    EXPECT_EQ(r.cx, 40);
    EXPECT_EQ(r.dx, 24);
    EXPECT_TRUE(host.script_done());
}

}  // namespace
