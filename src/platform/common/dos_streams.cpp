/*
 * Keeps the fixed table of streams and sends output and closing on to the services of the
 * run-time. A stream is a slot whose `open` flag alone says whether it is in use; formatted output
 * and closing check that flag before they touch the handle. Output on a bare handle passes by the
 * table.
 */
#include "platform/common/dos_streams.h"

#include <cstring>

#include "platform/dos.h"

namespace {

// One for each handle MS-DOS can give.
DosFile files[15];

}  // namespace

// Does not mark the slot: until `open` is set, the next call gives the same one.
DosFile* dos_free_stream() {
    for (DosFile& f : files) {
        if (!f.open) return &f;
    }
    return nullptr;
}

int16_t dos_write(uint16_t handle, const void* bytes, uint16_t count, uint16_t* error) {
    // Keeps the result within 0 to 32767, so -1 can only mean failure.
    if (count > kDosMaxWrite) count = kDosMaxWrite;
    uint16_t reason = 0;
    const uint16_t done = dos_write_all(handle, static_cast<const uint8_t*>(bytes), count, reason);
    if (done < count) {
        if (error != nullptr) *error = reason;
        return done > 0 ? static_cast<int16_t>(done) : int16_t{-1};
    }
    return static_cast<int16_t>(done);
}

void dos_puts(uint16_t handle, const char* text) {
    const size_t n = std::strlen(text);
    dos_write(handle, text, static_cast<uint16_t>(n < kDosMaxWrite ? n : kDosMaxWrite));
}

void dos_printf(uint16_t handle, const char* format, ...) {
    va_list args;
    va_start(args, format);
    dos_emit(handle, false, nullptr, format, args);
    va_end(args);
}

bool dos_fprintf(DosFile* file, uint16_t* error, const char* format, ...) {
    if (file == nullptr || !file->open) return dos_failed(dos_not_open_error(), error);
    va_list args;
    va_start(args, format);
    const bool written = dos_emit(file->handle, true, error, format, args);
    va_end(args);
    return written;
}

bool dos_close(DosFile* file, uint16_t* error) {
    if (file == nullptr || !file->open) return dos_failed(dos_not_open_error(), error);
    // Cleared before the call, so the slot is free again even when MS-DOS reports an error.
    file->open = false;
    const uint16_t reason = dos_close_handle(file->handle);
    return reason == 0 || dos_failed(reason, error);
}

void dos_close_all() {
    for (DosFile& f : files) {
        if (f.open) dos_close(&f, nullptr);
    }
}
