// The tests' names of keys, as a US keyboard's BIOS gives them: the
// character and the scan code of each.
#pragma once

#include "platform/bios.h"
#include "platform/model/keyboard_bios.h"

namespace keys {
inline constexpr BiosKey enter{0x0D, SCAN_ENTER};
inline constexpr BiosKey esc{0x1B, SCAN_ESC};
inline constexpr BiosKey backspace{0x08, SCAN_BACKSPACE};
inline constexpr BiosKey tab{0x09, SCAN_TAB};
inline constexpr BiosKey space{0x20, SCAN_SPACE};
inline constexpr BiosKey up{0x00, SCAN_UP};
inline constexpr BiosKey down{0x00, SCAN_DOWN};
inline constexpr BiosKey left{0x00, SCAN_LEFT};
inline constexpr BiosKey right{0x00, SCAN_RIGHT};
inline constexpr BiosKey home{0x00, SCAN_HOME};
inline constexpr BiosKey end{0x00, SCAN_END};
inline constexpr BiosKey page_up{0x00, SCAN_PAGE_UP};
inline constexpr BiosKey page_down{0x00, SCAN_PAGE_DOWN};
inline constexpr BiosKey ins{0x00, SCAN_INS};
inline constexpr BiosKey del{0x00, SCAN_DEL};
inline constexpr BiosKey f1{0x00, SCAN_F1};
inline constexpr BiosKey f2{0x00, SCAN_F2};
inline constexpr BiosKey f3{0x00, SCAN_F3};
inline constexpr BiosKey f4{0x00, SCAN_F4};
inline constexpr BiosKey f5{0x00, SCAN_F5};
inline constexpr BiosKey f6{0x00, SCAN_F6};
inline constexpr BiosKey f7{0x00, SCAN_F7};
inline constexpr BiosKey f8{0x00, SCAN_F8};
inline constexpr BiosKey f9{0x00, SCAN_F9};
inline constexpr BiosKey f10{0x00, SCAN_F10};
// A printable character (or Ctrl+letter as 01h-1Ah) with its key's scan code.
BiosKey of(char c);
}  // namespace keys
