// Routines of game/players: the per-frame update of the three players, the player action
// routine with its state routines, the camera coupling, the set-ups and respawns, and the
// regrouping and round results. The player records, masks and slot fields are those of
// game/players/player_record.h.
//
// Registers: a0 the player slot (or the object slot of a handler), a1 the PlayerRecord, d0 the
// handler id of a set-up, a2 the address of the player's forced-input word.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/players/player_record.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the players.
// ---------------------------------------------------------------------------------------------

namespace players {
constexpr uint32_t object_wipe = 0xFEC594;          // word: non-zero while a ball attack runs
constexpr uint32_t out_of_play_count = 0xFEC596;    // word: records with flag bit 3, each frame
constexpr uint32_t cycled_target_slot = 0xFEC586;   // long: the slot offered to the pick-ups
constexpr uint32_t cycled_target_record = 0xFEC58A; // long: that player's PlayerRecord
constexpr uint32_t cycled_player_offset = 0xFEC59E; // word: 0, 8, 16 into the cycled table
constexpr uint32_t cycled_player_index = 0xFEC5A0;  // word: 0, 4, 8
constexpr uint32_t bounce_sound_id = 0xFEC5A2;      // word: the sound of a player's terrain rebound
constexpr uint32_t bounce_sound_timer = 0xFEC5B8;   // word, signed: the rebound sound plays at 0
                                                    // or less
constexpr uint32_t regroup_request = 0xFF2922;      // word: non-zero, the regroup places nobody
constexpr uint32_t entry_index = 0xFF2924;          // word: byte offset into the entry list
constexpr uint32_t player_entry_hold = 0xFF2928;    // word: set-ups take partner positions as is
constexpr uint32_t saved_slot_flags = 0xFF292A;     // byte: player_state_bits across a restore

// ROM tables (the user's program ROM, read at run time).
constexpr uint32_t forced_stick_table = 0x00A684;   // 16 bytes by the forced word's low nibble
constexpr uint32_t cycled_player_table = 0x00A7CC;  // 3 x (long slot, long record)
constexpr uint32_t auto_scroll_table = 0x00A95A;    // 4 longs: automatic scroll routines
constexpr uint32_t player_pull_point_table = 0x00A9EE; // longs by pull_mode
constexpr uint32_t player_state_table = 0x00B252;   // longs by 4 x state
constexpr uint32_t walk_velocity_table = 0x00B3BA;  // 8 x (vel_x, vel_y) by direction
constexpr uint32_t stick_direction_table = 0x00B4CA; // 16 words by the stick nibble
constexpr uint32_t stick_step_table = 0x00B4EA;     // 16 longs by the stick nibble
constexpr uint32_t player_step_table = 0x00B53A;    // 8 words by direction
constexpr uint32_t hit_state_table = 0x00B54A;      // 64 words: direction x 16 + sector x 2
constexpr uint32_t knockback_velocity_table = 0x00B5CA; // 8 x (vel_x, vel_y) by sector
constexpr uint32_t player_sprite_table = 0x00B60A;  // longs by 4 x state
constexpr uint32_t lives_table = 0x01A912;          // 4 words by the lives setting
constexpr uint32_t entry_offset_lists = 0x01A9D4;   // longs by 4 x players counted
constexpr uint32_t partner_record_table = 0x01AA78; // 3 x (long, long)
constexpr uint32_t spot_seek_table = 0x01AA90;      // 4 longs: free-spot searches
constexpr uint32_t player_attribute_table = 0x01AD1E; // 4 bytes per player, by id - 4
constexpr uint32_t entry_block = 0x0702BE;          // 10 rows of 2 tile words

// ROM tables of the weapons, the ball attack and the bounce states.
constexpr uint32_t weapon_routine_table = 0x00AB72;  // longs by 4 x weapon kind
constexpr uint32_t spread_shot_table = 0x00AB9E;     // 64 bytes by direction: 3 x 16-byte shots
constexpr uint32_t accel_shot_table = 0x00AE36;      // 16 bytes by direction
constexpr uint32_t single_shot_velocities = 0x00AEB6; // 8 x (vel_x, vel_y) by direction
constexpr uint32_t scatter_offsets = 0x00AEF6;       // 32 signed words
constexpr uint32_t scatter_tables = 0x00AF36;        // longs by direction: scatter table address
constexpr uint32_t aim_table = 0x00B112;             // 8 x 8 bytes: heading by two directions
constexpr uint32_t aimed_velocities = 0x00B152;      // 16 x (vel_x, vel_y) by heading / 2
constexpr uint32_t spin_burst_velocities = 0x00B1D2; // 16 x (vel_x, vel_y) by shot index
constexpr uint32_t launch_velocities = 0x00B3FA;     // 8 x (vel_x, vel_y) by direction
constexpr uint32_t timed_launch_velocities = 0x00B43A; // 8 x (vel_x, vel_y) by direction
constexpr uint32_t bounce_end_lengths = 0x00B47A;    // 16 words by animation frame
constexpr uint32_t timed_launch_lengths = 0x00B49A;  // 16 words by animation frame
constexpr uint32_t shot_record_bases = 0x00B4BA;     // words: spawn record bases by player
constexpr uint32_t steer_accelerations = 0x00CE9E;   // 16 x (x, y) longs by the stick nibble

// Spawn records and sound effects of the ball attack and the bounce states.
constexpr uint16_t ball_record = 0x28A0;
constexpr uint16_t bounce_end_record = 0x3070;
constexpr uint16_t ball_sound = 0x27;
constexpr uint16_t launch_sound = 0x2A;
} // namespace players

// The shots' and effects' use of their object slots beyond the common layout.
namespace shot_slot {
constexpr uint32_t frame_timer = 0x30;    // word: animation timer, or a step offset
constexpr uint32_t link = 0x30;           // long: the linked slot of the following types
constexpr uint32_t anim_index = 0x32;     // word
constexpr uint32_t velocity_index = 0x34; // word: byte offset into a velocity table
constexpr uint32_t accel_x = 0x38;        // long 16.16, added to vel_x every call
constexpr uint32_t accel_y = 0x3C;        // long 16.16, added to vel_y every call
constexpr uint32_t lifetime = 0x46;       // word: calls left
} // namespace shot_slot

// ---------------------------------------------------------------------------------------------
// Object handlers reached through the handler table (object register a0).
// ---------------------------------------------------------------------------------------------

void clamp_to_camera_view(uint32_t a0); // 0x00AABC
void player_action_update(uint32_t a0); // 0x00C062
void attached_sprite_update(uint32_t a0); // 0x00D29E
void object_00D30C_update(uint32_t a0); // 0x00D30C
void object_00D34A_update(uint32_t a0); // 0x00D34A
void object_00D370_update(uint32_t a0); // 0x00D370
void debris_b_update(uint32_t a0); // 0x00D382
void object_00D3DE_update(uint32_t a0); // 0x00D3DE
void object_00D416_update(uint32_t a0); // 0x00D416
void debris_a_update(uint32_t a0); // 0x00D4BA
void object_00D5BA_update(uint32_t a0); // 0x00D5BA
void object_00D5F6_update(uint32_t a0); // 0x00D5F6
void object_00D616_update(uint32_t a0); // 0x00D616

// ---------------------------------------------------------------------------------------------
// update.cpp: the per-frame update of the three players.
// ---------------------------------------------------------------------------------------------

void update_players();
// a2: the address of the player's forced-input word.
void apply_forced_input(uint32_t a0, uint32_t a2);
void pull_player_to_point(uint32_t a0);
void store_player_motion(uint32_t a0, uint32_t a1);
void player_status_step(uint32_t a0, uint32_t a1);
void step_player_immunity(uint32_t a0);
void step_weapon_time(uint32_t a0, uint32_t a1);
void take_life_on_request(uint32_t a0, uint32_t a1);
void remove_player_on_request(uint32_t a0, uint32_t a1);
void update_object_freeze();
void cycle_round_table_pointers();
void count_active_players();

namespace players {
// 0x00AA58: the point of pull mode b, y in d0 and x in d1 (whole pixels). The pull table's
// other routine is pick_pull_point_a of the object runners.
void pick_pull_point_b(uint32_t a0, uint32_t& d0, uint32_t& d1);
} // namespace players

// ---------------------------------------------------------------------------------------------
// camera.cpp: the players' camera coupling.
// ---------------------------------------------------------------------------------------------

void push_camera_by_player(uint32_t a0, uint32_t a1);
void limit_scroll_by_player(uint32_t a0, uint32_t a1);
void auto_scroll_step();

// ---------------------------------------------------------------------------------------------
// action.cpp: the player action routine and the state routines that are part of it.
// ---------------------------------------------------------------------------------------------

// The state routine at a 68000 address of the state table, run on the slot.
void run_player_state(uint32_t routine, uint32_t a0);

// ---------------------------------------------------------------------------------------------
// movement.cpp: movement by the stick, the hit reaction and the knock-back.
// ---------------------------------------------------------------------------------------------

void player_move_by_stick(uint32_t a0); // 0x00C0F4
void player_stand_step(uint32_t a0);    // 0x00C144
void player_walk_step(uint32_t a0);     // 0x00C17A
void player_check_hit(uint32_t a0);
// Kind k (0-15): set-up at 0x00C388 + 0x4C k, motion at 0x00C39A + 0x4C k.
void player_knockback_start(uint32_t a0, uint32_t k);
void player_knockback_step(uint32_t a0, uint32_t k);
void player_settle_step(uint32_t a0);   // 0x00C848
void player_side_arc_step(uint32_t a0); // 0x00C868

// ---------------------------------------------------------------------------------------------
// fall.cpp: the fall and life-loss states.
// ---------------------------------------------------------------------------------------------

void player_drop_start_step(uint32_t a0); // 0x00C234
void player_rise_step(uint32_t a0);       // 0x00C2F0
void player_down_step(uint32_t a0);       // 0x00C352
void player_down_blink_step(uint32_t a0); // 0x00C89C

// ---------------------------------------------------------------------------------------------
// weapons.cpp: firing. The five weapon routines of weapon_routine_table.
// ---------------------------------------------------------------------------------------------

void player_fire(uint32_t a0);
void fire_aimed_burst(uint32_t a0);   // 0x00C908
void fire_accel_shot(uint32_t a0);    // 0x00C9C6
void fire_scatter_burst(uint32_t a0); // 0x00CA4A
void fire_single_shot(uint32_t a0);   // 0x00CB24
void fire_triple_spread(uint32_t a0); // 0x00CBA4

// ---------------------------------------------------------------------------------------------
// ball.cpp: the ball attack, the shot pose and the bounce sub-steps.
// ---------------------------------------------------------------------------------------------

void player_use_ball(uint32_t a0);
void player_shot_pose(uint32_t a0);
void player_check_view_edges(uint32_t a0);
void player_deflect(uint32_t a0);
void player_decay_speed(uint32_t a0);
void player_face_velocity(uint32_t a0);

// ---------------------------------------------------------------------------------------------
// burst.cpp: the turn-and-fire, spin burst, recovery, round-exit, timed launch and flicker
// bounce states.
// ---------------------------------------------------------------------------------------------

void player_turn_and_fire_step(uint32_t a0);  // 0x00C118
void player_spin_burst_step(uint32_t a0);     // 0x00C1BC
void player_recover_step(uint32_t a0);        // 0x00C26A
void player_round_exit_step(uint32_t a0);     // 0x00C2BC
void player_timed_launch_step(uint32_t a0);   // 0x00CCAC
void player_flicker_bounce_step(uint32_t a0); // 0x00CCEC

// ---------------------------------------------------------------------------------------------
// power.cpp: the launch start, the power bounce and its end step.
// ---------------------------------------------------------------------------------------------

void player_launch_start_step(uint32_t a0); // 0x00CC6E
void player_power_bounce_step(uint32_t a0); // 0x00CD22
void player_bounce_end_step(uint32_t a0);   // 0x00CD88
void player_steer_by_stick(uint32_t a0);
void player_unstick(uint32_t a0);

// ---------------------------------------------------------------------------------------------
// shots.cpp, shot_steps.cpp: the steps of the shot and effect types (their handlers are listed
// with the object handlers above).
// ---------------------------------------------------------------------------------------------

void shot_lifetime_step(uint32_t a0);
void shot_impact_check(uint32_t a0);
void free_outside_view_x(uint32_t a0);
void follower_launch_step(uint32_t a0);        // 0x00D31E
void object_00D30C_wait_step(uint32_t a0);     // 0x00D33A
void object_00D416_advance_frame(uint32_t a0); // 0x00D424
void object_00D416_fade_step(uint32_t a0);     // 0x00D44A
void debris_a_frames_once(uint32_t a0);        // 0x00D4E0
void debris_a_frames_loop(uint32_t a0);        // 0x00D50E

// ---------------------------------------------------------------------------------------------
// setup.cpp: set-ups, respawns and the request handlers. a0 the slot, a1 the record, d0 the
// handler id.
// ---------------------------------------------------------------------------------------------

void respawn_players_on_request();
void place_players_on_request();
void restore_players_on_request();
void respawn_flagged_players_on_request();
void player_place(uint32_t d0, uint32_t a0, uint32_t a1);
void place_player_for_next_round(uint32_t d0, uint32_t a0, uint32_t a1);
void enter_player_from_top(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2);
void player_respawn(uint32_t d0, uint32_t a0, uint32_t a1);
void player_respawn_between_rounds(uint32_t d0, uint32_t a0, uint32_t a1);
void player_restore(uint32_t d0, uint32_t a0, uint32_t a1);

void clear_player_slot_header(uint32_t a0);
void clear_player_slot_body(uint32_t a0);
void clear_player_flags(uint32_t a0, uint32_t a1);
void clear_player_record_counters(uint32_t a1);
void clear_player_slot_flags(uint32_t a0);
void init_player_lives(uint32_t a0, uint32_t a1);
void init_player_balls(uint32_t a0, uint32_t a1);
void reset_player_slot_state(uint32_t a0, uint32_t a1);
void init_player_attributes(uint32_t a0);
void set_entry_position(uint32_t a0);
void place_player_at_partner(uint32_t a0);
void place_player_keep_position(uint32_t a0);
void start_hit_immunity(uint32_t a0);
void apply_player_entry_effects();
void draw_entry_block();
// The free-spot searches of spot_seek_table.
void seek_spot_plus_y(uint32_t a0);  // 0x01AB80
void seek_spot_minus_x(uint32_t a0); // 0x01ABC8
void seek_spot_plus_x(uint32_t a0);  // 0x01AC26

// ---------------------------------------------------------------------------------------------
// regroup.cpp: regrouping at a round start and the round results.
// ---------------------------------------------------------------------------------------------

void regroup_players();
void regroup_place_player(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2);
void mark_player_game_over(uint32_t d0, uint32_t a0, uint32_t a1);
void park_player_slot(uint32_t a0);
void store_player_round_results();
// a0: the slot, handed back 0x60 further.
void clear_one_slot(uint32_t& a0);
