// The stage event controller's clocked colour states: two cycles over pairs of groups from ROM
// tables, a fixed pair, three blinkers (one endless, two with a lifetime, the second handing
// over to a child) and a chase of one lit group among four.
#include "game/types/t04ccca/local.h"

using namespace sp;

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
    group_lo(r, data16(first + i));
    group_lo(r, data16(second + i));
    i = uint16_t(i + 2);
    charge(4 + 8);
    if (!charge_branch_byte(i < 12)) i = 0;
    put16(a0, cycle_index, i);
    cycle_charge_return();
}

// addq.b #1,$32(a0); btst #1: bit 1 of the new blink count.
bool blink_on(uint32_t a0) {
    uint8_t c = add8(a0, blink_count, 1);
    charge(16);
    return (c & 0x02) != 0;
}

struct ChaseStep {
    uint16_t next;
    uint32_t lit;  // field of the group lit (OR 0x8000)
    uint32_t back; // field of the group put back to list 1
};

void chase(M68kRegs& r, const ChaseStep& s, bool mask_back) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, chase_timer)) return cycle_charge_return();
    put16(a0, chase_timer, 1);
    set_state(a0, s.next);
    if (s.next == 0x8C) {
        charge(16);
        if (!charge_branch_byte((object_read16(a0, 0x36) & 0x8000) == 0)) set_state(a0, 0x80);
    }
    group_hi(r, uint16_t(get16(a0, s.lit) | 0x8000));
    uint16_t back = get16(a0, s.back);
    if (mask_back) {
        back &= 0x0FFF;
        charge(8);
    }
    group_hi(r, uint16_t(back | 0x4000));
    cycle_charge_return();
}

} // namespace

// 0x04F88E: <what it does>
void cycle_group_pairs_a(M68kRegs& r) { cycle(r, 0x04F8D4, 0x04F8E4); }
// 0x04F912: <what it does>
void cycle_group_pairs_b(M68kRegs& r) { cycle(r, 0x04F958, 0x04F968); }

// 0x0503BC: <what it does>
void sp::apply_fixed_group_pair(M68kRegs& r) {
    group_hi(r, 0x40AA);
    group_hi(r, 0x40B0);
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x050418: <what it does>
void blink_fixed_groups(M68kRegs& r) {
    if (blink_on(r.a[0])) {
        group_lo(r, 0x8047);
        group_lo(r, 0x804A);
    } else {
        group_lo(r, 0x4047);
        group_lo(r, 0x404A);
    }
    cycle_charge_return();
}

// 0x050448: <what it does>
void blink_group_until_timeout(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t g = get16(a0, blink_group);
    if (blink_on(a0)) {
        group_lo(r, uint16_t(g | 0x8000));
        add8(a0, slot::hit_points, -1);
        return cycle_charge_return();
    }
    group_lo(r, uint16_t(g | 0x4000));
    if (count_wrapped8(a0, slot::hit_points)) free_slot(a0);
    cycle_charge_return();
}

// 0x0504B0: <what it does>
void blink_state_groups_then_spawn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t s = state_of(a0);
    uint32_t k = uint8_t(s - 0x90) >> 1;
    charge(8 + 8);
    bool high = s >= 0xA0;
    auto apply = [&](uint32_t table) {
        uint16_t g = data16(table + k);
        charge(14 + 8);
        if (charge_branch_byte(!high)) group_lo(r, g);
        else group_hi(r, g);
    };
    if (blink_on(a0)) {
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
        put16(a1, slot::state, data16(0x050542 + k));
    }
    free_slot(a0);
    cycle_charge_return();
}

namespace {
constexpr ChaseStep step_a = {0x84, 0x30, 0x36};
constexpr ChaseStep step_b = {0x88, 0x32, 0x30};
constexpr ChaseStep step_c = {0x8C, 0x34, 0x32};
constexpr ChaseStep step_d = {0x80, 0x36, 0x34};
} // namespace

// 0x050662: <what it does>
void chase_step_a(M68kRegs& r) { chase(r, step_a, true); }
// 0x050694: <what it does>
void chase_step_b(M68kRegs& r) { chase(r, step_b, false); }
// 0x0506C2: <what it does>
void chase_step_c(M68kRegs& r) { chase(r, step_c, false); }
// 0x0506FE: <what it does>
void chase_step_d(M68kRegs& r) { chase(r, step_d, false); }

M68K_ROUTINE(0x04F88E, cycle_group_pairs_a);
M68K_ROUTINE(0x04F912, cycle_group_pairs_b);
M68K_ROUTINE(0x0503BC, sp::apply_fixed_group_pair);
M68K_ROUTINE(0x050418, blink_fixed_groups);
M68K_ROUTINE(0x050448, blink_group_until_timeout);
M68K_ROUTINE(0x0504B0, blink_state_groups_then_spawn);
M68K_ROUTINE(0x050662, chase_step_a);
M68K_ROUTINE(0x050694, chase_step_b);
M68K_ROUTINE(0x0506C2, chase_step_c);
M68K_ROUTINE(0x0506FE, chase_step_d);
