// Function 4Bh: where a program is found and what it is given.
#pragma once

#include <string>
#include <vector>

namespace dos::exec {

// The host path of `program`: a name with a directory part is taken as it
// stands; a plain name is looked for in the current directory, then in each
// directory of PATH (":" between entries, an empty entry meaning the
// current directory).  In each directory the entry of exactly that name is
// taken, else the one that matches it without regard to case (the lowest
// such name when there are several); the first regular file that may be run
// wins, as a shell's search goes on past one that may not.  Returns 0 or an
// errno: EACCES when files were found but none may be run, ENOENT when
// there is none.
int find_program(const char* program, std::string& path);

// The argument list of a launch: the program's name without directory and
// extension, then the words of the command tail (count byte, text, CR).
std::vector<std::string> arguments(const char* program, const unsigned char* tail);

}  // namespace dos::exec
