// Steps shared by the state routines of the carrier and turret 0x05D94C: the type's fields, the
// 8-way direction and the quadrant of a heading, the velocities and probe offsets along a
// heading rounded to eight directions, and the turret's test that its link still holds a
// carrier. The field, spawn, sound, score, draw-key and animation steps are the shared ones,
// each brought in below from the set that declares it (game/objects). Register roles: a0 the
// object, a1 the linked object or a new slot, d0-d3 the arguments and results of the services.
#pragma once

#include <cstdint>
#include <utility>

#include "game/objects/handler_steps.h"
#include "game/objects/port_guards.h"
#include "game/types/t05887a/t05887a.h"

namespace turret_carrier {

// The immediates (game/routine.h).
using rt::Imm8;
using rt::Imm16;

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put32_reg;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::set_bits;
using field_steps::set_state;
// register_steps (game/objects/register_steps.h)
using register_steps::free_spawn_slots;
using register_steps::jump;
using register_steps::key_from_y;
using register_steps::random;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::take_damage;

constexpr uint32_t handler = 0x05D94C; // the type's handler: carrier and turret alike

// Fields of the type's objects.
constexpr uint32_t keep_alive = 0x30;   // word of the turret: keep-alive, then the throw's counter
constexpr uint32_t shot_timer_a = 0x34; // word of the turret, 0x7FFF idle
constexpr uint32_t shot_timer_b = 0x36; // word of the turret, 0x7FFF idle
constexpr uint32_t aim_target = 0x4A;   // byte of the turret: the heading it turns to
constexpr uint32_t count = 0x4C;        // byte: hit cooldown, drive-in frames, release delay
constexpr uint32_t wall_delay = 0x4D;   // byte of the tumbling turret
constexpr uint32_t anim_word = 0x4E;    // word: animation timer and index together
constexpr uint32_t first_heading = 0x51; // byte of the carrier: the heading 0x05DC72 starts on
constexpr uint32_t probe_x = 0x1C;      // signed byte: probe offset x
constexpr uint32_t probe_y = 0x1D;      // signed byte: probe offset y
constexpr uint32_t probe_result = 0x1F; // byte: the movement pass's probe of the point ahead

// ROM data.
constexpr uint32_t carrier_lists = 0x05DB0A; // 8 longs: the carrier's animation list by d
constexpr uint32_t tumble_lists = 0x05E1B4;  // 8 longs: the tumbling turret's list by d
constexpr uint16_t turret_record = 0x2550;
constexpr uint16_t shot_record = 0x2560;
constexpr uint16_t burst_record = 0x2720;

// The 8-way direction index d and the quadrant q of heading h.
inline uint32_t direction8(uint8_t h) { return uint8_t(h + 0x10) >> 5; }
inline uint32_t quadrant(uint8_t h) { return uint8_t(h + 0x10) >> 6; }
// The heading rounded to the nearest of eight directions.
inline uint8_t rounded(uint8_t h) { return uint8_t(h + 0x10) & 0xE0; }
// The run state of heading h's quadrant (the heading in d0).
inline uint16_t run_state(uint8_t h) {
    rt::charge(8 + 8 + 14 + 8); // addi.b #$10,d0; andi.w #$C0,d0; lsr.w #4,d0; addi.w #$10,d0
    return uint16_t(0x10 + 4 * quadrant(h));
}

// move.b $25(a0),d0: the object's heading.
inline uint8_t heading_of(uint32_t a) { return get8(a, slot::heading); }

// Heading h (in d0) rounded to eight directions and kept in d4 for the velocity calls.
inline uint8_t rounded_to_d4(M68kRegs& r, uint8_t h) {
    uint8_t dir = rounded(h);
    r.d[4] = rt::set_low_byte(r.d[4], dir);
    rt::charge(8 + 8 + 4); // addi.b #$10,d0; andi.b #$E0,d0; move.b d0,d4
    return dir;
}

// The rounded heading from d4 and the speed byte into d1; jsr velocity_from_direction
// (_boosted): the velocity of direction `dir` in d2 (x) and d3 (y).
inline void velocity(M68kRegs& r, uint8_t dir, Imm8 speed, bool boosted = false) {
    uint32_t x = 0;
    r.d[0] = rt::set_low_byte(r.d[0], dir);
    r.d[1] = speed.value;
    if (speed.moveq) rt::charge(4 + 4); // move.b d4,d0; moveq #speed,d1
    else rt::charge(4 + 12);            // move.b d4,d0; move.l #speed,d1
    charge_jsr_abs_l();
    if (boosted) velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    else velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}
// The velocity of direction `dir` and speed byte `speed` into vel_x and vel_y.
inline void set_velocity(M68kRegs& r, uint8_t dir, Imm8 speed, bool boosted = false) {
    velocity(r, dir, speed, boosted);
    put32_reg(r.a[0], slot::vel_x, r.d[2]);
    put32_reg(r.a[0], slot::vel_y, r.d[3]);
}
// The whole-pixel parts of that velocity as the probe offsets +0x1C and +0x1D.
inline void set_probe(M68kRegs& r, uint8_t dir, Imm8 speed) {
    velocity(r, dir, speed);
    object_write8(r.a[0], probe_x, uint8_t(r.d[2] >> 16));
    object_write8(r.a[0], probe_y, uint8_t(r.d[3] >> 16));
    rt::charge(4 + 12 + 4 + 12); // swap d2; move.b d2,$1C(a0); swap d3; move.b d3,$1D(a0)
}

// The long of the ROM table of 8 longs `table` for heading h's direction index, in a1 (the
// heading in d0).
inline uint32_t list_of(uint32_t table, uint8_t h) {
    // addi.b #$10,d0; andi.w #$E0,d0; lsr.w #3,d0; lea table,a1; movea.l (a1,d0.w),a1
    rt::charge(8 + 8 + 12 + 12 + 18);
    return rt::data32(table + 4 * direction8(h));
}

// The first word of the animation list that `table` names for heading h's direction index.
inline uint16_t first_code(uint32_t table, uint8_t h) {
    uint32_t list = list_of(table, h);
    rt::charge(8); // move.w (a1),d0
    return rt::data16(list);
}

// The sprite code `base` + the direction index of heading h (the heading in d0).
inline uint16_t direction_code(uint8_t h, Imm16 base) {
    rt::charge(8 + 16 + 4 + 8); // addi.b #$10,d0; lsr.b #5,d0; ext.w d0; addi.w #base,d0
    return uint16_t(base.value + direction8(h));
}

// subq.b #1,field(a0); bcc.s; clr.b field(a0): true in the call that finds the byte at 0,
// which then stays 0.
inline bool count_byte_held(uint32_t a, uint32_t field) {
    if (!count_wrapped8(a, field)) return false;
    put8(a, field, 0);
    return true;
}

// movea.l $40(a0),a1: the carrier in a1 while the turret's link holds an object of this type,
// else 0 (the turret then leaves it alone). The board uses the stored address whatever that
// slot now holds; the port uses it only while it still holds a carrier, and charges the steps
// it leaves out all the same (ride_on, ride_target).
inline uint32_t linked_carrier(M68kRegs& r) {
    r.a[1] = get32(r.a[0], slot::link);
    // The port's own guard `port_guards::port_holds_handler(r.a[1], handler)`, no instruction
    // of the board's (it charges nothing).
    return port_guards::port_holds_handler(r.a[1], handler) ? r.a[1] : 0;
}
// The address the turret's steps write through: the turret a0 while c holds a carrier, else 0
// (ROM, where the writes are dropped), so the board's copies from the linked slot still run and
// are charged as the board runs them.
inline uint32_t ride_target(uint32_t a0, uint32_t c) {
    // c is 0 where the link holds no carrier: the port's own guard `c != 0`.
    return c != 0 ? a0 : 0;
}
// x, y (longs) and sprite_attr := those of the carrier c.
inline void ride_on(uint32_t a0, uint32_t c) {
    object_write32(a0, slot::x, object_read32(c, slot::x));
    object_write32(a0, slot::y, object_read32(c, slot::y));
    object_write8(a0, slot::sprite_attr, object_read8(c, slot::sprite_attr));
    // move.l 8(a1),8(a0); move.l $C(a1),$C(a0); move.b $14(a1),$14(a0)
    rt::charge(28 + 28 + 20);
}

// object_05D94C_follow_link (0x05DA7A): the draw key and cull margin from the carrier, then
// the keep-alive count, which frees the turret when it finds the word at 0.
void follow_link(M68kRegs& r);

} // namespace turret_carrier
