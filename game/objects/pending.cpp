// Placeholders for routines whose own code is not written yet, one line each.
#include "game/objects/objects.h"

// clang-format off
void ease_to_target_x(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&) {} // not built yet
void ease_to_target_y(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&) {} // not built yet
void steer_toward_target_x(uint32_t) {} // not built yet
void steer_toward_target_y(uint32_t&, uint32_t&, uint32_t) {} // not built yet
void find_nearest_player(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void find_nearest_player_y(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&) {} // not built yet
void hit_test_players(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void rect_overlap(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&) {} // not built yet
void notify_parent_hit(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void notify_parent(uint32_t&, uint32_t, uint32_t&) {} // not built yet
void choose_reaction_bit_1(uint32_t&, uint32_t, uint32_t&) {} // not built yet
void choose_reaction_bit_2(uint32_t&, uint32_t, uint32_t&) {} // not built yet
void count_piece_hit(uint32_t&, uint32_t, uint32_t&) {} // not built yet
void award_piece_hit_score(uint32_t&, uint32_t&, uint32_t, uint32_t&) {} // not built yet
void maybe_spawn_hit_effect(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void spawn_hit_effect(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void place_hit_effect(uint32_t) {} // not built yet
void award_score_by_index(uint32_t&, uint32_t&, uint32_t) {} // not built yet
void piece_reaction_006816(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_0068BA(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_0069C8(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_006A78(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_006B28(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_006C4E(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_006E84(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_006EFC(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void piece_reaction_00700E(uint32_t&, uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006816(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_0068BA(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_0068BA_bit1(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_0068BA_bit2(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_0069C8(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006A78(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006B28(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006B28_solo(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006B28_multi(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006C4E(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006C4E_solo(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006C4E_multi_bit1(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006C4E_multi_bit2(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006E84(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006EFC_solo(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_006EFC_multi(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void reaction_spawn_00700E(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void grid_add_object(uint32_t) {} // not built yet
void grid_remove_object(uint32_t) {} // not built yet
void grid_stamp_footprint(uint32_t, uint32_t) {} // not built yet
void grid_clear_footprint(uint32_t, uint32_t) {} // not built yet
void grid_stamp_shape(uint32_t, uint32_t) {} // not built yet
void grid_clear_shape(uint32_t, uint32_t) {} // not built yet
void draw_tile_block(uint32_t, uint32_t, uint32_t, uint32_t&) {} // not built yet
void erase_tile_block(uint32_t, uint32_t, uint32_t, uint32_t&) {} // not built yet
void draw_tile_block_pf1(uint32_t, uint32_t&) {} // not built yet
void draw_tile_block_pf2(uint32_t, uint32_t&) {} // not built yet
void erase_tile_block_pf1(uint32_t, uint32_t&) {} // not built yet
// clang-format on
