// The sweeping turret 0x05F96A, a piece of a six-piece target: three levels of dispatch (state
// byte, mode, step). Its idle steps sweep the facing between 4 and 12 and look out for an active
// player whose facing from the muzzle lies in that range; its attack steps turn onto that
// facing one step at a time and fire a shot of record 0x2FA0 with sound 0x47.
#include <utility>

#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t state_table = 0x05F984;  // ROM longs by state byte & 0x3F
constexpr uint32_t facing_codes = 0x05F9A2; // ROM words by facing - 4
constexpr uint32_t mode_table = 0x05F9CA;   // ROM longs by sub_state
constexpr uint32_t idle_table = 0x05FA14;   // ROM longs by sub_step
constexpr uint32_t attack_table = 0x05FA98; // ROM longs by sub_step
constexpr uint32_t player_tests = 0x05FD84; // ROM longs by player index
constexpr uint32_t player_aims = 0x05FD90;  // ROM longs by player index
constexpr uint32_t pause_lengths = 0x05FC5C; // ROM bytes by active player count
constexpr uint32_t muzzle_points = 0x060714; // ROM x, y words by facing

constexpr uint32_t next_player = 0x3E;   // byte: the player the next look-out tests first
constexpr uint32_t muzzle_index = 0x3F;  // byte: offset into the muzzle table of aim_at_target

const uint32_t state_addresses[] = {0x05F9B4};
const M68kCallSet state_set = {state_addresses, 1};
const uint32_t mode_addresses[] = {0x05F9D6, 0x05F9FE, 0x05FA6E};
const M68kCallSet mode_set = {mode_addresses, 3};
const uint32_t idle_addresses[] = {0x05FA24, 0x05FC06, 0x05FC60, 0x05FCD0};
const M68kCallSet idle_set = {idle_addresses, 4};
const uint32_t attack_addresses[] = {0x05FB0A, 0x05FBD6, 0x05FC36, 0x05FC60, 0x05FC86, 0x05FCD0};
const M68kCallSet attack_set = {attack_addresses, 6};
const uint32_t test_addresses[] = {0x05FD9C, 0x05FDB0, 0x05FDC4};
const M68kCallSet test_set = {test_addresses, 3};

void sweep_turret_set_sprite(uint32_t a0) {
    uint8_t i = uint8_t(get8(a0, turret_facing) - 4);
    put16_reg(a0, slot::sprite_code, data16(facing_codes + 2u * i));
    // moveq #0,d0; subq.b #4,d0; add.w d0,d0; lea facing_codes,a1; move.w 0(a1,d0.w),d0
    charge(4 + 4 + 4 + 12 + 14);
    cycle_charge_return();
}

// btst #n,active_players_mask; rts: Z set (z = 1) when the player's bit is clear.
void test_player_bit(rt::Imm8 bit, uint32_t& z) {
    charge(20); // btst #bit,active_players_mask
    z = ((ram_read8(players::active_players_mask) >> bit.value) & 1) ? 0 : 1;
    cycle_charge_return();
}

// 0x05FD9C: tests whether player 1 is active
void sweep_turret_test_player_1(uint32_t& z) { test_player_bit(0, z); }
// 0x05FDB0: tests whether player 2 is active
void sweep_turret_test_player_2(uint32_t& z) { test_player_bit(1, z); }
// 0x05FDC4: tests whether player 3 is active
void sweep_turret_test_player_3(uint32_t& z) { test_player_bit(2, z); }

// The test that the ROM names for player i, called through jsr (a1): its Z for the caller's
// beq.s, set for a player who is not active. The call selects over the three test routines; as
// on the 68000's address bus, the high byte of the address read is ignored.
ZFlag test_player(uint32_t a0, uint8_t i) {
    uint32_t routine = data32(player_tests + 4u * i);
    // moveq #0,d0; move.b $3E(a0),d0; add.w d0,d0; add.w d0,d0; lea player_tests,a1;
    // movea.l 0(a1,d0.w),a1
    charge(4 + 12 + 4 + 4 + 12 + 18);
    charge_jsr_ind(); // jsr (a1)
    (void)a0;
    uint32_t z = 1;
    // An address outside the three calls nothing and leaves Z set: the port's own guard
    // `!test_set.contains(routine)`.
    if (!test_set.contains(routine)) return z_word(z);
    switch (routine & 0xFFFFFF) {
    case 0x05FD9C: sweep_turret_test_player_1(z); break;
    case 0x05FDB0: sweep_turret_test_player_2(z); break;
    case 0x05FDC4: sweep_turret_test_player_3(z); break;
    }
    return z_word(z);
}

void pause_for(uint32_t a0, Imm8 length) {
    put8(a0, pause_timer, length);
    add8(a0, sub_step, 1);
    cycle_charge_return();
}
// The same with a length read into d0.
void pause_for_reg(uint32_t a0, uint8_t length) {
    put8_reg(a0, pause_timer, length);
    add8(a0, sub_step, 1);
    cycle_charge_return();
}

void sweep_turret_place_shot(uint32_t a0, uint32_t s) {
    place_shot_at_muzzle(a0, s, muzzle_points);
    object_write8(s, shot_param, object_read8(a0, shot_param));
    object_write16(s, slot::sprite_code, 0x0B00);
    // move.b d1,$32(a1); move.b d1,$45(a1); move.b d1,$25(a1); move.b $3C(a0),$3C(a1);
    // move.w #$B00,$26(a1)
    charge(12 + 12 + 12 + 20 + 16);
    cycle_charge_return();
}

void sweep_turret_fire(uint32_t a0) {
    charge(16); // btst #0,$24(a0)
    if (beq_s((object_read8(a0, slot::flags) & slot_flag::drawn) == 0))
        return cycle_charge_return();
    uint32_t s = spawn(a0, 0x2FA0);
    if (s == 0) return cycle_charge_return();
    charge_bsr_w();
    sweep_turret_place_shot(a0, s);
    sound(0x47);
    cycle_charge_return();
}

} // namespace

void sweep_turret_step_facing(uint32_t a0) {
    uint8_t f = get8(a0, turret_facing);
    charge(16); // btst #5,$36(a0)
    // bne.s to the falling arm; the rising arm jumps over it to the store.
    if (!bne_s(btst_flag(object_read8(a0, sweep_flags) & turn_down))) {
        f = uint8_t(f + 1);
        charge(4 + 8); // addq.b #1,d0; cmpi.b #13,d0
        if (!bne_s(f != 13)) {
            f = 12;
            object_write8(a0, sweep_flags, object_read8(a0, sweep_flags) ^ turn_down);
            charge(4 + 20); // moveq #12,d0; bchg #5,$36(a0)
        }
        charge_bra(); // bra.s: over the falling arm
    } else {
        f = uint8_t(f - 1);
        charge(4 + 8); // subq.b #1,d0; cmpi.b #3,d0
        if (!bne_s(f != 3)) {
            f = 4;
            object_write8(a0, sweep_flags, object_read8(a0, sweep_flags) ^ turn_down);
            charge(4 + 20); // moveq #4,d0; bchg #5,$36(a0)
        }
    }
    object_write8(a0, turret_facing, f);
    charge(12); // move.b d0,$32(a0)
    cycle_charge_return();
}

// 0x05F9B4: mode dispatcher: runs the set-up, idle or attack routine of its sub-state
void sweep_turret_run_mode(uint32_t a0) {
    call_by_byte(a0, mode_table, sub_state, mode_set);
    cycle_charge_return();
}

// 0x05F9D6: set-up: facing 8, the body's muzzle entry, then the idle steps
void sweep_turret_setup(uint32_t a0) {
    put8(a0, turret_facing, 8);
    put8(a0, alt_sprite_attr, 0x0F);
    set_bits(a0, alt_sprite_attr, 0x20);
    put8(a0, sub_state, 1);
    uint32_t body = get32(a0, body_link);
    object_write8(a0, muzzle_index, object_read8(body, muzzle_index));
    charge(20); // move.b $3F(a1),$3F(a0)
    put16(a0, slot::hit_partner, 0);
    cycle_charge_return();
}

// 0x05F9FE: idle mode: runs the idle step of its sub-step
void sweep_turret_idle_steps(uint32_t a0) {
    call_by_byte(a0, idle_table, sub_step, idle_set);
    cycle_charge_return();
}

// 0x05FA6E: attack mode: runs the attack step of its sub-step
void sweep_turret_attack_steps(uint32_t a0) {
    call_by_byte(a0, attack_table, sub_step, attack_set);
    cycle_charge_return();
}

// 0x05FA24: idle step: sweeps the facing one step on, turning back at 4 and 12
void sweep_turret_sweep_step(uint32_t a0) {
    charge_bsr_w();
    sweep_turret_step_facing(a0);
    add8(a0, sub_step, 1);
    cycle_charge_return();
}

// 0x05FC06: pauses for four calls
void sweep_turret_pause_4(uint32_t a0) { pause_for(a0, 4); }
// 0x05FBD6: pauses for one call
void sweep_turret_pause_1(uint32_t a0) { pause_for(a0, 1); }

// 0x05FC36: pauses for as many calls as the ROM byte for the active player count says
void sweep_turret_pause_by_players(uint32_t a0) {
    uint16_t n = ram_read16(players::active_player_count);
    uint8_t length = data8(word_indexed(pause_lengths, n));
    // move.w active_player_count,d0; lea pause_lengths,a1; move.b 0(a1,d0.w),d0
    charge(16 + 12 + 14);
    pause_for_reg(a0, length);
}

// 0x05FC60: waits out the pause, then back to step 0
void sweep_turret_wait_then_step_0(uint32_t a0) {
    if (count_to_zero8(a0, pause_timer)) put8(a0, sub_step, 0);
    cycle_charge_return();
}

// 0x05FC86: waits out the pause, then back to step 1
void sweep_turret_wait_then_step_1(uint32_t a0) {
    if (count_to_zero8(a0, pause_timer)) put8(a0, sub_step, 1);
    cycle_charge_return();
}

// 0x05FB0A: attack step: turns one facing toward the target, or fires a shot with sound 0x47 once
// facing it
void sweep_turret_turn_and_fire(uint32_t a0) {
    uint8_t d = uint8_t(get8(a0, turret_facing) - object_read8(a0, target_facing));
    charge(12); // sub.b $46(a0),d0
    if (!bne_s(d != 0)) {
        charge_bsr_w();
        sweep_turret_fire(a0);
        put8(a0, sub_step, 4);
        return cycle_charge_return();
    }
    if (!bpl_s(rt::tst_b(d))) { // bpl.s
        clear_bits(a0, sweep_flags, turn_down);
        charge_bra(); // bra.s: over the bset
    } else {
        set_bits(a0, sweep_flags, turn_down);
    }
    add8(a0, sub_step, 1);
    charge_bsr_w();
    sweep_turret_step_facing(a0);
    cycle_charge_return();
}

// 0x05FCD0: look-out: aims at the active players in turn; one within facings 4 to 12 starts an
// attack, else the sweep goes on
void sweep_turret_look_out(uint32_t a0) {
    put32(a0, slot::link, 0);
    uint8_t found = 0;
    uint8_t i = get8(a0, next_player);
    uint32_t passes = 2; // d6
    charge(4 + 4); // moveq #0,d7; moveq #2,d6
    do {
        if (!beq_s(test_player(a0, i))) { // beq.s: the player is not active
            object_write32(a0, slot::link, data32(player_aims + 4u * i));
            charge(12 + 30); // lea player_aims,a1; move.l 0(a1,d0.w),$40(a0)
            uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0;
            charge_jsr_abs_l();
            aim_at_target(d0, d1, d2, d3, d4, d5, d6, a0, a1, a2);
            uint8_t tf = get8(a0, target_facing);
            charge(4 + 4); // move.b d0,d1; subq.b #4,d1
            if (!bmi_s(int8_t(uint8_t(tf - 4)) < 0)) { // bmi.s: below facing 4
                charge(8); // subi.b #9,d1
                if (!bpl_s(int8_t(uint8_t(tf - 13)) >= 0)) { // bpl.s: above facing 12
                    ++found;
                    // The pass is the last: the dbra below runs its count out.
                    passes = 0;
                    charge(4 + 4); // addq.b #1,d7; moveq #0,d6
                }
            }
        }
        i = uint8_t(i + 1);
        charge(4 + 8); // addq.b #1,d0; cmpi.b #3,d0
        if (!bne_s(i != 3)) {
            i = 0;
            charge(4); // moveq #0,d0
        }
        object_write8(a0, next_player, i);
        charge(12); // move.b d0,$3E(a0)
    } while (charge_dbcc(passes)); // dbra d6
    charge(4); // tst.b d7
    if (!beq_s(found == 0)) {
        put8(a0, sub_state, 2);
        put8(a0, sub_step, 1);
        charge_bra(); // bra.s: over the sweep's go-on
    } else {
        put8(a0, sub_state, 1);
        add8(a0, sub_step, 1);
    }
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05F9B4, t05e384_steps::sweep_turret_run_mode);
M68K_ROUTINE(0x05F9D6, t05e384_steps::sweep_turret_setup);
M68K_ROUTINE(0x05F9FE, t05e384_steps::sweep_turret_idle_steps);
M68K_ROUTINE(0x05FA6E, t05e384_steps::sweep_turret_attack_steps);
M68K_ROUTINE(0x05FA24, t05e384_steps::sweep_turret_sweep_step);
M68K_ROUTINE(0x05FC06, t05e384_steps::sweep_turret_pause_4);
M68K_ROUTINE(0x05FC60, t05e384_steps::sweep_turret_wait_then_step_0);
M68K_ROUTINE(0x05FCD0, t05e384_steps::sweep_turret_look_out);
M68K_ROUTINE(0x05FB0A, t05e384_steps::sweep_turret_turn_and_fire);
M68K_ROUTINE(0x05FBD6, t05e384_steps::sweep_turret_pause_1);
M68K_ROUTINE(0x05FC36, t05e384_steps::sweep_turret_pause_by_players);
M68K_ROUTINE(0x05FC86, t05e384_steps::sweep_turret_wait_then_step_1);
namespace {

// A computed call of a player test keeps only its registers; the Z flag it sets is for the
// fire phase's own call above.
void sweep_turret_test_player_1_thunk() {
    uint32_t z;
    t05e384_steps::sweep_turret_test_player_1(z);
}
void sweep_turret_test_player_2_thunk() {
    uint32_t z;
    t05e384_steps::sweep_turret_test_player_2(z);
}
void sweep_turret_test_player_3_thunk() {
    uint32_t z;
    t05e384_steps::sweep_turret_test_player_3(z);
}

} // namespace

M68K_ROUTINE(0x05FD9C, sweep_turret_test_player_1_thunk);
M68K_ROUTINE(0x05FDB0, sweep_turret_test_player_2_thunk);
M68K_ROUTINE(0x05FDC4, sweep_turret_test_player_3_thunk);

// 0x05F96A: sweeping turret handler: runs the routine of its state byte, then shows the sprite of
// its facing
void object_05F96A_update(uint32_t& a0) {
    using namespace t05e384_steps;
    call_by_byte<0x3F>(a0, state_table, target::state_byte, state_set);
    charge_bsr_w();
    sweep_turret_set_sprite(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x05F96A, object_05F96A_update);
