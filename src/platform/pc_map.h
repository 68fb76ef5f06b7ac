// The map of the PC that the program, the PC model and the terminal host all
// read: the software interrupts, the segments, the BIOS data area, the text
// mode's size, the I/O ports with their bits, and the system timer's clock.
// Each fact stands here once, so that the two sides cannot drift apart.
#pragma once

#include <cstdint>

// Software interrupts.
constexpr uint8_t VIDEO_INT = 0x10;
constexpr uint8_t KEYBOARD_INT = 0x16;
constexpr uint8_t DOS_INT = 0x21;
constexpr uint8_t MOUSE_INT = 0x33;

// Segments: the BIOS data area and the two adapters' text buffers.
constexpr uint16_t BIOS_SEG = 0x0040;
constexpr uint16_t MONO_SEGMENT = 0xB000;
constexpr uint16_t COLOUR_SEGMENT = 0xB800;

// The BIOS data area, offsets in BIOS_SEG.
constexpr uint16_t BDA_EQUIPMENT = 0x10;   // word: bits 4-5 the initial video mode
constexpr uint16_t BDA_KEY_HEAD = 0x1A;    // word: offset of the next key to read
constexpr uint16_t BDA_KEY_TAIL = 0x1C;    // word: offset where the next key goes
constexpr uint16_t BDA_KEY_BUFFER = 0x1E;  // 16 words, up to BDA_KEY_BUFFER_END
constexpr uint16_t BDA_KEY_BUFFER_END = 0x3E;
constexpr uint16_t BDA_VIDEO_MODE = 0x49;    // byte
constexpr uint16_t BDA_COLUMNS = 0x4A;       // word
constexpr uint16_t BDA_PAGE_SIZE = 0x4C;     // word: bytes per display page
constexpr uint16_t BDA_PAGE_START = 0x4E;    // word: offset of the active page in the buffer
constexpr uint16_t BDA_CURSOR_POS = 0x50;    // 8 words: column (low), row (high) per page
constexpr uint16_t BDA_CURSOR_SHAPE = 0x60;  // word: start line (high), end line (low)
constexpr uint16_t BDA_ACTIVE_PAGE = 0x62;   // byte
constexpr uint16_t BDA_CRTC_PORT = 0x63;     // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t BDA_TICKS = 0x6C;         // dword: timer ticks since midnight
constexpr uint16_t BDA_MIDNIGHT = 0x70;      // byte: set when the count passed midnight
constexpr uint16_t BDA_KEY_START = 0x80;     // word: start of the key buffer
constexpr uint16_t BDA_KEY_LIMIT = 0x82;     // word: end of the key buffer
constexpr uint16_t BDA_ROWS = 0x84;          // byte: rows - 1 (EGA and later)

// The text modes: 7 is the monochrome adapter's; all have 25 rows, and
// modes 2, 3 and 7 have 80 columns.
constexpr uint8_t MONO_MODE = 7;
constexpr uint8_t TEXT_ROWS = 25;
constexpr uint8_t TEXT_COLUMNS = 80;
// The segment of a text mode's buffer.
constexpr uint16_t text_segment(uint8_t mode) { return mode == MONO_MODE ? MONO_SEGMENT : COLOUR_SEGMENT; }

// I/O ports.
constexpr uint16_t PIT_CHANNEL2_PORT = 0x42;
constexpr uint16_t PIT_MODE_PORT = 0x43;
constexpr uint16_t SYSTEM_PORT = 0x61;
constexpr uint8_t SPEAKER_BITS = 0x03;  // of SYSTEM_PORT: channel 2's gate, the speaker's data
constexpr uint16_t CGA_STATUS_PORT = 0x3DA;
constexpr uint8_t STATUS_BLANKED = 0x01;   // a horizontal or vertical retrace, or the border
constexpr uint8_t STATUS_VERTICAL = 0x08;  // the vertical retrace

// The system timer: its input clock, and channel 0 dividing it by 65536
// for the BIOS tick, which counts TICKS_PER_DAY ticks from midnight.
constexpr uint32_t PIT_CLOCK_HZ = 1193180;
constexpr uint32_t PIT_CLOCKS_PER_TICK = 65536;
constexpr uint32_t TICKS_PER_DAY = 0x1800B0;
