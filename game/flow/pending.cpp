// Placeholders for routines whose own code is not written yet, one line each.
#include "game/flow/flow.h"
#include "game/attract/attract.h"
#include "game/core/core.h"

#include "game/objects/runners.h"

// Object handlers, registered so that the handler dispatch reaches them.
void blinking_timed_object_update(uint32_t) {} OBJECT_HANDLER(0x00A7A6, blinking_timed_object_update); // does nothing yet
void warp_box_object_update(uint32_t) {} OBJECT_HANDLER(0x00AA7C, warp_box_object_update); // does nothing yet
void object_06CC72_update(uint32_t) {} OBJECT_HANDLER(0x06CC72, object_06CC72_update); // does nothing yet
void round_exit_update(uint32_t&) {} OBJECT_HANDLER(0x074AC2, round_exit_update); // does nothing yet
// Not built yet: waits frame after frame, as the credit screen does before any start.
void run_credited_game() { for (uint32_t d0 = 0;;) wait_vblank(d0); }
void run_stage_script() {} // not built yet
void start_round() {} // not built yet
void set_required_score() {} // not built yet
void run_round_start_phase() {} // not built yet
void reset_player_round_flags() {} // not built yet
// Not built yet: runs only the demo timer, so demos still end on it.
void step_round_timer_and_demo() { step_demo_timer(); }
void check_game_over() {} // not built yet
void check_round_cleared() {} // not built yet
void run_time_out_step() {} // not built yet
void reset_second_counter() {} // not built yet
void wait_end_of_round() {} // not built yet
void clear_objects_except_players() {} // not built yet
void run_between_round_sequence() {} // not built yet
void send_sound_stop() {} // not built yet
// Not built yet: counts the round on and reports the last one.
void advance_round(uint32_t& z) { uint16_t r = uint16_t(ram_read16(flow::round_index) + 4); ram_write16(flow::round_index, r); z = r == 24; }
void run_final_sequence() {} // not built yet
void run_game_over() {} // not built yet
void run_results_scene() {} // not built yet
