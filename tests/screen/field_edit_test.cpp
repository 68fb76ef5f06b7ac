// The line field editor: the key table, the first-key rule, insert and
// overwrite with their cursor shapes, the character classes, the ways out
// and what each gives back.
#include "screen/field_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/model/heap.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/machine.h"
#include "platform/model/video_bios.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"
#include "screen/adapter.h"
#include "screen/fill.h"
#include "support/pc_test.h"

namespace {

// Counted from 1, as the toolkit does, so the hook below adds 1 to the BIOS cursor before
// comparing.
constexpr int16_t ROW = 10, COL = 5;
constexpr uint16_t ATTR = 0x1E;
constexpr uint8_t PAD = '.';

// What the user saw each time the editor read a key: the field's cells
// (and the two after it), the cursor and its shape.
struct Seen {
    // Two cells more than the field's width, so a write past its end shows up in the same string.
    std::string field;
    int row, col;
    uint16_t shape;
};

// Keys that the shared key list does not name.
namespace more_keys {
// A key is its character code followed by its scan code. These reach the codes of Backspace, Enter
// and Esc from other physical keys, which shows whether the editor goes by the character or by the
// scan code.
constexpr BiosKey ctrl_h{0x08, 0x23};
constexpr BiosKey ctrl_m{0x0D, 0x32};
constexpr BiosKey ctrl_open_bracket{0x1B, 0x1A};
constexpr BiosKey alt_r{0x00, 0x13};  // scan 13h, the character code of Ctrl+S
constexpr BiosKey alt_esc{0x00, 0x01};
constexpr BiosKey ctrl_backspace{0x7F, 0x0E};
}  // namespace more_keys

// The arguments of one edit, with defaults that suit most tests. Terminators are scan codes,
// listed without the closing zero, which edit() adds.
struct Field {
    const char* initial = "HELLO";
    int16_t width = 10;
    int16_t upper = 0;
    int16_t cls = 1;
    int16_t show = 1;
    std::vector<uint8_t> terminators = {};
};

struct Result {
    std::string text;
    int16_t key;
};

class FieldEditTest : public PcTest {
protected:
    // Boots a machine and prepares it for an edit. Adapter detection has to follow the boot and
    // come before the fill, because the fill writes through the segment it finds. The # signs make
    // each cell the editor did not touch recognisable.
    void start(const MachineConfig& config) {
        boot(config);
        // The field's cells, the cursor and its shape each time a key is
        // about to be read.
        host.on_sync = [this](Machine& machine, SyncPoint why) {
            // Waits without a key ready are skipped, so there is one record per key read and the
            // tests can match records to keys by index.
            if (why != SyncPoint::key_wait || !machine.keyboard().waiting()) return;
            seen.push_back({region_text(ROW, COL, 1, field_cells), machine.video().cursor_row() + 1,
                            machine.video().cursor_col() + 1, machine.video().cursor_shape()});
        };
        scr_detect_adapter();
        scr_fill(1, 1, 25, 80, 0x07, '#');
    }
    void SetUp() override { start(MachineConfig{}); }

    // Runs one edit and returns its text and closing key. The keys given here are added after
    // those a test has already queued, which lets the table tests queue their own keys and pass
    // just the closing Enter.
    Result edit(const Field& f, std::initializer_list<BiosKey> ks) {
        host.keys(ks);
        // The hook reads this during the edit, so it must be set before field_edit is called.
        field_cells = f.width + 2;
        std::vector<uint8_t> terminators = f.terminators;
        terminators.push_back(0);
        int16_t key = -1;
        char* text =
            field_edit(f.initial, ROW, COL, ATTR, f.width, f.upper, f.cls, f.show, terminators.data(), PAD, &key);
        // Building a std::string from a null pointer is undefined, so a missing block is reported
        // as a failure and an empty text returned.
        if (text == nullptr) {
            ADD_FAILURE() << "no result block";
            return {"", key};
        }
        // The text is copied before the block is freed, so a Result stays valid and no test using
        // this helper leaves a block in the heap.
        Result r{text, key};
        heap_free(text);
        return r;
    }

    int field_cells = 12;
    // Only ever appended to by the hook. A test that edits more than once clears it before
    // counting or indexing records.
    std::vector<Seen> seen;
};

using namespace keys;
using namespace more_keys;

BiosKey k(char c) { return keys::of(c); }

// Each case starts a new edit with the first-key rule armed: the first accepted character replaces
// the whole text. Moving, deleting or Ins disarms it, after which typing overwrites or inserts at
// the cursor.
TEST_F(FieldEditTest, KeysEditTheText) {
    struct Case {
        const char* what;
        Field field;
        std::vector<BiosKey> keys;
        const char* text;
    };
    const Field hello;
    Field five;
    five.initial = "ABCDE";
    five.width = 5;
    Field empty3;
    empty3.initial = "";
    empty3.width = 3;
    // On the full field ABCDE, End goes to index 4 and not past the text, so z and then y both
    // replace the E. In the empty field of width 3, a, b, c fill it and d and e each overwrite the
    // last cell, leaving abe.
    const std::vector<Case> cases = {
        {"the first character replaces the text", hello, {k('x')}, "x"},
        {"and the next ones follow it", hello, {k('x'), k('y')}, "xy"},
        {"Home disarms, overwrite at 0", hello, {home, k('x')}, "xELLO"},
        {"Ctrl+A as Home", hello, {right, k('\x01'), k('x')}, "xELLO"},
        {"Right disarms and moves", hello, {right, k('x')}, "HxLLO"},
        {"Ctrl+D as Right", hello, {k('\x04'), k('x')}, "HxLLO"},
        {"Left stops at 0 and disarms", hello, {left, k('x')}, "xELLO"},
        {"Ctrl+S as Left", hello, {right, right, k('\x13'), k('x')}, "HxLLO"},
        {"Right stops at the end", hello, {right, right, right, right, right, right, right, k('!')}, "HELLO!"},
        {"End appends while the text is shorter", hello, {end, k('!')}, "HELLO!"},
        {"Ctrl+F as End", hello, {k('\x06'), k('!')}, "HELLO!"},
        {"Backspace at 0 disarms only", hello, {backspace, k('x')}, "xELLO"},
        {"Ctrl+H as Backspace", hello, {end, ctrl_h, ctrl_h}, "HEL"},
        {"Backspace after End", hello, {end, backspace, k('p')}, "HELLp"},
        {"Del removes under the cursor and disarms", hello, {del, k('x')}, "xLLO"},
        {"Ctrl+G as Del", hello, {right, k('\x07')}, "HLLO"},
        {"Del at the end removes nothing", hello, {end, del}, "HELLO"},
        {"Ins inserts before the cursor", hello, {ins, k('x'), k('y')}, "xyHELLO"},
        {"Ctrl+V as Ins", hello, {k('\x16'), end, k('!')}, "HELLO!"},
        {"Ins twice is overwrite again", hello, {ins, ins, k('x')}, "xELLO"},
        {"Tab does nothing and keeps the rule armed", hello, {tab, k('x')}, "x"},
        {"another extended key keeps the rule armed", hello, {f1, page_up, k('x')}, "x"},
        {"an extended key is not its scan code's control key", hello, {alt_r, alt_esc, k('x')}, "x"},
        {"a refused character keeps the rule armed", Field{"12", 10, 0, 2, 1, {}}, {k('-'), k('5')}, "5"},
        {"class 2 takes digits and the full stop",
         Field{"0", 10, 0, 2, 1, {}},
         {k('3'), k('.'), k('1'), k('4')},
         "3.14"},
        {"class 4 with capitals", Field{"", 10, 1, 4, 1, {}}, {k('a'), k('1'), k('b'), k('Z')}, "ABZ"},
        {"class 1 refuses digits", Field{"", 10, 0, 1, 1, {}}, {k('a'), k('7'), k(' '), k('~')}, "a ~"},
        {"class 3 takes 7Fh",
         Field{"", 10, 0, 3, 1, {}},
         {k('1'), ctrl_backspace, k('a')},
         "1\x7f"
         "a"},
        {"class 1 refuses 7Fh", Field{"", 10, 0, 1, 1, {}}, {k('a'), ctrl_backspace}, "a"},
        {"class 0 types nothing", Field{"HELLO", 10, 0, 0, 1, {}}, {k('a'), k('1'), end, backspace}, "HELL"},
        {"class 5 types nothing", Field{"HELLO", 10, 0, 5, 1, {}}, {k('a')}, "HELLO"},
        {"End on a full field goes to the last cell", five, {end, k('z'), k('y')}, "ABCDy"},
        {"past the last cell typing does nothing", five, {end, k('z'), right, k('q')}, "ABCDz"},
        {"insert into a full field does nothing", five, {ins, k('x')}, "ABCDE"},
        {"after a Del one character fits again", five, {ins, del, k('x'), k('y')}, "xBCDE"},
        {"overwrite keeps replacing the last cell", empty3, {k('a'), k('b'), k('c'), k('d'), k('e')}, "abe"},
        {"insert stops when the field is full", empty3, {ins, k('a'), k('b'), k('c'), k('d')}, "abc"},
        {"Esc after a change restores, and the rule is armed again", hello, {k('a'), k('b'), esc, k('z')}, "z"},
    };
    for (const Case& c : cases) {
        host.keys({});
        for (const BiosKey& key : c.keys) host.key(key);
        // Enter closes every case, hence the fixed key value below.
        const Result r = edit(c.field, {enter});
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.key, 0x0D) << c.what;
        // All keys must have been consumed. An edit that ended early would leave some queued and
        // disturb the next case.
        EXPECT_TRUE(host.script_done()) << c.what;
    }
}

// Enter gives back the edited text, but Esc and the listed terminators give back the initial one.
// The returned key is the character code where there is one and otherwise the scan code: Tab is
// listed as 0Fh and returns 09h, Down is listed as 50h and returns 50h.
TEST_F(FieldEditTest, WaysOutAndWhatTheyGiveBack) {
    struct Case {
        const char* what;
        std::vector<uint8_t> terminators;
        std::vector<BiosKey> keys;
        const char* text;
        int16_t key;
    };
    // Whether Esc ends the edit depends on comparing the texts, not on whether a key was typed:
    // HELLO! after a Backspace equals the start again, so one Esc is enough. With 01h, the scan
    // code of Esc, in the list, a changed text no longer holds it back, and the key comes back as
    // 01h instead of 1Bh.
    const std::vector<Case> cases = {
        {"Enter keeps the edit", {}, {k('a'), enter}, "a", 0x0D},
        {"Ctrl+M is Enter", {}, {k('a'), ctrl_m}, "a", 0x0D},
        {"Esc at once", {}, {esc}, "HELLO", 0x1B},
        {"Ctrl+[ is Esc", {}, {ctrl_open_bracket}, "HELLO", 0x1B},
        {"Esc after a change only restores, a second ends", {}, {k('a'), esc, esc}, "HELLO", 0x1B},
        {"Esc after editing back to the initial text ends", {}, {end, k('!'), backspace, esc}, "HELLO", 0x1B},
        {"Esc after a change with 01h a terminator", {0x01}, {k('a'), esc}, "HELLO", 0x01},
        {"Down as a terminator", {0x50}, {k('a'), down}, "HELLO", 0x50},
        {"Tab as a terminator gives its character code", {0x0F}, {k('a'), tab}, "HELLO", 0x09},
        {"a typed key as a terminator, folded value", {0x1E}, {k('a')}, "HELLO", 'a'},
        {"the zero ending the list is no member", {0x50}, {alt_esc, BiosKey{0x00, 0x00}, enter}, "HELLO", 0x0D},
        {"keys not in the list go on", {0x50, 0x48}, {k('a'), f1, k('b'), up}, "HELLO", 0x48},
    };
    for (const Case& c : cases) {
        Field f;
        f.terminators = c.terminators;
        host.keys({});
        for (const BiosKey& key : c.keys) host.key(key);
        // No key is added here, since each case carries the key that ends it.
        const Result r = edit(f, {});
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.key, c.key) << c.what;
        EXPECT_TRUE(host.script_done()) << c.what;
    }
}

TEST_F(FieldEditTest, UpperFoldsTheKeyValueToo) {
    Field f;
    f.upper = 1;
    f.terminators = {0x1E};
    // The character is folded before the terminator's value is stored, so the caller gets A
    // although a was typed.
    EXPECT_EQ(edit(f, {k('a')}).key, 'A');
}

TEST_F(FieldEditTest, TheFieldAsTheUserSeesIt) {
    edit(Field{}, {k('x'), enter});
    // One record before the x and one before Enter, so the second shows the effect of the first
    // key.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].field, "HELLO.....##");
    EXPECT_EQ(seen[0].col, COL);
    EXPECT_EQ(seen[0].row, ROW);
    EXPECT_EQ(seen[1].field, "x.........##") << "the pad fills the nine cells after the x";
    EXPECT_EQ(seen[1].col, COL + 1);
    // The attribute covers the full width, pad cells included.
    for (int c = COL; c < COL + 10; ++c) EXPECT_EQ(attr_at(ROW, c), ATTR) << c;
    EXPECT_EQ(attr_at(ROW, COL + 10), 0x07) << "nothing past the field";
}

TEST_F(FieldEditTest, HiddenTextShowsOneStarPerCharacter) {
    Field f;
    f.initial = "abc";
    f.width = 6;
    f.show = 0;
    edit(f, {end, k('d'), enter});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].field, "***...##");
    EXPECT_EQ(seen[2].field, "****..##");
    // The stars are still there after the return, so the hidden text is not revealed when the edit
    // ends.
    EXPECT_EQ(region_text(ROW, COL, 1, 8), "****..##");
}

TEST_F(FieldEditTest, CursorFollowsTheIndexAndStaysInTheField) {
    struct Case {
        const char* what;
        Field field;
        std::vector<BiosKey> keys;
        // One entry more than there are keys, because the closing Enter is read too.
        std::vector<int> cols;  // cursor column (from the field's first cell) at each key read
    };
    Field five;
    five.initial = "ABCDE";
    five.width = 5;
    Field one;
    one.initial = "";
    one.width = 1;
    // In the first case End stops on the last cell, 4. Typing z there leaves the cursor in place,
    // the first Right moves it to 5, just after the field, and the second cannot go further.
    const std::vector<Case> cases = {
        {"End on a full field, then Right past it", five, {end, k('z'), right, right}, {0, 4, 4, 5, 5}},
        {"width 1: the first character leaves the cursor after it", one, {k('q'), k('r')}, {0, 1, 1}},
        {"Esc puts the cursor on the first cell", Field{}, {end, k('!'), esc}, {0, 5, 6, 0}},
        {"Home and End", Field{}, {end, left, home}, {0, 5, 4, 0}},
    };
    for (const Case& c : cases) {
        seen.clear();
        host.keys({});
        for (const BiosKey& key : c.keys) host.key(key);
        edit(c.field, {enter});
        ASSERT_EQ(seen.size(), c.cols.size()) << c.what;
        for (size_t i = 0; i < c.cols.size(); ++i) {
            EXPECT_EQ(seen[i].col - COL, c.cols[i]) << c.what << " key " << i;
        }
    }
}

// A shape is the start line in the high byte and the end line in the low one. Overwrite shows the
// lowest lines, 5 to 7 in colour, and insert the full height, 0 to 7. Mode 7 has taller
// characters, so there the end line is 0Dh.
TEST_F(FieldEditTest, CursorShapesForInsertAndOverwriteAndTheCursorGivenBack) {
    struct Case {
        const char* what;
        MachineConfig config;
        uint16_t overwrite, insert;
    };
    MachineConfig mono;
    mono.video_mode = 7;
    MachineConfig ega;
    ega.ega_bios = true;
    for (const Case& c : {Case{"colour", MachineConfig{}, 0x0507, 0x0007}, Case{"colour with EGA", ega, 0x0507, 0x0007},
                          Case{"monochrome", mono, 0x0B0D, 0x000D}}) {
        start(c.config);
        seen.clear();
        scr_set_cursor(3, 7);
        // Differs from both editor shapes, so the checks after the edit can tell a restored cursor
        // from one left behind.
        scr_set_cursor_shape(0x0607);
        // The edit ends in insert mode: the cursor still comes back as it was.
        edit(Field{}, {ins, k('a'), ins, ins, enter});
        // Each record shows the mode left by the key before it. The first Ins is read under the
        // overwrite shape, and its effect appears in the second record.
        ASSERT_EQ(seen.size(), 5u) << c.what;
        EXPECT_EQ(seen[0].shape, c.overwrite) << c.what;
        EXPECT_EQ(seen[1].shape, c.insert) << c.what;
        EXPECT_EQ(seen[2].shape, c.insert) << c.what;
        EXPECT_EQ(seen[3].shape, c.overwrite) << c.what;
        EXPECT_EQ(seen[4].shape, c.insert) << c.what;
        EXPECT_EQ(m().video().cursor_shape(), 0x0607) << c.what;
        EXPECT_EQ(m().video().cursor_row() + 1, 3) << c.what;
        EXPECT_EQ(m().video().cursor_col() + 1, 7) << c.what;
    }
}

TEST_F(FieldEditTest, EveryCallStartsAfresh) {
    // Insert on and the rule disarmed in one call do not carry over.
    edit(Field{}, {ins, k('a'), enter});
    // Without this, seen[0] would be the first record of the earlier edit.
    seen.clear();
    const Result r = edit(Field{}, {k('z'), enter});
    // With insert mode or a disarmed rule carried over, the z would have joined or overwritten
    // part of HELLO instead of replacing it.
    EXPECT_EQ(r.text, "z");
    EXPECT_EQ(seen[0].shape, 0x0507);
}

TEST_F(FieldEditTest, TheInitialTextIsNotChanged) {
    // A writable array, so that a stray write through the pointer would show in the comparison and
    // not hit a string literal.
    char initial[] = "HELLO";
    Field f;
    f.initial = initial;
    const Result r = edit(f, {end, k('!'), enter});
    EXPECT_EQ(r.text, "HELLO!");
    EXPECT_STREQ(initial, "HELLO");
}

TEST_F(FieldEditTest, TextsAndFieldsBeyondTheirBoundsTouchNothingElse) {
    // An initial text longer than the field leaves no cell for the pad: the
    // row after the text keeps what it had.
    Field narrow;
    narrow.initial = "ABCDEFGH";
    narrow.width = 5;
    const Result r = edit(narrow, {k('x'), end, k('y'), enter});
    EXPECT_EQ(r.text, "ABCDEFGH") << "no character fits, so nothing changes";
    EXPECT_EQ(region_text(ROW, COL, 1, 10), "ABCDEFGH##");
    // The width less the length is 5 - 8 = -3. A pad that took this as a large unsigned count
    // would run on into this row.
    EXPECT_EQ(region_text(ROW + 1, 1, 1, 80), std::string(80, '#'));

    // A field wider than the 255-character work text stops growing there.
    Field wide;
    wide.initial = "";
    wide.width = 300;
    for (int i = 0; i < 260; ++i) host.key(k('a'));
    // Of the 260 characters typed, the last five are read and dropped, and the edit still ends
    // normally on Enter.
    EXPECT_EQ(edit(wide, {enter}).text, std::string(255, 'a'));
}

// Calls field_edit directly because edit() frees its result, while here two results must be alive
// at once. The second ends on an immediate Esc, which shows that an unchanged text also comes back
// in a block of its own.
TEST_F(FieldEditTest, EachResultIsTheCallersOwnBlock) {
    const uint8_t none[] = {0};
    int16_t key = 0;
    host.key(k('a')).key(enter);
    char* first = field_edit("HELLO", ROW, COL, ATTR, 10, 0, 1, 1, none, PAD, &key);
    host.key(esc);
    char* second = field_edit("WORLD", ROW, COL, ATTR, 10, 0, 1, 1, none, PAD, &key);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first, "a") << "a later edit leaves an earlier result alone";
    EXPECT_STREQ(second, "WORLD");
    // Exactly the two results are in use, so the editor keeps no working block after it returns.
    EXPECT_EQ(m().heap().blocks_in_use(), 2u);

    // A result is the caller's to change and to give back.
    first[0] = 'b';
    EXPECT_STREQ(second, "WORLD");
    heap_free(first);
    heap_free(second);
    EXPECT_EQ(m().heap().blocks_in_use(), 0u);
}

// With a heap too small for the block, the editor returns null before it has any visible effect:
// the key variable, the queued keys, the screen and the cursor all stay as they were. A caller can
// therefore tell the failure by the null alone.
TEST_F(FieldEditTest, WithoutHeapNothingIsEdited) {
    start(configs::with_heap(MachineConfig{}, 128));
    scr_set_cursor(3, 7);
    scr_set_cursor_shape(0x0607);
    const uint8_t none[] = {0};
    int16_t key = -1;
    host.key(k('a')).key(enter);
    EXPECT_EQ(field_edit("HELLO", ROW, COL, ATTR, 10, 0, 1, 1, none, PAD, &key), nullptr);
    EXPECT_EQ(key, -1);
    EXPECT_FALSE(host.script_done()) << "no key was read";
    EXPECT_EQ(region_text(ROW, 1, 1, 80), std::string(80, '#'));
    EXPECT_EQ(m().video().cursor_shape(), 0x0607);
    EXPECT_EQ(m().video().cursor_row() + 1, 3);
    EXPECT_EQ(m().video().cursor_col() + 1, 7);
}

// The values sit on both sides of each limit. Class 1 takes 20h to 7Eh without the digits, class 2
// the digits and the full stop, class 3 everything up to 7Fh, class 4 the letters.
TEST(FieldCharOk, Classes) {
    struct Case {
        uint8_t c;
        int16_t class1, class2, class3, class4;
    };
    for (const Case& c : {Case{0x00, 0, 0, 1, 0}, Case{0x1F, 0, 0, 1, 0}, Case{' ', 1, 0, 1, 0}, Case{'!', 1, 0, 1, 0},
                          Case{'-', 1, 0, 1, 0},  Case{'.', 1, 1, 1, 0},  Case{'/', 1, 0, 1, 0}, Case{'0', 0, 1, 1, 0},
                          Case{'9', 0, 1, 1, 0},  Case{':', 1, 0, 1, 0},  Case{'@', 1, 0, 1, 0}, Case{'A', 1, 0, 1, 1},
                          Case{'Z', 1, 0, 1, 1},  Case{'[', 1, 0, 1, 0},  Case{'`', 1, 0, 1, 0}, Case{'a', 1, 0, 1, 1},
                          Case{'z', 1, 0, 1, 1},  Case{'{', 1, 0, 1, 0},  Case{'~', 1, 0, 1, 0}, Case{0x7F, 0, 0, 1, 0},
                          Case{0x80, 0, 0, 0, 0}, Case{0xE1, 0, 0, 0, 0}, Case{0xFF, 0, 0, 0, 0}}) {
        // Only zero or non-zero is compared, so acceptance may be any non-zero value.
        EXPECT_EQ(field_char_ok(c.c, 1) != 0, c.class1 != 0) << int(c.c);
        EXPECT_EQ(field_char_ok(c.c, 2) != 0, c.class2 != 0) << int(c.c);
        EXPECT_EQ(field_char_ok(c.c, 3) != 0, c.class3 != 0) << int(c.c);
        EXPECT_EQ(field_char_ok(c.c, 4) != 0, c.class4 != 0) << int(c.c);
        // A class outside 1 to 4 refuses every character, which is why classes 0 and 5 type
        // nothing in the key table above.
        for (int16_t none : {int16_t{0}, int16_t{5}, int16_t{-1}}) EXPECT_EQ(field_char_ok(c.c, none), 0);
    }
}

}  // namespace
