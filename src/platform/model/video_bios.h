// The video BIOS (INT 10h) of a colour or monochrome adapter in a text
// mode, with or without an EGA/VGA BIOS.  Its state lives in the BIOS data
// area and the text buffers, where the program can read it.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/pc_map.h"

class Bus;

class VideoBios {
public:
    // Power-on: the BIOS data area's video fields for `mode`, the text
    // buffers all blank (20h in 07h), the cursor at the top left.
    VideoBios(Bus& bus, uint8_t mode, bool ega);

    void int10(Regs& r);

    uint8_t mode() const;
    uint8_t columns() const;
    uint8_t active_page() const;
    uint8_t page_count() const;
    uint16_t buffer_segment() const { return text_segment(mode_); }
    // The active page's cells, as the display shows them.
    const uint8_t* displayed_page() const;
    uint8_t cursor_row(uint8_t page) const;
    uint8_t cursor_col(uint8_t page) const;
    // The displayed page's cursor, 0-based.
    uint8_t cursor_row() const { return cursor_row(active_page()); }
    uint8_t cursor_col() const { return cursor_col(active_page()); }
    uint16_t cursor_shape() const;

private:
    void scroll_up(const Regs& r);
    void ega_info(Regs& r) const;

    Bus& bus_;
    uint8_t mode_;
    bool ega_;
};
