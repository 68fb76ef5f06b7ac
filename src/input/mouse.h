// The mouse driver's services (INT 33h), over one shared register block.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The input and output blocks of every INT 33h call, and of the MS-DOS
// calls made with int86 directly.  An input register keeps what an earlier
// call left in it until a call passes a new value there.
extern Regs regs_in;
extern Regs regs_out;
// Both blocks all zero, as when the program starts, for a run of the
// program again in the same process.
void regs_start_afresh();

void mouse_reset(int16_t* status, int16_t* buttons);
void mouse_show();
void mouse_hide();
void mouse_get_state(int16_t* buttons, int16_t* x, int16_t* y);
void mouse_set_pos(int16_t x, int16_t y);
void mouse_press_info(int16_t button, int16_t* state, int16_t* count, int16_t* x, int16_t* y);
void mouse_release_info(int16_t button, int16_t* state, int16_t* count, int16_t* x, int16_t* y);
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
void mouse_set_text_cursor(int16_t screen_mask, int16_t pointer_mask);
void mouse_get_motion(int16_t* horizontal, int16_t* vertical);
void mouse_set_ratio(int16_t horizontal, int16_t vertical);
