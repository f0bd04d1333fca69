// Steps shared by the composite boss group's routines: the master's fields, byte countdowns,
// the shared block's bits and the master's helpers. Slots found through the block or a link
// are read and written through object_read*/object_write*, so a missing one (address 0) reads
// ROM and its writes are dropped.
#pragma once

#include <cstdint>
#include <utility>

#include "game/types/t032e7c/local.h"

namespace composite_boss {

using namespace composite_boss_block;
// The shared steps are those that local.h declares in t032e7c_steps, which every file of the
// group brings in beside this namespace; the steps here name their set in full.

// Fields of the master's slot.
namespace master {
constexpr uint32_t state = 0x30;            // word: 0x00-0x74 in steps of 4
constexpr uint32_t cycle = 0x32;            // byte: 0-17
constexpr uint32_t cycle_timer = 0x33;      // byte: 9-frame countdown of the sway
constexpr uint32_t pose = 0x34;             // byte: even 2-14
constexpr uint32_t timer = 0x35;            // byte: 0x40-frame countdowns
constexpr uint32_t cycle_mode = 0x36;       // byte
constexpr uint32_t fire_timer = 0x37;       // byte: shots; the settle wait
constexpr uint32_t goal = 0x38;             // word: target x, then the distance to the unit
constexpr uint32_t unit_a = 0x3A;           // word: offset 0, 4, 8
constexpr uint32_t unit_b = 0x3C;           // word
constexpr uint32_t link = 0x40;             // long: the unit being ridden
constexpr uint32_t death_timer = 0x48;      // word
constexpr uint32_t death_x = 0x4A;          // word
constexpr uint32_t death_y = 0x4C;          // word; before that bit 1 is the next muzzle
constexpr uint32_t flash_timer = 0x4E;      // byte
constexpr uint32_t reaction_select = 0x50;  // byte: 0, 4, 8
constexpr uint32_t hp_threshold = 0x56;     // byte
constexpr uint32_t part_flags = 0x57;       // byte: bit 0 flash phase, bit 1 last phase
} // namespace master

// Fields of a unit's slot that the master writes.
namespace unit {
constexpr uint32_t state = 0x30;   // word: unit_state
constexpr uint32_t flags = 0x4F;   // byte: unit_flags
constexpr uint32_t signals = 0x55; // byte: unit_signals
} // namespace unit

// Fields that the parts 0x0368CE, 0x036DC8, 0x036F0E and 0x0370FC share.
namespace part {
constexpr uint32_t state = 0x30;         // word: part_state
constexpr uint32_t scatter_count = 0x48; // byte: frames of the break-away
constexpr uint32_t scatter_dir = 0x49;   // byte: direction of the break-away
constexpr uint32_t scatter_base_x = 0x4A; // word
constexpr uint32_t scatter_base_y = 0x4C; // word
constexpr uint32_t side = 0x4E;          // byte: part_side, 0 or 0xFF
constexpr uint32_t flags = 0x4F;         // byte: part_flags, bit 7 break-away set up
} // namespace part

// bset #n,abs.l / bclr #n,abs.l on a byte of the block (the block is reached as abs.l, as
// every other work-RAM variable is). The mask is the bit's value.
inline void block_set(uint32_t address, rt::Imm8 mask) {
    ram_write8(address, uint8_t(ram_read8(address) | mask.value));
    rt::charge(24); // bset #n,address.l
}
inline void block_clear(uint32_t address, rt::Imm8 mask) {
    ram_write8(address, uint8_t(ram_read8(address) & ~mask.value));
    rt::charge(24); // bclr #n,address.l
}

// move.w #index,composite_boss_step_index; bset #0,composite_boss_flags.
inline void announce_step(rt::Imm16 index) {
    ram_write16(composite_boss_step_index, index.value);
    rt::charge(20); // move.w #index,composite_boss_step_index
    block_set(composite_boss_flags, 0x01);
}
// move.w d0,composite_boss_step_index; bset #0,composite_boss_flags: an index read at run time.
inline void announce_step_reg(uint16_t index) {
    ram_write16(composite_boss_step_index, index);
    rt::charge(16); // move.w d0,composite_boss_step_index
    block_set(composite_boss_flags, 0x01);
}

// move.b #v,composite_boss_step; move.b #v,$34(a0).
inline void set_step_and_pose(uint32_t a0, rt::Imm8 v) {
    ram_write8(composite_boss_step, v.value);
    rt::charge(20); // move.b #v,composite_boss_step
    field_steps::put8(a0, master::pose, v);
}

// The unit at composite_boss_unit_objs + offset.
inline uint32_t unit_at(uint16_t offset) {
    uint32_t u = ram_read32(composite_boss_unit_objs + sign_extend16(offset));
    rt::charge(12 + 18); // lea composite_boss_unit_objs,a1; movea.l 0(a1,d0.w),a1
    return u;
}

// The master's helpers (composite_helpers.cpp).
void composite_boss_master_settle(M68kRegs& r);      // state 0x14
void composite_boss_master_await_lift(M68kRegs& r);  // state 0x4C
void composite_boss_master_board_lift(M68kRegs& r);  // state 0x50
void composite_boss_master_ride_lift(M68kRegs& r);   // state 0x54
// d0 (low word): the chosen step index.
void composite_boss_master_pick_pattern(M68kRegs& r, uint16_t selector);
// d0 (low byte): the sector 0, 2, ..., 14 toward the nearest player.
uint8_t composite_boss_master_aim_sector(M68kRegs& r);
void composite_boss_master_turn_frame(uint32_t a0, uint8_t sector);
void composite_boss_master_turn_step(uint8_t sector);
void composite_boss_step_toward(uint8_t target, uint8_t current);
// The shot's slot in a1 when one came, else 0.
void composite_boss_master_fire_gun(M68kRegs& r);
bool composite_boss_within_tolerance(uint16_t reference, uint16_t tolerance, uint16_t value);

// The units' push of group 4's objects near a rising unit a0 (composite_units.cpp).
void composite_boss_sequencer_push_objects(M68kRegs& r);

// The parts' shared steps (composite_parts.cpp). a0: the part.
// Its integer x, y := the break-away base + the velocity of its direction and count.
void composite_boss_part_place(M68kRegs& r);
// One frame of the break-away with the turn table `turns`; `clear_hits` takes the part out of
// the hit checks in its first frame. The slot is freed in the frame the count reaches 0xE0.
void composite_boss_part_scatter(M68kRegs& r, uint32_t turns, bool clear_hits);
// sprite_attr := the master's high nibble with 0xE, or 0 while the master flashes; the master
// in a1 and as the result.
uint32_t composite_boss_part_follow_attr(M68kRegs& r);
// On the new-step bit: the state from the word of `table` at the step index unless it is 0;
// true when a state was taken.
bool composite_boss_part_take_step(uint32_t a0, uint32_t table);
// The draw key of a0 from the master's y + offset.
void composite_boss_part_key(M68kRegs& r, uint32_t master, uint16_t offset);

} // namespace composite_boss
