// The user's screen, cursor, drive and directory: saved at start-up, given
// back (through the dissolve) at every orderly end.
#pragma once

#include <cstdint>

#include "platform/dos.h"

struct UserState {
    int16_t saved_row, saved_col;
    uint16_t saved_shape;
    uint8_t saved_screen[4000];
    uint16_t saved_drive;
    char saved_dir[DOS_PATH_BYTES];
};

extern UserState user_state;

void state_capture();
void state_restore();
// Makes the start-up drive and directory current again, as the restore
// does first; false, with the error number in *error (when given), when
// the directory cannot be.
bool state_return_to_start(uint16_t* error);
// The dissolve's generator: 0..32767 from a state that starts at 1 and is
// never seeded again, so every run restores the cells in the same order.
extern uint32_t dissolve_state;
int16_t dissolve_next();
// Nothing saved and the generator at its start, as when the program
// starts, for a run of the flow again in the same process.
void state_start_afresh();
