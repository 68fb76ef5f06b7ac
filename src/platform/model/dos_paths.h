// MS-DOS path names over the host file system: drive C: is the host's root
// and the only drive with a disk; "\" and "/" both separate components.
#pragma once

#include <string>

namespace dos::paths {

// The longest current directory text, "C:\" included.
constexpr size_t kMaxDirText = 127;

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

// The current directory of drive C: without the drive and the leading "\"
// (function 47h): the host's working directory, "/" turned into "\".
int current_dir(std::string& text);

// Function 3Bh.
int change_dir(const char* dos);

}  // namespace dos::paths
