// Placeholders for routines whose own code is not written yet, one line each.
#include "game/attract/attract.h"
#include "game/core/core.h"
// Not built yet: waits frame after frame, so credits still start a game.
[[noreturn]] void start_demo_play() { for (uint32_t d0 = 0;;) wait_frame_and_check_start(d0); }
[[noreturn]] void run_demo_game() { start_demo_play(); } // not built yet
void setup_demo_players() {} // not built yet
void setup_demo_start() {} // not built yet
void step_demo_timer() {} // not built yet
