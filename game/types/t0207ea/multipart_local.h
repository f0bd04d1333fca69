// The multi-part enemy (the body): its fields, the steps its states share and its state
// routines (object register a0; the whole register set).
#pragma once

#include <cstdint>
#include <utility>

#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/types/t0207ea/local.h"

namespace multipart_body {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::copy16;
using field_steps::copy32;
using field_steps::copy8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::put_address;
// register_steps (game/objects/register_steps.h)
using register_steps::find_nearest;

constexpr uint32_t body_state = 0x30;       // word: 0-124 in steps of 4
constexpr uint32_t step_timer = 0x32;       // word: fires when it was 0
constexpr uint32_t path_select = 0x34;      // word: high byte bit 0 path started, low byte index
constexpr uint32_t path_index = 0x35;       // byte: the low byte of path_select
constexpr uint32_t last_phase_word = 0x36;  // word: cleared when the last phase begins
constexpr uint32_t list_index = 0x38;       // word: offset into the path or frame list
constexpr uint32_t damage_phase = 0x3A;     // word: 0, 4, 8, 12
constexpr uint32_t drop_armed = 0x3C;       // byte
constexpr uint32_t phase_threshold = 0x3D;  // byte
constexpr uint32_t flash_count = 0x40;      // byte
constexpr uint32_t flash_toggle = 0x41;     // byte: bit 1 flipped by a part
constexpr uint32_t launch_direction = 0x42; // byte
constexpr uint32_t script_index = 0x43;     // byte
constexpr uint32_t end_bits = 0x44;         // byte: bit 0 cleared at the destruction
constexpr uint32_t full_hit_points = 0x45;  // byte
constexpr uint32_t contact_repeats = 0x49;  // byte
constexpr uint32_t contact_index = 0x4A;    // byte
constexpr uint32_t child_done = 0x4C;       // byte: bit 0 set by the released child
constexpr uint32_t drop_param = 0x4E;       // byte
constexpr uint32_t part_signals = 0x4F;     // byte: bit 0 new frame, 1 stop x, 7 wreck done

constexpr uint32_t left_run_table = 0x020924;  // ROM: timer word, x step word by frame - 544
constexpr uint32_t right_run_table = 0x020942;
constexpr uint16_t child_record = 0x2570;

// The whole words of x and y.
inline uint16_t x_of(uint32_t a) { return object_read16(a, slot::x); }
inline uint16_t y_of(uint32_t a) { return object_read16(a, slot::y); }

// bset #bits,$4F(a0) as one or two instructions.
inline void signal(uint32_t a0, rt::Imm8 bits) {
    object_write8(a0, part_signals, object_read8(a0, part_signals) | bits.value);
    if (bits.value == 3)
        rt::charge(20 + 20); // bset #0,$4F(a0); bset #1,$4F(a0)
    else
        rt::charge(20); // bset #n,$4F(a0)
}
// move.w #sprite,$26(a0); bset #0,$4F(a0).
inline void new_frame(uint32_t a0, rt::Imm16 sprite) {
    put16(a0, slot::sprite_code, sprite);
    signal(a0, 1);
}
// move.w d0,$26(a0): a frame computed or read into a register; bset #0,$4F(a0).
inline void new_frame_reg(uint32_t a0, uint16_t sprite) {
    put16_reg(a0, slot::sprite_code, sprite);
    signal(a0, 1);
}
// The frame of the list entry at a1; bset #0,$4F(a0).
inline void new_frame_from_entry(uint32_t a0, uint32_t entry) {
    object_write16(a0, slot::sprite_code, rt::data16(entry + 2));
    rt::charge(20); // move.w 2(a1),$26(a0)
    signal(a0, 1);
}
// addq.w #n,$30(a0) (addi.w above 8).
inline void add_state(uint32_t a0, rt::Imm16 n) { field_steps::add16(a0, body_state, n); }
// The timed step of the states: true in the call where step_timer was 0.
inline bool timer_fires(uint32_t a0) { return t0207ea_steps::count_wrapped(a0, step_timer); }

// angle_to_point_scaled from the body's point to (x, y); the direction in d0's low byte. The
// target's x is read from 8(a1) and its y from $C(a1), or its y is an immediate (_to_y).
uint8_t angle_from_body(M68kRegs& r, uint16_t x, uint16_t y);
uint8_t angle_from_body_to_y(M68kRegs& r, uint16_t x, rt::Imm16 y);
// The debris spawn from the ROM list 0x020CFA.
void spawn_debris(M68kRegs& r);
// The end of the wait for the released child: frame 544 and a return run to the side the
// nearest player chooses.
void start_return_run(M68kRegs& r);
// The test of the state after the swoop: whether an active player stands low (y word 0x680 or
// more), with the times of the tests it makes.
bool player_low();

} // namespace multipart_body

// Run steps (table: the run table).
void multipart_enemy_walk_cycle(M68kRegs& r, uint32_t table);
void multipart_enemy_walk_loop(M68kRegs& r, uint32_t table);
void multipart_enemy_start_dash(M68kRegs& r);

// Attack choice and runs.
void multipart_enemy_wait_for_start(M68kRegs& r);
void multipart_enemy_start_run(M68kRegs& r);
void multipart_enemy_aim_dive(M68kRegs& r);
void multipart_enemy_pick_dive(M68kRegs& r);
void multipart_enemy_prepare_spin(M68kRegs& r);
void multipart_enemy_choose_attack(M68kRegs& r);

// Dives, contact and drops.
void multipart_enemy_follow_path(M68kRegs& r);
void multipart_enemy_wait_for_child(M68kRegs& r);
void multipart_enemy_contact_animation(M68kRegs& r);
void multipart_enemy_start_drops(M68kRegs& r);
void multipart_enemy_drop_sequence_a(M68kRegs& r);
void multipart_enemy_drop_sequence_b(M68kRegs& r);
void multipart_enemy_drop(M68kRegs& r);
void multipart_enemy_armed_drop(M68kRegs& r);

// Spin attack.
void multipart_enemy_spin_up(M68kRegs& r);
void multipart_enemy_rise(M68kRegs& r);
void multipart_enemy_aim_swoop(M68kRegs& r);
void multipart_enemy_swoop(M68kRegs& r);
void multipart_enemy_after_swoop(M68kRegs& r);
// The striker part's state 0: rides on the body `link` and, while it dashes, strikes the
// first object of group 6 it hits (parts.cpp).
void object_021728_strike(M68kRegs& r, uint32_t link);
// selector 0, 4, 8, 12; a1 the script. Returns the script byte read (0 when ended); the fixed
// members return 1.
uint32_t multipart_enemy_step_action(M68kRegs& r, uint32_t selector, uint32_t script);

// Damage phases and the wreck (d1 the damage byte).
void multipart_enemy_hit_first_phase(M68kRegs& r, uint8_t damage);
void multipart_enemy_hit_second_phase(M68kRegs& r, uint8_t damage);
void multipart_enemy_hit_last_phase(M68kRegs& r, uint8_t damage);
void multipart_enemy_enter_last_phase(M68kRegs& r);
void multipart_enemy_wreck_drop(M68kRegs& r);
void multipart_enemy_wreck_wait(M68kRegs& r);
void multipart_enemy_wreck_frames(M68kRegs& r);

// Set-up and the steps after every state.
void multipart_enemy_init(M68kRegs& r);
void multipart_enemy_record_trail(M68kRegs& r);
