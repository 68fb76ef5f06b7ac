// What the terminal host makes of the terminal it finds.
#include "platform/host/terminal_caps.h"

#include <gtest/gtest.h>

#include "support/vterm_screen.h"

namespace {

// Tries the colour count alone first, then the RGB flag and COLORTERM, which can raise the result
// to rgb. The names of GNU screen come after them because there COLORTERM has to be ignored while
// the flag and a count of 0x1000000 still hold.
TEST(TerminalCaps, ColourDepthTable) {
    const struct {
        // Between two steps the lower one is taken: 88 colours give ansi16, as the palette step
        // needs 256.
        int colours;
        bool rgb_flag;
        // Null stands for an unset variable and is kept apart from the empty string. Neither that
        // nor an unknown value such as "yes" raises the depth.
        const char* colorterm;
        const char* term;
        ColourDepth expected;
    } cases[] = {
        {8, false, nullptr, "xterm", ColourDepth::ansi8},
        {16, false, nullptr, "xterm-16color", ColourDepth::ansi16},
        {88, false, nullptr, "xterm-88color", ColourDepth::ansi16},
        {256, false, nullptr, "xterm-256color", ColourDepth::palette256},
        {256, true, nullptr, "xterm-256color", ColourDepth::rgb},
        {0x1000000, false, nullptr, "xterm-direct", ColourDepth::rgb},
        {8, false, "truecolor", "xterm", ColourDepth::rgb},
        {256, false, "24bit", "xterm-256color", ColourDepth::rgb},
        {256, false, "yes", "xterm-256color", ColourDepth::palette256},
        {256, false, "", "xterm-256color", ColourDepth::palette256},
        {256, false, "truecolor", nullptr, ColourDepth::rgb},
        // GNU screen drops 24-bit colours whatever COLORTERM says...
        {8, false, "truecolor", "screen", ColourDepth::ansi8},
        {256, false, "truecolor", "screen-256color", ColourDepth::palette256},
        {256, false, "24bit", "screen.xterm-256color", ColourDepth::palette256},
        {16, false, "truecolor", "screen-16color", ColourDepth::ansi16},
        // ...unless its entry says it takes them.
        {256, true, "truecolor", "screen-256color", ColourDepth::rgb},
        {0x1000000, false, nullptr, "screen.xterm-direct", ColourDepth::rgb},
        // tmux turns them into what the terminal outside takes.
        {256, false, "truecolor", "tmux-256color", ColourDepth::rgb},
        {8, false, "truecolor", "tmux", ColourDepth::rgb},
        // Names that only begin alike are not GNU screen.
        {256, false, "truecolor", "screenful", ColourDepth::rgb},
    };
    for (const auto& c : cases) {
        // The printed values guard against null because streaming a null character pointer is not
        // allowed.
        EXPECT_EQ(colour_depth_for(c.colours, c.rgb_flag, c.colorterm, c.term), c.expected)
            << c.colours << " " << c.rgb_flag << " " << (c.colorterm ? c.colorterm : "(unset)") << " "
            << (c.term ? c.term : "(unset)");
    }
}

// terminfo gives -1 for a number an entry lacks, so an unknown count is treated like too few
// colours. The step from no adapter to an adapter lies somewhere above 2 and at or below 8.
TEST(TerminalCaps, AdapterByColourCount) {
    EXPECT_FALSE(colour_adapter_for(-1));
    EXPECT_FALSE(colour_adapter_for(2));
    EXPECT_TRUE(colour_adapter_for(8));
    EXPECT_TRUE(colour_adapter_for(256));
}

// The second argument says whether terminfo has a mouse entry. It is needed but not enough:
// "linux", "dumb" and an unset name are refused even with it. "linux-16color" counts as the
// console while "linuxish" does not, so a bare prefix match would break this table.
TEST(TerminalCaps, MouseTable) {
    EXPECT_TRUE(mouse_for("xterm-256color", true));
    EXPECT_TRUE(mouse_for("tmux-256color", true));
    EXPECT_TRUE(mouse_for("linuxish", true));
    EXPECT_FALSE(mouse_for("xterm", false));
    EXPECT_FALSE(mouse_for("linux", true));  // terminfo has kmous, the console sends nothing
    EXPECT_FALSE(mouse_for("linux-16color", true));
    EXPECT_FALSE(mouse_for("dumb", true));
    EXPECT_FALSE(mouse_for(nullptr, true));
}

TEST(TerminalCaps, CursorLookTable) {
    const struct {
        uint16_t shape;
        bool mono;
        CursorLook expected;
    } cases[] = {
        {0x0607, false, CursorLook::underline}, {0x0007, false, CursorLook::block},
        {0x0307, false, CursorLook::block},     {0x0407, false, CursorLook::underline},
        {0x2000, false, CursorLook::hidden},    {0x2607, false, CursorLook::hidden},
        {0x0B0C, true, CursorLook::underline},  {0x000D, true, CursorLook::block},
        {0x0607, true, CursorLook::block},      {0x2B0C, true, CursorLook::hidden},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cursor_look(c.shape, c.mono), c.expected) << std::hex << c.shape << (c.mono ? " mono" : "");
    }
    // These are the numbers of the terminal's cursor style sequence (DECSCUSR): 1 is a blinking
    // block, 3 a blinking underline.
    EXPECT_EQ(cursor_style(CursorLook::block), 1);
    EXPECT_EQ(cursor_style(CursorLook::underline), 3);
}

// 80 x 24 is enough: the screen's first 24 rows hold all but the chooser's
// bottom edge.
TEST(TerminalCaps, SizeFitsFromEightyByTwentyFour) {
    const struct {
        // Rows come first here, while the failure text and the notice put columns first. The rows
        // 23 by 80 and 24 by 79 miss one limit by one each, so both are tested alone.
        int rows, cols;
        bool fits;
    } cases[] = {{25, 80, true}, {24, 80, true}, {60, 200, true}, {23, 80, false}, {24, 79, false}, {1, 1, false}};
    for (const auto& c : cases) EXPECT_EQ(size_fits(c.rows, c.cols), c.fits) << c.cols << " x " << c.rows;
}

// The notice fits whatever the terminal's size, never scrolls it, and says
// what is needed and how to leave.
TEST(TerminalCaps, SmallTerminalNoticeFits) {
    // These pairs are rows, then columns, and each is too small in at least one direction; 25 by
    // 79 fails on its width alone.
    for (const auto& [rows, cols] : {std::pair{23, 80}, {25, 79}, {10, 30}, {3, 12}, {1, 5}, {2, 1}}) {
        VtermScreen term(rows, cols);
        // Turns automatic wrapping off, so text past the right edge stays on its row instead of
        // running on to the next and perhaps scrolling the screen.
        term.feed("\x1b[?7l");
        term.feed(small_terminal_notice(rows, cols));
        EXPECT_EQ(term.lines_scrolled_off(), 0) << rows << "x" << cols;
        std::string all;
        // Rows count from 1. The bar between them stops a search from matching text that is split
        // over two rows.
        for (int r = 1; r <= rows; ++r) all += term.row_text(r) + "|";
        // The wording is checked just where there is room for it: 23 by 80, 25 by 79 and 10 by 30.
        // The three smaller sizes are tested for scrolling alone. For 10 rows and 30 columns the
        // notice must hold "30 x 10".
        if (cols >= 10 && rows >= 6) {
            EXPECT_NE(all.find("80 x 24"), std::string::npos) << all;
            EXPECT_NE(all.find("Esc"), std::string::npos) << all;
            EXPECT_NE(all.find(std::to_string(cols) + " x " + std::to_string(rows)), std::string::npos) << all;
        }
    }
}

}  // namespace
