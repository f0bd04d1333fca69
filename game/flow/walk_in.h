// The walk-in round: the players' entry and joining, their walk along the path map and the
// round start that runs it. Registers: a0 the player slot, a1 its PlayerRecord, d0 a handler
// id, a2 and a3 the two other player slots (or a2 the player's walk_in_start_x word).
#pragma once

#include <cstdint>

namespace walk_in {
// ROM tables (the user's program ROM, read at run time).
constexpr uint32_t attr_table = 0x0731C8;   // 3 x (sprite_attr word, hit_class word) by id - 4
constexpr uint32_t path_map = 0x07351C;     // one path word per 16 x 16 cell, 16 cells a row
constexpr uint32_t slope_table = 0x07461C;  // 8 rows of 16 signed bytes: x offsets
constexpr uint32_t state_table = 0x0747E8;  // longs: state routines by the state word
constexpr uint32_t sprite_table = 0x0748BA; // 4 words: the walking animation's sprite codes
constexpr uint32_t path_origin_x = 0x1880;  // x of the path map's first column
constexpr uint16_t arrival_y = 0x860;       // a player at this y or beyond has walked in
constexpr uint16_t camera_arrival_y = 0x800; // the walk-in goes on while the camera is above
constexpr uint16_t entry_y = 232;
constexpr uint16_t end_object_record = 0x4180; // spawned at the view when the walk-in ends

// Bits of a path word.
constexpr uint16_t path_steer = 0x4000;
constexpr uint16_t path_plus_x = 0x2000;
constexpr uint16_t path_junction = 0x1000;
constexpr uint16_t path_minus_x = 0x0800;
constexpr uint16_t path_slope_row = 0x0070;

// The walk-in fields of a player slot beyond the common layout.
constexpr uint32_t anim_countdown = 0x32; // word
constexpr uint32_t anim_frame = 0x34;     // word, 0-3
} // namespace walk_in

// walk_in_entry.cpp: the players' entry points and the joining players.
void clear_objects_keeping_players();
void round_transition_setup();
void place_player_for_walk_in(uint32_t d0, uint32_t a0, uint32_t a2);
void set_walk_in_player_attributes(uint32_t a0);
void reset_walk_in_player_motion(uint32_t a0);
void reset_walk_in_player_counters(uint32_t a0, uint32_t a1);
void respawn_players_on_request_seq();
void place_players_on_request_seq();
void respawn_player_for_walk_in(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);
void place_joining_player_for_walk_in(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2,
                                      uint32_t a3);
void put_player_beside_partner(uint32_t a0, uint32_t a2, uint32_t a3);

// walk_in_movement.cpp: the walk along the path map, once per walk-in frame.
void round_transition_player_step();
void run_walk_in_state(uint32_t a0);
void walk_in_start_state(uint32_t a0);     // 0x07480A
void walk_in_slow_down_state(uint32_t a0); // 0x074826
void walk_in_steady_state(uint32_t a0);    // 0x07484E
void step_walk_in_animation(uint32_t a0);
void walk_in_move_step(uint32_t a0);
// The path word of the player's cell, in d0.
void walk_in_path_cell(uint32_t a0, uint32_t& d0);
void walk_in_steer(uint32_t d0, uint32_t a0);
// May clear the path word's plus-x and minus-x bits.
void walk_in_follow_path(uint32_t a0, uint32_t& d0);
// d1 the slope index, d3 the slope offset.
void walk_in_branch_minus_x(uint32_t d1, uint32_t d3, uint32_t a0, uint32_t& d0);

// walk_in_round.cpp: the walk-in round start (start_round_with_walk_in, declared in flow.h).
// z 1 when the walk-in is done: every counted player is past arrival_y.
void round_transition_wait_step(uint32_t& z);
void round_transition_finish();
