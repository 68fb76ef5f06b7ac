#include "chooser/dir_scan.h"

#include "input/mouse.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/pc_map.h"

DirTable dir_table;
DirSearchArea* dir_area = nullptr;
uint16_t dir_error = 0;

namespace {

constexpr uint8_t DOS_SET_DTA = 0x1A;
constexpr uint8_t DOS_FIND_FIRST = 0x4E;
constexpr uint8_t DOS_FIND_NEXT = 0x4F;
constexpr uint16_t DTA_ATTRIBUTE = 0x15;
constexpr uint16_t DTA_NAME = 0x1E;
constexpr int16_t DTA_NAME_CHARS = 12;  // 8.3 without its NUL

}  // namespace

char* dir_find(uint8_t function, uint16_t mask, char* name, int16_t* attribute) {
    name[0] = '\0';
    if (dir_area == nullptr) return name;

    // The transfer address is set before every find: something between two
    // finds may have moved it.  The calls go through the register blocks
    // the mouse calls share, as every MS-DOS call of the program's does.
    FarAddr dta = far_addr_of(dir_area->dta);
    regs_in.ax = reg_make(DOS_SET_DTA, 0);
    regs_in.ds = dta.seg;
    regs_in.dx = dta.off;
    int86(DOS_INT, regs_in, regs_out);

    FarAddr pattern = far_addr_of(dir_area->pattern);
    regs_in.ax = reg_make(function, 0);
    regs_in.cx = mask;
    regs_in.ds = pattern.seg;
    regs_in.dx = pattern.off;
    int86(DOS_INT, regs_in, regs_out);

    *attribute = static_cast<int8_t>(dir_area->dta[DTA_ATTRIBUTE]);
    if (regs_out.cflag == 0) {
        // Bounded by the transfer area's name field, so a name without its
        // NUL can never run past the 14-byte slot.
        const uint8_t* found = dir_area->dta + DTA_NAME;
        int16_t i = 0;
        for (; i < DTA_NAME_CHARS && found[i] != 0; ++i) name[i] = static_cast<char>(found[i]);
        name[i] = '\0';
    }
    return name;
}

void dir_scan() {
    // Only the first byte of each name is cleared: the empty name is the
    // end marker, and what lies behind it is never read.
    for (DirEntry& e : dir_table.entries) e.name[0] = '\0';

    DirEntry* slots = dir_table.entries;
    dir_find(DOS_FIND_FIRST, DIR_SEARCH_MASK, slots[0].name, &slots[0].attribute);
    const bool failed = dir_area != nullptr && regs_out.cflag != 0 && !dos_nothing_found(regs_out.ax);
    dir_error = failed ? regs_out.ax : 0;
    int16_t tried = 1;
    while (slots[tried - 1].name[0] != '\0' && tried < DIR_MAX_NAMES) {
        dir_find(DOS_FIND_NEXT, DIR_SEARCH_MASK, slots[tried].name, &slots[tried].attribute);
        ++tried;
    }
    dir_table.count = slots[tried - 1].name[0] != '\0' ? tried : int16(tried - 1);
}
