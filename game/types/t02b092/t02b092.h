// Object types of the handler family 02B092: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void homing_flyer_update(uint32_t a0); // 0x02B092
void enemy_generator_update(uint32_t a0); // 0x02BFD8
