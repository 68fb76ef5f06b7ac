// The PC's fixed addresses: where the model puts what MS-DOS keeps for
// itself and the program's run-time, the program's heap, and the text
// buffers of the two adapters.
#pragma once

#include <cstdint>

#include "platform/bios.h"

namespace memory_map {

// The program's prefix; a directory search uses the transfer area at its
// offset 80h until the program sets its own.
constexpr uint16_t kPrefixSeg = 0x0060;
constexpr uint16_t kDefaultDtaOff = 0x0080;
// The run-time's buffer for the texts and bytes it passes to MS-DOS.
constexpr uint16_t kTransferSeg = 0x0070;
constexpr uint16_t kTransferBytes = 0x0400;
constexpr uint32_t kReservedEnd = (uint32_t{kTransferSeg} << 4) + kTransferBytes;

// The heap arena starts at segment 1000h and may reach the end of
// conventional memory at 640 KiB.
constexpr uint32_t kHeapBase = 0x10000;
constexpr uint32_t kHeapLimit = 0xA0000;
static_assert(kReservedEnd <= kHeapBase, "the heap would take what MS-DOS keeps");

// The text buffers: the colour adapter's (32 KiB of pages) and the
// monochrome adapter's.
constexpr uint16_t kColourBufferSeg = COLOUR_SEGMENT;
constexpr uint16_t kMonoBufferSeg = 0xB000;

}  // namespace memory_map
