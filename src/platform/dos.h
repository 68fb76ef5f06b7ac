// MS-DOS services as the program calls them: thin wrappers over INT 21h, plus
// the small run-time the program's language gave it (formatted print, text
// file streams, program exit).  Texts passed in and out are plain zero-ended
// strings in the program's own memory; on the emulated PC the wrappers copy
// them through a transfer buffer in conventional memory for the call, on
// MS-DOS itself they pass them where they are.
//
// The error numbers the calls give back are the host's errno values on the
// emulated PC (ENOENT, EACCES) and MS-DOS's own codes on MS-DOS (02h file
// not found, 05h access denied), with a few the run-time adds there for
// failures MS-DOS has no code for (a name too long, a disk full).  The
// program reads them only through dos_nothing_found and dos_error_text.
#pragma once

#include <cstdarg>
#include <cstdint>

enum : uint16_t { DOS_STDOUT = 1, DOS_STDERR = 2 };

// An MS-DOS path name: at most DOS_PATH_MAX characters, DOS_PATH_BYTES
// with its zero.
enum : uint16_t { DOS_PATH_BYTES = 128, DOS_PATH_MAX = DOS_PATH_BYTES - 1 };

// Formatted print into a buffer, with the conversions, flags and modifiers
// that fmt_emit (common/format_sink.h) knows; without "l" the integers are 16-bit.
// An unknown directive (%n and the floating ones among them) ends the
// formatting: it and the rest of the format are written as they stand, and
// no further argument is taken.
// Always zero-ends within `size` (a size of 0 stores nothing); returns the
// number of characters stored (without the zero), at most 32767.
int16_t fmt_vformat(char* buffer, uint16_t size, const char* format, va_list args);
int16_t fmt_format(char* buffer, uint16_t size, const char* format, ...);

// Function 40h on a handle, repeated until every byte is out or MS-DOS
// refuses.  Returns the count written: less than `count` when it fell
// short, or -1 when nothing could be written, the reason in *error (when
// given) either way.  At most 32767 bytes a call.
int16_t dos_write(uint16_t handle, const void* bytes, uint16_t count, uint16_t* error = nullptr);
void dos_puts(uint16_t handle, const char* text);
void dos_printf(uint16_t handle, const char* format, ...);

// A text-mode output stream: "\n" reaches the file as CR LF.  Writes go to
// MS-DOS at once, so a failing or short write is seen by the caller.
struct DosFile;
// A file's name of eight characters, a dot and three, with its zero; what
// function 5Ah adds to the directory text it is given is one.
enum : uint16_t { DOS_NAME_BYTES = 13, DOS_NEW_NAME_BYTES = DOS_NAME_BYTES };
// Function 5Ah, hidden: makes a new file in the directory that `path` names
// ("" for the current one, else a text ending in "\"), under a name that
// MS-DOS picks, that no file had and that no listing shows, and adds that
// name to `path` (a buffer of `size` bytes, DOS_NEW_NAME_BYTES of them to
// spare).  Null and the error number in *error when it cannot.
DosFile* dos_create_new_text(char* path, uint16_t size, uint16_t* error);
// Formats and writes; true when every byte was written, else false with the
// error number in *error.
bool dos_fprintf(DosFile* file, uint16_t* error, const char* format, ...);
// Function 3Eh for one stream, which is closed either way; false, with the
// error number in *error (when given), when MS-DOS reports a failure.
bool dos_close(DosFile* file, uint16_t* error);
// Closes every stream the program opened (function 3Eh each); standard
// input, output and error stay open.
void dos_close_all();

// Function 56h: the file `from` takes the name `to`.  A file that stands as
// `to` is replaced in the same step, never written through (on MS-DOS
// itself, which refuses a name in use and has no links, a delete of `to`
// comes first); a directory of that name is refused.  Function 41h deletes
// a file.  Each is false, with the error number in *error (when given),
// when it fails.
bool dos_rename(const char* from, const char* to, uint16_t* error);
bool dos_delete(const char* name, uint16_t* error);

// Function 4Ch after closing every stream.
[[noreturn]] void dos_exit(uint8_t code);

// Function 4Bh: replaces the program by `program` (looked for in the current
// directory, then along PATH) with the argument list `args` (ended by a null
// entry) and the program's environment.  Entry 0 names the program; as with
// MS-DOS, the started program gets its name from `program` (without
// directory and extension), and entries 1 on travel in the command tail, so
// they may hold no blank and come to at most 126 characters with a blank
// before each (E2BIG otherwise).  Returns only on failure, with the error
// number; on MS-DOS itself, where function 4Bh runs once the rest of the
// program has gone back to MS-DOS, a failure of that call is reported in
// the same words ("Critical Error : " and its text, on standard error) by
// the part that stays, which ends the program with exit code 1.
uint16_t dos_exec(const char* program, const char* const* args);

// Whether a find first (function 4Eh) that failed with `error` found only
// that nothing matches, as against a directory that could not be read.
bool dos_nothing_found(uint16_t error);

// The text for an error number: the host's own for its errno ("No such file
// or directory", "Permission denied"), and on MS-DOS the same wording for
// the same failure, so both builds say the same.
const char* dos_error_text(uint16_t error);

uint8_t dos_current_drive();              // function 19h
uint8_t dos_select_drive(uint8_t drive);  // function 0Eh; the number of drive letters
// Functions 19h and 47h: "C:\DIR", zero-ended, into a buffer of `size`
// (DOS_PATH_BYTES) bytes.  False, with an empty text, when it fails.
bool dos_current_dir(char* buffer, uint16_t size);
// Function 3Bh; false, with the error number in *error (when given), when
// MS-DOS refuses.
bool dos_change_dir(const char* path, uint16_t* error = nullptr);
