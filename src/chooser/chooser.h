// The full-screen chooser of drawings.
#pragma once

#include <cstdint>

// The chosen drawing: full path without its extension, such as
// C:\DRAW\HOUSE.  Kept until the next choice; launch_args[1] refers to it.
constexpr uint16_t CHOSEN_PATH_SIZE = 141;
extern char chosen_path[CHOSEN_PATH_SIZE];

void chooser_run();
void chooser_show_names();
int16_t chooser_pick(int16_t* end_kind);
