// Object types of the handler family 022F22: the multi-mode aimer, the aiming spawner with its
// fan shots, the turret variant with its shot and companion, the ranged shot and the arc
// carrier with its companion. The handlers are reached through the handler table and take and
// hand back the whole register set (object register a0), which their table routines carry on.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace turret {
constexpr uint32_t turret_phase = 0xFF2A18; // word: 0x8000 + a phase 0-3 once a turret set up
} // namespace turret

// Round start: turret_phase := 0, so that the next first turret set-up picks a new phase.
void clear_turret_phase();

void object_022F22_update(M68kRegs& r);  // 0x022F22: the multi-mode aimer
void object_024256_update(M68kRegs& r);  // 0x024256: the ranged shot
void object_0244EC_update(M68kRegs& r);  // 0x0244EC: the arc carrier
void object_0246D6_update(M68kRegs& r);  // 0x0246D6: the arc carrier's companion
void aiming_spawner_update(M68kRegs& r); // 0x02480A
void object_024EC0_update(M68kRegs& r);  // 0x024EC0: the timed projectile
void turret_025210_update(M68kRegs& r);  // 0x025210: the turret variant
void object_02568C_update(M68kRegs& r);  // 0x02568C: the directional shot
void object_025C12_update(M68kRegs& r);  // 0x025C12: the reacting animation
