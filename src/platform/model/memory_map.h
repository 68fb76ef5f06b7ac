// Where the model puts what MS-DOS keeps for itself and the program's
// run-time, and the program's heap.
#pragma once

#include <cstdint>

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

}  // namespace memory_map
