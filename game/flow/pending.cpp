// Placeholders for routines whose own code is not written yet, one line each.
#include "game/flow/flow.h"
#include "game/core/core.h"

#include "game/objects/runners.h"

// Object handlers, registered so that the handler dispatch reaches them.
void blinking_timed_object_update(uint32_t) {} OBJECT_HANDLER(0x00A7A6, blinking_timed_object_update); // does nothing yet
void warp_box_object_update(uint32_t) {} OBJECT_HANDLER(0x00AA7C, warp_box_object_update); // does nothing yet
void object_06CC72_update(uint32_t) {} OBJECT_HANDLER(0x06CC72, object_06CC72_update); // does nothing yet
void round_exit_update(uint32_t&) {} OBJECT_HANDLER(0x074AC2, round_exit_update); // does nothing yet
// Not built yet: hands over to end_game at once, so the attract path keeps running.
void run_credited_game() { end_game(); }
