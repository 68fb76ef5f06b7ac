// Rectangle copies between the screen and a caller's buffer (row-major
// cells, no gaps).
#include "screen/rect.h"

#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/snow.h"

// Copies a rectangle of screen cells into a packed buffer and back, two bytes per cell, character
// first and then attribute. Both directions use the same layout, so a restore with the same height
// and width puts back what a save took. Without snow_check whole rows move at once; with it each
// cell gets its own snow_wait and snow_release. The caller owns the buffer, which must hold height
// * width * 2 bytes.
void scr_save_rect(int16_t row, int16_t col, int16_t height, int16_t width, uint8_t* buffer) {
    if (height <= 0 || width <= 0) return;
    const uint16_t stride = scr_row_bytes();
    const uint16_t segment = screen_config.current_segment;
    const uint16_t row_bytes = static_cast<uint16_t>(width * 2);
    uint16_t source = scr_cell_offset(row, col);

    if (!screen_config.snow_check) {
        // The screen side steps by a full screen row, the buffer only by row_bytes: a width of 10
        // packs 20 bytes per row.
        for (int16_t r = 0; r < height; ++r, source = static_cast<uint16_t>(source + stride)) {
            far_read(segment, source, buffer, row_bytes);
            buffer += row_bytes;
        }
        return;
    }

    // Sampled before the first snow_wait, which turns interrupts off; read later, it would no
    // longer show the caller's state.
    const bool interrupts_were_on = interrupts_enabled();
    for (int16_t r = 0; r < height; ++r, source = static_cast<uint16_t>(source + stride)) {
        for (int16_t i = 0; i < width; ++i) {
            // Each cell is read after a wait of its own: in a vertical
            // retrace the wait ends at once, but still one cell at a time.
            snow_wait();
            const uint16_t cell = peekw(segment, static_cast<uint16_t>(source + 2 * i));
            snow_release(interrupts_were_on);
            *buffer++ = reg_lo(cell);
            *buffer++ = reg_hi(cell);
        }
    }
}

void scr_restore_rect(int16_t row, int16_t col, int16_t height, int16_t width, const uint8_t* buffer) {
    // An empty rectangle never touches the buffer, so win_open's one-byte block for a window
    // without cells is enough.
    if (height <= 0 || width <= 0) return;
    const uint16_t stride = scr_row_bytes();
    const uint16_t segment = screen_config.current_segment;
    const uint16_t row_bytes = static_cast<uint16_t>(width * 2);
    uint16_t destination = scr_cell_offset(row, col);

    if (!screen_config.snow_check) {
        for (int16_t r = 0; r < height; ++r, destination = static_cast<uint16_t>(destination + stride)) {
            far_write(segment, destination, buffer, row_bytes);
            buffer += row_bytes;
        }
        return;
    }

    const bool interrupts_were_on = interrupts_enabled();
    for (int16_t r = 0; r < height; ++r, destination = static_cast<uint16_t>(destination + stride)) {
        for (int16_t i = 0; i < width; ++i) {
            // Both bytes are fetched before the wait, leaving only the screen write to fit into
            // the retrace.
            const uint8_t ch = *buffer++;
            const uint8_t attr = *buffer++;
            snow_wait();
            pokew(segment, static_cast<uint16_t>(destination + 2 * i), reg_make(attr, ch));
            snow_release(interrupts_were_on);
        }
    }
}
