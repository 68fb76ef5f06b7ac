// The terminal host's decisions about the terminal it runs on, taken from
// what terminfo and the environment say: pure, so they can be checked with
// tables.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/render_style.h"
#include "platform/host/screen_size.h"

// What the terminal can do, as its terminfo entry tells.
struct TerminalCaps {
    bool places_cursor = false;  // terminfo knows the terminal and moves its cursor the ANSI way (cup)
    bool other_cursor = false;   // terminfo moves its cursor, not the ANSI way (a VT52's ESC Y)
    int terminfo_error = 0;      // why terminfo could not be opened (EMFILE), 0 when it could
    bool entry_missing = false;  // terminfo has no entry for the TERM named
    int colours = -1;            // terminfo's colour count, -1 when it has none
    ColourDepth depth = ColourDepth::ansi8;
    bool mouse = false;              // mouse reports can be asked for
    bool cursor_styles = false;      // DECSCUSR is known (terminfo Ss)
    bool back_colour_erase = false;  // erases in the current background (terminfo bce)
    std::string ring_bell = "\a";
    std::string hide_cursor = "\x1b[?25l";
    std::string show_cursor = "\x1b[?25h";
};

// The colours to send: 24-bit where terminfo (RGB, Tc) says the terminal
// takes them, or COLORTERM does and the terminal `term` names carries them
// through, else by terminfo's colour count.
ColourDepth colour_depth_for(int colours, bool rgb_flag, const char* colorterm, const char* term);

// A terminal with fewer than 8 colours gets the monochrome adapter.
bool colour_adapter_for(int colours);

// Mouse reports are asked for where terminfo knows a mouse (kmous) and the
// terminal is not the Linux console or a dumb one, which never send them.
bool mouse_for(const char* term, bool has_kmous);

// The cursor can be placed as the writer places it: terminfo's cup is an
// ESC [ sequence, the form of the writer's fixed moves, colours and modes.
// A terminal of another kind (ESC Y on a VT52), or one without cup, would
// be sent what it cannot follow.
bool places_cursor_for(const std::string& cup);

enum class CursorLook : uint8_t { hidden, block, underline };

// The look of the cursor for BIOS shape word `shape` (start scan line in the
// high byte, bit 5 hiding it): a block when it starts in the upper half of
// the character cell (8 lines, 14 on the monochrome adapter), else an underline.
CursorLook cursor_look(uint16_t shape, bool mono);

// The DECSCUSR style number of a look (blinking, as the PC's cursor).
int cursor_style(CursorLook look);

// What a terminal of `rows` x `cols`, too small for the screen, shows
// instead: the notice, with the size needed and the way out (Esc), wrapped
// to its width, from a cleared screen.
std::string small_terminal_notice(int rows, int cols);

// The terminal's size is enough for the screen: all of it, or its first 24 rows.
inline bool size_fits(int rows, int cols) { return rows >= kLeastRows && cols >= kScreenCols; }
