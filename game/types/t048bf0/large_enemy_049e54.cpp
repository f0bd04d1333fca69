// Large enemy 0x049E54, an arm of the layer enemy: it spins, aims its hand (object B) on its
// partner arm's signal, spins through delay lists, fires fans of five shots and drops homing
// droppers; two sets of hit points, taken directly or handed in by the body in +0x38.
#include "game/objects/runners.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t hit_points_a = 0x049EA4;  // ROM bytes by difficulty
constexpr uint32_t hit_points_b = 0x049EA8;  // ROM bytes by difficulty
constexpr uint32_t spin_delays_a = 0x049F8C; // ROM bytes, ended by 0
constexpr uint32_t spin_delays_b = 0x049FEC; // ROM bytes, ended by 0
constexpr uint32_t burst_offsets = 0x04A008; // ROM: x word, y word per entry

constexpr uint32_t countdown = 0x32;    // word
constexpr uint32_t spin_delay = 0x34;   // byte
constexpr uint32_t attack_timer = 0x35; // byte
constexpr uint32_t attack_base = 0x36;  // byte
constexpr uint32_t loop_count = 0x37;   // byte
constexpr uint32_t handed_damage = 0x38; // byte
constexpr uint32_t other_arm = 0x3C;    // long
constexpr uint32_t object_a = 0x44;     // long
constexpr uint32_t object_b = 0x48;     // long
constexpr uint32_t spin_timer = 0x4C;   // byte
constexpr uint32_t spin_index = 0x4D;   // byte
constexpr uint32_t flash = 0x4E;        // byte
constexpr uint32_t bits = 0x4F;         // byte
constexpr uint32_t reserve = 0x50;      // byte
constexpr uint32_t fan_direction_step = 0x32; // byte of a fan shot (0x04AB9C)

// One spin step through 0x1060-0x1065, forward with bit 0 of +0x4F set; true when it wrapped.
bool spin_step(uint32_t a0) {
    if (!beq_s(test_bits(a0, bits, 0x01))) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$1066,$26(a0)
        if (!bcs_s(c < 0x1066)) {
            put16(a0, slot::sprite_code, 0x1060);
            return true;
        }
    } else {
        uint16_t c = add16(a0, slot::sprite_code, -1);
        charge(16); // cmpi.w #$1060,$26(a0)
        if (!bcc_s(c >= 0x1060)) {
            put16(a0, slot::sprite_code, 0x1065);
            return true;
        }
    }
    return false;
}

// The end of a set of hit points: the second set and state 32, or the wreck (state 96) with a
// shake without its sound.
void end_of_life(uint32_t a0) {
    put8(a0, slot::hit_points, 0);
    spawn_offset_untested(a0, 0x2440, 0, 0);
    if (!bne_s(set_bits(a0, bits, 0x02))) {
        put8_reg(a0, slot::hit_points, get8(a0, reserve));
        put8(a0, reserve, 0);
        put8(a0, slot::sprite_attr, 0x19);
        set_bits(a0, bits, 0x04);
        set_state(a0, 32);
        put16(linked(a0, object_a), state_word, 16);
        put16(linked(a0, object_b), state_word, 80);
    } else {
        spawn_untested(a0, 0x2710);
        clear_bits(a0, bits, 0x02);
        set_bits(a0, bits, 0x04);
        set_state(a0, 96);
        store_word(core::shake_sound_off, 0xFFFF);
        shake();
    }
}

// sub.b d0,$11(a0); bls: true when the hit points were not greater than the damage.
bool take_damage(uint32_t a0, uint8_t damage) {
    uint8_t before = object_read8(a0, slot::hit_points);
    add8_reg(a0, slot::hit_points, uint8_t(-damage));
    return !bhi_s(before > damage);
}

} // namespace

// 0: objects A and B, the two sets of hit points (the second first), sprite 0x1062, state + 4.
void large_enemy_049E54_init(uint32_t a0) {
    uint8_t own_bits = object_read8(a0, bits);
    uint32_t a = spawn(a0, 0x3B70);
    put16(a, slot::sprite_code, 0x1067);
    charge(12); // move.b $4F(a0),d2
    put8_reg(a, bits, own_bits);
    put_address(a0, object_a, a);
    uint32_t b = spawn(a0, 0x3B80);
    charge(12); // move.b $4F(a0),d2
    put8_reg(b, bits, object_read8(a0, bits));
    put_address(b, slot::link, a0);
    put_address(a0, object_b, b);
    put8_reg(a0, reserve, initial_hit_points(a0, hit_points_b));
    put8(a0, spin_delay, 4);
    initial_hit_points(a0, hit_points_a);
    key_from_y(a0);
    put16(a0, slot::sprite_code, 0x1062);
    next_state(a0);
    cycle_charge_return();
}

// 4, 20: one spin step each time the timer runs out, reloaded with the spin delay.
void large_enemy_049E54_spin(uint32_t a0) {
    if (count_wrapped8(a0, spin_timer)) {
        put8_reg(a0, spin_timer, get8(a0, spin_delay));
        spin_step(a0);
    }
    cycle_charge_return();
}

// a1: the delay list. The spin with the list's delays, one per full turn; its 0 ends it
// (state + 4).
void large_enemy_049E54_spin_script(uint32_t a1, uint32_t a0) {
    if (count_wrapped8(a0, spin_timer)) {
        uint8_t i = get8(a0, spin_index);
        charge(14); // move.b (a1,d0.w),d1
        uint8_t d = data8(a1 + i);
        put8_reg(a0, spin_timer, d);
        charge(4); // tst.b d1
        if (beq_s(d == 0)) next_state(a0);
        else if (spin_step(a0)) add8(a0, spin_index, 1);
    }
    cycle_charge_return();
}

// 32: the spin through the first delay list.
void large_enemy_049E54_swing(uint32_t a0) {
    charge(12); // lea spin_delays_a,a1
    charge_bsr_w();
    large_enemy_049E54_spin_script(spin_delays_a, a0);
    cycle_charge_return();
}
void large_enemy_049E54_swing_entry(uint32_t a0) { enter(large_enemy_049E54_swing, a0); }

// 16: on bit 4 state + 4; on the partner arm's signal the hand B is aimed at the nearest
// player (never below 0x68, or 0x98 for the second arm) and state 4. It spins meanwhile.
void large_enemy_049E54_wait_signal(uint32_t a0) {
    if (!beq_s(test_bits(a0, bits, 0x10))) {
        next_state(a0);
    } else if (!beq_s(test_bits(linked(a0, other_arm), bits, 0x08))) {
        uint32_t b = linked(a0, object_b);
        uint32_t p = nearest_player(a0);
        uint8_t d = angle_scaled(object_read16(b, slot::x), object_read16(b, slot::y),
                                 object_read16(p, slot::x), object_read16(p, slot::y));
        // Each variant's limit is a compare and a bcc.s past its own move; the second arm's
        // move jumps past the first arm with bra.s.
        if (beq_s(test_bits(a0, bits, 0x01))) {
            charge(8); // cmpi.b #$68,d0
            if (!bcc_s(d >= 0x68)) d = 0x68, charge(8); // move.b #$68,d0
        } else {
            charge(8); // cmpi.b #$98,d0
            if (!bcc_s(d >= 0x98)) {
                d = 0x98;
                charge(8);    // move.b #$98,d0
                charge_bra(); // bra.s past the first arm
            }
        }
        put8_reg(linked(a0, object_b), attack_base, d);
        set_bits(a0, bits, 0x08);
        set_state(a0, 4);
    }
    charge_bsr_w();
    large_enemy_049E54_spin(a0);
    cycle_charge_return();
}
void large_enemy_049E54_aim_entry(uint32_t a0) { enter(large_enemy_049E54_wait_signal, a0); }

// 48: the attack's base index, timers and the 129-frame hold; state + 4.
void large_enemy_049E54_arm(uint32_t a0) {
    if (!beq_s(test_bits(a0, bits, 0x01))) {
        put8(a0, attack_base, 7);
        charge_bra();
    } else {
        put8(a0, attack_base, 5);
    }
    put8(a0, attack_timer, 0x80);
    put8(a0, spin_delay, 3);
    put16(a0, countdown, 128);
    next_state(a0);
    cycle_charge_return();
}
void large_enemy_049E54_brace_entry(uint32_t a0) { enter(large_enemy_049E54_arm, a0); }

// 52: 129 frames; then A to state 48, the second spin script, state + 4.
void large_enemy_049E54_hold(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        put16(linked(a0, object_a), state_word, 48);
        put8(a0, spin_index, 0);
        put8(a0, spin_timer, 0x0B);
        next_state(a0);
    }
    cycle_charge_return();
}

// 64: spins; every 129 frames a fan of five shots with sound 0x4C.
void large_enemy_049E54_attack(uint32_t a0) {
    call(large_enemy_049E54_spin, a0);
    if (count_wrapped8(a0, attack_timer)) {
        put8(a0, attack_timer, 0x80);
        put8(a0, loop_count, 4);
        do {
            uint8_t base = get8(a0, attack_base);
            uint8_t n = get8(a0, loop_count);
            charge(4 + 4 + 4 + 8); // move.b d0,d2; add.b d1,d2; subq.b #5,d2; andi.w #$FF,d2
            charge(4 + 4);         // add.w d2,d2; add.w d2,d2
            // move.w burst_offsets(pc,d2.w),d3; move.w burst_offsets+2(pc,d2.w),d4
            charge(14 + 14);
            uint32_t entry = burst_offsets + 4u * uint8_t(base + n - 5);
            uint32_t p = spawn_offset<OffsetLoad::registers>(
                a0, 0x3BB0, data16(entry), data16(entry + 2));
            if (p == 0) break;
            charge(4); // add.b d1,d0
            put8_reg(p, fan_direction_step, uint8_t(base + n));
        } while (!count_wrapped8(a0, loop_count));
        sound(0x4C);
    }
    cycle_charge_return();
}

// 80: one dropper 9 below, linked back; state 64.
void large_enemy_049E54_spawn_below(uint32_t a0) {
    uint32_t p = spawn_offset(a0, 0x3BC0, 0, 9);
    if (p != 0) put_address(p, slot::link, a0);
    set_state(a0, 64);
    cycle_charge_return();
}
void large_enemy_049E54_launch_entry_b(uint32_t a0) { enter(large_enemy_049E54_spawn_below, a0); }
void large_enemy_049E54_launch_entry_a(uint32_t a0) {
    enter(large_enemy_049E54_launch_entry_b, a0);
}

// 96: one spawn of 0x2730, the 49-frame countdown, state + 4.
void large_enemy_049E54_final_spawn(uint32_t a0) {
    spawn_untested(a0, 0x2730);
    put16(a0, countdown, 48);
    next_state(a0);
    cycle_charge_return();
}
void large_enemy_049E54_wreck_entry_a(uint32_t a0) { enter(large_enemy_049E54_final_spawn, a0); }
void large_enemy_049E54_wreck_entry_b(uint32_t a0) { enter(large_enemy_049E54_final_spawn, a0); }

// 100: 49 frames; then A is freed, the arm hidden and its wreck drawn into both layers.
void large_enemy_049E54_remove(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        free_slot(linked(a0, object_a));
        put16(a0, slot::sprite_code, 0);
        if (!beq_s(test_bits(a0, bits, 0x01))) {
            tiles_pf1(0x284);
            tiles_pf2(0x290);
            charge_bra();
        } else {
            tiles_pf1(0x280);
            tiles_pf2(0x288);
        }
        next_state(a0);
    }
    cycle_charge_return();
}

namespace {

// 56: the spin through the second delay list.
void spin_with_list_b(uint32_t a0) {
    charge(12); // lea spin_delays_b,a1
    charge_bsr_w();
    large_enemy_049E54_spin_script(spin_delays_b, a0);
    cycle_charge_return();
}

// 60: state 64, then its routine.
void attack_from_60(uint32_t a0) {
    set_state(a0, 64);
    enter(large_enemy_049E54_attack, a0);
}

} // namespace

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x049E54, large_enemy_049E54_update);

// 0x049E54: the arm's handler: its state routine, then the damage handed in by the body, or the
// flash, or a hit of its own once the body fights (state 32 or more)
void large_enemy_049E54_update(uint32_t a0) {
    static const StateCase cases[] = {
        {0, large_enemy_049E54_init},           {4, large_enemy_049E54_spin},
        {8, large_enemy_049E54_aim_entry},      {12, large_enemy_049E54_aim_entry},
        {16, large_enemy_049E54_wait_signal},   {20, large_enemy_049E54_spin},
        {24, large_enemy_049E54_swing_entry},   {28, large_enemy_049E54_swing_entry},
        {32, large_enemy_049E54_swing},         {40, large_enemy_049E54_brace_entry},
        {44, large_enemy_049E54_brace_entry},   {48, large_enemy_049E54_arm},
        {52, large_enemy_049E54_hold},          {56, spin_with_list_b},
        {60, attack_from_60},                   {64, large_enemy_049E54_attack},
        {68, large_enemy_049E54_launch_entry_a}, {72, large_enemy_049E54_launch_entry_a},
        {76, large_enemy_049E54_launch_entry_b}, {80, large_enemy_049E54_spawn_below},
        {84, large_enemy_049E54_wreck_entry_a}, {88, large_enemy_049E54_wreck_entry_a},
        {92, large_enemy_049E54_wreck_entry_b}, {96, large_enemy_049E54_final_spawn},
        {100, large_enemy_049E54_remove},
    };
    run_state(a0, cases);
    // Handed-in damage first: taken even while the flash runs, thrown away while bit 2 holds.
    uint8_t handed = get8(a0, handed_damage);
    if (!beq_s(handed == 0)) {
        if (!beq_s(test_bits(a0, bits, 0x04))) {
            put8(a0, handed_damage, 0);
        } else {
            pay(a0);
            put8(a0, flash, 0x10);
            put8(a0, handed_damage, 0);
            if (take_damage(a0, handed)) end_of_life(a0);
        }
        cycle_charge_return();
        return;
    }
    if (flash_step(a0, flash, 0x03)) {
        cycle_charge_return();
        return;
    }
    if (!beq_s(test_bits(a0, bits, 0x04))) {
        cycle_charge_return();
        return;
    }
    put8(a0, slot::sprite_attr, 0x19);
    charge(12); // tst.w $18(a0)
    if (bne_s(object_read16(a0, slot::hit_partner) != 0)) {
        uint32_t l = linked(a0);
        charge(12 + 8); // move.w $30(a1),d0; cmpi.w #32,d0
        if (!bcs_s(object_read16(l, state_word) < 32)) {
            uint32_t p = hitter(a0);
            if (p != 0) {
                round_boss_steps::sound(0x5F);
                put8(a0, flash, 0x10);
                pay(a0);
                if (take_damage(a0, get8(p, slot::hit_points))) end_of_life(a0);
            }
        }
    }
    cycle_charge_return();
}
