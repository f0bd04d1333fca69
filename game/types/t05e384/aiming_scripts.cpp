// The attack and sweep scripts of the aiming enemy 0x05FEA2: step lists in ROM walked by
// sub_step. The attack steps aim and turn the barrel onto the target, fire, pause and repeat a
// block by the difficulty; the sweep steps swing the barrel to an end of its arc, step it on,
// fire, repeat and reverse. Every script call ends with the sprite of the barrel position.
#include "game/core/core.h"
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t attack_table = 0x060E32; // ROM longs by sub_step
constexpr uint32_t sweep_table = 0x060E6C;  // ROM longs by sub_step
constexpr uint32_t shot_points = 0x0608D8;  // ROM dx, dy words by barrel position x 4

const uint32_t attack_addresses[] = {0x001028, 0x060F60, 0x060F7E, 0x060FB2, 0x061042,
                                     0x06109A, 0x0610A6, 0x0610D0, 0x0610E0};
const M68kCallSet attack_set = {attack_addresses, 9};
const uint32_t sweep_addresses[] = {0x060EE4, 0x060F1A, 0x060F4C, 0x060F72, 0x060F98, 0x06101E};
const M68kCallSet sweep_set = {sweep_addresses, 6};

void advance(uint32_t a0) { add8(a0, sub_step, 1); }

// One barrel position (2) in the direction of the turn bit, wrapping between 14 and 0.
void aiming_enemy_step_facing(uint32_t a0) {
    uint8_t f = get8(a0, turret_facing);
    charge(16); // btst #5,$36(a0)
    // bne.s to the falling arm; every path of the rising arm, and the wrap of the falling one,
    // jumps to the store.
    if (!bne_s(btst_flag(object_read8(a0, sweep_flags) & turn_down))) {
        charge(8); // cmpi.b #14,d0
        if (bne_s(f != 14)) {
            f = uint8_t(f + 2);
            charge(4); // addq.b #2,d0
            charge_bra(); // bra.s: over the falling arm
        } else {
            f = 0;
            charge(4); // moveq #0,d0
            charge_bra(); // bra.s: over the addq and the falling arm
        }
    } else {
        charge(4); // tst.b d0
        if (bne_s(f != 0)) {
            f = uint8_t(f - 2);
            charge(4); // subq.b #2,d0
        } else {
            f = 14;
            charge(4); // moveq #14,d0
            charge_bra(); // bra.s: over the subq
        }
    }
    object_write8(a0, turret_facing, f);
    charge(12); // move.b d0,$32(a0)
    cycle_charge_return();
}

void aiming_enemy_turn_toward_target(uint32_t a0) {
    uint8_t t = uint8_t(get8(a0, turret_facing) - object_read8(a0, target_facing));
    charge(12); // sub.b $46(a0),d0
    if (!bne_s(t != 0)) {
        advance(a0);
        return cycle_charge_return();
    }
    if (!bpl_s(rt::tst_b(t))) { // bpl.s
        clear_bits(a0, sweep_flags, turn_down);
        charge_bra(); // bra.s: over the bset
    } else {
        set_bits(a0, sweep_flags, turn_down);
    }
    call(aiming_enemy_step_facing, a0);
    cycle_charge_return();
}

void aiming_enemy_place_shot(uint32_t a0, uint32_t s) {
    place_shot_at_muzzle(a0, s, shot_points);
    object_write8(s, repeat_count, object_read8(a0, repeat_count));
    // move.b d1,$32(a1); move.b d1,$45(a1); move.b d1,$25(a1); move.b $3C(a0),$3C(a1)
    charge(12 + 12 + 12 + 20);
    cycle_charge_return();
}

// The firing steps: nothing while undrawn (the step stays); the player-count test of the
// attack step; the shot of record 0x2FB0, and the step stays while its pool is full.
void fire(uint32_t a0, bool skip_single_player) {
    charge(16); // btst #0,$24(a0)
    if (beq_s((object_read8(a0, slot::flags) & slot_flag::drawn) == 0))
        return cycle_charge_return();
    if (skip_single_player) {
        charge(20); // cmpi.w #1,active_player_count
        if (!bne_s(ram_read16(players::active_player_count) != 1)) {
            advance(a0);
            return cycle_charge_return();
        }
    }
    uint32_t s = spawn(a0, 0x2FB0);
    if (s == 0) return cycle_charge_return();
    charge_bsr_w();
    aiming_enemy_place_shot(a0, s);
    advance(a0);
    cycle_charge_return();
}

} // namespace

// 0x060E18: attack script: runs the attack step of its sub-step, then selects the barrel sprite
void aiming_enemy_attack_steps(uint32_t a0) {
    call_by_byte(a0, attack_table, sub_step, attack_set);
    charge_bsr_w();
    aiming_enemy_select_sprite(a0);
    cycle_charge_return();
}

// 0x060E52: sweep script: runs the sweep step of its sub-step, then selects the barrel sprite
void aiming_enemy_sweep_steps(uint32_t a0) {
    call_by_byte(a0, sweep_table, sub_step, sweep_set);
    charge_bsr_w();
    aiming_enemy_select_sprite(a0);
    cycle_charge_return();
}

// 0x060F60: attack step: sets the repeat count from the difficulty (2 plus the level)
void aiming_enemy_repeat_by_difficulty(uint32_t a0) {
    uint8_t d = ram_read8(core::difficulty_offset + 1);
    charge(16 + 4); // move.b difficulty_offset+1,d0; addq.b #2,d0
    put8_reg(a0, repeat_count, uint8_t(d + 2));
    advance(a0);
    cycle_charge_return();
}

// 0x060F7E: attack step: counts the repeats down, back to step 1 until they run out
void aiming_enemy_loop_to_step_1(uint32_t a0) {
    if (count_to_zero8(a0, repeat_count)) advance(a0);
    else put8(a0, sub_step, 1);
    cycle_charge_return();
}

// 0x060FB2: attack step: aims at the target and turns the barrel one position toward it, going on
// once it points there
void aiming_enemy_aim_and_turn(uint32_t a0) {
    charge_bsr_w();
    aiming_enemy_aim_at_link(a0);
    call(aiming_enemy_turn_toward_target, a0);
    cycle_charge_return();
}

// 0x061042: attack step: fires a shot once drawn, skipping the shot while only one player is active
void aiming_enemy_fire_if_players(uint32_t a0) { fire(a0, true); }
// 0x06101E: sweep step: fires a shot once drawn and a slot is free
void aiming_enemy_fire(uint32_t a0) { fire(a0, false); }

// 0x06109A: attack step: pauses for one call
void aiming_enemy_pause_1(uint32_t a0) {
    put8(a0, pause_timer, 1);
    advance(a0);
    cycle_charge_return();
}

// 0x0610A6: attack step: pauses for three calls
void aiming_enemy_pause_3(uint32_t a0) {
    put8(a0, pause_timer, 3);
    advance(a0);
    cycle_charge_return();
}

// 0x0610D0: attack step: waits out the pause, then goes on
void aiming_enemy_wait_then_step(uint32_t a0) {
    if (count_to_zero8(a0, pause_timer)) advance(a0);
    cycle_charge_return();
}

// 0x0610E0: attack step: waits out the pause, then ends the attack with a fresh target choice
void aiming_enemy_wait_then_rechoose(uint32_t a0) {
    if (count_to_zero8(a0, pause_timer)) {
        put8(a0, sub_state, 1);
        clear_bits(a0, sweep_flags, 0x02);
        put8(a0, sub_step, 0);
    }
    cycle_charge_return();
}

// 0x060EE4: sweep step: turns the barrel toward the end of its arc in the turn direction, going on
// once there
void aiming_enemy_sweep_to_end(uint32_t a0) {
    charge(16); // btst #5,$36(a0)
    if (!beq_s(btst_flag(object_read8(a0, sweep_flags) & turn_down))) { // beq.s: bit 5 clear
        put8(a0, target_facing, 4);
        charge_bra(); // bra.s: over the other end
    } else {
        put8(a0, target_facing, 12);
    }
    uint8_t f = get8(a0, turret_facing);
    charge(12); // cmp.b $46(a0),d0
    if (!bne_s(f != object_read8(a0, target_facing))) {
        advance(a0);
        charge_bra(); // bra.s: over the facing step
    } else {
        call(aiming_enemy_step_facing, a0);
    }
    cycle_charge_return();
}

// 0x060F1A: sweep step: moves the barrel one position on in the turn direction
void aiming_enemy_sweep_step(uint32_t a0) {
    uint8_t f = get8(a0, turret_facing);
    charge(16); // btst #5,$36(a0)
    if (!beq_s(btst_flag(object_read8(a0, sweep_flags) & turn_down))) { // beq.s: bit 5 clear
        f = uint8_t(f - 2);
        charge(4); // subq.b #2,d0
        charge_bra(); // bra.s: over the addq
    } else {
        f = uint8_t(f + 2);
        charge(4); // addq.b #2,d0
    }
    charge(8); // andi.b #$E,d0
    put8_reg(a0, turret_facing, f & 0x0E);
    advance(a0);
    cycle_charge_return();
}

// 0x060F4C: sweep step: reverses the turn direction and ends the sweep with a fresh target choice
void aiming_enemy_reverse_and_rechoose(uint32_t a0) {
    object_write8(a0, sweep_flags, object_read8(a0, sweep_flags) ^ turn_down);
    charge(20); // bchg #5,$36(a0)
    put8(a0, sub_state, 1);
    put8(a0, sub_step, 0);
    cycle_charge_return();
}

// 0x060F72: sweep step: sets the repeat count to 3
void aiming_enemy_repeat_3(uint32_t a0) {
    put8(a0, repeat_count, 3);
    advance(a0);
    cycle_charge_return();
}

// 0x060F98: sweep step: counts the repeats down, going back a step until they run out
void aiming_enemy_repeat_previous(uint32_t a0) {
    if (count_to_zero8(a0, repeat_count)) advance(a0);
    else add8(a0, sub_step, -1);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x060E18, t05e384_steps::aiming_enemy_attack_steps);
M68K_ROUTINE(0x060E52, t05e384_steps::aiming_enemy_sweep_steps);
M68K_ROUTINE(0x060F60, t05e384_steps::aiming_enemy_repeat_by_difficulty);
M68K_ROUTINE(0x060F7E, t05e384_steps::aiming_enemy_loop_to_step_1);
M68K_ROUTINE(0x060FB2, t05e384_steps::aiming_enemy_aim_and_turn);
M68K_ROUTINE(0x061042, t05e384_steps::aiming_enemy_fire_if_players);
M68K_ROUTINE(0x06101E, t05e384_steps::aiming_enemy_fire);
M68K_ROUTINE(0x06109A, t05e384_steps::aiming_enemy_pause_1);
M68K_ROUTINE(0x0610A6, t05e384_steps::aiming_enemy_pause_3);
M68K_ROUTINE(0x0610D0, t05e384_steps::aiming_enemy_wait_then_step);
M68K_ROUTINE(0x0610E0, t05e384_steps::aiming_enemy_wait_then_rechoose);
M68K_ROUTINE(0x060EE4, t05e384_steps::aiming_enemy_sweep_to_end);
M68K_ROUTINE(0x060F1A, t05e384_steps::aiming_enemy_sweep_step);
M68K_ROUTINE(0x060F4C, t05e384_steps::aiming_enemy_reverse_and_rechoose);
M68K_ROUTINE(0x060F72, t05e384_steps::aiming_enemy_repeat_3);
M68K_ROUTINE(0x060F98, t05e384_steps::aiming_enemy_repeat_previous);
