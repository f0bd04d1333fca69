// Steps shared by the enemy generator's state routines. Register roles: a0 the running object,
// d0 a spawn record offset (the spawn services hand back -1 or 0 in it), a1 a new slot or a
// linked object.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/routine.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0207ea/t0207ea.h"

namespace enemy_generator {

using flow::generator_clear;                         // word: non-zero frees the children
using flow::event_running;                           // word: timed event running (high byte)
constexpr uint32_t script_end_flag = flow::script_end_flag;
constexpr uint32_t placement_sideways = flow::side_spawn_mode; // its high byte
using structure::structure_ready;                    // byte
constexpr uint32_t group_end_flag = 0xFF2A30;       // byte
using multipart::big_enemy_hit_points;               // byte
using aim::turret_count;                             // byte

// Per-type fields of the generator's objects.
constexpr uint32_t place_timer = 0x30;  // word
constexpr uint32_t colour_index = 0x30; // word
constexpr uint32_t hold_count = 0x32;   // word
constexpr uint32_t report_count = 0x34; // word
constexpr uint32_t group_timer = 0x36;  // word
constexpr uint32_t colour_delay = 0x36; // word
constexpr uint32_t group_bursts = 0x11; // byte

// The object services' spawn call of a state routine (game/objects/objects.h).
using ::spawn_record;
// The same, then move.w #state,$20(a1) when a slot came.
[[nodiscard]] bool spawn_record_in_state(M68kRegs& r, rt::Imm16 record, rt::Imm16 state);
// jsr free_current_object.
void call_free_current_object(M68kRegs& r);
// tst.w generator_clear; beq: when the word is set, free_current_object and true.
bool freed_by_clear(M68kRegs& r);

// The first step of the gauge states and their two gauge steps.
void generator_link_countdown_step(M68kRegs& r);
void generator_gauge_step_a(M68kRegs& r);
void generator_gauge_step_b(M68kRegs& r);

} // namespace enemy_generator
