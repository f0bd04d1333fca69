// The homing enemy 0x068FC6, its core: the anchor it spawns and hangs below, the set-ups, the
// hover that places it on the anchor every frame, the damage step with its knock-back and
// wreck, the animations by heading and the turn and glide states; and the handler with its
// inline states, the anchor's keep-alive and the distance test.
#include <utility>

#include "game/routine.h"
#include "game/types/t004302/homing_local.h"

namespace t004302_steps {

using namespace homing_enemy;

namespace {

constexpr uint32_t table = 0x069024; // ROM longs by state

const uint32_t addresses[] = {0x06900E, 0x069084, 0x069108, 0x06916C, 0x069222,
                              0x069286, 0x0692A6, 0x069356, 0x06936A, 0x06951E, 0x06955E,
                              0x06956A, 0x069580, 0x0695C4, 0x0695F2, 0x0696FC, 0x06971E,
                              0x069740, 0x06978A, 0x0697BC, 0x06986C, 0x069922};
const M68kCallSet state_set = {addresses, 22};

// The anchor from record 0x3D60, linked and set up: 24 pixels above the enemy, its target its
// own position. False when the pool was full.
[[nodiscard]] bool spawn_anchor(uint32_t a0) {
    uint32_t l = spawn(a0, 0x3D60);
    if (l == 0) return false;
    object_write32(a0, slot::link, l);
    charge(16); // move.l a1,$40(a0)
    put16(l, slot::state, 0x58);
    put16(l, anchor_keep_alive, 31);
    put8(l, slot::cull_margin, 0);
    put16(l, slot::sprite_code, 0x0CDC);
    put8(l, slot::spawn_param, 0x20);
    add16(l, slot::y, -24);
    object_write32(l, slot::target_x, object_read32(l, slot::x));
    object_write32(l, slot::target_y, object_read32(l, slot::y));
    charge(28 + 28); // move.l 8(a1),$38(a1); move.l $C(a1),$3C(a1)
    put32(a0, hover_drop, 0x00180000);
    return true;
}

// The anchor's target := the view centre (whole words) moved by vector(d, 0xC0).
void anchor_target_from_centre(uint32_t a0, uint8_t d) {
    uint32_t l = get32(a0, slot::link);
    object_write16(l, slot::target_x, ram_read16(camera::view_centre_x));
    object_write16(l, slot::target_y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,$38(a1); move.w view_centre_y,$3C(a1)
    Velocity v = velocity(in_register(d), 0xC0);
    add32_reg(l, slot::target_x, v.x);
    add32_reg(l, slot::target_y, v.y);
}

void to_view_centre(uint32_t a0) {
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,8(a0); move.w view_centre_y,$C(a0)
}

// The heading and the aim := a direction computed in a register, or a constant.
void face(uint32_t a0, uint8_t d) {
    put8_reg(a0, slot::heading, d);
    put8_reg(a0, aim_dir, d);
}
void face_immediate(uint32_t a0, Imm8 d) {
    put8(a0, slot::heading, d);
    put8(a0, aim_dir, d);
}

// The withdraw test of the set-ups: true when the enemy freed itself.
bool withdrawn(uint32_t a0) {
    if (!homing_withdrawing()) return false;
    free_slot(a0);
    return true;
}

// asr.l #shift,d0: 8 + 2 per bit.
template <int shift>
void charge_asr_l() {
    static_assert(shift == 4 || shift == 5);
    if constexpr (shift == 4)
        charge(16); // asr.l #4,d0
    else
        charge(18); // asr.l #5,d0
}

template <int shift>
void hover(uint32_t a0, bool trail) {
    uint32_t l = get32(a0, slot::link);
    int32_t dx = int32_t(object_read32(l, slot::target_x) - object_read32(l, slot::x)) >> shift;
    charge(16 + 18); // move.l $38(a1),d0; sub.l 8(a1),d0
    charge_asr_l<shift>();
    add32_reg(l, slot::x, uint32_t(dx));
    int32_t dy = int32_t(object_read32(l, slot::target_y) - object_read32(l, slot::y)) >> shift;
    charge(16 + 18); // move.l $3C(a1),d1; sub.l $C(a1),d1
    charge_asr_l<shift>();
    add32_reg(l, slot::y, uint32_t(dy));
    if (trail) {
        charge(20); // btst #1,vblank_count+1
        bool quiet = bne_s((ram_read8(core::vblank_count + 1) & 0x02) != 0);
        if (!quiet) {
            uint16_t code = get16(a0, slot::sprite_code);
            charge(8); // cmpi.w #$BA0,d0
            if (!bcc_s(code >= 0x0BA0)) {
                int16_t hx = int16_t(uint32_t(dx) >> 16), hy = int16_t(uint32_t(dy) >> 16);
                int sum = (hx < 0 ? -hx : hx) + (hy < 0 ? -hy : hy);
                // swap leaves N from bit 31 of its result, the fraction's top bit: the sign of
                // the whole-pixel word is decided by a tst.w of its own.
                charge(4 + 4); // swap d2; tst.w d2
                if (!bpl_s(rt::tst_w(uint16_t(hx)))) charge(4); // bpl.s; neg.w d2
                charge(4 + 4); // swap d3; tst.w d3
                if (!bpl_s(rt::tst_w(uint16_t(hy)))) charge(4); // bpl.s; neg.w d3
                charge(4 + 8); // add.w d3,d2; cmpi.w #3,d2
                if (!bcs_s(rt::lo_w(sum, 3))) {
                    uint32_t c = spawn(a0, 0x3690);
                    if (c != 0) {
                        put16(c, slot::state, 4);
                        object_write16(c, slot::sprite_code, uint16_t(code + 0x120));
                        // move.w $26(a0),d0; addi.w #$120,d0; move.w d0,$26(a1)
                        charge(12 + 8 + 12);
                    }
                }
            }
        }
    }
    add8(a0, sway_phase_x, 4);
    Velocity sx = velocity(from_field(a0, sway_phase_x), 0x40);
    l = get32(a0, slot::link);
    uint32_t lx = add32_reg(l, slot::x, sx.x);
    object_write32(a0, slot::x, lx);
    charge(28); // move.l 8(a1),8(a0)
    add8(a0, sway_phase_y, 6);
    Velocity sy = velocity(from_field(a0, sway_phase_y), 0x60);
    uint32_t y = object_read32(l, slot::y) + object_read32(a0, hover_drop) + sy.x;
    object_write32(a0, slot::y, y);
    charge(16 + 18 + 8 + 16); // move.l $C(a1),d0; add.l $34(a0),d0; add.l d2,d0; move.l d0,$C(a0)
    cycle_charge_return();
}

void animate_by(uint32_t a0, uint32_t lists) {
    uint32_t s = sector(get8(a0, slot::heading));
    charge(10 + 8); // lsr.b #2,d0; andi.w #$FF,d0
    charge(12 + 8); // lea lists,a1; adda.w d0,a1
    animate_list_in_a1(a0, lists + 8 * s, 7);
    cycle_charge_return();
}

void turn_animation(uint32_t a0, uint32_t lists, bool to_stalk) {
    call(homing_enemy_068FC6_hover, a0);
    key_clear(a0);
    uint32_t s = sector(get8(a0, slot::heading));
    charge(8 + 8); // lsr.b #1,d0; andi.w #$FF,d0
    charge(12 + 8); // lea lists,a1; adda.w d0,a1
    if (!bne_s(animate_list_in_a1(a0, lists + 16 * s, 1))) {
        if (to_stalk) {
            set_state(a0, 0x10);
            put8(a0, orbit_angle, 0);
        } else {
            next_state(a0);
        }
    }
    cycle_charge_return();
}

} // namespace

void homing_enemy_068FC6_hover(uint32_t a0) { hover<4>(a0, true); }
void homing_enemy_068FC6_hover_slow(uint32_t a0) { hover<5>(a0, false); }

void homing_enemy_068FC6_animate_a(uint32_t a0) { animate_by(a0, 0x069CB8); }
void homing_enemy_068FC6_animate_b(uint32_t a0) { animate_by(a0, 0x069D18); }
void homing_enemy_068FC6_animate_c(uint32_t a0) { animate_by(a0, 0x069D78); }
void homing_enemy_068FC6_animate_d(uint32_t a0) { animate_by(a0, 0x069DD8); }

void homing_enemy_068FC6_keep_anchor_alive(uint32_t a0) {
    uint32_t l = get32(a0, slot::link);
    if (!beq_s(l == 0)) put16(l, anchor_keep_alive, 31);
    cycle_charge_return();
}

void homing_enemy_068FC6_take_hit(uint32_t a0) {
    if (!count_wrapped8(a0, hit_gate)) return cycle_charge_return();
    put8(a0, hit_gate, 0);
    uint32_t p = hitter(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t cls = object_read8(p, slot::hit_class);
    charge(8); // cmpi.b #4,d0
    if (bcc_s(cls >= 4)) {
        set_state(a0, 0x44);
        uint8_t a = angle_to(a0, p);
        put8_reg(a0, slot::heading, a);
        Velocity v = velocity(loaded(a), 0x70);
        add32_reg(a0, slot::target_x, v.x);
        add32_reg(a0, slot::target_y, v.y);
        put16_reg(a0, slot::sprite_code, uint16_t(0x0BA8 + sector(a)));
        uint32_t l = get32(a0, slot::link);
        if (!beq_s(l == 0)) put16(l, slot::sprite_code, 0);
        return cycle_charge_return();
    }
    sound(0x6A);
    pay(a0);
    uint8_t shot_heading = object_read8(p, slot::heading);
    Velocity knock = velocity(from_field(p, slot::heading), 0x88);
    uint32_t l = get32(a0, slot::link);
    add32_reg(l, slot::target_x, knock.x);
    add32_reg(l, slot::target_y, knock.y);
    add8(a0, orbit_angle, 1);
    put8(a0, hit_gate, 3);
    put8(a0, slot::anim_timer, 3);
    put16_reg(a0, slot::sprite_code, uint16_t(0x0BA0 + sector(get8(a0, slot::heading))));
    put16(a0, slot::flash_code, 0);
    p = get32(a0, slot::hit_partner);
    uint8_t damage = object_read8(p, slot::hit_points);
    uint8_t hp = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(hp - damage));
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    if (bcc_s(hp >= damage)) return cycle_charge_return(); // bcc.s
    // Destroyed: the wreck flies on in a copy of the slot in pool 0x70.
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    set_state(a0, 0x54);
    put8(a0, slot::hit_class, 2);
    put16(a0, anim_word, 0);
    put8(a0, countdown, 0x40);
    put8(a0, countdown_2, 0x10);
    object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
    object_write8(a0, slot::heading, shot_heading);
    charge(20 + 20); // move.b 7(a1),7(a0); move.b $25(a1),$25(a0)
    set_velocity(a0, from_field(a0, slot::heading), 0x70);
    set_step(a0, velocity(from_field(a0, slot::heading), 0x58));
    uint32_t d0 = 0x70, a1 = 0;
    charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(d0, a0, a1);
    if (beq_s(d0 == 0)) free_slot(a0);
    l = get32(a0, slot::link);
    if (!beq_s(l == 0)) put16(l, slot::sprite_code, 0);
    cycle_charge_return();
}

// 0x0692A6: set-up: unless withdrawing, the anchor; heads for the nearest player (eight
// directions), orbits from the opposite angle for 0x80-0xBF frames, turning by +4 or -4; state 0x2C
void homing_enemy_068FC6_setup_aim(uint32_t a0) {
    if (withdrawn(a0) || !spawn_anchor(a0)) return cycle_charge_return();
    Nearest n = nearest_player(a0);
    uint8_t d = dir8(angle_to(a0, n.slot));
    face(a0, d);
    put8_reg(a0, orbit_angle, uint8_t(d + 0x80));
    put8_reg(a0, orbit_time, uint8_t((random() & 0x3F) + 0x80));
    set_orbit_turn(a0);
    set_state(a0, 0x2C);
    cycle_charge_return();
}

// 0x069108: set-up: unless withdrawing, the anchor; heading 0x80 and state 0x10
void homing_enemy_068FC6_setup_down_a(uint32_t a0) {
    if (withdrawn(a0) || !spawn_anchor(a0)) return cycle_charge_return();
    face_immediate(a0, 0x80);
    set_state(a0, 0x10);
    cycle_charge_return();
}

// 0x069222: set-up: unless withdrawing, the anchor; heading 0x80 and state 0x20
void homing_enemy_068FC6_setup_down_b(uint32_t a0) {
    if (withdrawn(a0) || !spawn_anchor(a0)) return cycle_charge_return();
    face_immediate(a0, 0x80);
    set_state(a0, 0x20);
    cycle_charge_return();
}

// 0x069084: set-up at the view centre: the anchor, its target 0xC0 along the direction byte +0x51,
// that heading and state 0x4C
void homing_enemy_068FC6_setup_at_view_centre(uint32_t a0) {
    to_view_centre(a0);
    if (!spawn_anchor(a0)) return cycle_charge_return();
    uint8_t d = get8(a0, start_direction);
    anchor_target_from_centre(a0, d);
    face(a0, d);
    set_state(a0, 0x4C);
    cycle_charge_return();
}

// 0x06916C: set-up: unless withdrawing, starts off the view centre in a random direction, the
// anchor aimed across the view, that heading and state 0x4C
void homing_enemy_068FC6_setup_across_view(uint32_t a0) {
    if (withdrawn(a0)) return cycle_charge_return();
    to_view_centre(a0);
    uint8_t d = uint8_t((random() & 0x7F) - 0x40);
    charge(8 + 8); // andi.b #$7F,d0; subi.b #$40,d0
    put8_reg(a0, slot::heading, d);
    Velocity v = velocity(loaded(d), 0xC2);
    add32_reg(a0, slot::x, v.x);
    add32_reg(a0, slot::y, v.y);
    if (!spawn_anchor(a0)) return cycle_charge_return();
    anchor_target_from_centre(a0, uint8_t(d + 0x80));
    face(a0, uint8_t(d + 0x80));
    set_state(a0, 0x4C);
    cycle_charge_return();
}

// 0x0697BC: hovers and plays the turn list 0x0697EC of its heading; at its end, state + 4
void homing_enemy_068FC6_turn_animation_a(uint32_t a0) { turn_animation(a0, 0x0697EC, false); }
// 0x06986C: hovers and plays the turn list 0x0698A2 of its heading; at its end, the stalk (state
// 0x10) from angle 0
void homing_enemy_068FC6_turn_animation_b(uint32_t a0) { turn_animation(a0, 0x0698A2, true); }

// 0x069580: hovers slowly and animates; state 0x10 once the anchor is within 31 pixels of its
// target both ways
void homing_enemy_068FC6_glide_to_target(uint32_t a0) {
    call(homing_enemy_068FC6_hover_slow, a0);
    call(homing_enemy_068FC6_animate_b, a0);
    uint32_t l = get32(a0, slot::link);
    charge(12 + 12); // move.w 8(a1),d0; sub.w $38(a1),d0
    uint16_t dx = magnitude(uint16_t(object_read16(l, slot::x) - object_read16(l, slot::target_x)));
    charge(8); // cmpi.w #32,d0
    if (bcs_s(dx < 32)) { // bcs.s
        charge(12 + 12); // move.w $C(a1),d0; sub.w $3C(a1),d0
        uint16_t dy =
            magnitude(uint16_t(object_read16(l, slot::y) - object_read16(l, slot::target_y)));
        charge(8); // cmpi.w #32,d0
        if (bcs_s(dy < 32)) set_state(a0, 0x10); // bcs.s
    }
    cycle_charge_return();
}

// 0x069740: the dash, one of the handler's inline states: hovers, takes hits, dashes and clears the
// draw key
void homing_enemy_068FC6_dash(uint32_t a0) {
    call(homing_enemy_068FC6_hover, a0);
    call(homing_enemy_068FC6_take_hit, a0);
    call(homing_enemy_068FC6_dash_step, a0);
    key_clear(a0);
    cycle_charge_return();
}

// 0x06978A: the recoil: hovers, counts the recoil, takes hits and clears the draw key
void homing_enemy_068FC6_recoil(uint32_t a0) {
    call(homing_enemy_068FC6_hover, a0);
    call(homing_enemy_068FC6_recoil_count, a0);
    call(homing_enemy_068FC6_take_hit, a0);
    key_clear(a0);
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x0692A6, t004302_steps::homing_enemy_068FC6_setup_aim);
M68K_ROUTINE(0x069108, t004302_steps::homing_enemy_068FC6_setup_down_a);
M68K_ROUTINE(0x069222, t004302_steps::homing_enemy_068FC6_setup_down_b);
M68K_ROUTINE(0x069084, t004302_steps::homing_enemy_068FC6_setup_at_view_centre);
M68K_ROUTINE(0x06916C, t004302_steps::homing_enemy_068FC6_setup_across_view);
M68K_ROUTINE(0x0697BC, t004302_steps::homing_enemy_068FC6_turn_animation_a);
M68K_ROUTINE(0x06986C, t004302_steps::homing_enemy_068FC6_turn_animation_b);
M68K_ROUTINE(0x069580, t004302_steps::homing_enemy_068FC6_glide_to_target);
M68K_ROUTINE(0x069740, t004302_steps::homing_enemy_068FC6_dash);
M68K_ROUTINE(0x06978A, t004302_steps::homing_enemy_068FC6_recoil);

// 0x068FC6: handler of the homing enemy: runs the routine of its state, keeps the anchor alive and
// frees the enemy 192 pixels or more off the view centre
void homing_enemy_068FC6_update(uint32_t a0) {
    using namespace t004302_steps;
    dispatch(a0, table, state_set);
    call(homing_enemy_068FC6_keep_anchor_alive, a0);
    uint16_t dx = uint16_t(ram_read16(camera::view_centre_x) - object_read16(a0, slot::x));
    charge(16 + 12); // move.w view_centre_x,d0; sub.w 8(a0),d0
    dx = magnitude(dx);
    charge(8); // cmpi.w #192,d0
    if (!bcs_s(dx < 192)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    uint16_t dy = uint16_t(ram_read16(camera::view_centre_y) - object_read16(a0, slot::y));
    charge(16 + 12); // move.w view_centre_y,d0; sub.w $C(a0),d0
    dy = magnitude(dy);
    charge(8); // cmpi.w #192,d0
    if (!bcs_s(dy < 192)) free_slot(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x068FC6, homing_enemy_068FC6_update);
