// The highlight over the listed names: the grid's wrap and validity rules,
// the click on every move, the pointer placement and the names' layout.
#include <cstdio>
#include <string>
#include <vector>

#include "chooser/chooser.h"
#include "chooser_fixture.h"
#include "input/mouse.h"
#include "input/poll.h"

namespace {

// Plays scripted key and mouse events over a hand-filled dir_table, so that the grid's rules can
// be checked without scanning a directory. pick() joins the steps: it fills the table, has
// chooser_show_names() draw it, runs chooser_pick() and returns the index, the end kind and the
// clicks made. The events must be queued before pick() is called, because the pick goes on until
// an end key or button arrives or the script runs out. Tests that loop over cases call
// reset_screen() before each one, so no bar or name is carried over.
class ChooserPickTest : public ChooserTest {
protected:
    // n names N000.DWG... straight into the table, as a scan leaves them.
    static void fill_table(int n) {
        for (int i = 0; i < n; ++i) {
            // The remainder keeps the number to three digits, so a name is 8 characters and fits
            // its slot.
            std::snprintf(dir_table.entries[i].name, sizeof dir_table.entries[i].name, "N%03d.DWG", i % 1000);
            dir_table.entries[i].attribute = 0x20;
        }
        // The list is closed by an empty name as well as by the count, so n names take n + 1
        // slots: 138 names put the marker in entries[138].
        dir_table.entries[n].name[0] = '\0';
        dir_table.count = static_cast<int16_t>(n);
    }

    struct Picked {
        int16_t index;
        int16_t end_kind;
        int clicks;
    };

    // Shows n names, plays the script filled in so far, and picks.
    Picked pick(int n) {
        fill_table(n);
        chooser_show_names();
        // Read after the names are drawn, so the difference holds just the clicks of
        // chooser_pick() itself.
        const int before = host.speaker_count();
        int16_t end_kind = -1;
        int16_t index = chooser_pick(&end_kind);
        return Picked{index, end_kind, host.speaker_count() - before};
    }

    void keys_n(BiosKey k, int n) {
        for (int i = 0; i < n; ++i) host.key(k);
    }

    // The attributes of one whole bar as region_attrs() spells them: two hex digits a cell, single
    // spaces between, none at the end.
    static std::string bar_attrs(uint8_t a) {
        std::string s;
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", a);
        for (int c = 0; c < 12; ++c) s += (c ? " " : "") + std::string(hex);
        return s;
    }

    // Compares in mouse units, 8 to a text cell. A grid column is 13 cells wide, hence the
    // callers' 104: index 27 is column 27 / 23 = 1 and row 27 % 23 = 4, which gives x = 104 and y
    // = 8 * 5 = 40, the top of screen row 6.
    void expect_pointer(int16_t x, int16_t y) {
        int16_t buttons = 0, px = -1, py = -1;
        mouse_get_state(&buttons, &px, &py);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, y);
    }
};

struct KeyCase {
    const char* what;
    int names;
    std::vector<std::pair<BiosKey, int>> moves;  // key, times
    int16_t index;
    int clicks;  // the first name's highlight counts one
};

}  // namespace

TEST_F(ChooserPickTest, ArrowKeysOverTheGrid) {
    // A refused step makes no click, so clicks is one for the first highlight plus the steps that
    // succeeded. With 138 names, five of the six Rights reach index 115, 22 of the 23 Downs reach
    // 137, and the total is 28.
    const std::vector<KeyCase> cases = {
        {"one name: nothing moves", 1, {{keys::down, 1}, {keys::right, 1}, {keys::left, 1}, {keys::up, 1}}, 0, 1},
        {"22 names: no step onto the empty slot under the last", 22, {{keys::down, 22}}, 21, 22},
        {"23 names: Down from row 23 would reach index 23", 23, {{keys::down, 23}}, 22, 23},
        {"24 names: Down from row 23 goes to column 1, row 1", 24, {{keys::down, 23}}, 23, 24},
        {"30 names: Right from row 5 reaches index 27", 30, {{keys::down, 4}, {keys::right, 1}}, 27, 6},
        {"30 names: Right from row 10 would reach index 32", 30, {{keys::down, 9}, {keys::right, 1}}, 9, 10},
        {"Up from column 1, row 1 goes to column 0, row 23", 30, {{keys::right, 1}, {keys::up, 1}}, 22, 3},
        {"Up and Left from column 0, row 1 do nothing", 30, {{keys::up, 1}, {keys::left, 1}}, 0, 1},
        {"138 names: never past the last or into column 6", 138, {{keys::right, 6}, {keys::down, 23}}, 137, 1 + 5 + 22},
        {"no names: nothing is ever highlighted", 0, {{keys::down, 1}, {keys::up, 1}, {keys::right, 1}}, 1, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_screen();
        settle();
        for (auto [k, times] : c.moves) keys_n(k, times);
        host.key(keys::enter);
        Picked p = pick(c.names);
        EXPECT_EQ(p.index, c.index);
        EXPECT_EQ(p.end_kind, END_SELECT);
        EXPECT_EQ(p.clicks, c.clicks);
        // With no names the pick returns index 1, a slot that was never highlighted, so there is
        // no pointer position to expect.
        if (c.names > 0)
            expect_pointer(static_cast<int16_t>(104 * (c.index / 23)), static_cast<int16_t>(8 * (c.index % 23 + 1)));
    }
}

// Keys already waiting when the list shows step from the first name, as
// the same keys typed after it showed would.
TEST_F(ChooserPickTest, KeysTypedAheadActAsIfTypedAfter) {
    struct AheadCase {
        const char* what;
        std::vector<BiosKey> keys;
        int16_t index;
        int clicks;
    };
    // A refused key must not swallow the one behind it: in the Left then Down case, Left changes
    // nothing and makes no click, and Down still reaches index 1 for a total of two clicks.
    const std::vector<AheadCase> cases = {
        {"Down: the second name", {keys::down, keys::enter}, 1, 2},
        {"Down Down: the third", {keys::down, keys::down, keys::enter}, 2, 3},
        {"Up: the first stays", {keys::up, keys::enter}, 0, 1},
        {"Left then Down: the second", {keys::left, keys::down, keys::enter}, 1, 2},
        {"Right: column 1", {keys::right, keys::enter}, 23, 2},
        {"Enter alone: the first", {keys::enter}, 0, 1},
    };
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No settle() is queued here, unlike in the arrow key cases: the keys have to be waiting
        // at the very first poll.
        reset_screen();
        for (BiosKey k : c.keys) host.key(k);
        Picked p = pick(30);
        EXPECT_EQ(p.index, c.index);
        EXPECT_EQ(p.clicks, c.clicks);
        expect_pointer(static_cast<int16_t>(104 * (c.index / 23)), static_cast<int16_t>(8 * (c.index % 23 + 1)));
    }
}

TEST_F(ChooserPickTest, PointerOutsideTheGrid) {
    struct MouseCase {
        const char* what;
        int row, col;  // screen cell the pointer goes to
        int16_t index;
        int clicks;
    };
    // The last column's names start at screen column 67, yet a pointer at 73 already counts as the
    // column beyond and is refused. Rows 1 and 25 lie just outside the 23 name rows and wrap as Up
    // and Down do: row 1 over column 1 gives index 22, row 25 over column 0 gives index 23.
    const std::vector<MouseCase> cases = {
        {"a name in column 1", 6, 15, 27, 2},
        {"screen column 73 is grid column 6", 5, 73, 0, 1},
        {"screen column 80 is grid column 6", 20, 80, 0, 1},
        {"screen row 1 is Up from the top of the column", 1, 15, 22, 2},
        {"screen row 25 is Down from the bottom of the column", 25, 2, 23, 2},
        {"screen row 1 over column 0 goes nowhere", 1, 2, 0, 1},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_screen();
        settle();
        // A report without a button only moves the highlight; the Enter after it ends the pick.
        host.mouse_at_cell(MOUSE_NONE, c.row, c.col);
        host.key(keys::enter);
        Picked p = pick(30);
        EXPECT_EQ(p.index, c.index);
        EXPECT_EQ(p.clicks, c.clicks);
        // The pointer is put back on the highlighted name.
        expect_pointer(static_cast<int16_t>(104 * (c.index / 23)), static_cast<int16_t>(8 * (c.index % 23 + 1)));
    }
}

// After a rejected move the pointer stands on the name again, so the next
// arrow key steps from there.
TEST_F(ChooserPickTest, KeysStepFromWhereThePointerWasPutBack) {
    // Down goes to index 1, and the report at column 75 is refused, which puts the pointer back on
    // screen row 3. The second Down therefore gives index 2; from the reported row 10 it would
    // have landed elsewhere.
    settle();
    host.key(keys::down);
    host.mouse_at_cell(MOUSE_NONE, 10, 75);
    settle();  // the same poll would take the next key with the report
    host.key(keys::down);
    host.key(keys::enter);
    EXPECT_EQ(pick(30).index, 2);
}

TEST_F(ChooserPickTest, ButtonsEndThePickWhereThePointerIs) {
    struct ButtonCase {
        uint16_t buttons;
        int16_t end_kind;
    };
    // Left and right together cancel instead of acting as either alone, and the middle button with
    // the left one has an end kind of its own, different from the middle button's. 60 names are
    // shown so that index 48, under the pointer, exists.
    for (ButtonCase c : {ButtonCase{MOUSE_LEFT, END_SELECT}, ButtonCase{MOUSE_RIGHT, END_ALTERNATE},
                         ButtonCase{MOUSE_LEFT | MOUSE_RIGHT, END_CANCEL}, ButtonCase{MOUSE_MIDDLE, END_MIDDLE},
                         ButtonCase{MOUSE_MIDDLE | MOUSE_LEFT, 5}}) {
        SCOPED_TRACE(c.buttons);
        reset_screen();
        settle();
        host.mouse_at_cell(c.buttons, 4, 28);  // column 2, row 3
        host.mouse_at_cell(MOUSE_NONE, 4, 28);
        Picked p = pick(60);
        EXPECT_EQ(p.end_kind, c.end_kind);
        EXPECT_EQ(p.index, 2 * 23 + 2);
    }
}

// The bar moves with a click and the one it leaves goes back to the name's
// colour; the pick's end takes the bar away.
TEST_F(ChooserPickTest, HighlightBarFollowsThePosition) {
    settle();
    // The steps go 0, 1, 2 and then 25, which is column 1, screen row 4. No end key follows, so
    // the exception leaves the screen as it was in mid-pick, with the bar still on it.
    host.keys({keys::down, keys::down, keys::right});
    try {
        pick(30);
        FAIL() << "the pick ended without an end key";
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(region_attrs(4, 15, 1, 12), bar_attrs(0x4F));
    // All 12 cells must be in the name's colour, although N000.DWG fills only 8 of them: the bar
    // gives back its full width.
    for (int row : {2, 3, 4}) EXPECT_EQ(region_attrs(row, 2, 1, 12), bar_attrs(0x1F)) << "left behind, row " << row;
    // Counts over the whole screen, to catch a bar left anywhere the checks above do not look.
    int bars = 0;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) bars += attr_at(row, col) == 0x4F;
    EXPECT_EQ(bars, 12) << "one bar only";

    reset_screen();
    settle();
    host.keys({keys::down, keys::enter});
    EXPECT_EQ(pick(30).index, 1);
    EXPECT_EQ(region_attrs(3, 2, 1, 12), bar_attrs(0x1F));
}

TEST_F(ChooserPickTest, NamesFillSixColumnsOfTwentyThree) {
    // Covers columns 2 to 79 of a row in the grid, so that text surviving between the names would
    // show up.
    put_text(10, 2, std::string(78, '#'), 0x70);  // left over from before
    fill_table(138);
    chooser_show_names();
    for (int col = 0; col < 6; ++col) {
        // A name of 8 characters and 5 blanks make up the 13 cells of a column; the blanks must be
        // written too, in the background attribute 17.
        char want[16];
        std::snprintf(want, sizeof want, "N%03d.DWG     ", col * 23);
        EXPECT_EQ(row_text(2, 2 + 13 * col).substr(0, 13), want);
    }
    EXPECT_EQ(row_text(24, 67).substr(0, 13), "N137.DWG     ");
    EXPECT_EQ(region_attrs(2, 2, 1, 8), "1F 1F 1F 1F 1F 1F 1F 1F");
    EXPECT_EQ(region_attrs(2, 10, 1, 5), "17 17 17 17 17");

    // The shorter list must wipe the longer one. Column 1 now holds just N023 and N024 on rows 2
    // and 3, so row 10 there, where N031 stood, has to be blank and back to attribute 17.
    fill_table(25);
    chooser_show_names();
    EXPECT_EQ(row_text(10, 1).substr(0, 40), " N008.DWG                               ");
    EXPECT_EQ(row_text(3, 15).substr(0, 20), "N024.DWG            ");
    EXPECT_EQ(row_text(4, 15).substr(0, 20), std::string(20, ' '));
    EXPECT_EQ(region_attrs(10, 15, 1, 3), "17 17 17");
}
