// The title box with the main menu.
#pragma once

#include <cstdint>

void menu_draw();
int16_t menu_select(int16_t* end_kind);
