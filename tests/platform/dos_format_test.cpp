// The run-time's formatted print into a buffer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "support/table.h"

namespace {

// Formats into a buffer of `size` bytes guarded on both sides, checks the
// count and the zero, and gives the text.
std::string fmt_sized(uint16_t size, const char* format, ...) {
    char guard[300];
    std::memset(guard, '#', sizeof guard);
    char* buffer = guard + 8;
    va_list args;
    va_start(args, format);
    int16_t n = fmt_vformat(buffer, size, format, args);
    va_end(args);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(guard[i], '#') << "written before the buffer";
    // With size 0 this is the buffer's first byte, so not even an ending zero may be written.
    EXPECT_EQ(buffer[size], '#') << "written past the buffer";
    if (size == 0) {
        EXPECT_EQ(n, 0);
        return {};
    }
    std::string text(buffer);
    // The count is that of the characters kept after the cut, without the zero; vsnprintf would
    // give the length the uncut text needed.
    EXPECT_EQ(n, static_cast<int16_t>(text.size()));
    return text;
}

#define FMT(...) fmt_sized(200, __VA_ARGS__)

// The host's formatted print of the same directive and values.
std::string host_format(const char* format, ...) {
    char buffer[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Both texts are made while the table is built, so a row holds finished strings and the check is a
// plain comparison.
struct Row {
    const char* format;
    std::string ours, want;
};

// A row the host prints alike, and one where the program's 16-bit int
// makes the difference.
#define AGREE(format, ...) \
    Row { format, FMT(format, __VA_ARGS__), host_format(format, __VA_ARGS__) }
#define SIXTEEN(want, format, ...) \
    Row { format, FMT(format, __VA_ARGS__), want }

}  // namespace

TEST(DosFormat, Integers) {
    EXPECT_EQ(FMT("%d|%i|%d", 42, -7, 0), "42|-7|0");
    // A sign goes before the zeros and counts in the width, so -42 in five places is -0042; the
    // minus flag overrides the zero flag.
    EXPECT_EQ(FMT("%5d|%-5d|%05d|%-05d", 42, 42, -42, 7), "   42|42   |-0042|7    ");
    // The precision is a least number of digits and turns off the zero flag: 5 under %06.2d gives
    // 05 after four spaces. Zero with precision 0 prints no digit.
    EXPECT_EQ(FMT("%.3d|%6.3d|%.0d|%06.2d", 7, -7, 0, 5), "007|  -007||    05");
    EXPECT_EQ(FMT("%u|%x|%X|%04x", 65535u, 0xbeefu, 0xbeefu, 0xau), "65535|beef|BEEF|000a");
    EXPECT_EQ(FMT("%ld|%lu|%lx|%lX", -100000L, 4000000000UL, 0xdeadbeefUL, 0xabcUL), "-100000|4000000000|deadbeef|ABC");
    EXPECT_EQ(FMT("%ld|%li", -2147483647L - 1, 2147483647L), "-2147483648|2147483647");
    EXPECT_EQ(FMT("%o|%o|%6o|%-4o|%06o|%.3o", 8u, 0u, 511u, 7u, 8u, 1u), "10|0|   777|7   |000010|001");
    EXPECT_EQ(FMT("%lo|%lo", 01234567012UL, 037777777777UL), "1234567012|37777777777");
}

TEST(DosFormat, PlainIntegersAreSixteenBitsWide) {
    // Just the low 16 bits of an argument count, though the host passes a wider int: 0x12345
    // prints as 2345 and -1 in octal as 177777.
    EXPECT_EQ(FMT("%d|%u|%x|%X|%o", -32768, -1, -1, 0x12345, -1), "-32768|65535|ffff|2345|177777");
    EXPECT_EQ(FMT("%d", 40000), "-25536");
}

TEST(DosFormat, EachConversionFlagAndModifierAsTheHostHasIt) {
    // Rows for the host's own print keep to values that mean the same in 16 and 32 bits, or use a
    // modifier that fixes the size. A width taken from "*" is cut as well: 65541 - 65536 = 5,
    // which puts three spaces before 42. A negative width means left-adjust, and a negative
    // precision means none given.
    const Row rows[] = {
        // The conversions.
        AGREE("%d", -42),
        AGREE("%i", 42),
        AGREE("%u", 40000u),
        AGREE("%o", 511),
        AGREE("%x", 0xbeef),
        AGREE("%X", 0xbeef),
        AGREE("%c", 'q'),
        AGREE("%s", "text"),
        AGREE("%d%%", 5),
        AGREE("%d|%d", 32767, -32768),
        SIXTEEN("65535|ffff", "%u|%x", -1, -1),
        SIXTEEN("-25536", "%d", 40000),
        // Width and precision.
        AGREE("%6.3d|%.0d|", -7, 0),
        AGREE("%6.2s|%-3c|", "abc", 'y'),
        // The flags, alone and together.
        AGREE("%-5d|", 42),
        AGREE("%05d", -42),
        AGREE("%+d|%+d|%+d", 5, -5, 0),
        AGREE("% d|% d", 5, -5),
        AGREE("%+ d|% +d", 5, 5),
        AGREE("%+05d|% 05d|%-+6d|", 42, 42, 42),
        AGREE("%+.3d|%+.0d|", 7, 0),
        AGREE("%+u|% x", 5u, 5u),
        AGREE("%#x|%#X|%#x", 255, 255, 0),
        AGREE("%#o|%#o|%#.0o|%#.0x|", 8, 0, 0, 0),
        AGREE("%#08x|%#-8o|%#5.3o", 255, 8, 8),
        // "*" for width and precision.
        AGREE("%*d", 5, 42),
        AGREE("%*d|%-*d|", -5, 42, -5, 42),
        AGREE("%0*d|%0*d|", 5, -42, -5, -42),
        AGREE("%.*d|%.*d", 4, 7, -1, 7),
        AGREE("%.*s|%.*s|%.*s", 0, "abc", -1, "abc", 2, "abc"),
        AGREE("%*.*s|%*c|", 6, 2, "abc", 3, 'z'),
        AGREE("%+*d|%#*x", 4, 3, 6, 10),
        SIXTEEN("   42", "%*d", 65541, 42),
        // The modifiers.
        AGREE("%hd|%hi|%hu|%hx", 40000, -1, 70000, 0x12345),
        AGREE("%hhd|%hhi|%hhu|%hhx|%#hho", 200, 127, -1, 0x1ff, 8),
        AGREE("%ld|%li|%lu", -100000L, 2147483647L, 4000000000UL),
        AGREE("%lo|%lx|%lX", 01234567012UL, 0xdeadbeefUL, 0xabcUL),
        AGREE("%+ld|%#lx|% 012ld", 100000L, 0xdeadbeefUL, -100000L),
    };
    for_each_case(
        rows, [](const Row& r) { return r.format; }, [](const Row& r) { EXPECT_EQ(r.ours, r.want); });
}

TEST(DosFormat, CharactersAndTexts) {
    EXPECT_EQ(FMT("%c%c|%3c|%-3c|", 'o', 'k', 'x', 'y'), "ok|  x|y  |");
    // The precision cuts before the width pads, so %5.1s gives four spaces and an a; a precision
    // beyond the text's length adds nothing.
    EXPECT_EQ(FMT("%s|%8s|%-8s|%.2s|%5.1s|%.9s", "abc", "abc", "abc", "abc", "abc", "abc"),
              "abc|     abc|abc     |ab|    a|abc");
    EXPECT_EQ(FMT("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
    EXPECT_EQ(FMT("Maximum Window count of [%d] EXCEEDED !\a\a\n", 30),
              "Maximum Window count of [30] EXCEEDED !\a\a\n");
}

TEST(DosFormat, PercentAndWhatIsNoConversionStandAsWritten) {
    EXPECT_EQ(FMT("100%%"), "100%");
    EXPECT_EQ(FMT("a%qb"), "a%qb");
    EXPECT_EQ(FMT("end%"), "end%");
    // Flags and width already read are given back when the format ends before a conversion letter.
    EXPECT_EQ(FMT("end%-5"), "end%-5");
}

TEST(DosFormat, AnUnknownDirectiveEndsTheFormatting) {
    // Each format is given the arguments 8 and 9; a "%s" taken for an int
    // after a directive not understood would read a wild pointer.
    struct Case {
        const char* format;
        const char* text;
    };
    // What stands before the unknown directive is formatted and the rest is copied raw, later
    // directives and %% included: %5.2q %d%% comes back unchanged. A lone % at the end is kept
    // too, so %d%%%d% gives 8%9%.
    for (const Case& c : {
             Case{"[%o %d]", "[10 9]"},
             Case{"[%q %d]", "[%q %d]"},
             Case{"%d %q %d", "8 %q %d"},
             Case{"%d %f %s", "8 %f %s"},
             Case{"%d %+.2e %s", "8 %+.2e %s"},
             Case{"%d% g%s", "8% g%s"},
             Case{"%d %-8E%s", "8 %-8E%s"},
             Case{"%5.2q %d%%", "%5.2q %d%%"},
             Case{"%d %lq %s", "8 %lq %s"},
             Case{"%d %hhhd %s", "8 %hhhd %s"},
             Case{"%d %lld %s", "8 %lld %s"},
             Case{"%d %n %s", "8 %n %s"},
             Case{"%d %hn %s", "8 %hn %s"},
             Case{"%d %p%c", "8 %p%c"},
             Case{"%d%%%d%", "8%9%"},
         }) {
        EXPECT_EQ(FMT(c.format, 8, 9), c.text) << c.format;
    }
}

TEST(DosFormat, OutputIsCutToTheBufferAndAlwaysZeroEnded) {
    EXPECT_EQ(fmt_sized(6, "%s", "abcdefgh"), "abcde");
    EXPECT_EQ(fmt_sized(6, "%d", 1234567), "-1061");  // 16 bits: -10617, cut to 5
    EXPECT_EQ(fmt_sized(1, "%s", "abc"), "");
    // The empty text here comes from the helper itself; what this line tests is the count of 0 and
    // the untouched guard.
    EXPECT_EQ(fmt_sized(0, "%s", "abc"), "");
    // The whole text would be 29 spaces, the 1 and the bar; the first 19 characters fit, so the
    // digit is lost.
    EXPECT_EQ(fmt_sized(20, "%30d|", 1), "                   ");
    // A width beyond any buffer costs nothing and stays bounded.
    EXPECT_EQ(fmt_sized(4, "%99999999d", 5), "   ");
}
