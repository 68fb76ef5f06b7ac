// The display adapter and its text buffer: which buffer, how many pages,
// whether cell accesses wait for the retraces (snow avoidance); cursor
// position and shape through the video BIOS.
#pragma once

#include <cstdint>

struct ScreenConfig {
    uint16_t base_segment;     // page 0 of the text buffer
    uint16_t current_segment;  // where every cell access goes
    uint16_t last_page;        // highest page scr_show_page / scr_select_page take
    uint16_t cga;              // colour adapter without an EGA/VGA BIOS
    uint16_t snow_check;       // cell accesses use snow avoidance
};

extern ScreenConfig screen_config;

void scr_detect_adapter();
int16_t scr_video_mode();
int16_t scr_has_ega();
void scr_set_cursor(int16_t row, int16_t col);
uint16_t scr_set_cursor_shape(uint16_t shape);
int16_t scr_cursor_row();
int16_t scr_cursor_col();
void scr_scroll_up(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t attr);
void scr_show_page(int16_t page);
void scr_select_page(int16_t page);

// Offset of the cell (row, col) in the current segment: (row - 1) times the
// BIOS column count, each taken as an 8-bit number, plus (col - 1), and all
// of it doubled, as each cell takes two bytes.
uint16_t scr_cell_offset(int16_t row, int16_t col);
// The distance in bytes from a cell to the one below it: twice the BIOS
// column count, since each cell is a character byte and an attribute byte.
uint16_t scr_row_bytes();
