// Code page 437 to Unicode: every byte of video memory shows as its glyph.
#include "platform/host/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

namespace {

TEST(Cp437, SymbolsControlRangeAndHouse) {
    const struct {
        uint8_t byte;
        char32_t code;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'},
        {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'},
        {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},
        {0x7F, U'\u2302'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.byte), c.code) << "byte " << int{c.byte};
    }
}

TEST(Cp437, PrintableAsciiStandsForItself) {
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(b)), char32_t(b));
}

// The upper half agrees with the C library's own table of the code page.
TEST(Cp437, UpperHalfMatchesSystemConverter) {
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no CP437 converter on this system";
    for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        char* inp = &in;
        size_t inleft = 1;
        uint8_t out[4] = {};
        char* outp = reinterpret_cast<char*>(out);
        size_t outleft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inleft, &outp, &outleft), static_cast<size_t>(-1)) << b;
        const char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16);
        EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(b)), expected) << "byte " << b;
    }
    iconv_close(cd);
}

// No byte reaches the terminal raw: every glyph is printable UTF-8, never a
// control character, and decodes back to its code point.
TEST(Cp437, Utf8IsPrintableAndExact) {
    for (int b = 0; b < 256; ++b) {
        char buf[4];
        const size_t n = cp437_to_utf8(static_cast<uint8_t>(b), buf);
        ASSERT_GE(n, 1u);
        ASSERT_LE(n, 3u);
        const auto lead = static_cast<uint8_t>(buf[0]);
        EXPECT_FALSE(lead < 0x20 || lead == 0x7F) << "byte " << b << " sent as a control character";
        char32_t code;
        if (n == 1) {
            code = lead;
        } else if (n == 2) {
            ASSERT_EQ(lead & 0xE0, 0xC0);
            code = (char32_t(lead & 0x1F) << 6) | (buf[1] & 0x3F);
        } else {
            ASSERT_EQ(lead & 0xF0, 0xE0);
            code = (char32_t(lead & 0x0F) << 12) | (char32_t(buf[1] & 0x3F) << 6) | (buf[2] & 0x3F);
        }
        EXPECT_EQ(code, cp437_to_unicode(static_cast<uint8_t>(b))) << "byte " << b;
    }
}

TEST(Cp437, FromUnicodeInvertsEveryByteButNul) {
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b))), b);
    }
    EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // the euro sign is not in the code page
    EXPECT_EQ(cp437_from_unicode(U'\t'), -1);
}

}  // namespace
