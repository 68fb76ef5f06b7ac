// MS-DOS path names over the host file system: drive C: is the host's root
// and the only drive with a disk; "\" and "/" both separate components.
#pragma once

#include <string>

namespace dos::paths {

// How the last component is looked up: as it stands (a file about to be
// made), or like the directories before it.
enum class Last { exact, folded };

// The host path of a DOS path.  A component with no entry of exactly that
// name takes the entry that matches it without regard to case.  Returns 0,
// or the errno (ENODEV for a drive without a disk, ENOENT for an empty
// path).
int to_host(const char* dos, Last last, std::string& host);

// The entry of the host directory `dir` (the current one when empty) whose
// name matches `name` without regard to case; the lowest such name when
// there are several, so the choice never depends on the order of the
// directory.  False when there is none.
bool find_folded(const std::string& dir, const std::string& name, std::string& found);

// What keeps a host directory out of the DOS view: a name its text could
// not hold (a control character would split the task script's lines, a
// space the CAD program's path line, a "\" would read back as two names,
// one of * ? : " < > | no DOS program could open a file by), a name DOS
// keeps for a device (CON, NUL, COM1, ... with any extension: on DOS it
// opens the device), or a text longer than the current directory text
// holds.
enum class Unfit { none, control, space, backslash, reserved, device, too_long };

// How an absolute host path fits the DOS view as "C:" and the path with
// "\" for "/".  `part`, when given, is set to what does not fit: the
// character, or the device's name as the path has it.
Unfit fit_of(const std::string& host, std::string* part = nullptr);

// The start-up directory: the working directory as the host resolves it,
// and the path its DOS text is made from.  That is $PWD when it is an
// absolute path naming the same directory (as a shell keeps it after a cd
// through a link) and the view can show it, else the working directory;
// when neither fits, $PWD if it names the directory at all, so a refusal
// names the directory the user knows.  Every directory at or below the
// start-up directory is shown below that path.
struct StartDir {
    std::string real;
    std::string shown;
    int handle = -1;  // the directory itself (O_PATH), when it was held at start
};

// Reads the working directory and $PWD.  Returns 0, or the errno when the
// working directory has no path (removed, or out of reach).
int find_start(StartDir& start);

// The current directory of drive C: without the drive and the leading "\"
// (function 47h): the host's working directory, "/" turned into "\".
// ENAMETOOLONG beyond DOS_PATH_MAX with "C:\", ENOENT for a directory the view
// cannot show.
int current_dir(const StartDir& start, std::string& text);

// Function 3Bh; a directory the view cannot show, a text too long among
// them, is not found (ENOENT) and the current directory stays.  The
// start-up directory is gone back to by its handle, not by its path: the
// path may lead through a directory the user cannot pass (the program was
// started there by one who could).
int change_dir(const StartDir& start, const char* dos);

}  // namespace dos::paths
