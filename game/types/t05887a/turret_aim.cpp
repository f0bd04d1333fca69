// The turret 0x05D94C aiming and firing on its running carrier: one turning step a call toward
// the direction of the nearest player, a two-shot burst now and then while the player is at
// middle range straight ahead, and the pair's damage from the carrier's hitters: class 1-3
// costs hit points until the turret goes to its release, class 4-7 frees the carrier at once
// and knocks the turret loose into the slide.
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/types/t05887a/carrier_local.h"

using namespace rt;
using namespace turret_carrier;

namespace {

constexpr uint32_t muzzle_a = 0x05DF78; // ROM, 8 rows of (x, y) words by d
constexpr uint32_t muzzle_b = 0x05DFE0;

// The target's y and x words and the turret's; jsr angle_to_point_scaled: the direction from
// the turret to the object at (x, y) (a1, or a2 for the hitter).
uint8_t direction_to(M68kRegs& r, uint16_t x, uint16_t y) {
    uint32_t a0 = r.a[0], cx = 0;
    r.d[0] = set_low_word(r.d[0], y);
    r.d[1] = set_low_word(r.d[1], x);
    r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
    // move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    rt::charge(12 + 12 + 12 + 12);
    charge_jsr_abs_l();
    angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], cx);
    return uint8_t(r.d[0]);
}

// The aim: turn toward the aim target; on it, aim anew at the nearest player and perhaps start
// a burst; the sprite of the heading, and the carrier's place and attribute.
void aim(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.d[0] = rt::set_low_byte(r.d[0], heading_of(a0));
    r.d[1] = get8(a0, aim_target);
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    uint8_t s = uint8_t(r.d[0]);
    uint8_t heading = uint8_t(object_read8(a0, slot::heading) + s);
    object_write8(a0, slot::heading, heading);
    rt::charge(16 + 4); // add.b d0,$25(a0); tst.b d0
    if (!bne_s(s != 0)) {
        // The distance that find_nearest_player leaves in d1 is kept in d7, which the angle
        // step does not touch (it loads d0-d3 and works in d4-d6).
        uint16_t distance = register_steps::find_nearest(r);
        r.d[7] = set_low_word(r.d[7], distance);
        rt::charge(4); // move.w d1,d7
        uint32_t p = r.a[1];
        uint8_t a = direction_to(r, object_read16(p, slot::x), object_read16(p, slot::y));
        uint8_t target = rounded(a);
        object_write8(a0, aim_target, target);
        rt::charge(8 + 8 + 12); // addi.b #$10,d0; andi.b #$E0,d0; move.b d0,$4A(a0)
        uint16_t off = uint16_t(r.d[7] - 128);
        rt::charge(8); // subi.w #$80,d7
        off = field_steps::magnitude(off);
        r.d[7] = set_low_word(r.d[7], off);
        rt::charge(8); // cmpi.w #$20,d7
        if (!bcc_s(off >= 32)) { // bcc.s past the in-range code
            rt::charge(12); // cmp.b $25(a0),d0
            if (!bne_s(target != heading)) { // bne.s past the burst, to the same place
                uint16_t v = random(r);
                rt::charge(8); // andi.w #$1F,d0
                if (!bne_s((v & 0x1F) != 0) &&
                    !bcs_s(free_spawn_slots(r, shot_record, 15))) {
                    put16(a0, shot_timer_a, 0);
                    put16(a0, shot_timer_b, 7);
                }
            }
        }
    }
    put16_reg(a0, slot::sprite_code, direction_code(heading_of(a0), 0x0E10));
    uint32_t to = ride_target(a0, linked_carrier(r));
    ride_on(to, r.a[1]);
}

// The shot: when the timer runs out, one shot from the muzzle row of the heading.
void shoot(M68kRegs& r, uint32_t timer, uint32_t muzzle) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, timer)) return;
    put16(a0, timer, 0x7FFF);
    if (!spawn(r, shot_record)) return;
    uint32_t shot = r.a[1];
    uint8_t h = heading_of(a0);
    object_write8(shot, slot::heading, rounded(h));
    rt::charge(8 + 8 + 12); // addi.b #$10,d0; andi.w #$E0,d0; move.b d0,$25(a1)
    uint32_t row = muzzle + 4 * direction8(h);
    rt::charge(12 + 12 + 8); // lsr.w #3,d0; lea muzzle,a2; adda.w d0,a2
    object_write16(shot, slot::x, uint16_t(object_read16(shot, slot::x) + rt::data16(row)));
    object_write16(shot, slot::y, uint16_t(object_read16(shot, slot::y) + rt::data16(row + 2)));
    // move.w (a2)+,d1; add.w d1,8(a1); move.w (a2)+,d1; add.w d1,$C(a1)
    rt::charge(8 + 16 + 8 + 16);
    sound(r, 0x46);
}

// The hits: the carrier's hitter, once the cooldown has run out.
void take_carrier_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_byte_held(a0, count)) return;
    uint32_t c = linked_carrier(r);
    // c is 0 where the link holds no carrier: the port's own guard `c == 0`. The board would go
    // on to take a hit from what that slot now holds, so this path keeps no board time.
    if (c == 0) return;
    rt::charge(12); // tst.w $18(a1)
    if (beq_s(object_read16(c, slot::hit_partner) == 0)) return;
    uint32_t h = get32(c, slot::hit_partner);
    r.a[2] = h;
    uint8_t cls = get8(h, slot::hit_class);
    if (beq_s(cls == 0)) return;
    rt::charge(8); // cmpi.b #8,d0
    if (bcc_s(cls >= 8)) return;
    rt::charge(8); // cmpi.b #4,d0
    if (bcs_s(cls < 4)) {
        put8(a0, count, 5);
        if (!take_damage(a0, h)) return;
        put8(a0, slot::hit_class, 2);
        spawn_record_untested(r, burst_record); // whatever its result
        object_write8(a0, slot::heading, object_read8(h, slot::heading));
        rt::charge(20); // move.b $25(a2),$25(a0)
        put16(a0, slot::flash_code, 0);
        add_state(a0, 4);
        return;
    }
    spawn_record_untested(r, burst_record); // whatever its result
    free_slot(c);
    uint8_t heading = uint8_t(direction_to(r, object_read16(h, slot::x),
                                           object_read16(h, slot::y)) + 0x80);
    object_write8(a0, slot::heading, heading);
    rt::charge(8 + 12); // addi.b #$80,d0; move.b d0,$25(a0)
    put16_reg(a0, slot::sprite_code, direction_code(heading, 0x0F78));
    put16(a0, slot::flash_code, 0);
    put8(a0, slot::sprite_attr, 0x12);
    put16(a0, keep_alive, 7);
    set_state(a0, 0x50);
    put8(a0, slot::hit_class, 2);
    uint8_t dir = rounded_to_d4(r, heading);
    set_velocity(r, dir, 0x68);
    set_probe(r, dir, 0x80);
    r.d[0] = 0x70;
    rt::charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(r.d[0], a0, r.a[1]);
}

// 0x05DE54: the riding turret aims, fires its two shot timers and takes the pair's hits.
void aim_and_fire(M68kRegs& r) {
    charge_bsr_w();
    aim(r);
    charge_bsr_w();
    shoot(r, shot_timer_a, muzzle_a);
    charge_bsr_w();
    shoot(r, shot_timer_b, muzzle_b);
    charge_bsr_w();
    take_carrier_hits(r);
    charge_bsr_w();
    follow_link(r);
    done();
}

} // namespace

M68K_ROUTINE(0x05DE54, aim_and_fire);
