// The circling chaser 0x05D446: a small flyer with a companion that waits until a player comes
// near or launches straight, then steers toward a point circling the nearest player, bounces
// off blocking cells, turns away from others of its kind, takes hits with a push or a knock and
// leaves after its hit points run out, freeing itself and its companion. The handler takes the
// draw key from y after every routine.
#include "game/routine.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t05887a/stage_local.h"

using namespace rt;
using namespace stage_object;

namespace {

constexpr uint32_t state_table = 0x05D45C; // ROM longs by state
constexpr uint32_t anim_list = 0x05D922;   // ROM, 0-terminated sprite codes
constexpr uint16_t companion_record = 0x3D60;
constexpr uint16_t burst_record = 0x2720;
constexpr uint16_t peer_type = 0x05DC;
constexpr uint32_t peer_pool = object_groups[4].first; // 16 slots of 0x60 bytes
constexpr uint32_t peer_count = object_groups[4].count;

constexpr uint32_t exit_countdown = 0x30;  // word; of the companion: its keep-alive
constexpr uint32_t orbit_direction = 0x32; // word: the high byte is the direction
constexpr uint32_t peer_pause = 0x38;      // byte
constexpr uint32_t rhythm = 0x3A;          // word, rotated left every flight run
constexpr uint32_t aim_heading = 0x45;     // byte
constexpr uint32_t speed = 0x47;           // byte: the speed byte of the flight
constexpr uint32_t orbit_radius = 0x48;    // word: the high byte (0-0x3F) + 0x80 is a speed
constexpr uint32_t cooldown = 0x4A;        // byte: launch countdown, then hit cooldown
constexpr uint32_t bounce_pause = 0x4B;    // byte
constexpr uint32_t probe_kind = 0x1F;      // byte: the low byte of the probe result word

constexpr uint8_t base_speed = 0x54;
constexpr uint8_t hit_speed = 0x60;
constexpr uint8_t probe_speed = 0x44;
constexpr uint8_t burst_speed = 0x88;
constexpr uint16_t start_rhythm = 0x0101;

uint8_t difficulty() {
    charge(16); // move.b difficulty_offset+1,d0
    return ram_read8(core::difficulty_offset + 1);
}

// velocity_from_direction for `direction` in d0 and `speed` in d1, loaded by the caller: the x
// and y longs in d2 and d3.
void velocity(M68kRegs& r, uint8_t direction, uint8_t speed_byte) {
    uint32_t x = 0;
    r.d[0] = set_low_byte(r.d[0], direction);
    r.d[1] = set_low_byte(r.d[1], speed_byte);
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}

// The direction from the object's whole position to (tx, ty) in d0's low byte; the caller
// loads ty into d0 and tx into d1.
uint8_t angle_to(M68kRegs& r, uint16_t tx, uint16_t ty) {
    uint32_t x = 0;
    uint32_t a0 = r.a[0];
    r.d[0] = set_low_word(r.d[0], ty);
    r.d[1] = set_low_word(r.d[1], tx);
    r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
    charge(12 + 12); // move.w $C(a0),d2; move.w 8(a0),d3
    charge_jsr_abs_l();
    angle_to_point(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    return uint8_t(r.d[0]);
}

void set_heading_and_aim(uint32_t a0, uint8_t h) {
    put8_reg(a0, aim_heading, h);
    put8_reg(a0, slot::heading, h);
}

// lea list,a1; moveq #delay,d1; jsr step_animation_list: true when the list started again.
ZFlag step_list(M68kRegs& r, uint32_t delay) {
    uint32_t z = 0;
    r.a[1] = anim_list;
    r.d[1] = delay;
    charge(12 + 4); // lea anim_list,a1; moveq #3,d1
    charge_jsr_abs_l();
    step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], z);
    return rt::z_word(z);
}

// The companion on the object's whole position, kept alive.
void carry_companion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t c = get32(a0, slot::link);
    r.a[1] = c;
    object_write16(c, slot::x, object_read16(a0, slot::x));
    object_write16(c, slot::y, object_read16(a0, slot::y));
    charge(2 * 20); // move.w 8(a0),8(a1); move.w $C(a0),$C(a1)
    put16(c, exit_countdown, 0x1F);
}

// object_05D446_set_motion: the velocity from heading and speed byte, the probe offsets from
// the heading at speed 0x44.
void object_05D446_set_motion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 12); // move.b $25(a0),d0; move.b $47(a0),d1
    velocity(r, object_read8(a0, slot::heading), object_read8(a0, speed));
    object_write32(a0, slot::vel_x, r.d[2]);
    object_write32(a0, slot::vel_y, r.d[3]);
    charge(2 * 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
    charge(12 + 8); // move.b $25(a0),d0; move.b #probe_speed,d1
    velocity(r, object_read8(a0, slot::heading), probe_speed);
    object_write8(a0, slot::step_xy, uint8_t(r.d[2] >> 16));
    object_write8(a0, slot::step_xy + 1, uint8_t(r.d[3] >> 16));
    charge(4 + 12 + 4 + 12); // swap d2; move.b d2,$1C(a0); swap d3; move.b d3,$1D(a0)
    done();
}

enum class Start { random_then_next, random_then_0x10, launch_then_back, launch_then_next };

// 0x05D48C, 0x05D52E, 0x05D592, 0x05D5FA: the companion, flags, speed, heading and radius.
template <Start S> void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    constexpr bool launch = S == Start::launch_then_back || S == Start::launch_then_next;
    if (!spawn(r, companion_record)) return done();
    uint32_t c = r.a[1];
    put16(c, slot::state, 0x58);
    object_write8(c, slot::cull_margin, object_read8(a0, slot::cull_margin));
    charge(20); // move.b $15(a0),$15(a1)
    put16(c, slot::sprite_code, 0x1213);
    put16(c, exit_countdown, 0x1F);
    object_write32(a0, slot::link, c);
    charge(16); // move.l a1,$40(a0)
    set_bits(a0, slot::flags, 0x60);
    if (launch) clear_bits(a0, slot::flags, slot_flag::probe_grid);
    put16(a0, rhythm, start_rhythm);
    put8(a0, speed, base_speed);
    if (launch) put8(a0, cooldown, S == Start::launch_then_back ? 0x1F : 0x0F);
    uint8_t d = difficulty();
    object_write8(a0, speed, uint8_t(object_read8(a0, speed) + d));
    charge(16); // add.b d0,$47(a0)
    if (launch) {
        object_write8(a0, aim_heading, object_read8(a0, slot::heading));
        charge(20); // move.b $25(a0),$45(a0)
    } else {
        set_heading_and_aim(a0, uint8_t(random(r)));
    }
    object_write8(a0, orbit_radius, uint8_t(random(r) & 0x3F));
    charge(8 + 12); // andi.b #$3F,d0; move.b d0,$48(a0)
    switch (S) {
    case Start::random_then_next:
    case Start::launch_then_next: add_state(a0, 4); break;
    case Start::launch_then_back: add_state(a0, -4); break;
    case Start::random_then_0x10: set_state(a0, 0x10); break;
    }
    done();
}

// 0x05D4EE: animates in place; at the end of each pass, a player nearer than 192 is aimed at.
void wait_for_player(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(step_list(r, 3))) return done();
    charge(8); // cmpi.w #192,d0
    if (bcc_s(register_steps::find_nearest(r) >= 192)) return done();
    set_heading_and_aim(a0, register_steps::angle_to_slot(r, r.a[1], true));
    set_state(a0, 0x10);
    done();
}

// 0x05D662: straight along the heading until the launch countdown runs out.
void launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    carry_companion(r);
    charge(12 + 8); // move.b $25(a0),d0; move.b #base_speed,d1
    velocity(r, object_read8(a0, slot::heading), base_speed);
    object_write32(a0, slot::vel_x, r.d[2]);
    object_write32(a0, slot::vel_y, r.d[3]);
    charge(2 * 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
    step_list(r, 3);
    if (!field_steps::count_held8(a0, cooldown)) return done();
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    set_state(a0, 0x10);
    done();
}

// The re-aim: a point at the orbit offset from the nearest player.
void re_aim(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t d = difficulty();
    object_write8(a0, speed, uint8_t(base_speed + d));
    charge(8 + 12); // addi.b #base_speed,d0; move.b d0,$47(a0)
    put16(a0, rhythm, start_rhythm);
    register_steps::find_nearest(r);
    uint32_t p = r.a[1];
    uint16_t px = object_read16(p, slot::x), py = object_read16(p, slot::y);
    charge(2 * 12); // move.w 8(a1),d4; move.w $C(a1),d5
    // move.b $32(a0),d0; move.b $48(a0),d1; addi.b #$80,d1
    charge(12 + 12 + 8);
    velocity(r, object_read8(a0, orbit_direction), uint8_t(object_read8(a0, orbit_radius) + 0x80));
    uint16_t ox = uint16_t(r.d[2] >> 16), oy = uint16_t(r.d[3] >> 16);
    charge(4 + 4 + 4 + 4); // swap d2; add.w d2,d4; swap d3; add.w d3,d5
    object_write16(a0, orbit_radius, uint16_t((object_read16(a0, orbit_radius) - 0x40) & 0x3FFF));
    // move.w $48(a0),d0; subi.w #$40,d0; andi.w #$3FFF,d0; move.w d0,$48(a0)
    charge(12 + 8 + 8 + 12);
    charge(4 + 4); // move.w d5,d0; move.w d4,d1
    put8_reg(a0, aim_heading, angle_to(r, uint16_t(px + ox), uint16_t(py + oy)));
}

// The peer check: every other chaser-kind object within 24 turns the heading away.
void peer_check(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_held8(a0, peer_pause)) return;
    r.d[7] = peer_count - 1;
    charge(12 + 4); // lea peer_pool,a2; moveq #15,d7
    uint32_t s = peer_pool; // the scan pointer (a2), kept apart from a1
    do {
        r.a[1] = s;
        charge(4 + 6); // movea.l a2,a1; cmpa.l a0,a1
        if (beq_s(s == a0)) goto next;
        charge(12); // cmpi.w #peer_type,(a1)
        if (bne_s(ram_read16(s + slot::handler_id) != peer_type)) goto next;
        {
            int16_t dx = int16_t(object_read16(a0, slot::x) - ram_read16(s + slot::x));
            charge(12 + 12); // move.w 8(a0),d0; sub.w 8(a1),d0
            dx = int16_t(field_steps::magnitude(uint16_t(dx)));
            charge(8); // cmpi.w #24,d0
            if (bcc_s(rt::hs_w(dx, 24))) goto next;
            int16_t dy = int16_t(object_read16(a0, slot::y) - ram_read16(s + slot::y));
            charge(12 + 12); // move.w $C(a0),d0; sub.w $C(a1),d0
            dy = int16_t(field_steps::magnitude(uint16_t(dy)));
            charge(8); // cmpi.w #24,d0
            if (bcc_s(rt::hs_w(dy, 24))) goto next;
            put8(a0, peer_pause, 7);
            uint32_t x = 0;
            charge_bsr_w();
            bounce_heading_off_object(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0,
                                      r.a[1], x);
        }
    next:
        s += 0x60;
        charge(8); // lea $60(a2),a2
    } while (charge_dbcc(r.d[7]));
}

} // namespace

// The hit test: a push or a knock, the score, and the destruction when the points run out.
void stage_object::object_05D446_hit_test(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_held8(a0, cooldown)) return;
    uint32_t h = get32(a0, slot::hit_partner); // move.l $18(a0),d0
    r.a[1] = h;
    if (beq_s(h == 0)) return;
    charge(4); // movea.l d0,a1
    uint8_t c = get8(h, slot::hit_class);
    if (beq_s(c == 0)) return;
    charge(8); // cmpi.b #8,d0
    if (bcc_s(c >= 8)) return;
    // The score and the fields that both kinds of hit set.
    auto struck = [&] {
        pay(r);
        r.a[1] = h;
        put8(a0, slot::sprite_attr, 0x0D);
        put8(a0, cooldown, 5);
        put8(a0, speed, hit_speed);
        put16(a0, rhythm, start_rhythm);
    };
    // Each kind of hit is its own arm, from its sound or score to its heading: the push falls
    // through the bcc.s and jumps over the knock to the damage with bra.s.
    charge(8); // cmpi.b #4,d0
    if (!bcc_s(c >= 4)) {
        sound(r, 0x3C);
        struck();
        uint8_t heading = get8(h, slot::heading);
        set_heading_and_aim(a0, heading);
        charge_bra(); // bra.s
    } else {
        struck();
        charge(12 + 12); // move.w $C(a1),d0; move.w 8(a1),d1
        uint8_t a = angle_to(r, object_read16(h, slot::x), object_read16(h, slot::y));
        charge(8); // addi.b #$80,d0
        set_heading_and_aim(a0, uint8_t(a + 0x80));
    }
    r.a[1] = h;
    if (!take_damage(a0, h)) return;
    put8(a0, slot::sprite_attr, 0x0C);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    set_state(a0, 0x14);
    put16(a0, exit_countdown, 5);
    if (!spawn(r, burst_record)) return;
    uint32_t b = r.a[1];
    charge(12 + 8); // move.b $45(a0),d0; move.b #burst_speed,d1
    velocity(r, object_read8(a0, aim_heading), burst_speed);
    object_write32(b, slot::x, object_read32(b, slot::x) + r.d[2]);
    object_write32(b, slot::y, object_read32(b, slot::y) + r.d[3]);
    charge(2 * 24); // add.l d2,8(a1); add.l d3,$C(a1)
}

namespace {

// The bounce test: a blocked probe turns the heading by the bounce table of the cell's kind.
void bounce_test(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!field_steps::count_held8(a0, bounce_pause)) return;
    uint8_t k = get8(a0, probe_kind);
    if (beq_s(k == 0)) return;
    r.d[2] = set_low_byte(r.d[2], k);
    put16(a0, slot::mode_word, 0);
    put8(a0, bounce_pause, 1);
    put16(a0, rhythm, start_rhythm);
    uint32_t x = 0;
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    charge(12); // move.b $25(a0),d0
    charge_jsr_abs_l();
    quantise_heading_value(r.d[0], r.d[1], r.d[2], r.a[1], x);
    set_heading_and_aim(a0, uint8_t(r.d[1]));
}

// 0x05D6B2: the flight.
void flight(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    carry_companion(r);
    step_list(r, 3);
    uint16_t w = object_read16(a0, rhythm);
    object_write16(a0, rhythm, uint16_t(w << 1 | w >> 15));
    charge(16); // rol.w $3A(a0)
    charge_bsr_w();
    object_05D446_set_motion(r);
    add16(a0, orbit_direction, 0x80);
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, aim_heading));
    charge(12 + 12); // move.b $25(a0),d0; move.b $45(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + r.d[0]));
    charge(16); // add.b d0,$25(a0)
    charge(16); // btst #0,$3A(a0)
    if (!beq_s((object_read8(a0, rhythm) & 1) == 0)) {
        charge_bsr_w();
        re_aim(r);
        done();
    }
    charge(16); // btst #0,$3A(a0)
    if (!beq_s((object_read8(a0, rhythm) & 1) == 0)) {
        charge_bsr_w();
        peer_check(r);
        done();
    }
    put8(a0, slot::sprite_attr, 0x0C);
    charge_bsr_w();
    object_05D446_hit_test(r);
    done();
    charge_bsr_w();
    bounce_test(r);
    done();
    done();
}

// 0x05D92A: flies on, animating on every run, and frees itself and its companion when the
// exit countdown runs out.
void exit_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    object_05D446_set_motion(r);
    step_list(r, 0);
    if (!count_wrapped(a0, exit_countdown)) return done();
    uint32_t c = get32(a0, slot::link);
    r.a[1] = c;
    object_write16(c, slot::handler_id, 0);
    charge(12); // clr.w (a1)
    free_slot(a0);
    done();
}

const uint32_t state_addresses[] = {0x05D45A, 0x05D48C, 0x05D4EE, 0x05D52E, 0x05D592,
                                    0x05D5FA, 0x05D662, 0x05D6B2, 0x05D92A};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 9);
const M68kCallSet state_set = {state_addresses, 9};

} // namespace

// 0x05D446: circling chaser: runs the routine of its state table for the object's state, then
// takes the draw key from y
void object_05D446_update(uint32_t a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x05D446, object_05D446_update);
M68K_ROUTINE(0x05D48C, setup<Start::random_then_next>);
M68K_ROUTINE(0x05D4EE, wait_for_player);
M68K_ROUTINE(0x05D52E, setup<Start::random_then_0x10>);
M68K_ROUTINE(0x05D592, setup<Start::launch_then_back>);
M68K_ROUTINE(0x05D5FA, setup<Start::launch_then_next>);
M68K_ROUTINE(0x05D662, launch);
M68K_ROUTINE(0x05D6B2, flight);
M68K_ROUTINE(0x05D92A, exit_run);
