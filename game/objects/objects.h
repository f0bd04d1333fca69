// Object services: spawning, slot housekeeping, angles, velocities, headings, easing, player
// queries, piece notification and parent reactions, draw keys, animation lists, collision-grid
// footprints, tile blocks and stage placement.
//
// Registers: a routine takes the registers it only reads by value and those it changes (that
// callers use) by reference, data registers before address registers, each in register order;
// then the Z word (1 = Z set) and the X flag where callers use them. The object register is a0
// (the own object, the parent of a spawn, the piece of a notification); a new slot comes back
// in a1. Routines reached by 68000 address are registered next to their code.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/object_slot.h"
#include "game/routine.h"

// ---------------------------------------------------------------------------------------------
// Work RAM and ROM tables of the services.
// ---------------------------------------------------------------------------------------------

// The collision grid window (also read by the runners' post steps).

namespace services {
constexpr uint32_t spawn_pool_offset = 0xFEC048;      // word: 2 x pool byte of the last attempt
constexpr uint32_t spawn_record_table = 0x012294;     // ROM, 16-byte spawn records
constexpr uint32_t object_type_table = 0x01024E;      // ROM, 16-byte type records by 4 x id
constexpr uint32_t pool_table = 0x01004E;             // ROM, 16-byte pool descriptors by 2 x p
constexpr uint32_t post_spawn_routine_table = 0x000EE4; // ROM longs by pool
constexpr uint32_t hit_point_scale_table = 0x000F8C;  // ROM, 4 longs by player count
constexpr uint32_t hit_point_map_a = 0x000DC3;        // ROM, 256 bytes
constexpr uint32_t hit_point_map_b = 0x000E43;        // ROM, 256 bytes

constexpr uint32_t direction_origin_x = 0xFEC04A; // long 16.16
constexpr uint32_t direction_origin_y = 0xFEC04E; // long 16.16
constexpr uint32_t direction_target_x = 0xFEC052; // long 16.16
constexpr uint32_t direction_target_y = 0xFEC056; // long 16.16
constexpr uint32_t last_direction = 0xFEC05A;     // word
constexpr uint32_t arctan_table = 0x002126;       // ROM, 64 words
constexpr uint32_t quadrant_base_table = 0x0021DE; // ROM, 4 bytes
constexpr uint32_t speed_code_sectors = 0x001EE6; // ROM, 16 records of 16 bytes
constexpr uint32_t speed_table_pointers = 0x001C56; // ROM, 16 longs
constexpr uint32_t heading_table_pointers = 0x07B36A; // ROM, 16 longs by heading kind
constexpr uint32_t turn_table = 0x004CAE;         // ROM, 16 x 16 bytes

constexpr uint32_t no_player_target = 0xFEC42E;   // stand-by record of find_nearest_player
constexpr uint32_t no_player_target_y = 0xFEC4B4; // stand-by record of find_nearest_player_y
constexpr uint32_t hit_player_slot = 0xFEC4AE;    // long

constexpr uint32_t last_reaction_spawn = 0xFF903E;  // long
constexpr uint32_t piece_reaction_table = 0x006748; // ROM, 16 longs
constexpr uint32_t reaction_choice_table = 0x0071BC; // ROM, 4 longs
constexpr uint32_t hit_effect_offset_table = 0x0070D0; // ROM, 16 records of 8 bytes
constexpr uint32_t piece_hit_score_table = 0x007216; // ROM, 4 longs by class bits
constexpr uint32_t score_table = 0x007248;           // ROM, 16 score entries of 8 bytes

constexpr uint32_t footprint_table = 0x002386;  // ROM
constexpr uint32_t shape_table = 0x002DC6;      // ROM

constexpr uint32_t tile_block_table = 0x003798; // ROM longs

constexpr uint32_t placement_list_ptr = 0xFF8034;      // long
constexpr uint32_t placement_trigger_table = 0x00142C; // ROM, 4 longs
} // namespace services

// ---------------------------------------------------------------------------------------------
// spawn.cpp: object spawning. d0 carries the spawn record offset in and comes back -1 after a
// spawn, 0 when the pool was full (Z set); d1 is the slot counter; a1 the new slot or 0; a2 the
// spawn record; a3 the pool descriptor.
// ---------------------------------------------------------------------------------------------

void spawn_child_object(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& a2,
                        uint32_t& a3, uint32_t& z);
// d2, d3: extra x and y added to the parent's position and the record's offsets.
void spawn_child_object_offset(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t d3, uint32_t a0,
                               uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& z);
// d2, d3: the new object's whole x and y.
void spawn_object_at(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t d3, uint32_t a0,
                     uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& z);
void spawn_object_at_view(uint32_t& d0, uint32_t& d1, uint32_t& a1, uint32_t& a2, uint32_t& a3,
                          uint32_t& z);
// d0: the record offset in, the number of free slots of the type's pool out.
void count_free_spawn_slots(uint32_t& d0, uint32_t& a2, uint32_t& a3);
void finish_spawn(uint32_t a1);
// The spawn call of a state routine, on the whole register set: move.w #record,d0;
// jsr spawn_child_object; beq.s. True when a slot came (in a1). A record computed at run time
// goes through register_steps::spawn_from_register or spawn_in_d0.
[[nodiscard]] bool spawn_record(M68kRegs& r, rt::Imm16 record);
// The spawn call that the board's program does not test: move.w #record,d0; jsr
// spawn_child_object, with no branch after it. The new slot (in a1), or 0 when the pool was
// full. The board writes through a1 whatever it holds; a decision on the result charges nothing
// and is a guard of the port's (marked as such, and listed in
// scripts/charge_timing/guard_markers.txt).
uint32_t spawn_record_untested(M68kRegs& r, rt::Imm16 record);
// The same with the record already in d0, loaded and charged by the caller: jsr
// spawn_child_object alone (register_steps::spawn_from_register_untested loads it from another
// data register).
uint32_t spawn_in_d0_untested(M68kRegs& r, uint16_t record);
void scale_spawn_hit_points(uint32_t a1); // 0x000F64

// ---------------------------------------------------------------------------------------------
// slots.cpp: slot clearing, removal and hit points.
// ---------------------------------------------------------------------------------------------

void clear_object_slots();
void clear_object_codes();
void clear_line_scroll();
void free_current_object(uint32_t a0); // 0x00D62C, 0x026B10, 0x02BFEA
void set_removal_state(uint32_t a0);   // 0x004BFC
// d0: -1 after a hit (Z clear), 0 otherwise (Z set); a1: the partner when there is one.
void check_link_timer(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z);
// a1: the hit-point table; d0 and X as the player-count step leaves them.
void set_initial_hit_points(uint32_t& d0, uint32_t a0, uint32_t a1, uint32_t& x);
// Support readers for computed addresses in ROM or work RAM; they charge nothing.
uint32_t read_rom_long(uint32_t address);
uint16_t read_rom_word(uint32_t address);

// ---------------------------------------------------------------------------------------------
// angles.cpp: angles and directions. Coordinates: first = y, second = x.
// d0 target first (direction out), d1 target second, d2 origin first, d3 origin second,
// d4-d6 scratch, a1 scratch (0x0021DE after the call).
// ---------------------------------------------------------------------------------------------

void angle_to_point(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t& d3, uint32_t& d4,
                    uint32_t& d5, uint32_t& d6, uint32_t& a1, uint32_t& x);
void angle_to_point_scaled(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                           uint32_t& d5, uint32_t& d6, uint32_t& a1, uint32_t& x);
// d0: the prepared first difference in, the direction out; d1, d3: the biased second
// coordinates; d4: first_below.
void direction_from_deltas(uint32_t& d0, uint32_t& d1, uint32_t& d3, uint32_t d4, uint32_t& d5,
                           uint32_t& d6, uint32_t& a1, uint32_t& x);
// d0 low word: the ratio; d5: the index out (0-63); d1 the step, d3 twice the probed index,
// d6 the pass counter.
void arctan_search(uint32_t d0, uint32_t& d1, uint32_t& d3, uint32_t& d5, uint32_t& d6);
// a: the distance; d1: the code register (holds ay on entry); d2: the matched step long or
// 0x40; d3: the last threshold or sum; d4: the loop counter; a2: the threshold pointer;
// a3: the step list.
void encode_speed_code(uint32_t a, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                       uint32_t& a2, uint32_t a3, uint32_t& x);
// d0 target y, d1 target x, d2 origin y, d3 origin x (16.16 longs); d0 out: (larger distance
// AND 0xFFFF0000) OR direction; d1 out: the speed code register.
void direction_between_points(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                              uint32_t& d4, uint32_t& d5, uint32_t& d6, uint32_t& a1,
                              uint32_t& a2, uint32_t& a3, uint32_t& x);
// d0 y offset, d1 x offset in; results as direction_between_points.
void direction_of_velocity(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                           uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& a2,
                           uint32_t& a3, uint32_t& x);

// ---------------------------------------------------------------------------------------------
// velocity.cpp: velocity from direction. d0 direction, d1 speed byte, d2 X velocity out,
// d3 Y velocity out, a1 the speed table.
// ---------------------------------------------------------------------------------------------

void velocity_from_direction(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                             uint32_t& a1, uint32_t& x);
void velocity_from_direction_boosted(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                                     uint32_t& a1, uint32_t& x);

// ---------------------------------------------------------------------------------------------
// headings.cpp: headings and turning.
// ---------------------------------------------------------------------------------------------

// d0 direction, d1 speed byte, d2/d3 velocities out, a1 the table address.
void quantise_heading(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                      uint32_t& a1, uint32_t& x);
// d0 direction, d1 result (low word: the quantised direction), d2 kind, a1 the table address.
void quantise_heading_value(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t& a1, uint32_t& x);
void rebuild_velocity_from_heading(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                                   uint32_t& d4, uint32_t& d5, uint32_t& d6, uint32_t a0,
                                   uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& x);
// The speed code in d1 capped at 0x76 (cmpi.b #$76,d1; bcs.s), then quantise_heading.
void quantise_heading_capped(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                             uint32_t& a1, uint32_t& x);
// a1: the other object in, 0x0021DE out; d0 ends -1.
void bounce_heading_off_object(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                               uint32_t& d4, uint32_t& d5, uint32_t& d6, uint32_t a0,
                               uint32_t& a1, uint32_t& x);
// d0: current direction in, the turn step out; d1: target direction; d2 scratch; a1 the row.
void turn_toward_dir16(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& a1);
void turn_toward_dir8(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& a1);
void turn_toward_dir4(uint32_t& d0, uint32_t d1, uint32_t& d2);

// ---------------------------------------------------------------------------------------------
// easing.cpp: easing and steering. d6/d7 are the draw-key work registers.
// ---------------------------------------------------------------------------------------------

void ease_to_target_x(uint32_t& d0, uint32_t& d1, uint32_t& d6, uint32_t& d7, uint32_t a0,
                      uint32_t& x);
void ease_to_target_y(uint32_t& d0, uint32_t& d1, uint32_t& d6, uint32_t& d7, uint32_t a0,
                      uint32_t& x);
void steer_toward_target_x(uint32_t a0);
void steer_toward_target_y(uint32_t& d0, uint32_t& d1, uint32_t a0);

// ---------------------------------------------------------------------------------------------
// player_queries.cpp: player queries.
// ---------------------------------------------------------------------------------------------

// d0 id, d1 distance, d2/d3 players 2 and 3 distances, d4-d6 player ids, a1 the slot.
void find_nearest_player(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                         uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& z,
                         uint32_t& x);
void find_nearest_player_y(uint32_t& d0, uint32_t& d2, uint32_t& d3, uint32_t& d4, uint32_t& d5,
                           uint32_t& d6, uint32_t a0, uint32_t& a1);
// d0/d1 box centre x/y, d2/d3 half-width/height, d4 overlap, d5 index (-1 none), d6/d7
// scratch, a1 the player slot, a2 its PlayerRecord.
void hit_test_players(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t& d4,
                      uint32_t& d5, uint32_t& d6, uint32_t& d7, uint32_t& a1, uint32_t& a2,
                      uint32_t& x);
// d4: 0x000000FF when the player slot a1 stands in the box, else 0.
void rect_overlap(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t& d4, uint32_t& d6,
                  uint32_t& d7, uint32_t a1, uint32_t& x);

// ---------------------------------------------------------------------------------------------
// pieces.cpp: piece notification. d0 the work register, d2 the spawned flag, d3 the display
// code; a0 the piece; a1 the hitter, parent or spawned slot; d1/a2/a3 as the spawns leave them.
// ---------------------------------------------------------------------------------------------

void notify_parent_hit(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                       uint32_t& a1, uint32_t& a2, uint32_t& a3);
void notify_parent(uint32_t& d0, uint32_t a0, uint32_t& a1);
void choose_reaction_bit_1(uint32_t& d0, uint32_t a0, uint32_t& a1);
void choose_reaction_bit_2(uint32_t& d0, uint32_t a0, uint32_t& a1);
void count_piece_hit(uint32_t& d0, uint32_t a0, uint32_t& a1);
void award_piece_hit_score(uint32_t& d0, uint32_t& d3, uint32_t a0, uint32_t& a1);
void maybe_spawn_hit_effect(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t a0, uint32_t& a1,
                            uint32_t& a2, uint32_t& a3);
void spawn_hit_effect(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t a0, uint32_t& a1,
                      uint32_t& a2, uint32_t& a3);
void place_hit_effect(uint32_t a0);
void award_score_by_index(uint32_t& d0, uint32_t& d3, uint32_t a0);

// ---------------------------------------------------------------------------------------------
// reactions.cpp: the nine parent reaction routines and their spawn steps.
// ---------------------------------------------------------------------------------------------

#define PIECE_REACTION_ARGS                                                                        \
    uint32_t &d0, uint32_t &d1, uint32_t &d2, uint32_t &d3, uint32_t a0, uint32_t &a1,             \
        uint32_t &a2, uint32_t &a3
#define REACTION_SPAWN_ARGS                                                                        \
    uint32_t &d0, uint32_t &d1, uint32_t &d2, uint32_t a0, uint32_t &a1, uint32_t &a2, uint32_t &a3

void piece_reaction_006816(PIECE_REACTION_ARGS);
void piece_reaction_0068BA(PIECE_REACTION_ARGS);
void piece_reaction_0069C8(PIECE_REACTION_ARGS);
void piece_reaction_006A78(PIECE_REACTION_ARGS);
void piece_reaction_006B28(PIECE_REACTION_ARGS);
void piece_reaction_006C4E(PIECE_REACTION_ARGS);
void piece_reaction_006E84(PIECE_REACTION_ARGS);
void piece_reaction_006EFC(PIECE_REACTION_ARGS);
void piece_reaction_00700E(PIECE_REACTION_ARGS);

void reaction_spawn_006816(REACTION_SPAWN_ARGS);
void reaction_spawn_0068BA(REACTION_SPAWN_ARGS);
void reaction_spawn_0068BA_bit1(REACTION_SPAWN_ARGS);
void reaction_spawn_0068BA_bit2(REACTION_SPAWN_ARGS);
void reaction_spawn_0069C8(REACTION_SPAWN_ARGS);
void reaction_spawn_006A78(REACTION_SPAWN_ARGS);
void reaction_spawn_006B28(REACTION_SPAWN_ARGS);
void reaction_spawn_006B28_solo(REACTION_SPAWN_ARGS);
void reaction_spawn_006B28_multi(REACTION_SPAWN_ARGS);
void reaction_spawn_006C4E(REACTION_SPAWN_ARGS);
void reaction_spawn_006C4E_solo(REACTION_SPAWN_ARGS);
void reaction_spawn_006C4E_multi_bit1(REACTION_SPAWN_ARGS);
void reaction_spawn_006C4E_multi_bit2(REACTION_SPAWN_ARGS);
void reaction_spawn_006E84(REACTION_SPAWN_ARGS);
void reaction_spawn_006EFC_solo(REACTION_SPAWN_ARGS);
void reaction_spawn_006EFC_multi(REACTION_SPAWN_ARGS);
void reaction_spawn_00700E(REACTION_SPAWN_ARGS);

// ---------------------------------------------------------------------------------------------
// do_nothing.cpp: the empty routine of the program's low area.
// ---------------------------------------------------------------------------------------------

// 0x001028: a routine that only returns, named as an empty state or step by many families.
void do_nothing();

// ---------------------------------------------------------------------------------------------
// draw_keys.cpp: draw keys. d6 the first work register, d7 the second (the key); d0 the offset.
// ---------------------------------------------------------------------------------------------

void set_draw_key_from_y(uint32_t& d6, uint32_t& d7, uint32_t a0); // 0x00165E
void set_draw_key_from_y_offset(uint32_t d0, uint32_t& d6, uint32_t& d7, uint32_t a0,
                                uint32_t& x);
void set_draw_key_from_y_minus_32(uint32_t& d6, uint32_t& d7, uint32_t a0, uint32_t& x);
void set_draw_key_max(uint32_t& d7, uint32_t a0); // 0x001704
void clear_draw_key(uint32_t& d0, uint32_t a0);   // 0x0016F6
// a0 the target (own object), a1 the followed source.
void set_draw_key_from_object_y(uint32_t d0, uint32_t& d6, uint32_t& d7, uint32_t a0,
                                uint32_t a1, uint32_t& x);
// a0 the source (own object), a1 the linked target.
void set_draw_key_from_object_key(uint32_t d0, uint32_t& d6, uint32_t& d7, uint32_t a0,
                                  uint32_t a1, uint32_t& x);

// ---------------------------------------------------------------------------------------------
// animation.cpp: animation steppers. d0 the result register, d1 the reload value, d2 the
// outgoing frame, d3 its copy; a1 the list.
// ---------------------------------------------------------------------------------------------

void animate_object(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t a1, uint32_t& z);
void step_animation_list(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                         uint32_t a1, uint32_t& z);
void animate_object_single(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t a1, uint32_t& z);
void tick_animation_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1);
// expired: the decrement just done found the timer at 0.
void step_animation_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1, bool expired);
void step_flash_animation_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1);
void step_animation_words(uint32_t& d0, uint32_t d1, uint32_t& d2, uint32_t a0, uint32_t a1);
void step_flash_animation_words(uint32_t& d0, uint32_t d1, uint32_t& d2, uint32_t a0,
                                uint32_t a1);

// ---------------------------------------------------------------------------------------------
// footprints.cpp: collision-grid footprints. d0 the footprint or shape offset.
// ---------------------------------------------------------------------------------------------

void grid_add_object(uint32_t a0);
void grid_remove_object(uint32_t a0);
void grid_stamp_footprint(uint32_t d0, uint32_t a0);
void grid_clear_footprint(uint32_t d0, uint32_t a0);
void grid_stamp_shape(uint32_t d0, uint32_t a0);
void grid_clear_shape(uint32_t d0, uint32_t a0);

// ---------------------------------------------------------------------------------------------
// tile_blocks.cpp: tile blocks. d0 the block index; a1, a2 the destinations; a3 ends 8 bytes
// past the block record.
// ---------------------------------------------------------------------------------------------

void draw_tile_block(uint32_t d0, uint32_t a1, uint32_t a2, uint32_t& a3);
void erase_tile_block(uint32_t d0, uint32_t a1, uint32_t a2, uint32_t& a3);
void draw_tile_block_pf1(uint32_t d0, uint32_t& a3);
void draw_tile_block_pf2(uint32_t d0, uint32_t& a3);
void erase_tile_block_pf1(uint32_t d0, uint32_t& a3);

// ---------------------------------------------------------------------------------------------
// placement.cpp: stage placement.
// ---------------------------------------------------------------------------------------------

void run_stage_placement();
// The trigger routines: each tests the entry under placement_list_ptr and, when it is due, runs
// spawn_placement_entry on it. spawn_placement_entry (a1 the entry) places or drops the entry
// and moves the list pointer on, or leaves it waiting for a free slot. True when the entry
// was placed or dropped: then the board's routine runs run_stage_placement again, which the
// caller does (run_stage_placement's own loop), so a long run of entries stays flat.
bool placement_trigger_y_rising();  // 0x00143C
bool placement_trigger_x_falling(); // 0x001460
bool placement_trigger_x_rising();  // 0x001484
bool spawn_placement_entry(uint32_t a1);
