// The homing enemy 0x068FC6, its attacks: stalking the nearest player in eight directions,
// turning, firing an eight-way shot from an animation, dashing, recoiling, and circling the
// player after three hits or while the withdraw flag is set.
#include <utility>

#include "game/types/t004302/homing_local.h"

namespace t004302_steps {

using namespace homing_enemy;

namespace {

constexpr uint32_t fire_lists = 0x069E64; // ROM longs by heading sector

// heading += the turn_toward_dir8 step toward aim_dir.
void turn_to_aim(uint32_t a0) {
    uint32_t d0 = object_read8(a0, slot::heading), d1 = object_read8(a0, aim_dir), d2 = 0, a1 = 0;
    charge(12 + 12); // move.b $25(a0),d0; move.b $44(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir8(d0, d1, d2, a1);
    add8_reg(a0, slot::heading, uint8_t(d0));
}

// aim_dir := dir8 of the direction to the player.
uint8_t aim_at(uint32_t a0, uint32_t player) {
    uint8_t d = dir8(angle_to(a0, player));
    put8_reg(a0, aim_dir, d);
    return d;
}

// The firing animation; true when its list started over.
bool animate_and_fire(uint32_t a0) {
    uint32_t s = sector(get8(a0, slot::heading));
    charge(12 + 12 + 18); // lsr.b #3,d0; lea fire_lists,a1; movea.l (a1,d0.w),a1
    if (beq_s(animate_list_in_a1(a0, data32(fire_lists + 4 * s), 7))) return true;
    charge(16); // cmpi.b #$10,$4F(a0)
    if (beq_s(object_read8(a0, slot::anim_index) == 0x10)) {
        charge(12); // tst.b $4E(a0)
        if (beq_s(object_read8(a0, slot::anim_timer) == 0))
        {
            rt::charge(8); // move.w #record,d0
            call_steps::spawn_in_d0_untested(a0, uint16_t(0x3700 + 16 * s));
        }
    }
    return false;
}

void fire(uint32_t a0, Imm16 next, bool key_from_y_after) {
    call(homing_enemy_068FC6_hover, a0);
    if (animate_and_fire(a0)) set_state(a0, next);
    call(homing_enemy_068FC6_take_hit, a0);
    if (key_from_y_after) key_from_y(a0);
    else key_clear(a0);
    cycle_charge_return();
}

} // namespace

void homing_enemy_068FC6_turn_and_retarget(uint32_t a0) {
    turn_to_aim(a0);
    if (field_steps::count_reloaded8(a0, countdown, 15)) aim_at(a0, nearest_player(a0).slot);
    cycle_charge_return();
}

void homing_enemy_068FC6_check_player_ahead(uint32_t a0) {
    if (!field_steps::count_reloaded8(a0, countdown_2, 31)) return cycle_charge_return();
    Nearest n = nearest_player(a0);
    uint8_t a = dir8(angle_to(a0, n.slot, true));
    int e = int8_t(uint8_t(a - object_read8(a0, slot::heading)));
    uint8_t off = uint8_t(e < 0 ? -e : e); // -128 stays 0x80
    charge(12); // sub.b $25(a0),d0
    if (!bpl_s(e >= 0)) charge(4); // bpl.s; neg.b d0
    charge(8); // cmpi.b #24,d0
    if (!bcs_s(off < 24)) return cycle_charge_return();
    put16(a0, anim_word, 0);
    set_state(a0, 0x14);
    charge(8); // subi.w #96,d1
    uint16_t away = magnitude(uint16_t(n.distance - 96));
    charge(8); // cmpi.w #32,d1
    if (!bcs_s(away < 32)) {
        put8(a0, countdown, 3);
        set_state(a0, 0x18);
        call(homing_enemy_068FC6_animate_a, a0);
    }
    cycle_charge_return();
}

void homing_enemy_068FC6_check_orbit_start(uint32_t a0) {
    if (!homing_withdrawing()) {
        uint8_t hits = get8(a0, orbit_angle);
        charge(8); // cmpi.b #3,d0
        if (bcs_s(hits < 3)) return cycle_charge_return();
    }
    put16(a0, countdown, 0);
    put16(a0, anim_word, 0);
    set_state(a0, 0x28);
    uint8_t d = aim_at(a0, nearest_player(a0).slot);
    put8_reg(a0, orbit_angle, uint8_t(d + 0x80));
    put8_reg(a0, orbit_time, uint8_t((random() & 0x3F) + 0x40));
    set_orbit_turn(a0);
    cycle_charge_return();
}

void homing_enemy_068FC6_orbit_step(uint32_t a0) {
    if (!field_steps::count_reloaded8(a0, countdown_2, 3)) return cycle_charge_return();
    add8(a0, countdown, 4);
    uint8_t r = uint8_t((velocity(from_field(a0, countdown), 0x88).x >> 16) - 0x58);
    charge(4 + 8); // swap d2; subi.b #$58,d2
    add8_reg(a0, orbit_angle, get8(a0, orbit_turn));
    if (homing_withdrawing()) r = 0xD0;
    uint32_t p = nearest_player(a0).slot;
    Velocity v = velocity(from_field(a0, orbit_angle), in_register(r));
    uint32_t l = get32(a0, slot::link);
    object_write32(l, slot::target_x, object_read32(p, slot::x) + v.x);
    charge(16 + 8 + 16); // move.l 8(a1),d0; add.l d2,d0; move.l d0,$38(a2)
    object_write32(l, slot::target_y, object_read32(p, slot::y) + v.y);
    charge(16 + 8 + 16); // move.l $C(a1),d0; add.l d3,d0; move.l d0,$3C(a2)
    aim_at(a0, p);
    turn_to_aim(a0);
    cycle_charge_return();
}

void homing_enemy_068FC6_dash_step(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, countdown, 31)) {
        Velocity v = velocity(loaded(get8(a0, slot::heading)), 0xB8, true);
        uint32_t l = get32(a0, slot::link);
        object_write32(l, slot::target_x, object_read32(a0, slot::x) + v.x);
        charge(16 + 8 + 16); // move.l 8(a0),d0; add.l d2,d0; move.l d0,$38(a1)
        object_write32(l, slot::target_y, object_read32(a0, slot::y) + v.y);
        charge(16 + 8 + 16); // move.l $C(a0),d0; add.l d3,d0; move.l d0,$3C(a1)
        next_state(a0);
    }
    cycle_charge_return();
}

void homing_enemy_068FC6_recoil_count(uint32_t a0) {
    call(homing_enemy_068FC6_animate_a, a0);
    if (count_wrapped8(a0, countdown)) {
        put16(a0, countdown, 0);
        put16(a0, orbit_time, 0);
        put16(a0, anim_word, 0);
        set_state(a0, 0x10);
    }
    cycle_charge_return();
}

void homing_enemy_068FC6_count_turn_time(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, countdown_2, 15)) next_state(a0);
    cycle_charge_return();
}

// 0x0695F2: the stalk: hovers, turns and retargets, animates, watches for a player ahead and the
// orbit's start, takes hits and clears the draw key
void homing_enemy_068FC6_stalk(uint32_t a0) {
    call(homing_enemy_068FC6_hover, a0);
    call(homing_enemy_068FC6_turn_and_retarget, a0);
    call(homing_enemy_068FC6_animate_d, a0);
    call(homing_enemy_068FC6_check_player_ahead, a0);
    call(homing_enemy_068FC6_check_orbit_start, a0);
    call(homing_enemy_068FC6_take_hit, a0);
    key_clear(a0);
    cycle_charge_return();
}

// 0x0695C4: the turn: hovers, turns and retargets, animates, counts the turn time (16 frames, then
// state + 4), takes hits and clears the draw key
void homing_enemy_068FC6_turn(uint32_t a0) {
    call(homing_enemy_068FC6_hover, a0);
    call(homing_enemy_068FC6_turn_and_retarget, a0);
    call(homing_enemy_068FC6_animate_d, a0);
    call(homing_enemy_068FC6_count_turn_time, a0);
    call(homing_enemy_068FC6_take_hit, a0);
    key_clear(a0);
    cycle_charge_return();
}

// 0x06971E: hovers, animates and fires, and takes hits; state 0x20 once the list has run; clears
// the draw key
void homing_enemy_068FC6_fire_a(uint32_t a0) { fire(a0, 0x20, false); }
// 0x0696FC: hovers, animates and fires, and takes hits; state 0x10 once the list has run; keys the
// draw from y
void homing_enemy_068FC6_fire_b(uint32_t a0) { fire(a0, 0x10, true); }

// 0x069922: the orbit: hovers, animates and steps round the orbit; when the orbit time runs out,
// state + 4 from angle 0
void homing_enemy_068FC6_orbit(uint32_t a0) {
    call(homing_enemy_068FC6_hover, a0);
    call(homing_enemy_068FC6_animate_c, a0);
    call(homing_enemy_068FC6_orbit_step, a0);
    key_clear(a0);
    if (count_wrapped8(a0, orbit_time)) {
        put8(a0, orbit_angle, 0);
        put16(a0, countdown, 0);
        next_state(a0);
    }
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x0695F2, t004302_steps::homing_enemy_068FC6_stalk);
M68K_ROUTINE(0x0695C4, t004302_steps::homing_enemy_068FC6_turn);
M68K_ROUTINE(0x06971E, t004302_steps::homing_enemy_068FC6_fire_a);
M68K_ROUTINE(0x0696FC, t004302_steps::homing_enemy_068FC6_fire_b);
M68K_ROUTINE(0x069922, t004302_steps::homing_enemy_068FC6_orbit);
