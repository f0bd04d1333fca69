// Object types of the handler family 048BF0: the round bosses of this range (a large enemy
// with its overlay, marker and fan shots; a layer enemy with two arms, two hands on cables and
// a core), the two round-end object types and the small followers beside them. The handlers
// are reached through the handler table (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the family.
// ---------------------------------------------------------------------------------------------

namespace round_bosses {
constexpr uint32_t large_enemy_048BF0_freeze = 0xFF2AAA;       // word: non-zero holds the boss
constexpr uint32_t round_end_object_049222_trigger = 0xFF2AAC; // byte: 0xFF once a round end ran
// Set to 0xFFFF by the layer enemy's set-up with the back layers; read elsewhere.
constexpr uint32_t layer_enemy_049864_back_layer_word = 0xFEC030; // word
} // namespace round_bosses

// ---------------------------------------------------------------------------------------------
// The handlers.
// ---------------------------------------------------------------------------------------------

void large_enemy_048BF0_update(uint32_t a0); // 0x048BF0
void object_049042_update(uint32_t a0); // 0x049042
void round_end_object_049222_update(uint32_t a0); // 0x049222
void object_0495C2_update(uint32_t a0); // 0x0495C2
void layer_enemy_049864_update(uint32_t a0); // 0x049864
void large_enemy_049E54_update(uint32_t a0); // 0x049E54
void round_end_object_04A27E_update(uint32_t a0); // 0x04A27E
void large_enemy_04A534_update(uint32_t a0); // 0x04A534
void object_04A9CE_update(uint32_t a0); // 0x04A9CE
void object_04AA44_update(uint32_t a0); // 0x04AA44
void object_04AB64_update(uint32_t a0); // 0x04AB64
void object_04AB7C_update(uint32_t a0); // 0x04AB7C
void object_04AB9C_update(uint32_t a0); // 0x04AB9C
void object_04ACAC_update(uint32_t a0); // 0x04ACAC
void object_04AEC0_update(uint32_t a0); // 0x04AEC0
