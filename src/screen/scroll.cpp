// Region scroll: rows of the top window's inner area move by one through a
// buffer taken for the call, and the row left behind is blanked.
#include "screen/scroll.h"

#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/fill.h"
#include "screen/rect.h"
#include "screen/window_stack.h"

namespace {

constexpr uint16_t BLANK = 0x20;

enum : int16_t { SCROLL_UP = 1, SCROLL_DOWN = 2 };

}  // namespace

void win_scroll(int16_t first, int16_t last, int16_t direction) {
    const WindowRecord& w = win_top();
    const int16_t border = w.style != 0 ? 1 : 0;
    // Rows outside the inner area would move or blank cells of the frame,
    // of the windows below or past the screen: such a request does nothing.
    const int16_t inner_height = int16(w.height - 2 * border);
    if (first < 1 || last < first || last > inner_height) return;

    const int16_t r = int16(w.row + border + first - 1);
    const int16_t c = int16(w.col + border);
    const int16_t width = int16(w.width - 2 * border);
    const int16_t n = int16(last - first);
    if (direction == SCROLL_UP) {
        Qscroll(int16(r + 1), r, int16(r + n), c, n, width);
    } else if (direction == SCROLL_DOWN) {
        Qscroll(r, int16(r + 1), r, c, n, width);
    }
}

void Qscroll(int16_t source_row, int16_t destination_row, int16_t clear_row, int16_t column, int16_t height,
             int16_t width) {
    // The whole block is read before any of it is written, so the two
    // rectangles may overlap.  An empty block needs no buffer.
    if (height > 0 && width > 0) {
        const int32_t cells = int32_t{height} * width;
        // More cells than a 16-bit count holds is more than the heap can give.
        auto* block = cells <= 0xFFFF ? static_cast<uint8_t*>(heap_calloc(static_cast<uint16_t>(cells), 2)) : nullptr;
        if (block == nullptr) {
            dos_printf(DOS_STDOUT, "Not Enough Heap Space in Qscroll -- needed [%ld bytes]\n",
                       static_cast<long>(cells * 2));
            dos_exit(3);
        }
        scr_save_rect(source_row, column, height, width, block);
        scr_restore_rect(destination_row, column, height, width, block);
        heap_free(block);
    }
    scr_fill(clear_row, column, 1, width, static_cast<uint16_t>(win_top().body_attr), BLANK);
}
