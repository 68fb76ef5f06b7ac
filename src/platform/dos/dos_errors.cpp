#include "platform/dos/dos_errors.h"

#include "platform/dos.h"

namespace {

struct ErrorText {
    uint16_t error;
    const char* text;
};

constexpr ErrorText texts[] = {
    {0x01, "Function not implemented"},
    {0x02, "No such file or directory"},
    {0x03, "No such file or directory"},  // path not found
    {0x04, "Too many open files"},
    {0x05, "Permission denied"},
    {0x06, "Bad file descriptor"},
    {0x07, "Cannot allocate memory"},  // memory blocks destroyed
    {0x08, "Cannot allocate memory"},
    {0x0A, "Argument list too long"},  // bad environment
    {0x0B, "Exec format error"},
    {0x0F, "No such device"},           // invalid drive
    {0x10, "Device or resource busy"},  // the current directory
    {0x11, "Invalid cross-device link"},
    {0x12, "No such file or directory"},  // no more files
    {0x13, "Read-only file system"},      // write-protected disk
    {0x15, "No such device"},             // drive not ready
    {0x1D, "Input/output error"},         // write fault
    {0x1E, "Input/output error"},         // read fault
    {0x20, "Permission denied"},          // sharing violation
    {0x21, "Permission denied"},          // lock violation
    {0x50, "File exists"},
    {DOS_DISK_FULL, "No space left on device"},
    {DOS_ARGS_TOO_LONG, "Argument list too long"},
    {DOS_NAME_TOO_LONG, "File name too long"},
};

}  // namespace

const char* dos_error_message(uint16_t error) {
    for (const ErrorText& t : texts) {
        if (t.error == error) return t.text;
    }
    static char unknown[24];
    fmt_format(unknown, sizeof unknown, "Unknown error %u", error);
    return unknown;
}
