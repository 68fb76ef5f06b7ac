// The directory scan: matching entries of the current directory into a
// fixed table of names, through the MS-DOS directory search.
#pragma once

#include <cstdint>

#include "platform/dos.h"

constexpr int16_t DIR_MAX_NAMES = 138;
constexpr uint16_t DIR_SEARCH_MASK = 0x15;  // files, system files, directories
constexpr int16_t DIR_ATTR_DIRECTORY = 0x10;

struct DirEntry {
    char name[14];
    int16_t attribute;
};

struct DirTable {
    DirEntry entries[DIR_MAX_NAMES + 1];
    int16_t count;
};

// A block of its own: the transfer area of the search (the size of the one
// in the program's prefix) and the pattern.
struct DirSearchArea {
    uint8_t dta[128];
    char pattern[DOS_PATH_BYTES];
};

extern DirTable dir_table;

// The search area, a block of conventional memory that MS-DOS can reach.
// The drawing chooser takes it from the heap for the time of its run and
// gives it back on return; null outside.  Without it the scan finds nothing.
extern DirSearchArea* dir_area;

// The error of the last scan's find first when the directory could not be
// read; 0 when it was, also when nothing in it matched.
extern uint16_t dir_error;

char* dir_find(uint8_t function, uint16_t mask, char* name, int16_t* attribute);
void dir_scan();
