// A key as the keyboard BIOS gives it, and the scan codes (the high byte of
// an INT 16h key) of the keys that the program, the PC model, the terminal
// host's decoder and the tests name, as a US keyboard gives them.
#pragma once

#include <cstdint>

// The character code (0 for a key without one) and the scan code.
struct BiosKey {
    uint8_t ch;
    uint8_t scan;
    friend bool operator==(BiosKey a, BiosKey b) { return a.ch == b.ch && a.scan == b.scan; }
};

enum : uint8_t {
    SCAN_ESC = 0x01,
    SCAN_BACKSPACE = 0x0E,
    SCAN_TAB = 0x0F,
    SCAN_ENTER = 0x1C,
    SCAN_SPACE = 0x39,
    SCAN_F1 = 0x3B,
    SCAN_F2 = 0x3C,
    SCAN_F3 = 0x3D,
    SCAN_F4 = 0x3E,
    SCAN_F5 = 0x3F,
    SCAN_F6 = 0x40,
    SCAN_F7 = 0x41,
    SCAN_F8 = 0x42,
    SCAN_F9 = 0x43,
    SCAN_F10 = 0x44,
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_PAGE_UP = 0x49,
    SCAN_LEFT = 0x4B,
    SCAN_CENTRE = 0x4C,  // keypad 5
    SCAN_RIGHT = 0x4D,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
    SCAN_PAGE_DOWN = 0x51,
    SCAN_INS = 0x52,
    SCAN_DEL = 0x53,
};
