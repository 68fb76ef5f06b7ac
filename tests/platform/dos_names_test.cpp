// 8.3 names and the search template.
#include "platform/model/dos_names.h"

#include <gtest/gtest.h>

#include <string>

// Runs tables of byte strings through dos::names, one table per test. A name is valid with one to
// eight characters, then at most one dot with one to three more; high bytes pass, while blanks,
// control codes and marks such as + and ; do not. Searching takes two steps: make_template turns a
// pattern into eleven bytes, and template_matches holds a name against them. The caller owns those
// eleven bytes, and no zero ends them.
TEST(DosNames, ValidNamesAreThoseOfEightDotThree) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"HOUSE.DWG", true},      {"house.dwg", true},   {"A", true},
        {"ABCDEFGH.IJK", true},   {"A.B", true},         {"$$$.SCR", true},
        {"A-B_C~1.~!@", true},    {"caf\xe9.dwg", true}, {"\xff\x80.\xa0", true},
        {"ABCDEFGHI.DWG", false}, {"A.DWGX", false},     {"A.", false},
        {".DWG", false},          {".", false},          {"..", false},
        {"A.B.C", false},         {"", false},           {"A B.DWG", false},
        {"A+B.DWG", false},       {"A,B", false},        {"A;B", false},
        {"A=B", false},           {"A[B]", false},       {"A|B", false},
        {"A\"B", false},          {"A*B", false},        {"A?B", false},
        {"A<B>", false},          {"A:B", false},        {"A\\B", false},
        {"A\x01", false},         {"A\x7f", false},      {"A\x1f.DWG", false},
    };
    // Quotes make an empty name or a stray blank visible in a failure.
    for (const Case& c : cases) EXPECT_EQ(dos::names::valid_name(c.name), c.valid) << '"' << c.name << '"';
}

// The part before the dot decides, so con.dwg is a device and DWG.CON is not. COM numbers end at 4
// and LPT numbers at 3.
TEST(DosNames, DeviceNamesWhateverTheirCaseAndExtension) {
    struct Case {
        const char* name;
        bool device;
    } cases[] = {
        {"CON", true},        {"con.dwg", true},   {"Nul.Txt", true},    {"AUX.A", true},     {"PRN", true},
        {"COM1", true},       {"com4.dwg", true},  {"LPT1.DWG", true},   {"lpt3", true},      {"CLOCK$", true},
        {"clock$.dwg", true}, {"COM5.DWG", false}, {"COM0", false},      {"LPT4.DWG", false}, {"LPT.DWG", false},
        {"CONS.DWG", false},  {"CO.DWG", false},   {"CLOCK.DWG", false}, {"NULL", false},     {"XCON", false},
        {"DWG.CON", false},   {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::names::device_name(c.name), c.device) << '"' << c.name << '"';
}

// Eight bytes of name and three of extension, upper-cased, padded with blanks and without the dot.
// A star fills the rest of its part with question marks and drops what follows it there: h*e gives
// H and seven marks. Overlong parts are cut.
TEST(DosNames, TemplatesFollowTheRulesOfStarAndQuestionMark) {
    struct Case {
        const char* pattern;
        const char* tmpl;
    } cases[] = {
        {"*.dwg", "????????DWG"},  {"*.*", "???????????"},     {"*", "????????   "},
        {"a*.d*", "A???????D??"},  {"ab?.x", "AB?     X  "},   {"LONGERNAME.DWGX", "LONGERNADWG"},
        {"*x.dwg", "????????DWG"}, {"h*e.dwg", "H???????DWG"}, {"", "           "},
    };
    for (const Case& c : cases) {
        char tmpl[11];
        dos::names::make_template(c.pattern, tmpl);
        // The length is given because nothing in the template marks its end.
        EXPECT_EQ(std::string(tmpl, 11), c.tmpl) << c.pattern;
    }
}

TEST(DosNames, MatchingIgnoresCaseAndQuestionMarksMatchThePadding) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.dwg", "house.DWG", true},
        {"*.dwg", "HOUSE.dwg", true},
        {"*.dwg", "house.dwf", false},
        {"*.dwg", "house", false},
        {"*", "house", true},
        {"*", "house.dwg", false},
        {"*.*", "house", true},
        {"*.*", "h.d", true},
        {"h?use.*", "HOUSE.BAK", true},
        {"ho??.*", "HO.X", true},
        {"ho??.*", "HOUSE.X", false},
        {"?.?", "A", true},
        {"caf\xe9.*", "CAF\xe9.DWG", true},
        {"CAF\xc9.*", "caf\xe9.dwg", false},
        // Longer than 8.3: never a match, and the name is not copied past its form.
        {"*.*", "ABCDEFGHIJKLMNOP", false},
        {"*.*", "A.BCDEFGHIJ", false},
    };
    for (const Case& c : cases) {
        char tmpl[11];
        dos::names::make_template(c.pattern, tmpl);
        EXPECT_EQ(dos::names::template_matches(tmpl, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}
