// The aiming enemy 0x05FEA2, a piece of a six-piece target: its modes (set-up, target
// choice, attack script, sweep script) by sub_state, the choice between attacking the nearest
// player and sweeping when a player stands outside its front arc, the aim at the target and
// the sprite of the barrel position from the sprite set that the body's first piece names.
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t state_table = 0x060C42; // ROM longs by state byte & 0x3F
constexpr uint32_t mode_table = 0x060D38;  // ROM longs by sub_state
constexpr uint32_t sprite_sets = 0x060C6E; // ROM longs by (piece byte - 4) & 0x3F
constexpr uint32_t target_aim_y = 0x06114A; // ROM words: the target's aim point offsets
constexpr uint32_t target_aim_x = 0x06114C;
constexpr uint32_t own_aim_y = 0x06114E;    // ROM words: the own aim point offsets
constexpr uint32_t own_aim_x = 0x061150;
constexpr uint32_t sector_facings = 0x061152; // ROM bytes by angle >> 3

constexpr uint32_t outside_arc_flag = 0x3D; // byte: 1 when an active player stands outside the arc
constexpr uint32_t target_id = 0x44;   // byte: the nearest player's id
constexpr uint32_t muzzle_index = 0x3F; // byte: 0x10 from the set-up; this type does not read it

const uint32_t state_addresses[] = {0x060D22};
const M68kCallSet state_set = {state_addresses, 1};
const uint32_t mode_addresses[] = {0x060D48, 0x060D6E, 0x060E18, 0x060E52};
const M68kCallSet mode_set = {mode_addresses, 4};

void aiming_enemy_target_nearest(uint32_t a0) {
    charge(12); // tst.b $3D(a0)
    if (!beq_s(object_read8(a0, outside_arc_flag) == 0)) return cycle_charge_return();
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, z = 0, x = 0;
    charge_jsr_abs_l();
    find_nearest_player(d0, d1, d2, d3, d4, d5, d6, a0, a1, z, x);
    object_write8(a0, target_id, uint8_t(d0));
    object_write32(a0, slot::link, a1);
    charge(12 + 16); // move.b d0,$44(a0); move.l a1,$40(a0)
    cycle_charge_return();
}

} // namespace

void aiming_enemy_check_arc(uint32_t a0) {
    // Sign tests of the two differences: v outside 5 to 11 for every byte value.
    uint8_t v = get8(a0, target_facing);
    charge(4 + 8); // move.b d0,d1; subi.b #12,d1
    bool outside = bpl_s(int8_t(v - 12) >= 0);
    if (!outside) {
        charge(4 + 8); // move.b d0,d1; subi.b #5,d1
        outside = bmi_s(int8_t(v - 5) < 0);
    }
    if (outside) {
        put8(a0, outside_arc_flag, 1);
        put8(a0, sub_state, 3);
    }
    cycle_charge_return();
}

void aiming_enemy_aim_at_link(uint32_t a0) {
    uint32_t t = get32(a0, slot::link);
    uint32_t d0 = uint16_t(object_read16(t, slot::y) + data16(target_aim_y));
    uint32_t d1 = uint16_t(object_read16(t, slot::x) + data16(target_aim_x));
    uint32_t d2 = uint16_t(object_read16(a0, slot::y) + data16(own_aim_y));
    uint32_t d3 = uint16_t(object_read16(a0, slot::x) + data16(own_aim_x));
    // move.w $C(a1),d0; add.w target_aim_y,d0; move.w 8(a1),d1; add.w target_aim_x,d1;
    // move.w $C(a0),d2; add.w own_aim_y,d2; move.w 8(a0),d3; add.w own_aim_x,d3
    charge(12 + 16 + 12 + 16 + 12 + 16 + 12 + 16);
    uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    charge_jsr_abs_l();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    uint8_t d = uint8_t(d0);
    object_write8(a0, aim_angle, d);
    object_write8(a0, target_facing, data8(sector_facings + (d >> 3)));
    // move.b d0,$45(a0); moveq #0,d1; move.b d0,d1; lsr.b #3,d1; lea sector_facings,a1;
    // move.b 0(a1,d1.w),$46(a0)
    charge(12 + 4 + 4 + 12 + 12 + 22);
    cycle_charge_return();
}

void aiming_enemy_select_sprite(uint32_t a0) {
    uint32_t b = get32(a0, body_link);
    uint32_t p = (b + sign_extend16(object_read16(b, piece_offsets))) & 0xFFFFFF;
    charge(12 + 8); // move.w $44(a1),d0; adda.w d0,a1
    uint8_t k = uint8_t(object_read8(p, turret_facing) - 4);
    // moveq #0,d0; move.b $32(a1),d0; subq.b #4,d0; andi.b #$3F,d0; lsl.w #2,d0
    charge(4 + 12 + 4 + 8 + 10);
    uint32_t set = data32(sprite_sets + 4u * (k & 0x3F));
    charge(12 + 18); // lea sprite_sets,a1; movea.l 0(a1,d0.w),a1
    uint8_t f = get8(a0, turret_facing);
    put16_reg(a0, slot::sprite_code, data16(set + f));
    charge(4 + 14); // moveq #0,d0; move.w 0(a1,d0.w),d1
    cycle_charge_return();
}

// 0x060D22: mode dispatcher: runs the set-up, target choice, attack or sweep routine of its
// sub-state
void aiming_enemy_run_mode(uint32_t a0) {
    call_by_byte(a0, mode_table, sub_state, mode_set);
    cycle_charge_return();
}

// 0x060D48: set-up: barrel to position 8, player 1 as the target, then target choice
void aiming_enemy_setup(uint32_t a0) {
    put8(a0, turret_facing, 8);
    put8(a0, alt_sprite_attr, 0x0F);
    put8(a0, sub_state, 1);
    put8(a0, muzzle_index, 0x10);
    put32(a0, slot::link, players::slot_address(0));
    put16(a0, slot::hit_partner, 0);
    cycle_charge_return();
}

// 0x060D6E: target choice: aims at each active player, sweeps when one stands outside the front
// arc, else attacks the nearest
void aiming_enemy_choose_target(uint32_t a0) {
    put8(a0, sub_state, 2);
    put8(a0, sub_step, 0);
    put8(a0, outside_arc_flag, 0);
    for (uint8_t i = 0; i < 3; ++i) {
        charge(20); // btst #i,active_players_mask
        if (beq_s(((ram_read8(players::active_players_mask) >> i) & 1) == 0)) continue;
        put_address(a0, slot::link, players::slot_address(i));
        charge_bsr_w();
        aiming_enemy_aim_at_link(a0);
        call(aiming_enemy_check_arc, a0);
    }
    call(aiming_enemy_target_nearest, a0);
    charge_bsr_w();
    aiming_enemy_select_sprite(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x060D22, t05e384_steps::aiming_enemy_run_mode);
M68K_ROUTINE(0x060D48, t05e384_steps::aiming_enemy_setup);
M68K_ROUTINE(0x060D6E, t05e384_steps::aiming_enemy_choose_target);

// 0x05FEA2: aiming enemy handler: runs the routine that the ROM table names for its state byte
void aiming_enemy_05FEA2_update(uint32_t a0) {
    using namespace t05e384_steps;
    call_by_byte<0x3F>(a0, state_table, target::state_byte, state_set);
    cycle_charge_return();
}
M68K_ROUTINE(0x05FEA2, aiming_enemy_05FEA2_update);
