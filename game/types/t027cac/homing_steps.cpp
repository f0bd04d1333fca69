// The approach steps of the homing enemies: velocities from the heading or the aim, the grid
// look-ahead, standing to face the heading, the 8-pixel travel mark, the near-player check and
// the walk animation; with the field instructions and service calls the state routines share.
#include <utility>

#include "game/routine.h"
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;

namespace homing {

bool count_up(uint32_t a0, uint32_t field, Imm8 limit) {
    uint8_t v = uint8_t(object_read8(a0, field) + 1);
    object_write8(a0, field, v);
    charge(16 + 16); // addq.b #1,field(a0); cmpi.b #limit,field(a0)
    return !bcs_s(v < limit.value);
}

void add_state(uint32_t a0, Imm16 n) { field_steps::add16(a0, slot::state, n); }

uint16_t facing_frame(uint32_t a0, uint8_t d) {
    uint32_t table = object_read32(a0, type_table);
    uint16_t base = data16(table + facing_base);
    // movea.l $34(a0),a1; move.w $60(a1),d1; addi.b #$10,d0; lsr.b #5,d0; ext.w d0; add.w d0,d1
    charge(16 + 12 + 8 + 16 + 4 + 4);
    return uint16_t(base + octant_index(d));
}

uint8_t angle_from_enemy(M68kRegs& r, uint16_t x, uint16_t y) {
    uint32_t a0 = r.a[0];
    r.d[0] = set_low_word(r.d[0], y);
    r.d[1] = set_low_word(r.d[1], x);
    r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
    charge(12 + 12); // move.w $0C(a0),d2; move.w $08(a0),d3
    uint32_t xf = 0;
    charge_jsr_abs_l();
    angle_to_point(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], xf);
    return uint8_t(r.d[0]);
}

uint8_t aim_at_player_or_away(M68kRegs& r) {
    uint32_t p = r.a[1];
    uint16_t px = object_read16(p, slot::x), py = object_read16(p, slot::y);
    charge(12 + 12); // move.w $0C(a1),d0; move.w $08(a1),d1
    uint8_t a = angle_from_enemy(r, px, py);
    charge(16); // tst.w homing_withdraw_flag
    if (beq_s(tst_w(ram_read16(homing_withdraw_flag)))) return a;
    uint16_t cx = ram_read16(camera::view_centre_x), cy = ram_read16(camera::view_centre_y);
    charge(16 + 16); // move.w view_centre_y,d0; move.w view_centre_x,d1
    a = uint8_t(angle_from_enemy(r, cx, cy) + 0x80);
    r.d[0] = set_low_byte(r.d[0], a);
    charge(8); // addi.b #$80,d0
    return a;
}

namespace {

// The record of the direction in the byte `field` from the kind's base: move.b field(a0),d0;
// addi.b #$10,d0; andi.w #$E0,d0; lsr.w #1,d0; addi.w #base,d0; jsr spawn_child_object. The Z
// word the spawn leaves (set when no shot came).
uint32_t shot_call(M68kRegs& r, uint32_t field, uint16_t base) {
    uint8_t d = object_read8(r.a[0], field);
    charge(12); // move.b field(a0),d0
    uint16_t record = uint16_t(base + (octant(d) >> 1));
    r.d[0] = set_low_word(r.d[0], record);
    charge(8 + 8 + 8 + 8); // addi.b #$10,d0; andi.w #$E0,d0; lsr.w #1,d0; addi.w #base,d0
    uint32_t z = 0;
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return z;
}

} // namespace

bool spawn_param_shot(M68kRegs& r, uint32_t field) {
    return !beq_s(rt::z_word(shot_call(r, field, shot_records_param)));
}

void copy_shot_param(M68kRegs& r) {
    object_write16(r.a[1], shot_param_in_shot, object_read16(r.a[0], shot_param));
    charge(20); // move.w $52(a0),$32(a1)
}

void fire_param_shot(M68kRegs& r, uint32_t field) {
    if (spawn_param_shot(r, field)) copy_shot_param(r);
}

void fire_plain_shot(M68kRegs& r, uint32_t field) { shot_call(r, field, shot_records_plain); }

void fire_shot(M68kRegs& r, uint32_t field, bool param_kind) {
    // param_kind is the path the caller's beq.s on the kind took: each kind has its own spawn
    // code, so the board decides nothing here.
    if (param_kind) fire_param_shot(r, field);
    else fire_plain_shot(r, field);
}

void set_velocity_from_heading(M68kRegs& r) {
    charge(12 + 4); // move.b $25(a0),d0; moveq #$68,d1
    velocity(r, object_read8(r.a[0], slot::heading), 0x68, false);
    store_velocity(r);
    cycle_charge_return();
}

void set_velocity_8way_boosted(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 8 + 8); // move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0
    charge(4 + 12); // moveq #0,d1; move.b $33(a0),d1
    velocity(r, octant(object_read8(a0, slot::heading)), object_read8(a0, speed), true);
    store_velocity(r);
    cycle_charge_return();
}

void set_velocity_from_aim_boosted(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 4 + 12); // move.b $49(a0),d0; moveq #0,d1; move.b $33(a0),d1
    velocity(r, object_read8(a0, aim), object_read8(a0, speed), true);
    store_velocity(r);
    cycle_charge_return();
}

void set_step_from_heading(M68kRegs& r) {
    charge(12 + 8 + 8 + 4); // move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; moveq #$58,d1
    velocity(r, octant(object_read8(r.a[0], slot::heading)), 0x58, false);
    store_step(r);
    cycle_charge_return();
}

void set_step_from_aim(M68kRegs& r) {
    charge(12 + 8 + 8 + 4); // move.b $49(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; moveq #$60,d1
    velocity(r, octant(object_read8(r.a[0], aim)), 0x60, false);
    store_step(r);
    cycle_charge_return();
}

void stop_and_face_heading(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t frame = facing_frame(a0, object_read8(a0, slot::heading));
    r.d[1] = set_low_word(r.d[1], frame);
    object_write16(a0, slot::sprite_code, frame);
    charge(12); // move.w d1,$26(a0)
    put16(a0, slot::flash_code, 0);
    stop(a0);
    put16(a0, anim_word, 0);
    cycle_charge_return();
}

bool advance_travel_mark(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.l $28(a0)
    bool use_x = !beq_s(tst_l(object_read32(a0, slot::vel_x)));
    uint32_t pos = use_x ? slot::x : slot::y;
    uint32_t mark = use_x ? mark_x : mark_y;
    uint32_t other_pos = use_x ? slot::y : slot::x;
    uint32_t other_mark = use_x ? mark_y : mark_x;
    uint16_t d = uint16_t(object_read16(a0, pos) - object_read16(a0, mark));
    charge(12 + 12); // move.w pos(a0),d0; sub.w mark(a0),d0
    uint16_t size = d;
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        size = uint16_t(-d);
        charge(4); // neg.w d1
    }
    r.d[1] = set_low_word(r.d[1], size);
    charge(4 + 8); // move.w d0,d1; cmpi.b #8,d1
    if (bcs_s(rt::lo_b(size, 8))) {
        r.d[0] = 0;
        charge(4); // moveq #0,d0
        cycle_charge_return();
        return false;
    }
    object_write16(a0, other_mark, object_read16(a0, other_pos));
    charge(20); // move.w other(a0),mark(a0)
    uint16_t m = object_read16(a0, mark);
    charge(4); // tst.w d0
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        object_write16(a0, mark, uint16_t(m - 8));
    } else {
        object_write16(a0, mark, uint16_t(m + 8));
        charge_bra();
    }
    charge(16); // subq.w #8,mark(a0) / addq.w #8,mark(a0)
    r.d[0] = 0xFFFFFFFF;
    charge(4); // moveq #-1,d0
    cycle_charge_return();
    return true;
}

void check_player_close(M68kRegs& r) {
    uint16_t d = find_nearest(r);
    charge(8); // cmpi.w #$80,d1
    if (!bcc_s(d >= 0x80)) set_state(r.a[0], 0xFC);
    cycle_charge_return();
}

void walk_animation_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t offset = octant(object_read8(a0, slot::heading)) >> 3;
    r.d[0] = set_low_word(r.d[0], offset);
    uint32_t list = data32(object_read32(a0, type_table) + offset);
    r.a[1] = list;
    r.d[1] = set_low_word(r.d[1], object_read8(a0, anim_delay));
    // move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; lsr.b #3,d0; movea.l $34(a0),a1;
    // movea.l 0(a1,d0.w),a1; move.b $32(a0),d1
    charge(12 + 8 + 8 + 12 + 16 + 18 + 12);
    uint32_t z = 0;
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], a0, list, z);
    cycle_charge_return();
}

void read_script_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = object_read32(a0, path_script);
    r.a[1] = p;
    uint8_t s = data8(p), b = data8(p + 1);
    r.d[0] = s;
    object_write16(a0, slot::state, s);
    r.d[1] = set_low_byte(r.d[1], b);
    object_write8(a0, step_count, b & 0x0F);
    object_write8(a0, slot::heading, b & 0xF0);
    object_write32(a0, path_script, p + 2);
    r.a[1] = p + 2;
    // movea.l $38(a0),a1; moveq #0,d0; move.b (a1)+,d0; move.w d0,$20(a0); move.b (a1)+,d1;
    // move.b d1,d2; andi.b #$0F,d2; move.b d2,$30(a0); move.b d1,d2; andi.b #$F0,d2;
    // move.b d2,$25(a0); move.l a1,$38(a0)
    charge(16 + 4 + 8 + 12 + 8 + 4 + 8 + 12 + 4 + 8 + 12 + 16);
}

} // namespace homing
