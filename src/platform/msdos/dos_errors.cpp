#include "platform/msdos/dos_errors.h"

#include "platform/dos.h"
#include "platform/msdos/dos_resident.h"

namespace {

// The texts, each once (those of function 4Bh's errors in the resident
// launcher, which reports a failed start from them), and the number of
// each other failure with its text.
enum Text : uint8_t {
    FUNCTION_NOT_IMPLEMENTED,
    NO_SUCH_FILE_OR_DIRECTORY,
    TOO_MANY_OPEN_FILES,
    PERMISSION_DENIED,
    BAD_FILE_DESCRIPTOR,
    CANNOT_ALLOCATE_MEMORY,
    BAD_ADDRESS,
    ARGUMENT_LIST_TOO_LONG,
    EXEC_FORMAT_ERROR,
    INVALID_ARGUMENT,
    NO_SUCH_DEVICE,
    DEVICE_OR_RESOURCE_BUSY,
    INVALID_CROSS_DEVICE_LINK,
    READ_ONLY_FILE_SYSTEM,
    NO_MEDIUM_FOUND,
    INPUT_OUTPUT_ERROR,
    WRONG_MEDIUM_TYPE,
    NO_SPACE_LEFT_ON_DEVICE,
    OPERATION_NOT_SUPPORTED,
    HOST_IS_DOWN,
    NAME_NOT_UNIQUE_ON_NETWORK,
    RESOURCE_TEMPORARILY_UNAVAILABLE,
    PROTOCOL_ERROR,
    REMOTE_I_O_ERROR,
    DISK_QUOTA_EXCEEDED,
    FILE_EXISTS,
    FILE_NAME_TOO_LONG,
};

constexpr const char* kTexts[] = {
    dos_text_function_not_implemented,
    dos_text_no_such_file_or_directory,
    dos_text_too_many_open_files,
    dos_text_permission_denied,
    "Bad file descriptor",
    dos_text_cannot_allocate_memory,
    "Bad address",
    dos_text_argument_list_too_long,
    dos_text_exec_format_error,
    "Invalid argument",
    "No such device",
    "Device or resource busy",
    "Invalid cross-device link",
    "Read-only file system",
    "No medium found",
    dos_text_input_output_error,
    "Wrong medium type",
    "No space left on device",
    "Operation not supported",
    "Host is down",
    "Name not unique on network",
    "Resource temporarily unavailable",
    "Protocol error",
    "Remote I/O error",
    "Disk quota exceeded",
    "File exists",
    "File name too long",
};

struct ErrorText {
    uint8_t error;
    Text text;
};

// Every other number MS-DOS gives for a failed call, up to its version 6
// and its network redirector.
constexpr ErrorText kErrorTexts[] = {
    {0x06, BAD_FILE_DESCRIPTOR},
    {0x07, CANNOT_ALLOCATE_MEMORY},   // memory blocks destroyed
    {0x09, BAD_ADDRESS},              // not a memory block
    {0x0C, INVALID_ARGUMENT},         // access code
    {0x0D, INVALID_ARGUMENT},         // data
    {0x0F, NO_SUCH_DEVICE},           // invalid drive
    {0x10, DEVICE_OR_RESOURCE_BUSY},  // the current directory
    {0x11, INVALID_CROSS_DEVICE_LINK},
    {0x12, NO_SUCH_FILE_OR_DIRECTORY},  // no more files
    // The critical errors, as a call fails with them.
    {0x13, READ_ONLY_FILE_SYSTEM},   // write-protected disk
    {0x14, NO_SUCH_DEVICE},          // unknown unit
    {0x15, NO_MEDIUM_FOUND},         // drive not ready
    {0x16, INPUT_OUTPUT_ERROR},      // unknown command
    {0x17, INPUT_OUTPUT_ERROR},      // data error (CRC)
    {0x18, INPUT_OUTPUT_ERROR},      // bad request length
    {0x19, INPUT_OUTPUT_ERROR},      // seek error
    {0x1A, WRONG_MEDIUM_TYPE},       // not an MS-DOS disk
    {0x1B, INPUT_OUTPUT_ERROR},      // sector not found
    {0x1C, INPUT_OUTPUT_ERROR},      // printer out of paper
    {0x1D, INPUT_OUTPUT_ERROR},      // write fault
    {0x1E, INPUT_OUTPUT_ERROR},      // read fault
    {0x1F, INPUT_OUTPUT_ERROR},      // general failure
    {0x20, PERMISSION_DENIED},       // sharing violation
    {0x21, PERMISSION_DENIED},       // lock violation
    {0x22, NO_MEDIUM_FOUND},         // wrong disk in the drive
    {0x23, TOO_MANY_OPEN_FILES},     // no file control block free
    {0x24, CANNOT_ALLOCATE_MEMORY},  // sharing buffer full
    {0x25, INVALID_ARGUMENT},        // code page mismatch
    {0x26, INPUT_OUTPUT_ERROR},      // end of file
    {0x27, NO_SPACE_LEFT_ON_DEVICE},
    // The network redirector's.
    {0x32, OPERATION_NOT_SUPPORTED},
    {0x33, HOST_IS_DOWN},
    {0x34, NAME_NOT_UNIQUE_ON_NETWORK},
    {0x35, NO_SUCH_FILE_OR_DIRECTORY},         // network path
    {0x36, DEVICE_OR_RESOURCE_BUSY},           // network busy
    {0x37, NO_SUCH_DEVICE},                    // network device gone
    {0x38, RESOURCE_TEMPORARILY_UNAVAILABLE},  // command limit
    {0x39, INPUT_OUTPUT_ERROR},                // adapter fault
    {0x3A, PROTOCOL_ERROR},                    // bad response
    {0x3B, REMOTE_I_O_ERROR},
    {0x3C, REMOTE_I_O_ERROR},           // incompatible adapter
    {0x3D, NO_SPACE_LEFT_ON_DEVICE},    // print queue full
    {0x3E, NO_SPACE_LEFT_ON_DEVICE},    // no room for a print file
    {0x3F, NO_SUCH_FILE_OR_DIRECTORY},  // print file deleted
    {0x40, NO_SUCH_FILE_OR_DIRECTORY},  // network name deleted
    {0x41, PERMISSION_DENIED},
    {0x42, NO_SUCH_DEVICE},                    // network device type
    {0x43, NO_SUCH_FILE_OR_DIRECTORY},         // network name
    {0x44, TOO_MANY_OPEN_FILES},               // network name limit
    {0x45, RESOURCE_TEMPORARILY_UNAVAILABLE},  // session limit
    {0x46, RESOURCE_TEMPORARILY_UNAVAILABLE},  // sharing paused
    {0x47, PERMISSION_DENIED},                 // request refused
    {0x48, RESOURCE_TEMPORARILY_UNAVAILABLE},  // redirection paused
    {0x49, OPERATION_NOT_SUPPORTED},           // network software
    {0x4A, OPERATION_NOT_SUPPORTED},           // network version
    {0x4B, PERMISSION_DENIED},                 // account expired
    {0x4C, PERMISSION_DENIED},                 // password expired
    {0x4D, PERMISSION_DENIED},                 // login refused
    {0x4E, DISK_QUOTA_EXCEEDED},
    {0x4F, PERMISSION_DENIED},  // not logged in
    {0x50, FILE_EXISTS},
    {0x52, NO_SPACE_LEFT_ON_DEVICE},   // no directory entry
    {0x54, TOO_MANY_OPEN_FILES},       // too many redirections
    {0x55, FILE_EXISTS},               // duplicate redirection
    {0x56, PERMISSION_DENIED},         // password
    {0x57, INVALID_ARGUMENT},          // parameter
    {0x58, INPUT_OUTPUT_ERROR},        // network write fault
    {0x59, OPERATION_NOT_SUPPORTED},   // not on a network drive
    {0x5A, FUNCTION_NOT_IMPLEMENTED},  // system component missing
    {DOS_DISK_FULL, NO_SPACE_LEFT_ON_DEVICE},
    {DOS_ARGS_TOO_LONG, ARGUMENT_LIST_TOO_LONG},
    {DOS_NAME_TOO_LONG, FILE_NAME_TOO_LONG},
};

}  // namespace

const char* dos_error_message(uint16_t error) {
    for (const DosLaunchError* l = dos_launch_errors; l->error != 0; ++l) {
        if (l->error == error) return reinterpret_cast<const char*>(uintptr_t{l->text});
    }
    for (const ErrorText& t : kErrorTexts) {
        if (t.error == error) return kTexts[t.text];
    }
    static char unknown[24];
    fmt_format(unknown, sizeof unknown, "%s%u", dos_text_unknown_error, error);
    return unknown;
}
