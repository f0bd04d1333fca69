// The composite boss master's helpers: the sink after the rise, boarding and riding a unit, the
// move pick from the ROM move lists, aiming and turning toward the nearest player, the gun and
// the tolerance compare.
#include "game/routine.h"
#include "game/types/t032e7c/composite_local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t move_lists = 0x036006;   // ROM: two longs, lists of eight words
constexpr uint32_t move_steps = 0x035FFA;   // ROM: word step index per entry
constexpr uint32_t move_states = 0x035FFC;  // ROM: word next state per entry
constexpr uint32_t muzzle_offsets = 0x0360A0; // ROM: signed byte pairs x, y
constexpr uint32_t shot_headings = 0x0360B4;  // ROM: bytes

} // namespace

namespace composite_boss {

// State 0x14: the 0x40-frame rise ends; the body sinks 1 pixel a frame.
void composite_boss_master_settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, master::timer)) return cycle_charge_return();
    put16(a0, slot::vel_y, 1);
    announce_step(4);
    object_write8(a0, slot::sprite_attr, uint8_t(object_read8(a0, slot::sprite_attr) & 0x9F));
    charge(20); // andi.b #$9F,$14(a0)
    put8(a0, master::timer, 0x40);
    object_write16(a0, master::state, uint16_t(object_read16(a0, master::state) + 4));
    charge(16); // addq.w #4,$30(a0)
    cycle_charge_return();
}

// State 0x4C: waits until the linked unit is within 96 pixels below; then boards it.
void composite_boss_master_await_lift(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t u = object_read32(a0, master::link);
    r.a[1] = u;
    uint16_t reach = uint16_t(object_read16(a0, slot::y) + 0x60);
    // movea.l $40(a0),a1; move.w $C(a0),d0; addi.w #$60,d0; cmp.w $C(a1),d0; bcs.s
    charge(16 + 12 + 8 + 12);
    if (bcs_s(reach < object_read16(u, slot::y))) return cycle_charge_return();
    set_bits(a0, slot::sprite_attr, 0x40);
    put8(a0, master::fire_timer, 10);
    object_write16(a0, master::state, uint16_t(object_read16(a0, master::state) + 4));
    charge(16); // addq.w #4,$30(a0)
    composite_boss_master_board_lift(r);
}

// State 0x50: an 11-frame wait, then keeps the distance to the unit.
void composite_boss_master_board_lift(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t u = object_read32(a0, master::link);
    r.a[1] = u;
    charge(16); // movea.l $40(a0),a1
    if (!count_wrapped8(a0, master::fire_timer)) return cycle_charge_return();
    uint16_t distance = uint16_t(object_read16(u, slot::y) - object_read16(a0, slot::y));
    object_write16(a0, master::goal, distance);
    charge(12 + 12 + 12); // move.w $C(a1),d0; sub.w $C(a0),d0; move.w d0,$38(a0)
    put32(a0, slot::vel_y, 0);
    object_write16(a0, master::state, uint16_t(object_read16(a0, master::state) + 4));
    charge(16); // addq.w #4,$30(a0)
    composite_boss_master_ride_lift(r);
}

// State 0x54: rides the unit; once it is above y 0x6A0, the second unit goes up too.
void composite_boss_master_ride_lift(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t u = object_read32(a0, master::link);
    r.a[1] = u;
    object_write16(a0, slot::x, object_read16(u, slot::x));
    uint16_t uy = object_read16(u, slot::y);
    object_write16(a0, slot::y, uint16_t(uy - object_read16(a0, master::goal)));
    // movea.l $40(a0),a1; move.w $08(a1),$08(a0); move.w $0C(a1),d0; sub.w $38(a0),d0;
    // move.w d0,$0C(a0)
    charge(16 + 20 + 12 + 12 + 12);
    charge(16); // cmpi.w #$6A0,$C(a1); bcc.s
    if (bcc_s(uy >= 0x6A0)) return cycle_charge_return();
    uint32_t b = unit_at(object_read16(a0, master::unit_b));
    r.a[1] = b;
    put16(b, unit::state, 0x20);
    set_bits(b, unit::signals, 0x01);
    object_write16(a0, master::state, uint16_t(object_read16(a0, master::state) + 4));
    charge(16); // addq.w #4,$30(a0)
    cycle_charge_return();
}

// The next move from list `selector` (0 or 4): a new step index only when it differs.
void composite_boss_master_pick_pattern(M68kRegs& r, uint16_t selector) {
    uint32_t a0 = r.a[0];
    uint32_t list = data32(word_indexed(move_lists, selector));
    r.a[1] = list;
    charge(8 + 18); // lea move_lists(pc),a1; movea.l 0(a1,d0.w),a1
    register_steps::random(r);
    uint16_t at = uint16_t(r.d[0] & 0x0E);
    uint16_t entry = data16(list + at);
    r.d[1] = set_low_word(r.d[1], entry);
    charge(8 + 14); // andi.w #$E,d0; move.w (a1,d0.w),d1
    uint16_t index = data16(move_steps + sign_extend16(entry));
    r.d[0] = set_low_word(r.d[0], index);
    charge(14 + 16); // move.w steps(pc,d1.w),d0; cmp.w composite_boss_step_index,d0; beq.s
    if (!beq_s(index == ram_read16(composite_boss_step_index))) announce_step_reg(index);
    object_write16(a0, master::state, data16(move_states + sign_extend16(entry)));
    charge(14 + 12); // move.w states(pc,d1.w),d0; move.w d0,$30(a0)
    cycle_charge_return();
}

// The sector toward the nearest player; sectors 0 and 2 pull the step toward 4 first.
uint8_t composite_boss_master_aim_sector(M68kRegs& r) {
    register_steps::find_nearest(r);
    register_steps::angle_to_slot(r, r.a[1], true);
    uint8_t s = uint8_t(((r.d[0] + 16) & 0xE0) >> 4);
    r.d[0] = set_low_word(r.d[0], s);
    charge(8 + 8 + 14); // addi.w #16,d0; andi.w #$E0,d0; lsr.w #4,d0
    uint8_t current = uint8_t(s + 4);
    charge(4 + 4 + 8); // move.w d0,d1; addq.w #4,d1; cmpi.w #7,d1; bcc.s
    if (!bcc_s(current >= 7)) {
        charge_bsr_w();
        composite_boss_step_toward(s, current);
    }
    cycle_charge_return();
    return s;
}

// The frame byte moves 2 toward the sector, within 2..14.
void composite_boss_master_turn_frame(uint32_t a0, uint8_t sector) {
    int8_t f = int8_t(object_read8(a0, master::pose));
    int8_t s = int8_t(sector);
    charge(12 + 4); // move.b $34(a0),d1; cmp.b d0,d1
    if (beq_s(f == s)) return cycle_charge_return();
    if (!bgt_s(int8_t(f) > int8_t(s))) {
        charge(8); // cmpi.b #14,d1; bge.s
        if (!bge_s(int8_t(f) >= 14)) {
            object_write8(a0, master::pose, uint8_t(f + 2));
            charge(16); // addq.b #2,$34(a0)
        }
    } else {
        charge(8); // cmpi.b #2,d1; ble.s
        if (!ble_s(int8_t(f) <= 2)) {
            object_write8(a0, master::pose, uint8_t(f - 2));
            charge(16); // subq.b #2,$34(a0)
        }
    }
    cycle_charge_return();
}

void composite_boss_master_turn_step(uint8_t sector) {
    uint8_t current = ram_read8(composite_boss_step);
    charge(16); // move.b composite_boss_step,d1
    charge_bsr_w();
    composite_boss_step_toward(sector, current);
    cycle_charge_return();
}

// composite_boss_step := current ± 2 toward the target, staying within 4..12.
void composite_boss_step_toward(uint8_t target, uint8_t current) {
    charge(4); // cmp.b d1,d0; beq.s
    if (beq_s(target == current)) return cycle_charge_return();
    if (!bcs_s(target < current)) { // bcs.s: the target is below
        charge(8);                               // cmpi.b #12,d1; bcc.s
        if (!bcc_s(current >= 12)) {
            ram_write8(composite_boss_step, uint8_t(current + 2));
            charge(4 + 16); // addq.b #2,d1; move.b d1,$FF98C2.l
        }
    } else {
        charge(8); // cmpi.b #4,d1; ble.s
        if (!ble_s(rt::le_b(current, 4))) {
            ram_write8(composite_boss_step, uint8_t(current - 2));
            charge(4 + 16); // subq.b #2,d1; move.b d1,$FF98C2.l
        }
    }
    cycle_charge_return();
}

// A shot 0x32A0 every 8 calls from alternating muzzles.
void composite_boss_master_fire_gun(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, master::fire_timer)) {
        r.a[1] = 0;
        return cycle_charge_return();
    }
    put8(a0, master::fire_timer, 7);
    if (!spawn(r, 0x32A0)) return cycle_charge_return();
    uint32_t shot = r.a[1];
    uint16_t side = uint16_t(object_read16(a0, master::death_y) ^ 2);
    object_write16(a0, master::death_y, side);
    charge(20); // eori.w #2,$4C(a0)
    uint8_t step = ram_read8(composite_boss_step);
    uint16_t i = uint16_t(2 * step - 8 + side);
    // moveq #0,d1; move.b $FF98C2.l,d1; add.w d1,d1; subi.w #8,d1; add.w $4C(a0),d1
    charge(4 + 16 + 4 + 8 + 12);
    uint32_t muzzle = word_indexed(muzzle_offsets, i);
    object_write16(shot, slot::x, uint16_t(object_read16(shot, slot::x) + int8_t(data8(muzzle))));
    object_write16(shot, slot::y,
                   uint16_t(object_read16(shot, slot::y) + int8_t(data8(muzzle + 1))));
    charge(12); // lea muzzle_offsets,a2
    // move.b 0(a2,d1.w),d0; ext.w d0; add.w d0,$08(a1); move.b 1(a2,d1.w),d0; ext.w d0;
    // add.w d0,$0C(a1)
    charge(14 + 4 + 16 + 14 + 4 + 16);
    uint16_t j = uint16_t(i >> 1);
    object_write8(shot, slot::heading, data8(word_indexed(shot_headings, j)));
    // the headings follow the offsets in ROM (0x14 on from a2)
    charge(8 + 22); // lsr.w #1,d1; move.b $14(a2,d1.w),$25(a1)
    cycle_charge_return();
}

// reference < value < reference + tolerance, or reference - tolerance < value < reference.
bool composite_boss_within_tolerance(uint16_t reference, uint16_t tolerance, uint16_t value) {
    charge(4 + 4 + 4); // move.w d0,d3; add.w d1,d3; cmp.w d0,d2
    bool inside = false;
    if (!bls_s(value <= reference)) {
        charge(4); // cmp.w d3,d2
        inside = !bcc_s(value >= uint16_t(reference + tolerance));
    } else if (!beq_s(value == reference)) {
        charge(4 + 4 + 4); // move.w d0,d3; sub.w d1,d3; cmp.w d3,d2
        inside = !bls_s(value <= uint16_t(reference - tolerance));
    }
    charge(4); // moveq #0,d0 (moveq #-1,d0 inside)
    cycle_charge_return();
    return inside;
}

} // namespace composite_boss
