// Object types of the handler family 0512F8: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void object_0512F8_update(uint32_t& a0); // 0x0512F8
void object_051DAA_update(uint32_t a0); // 0x051DAA
void multipart_enemy_0523BE_update(uint32_t& a0); // 0x0523BE
void multipart_structure_052D66_update(uint32_t& a0); // 0x052D66
void four_way_mover_053B80_update(uint32_t a0); // 0x053B80
void object_053EE6_update(uint32_t a0); // 0x053EE6
