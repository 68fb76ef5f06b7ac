// The resident launcher (resident.S): the part of MarlGate that stays in
// memory while the CAD program runs, and the texts it reports with.
#pragma once

#include <cstdint>

// Function 4Bh on `path` with the command tail `tail` (its count, the text
// and CR), from the resident part, once the rest of MarlGate has gone back
// to MS-DOS: with MarlGate's environment and empty file control blocks;
// the vectors in force are the ones the program inherits.  Ends MarlGate
// with the program's exit code, or, when it cannot start, with "Critical
// Error : " and the text for the error on standard error, exit code 1.
extern "C" [[noreturn]] void dos_launch_resident(const char* path, const uint8_t* tail);

// The errors function 4Bh gives and the near addresses of their texts,
// ended by an error 0.
struct [[gnu::packed]] DosLaunchError {
    uint8_t error;
    uint16_t text;
};
extern "C" const DosLaunchError dos_launch_errors[];

// The texts the resident part holds, which the program's other failures
// share; the last is followed by the error's number.
extern "C" const char dos_text_function_not_implemented[], dos_text_no_such_file_or_directory[],
    dos_text_too_many_open_files[], dos_text_permission_denied[], dos_text_cannot_allocate_memory[],
    dos_text_argument_list_too_long[], dos_text_exec_format_error[], dos_text_input_output_error[],
    dos_text_unknown_error[];
