// What the two run-times of dos.h share: the table of the streams the
// program opened, and the calls that only pass through it to a handle.
// Each run-time gives the few services below that it does its own way.
#pragma once

#include <cstdarg>
#include <cstdint>

// The most dos_write takes a call, so that its count fits its result.
constexpr uint16_t kDosMaxWrite = 0x7FFF;

struct DosFile {
    uint16_t handle;
    bool open;
};

// A stream not in use, or null when each handle MS-DOS can give is taken.
DosFile* dos_free_stream();

// A failed call: its error number into *error (when given); false.
inline bool dos_failed(uint16_t reason, uint16_t* error) {
    if (error != nullptr) *error = reason;
    return false;
}

// Given by each run-time:
// the error number of a call on a stream that is not open,
uint16_t dos_not_open_error();
// function 3Eh on `handle`: 0, or the error number,
uint16_t dos_close_handle(uint16_t handle);
// function 40h until all `count` bytes are out: the count written, the
// error number in `error` when short,
uint16_t dos_write_all(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& error);
// and formatted output to `handle` (CR LF for "\n" in `text_mode`): true
// when every byte was written, else false with the error in *error (when
// given).
bool dos_emit(uint16_t handle, bool text_mode, uint16_t* error, const char* format, va_list args);
