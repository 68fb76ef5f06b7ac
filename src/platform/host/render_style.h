// How the terminal host renders the adapter's cells: the colours the
// terminal takes, and the adapter's attribute rules.
#pragma once

#include <cstdint>

// What colours the terminal takes.
enum class ColourDepth : uint8_t {
    ansi8,       // the eight ANSI colours: bright foregrounds by bold
    ansi16,      // the sixteen ANSI colours (90-97 for bright)
    palette256,  // the xterm 256-colour palette, nearest entry
    rgb,         // 24-bit colour, the adapter's exact colours
};

struct RenderStyle {
    ColourDepth depth = ColourDepth::rgb;
    bool mono = false;  // the monochrome adapter's attribute rules, in the terminal's own colours
    // The terminal erases in the current background (terminfo bce); one that
    // does not (GNU screen as it ships) erases in its own default colours.
    bool erases_in_colour = true;
};
