// The turret's levels and steps, reached through its ROM tables (whole register set, object
// register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void turret_variant_a_02279E(M68kRegs& r);
void turret_variant_b_0227E2(M68kRegs& r);
void turret_setup_022826(M68kRegs& r);
void turret_aim_cycle_022872(M68kRegs& r);
void turret_aim_cycle_0228AA(M68kRegs& r);
void turret_pattern_0228E2(M68kRegs& r);
void turret_pattern_02294E(M68kRegs& r);
void turret_spin_0229BA(M68kRegs& r);
void turret_spin_022A9E(M68kRegs& r);

void turret_track_022B82(M68kRegs& r);
void turret_choose_022BAA(M68kRegs& r);
void turret_aim_022BBC(M68kRegs& r);
void turret_check_aim_022BCE(M68kRegs& r);
void turret_turn_down_next_022BF0(M68kRegs& r);
void turret_turn_up_next_022C06(M68kRegs& r);
void turret_turn_down_022C1C(M68kRegs& r);
void turret_click_down_022C30(M68kRegs& r);
void turret_turn_up_022C4E(M68kRegs& r);
void turret_click_up_022C62(M68kRegs& r);
void turret_fire_022C96(M68kRegs& r);
void turret_wait_022D28(M68kRegs& r);
void turret_wait_short_022D7A(M68kRegs& r);
void turret_next_mode_022D94(M68kRegs& r);
// a0 the turret, a1 the new shot; d0 scratch.
void place_turret_shot(uint32_t& d0, uint32_t a0, uint32_t a1);
