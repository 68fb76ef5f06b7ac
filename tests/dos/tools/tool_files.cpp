/*
 * Does the tools' file work through MS-DOS handle calls, each file opened, used and closed within
 * one function. Carry set on create or open ends the function before the handle is used; the
 * writers tell their caller nothing. The page dump makes its own calls instead of using
 * write_file, because its bytes lie outside the program's data segment.
 */
#include "tool_files.h"

#include "platform/msdos/real_mode.h"
#include "platform/pc.h"

namespace {

// 80 columns by 25 rows, two bytes a cell: character and attribute.
constexpr uint16_t PAGE_BYTES = 4000;

}  // namespace

void write_file(const char* name, const void* bytes, uint16_t count) {
    const Regs made = dos_call(0x3C00, 0, 0, near(name));
    if (made.cflag != 0) return;
    dos_call(0x4000, made.ax, count, near(bytes));
    dos_call(0x3E00, made.ax);
}

bool read_file(const char* name, void* bytes, uint16_t size, uint16_t* count) {
    const Regs opened = dos_call(0x3D00, 0, 0, near(name));
    if (opened.cflag != 0) return false;
    *count = dos_call(0x3F00, opened.ax, size, near(bytes)).ax;
    dos_call(0x3E00, opened.ax);
    return true;
}

void dump_page(const char* name) {
    // BIOS mode 7 is monochrome text, with its memory at B000h; colour text lies at B800h.
    const uint16_t segment = peekb(0x40, 0x49) == 7 ? 0xB000 : 0xB800;
    const Regs made = dos_call(0x3C00, 0, 0, near(name));
    if (made.cflag != 0) return;
    Regs write = regs(0x4000, made.ax, PAGE_BYTES, peekw(0x40, 0x4E));  // from the displayed page's start
    // Function 40h takes its buffer at DS:DX, so DS must hold the video segment for this call.
    write.ds = segment;
    int86(0x21, write, write);
    dos_call(0x3E00, made.ax);
}

void write_ticks(const char* name) {
    uint32_t ticks;
    far_read(0x40, 0x6C, &ticks, sizeof ticks);
    write_file(name, &ticks, sizeof ticks);
}

void numbered_name(char* name, char letter, uint16_t n, const char* ext) {
    const char root[] = {'C', ':', '\\', letter};
    int at = 0;
    for (const char c : root) name[at++] = c;
    const int digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    // Filled from the right: for 12, '2' goes in first, then '1' before it. Three digits are the
    // most, so n must stay below 1000.
    for (int i = digits - 1; i >= 0; --i, n = static_cast<uint16_t>(n / 10)) {
        name[at + i] = static_cast<char>('0' + n % 10);
    }
    at += digits;
    while (*ext != '\0') name[at++] = *ext++;
    name[at] = '\0';
}

uint16_t tool_argument(char* word, uint16_t size) {
    const uint16_t psp = own_segment();
    const uint8_t tail_length = peekb(psp, 0x80);
    uint16_t i = 0, n = 0;
    while (i < tail_length && peekb(psp, static_cast<uint16_t>(0x81 + i)) == ' ') ++i;
    // One byte is kept for the ending zero: with size 8, a longer word is cut to 7 characters.
    for (; i < tail_length && n + 1u < size; ++i) {
        const uint8_t c = peekb(psp, static_cast<uint16_t>(0x81 + i));
        if (c == ' ' || c == '\r') break;
        word[n++] = static_cast<char>(c);
    }
    word[n] = '\0';
    return n;
}
