// Placeholders for routines whose own code is not written yet, one line each.
#include "game/flow/flow.h"
#include "game/attract/attract.h"
#include "game/core/core.h"

#include "game/objects/runners.h"

// Object handlers, registered so that the handler dispatch reaches them.
void blinking_timed_object_update(uint32_t) {} OBJECT_HANDLER(0x00A7A6, blinking_timed_object_update); // does nothing yet
void warp_box_object_update(uint32_t) {} OBJECT_HANDLER(0x00AA7C, warp_box_object_update); // does nothing yet
void round_exit_update(uint32_t&) {} OBJECT_HANDLER(0x074AC2, round_exit_update); // does nothing yet
void run_between_round_sequence() {} // not built yet
void run_final_sequence() {} // not built yet
void run_results_scene() {} // not built yet
void draw_scene_tile_blocks() {} // not built yet
void start_round_with_walk_in() {} // not built yet: returns to the loop that started the round
