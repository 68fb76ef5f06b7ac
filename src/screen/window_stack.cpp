// The window stack: opening (with frame, shadow and explode), closing, and
// the toolkit's fatal stops when the stack or the heap runs out.
#include "screen/window_stack.h"

#include "input/tone.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/fill.h"
#include "screen/rect.h"
#include "screen/write.h"

WindowStack window_stack = {{}, {}, 0, 0, 0, SHADOW_NONE, 0, 11};

namespace {

constexpr uint16_t BLANK = 0x20;
constexpr uint16_t SHADOW_ATTR = 0x00;

// What a window saves when it opens: the window and the side its shadow
// falls on.
struct SaveRect {
    int16_t row, col, height, width;
};

SaveRect save_rect_of(int16_t row, int16_t col, int16_t height, int16_t width, int16_t shadow) {
    const int16_t h1 = int16(height + 1);
    const int16_t w2 = int16(width + 2);
    switch (shadow) {
        case SHADOW_UP_LEFT:
            return {int16(row - 1), int16(col - 2), h1, w2};
        case SHADOW_UP_RIGHT:
            return {int16(row - 1), col, h1, w2};
        case SHADOW_DOWN_LEFT:
            return {row, int16(col - 2), h1, w2};
        case SHADOW_DOWN_RIGHT:
            return {row, col, h1, w2};
        default:
            return {row, col, height, width};
    }
}

// A rectangle with no cells still gets a block of its own, so that opening
// and closing it pair up like any other window's.
uint16_t save_bytes(const SaveRect& r) {
    if (r.height <= 0 || r.width <= 0) return 1;
    return static_cast<uint16_t>(r.height * r.width * 2);
}

void place_cursor(const WindowRecord& w) {
    WindowStack& s = window_stack;
    if (w.style == FRAME_NONE) {
        s.cursor_row = w.row;
        s.cursor_col = w.col;
    } else {
        s.cursor_row = int16(w.row + 1);
        s.cursor_col = int16(w.col + 1);
    }
    scr_set_cursor(s.cursor_row, s.cursor_col);
}

// The empty loop between two frames of the explode: without snow avoidance
// nothing else slows the drawing down to a pace the eye can follow.
void explode_pause() {
    const int32_t passes = 30 * int32_t{window_stack.explode_delay};
    volatile int32_t i = 0;
    while (i <= passes) i = i + 1;
}

// Grows the frame out from the window's centre: each step adds one row
// above and below and up to four columns at either side (fewer for a tall
// window), until the frame has the window's size.
void explode(const WindowRecord& w) {
    const int16_t bottom = int16(w.row + w.height);
    const int16_t right = int16(w.col + w.width);
    int16_t r1 = int16(w.row + w.height / 2);
    int16_t r2 = int16(bottom - w.height / 2);
    int16_t c1 = int16(w.col + w.width / 2);
    int16_t c2 = int16(right - w.width / 2);
    int16_t step = int16(w.width / w.height + 1);
    if (step > 4) step = 4;
    do {
        if (r1 > w.row) --r1;
        if (r2 < bottom) ++r2;
        if (c1 > w.col) c1 = int16(c1 - step);
        if (c1 < w.col) c1 = w.col;
        if (c2 < right) c2 = int16(c2 + step);
        if (c2 > right) c2 = right;
        win_draw_frame(r1, c1, int16(r2 - r1), int16(c2 - c1), w.body_attr, w.frame_attr, w.style);
        if (!screen_config.snow_check) explode_pause();
    } while (r1 != w.row || r2 != bottom || c1 != w.col || c2 != right);
}

void draw_shadow(const WindowRecord& w) {
    const auto row = w.row, col = w.col, height = w.height, width = w.width;
    switch (w.shadow) {
        case SHADOW_UP_LEFT:
            win_draw_shadow(int16(col - 2), col, int16(row - 1), int16(height + 1), int16(width - 2), 1);
            break;
        case SHADOW_UP_RIGHT:
            win_draw_shadow(int16(col + width), int16(col + 2), int16(row - 1), int16(height + 1), width, 1);
            break;
        case SHADOW_DOWN_LEFT:
            win_draw_shadow(int16(col - 2), int16(col - 2), row, height, width, 0);
            break;
        case SHADOW_DOWN_RIGHT:
            win_draw_shadow(int16(col + width), int16(col + 2), row, height, width, 0);
            break;
        default:
            break;
    }
}

}  // namespace

const WindowRecord& win_top() { return window_stack.entries[window_stack.top]; }

void win_init(int16_t attr, int16_t clear) {
    scr_detect_adapter();
    window_stack.top = 0;
    window_stack.entries[0] = {1, 1, 25, 80, attr, attr, FRAME_NONE, SHADOW_NONE};
    if (clear != 0) scr_fill(1, 1, 25, 80, static_cast<uint16_t>(attr), BLANK);
}

void win_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t body_attr, int16_t frame_attr,
              int16_t style) {
    WindowStack& s = window_stack;
    if (s.top >= MAX_WINDOWS) {
        dos_printf(DOS_STDOUT, "Maximum Window count of [%d] EXCEEDED !\a\a\n", MAX_WINDOWS);
        dos_exit(10);
    }
    const SaveRect save = save_rect_of(row, col, height, width, s.next_shadow);
    ++s.top;
    WindowRecord& w = s.entries[s.top];
    w = {row, col, height, width, body_attr, frame_attr, style, s.next_shadow};

    s.save_under[s.top] = static_cast<uint8_t*>(heap_calloc(save_bytes(save), 1));
    if (s.save_under[s.top] == nullptr) {
        dos_printf(DOS_STDOUT, "Not Enough Heap Space for WINDOW %d\n", s.top);
        dos_exit(8);
    }
    scr_save_rect(save.row, save.col, save.height, save.width, s.save_under[s.top]);

    // The animation divides by the height and counts towards the full size,
    // so only a window with cells to grow into explodes.
    if (s.explode_on != 0 && height >= 1 && width >= 1) {
        explode(w);
    } else {
        win_draw_frame(row, col, height, width, body_attr, frame_attr, style);
    }
    draw_shadow(w);
    place_cursor(w);
}

void win_restore_under(int16_t row, int16_t col, int16_t height, int16_t width) {
    WindowStack& s = window_stack;
    scr_restore_rect(row, col, height, width, s.save_under[s.top]);
    heap_free(s.save_under[s.top]);
    s.save_under[s.top] = nullptr;
}

void win_close() {
    WindowStack& s = window_stack;
    if (s.top == 0) {
        dos_printf(DOS_STDOUT, "FATAL ERROR - No Window To Remove ! \a\a\n");
        dos_exit(11);
    }
    const WindowRecord& w = s.entries[s.top];
    const SaveRect save = save_rect_of(w.row, w.col, w.height, w.width, w.shadow);
    win_restore_under(save.row, save.col, save.height, save.width);
    --s.top;
    place_cursor(s.entries[s.top]);
}

void win_close_all() {
    while (window_stack.top > 0) win_close();
}

void win_close_n(int16_t n) {
    if (n > window_stack.top) {
        dos_printf(DOS_STDOUT, "FATAL ERROR - Removing Too Many Windows! \a\a\n");
        win_close_all();
        dos_exit(11);
    }
    for (int16_t i = 0; i < n; ++i) win_close();
}

void win_draw_frame(int16_t row, int16_t col, int16_t height, int16_t width, int16_t body_attr, int16_t frame_attr,
                    int16_t style) {
    if (height < 2 || width < 2) return;
    const auto body = static_cast<uint16_t>(body_attr);
    if (style == FRAME_NONE) {
        scr_fill(row, col, height, width, body, BLANK);
        return;
    }
    const uint8_t* S = frame_style(style);
    const auto frame = static_cast<uint16_t>(frame_attr);
    const auto corner = [S](int16_t byte) { return reinterpret_cast<const char*>(S + byte); };
    const int16_t last_row = int16(row + height - 1);
    const int16_t last_col = int16(col + width - 1);
    const int16_t inner_h = int16(height - 2);
    const int16_t inner_w = int16(width - 2);
    const int16_t inner_row = int16(row + 1);
    const int16_t inner_col = int16(col + 1);

    scr_write(row, col, frame, corner(FS_TOP_LEFT));
    scr_fill(row, inner_col, 1, inner_w, frame, S[FS_TOP]);
    scr_write(row, last_col, frame, corner(FS_TOP_RIGHT));
    scr_fill(inner_row, col, inner_h, 1, frame, S[FS_LEFT]);
    scr_fill(inner_row, last_col, inner_h, 1, frame, S[FS_RIGHT]);
    scr_write(last_row, col, frame, corner(FS_BOTTOM_LEFT));
    scr_fill(last_row, inner_col, 1, inner_w, frame, S[FS_BOTTOM]);
    scr_write(last_row, last_col, frame, corner(FS_BOTTOM_RIGHT));
    scr_fill(inner_row, inner_col, inner_h, inner_w, body, BLANK);
}

void win_draw_shadow(int16_t side_col, int16_t strip_col, int16_t row, int16_t height, int16_t strip_width,
                     int16_t upward) {
    const int16_t side_height = int16(height - 1);
    if (upward == 0) {
        scr_fill(int16(row + 1), side_col, side_height, 2, SHADOW_ATTR, BLANK);
        scr_fill(int16(row + height), strip_col, 1, strip_width, SHADOW_ATTR, BLANK);
    } else if (upward == 1) {
        scr_fill(row, side_col, side_height, 2, SHADOW_ATTR, BLANK);
        scr_fill(row, strip_col, 1, strip_width, SHADOW_ATTR, BLANK);
    }
}

namespace {

// The notice box: black on brown, its text bright white, in the middle
// rows of the screen, shown for 30 ticks (about 1.6 s).
constexpr int16_t NOTICE_ROW = 7;
constexpr int16_t NOTICE_COL = 30;
constexpr int16_t NOTICE_HEIGHT = 5;
constexpr int16_t NOTICE_WIDTH = 20;
constexpr int16_t NOTICE_ATTR = 0x60;
constexpr uint16_t NOTICE_TEXT_ATTR = 0x6F;
constexpr uint16_t NOTICE_TICKS = 30;
constexpr char NOTICE_TEXT[] = "Not Implemented!";

}  // namespace

void win_notice() {
    win_open(NOTICE_ROW, NOTICE_COL, NOTICE_HEIGHT, NOTICE_WIDTH, NOTICE_ATTR, NOTICE_ATTR, FRAME_DOUBLE);
    scr_write(int16(NOTICE_ROW + 2), int16(NOTICE_COL + 2), NOTICE_TEXT_ATTR, NOTICE_TEXT);
    delay_ticks(NOTICE_TICKS);
    win_close();
}
