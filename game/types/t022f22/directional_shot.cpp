// The directional shot 0x02568C: a ready sequence in place, a flight in one of sixteen
// directions for at most 40 frames with a grid probe ahead, and an impact sequence when the
// probe is blocked; every phase and step a routine named by a ROM table.
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;

namespace {

constexpr uint32_t phase_table = 0x0256A8;
constexpr uint32_t ready_script = 0x0256CE;
constexpr uint32_t impact_script = 0x0259D4;
constexpr uint32_t ready_sprites = 0x0257DA;  // ROM longs by direction: sprite word lists
constexpr uint32_t impact_sprites = 0x025ABE; // the same for the impact
constexpr uint32_t probe_table = 0x025716;    // ROM byte pairs by direction: y, then x
constexpr uint32_t flight_lists = 0x0258C8;   // ROM longs by direction: animation lists
constexpr uint32_t shift_table = 0x025A20;    // ROM: dy word, dx word by direction

constexpr uint32_t wait = 0x31;          // byte
constexpr uint32_t phase = 0x38;         // byte
constexpr uint32_t step = 0x3A;          // byte
constexpr uint32_t target_facing = 0x46; // byte: the direction 0-15
constexpr uint32_t probe_blocked = 0x1F; // byte: the low byte of the probed cell word

const uint32_t phase_addresses[] = {0x0256B4, 0x02589A, 0x0259B0};
const uint32_t ready_addresses[] = {return_only, 0x0256E6, 0x025700, 0x025736, 0x02574E};
const uint32_t impact_addresses[] = {return_only, 0x0259EC, 0x025A0A, 0x025A60, 0x025A78};
const M68kCallSet phase_set = {phase_addresses, 3};
const M68kCallSet ready_set = m68k_call_set(ready_addresses);
const M68kCallSet impact_set = m68k_call_set(impact_addresses);

// sprite_code := the word at (the list of the direction) + (step & 6).
void sprite_from_list(M68kRegs& r, uint32_t lists) {
    uint32_t a0 = r.a[0];
    uint32_t k = byte_offset(a0, target_facing);
    uint32_t list = data32(lists + k);
    r.a[1] = list;
    uint32_t i = get8(a0, step) & 6u;
    charge(12 + 18 + 8); // lea lists,a1; movea.l (a1,d0.w),a1; andi.w #6,d0
    object_write16(a0, slot::sprite_code, read16(list + i));
    charge(22); // move.w (a1,d0.w),$26(a0)
}

// wait := 1; step += 1 (the body of both one-frame wait set-ups).
void wait_one(uint32_t a0) {
    put8(a0, wait, 1);
    next(a0, step);
    cycle_charge_return();
}
// wait -= 1; when it reaches 0, step += 1.
void wait_then_step(uint32_t a0) {
    if (count_to_zero8(a0, wait)) next(a0, step);
    cycle_charge_return();
}

void object_02568C_ready_sprite(M68kRegs& r) {
    sprite_from_list(r, ready_sprites);
    cycle_charge_return();
}
void object_02568C_impact_sprite(M68kRegs& r) {
    sprite_from_list(r, impact_sprites);
    cycle_charge_return();
}

// 0x025700: sets a wait of 1, then the next step
void object_02568C_set_wait_1(M68kRegs& r) { wait_one(r.a[0]); }
// 0x025736: counts the wait down; at 0, the next step
void object_02568C_wait_step(M68kRegs& r) { wait_then_step(r.a[0]); }
// 0x025A0A: sets a wait of 1, then the next impact step
void object_02568C_impact_set_wait_1(M68kRegs& r) { wait_one(r.a[0]); }
// 0x025A60: counts the wait down; at 0, the next impact step
void object_02568C_impact_wait_step(M68kRegs& r) { wait_then_step(r.a[0]); }

// 0x0256E6: the probe step bytes for the target facing (ROM 0x025716), then a wait of 1 and the
// next step
void object_02568C_set_probe(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(4); // moveq #0,d0
    uint32_t k = uint32_t(get8(a0, target_facing)) * 2;
    charge(4 + 12); // add.w d0,d0; lea probe_table,a1
    object_write8(a0, slot::step_xy + 1, data8(probe_table + k));
    charge(22); // move.b 0(a1,d0.w),$1D(a0)
    object_write8(a0, slot::step_xy, data8(probe_table + 1 + k));
    charge(22); // move.b 1(a1,d0.w),$1C(a0)
    wait_one(a0);
}

// 0x02574E: counts the wait down; at 0 the shot flies off along the target facing (speed byte 0x74)
// with grid probe and hit checks on, for 0x28 frames in phase 1
void object_02568C_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, wait)) {
        uint8_t f = get8(a0, target_facing);
        charge(14); // lsl.b #4,d0
        set_boosted_velocity(r, a0, uint8_t(f << 4), 0x74);
        set_bits(a0, slot::flags, slot_flag::any_level);
        set_bits(a0, slot::flags, slot_flag::hit_checks);
        set_bits(a0, slot::flags, slot_flag::probe_grid);
        put8(a0, slot::sprite_attr, 0x0F);
        put8(a0, wait, 0x28);
        put8(a0, phase, 1);
        put8(a0, step, 0);
        put16(a0, slot::anim_timer, 0);
    }
    cycle_charge_return();
}

// 0x0256B4: the ready phase: the ready sprite, then the routine of its step in the ready script
void object_02568C_ready(M68kRegs& r) {
    charge_bsr_w();
    object_02568C_ready_sprite(r);
    dispatch(r, ready_script, byte_offset(r.a[0], step), ready_set);
    cycle_charge_return();
}

void object_02568C_lifetime_step(uint32_t a0) {
    if (count_to_zero8(a0, wait)) free_slot(a0);
    cycle_charge_return();
}

void object_02568C_stop_when_blocked(uint32_t a0) {
    charge(12); // tst.b $1F(a0)
    if (!beq_s(object_read8(a0, probe_blocked) == 0)) {
        put8(a0, phase, 2);
        put8(a0, step, 0);
        put16(a0, slot::anim_timer, 0);
        stop(a0);
    }
    cycle_charge_return();
}

// 0x02589A: the flight: animates by the target facing, frees the shot when its life runs out and
// stops it in phase 2 when its probe is blocked
void object_02568C_fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t k = masked_offset(a0, target_facing);
    charge(12 + 18); // lea flight_lists,a1; movea.l (a1,d0.w),a1
    animate(r, data32(flight_lists + k), 3);
    charge_bsr_w();
    object_02568C_lifetime_step(a0);
    charge_bsr_w();
    object_02568C_stop_when_blocked(a0);
    cycle_charge_return();
}

// 0x0259EC: moves the shot by the offsets of its target facing (ROM 0x025A20), then a wait of 1 and
// the next impact step
void object_02568C_shift_by_facing(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t k = byte_offset(a0, target_facing);
    uint32_t e = shift_table + k;
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + data16(e)));
    object_write16(a0, slot::x, uint16_t(object_read16(a0, slot::x) + data16(e + 2)));
    // lea shift_table,a1; move.w (a1,d0.w),d1; add.w d1,$C(a0); move.w 2(a1,d0.w),d1;
    // add.w d1,8(a0)
    charge(12 + 14 + 16 + 14 + 16);
    wait_one(a0);
}

// 0x025A78: counts the wait down; at 0, frees the slot
void object_02568C_expire_step(M68kRegs& r) {
    if (count_to_zero8(r.a[0], wait)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x0259B0: the impact phase: the impact sprite, then the routine of its step in the impact script
void object_02568C_impact(M68kRegs& r) {
    charge_bsr_w();
    object_02568C_impact_sprite(r);
    dispatch(r, impact_script, byte_offset(r.a[0], step), impact_set);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02568C, object_02568C_update);
M68K_ROUTINE(0x0256B4, object_02568C_ready);
M68K_ROUTINE(0x0256E6, object_02568C_set_probe);
M68K_ROUTINE(0x025700, object_02568C_set_wait_1);
M68K_ROUTINE(0x025736, object_02568C_wait_step);
M68K_ROUTINE(0x02574E, object_02568C_launch);
M68K_ROUTINE(0x02589A, object_02568C_fly);
M68K_ROUTINE(0x0259B0, object_02568C_impact);
M68K_ROUTINE(0x0259EC, object_02568C_shift_by_facing);
M68K_ROUTINE(0x025A0A, object_02568C_impact_set_wait_1);
M68K_ROUTINE(0x025A60, object_02568C_impact_wait_step);
M68K_ROUTINE(0x025A78, object_02568C_expire_step);

// 0x02568C: handler of the directional shot: runs the routine of its phase, then keys its draw from
// y
void object_02568C_update(M68kRegs& r) {
    dispatch(r, phase_table, masked_offset(r.a[0], phase), phase_set);
    key_from_y(r, r.a[0]);
    cycle_charge_return();
}
