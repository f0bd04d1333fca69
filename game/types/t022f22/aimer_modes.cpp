// The eight gun modes of the multi-mode aimer: each a phase table naming its set-up, aim phase
// and fire phase, then the pose sprite, the hit timer, the end of the hit flash and the hit
// state in every frame; the seven aim phases and the two fire phases they name.
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

using PoseSprite = void (*)(uint32_t a0);

void gun_mode(M68kRegs& r, uint32_t phase_table, const M68kCallSet& set, PoseSprite pose_sprite) {
    uint32_t z = 0;
    dispatch(r, phase_table, word_offset(r.a[0], phase), set);
    charge_bsr_w();
    pose_sprite(r.a[0]);
    charge_jsr_abs_l();
    tick_hit_timer(r.a[0], z);
    charge_bsr_w();
    object_022F22_swap_flash_attribute(r);
    charge_bsr_w();
    object_022F22_take_hit(r);
    cycle_charge_return();
}

const uint32_t mode_022F76_addresses[] = {0x02324E, 0x023374, 0x02363E};
const uint32_t mode_02319A_addresses[] = {0x02324E, 0x0233B4, 0x02363E};
const uint32_t mode_022FEE_addresses[] = {0x0232A0, 0x0233F4, 0x023660};
const uint32_t mode_023212_addresses[] = {0x0232A0, 0x023434, 0x023660};
const uint32_t mode_022FB2_addresses[] = {0x0232A0, 0x023474, 0x023660};
const uint32_t mode_0231D6_addresses[] = {0x0232A0, 0x0234F4, 0x023660};
const uint32_t mode_02302A_addresses[] = {0x0232F2, 0x023474, 0x02369A};
const uint32_t mode_023066_addresses[] = {0x0232F2, 0x0234B4, 0x02369A};

const M68kCallSet mode_022F76_set = {mode_022F76_addresses, 3};
const M68kCallSet mode_02319A_set = {mode_02319A_addresses, 3};
const M68kCallSet mode_022FEE_set = {mode_022FEE_addresses, 3};
const M68kCallSet mode_023212_set = {mode_023212_addresses, 3};
const M68kCallSet mode_022FB2_set = {mode_022FB2_addresses, 3};
const M68kCallSet mode_0231D6_set = {mode_0231D6_addresses, 3};
const M68kCallSet mode_02302A_set = {mode_02302A_addresses, 3};
const M68kCallSet mode_023066_set = {mode_023066_addresses, 3};

// 0x022F76: gun mode: runs the phase routine from the table 0x022FA6, the sprite of pose set A, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_022F76(M68kRegs& r) {
    gun_mode(r, 0x022FA6, mode_022F76_set, object_022F22_sprite_from_pose_a);
}
// 0x02319A: gun mode: runs the phase routine from the table 0x0231CA, the sprite of pose set A, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_02319A(M68kRegs& r) {
    gun_mode(r, 0x0231CA, mode_02319A_set, object_022F22_sprite_from_pose_a);
}
// 0x022FEE: gun mode: runs the phase routine from the table 0x02301E, the sprite of pose set B, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_022FEE(M68kRegs& r) {
    gun_mode(r, 0x02301E, mode_022FEE_set, object_022F22_sprite_from_pose_b);
}
// 0x023212: gun mode: runs the phase routine from the table 0x023242, the sprite of pose set B, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_023212(M68kRegs& r) {
    gun_mode(r, 0x023242, mode_023212_set, object_022F22_sprite_from_pose_b);
}
// 0x022FB2: gun mode: runs the phase routine from the table 0x022FE2, the sprite of pose set B, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_022FB2(M68kRegs& r) {
    gun_mode(r, 0x022FE2, mode_022FB2_set, object_022F22_sprite_from_pose_b);
}
// 0x0231D6: gun mode: runs the phase routine from the table 0x023206, the sprite of pose set B, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_0231D6(M68kRegs& r) {
    gun_mode(r, 0x023206, mode_0231D6_set, object_022F22_sprite_from_pose_b);
}
// 0x02302A: gun mode: runs the phase routine from the table 0x02305A, the sprite of pose set C, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_02302A(M68kRegs& r) {
    gun_mode(r, 0x02305A, mode_02302A_set, object_022F22_sprite_from_pose_c);
}
// 0x023066: gun mode: runs the phase routine from the table 0x023096, the sprite of pose set C, the
// hit timer, the flash attribute and the hit
void object_022F22_mode_023066(M68kRegs& r) {
    gun_mode(r, 0x023096, mode_023066_set, object_022F22_sprite_from_pose_c);
}

// Aim phase: no shots counted and no muzzle flash while aiming, then the step.
void aim_phase(M68kRegs& r, uint32_t step_table, const M68kCallSet& set) {
    uint32_t a0 = r.a[0];
    put8(a0, shot_count, 0);
    put16(a0, slot::flash_code, 0);
    dispatch(r, step_table, word_offset(a0, step), set);
    cycle_charge_return();
}

const uint32_t aim_023374_addresses[] = {0x02356C, 0x0235C4, 0x023612, 0x023B56, 0x023B98};
const uint32_t aim_0233B4_addresses[] = {0x023582, 0x0235C4, 0x023612, 0x023B56, 0x023B98};
const uint32_t aim_0233F4_addresses[] = {0x02356C, 0x0235DE, 0x023612, 0x023B56, 0x023B98};
const uint32_t aim_023434_addresses[] = {0x023598, 0x0235DE, 0x023612, 0x023B56, 0x023B98};
const uint32_t aim_023474_addresses[] = {0x02356C, 0x0235F8, 0x023612, 0x023B56, 0x023B98};
const uint32_t aim_0234B4_addresses[] = {0x02356C, 0x0235F8, 0x023612, 0x023B18, 0x023B98};
const uint32_t aim_0234F4_addresses[] = {0x0235AE, 0x0235F8, 0x023612, 0x023B56, 0x023B98};

const M68kCallSet aim_023374_set = {aim_023374_addresses, 5};
const M68kCallSet aim_0233B4_set = {aim_0233B4_addresses, 5};
const M68kCallSet aim_0233F4_set = {aim_0233F4_addresses, 5};
const M68kCallSet aim_023434_set = {aim_023434_addresses, 5};
const M68kCallSet aim_023474_set = {aim_023474_addresses, 5};
const M68kCallSet aim_0234B4_set = {aim_0234B4_addresses, 5};
const M68kCallSet aim_0234F4_set = {aim_0234F4_addresses, 5};

// 0x023374: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x0233A0
void object_022F22_aim_phase_023374(M68kRegs& r) { aim_phase(r, 0x0233A0, aim_023374_set); }
// 0x0233B4: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x0233E0
void object_022F22_aim_phase_0233B4(M68kRegs& r) { aim_phase(r, 0x0233E0, aim_0233B4_set); }
// 0x0233F4: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x023420
void object_022F22_aim_phase_0233F4(M68kRegs& r) { aim_phase(r, 0x023420, aim_0233F4_set); }
// 0x023434: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x023460
void object_022F22_aim_phase_023434(M68kRegs& r) { aim_phase(r, 0x023460, aim_023434_set); }
// 0x023474: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x0234A0
void object_022F22_aim_phase_023474(M68kRegs& r) { aim_phase(r, 0x0234A0, aim_023474_set); }
// 0x0234B4: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x0234E0
void object_022F22_aim_phase_0234B4(M68kRegs& r) { aim_phase(r, 0x0234E0, aim_0234B4_set); }
// 0x0234F4: aim phase: no shots counted and no muzzle flash, then the step routine from the
// table 0x023520
void object_022F22_aim_phase_0234F4(M68kRegs& r) { aim_phase(r, 0x023520, aim_0234F4_set); }

const uint32_t fire_02363E_addresses[] = {0x023776, 0x0237D4, 0x02389E,
                                          0x023AF6, 0x023B98, 0x023BB4};
const uint32_t fire_02369A_addresses[] = {0x02379E, 0x02382A, 0x02389E,
                                          0x023AF6, 0x023B98, 0x023BB4};
const M68kCallSet fire_02363E_set = {fire_02363E_addresses, 6};
const M68kCallSet fire_02369A_set = {fire_02369A_addresses, 6};

// 0x02363E, 0x023660: fire phase of the plain and flashed shots (also entered at 0x023660): runs
// the step routine from the table 0x023682
void object_022F22_fire_phase_02363E(M68kRegs& r) {
    dispatch(r, 0x023682, word_offset(r.a[0], step), fire_02363E_set);
    cycle_charge_return();
}
// 0x02369A: fire phase of the linked shots: runs the step routine from the table 0x0236BC
void object_022F22_fire_phase_02369A(M68kRegs& r) {
    dispatch(r, 0x0236BC, word_offset(r.a[0], step), fire_02369A_set);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x022F76, object_022F22_mode_022F76);
M68K_ROUTINE(0x022FB2, object_022F22_mode_022FB2);
M68K_ROUTINE(0x022FEE, object_022F22_mode_022FEE);
M68K_ROUTINE(0x02302A, object_022F22_mode_02302A);
M68K_ROUTINE(0x023066, object_022F22_mode_023066);
M68K_ROUTINE(0x02319A, object_022F22_mode_02319A);
M68K_ROUTINE(0x0231D6, object_022F22_mode_0231D6);
M68K_ROUTINE(0x023212, object_022F22_mode_023212);
M68K_ROUTINE(0x023374, object_022F22_aim_phase_023374);
M68K_ROUTINE(0x0233B4, object_022F22_aim_phase_0233B4);
M68K_ROUTINE(0x0233F4, object_022F22_aim_phase_0233F4);
M68K_ROUTINE(0x023434, object_022F22_aim_phase_023434);
M68K_ROUTINE(0x023474, object_022F22_aim_phase_023474);
M68K_ROUTINE(0x0234B4, object_022F22_aim_phase_0234B4);
M68K_ROUTINE(0x0234F4, object_022F22_aim_phase_0234F4);
M68K_ROUTINE(0x02363E, object_022F22_fire_phase_02363E);
M68K_ROUTINE(0x023660, object_022F22_fire_phase_02363E);
M68K_ROUTINE(0x02369A, object_022F22_fire_phase_02369A);
