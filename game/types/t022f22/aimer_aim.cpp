// How the multi-mode aimer chooses its target: the rotation of twelve positions kept in the
// stage-wide group_hit_index, each naming a player, with the facing window of the mode; and
// the three sweeps over the players in a fixed order with their accepted facings, falling back
// to the nearest player.
#include <utility>

#include "game/players/player_record.h"
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

constexpr uint32_t rotation_test_table = 0x023CD4;   // ROM longs: the player test by position
constexpr uint32_t rotation_target_table = 0x023CA4; // ROM longs: the player slot by position
constexpr uint32_t window_low_table = 0x023C80;      // ROM bytes by mode
constexpr uint32_t window_high_table = 0x023C8C;     // ROM bytes by mode
constexpr uint32_t default_facing_table = 0x023C98;  // ROM bytes by mode
constexpr uint32_t rotation_positions = 12;

const uint32_t test_addresses[] = {0x023D04, 0x023D0E, 0x023D18};
const M68kCallSet test_set = {test_addresses, 3};

// btst #n,active_players_mask: Z clear while the player is active, for the caller's branch.
ZFlag player_active(Imm8 bit) {
    charge(20); // btst #n,active_players_mask
    return btst_flag(ram_read8(players::active_players_mask) & bit.value);
}

// The player test that `address` names, its Z for the caller's branch.
ZFlag run_player_test(uint32_t address) {
    charge_jsr_ind(); // jsr (a1)
    // An address outside the set runs nothing and counts as no player (the Z of a clear bit):
    // the port's own guard `!test_set.contains(address)`.
    if (!test_set.contains(address)) return btst_flag(0);
    if (address == 0x023D04) return object_022F22_player1_active();
    if (address == 0x023D0E) return object_022F22_player2_active();
    return object_022F22_player3_active();
}

void aim(M68kRegs& r) {
    charge_jsr_abs_l();
    aim_at_target(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0], r.a[1], r.a[2]);
}

void object_022F22_aim_rotation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put32(a0, slot::link, 0);
    uint8_t m = get8(a0, mode);
    uint8_t i = ram_read8(aim::group_hit_index);
    charge(16); // move.b group_hit_index,d1
    uint32_t passes = 11;
    // Both ways out of the dbf leave d7 at 0xFFFF: a qualifying pass also counts itself in d5,
    // tested after the loop, the form of the sweep turret's look-out.
    uint8_t qualified = 0;
    charge(4 + 4); // moveq #11,d7; moveq #0,d5
    for (;;) {
        // Positions past the tables (the byte left at 12 or more by other types) are read at
        // the position modulo 12.
        uint32_t k = (uint32_t(i % rotation_positions) * 4) & 0xFF;
        // move.b d1,d2; add.b d2,d2; add.b d2,d2; lea rotation_test_table,a1; movea.l (a1,d2.w),a1
        charge(4 + 4 + 4 + 12 + 18);
        if (!beq_s(run_player_test(data32(rotation_test_table + k)))) { // beq.s: not in play
            put32_reg(a0, slot::link, data32(rotation_target_table + k));
            aim(r);
            uint8_t f = get8(a0, target_facing);
            uint8_t lo = data8(window_low_table + m), hi = data8(window_high_table + m);
            charge(12 + 4 + 14); // lea window_low_table,a2; move.b d0,d3; sub.b (a2,d6.w),d3
            if (!bmi_s(((f - lo) & 0x80) != 0)) { // bmi.s
                charge(4 + 14); // move.b d0,d3; sub.b 12(a2,d6.w),d3
                if (!bpl_s(((f - hi) & 0x80) == 0)) { // bpl.s
                    passes = 0;
                    ++qualified;
                    charge(4 + 4); // addq.b #1,d5; moveq #0,d7
                }
            }
        }
        i = uint8_t(i + 1);
        charge(4 + 8); // addq.b #1,d1; cmpi.b #12,d1
        if (!bne_s(i != 12)) {
            i = 0;
            charge(4); // moveq #0,d1
        }
        ram_write8(aim::group_hit_index, i);
        charge(16); // move.b d1,group_hit_index
        if (!charge_dbcc(passes)) { // dbf d7
            charge(4); // tst.b d5
            if (!bne_s(rt::tst_b(qualified))) { // bne.s past the default facing
                charge(12 + 14); // lea default_facing_table,a2; move.b (a2,d6.w),d0
                put8_reg(a0, target_facing, data8(default_facing_table + m));
            }
            break;
        }
    }
    cycle_charge_return();
}

// 0x02356C: aims with the rotating aim, then the next step
void object_022F22_aim_rotation_step(M68kRegs& r) {
    charge_bsr_w();
    object_022F22_aim_rotation(r);
    next(r.a[0], step);
    cycle_charge_return();
}

// The aim of a sweep: the muzzle entry and entry 0 of `muzzles`, the facing from `facings`.
void aim_variant(M68kRegs& r, uint32_t muzzles, uint32_t facings) {
    uint32_t a0 = r.a[0], x = 0;
    uint32_t t = get32(a0, slot::link);
    r.a[2] = t;
    uint32_t k = get8(a0, muzzle_index);
    r.d[0] = set_low_word(r.d[0], uint16_t(object_read16(t, slot::y) + data16(muzzles)));
    r.d[1] = set_low_word(r.d[1], uint16_t(object_read16(t, slot::x) + data16(muzzles + 2)));
    r.d[2] = set_low_word(r.d[2], uint16_t(object_read16(a0, slot::y) + data16(muzzles + k)));
    r.d[3] = set_low_word(r.d[3], uint16_t(object_read16(a0, slot::x) + data16(muzzles + 2 + k)));
    // lea muzzles,a1; move.w $C(a2),d0; add.w (a1),d0; move.w 8(a2),d1; add.w 2(a1),d1;
    // move.w $C(a0),d2; add.w (a1,d4.w),d2; move.w 8(a0),d3; add.w 2(a1,d4.w),d3
    charge(12 + 12 + 8 + 12 + 12 + 12 + 14 + 12 + 14);
    charge_jsr_abs_l();
    angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    uint8_t angle = uint8_t(r.d[0]);
    object_write8(a0, aim_angle, angle);
    r.d[1] = angle >> 3;
    r.a[1] = facings;
    object_write8(a0, target_facing, data8(facings + (angle >> 3)));
    // move.b d0,$45(a0); moveq #0,d1; move.b d0,d1; lsr.b #3,d1; lea facings,a1;
    // move.b (a1,d1.w),$46(a0)
    charge(12 + 4 + 4 + 12 + 12 + 22);
    cycle_charge_return();
}

void object_022F22_aim_variant_a(M68kRegs& r) { aim_variant(r, 0x023F48, 0x023F68); }
void object_022F22_aim_variant_b(M68kRegs& r) { aim_variant(r, 0x023FD4, 0x023FF4); }
void object_022F22_aim_variant_c(M68kRegs& r) { aim_variant(r, 0x024060, 0x024080); }

using PlayerTest = ZFlag (*)();
using Variant = void (*)(M68kRegs&);
struct Sweep {
    PlayerTest tests[3];
    uint32_t slots[3];
    uint8_t accepted[3];
    uint32_t accepted_count;
    Variant variant;
};

template <const Sweep& s> void sweep(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    // One player's try: true when its test passed and the aim at its slot found an accepted
    // facing.
    auto try_player = [&](PlayerTest test, Imm32 player) {
        charge_bsr_w();
        if (!bne_s(test())) return false;
        put32(a0, slot::link, player);
        charge_bsr_w();
        s.variant(r);
        uint8_t f = get8(a0, target_facing);
        for (uint32_t j = 0; j < s.accepted_count; ++j) {
            charge(8); // cmpi.b #accepted,d0
            if (beq_s(f == s.accepted[j])) return true;
        }
        return false;
    };
    if (try_player(s.tests[0], s.slots[0]) || try_player(s.tests[1], s.slots[1]) ||
        try_player(s.tests[2], s.slots[2]))
        return cycle_charge_return();
    charge_jsr_abs_l();
    choose_target_player(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1]);
    charge_bsr_w();
    s.variant(r);
    copy8(a0, facing, a0, target_facing);
    set_bits(a0, aim_flags, 0x01);
    cycle_charge_return();
}

constexpr uint32_t p1 = player_slots, p2 = player_slots + 0x60, p3 = player_slots + 0xC0;

constexpr Sweep sweep_a = {{object_022F22_player1_active, object_022F22_player2_active,
                            object_022F22_player3_active},
                           {p1, p2, p3},
                           {8, 12, 0},
                           2,
                           object_022F22_aim_variant_a};
constexpr Sweep sweep_b = {{object_022F22_player2_active, object_022F22_player3_active,
                            object_022F22_player1_active},
                           {p2, p3, p1},
                           {4, 8, 0},
                           2,
                           object_022F22_aim_variant_b};
constexpr Sweep sweep_c = {{object_022F22_player3_active, object_022F22_player1_active,
                            object_022F22_player2_active},
                           {p3, p1, p2},
                           {4, 8, 12},
                           3,
                           object_022F22_aim_variant_c};

void object_022F22_aim_sweep_a(M68kRegs& r) { sweep<sweep_a>(r); }
void object_022F22_aim_sweep_b(M68kRegs& r) { sweep<sweep_b>(r); }
void object_022F22_aim_sweep_c(M68kRegs& r) { sweep<sweep_c>(r); }

void sweep_step(M68kRegs& r, Variant s) {
    charge_bsr_w();
    s(r);
    next(r.a[0], step);
    cycle_charge_return();
}
// 0x023582: aims with sweep A, then the next step
void object_022F22_aim_sweep_a_step(M68kRegs& r) { sweep_step(r, object_022F22_aim_sweep_a); }
// 0x023598: aims with sweep B, then the next step
void object_022F22_aim_sweep_b_step(M68kRegs& r) { sweep_step(r, object_022F22_aim_sweep_b); }
// 0x0235AE: aims with sweep C, then the next step
void object_022F22_aim_sweep_c_step(M68kRegs& r) { sweep_step(r, object_022F22_aim_sweep_c); }

} // namespace

// 0x023D04: the rotation's test of player 1: Z clear while player 1 is active
ZFlag object_022F22_player1_active() {
    ZFlag on = player_active(0x01);
    cycle_charge_return();
    return on;
}
// 0x023D0E: the rotation's test of player 2: Z clear while player 2 is active
ZFlag object_022F22_player2_active() {
    ZFlag on = player_active(0x02);
    cycle_charge_return();
    return on;
}
// 0x023D18: the rotation's test of player 3: Z clear while player 3 is active
ZFlag object_022F22_player3_active() {
    ZFlag on = player_active(0x04);
    cycle_charge_return();
    return on;
}

M68K_ROUTINE(0x02356C, object_022F22_aim_rotation_step);
M68K_ROUTINE(0x023582, object_022F22_aim_sweep_a_step);
M68K_ROUTINE(0x023598, object_022F22_aim_sweep_b_step);
M68K_ROUTINE(0x0235AE, object_022F22_aim_sweep_c_step);
