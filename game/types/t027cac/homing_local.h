// Steps shared by the homing enemies' state routines: the family's slot fields, the counting
// and state instructions, the approach steps (velocity, look-ahead, travel mark, walk
// animation), reading a path-script pair and the service calls with their register roles.
// Register roles: a0 the enemy; a1 the nearest player, a spawned shot or a hitter; d0 a
// direction or record offset, d1 a speed byte or distance, d2/d3 the velocity longs.
#pragma once

#include <cstdint>

#include "game/objects/call_steps.h"
#include "game/objects/object_slot.h"
#include "game/routine.h"
#include "game/types/t027cac/family_steps.h"
#include "game/types/t027cac/t027cac.h"

namespace homing {

// ROM tables of the family.
constexpr uint32_t state_table = 0x027CF6;       // longs by state word
constexpr uint32_t hit_table = 0x027F5E;         // longs by state word below 0x100
constexpr uint32_t death_state_table = 0x028DB6; // 8 x 8 bytes
constexpr uint32_t idle_routine = 0x027CF4;

// The 43 state routines of the family and the two hit-table targets.
extern const M68kCallSet state_set;
extern const M68kCallSet hit_set;

// Per-type fields of the family.
constexpr uint32_t contact_byte = 0x1F;   // low byte of grid_contact
constexpr uint32_t step_count = 0x30;     // byte
constexpr uint32_t frame_count = 0x31;    // byte
constexpr uint32_t anim_delay = 0x32;     // byte (word +0x32 with speed)
constexpr uint32_t speed = 0x33;          // byte
constexpr uint32_t type_table = 0x34;     // long: ROM address
constexpr uint32_t path_script = 0x38;    // long: ROM address
constexpr uint32_t mark_x = 0x3C;         // word
constexpr uint32_t mark_y = 0x3E;         // word
constexpr uint32_t link_state = 0x44;     // byte of the linked object
constexpr uint32_t rise_limit = 0x46;     // word
constexpr uint32_t shot_dir = 0x48;       // byte
constexpr uint32_t aim = 0x49;            // byte
constexpr uint32_t contact_timer = 0x4A;  // byte
constexpr uint32_t partner_timer = 0x4B;  // byte
constexpr uint32_t type_flags = 0x4C;     // byte (high byte of the word +0x4C)
constexpr uint32_t anim_word = 0x4E;      // word: anim_timer and anim_index
constexpr uint32_t reaction_word = 0x50;  // word
constexpr uint32_t shot_param = 0x52;     // word
constexpr uint32_t shot_param_in_shot = 0x32; // word of a shot from the 0x3E00 records

// Type table entries.
constexpr uint32_t facing_base = 0x60;    // word
constexpr uint32_t destroyed_base = 0x62; // word
constexpr uint32_t knocked_base = 0x64;   // word
constexpr uint32_t walk_setup = 0x66;     // word: anim_delay, speed

constexpr uint16_t shot_records_plain = 0x2780;
constexpr uint16_t shot_records_param = 0x3E00;

// 8-way direction and index of a direction byte.
inline uint8_t octant(uint32_t d) { return uint8_t((d + 0x10) & 0xE0); }
inline uint8_t octant_index(uint32_t d) { return uint8_t(((d + 0x10) & 0xFF) >> 5); }

// ---------------------------------------------------------------------------------------------
// Field instructions (family_steps.h, homing_steps.cpp).
// ---------------------------------------------------------------------------------------------

using namespace t027cac_steps;
// addq.b #1,field(a0); cmpi.b #limit; bcs: true when the new value reached the limit.
bool count_up(uint32_t a0, uint32_t field, Imm8 limit);
void add_state(uint32_t a0, Imm16 n);
// The facing frame of direction d: the type table's word +0x60 plus its 8-way index.
uint16_t facing_frame(uint32_t a0, uint8_t d);

// ---------------------------------------------------------------------------------------------
// Services with the family's registers (homing_steps.cpp).
// ---------------------------------------------------------------------------------------------

// angle_to_point from the enemy's whole position to (x, y); the direction (d0), the quadrant
// flag left in d5.
uint8_t angle_from_enemy(M68kRegs& r, uint16_t x, uint16_t y);
// Aim at the slot in a1, or away from the view centre while the withdraw flag is set.
uint8_t aim_at_player_or_away(M68kRegs& r);
// spawn_child_object of the 0x3E00 kind's shot record (type_flags bit 4) of the direction in
// the byte `field` (heading or shot_dir), read into d0; beq.s: true when a shot came (a1).
[[nodiscard]] bool spawn_param_shot(M68kRegs& r, uint32_t field);
// move.w $52(a0),$32(a1): the new shot (a1) takes shot_param.
void copy_shot_param(M68kRegs& r);
// The 0x3E00 kind's shot, which takes shot_param when it came (the beq.s skips the copy).
void fire_param_shot(M68kRegs& r, uint32_t field);
// The 0x2780 kind's shot: no branch after the call, nothing is written into it.
void fire_plain_shot(M68kRegs& r, uint32_t field);
// The shot of the kind the caller's branch on type_flags bit 4 chose (param_kind: 0x3E00).
void fire_shot(M68kRegs& r, uint32_t field, bool param_kind);

// ---------------------------------------------------------------------------------------------
// Approach steps (homing_steps.cpp).
// ---------------------------------------------------------------------------------------------

void set_velocity_from_heading(M68kRegs& r);
void set_velocity_8way_boosted(M68kRegs& r);
void set_velocity_from_aim_boosted(M68kRegs& r);
void set_step_from_heading(M68kRegs& r);
void set_step_from_aim(M68kRegs& r);
void stop_and_face_heading(M68kRegs& r);
// True (d0 -1) when a leg of 8 pixels is complete.
bool advance_travel_mark(M68kRegs& r);
void check_player_close(M68kRegs& r);
void walk_animation_step(M68kRegs& r);
// Reading the next pair of the path script.
void read_script_pair(M68kRegs& r);

// ---------------------------------------------------------------------------------------------
// Routines that other groups call directly.
// ---------------------------------------------------------------------------------------------

void pick_script_branch_toward_player(M68kRegs& r); // 0x0288A2
void pick_script_branch(M68kRegs& r);               // 0x0288DC
void homing_enemy_take_hit(M68kRegs& r);            // 0x028BAA
void check_score_idle(M68kRegs& r);

// The two dispatches of a running frame: the state routine, then the hit routine of the state
// it left when that is below 0x100.
void run_state_routine(M68kRegs& r);
void run_hit_routine(M68kRegs& r);
// Frees the slot when its x lies `limit` or more from view_centre_x.
void free_when_beside_view(uint32_t a0, Imm16 limit);

} // namespace homing
