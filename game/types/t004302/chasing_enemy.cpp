// The chasing enemy 0x004DAE: it shoots out of its spawn point for 24 frames, then hunts the
// nearest player, steering toward an aim point renewed every 8 frames, bounces off walls, is
// knocked by its hitters and, once destroyed, flies on for six frames and vanishes.
#include <utility>

#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t table = 0x004DC4;     // ROM longs by state
constexpr uint32_t sprite_list = 0x00514A;

constexpr uint32_t dying_countdown = 0x30; // word
constexpr uint32_t orbit_angle = 0x32;     // word: high byte the orbit direction
constexpr uint32_t phase = 0x3A;           // word
constexpr uint32_t aim_heading = 0x45;     // byte
constexpr uint32_t anim_delay = 0x46;      // byte
constexpr uint32_t speed = 0x47;           // byte
constexpr uint32_t orbit_radius = 0x48;    // word: high byte the radius
constexpr uint32_t hit_delay = 0x4A;       // byte
constexpr uint32_t bounce_delay = 0x4B;    // byte
constexpr uint32_t contact = 0x1E;         // word: low byte the wall kind

const uint32_t addresses[] = {0x004DC2, 0x004DE4, 0x004E2E, 0x004E78, 0x004EC2, 0x004F04, 0x005152};
const M68kCallSet state_set = {addresses, 7};

void hunting_speed(uint32_t a0) {
    uint8_t s = uint8_t(0x54 + ram_read8(core::difficulty_offset + 1));
    put8_reg(a0, speed, s);
    // move.b difficulty_offset+1,d0; addi.b #$54,d0; and the put8 above: move.b d0,$47(a0)
    charge(16 + 8);
}

// The sprite list stepped with the reload count in d1, loaded by the caller.
void step_list(uint32_t a0, uint8_t reload) {
    uint32_t d0 = 0, d1 = reload, d2 = 0, d3 = 0, z = 0;
    charge_jsr_abs_l(); // jsr step_animation_list
    step_animation_list(d0, d1, d2, d3, a0, sprite_list, z);
}
// ... with an immediate reload count.
void animate_list(uint32_t a0, Imm8 reload) {
    charge(12 + 8); // lea list,a1; move.b #reload,d1
    step_list(a0, reload.value);
}
// ... with the reload count of the byte anim_delay.
void animate_list_by_delay(uint32_t a0) {
    uint8_t reload = object_read8(a0, anim_delay);
    charge(12 + 12); // lea list,a1; move.b $46(a0),d1
    step_list(a0, reload);
}

void chasing_enemy_setup(uint32_t a0, Imm8 direction) {
    set_state(a0, 0x18);
    put16(a0, phase, 23);
    put8(a0, aim_heading, direction);
    put8(a0, slot::heading, direction);
    hunting_speed(a0);
    clear_bits(a0, slot::flags, slot_flag::probe_grid);
    put8(a0, anim_delay, 3);
    set_bits(a0, slot::sprite_attr, 0x20);
    uint8_t radius = uint8_t(ram_read8(core::vblank_count + 1) & 0x3F);
    charge(16 + 8); // move.b vblank_count+1,d0; andi.b #$3F,d0
    put8_reg(a0, orbit_radius, radius);
    cycle_charge_return();
}

void hit_check(uint32_t a0) {
    if (!count_wrapped8(a0, hit_delay)) return;
    put8(a0, hit_delay, 0);
    uint32_t p = hitter(a0);
    if (p == 0) return;
    uint8_t cls = object_read8(p, slot::hit_class);
    uint8_t heading;
    charge(8); // cmpi.b #4,d0
    if (!bcc_s(cls >= 4)) {
        sound(0x30);
        pay(a0);
        heading = get8(p, slot::heading);
        charge_bra(); // bra.s past the aim away from the partner
    } else {
        pay(a0);
        p = get32(a0, slot::hit_partner);
        heading = uint8_t(angle_to(a0, p) - 0x80);
        charge(8); // subi.b #$80,d0
    }
    put8(a0, slot::sprite_attr, 0x8C);
    put8(a0, hit_delay, 3);
    put8(a0, speed, 0x60);
    put16(a0, phase, 0x0101);
    object_write8(a0, aim_heading, heading);
    object_write8(a0, slot::heading, heading);
    charge(12 + 12); // move.b d0,$45(a0); move.b d0,$25(a0)
    p = get32(a0, slot::hit_partner);
    uint8_t damage = object_read8(p, slot::hit_points);
    uint8_t hp = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(hp - damage));
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    if (bcc_s(hp >= damage)) return; // bcc.s
    put8(a0, slot::sprite_attr, 0x94);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    set_state(a0, 0x14);
    put16(a0, dying_countdown, 5);
    uint32_t c = spawn(a0, 0x2750);
    if (c == 0) return;
    Velocity v = velocity(from_field(a0, aim_heading), 0x88);
    add32_reg(c, slot::x, v.x);
    add32_reg(c, slot::y, v.y);
}

void wall_check(uint32_t a0) {
    if (!count_wrapped8(a0, bounce_delay)) return;
    put8(a0, bounce_delay, 0);
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    uint8_t kind = get8(a0, contact + 1);
    if (beq_s(kind == 0)) return;
    clear_bits(a0, slot::flags, slot_flag::probe_grid);
    put16(a0, contact, 0);
    put8(a0, bounce_delay, 1);
    put16(a0, phase, 0x0101);
    uint32_t d0 = object_read8(a0, slot::heading), d1 = 0, d2 = kind, a1 = 0, x = 0;
    charge(12 + 4); // move.b $25(a0),d0; moveq #0,d1
    charge_jsr_abs_l();
    quantise_heading_value(d0, d1, d2, a1, x);
    object_write8(a0, slot::heading, uint8_t(d1));
    object_write8(a0, aim_heading, uint8_t(d1));
    charge(12 + 12); // move.b d1,$25(a0); move.b d1,$45(a0)
}

} // namespace

void chasing_enemy_set_velocity(uint32_t a0) {
    uint8_t heading = get8(a0, slot::heading);
    set_velocity(a0, loaded(heading), loaded(get8(a0, speed)));
    set_step(a0, velocity(in_register(heading), 0x44));
    cycle_charge_return();
}

void chasing_enemy_pick_aim(uint32_t a0) {
    hunting_speed(a0);
    put8(a0, anim_delay, 3);
    put16(a0, phase, 0x0101);
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    Nearest n = nearest_player(a0);
    uint16_t r = random();
    uint16_t ox, oy;
    charge(8); // andi.w #3,d0
    if (!beq_s((r & 3) == 0)) {
        uint8_t direction = uint8_t(object_read16(a0, orbit_angle) >> 8);
        uint8_t radius = uint8_t(object_read8(a0, orbit_radius) + 0x80);
        charge(12 + 12 + 8); // move.b $32(a0),d0; move.b $48(a0),d1; addi.b #$80,d1
        Velocity v = velocity(loaded(direction), loaded(radius));
        ox = uint16_t(v.x >> 16);
        oy = uint16_t(v.y >> 16);
        charge(4 + 4); // swap d2; swap d3
        charge_bra(); // bra.s past the player's own marks
    } else {
        put8(a0, anim_delay, 1);
        ox = uint16_t(n.mark1);
        oy = uint16_t(n.mark2);
        charge(4 + 4); // move.w d4,d2; move.w d5,d3
    }
    uint16_t radius_word = uint16_t((object_read16(a0, orbit_radius) - 0x40) & 0x3FFF);
    object_write16(a0, orbit_radius, radius_word);
    charge(20 + 20); // subi.w #$40,$48(a0); andi.w #$3FFF,$48(a0)
    uint16_t tx = uint16_t(object_read16(n.slot, slot::x) + ox);
    uint16_t ty = uint16_t(object_read16(n.slot, slot::y) + oy);
    charge(12 + 4 + 12 + 4); // move.w 8(a1),d0; add.w d2,d0; move.w $C(a1),d1; add.w d3,d1
    uint8_t aim = angle(object_read16(a0, slot::x), object_read16(a0, slot::y), tx, ty);
    put8_reg(a0, aim_heading, aim);
    cycle_charge_return();
}

// 0x004DE4: set-up of the chasing enemy heading 0x80: state 0x18 for 24 frames of launch, its
// hunting speed, blinking, no grid probe, and an orbit radius from the frame count
void chasing_enemy_setup_004DE4(uint32_t a0) { chasing_enemy_setup(a0, 0x80); }
// 0x004E2E: set-up of the chasing enemy heading 0x40: state 0x18 for 24 frames of launch, its
// hunting speed, blinking, no grid probe, and an orbit radius from the frame count
void chasing_enemy_setup_004E2E(uint32_t a0) { chasing_enemy_setup(a0, 0x40); }
// 0x004E78: set-up of the chasing enemy heading 0xC0: state 0x18 for 24 frames of launch, its
// hunting speed, blinking, no grid probe, and an orbit radius from the frame count
void chasing_enemy_setup_004E78(uint32_t a0) { chasing_enemy_setup(a0, 0xC0); }

// 0x004EC2: flies along its heading (speed 0x4C), animating; at the launch's end it stops blinking,
// hit checks and grid probe on, and the chase (state 0x10)
void chasing_enemy_launch_004EC2(uint32_t a0) {
    set_velocity(a0, loaded(get8(a0, slot::heading)), 0x4C);
    animate_list(a0, 3);
    if (count_wrapped(a0, phase)) {
        clear_bits(a0, slot::sprite_attr, 0x20);
        set_bits(a0, slot::flags, slot_flag::hit_checks | slot_flag::probe_grid);
        put16(a0, phase, 0x0101);
        set_state(a0, 0x10);
    }
    cycle_charge_return();
}

// 0x004F04: the chase: animates, moves, turns toward its aim (picking a new one every other frame),
// then its hit and wall checks
void chasing_enemy_chase_004F04(uint32_t a0) {
    animate_list_by_delay(a0);
    call(chasing_enemy_set_velocity, a0);
    uint16_t p = object_read16(a0, phase);
    object_write16(a0, phase, uint16_t((p << 1) | (p >> 15)));
    charge(16); // rol.w $3A(a0)
    add16(a0, orbit_angle, 0x80);
    uint32_t d0 = object_read8(a0, slot::heading), d1 = object_read8(a0, aim_heading), d2 = 0,
             a1 = 0;
    charge(12 + 12); // move.b $25(a0),d0; move.b $45(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir16(d0, d1, d2, a1);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + d0));
    charge(16); // add.b d0,$25(a0)
    charge(16); // btst #0,$3A(a0)
    if (!beq_s((object_read8(a0, phase) & 1) == 0)) call(chasing_enemy_pick_aim, a0);
    put8(a0, slot::sprite_attr, 0x94);
    hit_check(a0);
    wall_check(a0);
    cycle_charge_return();
}

// 0x005152: moves and animates until its dying countdown runs out, then frees the slot
void chasing_enemy_dying_005152(uint32_t a0) {
    call(chasing_enemy_set_velocity, a0);
    animate_list(a0, 0);
    if (count_wrapped(a0, dying_countdown)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x004DE4, t004302_steps::chasing_enemy_setup_004DE4);
M68K_ROUTINE(0x004E2E, t004302_steps::chasing_enemy_setup_004E2E);
M68K_ROUTINE(0x004E78, t004302_steps::chasing_enemy_setup_004E78);
M68K_ROUTINE(0x004EC2, t004302_steps::chasing_enemy_launch_004EC2);
M68K_ROUTINE(0x004F04, t004302_steps::chasing_enemy_chase_004F04);
M68K_ROUTINE(0x005152, t004302_steps::chasing_enemy_dying_005152);

// 0x004DAE: handler of the chasing enemy: runs the routine of its state, then keys its draw from y
void chasing_enemy_004DAE_update(uint32_t a0) {
    t004302_steps::dispatch(a0, t004302_steps::table, t004302_steps::state_set);
    t004302_steps::key_from_y(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x004DAE, chasing_enemy_004DAE_update);
