// The one fill routine behind every painted rectangle, and its four entries.
#include "screen/fill.h"

#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/snow.h"

namespace {

enum FillMode { FILL_CELLS, FILL_BYTES };

// Fills height rows of width cells from `start` bytes into the row: whole
// cells (value as character, attr), or `value` alone in one byte per cell
// (the character or the attribute byte, by the parity of `start`).
void scr_fill_core(int16_t row, uint16_t start, int16_t height, uint8_t width, FillMode mode, uint8_t value,
                   uint8_t attr) {
    if (height <= 0 || width == 0) return;
    const uint16_t stride = scr_row_bytes();
    uint16_t offset = static_cast<uint16_t>(scr_cell_offset(row, 1) + start);
    const uint16_t segment = screen_config.current_segment;
    const uint16_t cell = reg_make(attr, value);

    if (!screen_config.snow_check) {
        for (int16_t r = 0; r < height; ++r, offset = static_cast<uint16_t>(offset + stride)) {
            if (mode == FILL_CELLS) {
                far_fill_words(segment, offset, cell, width);
            } else {
                for (uint16_t i = 0; i < width; ++i) pokeb(segment, static_cast<uint16_t>(offset + 2 * i), value);
            }
        }
        return;
    }

    const bool interrupts_were_on = interrupts_enabled();
    for (int16_t r = 0; r < height; ++r, offset = static_cast<uint16_t>(offset + stride)) {
        for (uint16_t i = 0; i < width; ++i) {
            const bool vertical = snow_wait();
            const auto at = static_cast<uint16_t>(offset + 2 * i);
            if (mode == FILL_BYTES) {
                pokeb(segment, at, value);
            } else if (vertical) {
                // The beam is off for long enough to write the rest of the row.
                far_fill_words(segment, at, cell, static_cast<uint16_t>(width - i));
                snow_release(interrupts_were_on);
                break;
            } else {
                pokew(segment, at, cell);
            }
            snow_release(interrupts_were_on);
        }
    }
}

uint8_t low8(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t low8(int16_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Byte offset of the centred start column within its row: twice
// left + floor((right - left + 1 - width) / 2) - 1, which for any sign of
// the difference is (left + right - 1 - width) with the low bit cleared.
uint16_t centred_start(int16_t left, int16_t right, int16_t width) {
    return static_cast<uint16_t>((left + right - 1 - width) & ~1);
}

void fill_cells_at(int16_t row, uint16_t start, int16_t height, int16_t width, uint16_t attr, uint16_t ch) {
    if (attr & ATTR_KEEP) {
        scr_fill_core(row, start, height, low8(width), FILL_BYTES, low8(ch), 0);
    } else {
        scr_fill_core(row, start, height, low8(width), FILL_CELLS, low8(ch), low8(attr));
    }
}

void fill_attrs_at(int16_t row, uint16_t start, int16_t height, int16_t width, uint16_t attr) {
    if (attr & ATTR_KEEP) return;
    scr_fill_core(row, start, height, low8(width), FILL_BYTES, low8(attr), 0);
}

}  // namespace

int16_t make_attr(int16_t fg, int16_t bg) { return int16((fg + bg * 16) & 0x7F); }

void scr_fill(int16_t row, int16_t col, int16_t height, int16_t width, uint16_t attr, uint16_t ch) {
    fill_cells_at(row, static_cast<uint16_t>(2 * (col - 1)), height, width, attr, ch);
}

void scr_fill_centred(int16_t row, int16_t left, int16_t right, int16_t height, int16_t width, uint16_t attr,
                      uint16_t ch) {
    fill_cells_at(row, centred_start(left, right, width), height, width, attr, ch);
}

void scr_fill_attr(int16_t row, int16_t col, int16_t height, int16_t width, uint16_t attr) {
    fill_attrs_at(row, static_cast<uint16_t>(2 * (col - 1) + 1), height, width, attr);
}

void scr_fill_attr_centred(int16_t row, int16_t left, int16_t right, int16_t height, int16_t width, uint16_t attr) {
    fill_attrs_at(row, static_cast<uint16_t>(centred_start(left, right, width) | 1), height, width, attr);
}
