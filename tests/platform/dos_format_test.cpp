// The run-time's formatted print into a buffer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos.h"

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
    EXPECT_EQ(buffer[size], '#') << "written past the buffer";
    if (size == 0) {
        EXPECT_EQ(n, 0);
        return {};
    }
    std::string text(buffer);
    EXPECT_EQ(n, static_cast<int16_t>(text.size()));
    return text;
}

#define FMT(...) fmt_sized(200, __VA_ARGS__)

}  // namespace

TEST(DosFormat, Integers) {
    EXPECT_EQ(FMT("%d|%i|%d", 42, -7, 0), "42|-7|0");
    EXPECT_EQ(FMT("%5d|%-5d|%05d|%-05d", 42, 42, -42, 7), "   42|42   |-0042|7    ");
    EXPECT_EQ(FMT("%.3d|%6.3d|%.0d|%06.2d", 7, -7, 0, 5), "007|  -007||    05");
    EXPECT_EQ(FMT("%u|%x|%X|%04x", 65535u, 0xbeefu, 0xbeefu, 0xau), "65535|beef|BEEF|000a");
    EXPECT_EQ(FMT("%ld|%lu|%lx|%lX", -100000L, 4000000000UL, 0xdeadbeefUL, 0xabcUL), "-100000|4000000000|deadbeef|ABC");
    EXPECT_EQ(FMT("%ld|%li", -2147483647L - 1, 2147483647L), "-2147483648|2147483647");
    EXPECT_EQ(FMT("%o|%o|%6o|%-4o|%06o|%.3o", 8u, 0u, 511u, 7u, 8u, 1u), "10|0|   777|7   |000010|001");
    EXPECT_EQ(FMT("%lo|%lo", 01234567012UL, 037777777777UL), "1234567012|37777777777");
}

TEST(DosFormat, PlainIntegersAreSixteenBitsWide) {
    EXPECT_EQ(FMT("%d|%u|%x|%X|%o", -32768, -1, -1, 0x12345, -1), "-32768|65535|ffff|2345|177777");
    EXPECT_EQ(FMT("%d", 40000), "-25536");
}

TEST(DosFormat, CharactersAndTexts) {
    EXPECT_EQ(FMT("%c%c|%3c|%-3c|", 'o', 'k', 'x', 'y'), "ok|  x|y  |");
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
    EXPECT_EQ(FMT("end%-5"), "end%-5");
}

TEST(DosFormat, AnUnknownDirectiveEndsTheFormatting) {
    // Each format is given the arguments 8 and 9; a "%s" taken for an int
    // after a directive not understood would read a wild pointer.
    struct Case {
        const char* format;
        const char* text;
    };
    for (const Case& c : {
             Case{"[%o %d]", "[10 9]"},
             Case{"[%q %d]", "[%q %d]"},
             Case{"%d %q %d", "8 %q %d"},
             Case{"%d %+d %s", "8 %+d %s"},
             Case{"%d %#o %s", "8 %#o %s"},
             Case{"%d% d%s", "8% d%s"},
             Case{"%5.2q %d%%", "%5.2q %d%%"},
             Case{"%d %lq %s", "8 %lq %s"},
             Case{"%d %hd %s", "8 %hd %s"},
             Case{"%d %n %s", "8 %n %s"},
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
    EXPECT_EQ(fmt_sized(0, "%s", "abc"), "");
    EXPECT_EQ(fmt_sized(20, "%30d|", 1), "                   ");
    // A width beyond any buffer costs nothing and stays bounded.
    EXPECT_EQ(fmt_sized(4, "%99999999d", 5), "   ");
}
