// Steps shared by the state routines of the two multi-piece structures. Register roles: a0 the
// running part, a1 a linked part or a new slot, d0 an argument or a result of a service (a
// spawn record offset, a palette group word, a sound id), d2 and d3 the extra offsets of a
// spawn; the services keep their own register roles (game/objects/objects.h).
#pragma once

#include <cstdint>

#include "game/objects/object_slot.h"
#include "game/objects/steps.h"
#include "game/routine.h"

namespace structure_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
// register_steps (game/objects/register_steps.h)
using register_steps::grid_add;
using register_steps::grid_remove;
using register_steps::jump;
using register_steps::group_hi;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::palette_list_hi;
using register_steps::sound;

// ROM data that both structures read.
constexpr uint32_t flash_table = 0x01E0DE; // four words; the low byte of each is an attribute

// Per-type fields of the structures (slot offsets).
constexpr uint32_t rebuilds_left = 0x02;  // word (0x01E710)
constexpr uint32_t flash_phase = 0x32;    // word: flash phase, or counted hits
constexpr uint32_t hit_tally = 0x34;      // word of a 0x01CE08 root; long of a 0x01E710 root
constexpr uint32_t companion_mark = 0x36; // word
constexpr uint32_t score_step = 0x38;     // word: score index, or the y to settle back to
constexpr uint32_t piece_mask = 0x44;     // byte of a root
constexpr uint32_t parent_hit_byte = 0x48; // byte (0x01E710 roots)

// move.w field(a0),d0; jsr apply_palette_group_hi: the group word a part keeps.
void call_palette_of_field(M68kRegs& r, uint32_t field);
// moveq #mode,d0; lea list,a1; jsr apply_palette_sparse_hi.
void call_palette_sparse(M68kRegs& r, uint32_t list, rt::Imm8 mode);
// jsr award_score_by_index with the index already in d0.
void call_award_by_index(M68kRegs& r);
// addq.w #1,$38(a0); move.w $38(a0),d0; jsr award_score_by_index. Returns the new step.
uint16_t raise_score_step(M68kRegs& r);

// moveq #dx,d2; moveq #dy,d3 (move.w #v,dn beyond -128..127); move.w #record,d0;
// jsr spawn_child_object_offset, with no branch after it: the new slot (in a1), or 0 when the
// pool was full.
uint32_t spawn_offset_untested(M68kRegs& r, rt::Imm16 record, rt::Imm16 dx, rt::Imm16 dy);
// exg a0,a1 around a footprint stamp and a draw key from y of the new slot in a1.
void place_new_part(M68kRegs& r, bool footprint);

// subq.w #1,$4C(a0); bcc.s: true in the call that finds the countdown at 0.
bool countdown_ran_out(M68kRegs& r);
// The attribute flash: +0x32 += 2; sprite_attr := low byte of the flash-table word it picks.
void flash_attribute(M68kRegs& r);
// Clears piece bit `bit` of the root: bit 0 of the own mask, else through the link in a1.
void clear_piece_bit(M68kRegs& r, rt::Imm8 bit);
// The part of the damage steps both structures share: the cooldown, the partner and its class,
// the score, sound 0x30, cooldown 3, the flash code and the damage. Returns 0 when nothing
// was hit, 1 for a hit the part survived and 2 for a hit whose damage exceeded the hit points.
int land_shot(M68kRegs& r);

} // namespace structure_steps

// The shot damage step of 0x01CE08 parts: d0 -1 when this call destroyed the part, else 0.
bool take_shot_damage(M68kRegs& r);
