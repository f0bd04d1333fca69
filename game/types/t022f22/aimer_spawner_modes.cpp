// The two spawner-bound modes of the multi-mode aimer: a start-up delay, the set-up, the
// rotating aim and linked shots, and the end as soon as a background spawner is destroyed.
// They run no hit state: hits do not harm these guns.
#include <utility>

#include "game/types/t05e384/t05e384.h"
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

constexpr uint16_t wreck_record = 0x2720;

const uint32_t mode_0230A2_addresses[] = {0x02311A, 0x023154, 0x02316A,
                                          0x02334A, 0x023534, 0x0236D4};
const uint32_t mode_0230DE_addresses[] = {0x02311A, 0x02316A, 0x023184,
                                          0x02334A, 0x023534, 0x0236D4};
const uint32_t aim_addresses[] = {0x02356C, 0x023626, 0x023B2E};
const uint32_t fire_addresses[] = {0x0237C0, 0x023864, 0x023B82, 0x023B98, 0x023BD8};
const M68kCallSet mode_0230A2_set = {mode_0230A2_addresses, 6};
const M68kCallSet mode_0230DE_set = {mode_0230DE_addresses, 6};
const M68kCallSet aim_set = {aim_addresses, 3};
const M68kCallSet fire_set = {fire_addresses, 5};

void object_022F22_end_with_spawner(M68kRegs& r) {
    charge(16); // tst.w spawner_destroyed_flag
    if (beq_s(ram_read16(background_spawner::spawner_destroyed_flag) == 0)) {
        return cycle_charge_return();
    }
    spawn_record_untested(r, wreck_record);
    free_slot(r.a[0]);
    cycle_charge_return();
}

void spawner_bound_mode(M68kRegs& r, uint32_t phase_table, const M68kCallSet& set) {
    dispatch(r, phase_table, word_offset(r.a[0], phase), set);
    charge_bsr_w();
    object_022F22_end_with_spawner(r);
    cycle_charge_return();
}

// 0x0230A2: mode of the spawner-bound gun: runs the phase routine from the table 0x0230C6; once the
// spawner is destroyed, leaves a wreck and frees itself
void object_022F22_mode_0230A2(M68kRegs& r) { spawner_bound_mode(r, 0x0230C6, mode_0230A2_set); }
// 0x0230DE: mode of the spawner-bound gun: runs the phase routine from the table 0x023102; once the
// spawner is destroyed, leaves a wreck and frees itself
void object_022F22_mode_0230DE(M68kRegs& r) { spawner_bound_mode(r, 0x023102, mode_0230DE_set); }

// 0x02311A: phase 1 from step 0
void object_022F22_restart_phase(M68kRegs& r) {
    put8(r.a[0], phase, 1);
    put8(r.a[0], step, 0);
    cycle_charge_return();
}

void set_delay(uint32_t a0, Imm8 n) {
    put8(a0, wait, n);
    next(a0, phase);
    cycle_charge_return();
}
// 0x023154: sets a wait of 33, then the next phase
void object_022F22_set_delay_33(M68kRegs& r) { set_delay(r.a[0], 33); }
// 0x023184: sets a wait of 29, then the next phase
void object_022F22_set_delay_29(M68kRegs& r) { set_delay(r.a[0], 29); }

// 0x02316A: counts the wait down; at 0, the next phase
void object_022F22_delay_step(M68kRegs& r) {
    if (count_to_zero8(r.a[0], wait)) next(r.a[0], phase);
    cycle_charge_return();
}

// 0x023534: aim phase of the spawner-bound gun: no shots counted and no muzzle flash, then the step
// routine from the table 0x023560
void object_022F22_aim_phase_023534(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, shot_count, 0);
    put16(a0, slot::flash_code, 0);
    dispatch(r, 0x023560, word_offset(a0, step), aim_set);
    cycle_charge_return();
}

// 0x0236D4: fire phase of the spawner-bound gun: the step routine from the table 0x0236FA, then the
// sprite of the step
void object_022F22_fire_phase_0236D4(M68kRegs& r) {
    dispatch(r, 0x0236FA, word_offset(r.a[0], step), fire_set);
    charge_bsr_w();
    object_022F22_sprite_from_step(r.a[0]);
    cycle_charge_return();
}

// 0x0237C0: step 1
void object_022F22_set_step_1(M68kRegs& r) {
    put8(r.a[0], step, 1);
    cycle_charge_return();
}

// 0x023BD8: the next phase from step 0
void object_022F22_next_phase(M68kRegs& r) {
    next(r.a[0], phase);
    put8(r.a[0], step, 0);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0230A2, object_022F22_mode_0230A2);
M68K_ROUTINE(0x0230DE, object_022F22_mode_0230DE);
M68K_ROUTINE(0x02311A, object_022F22_restart_phase);
M68K_ROUTINE(0x023154, object_022F22_set_delay_33);
M68K_ROUTINE(0x02316A, object_022F22_delay_step);
M68K_ROUTINE(0x023184, object_022F22_set_delay_29);
M68K_ROUTINE(0x023534, object_022F22_aim_phase_023534);
M68K_ROUTINE(0x0236D4, object_022F22_fire_phase_0236D4);
M68K_ROUTINE(0x0237C0, object_022F22_set_step_1);
M68K_ROUTINE(0x023BD8, object_022F22_next_phase);
