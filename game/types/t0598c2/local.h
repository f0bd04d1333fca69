// Steps shared by the state routines of the family: the shared field, spawn, sound, score,
// draw-key and notification steps (each brought in below from the set that declares it), with
// the footprint, easing and hit-test calls that the composite enemies and the breakable
// obstacle make. Register roles: a0 the object, a1 a new slot or a linked object, d0 an
// argument or a service's result.
#pragma once

#include <cstdint>
#include <utility>

#include "game/flow/flow.h"
#include "game/types/t004302/t004302.h"
#include "game/objects/steps.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0598c2/t0598c2.h"

namespace composite {

// The immediates (game/routine.h).
using rt::Imm8;

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put_address;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::test_bits;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_remove;
// register_steps (game/objects/register_steps.h)
using register_steps::clear_footprint;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::stamp_footprint;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::drawn;
using handler_steps::exchange;
using handler_steps::lose_point;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::pay_amount;
using handler_steps::run_state_then_key;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_offset_untested;
using handler_steps::take_damage;

// Per-type fields of the composite enemies' slots.
constexpr uint32_t attr_step = 0x32;              // word: attribute cycle counter
constexpr uint32_t group_wake_count = 0x34;       // word of a parent: raised by other objects
constexpr uint32_t state_timer = 0x38;            // word: countdown of the timed states
constexpr uint32_t composite_hit_cooldown = 0x3C; // word: 0x0598C2's hit cooldown
constexpr uint32_t member_bits = slot::published_state; // byte of a parent: one bit per member
constexpr uint32_t kept_hit_points = 0x45;        // byte of the core: its hit points at set-up
constexpr uint32_t hit_tally = 0x46;              // word: hit_count_x16 and hit_count together
constexpr uint32_t shuttle_slot = 0x48;           // long: the core's shuttle, the shuttle's marker
constexpr uint32_t destroyed_member_bits = slot::countdown; // byte of a parent

// State routines that both twins run.
void composite_enemy_wait_group_cleared(M68kRegs& r);
void composite_enemy_end_after_timer(M68kRegs& r);

// 0x05AB8C's state := 0, called by some of its states (bsr).
void composite_enemy_05AB8C_reset_state(M68kRegs& r);

// The member bit `bit` of a destroyed member: cleared in the owner's live bits (and set in its
// destroyed bits where `record` says so); the owner is the member itself for bit 0, else its
// parent. Then the report to the parent.
template <uint32_t bit, bool record> inline void report_destroyed(M68kRegs& r) {
    uint32_t owner = bit == 0 ? r.a[0] : register_steps::parent_of(r);
    clear_bits(owner, member_bits, uint8_t(1u << bit));
    if (record) set_bits(owner, destroyed_member_bits, uint8_t(1u << bit));
    notify_hit(r);
}

// A member state of a group: the damage step on every call and, when it destroys the member,
// the member's report.
template <bool (*step)(M68kRegs&), uint32_t bit, bool record> void member_hit(M68kRegs& r) {
    if (register_steps::destroyed_by(step, r)) report_destroyed<bit, record>(r);
    done();
}

// A piece of a group: linked to the parent a0, with the parent's word +0x10 (spawn parameter
// and hit points) and flash sprite.
inline void join_group(uint32_t a0, uint32_t a1) {
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::spawn_param, object_read16(a0, slot::spawn_param));
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    rt::charge(16 + 20 + 20); // move.l a0,$40(a1); move.w $10(a0),$10(a1); move.w $30(a0),$30(a1)
}

// The parent of a new group: its own link, its live bits and the report to itself.
inline void found_group(M68kRegs& r, Imm8 bits) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_bits, bits);
    notify(r);
}

// move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0): the flash sprite follows the sprite.
inline void flash_from_sprite(uint32_t a0) {
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    rt::charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0)
}

// jsr take_hit_knockback; beq.s: true on an accepted hit.
inline bool knockback_hit(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    take_hit_knockback(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.d[7], r.a[0],
                       r.a[1], z);
    return !beq_s(rt::z_word(z));
}

// tst.w abs.l; bne.s: a shared word is non-zero.
inline bool word_set(uint32_t address) {
    rt::charge(16); // tst.w address
    return bne_s(ram_read16(address) != 0);
}

} // namespace composite
