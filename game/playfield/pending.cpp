// Placeholders for routines whose own code is not written yet, one line each.
#include "game/playfield/playfield.h"

void run_line_wipe_task(uint32_t&) {} // not built yet
void clear_line_fx_tables() {} // not built yet
void line_wipe_setup() {} // not built yet
void line_wipe_start() {} // not built yet
void line_wipe_run(uint32_t&) {} // not built yet
void line_fx_reset(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {} // not built yet
void line_fx_move(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t&) {} // not built yet
void clear_line_wipe_source() {} // not built yet
void clear_line_wipe_targets() {} // not built yet
void clear_text_column_scroll() {} // not built yet
