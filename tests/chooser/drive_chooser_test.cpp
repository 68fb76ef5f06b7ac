// The drive chooser: the list from MS-DOS's drive count, the window, the
// marker cell and the bar, wrapping both ways with keys and pointer, and
// the select that is the only way to change the current drive.
#include "chooser/drive_chooser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chooser/chooser_fixture.h"
#include "input/mouse.h"
#include "platform/model/dos_kernel.h"
#include "platform/model/heap.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/machine.h"
#include "platform/model/mouse_driver.h"
#include "platform/model/video_bios.h"
#include "platform/scripted/scripted_host.h"
#include "screen/window_stack.h"
#include "support/glyphs.h"

namespace {

// Boots a machine with a chosen number of drive letters, plays scripted events through
// drive_choose() and checks both what was on screen and which drives were selected. start() comes
// first: it installs the hook that copies the displayed page into seen whenever a key is about to
// be read, and records the clean page and heap count. The events are queued next, and choose()
// runs the chooser and compares the end state with those records. The list from selects() begins
// with C, already selected before the chooser runs, so a further entry means that a drive was
// picked.
constexpr uint8_t DRIVE_C = 2;

using Page = std::vector<uint8_t>;

// Rows and columns count from 1, and a cell is a character byte followed by an attribute byte: row
// 2, column 60 is at (80 + 59) * 2 = 278. n counts cells, not bytes, because a frame glyph takes
// several bytes in the result.
std::string text(const Page& p, int row, int col, int n) {
    std::string out;
    for (int c = col; c < col + n; ++c) append_glyph(out, p[((row - 1) * 80 + c - 1) * 2]);
    return out;
}

// Reads the odd byte of each cell, so row 2, column 60 is at 279. The buffer holds a space, two
// digits and the terminator.
std::string attrs(const Page& p, int row, int col, int n) {
    std::string out;
    for (int c = col; c < col + n; ++c) {
        char hex[4];
        std::snprintf(hex, sizeof hex, c > col ? " %02X" : "%02X", p[((row - 1) * 80 + c - 1) * 2 + 1]);
        out += hex;
    }
    return out;
}

// Joins with single spaces and none at the end, so that pieces can be put together into the form
// attrs() gives.
std::string repeat(const char* cell, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += i ? std::string(" ") + cell : cell;
    return out;
}

class DriveChooserTest : public ChooserTest {
protected:
    void SetUp() override {
        ChooserTest::SetUp();
        start(5);
    }

    // Can be called again within a test: each call boots afresh and renews the records, which lets
    // one test run several cases.
    void start(uint8_t drive_letters) {
        MachineConfig c = configs::colour_ega();  // no snow waits between the polls
        c.drive_letters = drive_letters;
        boot(c);
        seen.clear();
        // The displayed page as it stood each time the poll was about to
        // read a key: what the user saw when pressing it.
        host.on_sync = [this](Machine& machine, SyncPoint why) {
            // Both conditions matter: without the waiting key, idle polls would add pages too. As
            // it is, seen[i] shows the screen before key i takes effect, and its size is the
            // number of keys read.
            if (why == SyncPoint::keyboard_status && machine.keyboard().waiting()) seen.push_back(page());
        };
        reset_screen();
        // Taken after the screen is reset and before any window opens, as the state that choose()
        // must find again.
        before = page();
        blocks = m().heap().blocks_in_use();
    }

    // A copy of 80 * 25 cells of two bytes, so later drawing does not change a page already kept.
    Page page() { return Page(m().video().displayed_page(), m().video().displayed_page() + 4000); }
    std::vector<uint8_t> selects() { return m().dos().drive_selects(); }

    // Runs the chooser and checks that it leaves nothing behind.
    void choose() {
        // The whole script must be used up; an event left over means that the chooser ended too
        // early.
        drive_choose();
        EXPECT_TRUE(host.script_done());
        EXPECT_EQ(page(), before) << "the window and its shadow are gone";
        EXPECT_EQ(window_stack.top, 0);
        EXPECT_EQ(m().heap().blocks_in_use(), blocks);
    }

    std::vector<Page> seen;
    Page before;
    size_t blocks = 0;
};

TEST_F(DriveChooserTest, ListOfFiveDrivesInItsWindow) {
    host.key(keys::esc);
    choose();
    ASSERT_EQ(seen.size(), 1u);
    const Page& p = seen[0];
    EXPECT_EQ(text(p, 1, 60, 12), "┌──────────┐");
    EXPECT_EQ(text(p, 2, 60, 12), "│ Drive A: │");
    EXPECT_EQ(text(p, 3, 60, 12), "│ Drive B: │");
    EXPECT_EQ(text(p, 4, 60, 12), "│*Drive C: │") << "the current drive is marked";
    EXPECT_EQ(text(p, 5, 60, 12), "│ Drive D: │");
    EXPECT_EQ(text(p, 6, 60, 12), "│ Drive E: │");
    EXPECT_EQ(text(p, 7, 60, 12), "└──────────┘");
    EXPECT_EQ(attrs(p, 1, 60, 12), repeat("47", 12));
    EXPECT_EQ(attrs(p, 2, 60, 12), "47 " + repeat("30", 10) + " 47");
    // The ten cells inside the frame are one marker cell and nine of bar. CF is the bar's 4F with
    // the blink bit set.
    EXPECT_EQ(attrs(p, 4, 60, 12), "47 CF " + repeat("4F", 9) + " 47") << "marker cell and bar";
    EXPECT_EQ(attrs(p, 5, 60, 12), "47 " + repeat("30", 10) + " 47");
    EXPECT_EQ(attrs(p, 2, 72, 2), "00 00") << "shadow on the right";
    EXPECT_EQ(attrs(p, 8, 62, 12), repeat("00", 12)) << "shadow below";
    EXPECT_EQ(attrs(p, 8, 60, 2), "07 07");
    EXPECT_EQ(attrs(p, 9, 60, 14), repeat("07", 14)) << "seven rows and the shadow, no more";
    // C is the third drive and stands on screen row 4, whose top is at 8 * 3.
    EXPECT_EQ(m().mouse().y(), 8 * 3) << "the pointer on the current drive";
    EXPECT_EQ(host.speaker_count(), 0) << "no click for the first highlight";
    EXPECT_EQ(selects(), (std::vector<uint8_t>{DRIVE_C})) << "Esc leaves the drive";
}

TEST_F(DriveChooserTest, KeysMoveTheHighlightWrappingBothWays) {
    struct Case {
        const char* what;
        std::vector<BiosKey> keys;
        std::vector<uint8_t> selects;
        int clicks;
    };
    using namespace keys;
    // Enter selects even when the drive is unchanged, hence the second 2 in the first case. The
    // wraps start from C: Up goes B, A, E and Down goes D, E, A, three clicks either way. Esc and
    // F10 add no entry, although the move before them has clicked.
    const std::vector<Case> cases = {
        {"Enter at once keeps C", {enter}, {2, 2}, 0},
        {"Down", {down, enter}, {2, 3}, 1},
        {"Up from A goes to E", {up, up, up, enter}, {2, 4}, 3},
        {"Down from E goes to A", {down, down, down, enter}, {2, 0}, 3},
        {"Left and Right do nothing", {left, right, enter}, {2, 2}, 0},
        {"other keys do nothing", {space, f1, enter}, {2, 2}, 0},
        {"Esc after moving", {down, esc}, {2}, 1},
        {"F10", {up, f10}, {2}, 1},
    };
    for (const Case& c : cases) {
        start(5);
        const int clicks = host.speaker_count();
        for (const BiosKey& k : c.keys) host.key(k);
        choose();
        EXPECT_EQ(selects(), c.selects) << c.what;
        EXPECT_EQ(host.speaker_count() - clicks, c.clicks) << c.what;
    }
}

TEST_F(DriveChooserTest, TheMarkerStaysWithTheDriveThatWasCurrent) {
    host.keys({keys::down, keys::down, keys::enter});
    choose();
    ASSERT_EQ(seen.size(), 3u);
    // The third page is the one on which Enter is read, after both Downs have been drawn.
    const Page& p = seen[2];  // E highlighted
    EXPECT_EQ(text(p, 4, 61, 1), "*");
    EXPECT_EQ(attrs(p, 4, 61, 10), "B0 " + repeat("30", 9)) << "blinking black star on cyan";
    EXPECT_EQ(text(p, 5, 61, 1), " ");
    // A row that has been highlighted keeps B0 in its marker cell instead of going back to 30;
    // with a blank in it, no star shows.
    EXPECT_EQ(attrs(p, 5, 61, 10), "B0 " + repeat("30", 9)) << "the row left behind";
    EXPECT_EQ(text(p, 6, 61, 1), " ");
    EXPECT_EQ(attrs(p, 6, 61, 10), "CF " + repeat("4F", 9)) << "a plain red marker cell on the highlight";
    EXPECT_EQ(attrs(p, 3, 61, 10), repeat("30", 10)) << "rows never highlighted";
    EXPECT_EQ(m().mouse().y(), 8 * 5) << "the pointer follows the highlight";
}

TEST_F(DriveChooserTest, ThePointerMovesTheHighlightAndTheButtonsEnd) {
    struct Case {
        const char* what;
        std::vector<uint16_t> buttons;  // a report at each row below, then Enter if the last is no button
        std::vector<int> rows;
        std::vector<uint8_t> selects;
    };
    // The rows just outside the list wrap: row 7, under Drive E, gives A, and row 1, the frame's
    // top, gives E. Row 20 is treated like row 7, so the distance below the list does not matter.
    const std::vector<Case> cases = {
        {"left click on Drive A", {MOUSE_LEFT, MOUSE_NONE}, {2, 2}, {2, 0}},
        {"below the list is the first drive", {MOUSE_NONE}, {7}, {2, 0}},
        {"far below too", {MOUSE_NONE}, {20}, {2, 0}},
        {"screen row 1 is the last drive", {MOUSE_NONE}, {1}, {2, 4}},
        {"onto Drive D", {MOUSE_NONE}, {5}, {2, 3}},
        {"right button", {MOUSE_RIGHT, MOUSE_NONE}, {2, 2}, {2}},
        {"both buttons", {MOUSE_LEFT | MOUSE_RIGHT, MOUSE_NONE}, {3, 3}, {2}},
    };
    for (const Case& c : cases) {
        start(5);
        host.key(keys::space);  // the first poll settles on the current drive
        for (size_t i = 0; i < c.rows.size(); ++i) host.mouse_at_cell(c.buttons[i], c.rows[i], 65);
        // A case with two reports is a press and its release and ends the chooser by itself; an
        // Enter after it would stay unread and fail the check in choose().
        if (c.buttons.size() == 1) host.key(keys::enter);
        choose();
        EXPECT_EQ(selects(), c.selects) << c.what;
    }
}

TEST_F(DriveChooserTest, MoreLettersThanTheScreenHoldsShowTheFirst22) {
    // 22 drives and two frame lines take 24 rows, which leaves row 25 for the shadow. V is the
    // 22nd letter, on row 23, and the results must be the same for 23 and 26 letters.
    for (uint8_t letters : {uint8_t{22}, uint8_t{23}, uint8_t{26}}) {
        start(letters);
        host.keys({keys::esc});
        choose();
        ASSERT_EQ(seen.size(), 1u);
        const Page& p = seen[0];
        EXPECT_EQ(text(p, 2, 60, 12), "│ Drive A: │") << int(letters);
        EXPECT_EQ(text(p, 23, 60, 12), "│ Drive V: │") << int(letters);
        EXPECT_EQ(text(p, 24, 60, 12), "└──────────┘") << int(letters);
        EXPECT_EQ(attrs(p, 25, 62, 12), repeat("00", 12)) << "the shadow on the last row";

        // Up from A wraps to the last drive shown.
        start(letters);
        // The steps are B, A and then V, index 21, even when MS-DOS reports more letters.
        host.keys({keys::up, keys::up, keys::up, keys::enter});
        choose();
        EXPECT_EQ(selects(), (std::vector<uint8_t>{2, 21})) << int(letters);
    }
}

TEST_F(DriveChooserTest, ACurrentDriveBeyondTheListIsNotMarked) {
    start(2);  // A: and B: only, while C: is current
    // From A the steps are B, A, B, so the list wraps at its own two entries and Enter selects
    // drive 1.
    host.keys({keys::down, keys::down, keys::down, keys::enter});
    choose();
    ASSERT_EQ(seen.size(), 4u);
    const Page& first = seen[0];
    EXPECT_EQ(text(first, 2, 60, 12), "│ Drive A: │") << "the highlight starts on A, without a star";
    EXPECT_EQ(attrs(first, 2, 61, 10), "CF " + repeat("4F", 9));
    EXPECT_EQ(text(first, 4, 60, 12), "└──────────┘");
    EXPECT_EQ(attrs(seen[1], 3, 61, 10), "CF " + repeat("4F", 9));
    EXPECT_EQ(attrs(seen[2], 2, 61, 10), "CF " + repeat("4F", 9));
    EXPECT_EQ(selects(), (std::vector<uint8_t>{2, 1}));
}

TEST_F(DriveChooserTest, NoDrivesNoList) {
    start(0);
    // No event is queued, so the chooser has to return without waiting for a key; choose() also
    // checks that no window or heap block is left.
    choose();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(selects(), (std::vector<uint8_t>{2}));
}

}  // namespace
