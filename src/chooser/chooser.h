// The full-screen chooser of drawings.
#pragma once

#include <cstdint>

void chooser_run();
void chooser_show_names();
int16_t chooser_pick(int16_t* end_kind);
