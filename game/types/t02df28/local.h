// Steps shared by the routines of the family: countdowns, field stores, spawns, sounds and draw
// keys, and the fields and steps of the scripted movers. Every access through a slot address
// read from a slot or handed back by a spawn goes through object_read*/object_write*, so a
// missing slot (address 0) reads ROM and its writes are dropped. Register roles: a0 the object;
// a1 a new slot, a linked object or a script.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"

namespace t02df28_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::next_state;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put_address;
// register_steps (game/objects/register_steps.h)
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::sound;
using register_steps::spawn;
using register_steps::spawn_offset;
using register_steps::spawn_offset_untested;

// Fields that the family writes into an object it throws (a burst object or a shot), for the
// thrown object's own type to read: two parameter words and the object that threw it.
constexpr uint32_t thrown_param_a = 0x48; // word
constexpr uint32_t thrown_param_b = 0x4A; // word
constexpr uint32_t thrown_by = 0x4C;      // long

// movea.l field(a0),a1: a linked slot.
inline uint32_t linked(uint32_t a0, uint32_t field) {
    uint32_t v = object_read32(a0, field);
    rt::charge(16); // movea.l d16(a0),a1
    return v;
}

// move.w field(a0),d0; cmpi.w #last,d0; bhi.s; the in-code jump table of a state word whose
// values are multiples of 4 up to `last`: the state's index, or -1 for any other value.
inline int state_index(M68kRegs& r, uint32_t field, rt::Imm16 last) {
    uint16_t s = object_read16(r.a[0], field);
    r.d[0] = rt::set_low_word(r.d[0], s);
    rt::charge(12 + 8); // move.w d16(a0),d0; cmpi.w #last,d0
    if (bhi_s(s > last.value)) return -1;
    rt::charge(8); // andi.w #3,d0 / btst #1: the odd values fall through
    if (bne_s((s & 3) != 0)) return -1;
    rt::charge(14 + 22); // move.w jt(pc,d0.w),d0; jsr jt(pc,d0.w)
    return s / 4;
}

} // namespace t02df28_steps

// ---------------------------------------------------------------------------------------------
// The scripted movers.
// ---------------------------------------------------------------------------------------------

namespace mover {

// Fields of a mover, its door and its follower.
constexpr uint32_t mover_state = 0x30;   // word
constexpr uint32_t mover_timer = 0x32;   // byte
constexpr uint32_t mover_frame = 0x33;   // byte: 0, 2, 4
constexpr uint32_t door_timer = 0x32;    // word (the door)
constexpr uint32_t action_offset = 0x34; // word, signed
constexpr uint32_t mover_facing = 0x36;  // byte: bit 0 the second sprite base
constexpr uint32_t burst_select = 0x37;  // byte: 0-3
constexpr uint32_t burst_count = 0x38;   // byte
constexpr uint32_t mover_done = 0x39;    // byte
constexpr uint32_t link = slot::link;    // long: door and follower: the mover
// Fields of the movement script.
constexpr uint32_t accel_x = 0x48;    // word, signed
constexpr uint32_t accel_y = 0x4A;    // word, signed
constexpr uint32_t move_count = 0x4C; // byte
constexpr uint32_t move_index = 0x4D; // byte
constexpr uint32_t move_flags = 0x4F; // byte: bit 0 loaded, 1 accelerating, 2 mirrored

constexpr uint16_t mover_record = 0x29E0; // doors and followers (type 0x02DF28)

// scripts.cpp: one call of the movement script whose entry 0 lies at `script`.
void run_movement_script(M68kRegs& r, uint32_t script);

// One mover type's action script: its address and the sprite bases of its two facings.
struct ActionScript {
    uint32_t script;
    uint16_t base_plain, base_facing;
};
// scripts.cpp: one call of the mover's action script.
void run_action_script(M68kRegs& r, const ActionScript& copy);

// What the two mover types share but for their literals.
struct MoverType {
    ActionScript action;
    uint32_t movement_script;
    uint32_t emerge_frames, exit_frames; // ROM words by mover_frame
    field_steps::Imm16 follower_sprite;
};
// The emerge step (state 0x10): two frames of four calls each, then the follower,
// the performance and sound 0x4B.
template <const MoverType& t>
void mover_emerge(M68kRegs& r) {
    using namespace t02df28_steps;
    uint32_t a0 = r.a[0];
    // subq.b #1,$32(a0); bcc.s
    if (!count_wrapped8(a0, mover_timer)) return cycle_charge_return();
    uint8_t frame = object_read8(a0, mover_frame);
    r.d[0] = frame;
    r.a[1] = t.emerge_frames;
    object_write16(a0, slot::sprite_code, rt::data16(t.emerge_frames + frame));
    // moveq #0,d0; move.b $33(a0),d0; lea frames,a1; move.w (a1,d0.w),$26(a0)
    rt::charge(4 + 12 + 12 + 22);
    put8(a0, mover_timer, 3);
    frame = uint8_t(frame + 2);
    object_write8(a0, mover_frame, frame);
    rt::charge(16 + 16); // addq.b #2,$33(a0); cmpi.b #4,$33(a0); bcs.s
    if (bcs_s(frame < 4)) return cycle_charge_return();
    if (uint32_t f = spawn(r, mover_record)) {
        put16(f, mover_state, 0x20);
        put16(f, slot::sprite_code, t.follower_sprite);
        put_address(f, link, a0);
    }
    put16(a0, mover_state, 0x14);
    put16(a0, action_offset, 2);
    sound(r, 0x4B);
    cycle_charge_return();
}
// The exit step (state 0x18): three frames of two calls each; the third frees the slot.
void mover_exit(M68kRegs& r, const MoverType& t);
// A placement state: move.w #x,$08(a0); move.w #y,$0C(a0); bra place.
void place_at(M68kRegs& r, field_steps::Imm16 x, field_steps::Imm16 y,
              void (*place)(M68kRegs& r));
// The performance (states 0x14 and 0x1C): the action script, then the movement script.
void mover_perform(M68kRegs& r, const MoverType& t);
// The placement: the door from mover_record at (dx, dy) from the mover, in state 0x28 and
// linked to it, then the mover waits for it in `wait_state`; with no slot for the door the
// mover emerges at once (state 0x10) with `emerging_sprite`. A `third_record` other than 0 is
// spawned once the door is out, with the sprite `third_sprite`.
void place_mover(M68kRegs& r, field_steps::Imm16 dx, field_steps::Imm16 dy,
                 field_steps::Imm16 wait_state, field_steps::Imm16 emerging_sprite,
                 field_steps::Imm16 third_record = 0,
                 field_steps::Imm16 third_sprite = 0);

} // namespace mover
