// Steps shared by the segmented enemy's routines: the chain's slot fields, the rhythm and the
// heading history, and the routines that the states, motion tables and action tables name.
// Register roles: a0 the member, a1 its head, a linked member, a list or a new slot; d0 a
// direction or record offset, d1 a speed byte, d2/d3 the velocity longs.
#pragma once

#include <cstdint>

#include "game/objects/call_steps.h"
#include "game/objects/object_slot.h"
#include "game/routine.h"
#include "game/types/t027cac/family_steps.h"
#include "game/types/t027cac/t027cac.h"

namespace segment {

constexpr uint32_t state_table = 0x0297C6; // ROM longs by state byte
constexpr uint32_t no_routine = 0x0297C4;  // a bare return

// Fields of every member.
constexpr uint32_t state_byte = 0x20;      // high byte of the state word
constexpr uint32_t wobble_index = 0x21;    // the head's low byte of the state word
constexpr uint32_t contact_byte = 0x1F;    // low byte of grid_contact
constexpr uint32_t chain_flags = 0x10;     // byte
constexpr uint32_t heading_history = 0x30; // 8 bytes (the head's)
constexpr uint32_t chain_next = 0x40;      // long
constexpr uint32_t chain_head = 0x44;      // long
constexpr uint32_t history_rhythm = 0x48;  // byte
constexpr uint32_t segment_count = 0x49;   // byte (head)
constexpr uint32_t state_timer = 0x4A;     // byte
constexpr uint32_t chain_hit_timer = 0x4B; // byte (head)
constexpr uint32_t turn_timer = 0x4C;      // byte
constexpr uint32_t hit_delay = 0x4D;       // byte
constexpr uint32_t anim_word = 0x4E;       // word: anim_timer, anim_index
constexpr uint32_t move_speed = 0x50;      // byte
constexpr uint32_t action_step = 0x51;     // byte
constexpr uint32_t chain_index = 0x52;     // byte
constexpr uint32_t head_mode = 0x53;       // byte (head)
constexpr uint32_t chain_prev = 0x54;      // long

constexpr uint8_t flag_broken = 0x01;       // chain_flags bit 0
constexpr uint8_t flag_out_of_range = 0x02; // chain_flags bit 1

// The eighth of a direction byte, 0-7.
inline uint8_t eighth(uint32_t d) { return uint8_t(((d + 16) & 0xFF) >> 5); }

// ---------------------------------------------------------------------------------------------
// Field instructions and service calls (family_steps.h, segment_motion.cpp).
// ---------------------------------------------------------------------------------------------

using namespace t027cac_steps;
void add_state_byte(uint32_t a, Imm8 n);
// movea.l $44(a0),a1: the member's head.
uint32_t head_of(M68kRegs& r);
// animate_object with list and frame time; true when the list ended.
ZFlag animate(M68kRegs& r, uint32_t list, Imm8 frame_time);
// Rotates history_rhythm of `owner` left by one; true when the bit moved into bit 0 is 1.
bool rhythm_tick(uint32_t owner);
void shift_history_forward(uint32_t head);
void shift_history_backward(uint32_t head);

// ---------------------------------------------------------------------------------------------
// Routines called directly by other groups.
// ---------------------------------------------------------------------------------------------

// segment_damage.cpp: true when the member was killed or broke away in this call.
bool segmented_enemy_take_hit(M68kRegs& r);
// segment_motion.cpp
void follow_head_path_a(M68kRegs& r);
void follow_head_path_b(M68kRegs& r);
void follow_segment_ahead(M68kRegs& r);   // 0x02AAC4
void index_and_follow_behind(M68kRegs& r);
// segment_states.cpp
void animate_segment_by_heading(M68kRegs& r); // 0x02A42A

} // namespace segment
