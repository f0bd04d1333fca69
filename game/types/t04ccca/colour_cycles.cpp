// The stage event controller's clocked colour states: two cycles over pairs of groups from ROM
// tables, a fixed pair, three blinkers (one endless, two with a lifetime, the second handing
// over to a child) and a chase of one lit group among four.
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t cycle_timer = 0x30; // word
constexpr uint32_t cycle_index = 0x32; // word: 0-10 in steps of 2
constexpr uint32_t blink_group = 0x30; // word
constexpr uint32_t blink_count = 0x32; // byte
constexpr uint32_t chase_timer = 0x38; // word

void cycle(M68kRegs& r, uint32_t first, uint32_t second) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, cycle_timer)) return cycle_charge_return();
    put16(a0, cycle_timer, 1);
    uint16_t i = get16(a0, cycle_index);
    uint16_t g = data16(word_indexed(first, i));
    charge(12 + 14); // lea first,a1; move.w 0(a1,d1.w),d0
    group_lo_in_d0(r, g);
    g = data16(word_indexed(second, i));
    charge(12 + 14); // lea second,a1; move.w 0(a1,d1.w),d0
    group_lo_in_d0(r, g);
    i = uint16_t(i + 2);
    charge(4 + 8); // addq.w #2,d1; cmpi.w #12,d1
    if (!bcs_s(i < 12)) i = 0;
    put16_reg(a0, cycle_index, i);
    cycle_charge_return();
}

// addq.b #1,$32(a0); btst #1,$32(a0): the Z of bit 1 of the new blink count, for the caller's
// beq.s to the arm of a clear bit.
ZFlag blink_on(uint32_t a0) {
    uint8_t c = add8(a0, blink_count, 1);
    charge(16); // btst #1,$32(a0)
    return btst_flag(c & 0x02);
}

struct ChaseStep {
    Imm16 next;
    uint32_t lit;  // field of the group lit (OR 0x8000)
    uint32_t back; // field of the group put back to list 1
};

template <const ChaseStep& s>
void chase(M68kRegs& r, bool mask_back) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, chase_timer)) return cycle_charge_return();
    put16(a0, chase_timer, 1);
    set_state(a0, s.next);
    if (s.next.value == 0x8C) {
        charge(16); // btst #7,$36(a0)
        if (!beq_s(rt::btst_flag(object_read16(a0, chase_g4) & 0x8000))) set_state(a0, 0x80);
    }
    uint16_t lit = get16(a0, s.lit);
    charge(8); // ori.w #$8000,d0
    group_hi_in_d0(r, uint16_t(lit | 0x8000));
    uint16_t back = get16(a0, s.back);
    if (mask_back) {
        back &= 0x0FFF;
        charge(8); // andi.w #$FFF,d0
    }
    charge(8); // ori.w #$4000,d0
    group_hi_in_d0(r, uint16_t(back | 0x4000));
    cycle_charge_return();
}

} // namespace

// 0x04F88E: colour cycle: every second run loads the next pair of groups from the tables
// 0x04F8D4 and 0x04F8E4, six steps over and over
void cycle_group_pairs_a(M68kRegs& r) { cycle(r, 0x04F8D4, 0x04F8E4); }
// 0x04F912: colour cycle like cycle_group_pairs_a over the tables 0x04F958 and 0x04F968
void cycle_group_pairs_b(M68kRegs& r) { cycle(r, 0x04F958, 0x04F968); }

// 0x0503BC: loads the groups 0x40AA and 0x40B0 and moves on to the next state
void t04ccca_steps::apply_fixed_group_pair(M68kRegs& r) {
    group_hi(r, 0x40AA);
    group_hi(r, 0x40B0);
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x050418: blinks the groups 0x47 and 0x4A for as long as the state lasts
// (beq.s to the clear arm; each arm ends in its own rts)
void blink_fixed_groups(M68kRegs& r) {
    if (!beq_s(blink_on(r.a[0]))) {
        group_lo(r, 0x8047);
        group_lo(r, 0x804A);
        return cycle_charge_return();
    }
    group_lo(r, 0x4047);
    group_lo(r, 0x404A);
    cycle_charge_return();
}

// 0x050448: blinks the group in +0x30 until the lifetime in +0x11 runs out, then frees the
// slot
void blink_group_until_timeout(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t g = get16(a0, blink_group);
    if (!beq_s(blink_on(a0))) { // beq.s: bit 1 clear
        charge(8); // ori.w #$8000,d0
        group_lo_in_d0(r, uint16_t(g | 0x8000));
        add8(a0, slot::hit_points, -1);
        return cycle_charge_return();
    }
    charge(8); // ori.w #$4000,d0
    group_lo_in_d0(r, uint16_t(g | 0x4000));
    if (count_wrapped8(a0, slot::hit_points)) free_slot(a0);
    cycle_charge_return();
}

// 0x0504B0: blinks a group chosen by the state word until the lifetime runs out, then
// spawns a child with a state from the table 0x050542 and frees the slot
void blink_state_groups_then_spawn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    // The state word is read once, into d1, and kept whole in d2 for the compare with 0xA0
    // while d1 becomes the table offset.
    uint16_t s = state_of(a0); // move.w $20(a0),d1
    charge(4); // move.w d1,d2
    uint32_t k = uint8_t(s - 0x90) >> 1;
    charge(8 + 8); // subi.b #$90,d1; lsr.b #1,d1
    auto apply = [&](uint32_t table) {
        uint16_t g = data16(table + k);
        charge(12 + 14 + 8); // lea table,a1; move.w 0(a1,d1.w),d0; cmpi.w #$A0,d2
        if (bcs_s(cmp_w(s, 0xA0))) { // bcs.s: a state word below 0xA0
            group_lo_in_d0(r, g);
        } else {
            group_hi_in_d0(r, g);
            charge_bra(); // bra.s: over the lo call
        }
    };
    if (!beq_s(blink_on(a0))) { // beq.s: bit 1 clear
        apply(0x05058C);
        add8(a0, slot::hit_points, -1);
        return cycle_charge_return();
    }
    apply(0x050580);
    if (!count_wrapped8(a0, slot::hit_points)) return cycle_charge_return();
    apply(0x05058C);
    uint32_t a1 = spawn(r, 0x30D0);
    if (a1 != 0) {
        set_bits(a1, slot::sprite_attr, 0x40);
        object_write16(a1, slot::state, data16(0x050542 + k));
        charge(12 + 22); // lea $050542,a2; move.w 0(a2,d1.w),$20(a1)
    }
    free_slot(a0);
    cycle_charge_return();
}

namespace {
constexpr ChaseStep step_a = {0x84, chase_g1, chase_g4};
constexpr ChaseStep step_b = {0x88, chase_g2, chase_g1};
constexpr ChaseStep step_c = {0x8C, chase_g3, chase_g2};
constexpr ChaseStep step_d = {0x80, chase_g4, chase_g3};
} // namespace

// 0x050662: chase step: lights G1, puts G4 back and moves on to the next step
void chase_step_a(M68kRegs& r) { chase<step_a>(r, true); }
// 0x050694: chase step: lights G2 and puts G1 back
void chase_step_b(M68kRegs& r) { chase<step_b>(r, false); }
// 0x0506C2: chase step: lights G3 and puts G2 back; goes back to the first step when G4 has
// bit 15 set
void chase_step_c(M68kRegs& r) { chase<step_c>(r, false); }
// 0x0506FE: chase step: lights G4, puts G3 back and goes back to the first step
void chase_step_d(M68kRegs& r) { chase<step_d>(r, false); }

M68K_ROUTINE(0x04F88E, cycle_group_pairs_a);
M68K_ROUTINE(0x04F912, cycle_group_pairs_b);
M68K_ROUTINE(0x0503BC, t04ccca_steps::apply_fixed_group_pair);
M68K_ROUTINE(0x050418, blink_fixed_groups);
M68K_ROUTINE(0x050448, blink_group_until_timeout);
M68K_ROUTINE(0x0504B0, blink_state_groups_then_spawn);
M68K_ROUTINE(0x050662, chase_step_a);
M68K_ROUTINE(0x050694, chase_step_b);
M68K_ROUTINE(0x0506C2, chase_step_c);
M68K_ROUTINE(0x0506FE, chase_step_d);
