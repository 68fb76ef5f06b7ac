// Labels set into the top window's frame, and frame edge redraws.
#pragma once

#include <cstdint>

enum LabelCode : int16_t {
    LABEL_REDRAW_TOP = 3,
    LABEL_REDRAW_BOTTOM = 4,
    LABEL_REDRAW_LEFT = 5,
    LABEL_REDRAW_RIGHT = 6,
    LABEL_TOP_LEFT = 7,
    LABEL_TOP_RIGHT = 8,
    LABEL_TOP_CENTRE = 9,
    LABEL_BOTTOM_LEFT = 10,
    LABEL_BOTTOM_RIGHT = 11,
    LABEL_BOTTOM_CENTRE = 12,
    LABEL_LEFT_SIDE = 13,
    LABEL_RIGHT_SIDE = 14,
};

void win_label(int16_t code, const char* text, uint16_t attr);
