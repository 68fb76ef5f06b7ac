// The program's run-time over INT 21h: texts travel through a transfer
// buffer in conventional memory that MS-DOS keeps for the run-time.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/common/command_tail.h"
#include "platform/common/current_dir.h"
#include "platform/common/dos_streams.h"
#include "platform/common/format_sink.h"
#include "platform/common/handle_sink.h"
#include "platform/dos.h"
#include "platform/model/dos_search.h"
#include "platform/model/memory_map.h"
#include "platform/pc.h"
#include "platform/pc_map.h"

namespace {

constexpr uint16_t kSeg = memory_map::kTransferSeg;
constexpr uint16_t kBytes = memory_map::kTransferBytes;
Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r = regs(ax, bx, cx, dx);
    r.ds = kSeg;
    r.es = kSeg;
    int86(DOS_INT, r, r);
    return r;
}

// Where a call that takes two texts finds the second.
constexpr uint16_t kSecondText = 0x80;
constexpr uint16_t kAttrHidden = 0x02;

// A text into the transfer buffer at `off`; false when it does not fit in
// `limit` bytes with its zero.
bool put_text(uint16_t off, const char* text, size_t limit) {
    size_t n = std::strlen(text);
    if (n >= limit) return false;
    far_write(kSeg, off, text, static_cast<uint16_t>(n + 1));
    return true;
}

// Writes the first `count` bytes of the transfer buffer, going on after a
// short write so that the reason for it is known.  Returns the count
// written; when short, the reason is in `error`.
uint16_t write_transfer(uint16_t handle, uint16_t count, uint16_t& error) {
    uint16_t done = 0;
    while (done < count) {
        Regs r = call(0x4000, handle, static_cast<uint16_t>(count - done), done);
        if (r.cflag != 0) {
            error = r.ax;
            break;
        }
        if (r.ax == 0) {
            error = ENOSPC;
            break;
        }
        done = static_cast<uint16_t>(done + r.ax);
    }
    return done;
}

// Formatted output goes out a transfer buffer at a time.
using TransferSink = HandleSink<kBytes>;

}  // namespace

// A transfer buffer at a time, until one is written short.
uint16_t dos_write_all(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& error) {
    uint16_t done = 0;
    while (done < count) {
        const uint16_t piece = static_cast<uint16_t>(count - done < kBytes ? count - done : kBytes);
        far_write(kSeg, 0, bytes + done, piece);
        const uint16_t n = write_transfer(handle, piece, error);
        done = static_cast<uint16_t>(done + n);
        if (n < piece) break;
    }
    return done;
}

uint16_t dos_not_open_error() { return EBADF; }

uint16_t dos_close_handle(uint16_t handle) {
    const Regs r = call(0x3E00, handle);
    return r.cflag == 0 ? 0 : r.ax;
}

bool dos_emit(uint16_t handle, bool text_mode, uint16_t* error, const char* format, va_list args) {
    TransferSink sink(dos_write_all, handle, text_mode);
    fmt_emit(sink, format, args);
    return sink.finish(error);
}

DosFile* dos_create_new_text(char* path, uint16_t size, uint16_t* error) {
    DosFile* slot = dos_free_stream();
    const size_t length = strnlen(path, size);
    uint16_t reason = 0;
    if (slot == nullptr) {
        reason = EMFILE;
    } else if (length + DOS_NEW_NAME_BYTES > size || !put_text(0, path, DOS_PATH_BYTES)) {
        reason = ENAMETOOLONG;
    } else {
        Regs r = call(0x5A00, 0, kAttrHidden, 0);
        if (r.cflag == 0) {
            const uint16_t room = static_cast<uint16_t>(size - 1u < kBytes ? size - 1u : kBytes);
            far_read(kSeg, 0, path, room);
            path[strnlen(path, room)] = '\0';
            *slot = DosFile{r.ax, true};
            return slot;
        }
        reason = r.ax;
    }
    if (error != nullptr) *error = reason;
    return nullptr;
}

void dos_exit(uint8_t code) {
    dos_close_all();
    call(static_cast<uint16_t>(0x4C00 | code));
    // MS-DOS does not come back from function 4Ch.
    std::abort();
}

uint16_t dos_exec(const char* program, const char* const* args) {
    // The transfer buffer holds the program's name, the parameter block and
    // the command tail.
    constexpr uint16_t kBlock = 0x80, kTail = 0x100;
    if (!put_text(0, program, kBlock)) return ENAMETOOLONG;
    uint8_t tail[COMMAND_TAIL_BYTES] = {};
    if (!command_tail(args, tail)) return E2BIG;
    far_write(kSeg, kTail, tail, sizeof tail);
    uint8_t block[14] = {};  // environment 0: the program's own
    block[2] = static_cast<uint8_t>(kTail);
    block[3] = static_cast<uint8_t>(kTail >> 8);
    block[4] = static_cast<uint8_t>(kSeg);
    block[5] = static_cast<uint8_t>(kSeg >> 8);
    far_write(kSeg, kBlock, block, sizeof block);
    Regs r = call(0x4B00, kBlock, 0, 0);
    return r.ax;
}

bool dos_rename(const char* from, const char* to, uint16_t* error) {
    if (!put_text(0, from, DOS_PATH_BYTES) || !put_text(kSecondText, to, DOS_PATH_BYTES)) {
        return dos_failed(ENAMETOOLONG, error);
    }
    Regs r = regs(0x5600);
    r.ds = kSeg;
    r.es = kSeg;
    r.di = kSecondText;
    int86(DOS_INT, r, r);
    return r.cflag == 0 || dos_failed(r.ax, error);
}

bool dos_delete(const char* name, uint16_t* error) {
    if (!put_text(0, name, DOS_PATH_BYTES)) return dos_failed(ENAMETOOLONG, error);
    Regs r = call(0x4100);
    return r.cflag == 0 || dos_failed(r.ax, error);
}

bool dos_nothing_found(uint16_t error) { return error == dos::search::kNoMoreFiles; }

const char* dos_error_text(uint16_t error) { return std::strerror(error); }

uint8_t dos_current_drive() { return reg_lo(call(0x1900).ax); }

uint8_t dos_select_drive(uint8_t drive) { return reg_lo(call(0x0E00, 0, 0, drive).ax); }

bool dos_read_current_dir(char* dir) {
    if (call(0x4700).cflag != 0) return false;
    far_read(kSeg, 0, dir, DOS_PATH_BYTES);
    return true;
}

bool dos_change_dir(const char* path, uint16_t* error) {
    if (!put_text(0, path, DOS_PATH_BYTES)) return dos_failed(ENAMETOOLONG, error);
    Regs r = call(0x3B00);
    return r.cflag == 0 || dos_failed(r.ax, error);
}
