// Placeholders for routines whose own code is not written yet, one line each.
#include "game/playfield/playfield.h"

void apply_palette_group_lo(uint32_t) {} // not built yet
void apply_palette_group_hi(uint32_t) {} // not built yet
void apply_palette_group_list_lo(uint32_t) {} // not built yet
void apply_palette_group_list_hi(uint32_t) {} // not built yet
void apply_palette_group_list_lo_indexed(uint32_t, uint32_t) {} // not built yet
void apply_palette_group_list_hi_indexed(uint32_t, uint32_t) {} // not built yet
void write_palette_group_lo(uint32_t, uint32_t) {} // not built yet
void write_palette_group_hi(uint32_t, uint32_t) {} // not built yet
void apply_palette_sparse_hi(uint32_t, uint32_t) {} // not built yet
void animate_palette_glow() {} // not built yet
void load_default_palette() {} // not built yet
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
