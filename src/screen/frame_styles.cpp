// The twelve frame styles, in code page 437.  Each corner is followed by a
// zero so that it can be written as a one-character text.
#include "screen/window_stack.h"

namespace {

constexpr uint8_t BL = 0x20;  // blank

}  // namespace

// clang-format off
const uint8_t frame_styles[12][12] = {
    //  TL    0    top   TR    0    left right BL    0   bottom BR    0
    {  BL,   0,   BL,   BL,   0,   BL,   BL,   BL,   0,   BL,   BL,   0},  // FRAME_NONE
    {  BL,   0,   BL,   BL,   0,   BL,   BL,   BL,   0,   BL,   BL,   0},  // FRAME_BLANK
    {0xDA,   0, 0xC4, 0xBF,   0, 0xB3, 0xB3, 0xC0,   0, 0xC4, 0xD9,   0},  // FRAME_SINGLE
    {0xC9,   0, 0xCD, 0xBB,   0, 0xBA, 0xBA, 0xC8,   0, 0xCD, 0xBC,   0},  // FRAME_DOUBLE
    {0xD5,   0, 0xCD, 0xB8,   0, 0xB3, 0xB3, 0xD4,   0, 0xCD, 0xBE,   0},  // FRAME_DOUBLE_HORIZONTAL
    {0xDB,   0, 0xDB, 0xDB,   0, 0xDB, 0xDB, 0xDB,   0, 0xDB, 0xDB,   0},  // FRAME_SOLID
    {0xDB,   0, 0xDF, 0xDB,   0, 0xDB, 0xDB, 0xDB,   0, 0xDC, 0xDB,   0},  // FRAME_BLOCK
    {0xDE,   0, 0xDF, 0xDD,   0, 0xDE, 0xDD, 0xDE,   0, 0xDC, 0xDD,   0},  // FRAME_HALF_BLOCK
    {0xB0,   0, 0xB0, 0xB0,   0, 0xB0, 0xB0, 0xB0,   0, 0xB0, 0xB0,   0},  // FRAME_LIGHT_SHADE
    {0xB1,   0, 0xB1, 0xB1,   0, 0xB1, 0xB1, 0xB1,   0, 0xB1, 0xB1,   0},  // FRAME_MEDIUM_SHADE
    {0xB2,   0, 0xB2, 0xB2,   0, 0xB2, 0xB2, 0xB2,   0, 0xB2, 0xB2,   0},  // FRAME_DARK_SHADE
    {  BL,   0,   BL,   BL,   0,   BL,   BL,   BL,   0,   BL,   BL,   0},  // FRAME_BLANK_ALT
};
// clang-format on

const uint8_t* frame_style(int16_t style) {
    if (style < 0 || style > FRAME_BLANK_ALT) return frame_styles[FRAME_NONE];
    return frame_styles[style];
}
