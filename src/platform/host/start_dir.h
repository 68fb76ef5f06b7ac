// MarlGate starts only in a directory the DOS view can show: the launch
// goes back there by its DOS text, and the task script names drawings
// below it by that text.
#pragma once

#include <cstdio>

// True when the start-up directory can be shown; else false, with a line
// on `err` that names the directory and the reason.
bool start_dir_acceptable(std::FILE* err);
