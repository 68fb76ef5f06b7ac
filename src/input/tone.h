// Speaker tones, tick waits, and the processor-level tools they need.
#pragma once

#include <cstdint>

#include "platform/pc.h"

int16_t delay_set_interrupts(int16_t on);
void delay_far_move(FarAddr source, FarAddr destination, uint16_t count);
int16_t delay_read_ticks(uint32_t* out);
uint16_t delay_ticks(uint16_t n);
void tone_set(uint16_t frequency);
void tone_click(uint16_t frequency, uint16_t n);
