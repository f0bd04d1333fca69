// Object types of the handler family 05E384: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// Work RAM that the background spawners share with the multi-mode aimer's guns.
namespace background_spawner {
constexpr uint32_t spawner_destroyed_flag = 0xFF2C7E; // word: -1 once a spawner is destroyed
constexpr uint32_t spawner_child_count = 0xFF2C80;    // word: children lost, counted up
} // namespace background_spawner

// The colour-script object's trigger: raised by the object type 0x065842 each time one of its
// objects is destroyed (by 1 from 0, else by 2), read and cleared by colour-script states.
namespace colour_script {
constexpr uint32_t colour_script_trigger = 0xFF2CB2; // word
// The colour wave's two palette blocks of three entries (colours 0x641-0x643, 0x651-0x653).
constexpr uint32_t wave_colours_a = 0x381904;
constexpr uint32_t wave_colours_b = 0x381944;
} // namespace colour_script

// The colour-switch block: which pattern the controller 0x060918 runs, its steps and timing.
// The controller writes the current step's 32 bits into colour_switch_bits (0xFF2B00).
namespace colour_switch {
constexpr uint32_t colour_switch_script = 0xFF2C82; // 12 bytes, the state word first
// Offsets in the block.
constexpr uint32_t state = 0x00;      // word: byte offset into the step routine table
constexpr uint32_t step_count = 0x08; // byte: steps of the pattern
constexpr uint32_t step = 0x09;       // byte: the current step
constexpr uint32_t period = 0x0A;     // byte: calls per step
constexpr uint32_t tick = 0x0B;       // byte: calls counted in the current step
} // namespace colour_switch

// Programs the colour-switch block for its 48-step pattern (four calls a step); the running
// controller writes its step 0 on its next call. Called by the object type 0x064C5A.
void init_colour_switch_script();

void background_spawner_05E384_update(uint32_t a0); // 0x05E384
void background_spawner_05E564_update(uint32_t a0); // 0x05E564
void deferred_spawn_update(uint32_t a0); // 0x05E78E
void homing_enemy_05E7A2_update(uint32_t& a0); // 0x05E7A2
void object_05F26A_update(uint32_t a0); // 0x05F26A
void object_05F7DE_update(uint32_t a0); // 0x05F7DE
void object_05F96A_update(uint32_t& a0); // 0x05F96A
void aiming_enemy_05FEA2_update(uint32_t a0); // 0x05FEA2
void object_06022A_update(uint32_t a0); // 0x06022A
void object_060558_update(uint32_t a0); // 0x060558
void object_060754_update(uint32_t a0); // 0x060754
void object_060918_update(uint32_t a0); // 0x060918
void colour_script_update(uint32_t a0); // 0x061172
void player_marker_1_update(uint32_t a0); // 0x062D70
void player_marker_2_update(uint32_t a0); // 0x062DB8
void player_marker_3_update(uint32_t a0); // 0x062E00
void follower_marker_update(uint32_t a0); // 0x062E54
