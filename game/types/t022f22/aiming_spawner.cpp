// The aiming spawner 0x02480A: a stationary enemy with a footprint that plays its frame
// sequence A, switches to sequence B once after it notices a hit, flashes, scores and is
// immune for six runs after every survived hit, and is removed after a destroying one.
#include <utility>

#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/local.h"
#include "game/types/t022f22/spawner_local.h"

using namespace t022f22_steps;

namespace {

constexpr uint32_t mode_table = 0x02482A;
constexpr uint32_t phase_table = 0x02486E;
constexpr uint32_t steps_a = 0x0248D2;
constexpr uint32_t steps_b = 0x024A32;
constexpr uint16_t wreck_record = 0x2720;

using namespace aiming_spawner;

const uint32_t mode_addresses[] = {0x024842};
const uint32_t phase_addresses[] = {0x02487E, 0x0248B2, 0x024A12, 0x024B06};
const uint32_t steps_a_addresses[] = {0x024926, 0x02493C, 0x024952, 0x02497E,
                                      0x0249A0, 0x0249B6, 0x0249CC, 0x024B1C};
const uint32_t steps_b_addresses[] = {0x024A66, 0x024A7C, 0x024A92, 0x024ABE, 0x024AD6, 0x024B4A};
const M68kCallSet mode_set = {mode_addresses, 1};
const M68kCallSet phase_set = {phase_addresses, 4};
const M68kCallSet steps_a_set = {steps_a_addresses, 8};
const M68kCallSet steps_b_set = {steps_b_addresses, 6};

// 0x02487E: set-up: hit checks on, flash attribute 0x0F, phase 1, muzzle 0x18, no hit partner, the
// draw key and the footprint
void aiming_spawner_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    put8(a0, flash_attr, 0x0F);
    put8(a0, phase, 1);
    put8(a0, muzzle_index, 0x18);
    put16(a0, slot::hit_partner, 0);
    key_from_y(r, a0);
    grid_add(a0);
    cycle_charge_return();
}

// 0x0248B2: pattern A: runs the step routine from the table 0x0248D2
void aiming_spawner_pattern_a(M68kRegs& r) {
    dispatch(r, steps_a, word_offset(r.a[0], step), steps_a_set);
    cycle_charge_return();
}

// 0x024A12: pattern B: runs the step routine from the table 0x024A32
void aiming_spawner_pattern_b(M68kRegs& r) {
    dispatch(r, steps_b, word_offset(r.a[0], step), steps_b_set);
    cycle_charge_return();
}

// 0x024B06: takes the footprint out and frees the slot
void aiming_spawner_remove(M68kRegs& r) {
    grid_remove(r.a[0]);
    free_slot(r.a[0]);
    cycle_charge_return();
}

void aiming_spawner_wait_step(uint32_t a0) {
    if (count_to_zero8(a0, wait)) next(a0, step);
    cycle_charge_return();
}

void aiming_spawner_wait_or_switch(uint32_t a0) {
    if (count_to_zero8(a0, wait)) {
        next(a0, step);
        if (!beq_s(take_bit(a0, aim_flags, 0x02))) {
            put8(a0, phase, 2);
            put8(a0, step, 0);
        }
    }
    cycle_charge_return();
}

// sprite_code := frame, then the pattern's wait.
void frame_then(uint32_t a0, Imm16 frame, void (*wait_routine)(uint32_t)) {
    put16(a0, slot::sprite_code, frame);
    charge_bra();
    wait_routine(a0);
}

// 0x024926: sprite 0x0A78, then waits or switches patterns
void aiming_spawner_frame_024926(M68kRegs& r) {
    frame_then(r.a[0], 0x0A78, aiming_spawner_wait_or_switch);
}
// 0x02493C: sprite 0x0A79, then waits or switches patterns
void aiming_spawner_frame_02493C(M68kRegs& r) {
    frame_then(r.a[0], 0x0A79, aiming_spawner_wait_or_switch);
}
// 0x024952: sprite 0x0A7A, then waits or switches patterns
void aiming_spawner_frame_024952(M68kRegs& r) {
    frame_then(r.a[0], 0x0A7A, aiming_spawner_wait_or_switch);
}
// 0x024A66: sprite 0x0A79, then counts the wait down
void aiming_spawner_frame_024A66(M68kRegs& r) {
    frame_then(r.a[0], 0x0A79, aiming_spawner_wait_step);
}
// 0x024A7C: sprite 0x0A79, then counts the wait down
void aiming_spawner_frame_024A7C(M68kRegs& r) {
    frame_then(r.a[0], 0x0A79, aiming_spawner_wait_step);
}
// 0x024A92: sprite 0x0A7A, then counts the wait down
void aiming_spawner_frame_024A92(M68kRegs& r) {
    frame_then(r.a[0], 0x0A7A, aiming_spawner_wait_step);
}

// 0x02497E: step 0, and phase 2 when bit 1 of the aim flags was set (the bit cleared)
void aiming_spawner_restart_or_switch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(take_bit(a0, aim_flags, 0x02))) put8(a0, phase, 2);
    put8(a0, step, 0);
    cycle_charge_return();
}

// 0x0249A0: sets a wait of 10, then the next step
void aiming_spawner_set_wait_10(M68kRegs& r) { set_wait(r.a[0], 10); }
// 0x0249B6: sets a wait of 8, then the next step
void aiming_spawner_set_wait_8(M68kRegs& r) { set_wait(r.a[0], 8); }
// 0x0249CC: sets a wait of 4, then the next step
void aiming_spawner_set_wait_4(M68kRegs& r) { set_wait(r.a[0], 4); }
// 0x024AD6: sets a wait of 2, then the next step
void aiming_spawner_set_wait_2(M68kRegs& r) { set_wait(r.a[0], 2); }

// 0x024ABE: back to pattern A: phase 1 from step 0
void aiming_spawner_back_to_a(M68kRegs& r) {
    put8(r.a[0], phase, 1);
    put8(r.a[0], step, 0);
    cycle_charge_return();
}

void aiming_spawner_swap_flash_attribute(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(take_bit(a0, aim_flags, 0x40))) swap_bytes(r, a0, slot::sprite_attr, flash_attr);
    cycle_charge_return();
}

void aiming_spawner_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t partner = hurting_partner(r, a0);
    if (partner == 0) return cycle_charge_return();
    if (take_damage(r, a0, partner)) {
        put8(a0, phase, 3);
        clear_bits(a0, slot::flags, slot_flag::hit_checks);
        spawn_record_untested(r, wreck_record);
        return cycle_charge_return();
    }
    put8(a0, hit_timer, 0xFA);
    set_bits(a0, aim_flags, 0x02);
    swap_bytes(r, a0, slot::sprite_attr, flash_attr);
    set_bits(a0, aim_flags, 0x40);
    sound(r, 0x30);
    pay(a0);
    put16(a0, slot::hit_partner, 0);
    cycle_charge_return();
}

// 0x024842: the spawner's mode: the routine of its phase, the hit timer, the flash attribute and
// the hit
void aiming_spawner_mode_024842(M68kRegs& r) {
    uint32_t z = 0;
    dispatch(r, phase_table, word_offset(r.a[0], phase), phase_set);
    charge_jsr_abs_l();
    tick_hit_timer(r.a[0], z);
    charge_bsr_w();
    aiming_spawner_swap_flash_attribute(r);
    charge_bsr_w();
    aiming_spawner_take_hit(r);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02480A, aiming_spawner_update);
M68K_ROUTINE(0x024842, aiming_spawner_mode_024842);
M68K_ROUTINE(0x02487E, aiming_spawner_setup);
M68K_ROUTINE(0x0248B2, aiming_spawner_pattern_a);
M68K_ROUTINE(0x024926, aiming_spawner_frame_024926);
M68K_ROUTINE(0x02493C, aiming_spawner_frame_02493C);
M68K_ROUTINE(0x024952, aiming_spawner_frame_024952);
M68K_ROUTINE(0x02497E, aiming_spawner_restart_or_switch);
M68K_ROUTINE(0x0249A0, aiming_spawner_set_wait_10);
M68K_ROUTINE(0x0249B6, aiming_spawner_set_wait_8);
M68K_ROUTINE(0x0249CC, aiming_spawner_set_wait_4);
M68K_ROUTINE(0x024A12, aiming_spawner_pattern_b);
M68K_ROUTINE(0x024A66, aiming_spawner_frame_024A66);
M68K_ROUTINE(0x024A7C, aiming_spawner_frame_024A7C);
M68K_ROUTINE(0x024A92, aiming_spawner_frame_024A92);
M68K_ROUTINE(0x024ABE, aiming_spawner_back_to_a);
M68K_ROUTINE(0x024AD6, aiming_spawner_set_wait_2);
M68K_ROUTINE(0x024B06, aiming_spawner_remove);

// 0x02480A: handler of the aiming spawner: runs the mode routine that the low byte of its state
// names
void aiming_spawner_update(M68kRegs& r) {
    dispatch(r, mode_table, masked_offset(r.a[0], slot::state + 1), mode_set);
    cycle_charge_return();
}
