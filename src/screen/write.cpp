// The string writers: at a position, centred, downwards, and the counted
// run writer that every horizontal writer goes through.
#include "screen/write.h"

#include <cstring>

#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/fill.h"
#include "screen/snow.h"

namespace {

// A remainder shorter than this goes out at once when a vertical retrace
// is seen: it fits in what is left of the retrace.
constexpr int16_t BURST_CELLS = 144;
constexpr int16_t BURST_CHARS = 128;

// Writes count characters of text into consecutive cells from byte
// `offset`: character and attribute, or with ATTR_KEEP the characters only.
void write_run_at(uint16_t offset, uint16_t attr, int16_t count, const char* text) {
    if (count <= 0) return;
    const uint16_t segment = screen_config.current_segment;
    const bool chars_only = (attr & ATTR_KEEP) != 0;
    const uint8_t a = static_cast<uint8_t>(attr & 0xFF);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // Characters i..last into their cells.
    const auto put = [&](int16_t i, int16_t last) {
        for (int16_t j = i; j <= last; ++j) {
            const auto at = static_cast<uint16_t>(offset + 2 * j);
            if (chars_only) {
                pokeb(segment, at, bytes[j]);
            } else {
                pokew(segment, at, reg_make(a, bytes[j]));
            }
        }
    };

    if (!screen_config.snow_check) {
        put(0, int16(count - 1));
        return;
    }

    const bool interrupts_were_on = interrupts_enabled();
    const int16_t burst = chars_only ? BURST_CHARS : BURST_CELLS;
    for (int16_t i = 0; i < count; ++i) {
        const bool vertical = snow_wait();
        const int16_t last = (vertical && count - i < burst) ? int16(count - 1) : i;
        put(i, last);
        snow_release(interrupts_were_on);
        i = last;
    }
}

}  // namespace

void scr_write_run(int16_t row, int16_t col, uint16_t attr, int16_t count, const char* text) {
    if (count <= 0) return;
    write_run_at(scr_cell_offset(row, col), attr, count, text);
}

void scr_write(int16_t row, int16_t col, uint16_t attr, const char* text) {
    const int16_t length = text_length(text);
    if (length == 0) return;
    write_run_at(scr_cell_offset(row, col), attr, length, text);
}

void scr_write_centred(int16_t row, int16_t left, int16_t right, uint16_t attr, const char* text) {
    const int16_t length = text_length(text);
    if (length == 0) return;
    // Twice the centred column's distance from column 1; see the centred fills.
    const uint16_t start = static_cast<uint16_t>((left + right - 1 - length) & ~1);
    write_run_at(static_cast<uint16_t>(scr_cell_offset(row, 1) + start), attr, length, text);
}

void scr_write_vertical(int16_t row, int16_t col, uint16_t attr, const char* text) {
    for (int16_t i = 0; text[i] != '\0'; ++i) {
        scr_fill(int16(row + i), col, 1, 1, attr, static_cast<uint8_t>(text[i]));
    }
}

int16_t text_length(const char* text) { return static_cast<int16_t>(std::strlen(text)); }
