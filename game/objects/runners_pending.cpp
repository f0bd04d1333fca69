// Placeholders for routines of the object runners whose own code is not written yet, one line
// each.
#include "game/objects/runners.h"

// clang-format off
void object_00DF32_update(uint32_t) {} OBJECT_HANDLER(0x00DF32, object_00DF32_update);
// OBJECT_HANDLER on the same line ties the function to its 68000 address. An empty body charges no
// cycles, not even those of a return.
void object_idle_update(uint32_t) {} OBJECT_HANDLER(0x00DF36, object_idle_update);
// The lines without OBJECT_HANDLER have no address here and are reached by name. An empty cull
// never clears the handler id, so the slot stays in use.
void cull_offscreen_object(uint32_t) {}
void cull_offscreen_object_always(uint32_t) {}
void cull_and_hide_offscreen_y(uint32_t) {}
void cull_and_hide_offscreen_x(uint32_t) {}
void cull_and_hide_offscreen(uint32_t) {}
void cull_and_hide_offscreen_axis(uint32_t) {}
void pull_object_to_point(uint32_t) {}
void pull_group8_object_to_point(uint32_t) {}
void group8_probe_step(uint32_t) {}
// d0 and d1 are left as the caller set them. After call_pull_point that means d0 holds pull_mode
// and d1 holds 0, not a target.
void pick_pull_point_a(uint32_t, uint32_t&, uint32_t&) {}
void pick_pull_point_b(uint32_t, uint32_t&, uint32_t&) {}
void pick_pull_point_c(uint32_t, uint32_t&, uint32_t&) {}
void pick_pull_point_d(uint32_t, uint32_t&, uint32_t&) {}
void colour_animator_00173A_update(uint32_t) {} OBJECT_HANDLER(0x00173A, colour_animator_00173A_update);
void run_colour_animator(uint32_t) {}
void colour_animator_swap_a() {}
void colour_animator_swap_b() {}
void colour_cycler_001A24_update(uint32_t) {} OBJECT_HANDLER(0x001A24, colour_cycler_001A24_update);
void palette_effect_011E4E_update(uint32_t) {} OBJECT_HANDLER(0x011E4E, palette_effect_011E4E_update);
// The idle, start and run routines are states of 0x011E4E, not handlers, so they carry no
// OBJECT_HANDLER.
void palette_effect_idle_011E5E(uint32_t) {}
void palette_effect_start_011F24(uint32_t) {}
void palette_effect_start_011FDC(uint32_t) {}
void palette_effect_start_012088(uint32_t) {}
void palette_effect_start_01213C(uint32_t) {}
void palette_effect_start_0121E4(uint32_t) {}
void palette_effect_run_011F58(uint32_t) {}
void palette_effect_run_012010(uint32_t) {}
void palette_effect_run_0120BC(uint32_t) {}
void palette_effect_run_012170(uint32_t) {}
void palette_effect_run_012218(uint32_t) {}
// This address and the three below are in object_handler_addresses, so the dispatch accepts them.
void script_trigger_01002E_update(uint32_t) {} OBJECT_HANDLER(0x01002E, script_trigger_01002E_update);
void scene_scroller_06B730_update(uint32_t) {} OBJECT_HANDLER(0x06B730, scene_scroller_06B730_update);
void scene_mover_06B746_update(uint32_t) {} OBJECT_HANDLER(0x06B746, scene_mover_06B746_update);
void scene_drifter_06B75C_update(uint32_t) {} OBJECT_HANDLER(0x06B75C, scene_drifter_06B75C_update);
// clang-format on
