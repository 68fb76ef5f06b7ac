// The BIOS data area at segment 0040h: the locations the BIOS services of
// the model keep their state in, as the program and the BIOS share them.
#pragma once

#include <cstdint>

#include "platform/bios.h"

namespace bda {

constexpr uint16_t kSegment = BIOS_SEG;

constexpr uint16_t kEquipment = 0x0010;  // word: bits 4-5 the initial video mode
constexpr uint16_t kKeyHead = 0x001A;    // word: offset of the next key to read
constexpr uint16_t kKeyTail = 0x001C;    // word: offset where the next key goes
constexpr uint16_t kKeyBuffer = 0x001E;  // 16 words, 0040:001E..003D
constexpr uint16_t kKeyBufferEnd = 0x003E;
constexpr uint16_t kVideoMode = 0x0049;       // byte
constexpr uint16_t kColumns = 0x004A;         // word
constexpr uint16_t kPageSize = 0x004C;        // word: bytes per display page
constexpr uint16_t kPageStart = 0x004E;       // word: offset of the active page in the buffer
constexpr uint16_t kCursorPos = 0x0050;       // 8 words: column (low), row (high) per page
constexpr uint16_t kCursorShape = 0x0060;     // word: start line (high), end line (low)
constexpr uint16_t kActivePage = 0x0062;      // byte
constexpr uint16_t kCrtcPort = 0x0063;        // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t kTicks = 0x006C;           // dword: timer ticks since midnight
constexpr uint16_t kMidnight = 0x0070;        // byte: set when the count passed midnight
constexpr uint16_t kKeyBufferStart = 0x0080;  // word: start of the key buffer
constexpr uint16_t kKeyBufferLimit = 0x0082;  // word: end of the key buffer
constexpr uint16_t kRows = 0x0084;            // byte: rows - 1 (EGA and later)

constexpr uint32_t linear(uint16_t off) { return (uint32_t{kSegment} << 4) + off; }

}  // namespace bda
