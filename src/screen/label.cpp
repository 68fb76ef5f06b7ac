// Labels in the top window's frame: left, right or centred on the top and
// bottom edges, centred down the sides; and redraws of one frame edge.
#include "screen/label.h"

#include <cstring>

#include "platform/pc.h"
#include "screen/fill.h"
#include "screen/window_stack.h"
#include "screen/write.h"

namespace {

// Halves towards minus infinity, as the centring rule does.
int16_t floor_half(int v) { return int16(v >= 0 ? v / 2 : -((1 - v) / 2)); }

}  // namespace

// Codes 3 to 6 refill one frame edge and use neither `text` nor `attr`; codes 7 to 14 write `text`
// in `attr`, so only these need a valid zero-ended string.
void win_label(int16_t code, const char* text, uint16_t attr) {
    const WindowRecord& R = win_top();
    const uint8_t* S = frame_style(R.style);
    const auto frame = static_cast<uint16_t>(R.frame_attr);
    const int16_t last_row = int16(R.row + R.height - 1);
    const int16_t last_col = int16(R.col + R.width - 1);
    // The inner sizes leave out both corners, so an edge redraw wipes a label lying between them
    // but keeps the corner characters.
    const int16_t inner_w = int16(R.width - 2);
    const int16_t inner_h = int16(R.height - 2);

    if (code >= LABEL_REDRAW_TOP && code <= LABEL_REDRAW_RIGHT) {
        switch (code) {
            case LABEL_REDRAW_TOP:
                scr_fill(R.row, int16(R.col + 1), 1, inner_w, frame, S[FS_TOP]);
                break;
            case LABEL_REDRAW_BOTTOM:
                scr_fill(last_row, int16(R.col + 1), 1, inner_w, frame, S[FS_BOTTOM]);
                break;
            case LABEL_REDRAW_LEFT:
                scr_fill(int16(R.row + 1), R.col, inner_h, 1, frame, S[FS_LEFT]);
                break;
            // The range test above leaves only LABEL_REDRAW_RIGHT for this case.
            default:
                scr_fill(int16(R.row + 1), last_col, inner_h, 1, frame, S[FS_RIGHT]);
                break;
        }
        return;
    }
    // Any other code returns before `text` is measured.
    if (code < LABEL_TOP_LEFT || code > LABEL_RIGHT_SIDE) return;

    const int len = static_cast<int>(std::strlen(text));
    // Leaves one edge cell between text and corner, mirroring the left labels' `col + 2`: with
    // column 10, width 20 and 5 characters the text fills 23 to 27, and the corner is at 29.
    const int16_t right_start = int16(R.col + R.width - len - 2);
    // An odd spare row goes below the text: height 10 and 5 characters give 2 rows above and 3
    // below. For text longer than the window the half is negative, so it starts above the window's
    // first row.
    const int16_t side_row = int16(R.row + floor_half(R.height - len));
    switch (code) {
        case LABEL_TOP_LEFT:
            scr_write(R.row, int16(R.col + 2), attr, text);
            break;
        case LABEL_TOP_RIGHT:
            scr_write(R.row, right_start, attr, text);
            break;
        case LABEL_TOP_CENTRE:
            scr_write_centred(R.row, R.col, last_col, attr, text);
            break;
        case LABEL_BOTTOM_LEFT:
            scr_write(last_row, int16(R.col + 2), attr, text);
            break;
        case LABEL_BOTTOM_RIGHT:
            scr_write(last_row, right_start, attr, text);
            break;
        case LABEL_BOTTOM_CENTRE:
            scr_write_centred(last_row, R.col, last_col, attr, text);
            break;
        case LABEL_LEFT_SIDE:
            scr_write_vertical(side_row, R.col, attr, text);
            break;
        case LABEL_RIGHT_SIDE:
            scr_write_vertical(side_row, last_col, attr, text);
            break;
        default:
            break;
    }
}
