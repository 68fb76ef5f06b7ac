#include "platform/model/video_bios.h"

#include <cstring>
#include <stdexcept>

#include "platform/model/bus.h"
#include "platform/pc_map.h"

namespace {

constexpr uint32_t kColourBufferBytes = 0x8000;
constexpr uint32_t kMonoBufferBytes = 0x1000;
constexpr uint8_t kCursorPages = 8;

void blank(uint8_t* cells, uint32_t bytes) {
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        cells[i] = 0x20;
        cells[i + 1] = 0x07;
    }
}

uint16_t cursor_slot(uint8_t page) { return static_cast<uint16_t>(BDA_CURSOR_POS + 2 * page); }

}  // namespace

VideoBios::VideoBios(Bus& bus, uint8_t mode, bool ega) : bus_(bus), mode_(mode), ega_(ega) {
    if (mode > 3 && mode != MONO_MODE) throw std::invalid_argument("VideoBios: not a text mode (0-3, 7)");
    blank(bus_.at(COLOUR_SEGMENT, 0), kColourBufferBytes);
    blank(bus_.at(MONO_SEGMENT, 0), kMonoBufferBytes);

    const bool wide = mode >= 2;
    const bool mono = mode == MONO_MODE;
    // Equipment bits 4-5: 01 40-column colour, 10 80-column colour, 11 mono.
    const uint16_t initial_mode = mono ? 3 : wide ? 2 : 1;
    const uint16_t equipment = bus_.read16(BIOS_SEG, BDA_EQUIPMENT);
    bus_.write16(BIOS_SEG, BDA_EQUIPMENT, static_cast<uint16_t>((equipment & ~0x30u) | (initial_mode << 4)));
    bus_.write8(BIOS_SEG, BDA_VIDEO_MODE, mode);
    bus_.write16(BIOS_SEG, BDA_COLUMNS, wide ? TEXT_COLUMNS : 40);
    bus_.write16(BIOS_SEG, BDA_PAGE_SIZE, wide ? 4096 : 2048);
    bus_.write16(BIOS_SEG, BDA_PAGE_START, 0);
    for (uint8_t page = 0; page < kCursorPages; ++page) bus_.write16(BIOS_SEG, cursor_slot(page), 0);
    bus_.write16(BIOS_SEG, BDA_CURSOR_SHAPE, mono ? 0x0B0C : 0x0607);
    bus_.write8(BIOS_SEG, BDA_ACTIVE_PAGE, 0);
    bus_.write16(BIOS_SEG, BDA_CRTC_PORT, mono ? 0x3B4 : 0x3D4);
    if (ega) bus_.write8(BIOS_SEG, BDA_ROWS, TEXT_ROWS - 1);
}

uint8_t VideoBios::mode() const { return bus_.read8(BIOS_SEG, BDA_VIDEO_MODE); }

uint8_t VideoBios::columns() const { return static_cast<uint8_t>(bus_.read16(BIOS_SEG, BDA_COLUMNS)); }

uint8_t VideoBios::active_page() const { return bus_.read8(BIOS_SEG, BDA_ACTIVE_PAGE); }

// A colour adapter holds 16 KiB (four 80-column pages, eight of 40); an
// EGA/VGA has room for eight pages in any text mode; a monochrome adapter
// has its one page.
uint8_t VideoBios::page_count() const {
    if (ega_ || mode_ <= 1) return 8;
    return mode_ == MONO_MODE ? 1 : 4;
}

const uint8_t* VideoBios::displayed_page() const {
    return bus_.at(buffer_segment(), bus_.read16(BIOS_SEG, BDA_PAGE_START));
}

uint8_t VideoBios::cursor_row(uint8_t page) const {
    return reg_hi(bus_.read16(BIOS_SEG, cursor_slot(page % kCursorPages)));
}

uint8_t VideoBios::cursor_col(uint8_t page) const {
    return reg_lo(bus_.read16(BIOS_SEG, cursor_slot(page % kCursorPages)));
}

uint16_t VideoBios::cursor_shape() const { return bus_.read16(BIOS_SEG, BDA_CURSOR_SHAPE); }

void VideoBios::int10(Regs& r) {
    switch (reg_hi(r.ax)) {
        case 0x01:  // set cursor type
            bus_.write16(BIOS_SEG, BDA_CURSOR_SHAPE, r.cx);
            break;
        case 0x02:  // set cursor position
            if (reg_hi(r.bx) < kCursorPages) bus_.write16(BIOS_SEG, cursor_slot(reg_hi(r.bx)), r.dx);
            break;
        case 0x03:  // read cursor position and type
            r.dx = bus_.read16(BIOS_SEG, cursor_slot(reg_hi(r.bx) % kCursorPages));
            r.cx = cursor_shape();
            break;
        case 0x05:  // select active display page
            if (reg_lo(r.ax) < page_count()) {
                bus_.write8(BIOS_SEG, BDA_ACTIVE_PAGE, reg_lo(r.ax));
                bus_.write16(BIOS_SEG, BDA_PAGE_START,
                             static_cast<uint16_t>(reg_lo(r.ax) * bus_.read16(BIOS_SEG, BDA_PAGE_SIZE)));
            }
            break;
        case 0x06:  // scroll the active page up
            scroll_up(r);
            break;
        case 0x0F:  // get video mode
            r.ax = reg_make(columns(), mode());
            r.bx = reg_make(active_page(), reg_lo(r.bx));
            break;
        case 0x12:  // alternate select; without an EGA BIOS nothing answers
            if (ega_ && reg_lo(r.bx) == 0x10) ega_info(r);
            break;
        default:
            break;
    }
}

// AL lines (0: blank the whole window), BH the attribute of the new lines,
// CH,CL top left and DH,DL bottom right, kept inside the screen.
void VideoBios::scroll_up(const Regs& r) {
    const uint8_t cols = columns();
    const uint8_t top = reg_hi(r.cx);
    const uint8_t left = reg_lo(r.cx);
    const uint8_t bottom = reg_hi(r.dx) < TEXT_ROWS ? reg_hi(r.dx) : TEXT_ROWS - 1;
    const uint8_t right = reg_lo(r.dx) < cols ? reg_lo(r.dx) : static_cast<uint8_t>(cols - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int lines = reg_lo(r.ax) == 0 || reg_lo(r.ax) > height ? height : reg_lo(r.ax);
    const uint8_t attr = reg_hi(r.bx);
    uint8_t* page = bus_.at(buffer_segment(), bus_.read16(BIOS_SEG, BDA_PAGE_START));
    const size_t width_bytes = static_cast<size_t>(right - left + 1) * 2;
    auto row_at = [&](int row) { return page + (static_cast<size_t>(row) * cols + left) * 2; };
    for (int row = top; row + lines <= bottom; ++row) std::memmove(row_at(row), row_at(row + lines), width_bytes);
    for (int row = bottom - lines + 1; row <= bottom; ++row) {
        uint8_t* cell = row_at(row);
        for (size_t i = 0; i < width_bytes; i += 2) {
            cell[i] = 0x20;
            cell[i + 1] = attr;
        }
    }
}

// BH 0 colour / 1 monochrome monitor, BL 3 (256 KiB), CH feature bits,
// CL the switch setting of an enhanced colour or a monochrome display.
void VideoBios::ega_info(Regs& r) const {
    const bool mono = mode_ == MONO_MODE;
    r.bx = reg_make(mono ? 1 : 0, 3);
    r.cx = reg_make(0, mono ? 0x0B : 0x09);
}
