// Object types of the handler family 0598C2: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void composite_enemy_0598C2_update(uint32_t& a0); // 0x0598C2
void composite_enemy_05AB8C_update(uint32_t& a0); // 0x05AB8C
void object_05CD68_update(uint32_t a0); // 0x05CD68

// The damage steps of the composite enemies' members: true (d0 -1, Z clear) when this call
// destroyed the member, else false (d0 0, Z set).
bool composite_enemy_0598C2_take_hit(M68kRegs& r); // 0x059A90
bool composite_enemy_05AB8C_take_hit(M68kRegs& r);
