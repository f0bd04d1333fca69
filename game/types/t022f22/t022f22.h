// Object types of the handler family 022F22: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace turret {
constexpr uint32_t turret_phase = 0xFF2A18; // word
} // namespace turret

// Round start: turret_phase := 0.
void clear_turret_phase();

void object_022F22_update(uint32_t a0); // 0x022F22
void object_024256_update(uint32_t a0); // 0x024256
void object_0244EC_update(uint32_t a0); // 0x0244EC
void object_0246D6_update(uint32_t a0); // 0x0246D6
void aiming_spawner_update(uint32_t a0); // 0x02480A
void object_024EC0_update(uint32_t a0); // 0x024EC0
void turret_025210_update(uint32_t a0); // 0x025210
void object_02568C_update(uint32_t a0); // 0x02568C
void object_025C12_update(uint32_t a0); // 0x025C12
