// Object types of the handler family 054130: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void object_054130_update(uint32_t a0); // 0x054130
void object_054D16_update(uint32_t a0); // 0x054D16
void structure_05789C_update(uint32_t& a0); // 0x05789C
void ease_release_058428_update(uint32_t a0); // 0x058428
