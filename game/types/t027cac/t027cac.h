// Object types of the handler family 027CAC: the five homing enemies that share the homing
// state routines, the segmented enemy and the drifter. The handlers are reached through the
// handler table and take and hand back the whole register set (object register a0), which their
// state routines carry on.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace homing {
// Word, set by another object type while the homing enemies are to turn away from the view
// centre.
constexpr uint32_t homing_withdraw_flag = 0xFF2CD6;
} // namespace homing

void homing_enemy_027CAC_update(M68kRegs& r); // 0x027CAC
void segmented_enemy_update(M68kRegs& r);     // 0x0297AA
void drifter_update(M68kRegs& r);             // 0x02BF64
void homing_enemy_063196_update(M68kRegs& r); // 0x063196
void homing_enemy_06360A_update(M68kRegs& r); // 0x06360A
void homing_enemy_064544_update(M68kRegs& r); // 0x064544
void homing_enemy_0648FC_update(M68kRegs& r); // 0x0648FC
