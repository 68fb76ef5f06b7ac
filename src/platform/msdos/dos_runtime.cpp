// The program's run-time on MS-DOS itself: INT 21h with the texts where
// they are, in the program's own segment.
#include <cstring>

#include "platform/common/command_tail.h"
#include "platform/common/current_dir.h"
#include "platform/common/dos_streams.h"
#include "platform/common/format_sink.h"
#include "platform/common/handle_sink.h"
#include "platform/dos.h"
#include "platform/msdos/dos_breaks.h"
#include "platform/msdos/dos_errors.h"
#include "platform/msdos/dos_resident.h"
#include "platform/msdos/real_mode.h"
#include "platform/pc.h"
#include "platform/pc_map.h"

namespace {

constexpr uint16_t kEnvSegment = 0x2C;  // in the program segment prefix

constexpr uint16_t kAttrHidden = 0x02;

// Formatted output goes out in pieces this small: the buffer is on the stack.
using SmallSink = HandleSink<128>;

// Function 43h: true when `path` names a file (not a directory).
bool is_file(const char* path) {
    const Regs r = dos_call(0x4300, 0, 0, near(path));
    return r.cflag == 0 && (r.cx & 0x10) == 0;
}

// Whether the text at seg:off starts with `prefix`.
bool far_starts_with(uint16_t seg, uint16_t off, const char* prefix) {
    for (; *prefix != '\0'; ++prefix, ++off) {
        if (peekb(seg, off) != static_cast<uint8_t>(*prefix)) return false;
    }
    return true;
}

// Where the value of PATH starts in the environment block (NAME=value
// texts, an empty one after the last), or false when there is none.
bool path_setting(uint16_t& env, uint16_t& value) {
    constexpr char kPathIs[] = "PATH=";
    env = peekw(own_segment(), kEnvSegment);
    if (env == 0) return false;
    for (uint16_t off = 0; peekb(env, off) != 0 && off < 0x7FFF;) {
        if (far_starts_with(env, off, kPathIs)) {
            value = static_cast<uint16_t>(off + sizeof kPathIs - 1);
            return true;
        }
        while (peekb(env, off) != 0) ++off;
        ++off;
    }
    return false;
}

// Looks for `program` in the current directory, then in each directory of
// PATH in turn, read where it stands in the environment, however long;
// the first that holds it gives `found`.  A directory whose name and the
// program's do not fit together in `found` holds nothing that could be
// started.
bool find_program(const char* program, char* found, uint16_t size) {
    const size_t name_length = std::strlen(program);
    if (name_length + 1 > size) return false;
    std::memcpy(found, program, name_length + 1);
    if (is_file(found)) return true;
    uint16_t env = 0, off = 0;
    if (!path_setting(env, off)) return false;
    for (;;) {
        size_t length = 0;
        uint8_t c = 0;
        for (; (c = peekb(env, off)) != 0 && c != ';' && off < 0x7FFF; ++off) {
            if (length < size) found[length] = static_cast<char>(c);
            ++length;
        }
        const bool slash = length > 0 && length <= size && (found[length - 1] == '\\' || found[length - 1] == ':');
        const size_t n = slash ? length : length + 1;
        if (length > 0 && n + name_length + 1 <= size) {
            if (!slash) found[length] = '\\';
            std::memcpy(found + n, program, name_length + 1);
            if (is_file(found)) return true;
        }
        if (c != ';') return false;
        ++off;
    }
}

}  // namespace

uint16_t dos_write_all(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& error) {
    uint16_t done = 0;
    while (done < count) {
        const Regs r = dos_call(0x4000, handle, static_cast<uint16_t>(count - done), near(bytes + done));
        if (r.cflag != 0) {
            error = r.ax;
            break;
        }
        if (r.ax == 0) {
            error = DOS_DISK_FULL;
            break;
        }
        done = static_cast<uint16_t>(done + r.ax);
    }
    return done;
}

uint16_t dos_not_open_error() { return DOS_INVALID_HANDLE; }

uint16_t dos_close_handle(uint16_t handle) {
    const Regs r = dos_call(0x3E00, handle);
    return r.cflag == 0 ? 0 : r.ax;
}

bool dos_emit(uint16_t handle, bool text_mode, uint16_t* error, const char* format, va_list args) {
    SmallSink sink(dos_write_all, handle, text_mode);
    fmt_emit(sink, format, args);
    return sink.finish(error);
}

DosFile* dos_create_new_text(char* path, uint16_t size, uint16_t* error) {
    DosFile* slot = dos_free_stream();
    const size_t length = strnlen(path, size);
    uint16_t reason = DOS_TOO_MANY_OPEN_FILES;
    if (slot != nullptr && (length + DOS_NEW_NAME_BYTES > size || length > DOS_PATH_MAX)) {
        reason = DOS_NAME_TOO_LONG;
    } else if (slot != nullptr) {
        // MS-DOS adds the name it picks to the text, in place.  The current
        // directory goes as ".\", never as the empty text, which DOSBox
        // takes for the root.
        char here[2 + DOS_NEW_NAME_BYTES] = ".\\";
        char* dir = length == 0 ? here : path;
        const Regs r = dos_call(0x5A00, 0, kAttrHidden, near(dir));
        if (r.cflag == 0) {
            if (dir == here) std::memcpy(path, here + 2, DOS_NEW_NAME_BYTES);
            *slot = DosFile{r.ax, true};
            return slot;
        }
        reason = r.ax;
    }
    dos_failed(reason, error);
    return nullptr;
}

// MS-DOS refuses a new name that is in use and has no links to write
// through: the old file goes first.  The file then shows in listings, as
// the task script the user finds.
bool dos_rename(const char* from, const char* to, uint16_t* error) {
    if (is_file(to) && !dos_delete(to, error)) return false;
    Regs r = own_regs(0x5600, 0, 0, near(from));
    r.di = near(to);
    int86(DOS_INT, r, r);
    if (r.cflag != 0) return dos_failed(r.ax, error);
    const Regs attributes = dos_call(0x4300, 0, 0, near(to));
    if (attributes.cflag == 0) dos_call(0x4301, 0, static_cast<uint16_t>(attributes.cx & ~kAttrHidden), near(to));
    return true;
}

bool dos_delete(const char* name, uint16_t* error) {
    const Regs r = dos_call(0x4100, 0, 0, near(name));
    return r.cflag == 0 || dos_failed(r.ax, error);
}

void dos_exit(uint8_t code) {
    dos_close_all();
    dos_call(static_cast<uint16_t>(0x4C00 | code));
    __builtin_unreachable();
}

uint16_t dos_exec(const char* program, const char* const* args) {
    static char found[DOS_PATH_BYTES];
    if (!find_program(program, found, sizeof found)) return DOS_FILE_NOT_FOUND;

    uint8_t tail[COMMAND_TAIL_BYTES];
    if (!command_tail(args, tail)) return DOS_ARGS_TOO_LONG;

    // The started program gets MS-DOS's own handlers of breaks and critical
    // errors, which it inherits.
    dos_give_back_breaks();
    dos_launch_resident(found, tail);
}

bool dos_nothing_found(uint16_t error) { return error == DOS_FILE_NOT_FOUND || error == DOS_NO_MORE_FILES; }

const char* dos_error_text(uint16_t error) { return dos_error_message(dos_critical_reason(error)); }

uint8_t dos_current_drive() { return reg_lo(dos_call(0x1900).ax); }

uint8_t dos_select_drive(uint8_t drive) { return reg_lo(dos_call(0x0E00, 0, 0, drive).ax); }

bool dos_read_current_dir(char* dir) {
    Regs r = own_regs(0x4700);
    r.si = near(dir);
    int86(DOS_INT, r, r);
    return r.cflag == 0;
}

bool dos_change_dir(const char* path, uint16_t* error) {
    if (std::strlen(path) > DOS_PATH_MAX) return dos_failed(DOS_NAME_TOO_LONG, error);
    const Regs r = dos_call(0x3B00, 0, 0, near(path));
    return r.cflag == 0 || dos_failed(r.ax, error);
}
