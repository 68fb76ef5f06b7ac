// HOG.COM, a tool of the DOSBox tests.  "HOG N" stays resident holding
// memory so that the next program started gets a block of exactly N
// paragraphs (N decimal): the block that is left free is N paragraphs
// long, and a hole in front of it takes the next program's environment
// copy, which MS-DOS allocates first.  Ends with exit code 1 when there
// is less than that.
#include <cstdint>

#include "platform/msdos/real_mode.h"
#include "platform/pc.h"

namespace {

constexpr uint16_t ENVIRONMENT_HOLE = 0x40;

uint16_t tail_number() {
    const uint16_t psp = own_segment();
    const uint8_t length = peekb(psp, 0x80);
    uint16_t n = 0;
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t c = peekb(psp, static_cast<uint16_t>(0x81 + i));
        if (c >= '0' && c <= '9') n = static_cast<uint16_t>(n * 10 + (c - '0'));
    }
    return n;
}

}  // namespace

int main() {
    const uint16_t wanted = tail_number();
    extern char __image_paragraphs[];
    const auto kept = near(__image_paragraphs);
    Regs shrink = own_regs(0x4A00, kept);
    int86(0x21, shrink, shrink);
    const Regs hole = dos_call(0x4800, ENVIRONMENT_HOLE);
    if (hole.cflag != 0) return 1;
    // Asking for everything fails and tells the largest block there is.
    const uint16_t largest = dos_call(0x4800, 0xFFFF).bx;
    if (largest < wanted + 1u) return 1;
    // The filler is taken from the front of the largest block (first
    // fit); past its header the rest stays free.
    if (largest > wanted + 1u && dos_call(0x4800, static_cast<uint16_t>(largest - wanted - 1)).cflag != 0) return 1;
    Regs free_hole = own_regs(0x4900);
    free_hole.es = hole.ax;
    int86(0x21, free_hole, free_hole);
    dos_call(0x3100, kept);
    return 0;
}
