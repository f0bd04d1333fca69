// The homing enemies' steering states: homing on the nearest player in legs, stopping to fire
// when a player comes near, turning to sight or fire along the heading, and standing to aim or
// taking the next script pair at the end of a leg; with the break-off on terrain contact.
#include "game/objects/objects.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;
using namespace homing;

namespace {

// The contact break-off: true when it stopped the enemy (the routine then ends).
bool contact_break_off(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, contact_timer)) return false;
    put8(a0, contact_timer, 0);
    uint8_t c = object_read8(a0, contact_byte);
    r.d[2] = set_low_byte(r.d[2], c);
    charge(12); // move.b $1F(a0),d2
    if (beq_s(c == 0)) return false;
    put8(a0, contact_timer, 3);
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    charge(12); // move.b $25(a0),d0
    uint32_t x = 0;
    charge_jsr_abs_l();
    quantise_heading_value(r.d[0], r.d[1], r.d[2], r.a[1], x);
    object_write8(a0, aim, uint8_t(r.d[1]));
    charge(12); // move.b d1,$49(a0)
    uint16_t n = random(r);
    object_write8(a0, aim, uint8_t(object_read8(a0, aim) + (n & 0x0F) - 8));
    charge(8 + 4 + 16); // andi.w #$F,d0; subq.b #8,d0; add.b d0,$49(a0)
    set_state(a0, 0xB8);
    put8(a0, step_count, 7);
    charge_bsr_w();
    stop_and_face_heading(r);
    return true;
}

// diff := direction (d0) - heading as a byte, made positive; 0x80 stays 0x80.
uint8_t byte_distance(uint8_t a, uint8_t h) {
    uint8_t d = uint8_t(a - h);
    charge(12); // sub.b $25(a0),d0
    if (!bpl_s(rt::cmp_b(a, h))) { // bpl.s
        d = uint8_t(-d);
        charge(4); // neg.b d0
    }
    return d;
}

// Turns the heading one 4-sector step toward aim and shows its facing frame.
void turn_to_aim_and_face(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, aim));
    charge(12 + 12); // move.b $25(a0),d0; move.b $49(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir4(r.d[0], r.d[1], r.d[2]);
    uint8_t h = uint8_t(object_read8(a0, slot::heading) + r.d[0]);
    object_write8(a0, slot::heading, h);
    charge(16); // add.b d0,$25(a0)
    charge(12); // move.b $25(a0),d0
    object_write16(a0, slot::sprite_code, facing_frame(a0, h));
    charge(12); // move.w d1,$26(a0)
}

// Every 7 frames: state 0xB4, and unless bit 5, true when a player lies within 32 of the
// heading.
bool sighted_every_seven(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 7)) return false;
    put8(a0, frame_count, 0);
    set_state(a0, 0xB4);
    if (bne_s(test_bits(a0, type_flags, 0x20))) return false;
    find_nearest(r);
    uint32_t p = r.a[1];
    uint16_t px = object_read16(p, slot::x), py = object_read16(p, slot::y);
    charge(12 + 12); // move.w $C(a1),d0; move.w 8(a1),d1
    uint8_t a = angle_from_enemy(r, px, py);
    uint8_t d = byte_distance(a, object_read8(a0, slot::heading));
    charge(8); // cmpi.b #32,d0
    return !bcc_s(d >= 32);
}

// 0x02805E: walks toward its aim, turning its heading to it; every few legs re-aims at the nearest
// player, state 0xAC when one is within 96
void home_on_target(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    walk_animation_step(r);
    if (contact_break_off(r)) return cycle_charge_return();
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, aim));
    charge(12 + 12); // move.b $25(a0),d0; move.b $49(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir8(r.d[0], r.d[1], r.d[2], r.a[1]);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + r.d[0]));
    charge(16); // add.b d0,$25(a0)
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    charge_bsr_w();
    set_step_from_aim(r);
    charge_bsr_w();
    if (!advance_travel_mark(r)) return cycle_charge_return();
    if (!count_wrapped8(a0, step_count)) return cycle_charge_return();
    uint16_t d = find_nearest(r);
    charge(8); // cmpi.w #96,d1
    if (!bcc_s(d >= 96)) set_state(a0, 0xAC);
    uint8_t a = aim_at_player_or_away(r);
    object_write8(a0, aim, a);
    charge(12); // move.b d0,$49(a0)
    uint16_t n = random(r);
    object_write8(a0, aim, uint8_t(object_read8(a0, aim) + (n & 0x3F) - 0x20));
    charge(8 + 8 + 16); // andi.w #$3F,d0; subi.b #$20,d0; add.b d0,$49(a0)
    n = random(r);
    object_write8(a0, step_count, uint8_t(n & 3));
    charge(8 + 12); // andi.b #3,d0; move.b d0,$30(a0)
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    charge_bsr_w();
    set_step_from_aim(r);
    cycle_charge_return();
}

// 0x028148: walks legs; at a leg's end stops to fire (state 0xB0) when a player is within 128 and
// shot slots are free, else state 0xA8
void walk_legs_then_aim_to_fire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    walk_animation_step(r);
    if (contact_break_off(r)) return cycle_charge_return();
    charge_bsr_w();
    if (!advance_travel_mark(r)) return cycle_charge_return();
    uint16_t n = random(r);
    object_write8(a0, step_count, uint8_t(n & 7));
    charge(8 + 12); // andi.b #7,d0; move.b d0,$30(a0)
    set_state(a0, 0xA8);
    charge(12); // tst.b $4A(a0)
    if (bne_s(object_read8(a0, contact_timer) != 0)) return cycle_charge_return();
    if (bcs_s(free_slots(r, shot_records_param, 8))) return cycle_charge_return();
    uint16_t d = find_nearest(r);
    charge(4); // tst.w d1
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        d = uint16_t(-d);
        charge(4); // neg.w d1
    }
    charge(8); // cmpi.w #128,d1
    if (bcc_s(d >= 128)) return cycle_charge_return();
    uint8_t a = aim_at_player_or_away(r);
    object_write8(a0, aim, a);
    charge(12); // move.b d0,$49(a0)
    n = random(r);
    object_write8(a0, aim, uint8_t(object_read8(a0, aim) + (n & 0x0F) - 8));
    charge(8 + 4 + 16); // andi.w #$F,d0; subq.b #8,d0; add.b d0,$49(a0)
    charge(12); // move.b $25(a0),d0
    object_write16(a0, slot::sprite_code, facing_frame(a0, object_read8(a0, slot::heading)));
    charge(12); // move.w d1,$26(a0)
    put16(a0, slot::flash_code, 0);
    stop(a0);
    put16(a0, anim_word, 0);
    n = random(r);
    object_write16(a0, shot_param, n);
    charge(12); // move.w d0,$52(a0)
    set_state(a0, 0xB0);
    cycle_charge_return();
}

// 0x02826A: turns toward its aim (unless type_flags bit 4 is set) and looks every seven frames for
// a player ahead; on a sighting, state 0x2C
void turn_and_sight_player(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(test_bits(a0, type_flags, 0x10))) turn_to_aim_and_face(r);
    if (sighted_every_seven(r)) {
        set_state(a0, 0x2C);
        put8(a0, frame_count, 0);
        put8(a0, step_count, 0);
    }
    cycle_charge_return();
}

// 0x028364: turns and fires along its heading on sighting a player, or (type_flags bit 4) fires a
// burst every 3 frames, then state 0xB4
void turn_and_fire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(test_bits(a0, type_flags, 0x10))) {
        if (!count_up(a0, frame_count, 3)) return cycle_charge_return();
        put8(a0, frame_count, 0);
        if (!spawn_param_shot(r, slot::heading)) {
            set_state(a0, 0xB4);
            return cycle_charge_return();
        }
        copy_shot_param(r);
        if (count_wrapped8(a0, step_count)) set_state(a0, 0xB4);
        return cycle_charge_return();
    }
    turn_to_aim_and_face(r);
    if (sighted_every_seven(r)) fire_plain_shot(r, slot::heading);
    cycle_charge_return();
}

// 0x0289D2: walks a leg, then stands to aim (state 0xD8) at a player 32 to 95 away ahead of it, or
// reads the next script pair
void walk_leg_then_aim_or_next_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    walk_animation_step(r);
    charge_bsr_w();
    if (!advance_travel_mark(r)) return cycle_charge_return();
    uint16_t d = find_nearest(r);
    charge(4); // tst.w d1
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        d = uint16_t(-d);
        charge(4); // neg.w d1
    }
    bool aims = false;
    charge(8); // cmpi.w #95,d0; bhi.s
    bool outside = bhi_s(d > 95);
    if (!outside) {
        charge(8); // cmpi.w #32,d0; bcs.s
        outside = bcs_s(d < 32);
    }
    if (!outside) {
        uint32_t p = r.a[1];
        uint16_t px = object_read16(p, slot::x), py = object_read16(p, slot::y);
        charge(12 + 12); // move.w $C(a1),d0; move.w 8(a1),d1
        uint8_t a = angle_from_enemy(r, px, py);
        uint8_t dir = uint8_t((a + 8) & 0xE0);
        object_write8(a0, shot_dir, dir);
        charge(4 + 8 + 12); // addq.b #8,d0; andi.b #$E0,d0; move.b d0,$48(a0)
        uint8_t diff = byte_distance(dir, object_read8(a0, slot::heading));
        charge(8); // cmpi.b #64,d0
        aims = !bcc_s(diff >= 64);
        // aims is the bcc.s above, which when taken jumps past the btst: the port's own guard
        // `aims`, no branch of the board's.
        if (aims && !beq_s(test_bits(a0, type_flags, 0x10))) {
            aims = !bcs_s(free_slots(r, shot_records_param, 12));
        }
        if (aims) {
            uint16_t base = data16(object_read32(a0, type_table) + facing_base);
            object_write16(a0, slot::sprite_code, uint16_t(base + (dir >> 5)));
            charge(16 + 12); // movea.l $34(a0),a1; move.w $60(a1),d1
            charge(12 + 16 + 4); // move.b $48(a0),d0; lsr.b #5,d0; ext.w d0
            charge(4 + 12); // add.w d0,d1; move.w d1,$26(a0)
            put16(a0, slot::flash_code, 0);
            stop(a0);
            put16(a0, anim_word, 0);
            set_state(a0, 0xD8);
            return cycle_charge_return();
        }
    }
    read_script_pair(r);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02805E, home_on_target);
M68K_ROUTINE(0x028148, walk_legs_then_aim_to_fire);
M68K_ROUTINE(0x02826A, turn_and_sight_player);
M68K_ROUTINE(0x028364, turn_and_fire);
M68K_ROUTINE(0x0289D2, walk_leg_then_aim_or_next_pair);
