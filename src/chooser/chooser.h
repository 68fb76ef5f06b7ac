// The full-screen chooser of drawings.
#pragma once

#include <cstdint>

#include "platform/dos.h"

// The chosen drawing: full path without its extension, such as
// C:\DRAW\HOUSE.  Kept until the next choice; launch_args[1] refers to it.
// Room for the longest directory text, its "\" and a listed name.
constexpr uint16_t CHOSEN_PATH_SIZE = DOS_PATH_MAX + 1 + DOS_NAME_BYTES;
extern char chosen_path[CHOSEN_PATH_SIZE];

void chooser_run();
// The chosen path from a current directory text, not empty (such as
// C:\DRAW, or C:\ at a root) and a listed file's name, which is cut at its
// first dot in place.
void chooser_make_path(const char* dir, char* name);
void chooser_show_names();
int16_t chooser_pick(int16_t* end_kind);
