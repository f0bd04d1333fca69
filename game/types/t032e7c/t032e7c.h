// Object types of the handler family 032E7C: the layer boss with its guns, cannon and
// companions, the composite boss with its parts, and small types beside them. The handlers are
// reached through the handler table; the layer boss group's handlers take and hand back the
// whole register set (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// The layer boss group's shared block 0xFF2A38-0xFF2AA9, cleared by the controller's set-up.
// ---------------------------------------------------------------------------------------------

namespace layer_boss_block {
constexpr uint32_t layer_boss_slot = 0xFF2A38;          // long: the controller's slot
constexpr uint32_t layer_boss_scroll_x = 0xFF2A3C;      // long 16.16: layer 2 x scroll
constexpr uint32_t layer_boss_scroll_y = 0xFF2A40;      // long 16.16: layer 2 y scroll
constexpr uint32_t layer_boss_step_dx = 0xFF2A44;       // long 16.16: x velocity of the step
constexpr uint32_t layer_boss_step_dy = 0xFF2A48;       // long 16.16: y velocity of the step
constexpr uint32_t layer_boss_side_1 = 0xFF2A4C;        // long: part of record 0x2A80
constexpr uint32_t layer_boss_side_2 = 0xFF2A50;        // long: part of record 0x2A90
constexpr uint32_t layer_boss_hit_part = 0xFF2A54;      // long: the cannon (record 0x2AB0)
constexpr uint32_t layer_boss_gun_1 = 0xFF2A58;         // long: gun of record 0x2AD0
constexpr uint32_t layer_boss_gun_2 = 0xFF2A5C;         // long: gun of record 0x2AE0
constexpr uint32_t layer_boss_side_1_replacement = 0xFF2A60; // long
constexpr uint32_t layer_boss_side_2_replacement = 0xFF2A64; // long
constexpr uint32_t layer_boss_attacker_next = 0xFF2A68;  // long: replacement that attacks next
constexpr uint32_t layer_boss_attacker_after = 0xFF2A6C; // long: the other replacement
constexpr uint32_t layer_boss_companion_0343C6_child = 0xFF2A70; // long: the cannon's last child
constexpr uint32_t layer_boss_state = 0xFF2A76;         // word: ending machine state offset
constexpr uint32_t layer_boss_step_phase = 0xFF2A78;    // word: step sub-sequence phase
constexpr uint32_t layer_boss_step_index = 0xFF2A7A;    // word: pending or running step, 0 none
constexpr uint32_t layer_boss_shot_heading = 0xFF2A7C;  // word: aiming guns' shot sector
constexpr uint32_t layer_boss_guns_ready = 0xFF2A7E;    // word: 0xFF00 / 0x00FF per gun type
constexpr uint32_t layer_boss_fire_interval = 0xFF2A82; // word: by difficulty
constexpr uint32_t layer_boss_setup_word = 0xFF2A84;    // word
constexpr uint32_t layer_boss_side_hit_points = 0xFF2A86; // word
constexpr uint32_t layer_boss_rest_timer = 0xFF2A88;    // word: 0x7FFF long rest
constexpr uint32_t layer_boss_rest_reload = 0xFF2A8A;   // word: by difficulty
constexpr uint32_t layer_boss_break_count = 0xFF2A8C;   // word: side parts replaced
constexpr uint32_t layer_boss_volley_timer = 0xFF2A8E;  // word: attack pair countdown
constexpr uint32_t layer_boss_min_x = 0xFF2A90;         // word
constexpr uint32_t layer_boss_max_x = 0xFF2A92;         // word
constexpr uint32_t layer_boss_max_y = 0xFF2A94;         // word
constexpr uint32_t layer_boss_min_y = 0xFF2A96;         // word
constexpr uint32_t layer_boss_pattern_timer = 0xFF2A98; // word: 640-frame countdown
constexpr uint32_t layer_boss_ending_timer = 0xFF2A9A;  // word
constexpr uint32_t layer_boss_last_x = 0xFF2A9C;        // word: boss x, every frame
constexpr uint32_t layer_boss_last_y = 0xFF2A9E;        // word: boss y, every frame
constexpr uint32_t layer_boss_colour_index = 0xFF2AA0;  // word: 0, 4, 8, 12
constexpr uint32_t layer_boss_colour_timer = 0xFF2AA2;  // word: reload 12
constexpr uint32_t layer_boss_step_frames = 0xFF2AA6;   // word: frames since the step's load
constexpr uint32_t layer_boss_bound_hits = 0xFF2AA8;    // byte: 0 min_y, 1 max_y, 2 min_x, 3 max_x
constexpr uint32_t layer_boss_side_flags = 0xFF2AA9;    // byte: bit 2/3 side part 1/2 replaced

constexpr uint32_t block_first = layer_boss_slot; // the whole block, cleared by the set-up
constexpr uint32_t block_size = 114;
} // namespace layer_boss_block

// ---------------------------------------------------------------------------------------------
// The layer boss group (whole register set, object register a0).
// ---------------------------------------------------------------------------------------------

void layer_boss_update(M68kRegs& r);                   // 0x032E7C
void layer_boss_companion_033C1A_update(M68kRegs& r);  // 0x033C1A
void layer_boss_companion_033F96_update(M68kRegs& r);  // 0x033F96
void layer_boss_companion_0341C8_update(M68kRegs& r);  // 0x0341C8
void layer_boss_companion_0343C6_update(M68kRegs& r);  // 0x0343C6
void layer_boss_companion_034674_update(M68kRegs& r);  // 0x034674
void layer_boss_companion_034678_update(M68kRegs& r);  // 0x034678
void layer_boss_companion_03467C_update(M68kRegs& r);  // 0x03467C
void layer_boss_companion_0346CA_update(M68kRegs& r);  // 0x0346CA
void layer_boss_companion_034708_update(M68kRegs& r);  // 0x034708
void layer_boss_companion_03486C_update(M68kRegs& r);  // 0x03486C
void layer_boss_companion_0348AE_update(M68kRegs& r);  // 0x0348AE
void layer_boss_companion_03493A_update(M68kRegs& r);  // 0x03493A
void layer_boss_companion_034A74_update(M68kRegs& r);  // 0x034A74
void layer_boss_companion_034B8A_update(M68kRegs& r);  // 0x034B8A
void layer_boss_companion_034C20_update(M68kRegs& r);  // 0x034C20
void layer_boss_companion_034DB0_update(M68kRegs& r);  // 0x034DB0

// d0: the step number (low word). Starts that movement step of the layer boss.
void load_scene_step_pointers(uint32_t d0);

// ---------------------------------------------------------------------------------------------
// Footprint blocks, scatter object and parent follower.
// ---------------------------------------------------------------------------------------------

void parent_follower_035F5C_update(M68kRegs& r); // 0x035F5C
void object_0377C2_update(M68kRegs& r);          // 0x0377C2
void object_0377E2_update(M68kRegs& r);          // 0x0377E2
void object_037896_update(M68kRegs& r);          // 0x037896

// ---------------------------------------------------------------------------------------------
// The composite boss group's shared block 0xFF98BA-0xFF98D7. Nothing clears it as a whole: the
// master's set-up resets the step, index, flags and selector; each pointer is written by the
// object it names and keeps its value after that object is gone.
// ---------------------------------------------------------------------------------------------

namespace composite_boss_block {
constexpr uint32_t composite_boss_master_obj = 0xFF98BA;     // long: the master's slot
constexpr uint32_t composite_boss_hit_part_obj = 0xFF98BE;   // long: the part 0x0368CE's slot
constexpr uint32_t composite_boss_step = 0xFF98C2;           // byte: pose level 4..12, 8 middle
constexpr uint32_t composite_boss_step_index = 0xFF98C4;     // word: choreography step offset
constexpr uint32_t composite_boss_flags = 0xFF98C6;          // byte: bit 0 new step, bit 7 signal
constexpr uint32_t composite_boss_selector = 0xFF98CA;       // byte: 0xFF none, else 0, 2, 4
constexpr uint32_t composite_boss_beat_counter = 0xFF98CB;   // byte: 7 down to 0, wrapping
constexpr uint32_t composite_boss_unit_objs = 0xFF98CC;      // 3 longs: units at offsets 0, 4, 8
} // namespace composite_boss_block

// ---------------------------------------------------------------------------------------------
// The composite boss group (whole register set, object register a0).
// ---------------------------------------------------------------------------------------------

void composite_boss_sequencer_update(M68kRegs& r);   // 0x035B40
void composite_boss_master_update(M68kRegs& r);      // 0x0363C8
void composite_boss_part_0368CE_update(M68kRegs& r); // 0x0368CE
void composite_boss_part_036DC8_update(M68kRegs& r); // 0x036DC8
void composite_boss_part_036F0E_update(M68kRegs& r); // 0x036F0E
void composite_boss_part_0370FC_update(M68kRegs& r); // 0x0370FC
