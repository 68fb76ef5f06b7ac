// What the tools of the DOSBox tests share: their argument, and what they
// leave for the test to read, files written through MS-DOS (the displayed
// text page among them).
#pragma once

#include <cstdint>

void write_file(const char* name, const void* bytes, uint16_t count);
// Up to `size` bytes of the file `name`; false when it cannot be opened.
bool read_file(const char* name, void* bytes, uint16_t size, uint16_t* count);
// The displayed text page, 4000 bytes from the page's start.
void dump_page(const char* name);
// "C:\" letter n ext into `name` (16 bytes): C:\D1.BIN, C:\T12.TXT, ...,
// in the root whatever directory is current.
void numbered_name(char* name, char letter, uint16_t n, const char* ext);
// The first word of the command tail, zero-ended in `word` (`size` bytes);
// its length, 0 when the tail has none.
uint16_t tool_argument(char* word, uint16_t size);
// The BIOS tick count (4 bytes, 18.2 a second) to `name`.
void write_ticks(const char* name);
