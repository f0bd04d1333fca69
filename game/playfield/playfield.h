// Routines of game/playfield: draw order, sprite lists, camera, movement passes, the
// collision grid and its terrain, the zone map, hit detection, tilemap streaming, palette
// groups and the line wipe. Registers a routine only reads come by value, registers it changes
// (that callers use) by reference; a Z word, where given, is 1 when Z is set.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// draw_order.cpp: the draw order table of the lower 206 slots.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t draw_order_table = 0xFF90E6; // 206 longs, slot addresses
constexpr uint32_t draw_order_count = 206;

void build_draw_order_table();
// One bubble pass, descending by draw key.
void sort_draw_order();

// ---------------------------------------------------------------------------------------------
// sprite_lists.cpp: the two sprite lists.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t sprite_list_end_a = 0xFF98B2; // long
constexpr uint32_t sprite_list_end_b = 0xFF98B6; // long

void build_sprite_lists();
void build_sprite_lists_half_step();
void clear_sprite_lists();
// Appends the pieces of one slot's frame; advances the two list write pointers.
void draw_object_sprites(uint32_t piece_size, uint32_t slot, uint32_t& list_a, uint32_t& list_b);
void draw_object_sprites_half_step(uint32_t piece_size, uint32_t slot, uint32_t& list_a,
                                   uint32_t& list_b);

// ---------------------------------------------------------------------------------------------
// camera.cpp: the camera block 0xFEC5BA-0xFEC611.
// ---------------------------------------------------------------------------------------------

namespace camera {
constexpr uint32_t camera_x = 0xFEC5BA; // long 16.16: whole pixels in the high word (the word here)
constexpr uint32_t camera_y = 0xFEC5BE; // long 16.16: whole pixels in the high word
constexpr uint32_t camera_prev_x = 0xFEC5C2; // long
constexpr uint32_t camera_prev_y = 0xFEC5C6; // long
constexpr uint32_t scroll_x = 0xFEC5CA;      // long, signed 16.16
constexpr uint32_t scroll_y = 0xFEC5CE;      // long, signed 16.16
constexpr uint32_t scroll_request_right = 0xFEC5D2;
constexpr uint32_t scroll_request_left = 0xFEC5D6;
constexpr uint32_t scroll_request = 0xFEC5DA;
constexpr uint32_t scroll_step_limits = 0xFEC5DE; // three longs: right, left, y
constexpr uint32_t view_centre_x = 0xFEC5EA;      // word: camera_x + 128
constexpr uint32_t view_centre_y = 0xFEC5EE;      // word: camera_y + 160
constexpr uint32_t camera_step_base_x = 0xFEC5F2;
constexpr uint32_t camera_step_x = 0xFEC5F6; // word, the word after it cleared with it
constexpr uint32_t camera_step_base_y = 0xFEC5FA;
constexpr uint32_t camera_step_y = 0xFEC5FE; // word, the word after it cleared with it
constexpr uint32_t scroll_hold_right = 0xFEC606;
constexpr uint32_t scroll_hold_left = 0xFEC608;
constexpr uint32_t scroll_hold_y = 0xFEC60A;
constexpr uint32_t scroll_limit_y = 0xFEC60C;
constexpr uint32_t scroll_limit_left = 0xFEC60E;
constexpr uint32_t scroll_limit_right = 0xFEC610;
constexpr uint32_t camera_y_reach = 0xFF292C;
constexpr uint32_t placement_min_x = 0xFF292E; // word: smallest x of a free-spot search
} // namespace camera

void update_camera();

// ---------------------------------------------------------------------------------------------
// movement.cpp: the object movement passes. `result` is the probe result word that travels
// from slot to slot and pass to pass.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t move_pass_counter_save = 0xFEC548; // word

void move_objects_a(uint32_t& result);
void move_objects_b(uint32_t& result);
void move_object_pool(uint32_t origin_x, uint32_t origin_y, uint32_t count_less_one,
                      uint32_t ring_base, uint32_t first_slot, uint32_t& result);
void move_group_0_objects(uint32_t origin_x, uint32_t origin_y, uint32_t ring_base,
                          uint32_t& result);
void move_group_2_objects(uint32_t origin_x, uint32_t origin_y, uint32_t ring_base,
                          uint32_t& result);
void move_group_5_objects(uint32_t origin_x, uint32_t origin_y, uint32_t ring_base,
                          uint32_t& result);
void apply_velocity(uint32_t slot);
void move_object_probe_grid(uint32_t origin_x, uint32_t origin_y, uint32_t slot, uint32_t ring_base,
                            uint32_t& result);
void move_object_probe_centre(uint32_t origin_x, uint32_t origin_y, uint32_t slot,
                              uint32_t ring_base, uint32_t& result);

// ---------------------------------------------------------------------------------------------
// grid_probe.cpp: reading the collision grid and acting on cell types.
// ---------------------------------------------------------------------------------------------

// Cell at window-relative (rel_x, rel_y) on the object's level, its type applied; 1 when the
// address lies outside the ring.
void grid_probe_cell(uint32_t rel_x, uint32_t rel_y, uint32_t origin_x, uint32_t origin_y,
                     uint32_t slot, uint32_t ring_base, uint32_t& result);
// `cell` in: the cell word; out: the result word.
void apply_cell_type(uint32_t origin_x, uint32_t origin_y, uint32_t slot, uint32_t ring_base,
                     uint32_t& cell);
void cell_push_6(uint32_t origin_x, uint32_t origin_y, uint32_t slot, uint32_t ring_base,
                 uint32_t& cell);
void cell_push_7(uint32_t origin_x, uint32_t origin_y, uint32_t slot, uint32_t ring_base,
                 uint32_t& cell);
void cell_push_8(uint32_t origin_x, uint32_t origin_y, uint32_t slot, uint32_t ring_base,
                 uint32_t& cell);
void cell_push_9(uint32_t origin_x, uint32_t origin_y, uint32_t slot, uint32_t ring_base,
                 uint32_t& cell);
// World point with the window test; outside the window `result` is left as given.
void grid_cell_at_point(uint32_t x, uint32_t y, uint32_t origin_x, uint32_t origin_y, uint32_t slot,
                        uint32_t ring_base, uint32_t& result);
void grid_test_at_object(uint32_t x, uint32_t y, uint32_t slot, uint32_t& result);

// ---------------------------------------------------------------------------------------------
// player_grid.cpp: movement of one object (the players) against the grid.
// ---------------------------------------------------------------------------------------------

void move_player_on_grid(uint32_t slot);
void grid_peek_cell(uint32_t rel_x, uint32_t rel_y, uint32_t slot, uint32_t ring_base,
                    uint32_t& cell);

// ---------------------------------------------------------------------------------------------
// terrain.cpp: the collision grid ring and the terrain builder.
// ---------------------------------------------------------------------------------------------

namespace grid {
constexpr uint32_t collision_grid = 0xFFC000;        // 64 rows of 64 cells of 4 bytes
constexpr uint32_t terrain_stream_level0 = 0xFEC534; // long
constexpr uint32_t terrain_stream_level1 = 0xFEC538; // long
constexpr uint32_t grid_write_ptr = 0xFEC53C;        // long
constexpr uint32_t grid_ring_offset = 0xFEC540;      // word, signed
constexpr uint32_t terrain_step = 0xFEC542;          // word
constexpr uint32_t grid_origin_x = 0xFEC544;         // word
constexpr uint32_t grid_origin_y = 0xFEC546;         // word
constexpr uint32_t terrain_stream_alt = 0xFEC614;    // word
} // namespace grid

void build_terrain_grid();
void stream_terrain_step();
void stream_terrain_row();
void stream_terrain_column_left();
void stream_terrain_column_right();
void decode_terrain_row(uint32_t& write_ptr, uint32_t& stream0, uint32_t& stream1);
void decode_terrain_column_left(uint32_t& write_ptr, uint32_t& stream0, uint32_t& stream1);
void decode_terrain_column_right(uint32_t& write_ptr, uint32_t& stream0, uint32_t& stream1);
void read_terrain_run_level0(uint32_t& base, uint32_t& count, uint32_t& value, uint32_t& nibble,
                             uint32_t& stream);
void read_terrain_run_level1(uint32_t& base, uint32_t& count, uint32_t& value, uint32_t& stream);

// ---------------------------------------------------------------------------------------------
// zone_map.cpp: the ROM zone map.
// ---------------------------------------------------------------------------------------------

// `x` in: world x; out: the zone value. z := 1 when the value is 0.
void zone_lookup(uint32_t y, uint32_t& x, uint32_t& z);
void apply_zone_surface(uint32_t slot);
void bounce_object_by_zone(uint32_t slot);

// ---------------------------------------------------------------------------------------------
// hits.cpp: object hit detection.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t hitbox_table = 0x08AE20;
constexpr uint32_t hit_pass_counter = 0xFEC61E; // word

void check_object_hits();
void clear_hit_partners();
void run_hit_pass_4(uint32_t table);
void run_hit_pass_8(uint32_t table);
void run_hit_pass_12(uint32_t table);
void hit_test_group5_vs_group3(uint32_t table);
void hit_test_group5_vs_group6(uint32_t table);
// Counts are slot counts less one.
void hit_test_groups(uint32_t count_a, uint32_t count_b, uint32_t first_a, uint32_t first_b,
                     uint32_t table);
void hit_test_groups_if_class_3(uint32_t count_a, uint32_t count_b, uint32_t first_a,
                                uint32_t first_b, uint32_t table);
// hit := 1 when the two boxes overlap (and the levels allow it), else 0. Writes nothing.
void test_object_pair_hit(uint32_t a, uint32_t b, uint32_t entry_a, uint32_t entry_b,
                          uint32_t& hit);

// ---------------------------------------------------------------------------------------------
// tilemap_stream.cpp: streaming the background maps into layers 2-4.
// ---------------------------------------------------------------------------------------------

namespace tilemap_stream {
constexpr uint32_t layer2_stream_pos = 0xFEC018;  // y, x words
constexpr uint32_t layer34_stream_pos = 0xFEC01C; // y, x words
constexpr uint32_t stream_y = 0xFF2930;
constexpr uint32_t stream_x = 0xFF2932;
constexpr uint32_t stream_prev_y = 0xFF2934;
constexpr uint32_t stream_prev_x = 0xFF2936;
constexpr uint32_t bg_map_ptr_a = 0xFF2938;
constexpr uint32_t layer_a_map_y = 0xFF293C;
constexpr uint32_t layer_a_map_x = 0xFF293E;
constexpr uint32_t bg_map_ptr_b = 0xFF2940;
constexpr uint32_t layer_b_map_y = 0xFF2944;
constexpr uint32_t layer_b_map_x = 0xFF2946;
constexpr uint32_t layer_a_streamed_y = 0xFF2948;
constexpr uint32_t layer_a_streamed_x = 0xFF294A;
constexpr uint32_t layer_b_streamed_y = 0xFF294C;
constexpr uint32_t layer_b_streamed_x = 0xFF294E;
constexpr uint32_t strip_tile_count = 0xFF2950;       // byte
constexpr uint32_t redraw_strip_count = 0xFF2952;     // byte
constexpr uint32_t playfield_scroll_flags = 0xFF2953; // byte
} // namespace tilemap_stream

void scroll_playfield_layers();
void redraw_playfield_layer_a();
void redraw_playfield_layer_b();
void stream_playfield_layer_a();
void stream_playfield_layer_b();
void stream_changed_strips(uint32_t map, uint32_t dest1, uint32_t dest2);
void draw_column_strip_low(uint32_t map, uint32_t dest1, uint32_t dest2);
void draw_column_strip_high(uint32_t map, uint32_t dest1, uint32_t dest2);
void draw_row_strip_low(uint32_t map, uint32_t dest1, uint32_t dest2);
void draw_row_strip_high(uint32_t map, uint32_t dest1, uint32_t dest2);
void draw_map_tile(uint32_t y, uint32_t x, uint32_t map, uint32_t dest1, uint32_t dest2);

// ---------------------------------------------------------------------------------------------
// palette.cpp: palette groups, the glow colour and the default palette.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t palette_bank = 0xFEC1C2;  // word
constexpr uint32_t palette_stage = 0xFEC0C2; // ColourLong list
// ROM: by palette_bank, the bank's table of colour lists, for the low and the high window.
constexpr uint32_t palette_bank_tables_lo = 0x00415E;
constexpr uint32_t palette_bank_tables_hi = 0x0041F4;
constexpr uint32_t glow_phase = 0xFF9FF2;    // word: high byte a direction, 256 per turn
constexpr uint32_t glow_colour = 0xFF9FF6;   // long

void apply_palette_group_lo(uint32_t group_word);
void apply_palette_group_hi(uint32_t group_word);
void apply_palette_group_list_lo(uint32_t list);
void apply_palette_group_list_hi(uint32_t list);
void apply_palette_group_list_lo_indexed(uint32_t offset, uint32_t table);
void apply_palette_group_list_hi_indexed(uint32_t offset, uint32_t table);
void write_palette_group_lo(uint32_t group, uint32_t slot_offset);
void write_palette_group_hi(uint32_t group, uint32_t slot_offset);
void apply_palette_sparse_hi(uint32_t slot_offset, uint32_t list);
void animate_palette_glow();
void load_default_palette();

// ---------------------------------------------------------------------------------------------
// line_wipe.cpp: the line wipe of the text layer. `carried` is the data word whose high byte
// ends in the column scroll words.
// ---------------------------------------------------------------------------------------------

namespace line_wipe {
constexpr uint32_t line_wipe_state = 0xFEC1D4;     // byte
constexpr uint32_t line_fx_position = 0xFEC1D6;    // 40 longs
constexpr uint32_t line_fx_speed = 0xFEC276;       // 40 longs
constexpr uint32_t line_fx_mask = 0xFEC2D6;        // 24 longs
constexpr uint32_t line_fx_spare = 0xFEC316;       // 40 longs
constexpr uint32_t line_fx_state = 0xFEC3B6;       // 40 bytes
constexpr uint32_t line_delays = 0xFEC3DE;         // 40 words: start delays of the boot lines
constexpr uint32_t line_wipe_image = 0xFF803E;     // 32 rows of 128 bytes
constexpr uint32_t hud_mode_flags = 0xFF2D59;      // byte: bit 5 wide, bit 7 masked
} // namespace line_wipe

void run_line_wipe_task(uint32_t& carried);
void clear_line_fx_tables();
void line_wipe_setup();
void line_wipe_start();
void line_wipe_run(uint32_t& carried);
void line_fx_reset(uint32_t position, uint32_t target, uint32_t source, uint32_t scroll,
                   uint32_t speed, uint32_t state);
void line_fx_move(uint32_t position, uint32_t target, uint32_t source, uint32_t scroll,
                  uint32_t speed, uint32_t& carried);
void clear_line_wipe_source();
void clear_line_wipe_targets();
void clear_text_column_scroll();
