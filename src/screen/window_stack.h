// The stack of pop-up windows: frames, shadows, the explode effect, and the
// save-under buffers that give back what a window covered.
#pragma once

#include <cstdint>

constexpr int16_t MAX_WINDOWS = 30;

enum FrameStyle : int16_t {
    FRAME_NONE = 0,
    FRAME_BLANK = 1,
    FRAME_SINGLE = 2,
    FRAME_DOUBLE = 3,
    FRAME_DOUBLE_HORIZONTAL = 4,
    FRAME_SOLID = 5,
    FRAME_BLOCK = 6,
    FRAME_HALF_BLOCK = 7,
    FRAME_LIGHT_SHADE = 8,
    FRAME_MEDIUM_SHADE = 9,
    FRAME_DARK_SHADE = 10,
    FRAME_BLANK_ALT = 11,
};

enum ShadowKind : int16_t {
    SHADOW_NONE = 0,
    SHADOW_UP_LEFT = 7,
    SHADOW_UP_RIGHT = 8,
    SHADOW_DOWN_LEFT = 10,
    SHADOW_DOWN_RIGHT = 11,
};

// Bytes 0, 3, 7, 10 are the corners, each a one-character text; 2, 5, 6, 9
// the top, left, right and bottom edges.
extern const uint8_t frame_styles[12][12];

enum FrameByte : int16_t {
    FS_TOP_LEFT = 0,
    FS_TOP = 2,
    FS_TOP_RIGHT = 3,
    FS_LEFT = 5,
    FS_RIGHT = 6,
    FS_BOTTOM_LEFT = 7,
    FS_BOTTOM = 9,
    FS_BOTTOM_RIGHT = 10,
};

// The bytes of a frame style; a number outside 0..11 gets the blanks of
// style 0 rather than bytes from beyond the table.
const uint8_t* frame_style(int16_t style);

struct WindowRecord {
    int16_t row, col, height, width;
    int16_t body_attr, frame_attr;
    int16_t style;
    int16_t shadow;
};

struct WindowStack {
    WindowRecord entries[MAX_WINDOWS + 1];
    uint8_t* save_under[MAX_WINDOWS + 1];
    int16_t top;
    int16_t cursor_row, cursor_col;
    int16_t next_shadow;
    int16_t explode_on;
    int16_t explode_delay;
};

extern WindowStack window_stack;

// The top window's record (entry 0, the whole screen, when none is open).
const WindowRecord& win_top();

void win_init(int16_t attr, int16_t clear);
void win_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t body_attr, int16_t frame_attr,
              int16_t style);
void win_close();
void win_close_all();
void win_close_n(int16_t n);
void win_draw_frame(int16_t row, int16_t col, int16_t height, int16_t width, int16_t body_attr, int16_t frame_attr,
                    int16_t style);
void win_draw_shadow(int16_t side_col, int16_t strip_col, int16_t row, int16_t height, int16_t strip_width,
                     int16_t upward);
void win_restore_under(int16_t row, int16_t col, int16_t height, int16_t width);
void win_notice();
