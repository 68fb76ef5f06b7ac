#include "platform/dos/dos_errors.h"

#include "platform/dos.h"

namespace {

struct ErrorText {
    uint16_t error;
    const char* text;
};

// Every number MS-DOS gives for a failed call, up to its version 6 and its
// network redirector.
constexpr ErrorText texts[] = {
    {0x01, "Function not implemented"},
    {0x02, "No such file or directory"},
    {0x03, "No such file or directory"},  // path not found
    {0x04, "Too many open files"},
    {0x05, "Permission denied"},
    {0x06, "Bad file descriptor"},
    {0x07, "Cannot allocate memory"},  // memory blocks destroyed
    {0x08, "Cannot allocate memory"},
    {0x09, "Bad address"},             // not a memory block
    {0x0A, "Argument list too long"},  // bad environment
    {0x0B, "Exec format error"},
    {0x0C, "Invalid argument"},         // access code
    {0x0D, "Invalid argument"},         // data
    {0x0F, "No such device"},           // invalid drive
    {0x10, "Device or resource busy"},  // the current directory
    {0x11, "Invalid cross-device link"},
    {0x12, "No such file or directory"},  // no more files
    // The critical errors, as a call fails with them.
    {0x13, "Read-only file system"},   // write-protected disk
    {0x14, "No such device"},          // unknown unit
    {0x15, "No medium found"},         // drive not ready
    {0x16, "Input/output error"},      // unknown command
    {0x17, "Input/output error"},      // data error (CRC)
    {0x18, "Input/output error"},      // bad request length
    {0x19, "Input/output error"},      // seek error
    {0x1A, "Wrong medium type"},       // not an MS-DOS disk
    {0x1B, "Input/output error"},      // sector not found
    {0x1C, "Input/output error"},      // printer out of paper
    {0x1D, "Input/output error"},      // write fault
    {0x1E, "Input/output error"},      // read fault
    {0x1F, "Input/output error"},      // general failure
    {0x20, "Permission denied"},       // sharing violation
    {0x21, "Permission denied"},       // lock violation
    {0x22, "No medium found"},         // wrong disk in the drive
    {0x23, "Too many open files"},     // no file control block free
    {0x24, "Cannot allocate memory"},  // sharing buffer full
    {0x25, "Invalid argument"},        // code page mismatch
    {0x26, "Input/output error"},      // end of file
    {0x27, "No space left on device"},
    // The network redirector's.
    {0x32, "Operation not supported"},
    {0x33, "Host is down"},
    {0x34, "Name not unique on network"},
    {0x35, "No such file or directory"},         // network path
    {0x36, "Device or resource busy"},           // network busy
    {0x37, "No such device"},                    // network device gone
    {0x38, "Resource temporarily unavailable"},  // command limit
    {0x39, "Input/output error"},                // adapter fault
    {0x3A, "Protocol error"},                    // bad response
    {0x3B, "Remote I/O error"},
    {0x3C, "Remote I/O error"},           // incompatible adapter
    {0x3D, "No space left on device"},    // print queue full
    {0x3E, "No space left on device"},    // no room for a print file
    {0x3F, "No such file or directory"},  // print file deleted
    {0x40, "No such file or directory"},  // network name deleted
    {0x41, "Permission denied"},
    {0x42, "No such device"},                    // network device type
    {0x43, "No such file or directory"},         // network name
    {0x44, "Too many open files"},               // network name limit
    {0x45, "Resource temporarily unavailable"},  // session limit
    {0x46, "Resource temporarily unavailable"},  // sharing paused
    {0x47, "Permission denied"},                 // request refused
    {0x48, "Resource temporarily unavailable"},  // redirection paused
    {0x49, "Operation not supported"},           // network software
    {0x4A, "Operation not supported"},           // network version
    {0x4B, "Permission denied"},                 // account expired
    {0x4C, "Permission denied"},                 // password expired
    {0x4D, "Permission denied"},                 // login refused
    {0x4E, "Disk quota exceeded"},
    {0x4F, "Permission denied"},  // not logged in
    {0x50, "File exists"},
    {0x52, "No space left on device"},   // no directory entry
    {0x53, "Input/output error"},        // critical error answered "fail"
    {0x54, "Too many open files"},       // too many redirections
    {0x55, "File exists"},               // duplicate redirection
    {0x56, "Permission denied"},         // password
    {0x57, "Invalid argument"},          // parameter
    {0x58, "Input/output error"},        // network write fault
    {0x59, "Operation not supported"},   // not on a network drive
    {0x5A, "Function not implemented"},  // system component missing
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
