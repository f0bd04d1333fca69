// Object runners: the per-group walks over the object table that call every live slot's type
// handler through the handler table, the post steps that cull, hide and pull the objects, and
// the colour, palette-effect, trigger and scene-actor object types.
//
// Register roles inside an object walk: the object register is a0 (the running slot's 68000
// address) and the runner's count register is d7 (its low word holds the slot's handler id
// when a handler starts). Every other register carries over from one handler or post step to
// the next, so runners and handler thunks take the whole register set.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/object_slot.h"

// Index of the object register in M68kRegs::a, and of the count register in M68kRegs::d.
constexpr int object_register = 0;
constexpr int runner_count_register = 7;

// ---------------------------------------------------------------------------------------------
// Work RAM of the runners and their post steps.
// ---------------------------------------------------------------------------------------------

namespace runner {
constexpr uint32_t object_handler_table = 0x00D630;     // ROM, one long per handler id
constexpr uint32_t group0_follows_camera = 0xFF2CD4;    // word
constexpr uint32_t group0_camera_y_prev = 0xFF9054;     // long
constexpr uint32_t group0_camera_dy = 0xFF9058;         // long
constexpr uint32_t group0_camera_dy_sum = 0xFF9050;     // long
constexpr uint32_t group0_camera_dy_last_sum = 0xFF904C; // long
constexpr uint32_t pull_mode = 0xFF2D76;                // word
constexpr uint32_t pull_speed = 0xFF905E;               // word, speed byte in its low byte
constexpr uint32_t group8_probe_flag = 0xFF905C;        // word
constexpr uint32_t pull_point_routines = 0x00E0BA;      // ROM longs, groups 4 and 5
constexpr uint32_t pull_point_routines_group8 = 0x00E100; // ROM longs, group 8
constexpr uint32_t saved_effect_colours = 0xFF9066;     // 32 longs
constexpr uint32_t effect_colour_block = 0x381480;      // 32 palette entries, colours 0x520-0x53F
// Speeds of the scene actors, in the scene variables (the x scroll speed is the title's).
constexpr uint32_t scene_scroll_speed_y = 0xFF9F7E; // long 16.16
constexpr uint32_t scene_drift_speed_x = 0xFF9F82;  // long 16.16
constexpr uint32_t scene_drift_speed_y = 0xFF9F86;  // long 16.16
constexpr uint32_t scene_mover_speed_x = 0xFF9FB2;  // long 16.16
constexpr uint32_t scene_mover_speed_y = 0xFF9FB6;  // long 16.16
} // namespace runner

// ---------------------------------------------------------------------------------------------
// runners.cpp: group walks and the fixed slots.
// ---------------------------------------------------------------------------------------------

void run_object_group_0(M68kRegs& regs);
void run_object_group_2(M68kRegs& regs);
void run_object_group_4(M68kRegs& regs);
void run_object_group_5(M68kRegs& regs);
void run_object_group_6(M68kRegs& regs);
void run_object_group_7(M68kRegs& regs);
void run_object_group_8(M68kRegs& regs);
void run_object_group_9(M68kRegs& regs);
void run_object_group_10(M68kRegs& regs);
void run_object_groups_3_and_1(M68kRegs& regs);
// Groups 6, 4, 2, 5, 9, 7, 8, then the fixed slots.
void run_object_groups(M68kRegs& regs);
void update_fixed_objects(M68kRegs& regs);

// ---------------------------------------------------------------------------------------------
// runners_dispatch.cpp: the handler dispatch.
// ---------------------------------------------------------------------------------------------

// The sorted set of the 291 handler addresses the dispatch knows.
extern const M68kCallSet object_handler_set;
// Runs the handler registered at `handler_address` when it is in the set; else nothing.
void call_object_handler(uint32_t handler_address, M68kRegs& regs);

// Handlers without a role of their own.
// 0x00DF32: set_draw_key_from_y on the object; d6 and d7 as that routine leaves them.
void object_00DF32_update(uint32_t& d6, uint32_t& d7, uint32_t a0);
void object_idle_update(uint32_t a0);   // bare return, at every address that has one

// ---------------------------------------------------------------------------------------------
// runners_post.cpp: post steps (object register by value; no register result).
// ---------------------------------------------------------------------------------------------

void cull_offscreen_object(uint32_t a0);
void cull_offscreen_object_always(uint32_t a0);
void cull_and_hide_offscreen_y(uint32_t a0);
void cull_and_hide_offscreen_x(uint32_t a0);
void cull_and_hide_offscreen(uint32_t a0);      // group 7
void cull_and_hide_offscreen_axis(uint32_t a0); // group 6
void pull_object_to_point(uint32_t a0);         // groups 4 and 5
void pull_group8_object_to_point(uint32_t a0);
void group8_probe_step(uint32_t a0);            // first post step of group 8

// Pull point routines: (slot) -> target y in d0, target x in d1 (whole world units).
void pick_pull_point_a(uint32_t a0, uint32_t& d0, uint32_t& d1); // 0x00E15E and 0x00AA34
void pick_pull_point_b(uint32_t a0, uint32_t& d0, uint32_t& d1); // 0x00E182
void pick_pull_point_c(uint32_t a0, uint32_t& d0, uint32_t& d1); // 0x00E1A6
void pick_pull_point_d(uint32_t a0, uint32_t& d0, uint32_t& d1); // 0x00E20A

// ---------------------------------------------------------------------------------------------
// runners_colour.cpp, runners_palette_effect.cpp: colour-cycling and palette-effect types.
// ---------------------------------------------------------------------------------------------

void colour_animator_00173A_update(uint32_t a0); // 0x00173A
void run_colour_animator(uint32_t a0);
void colour_animator_swap_a();
void colour_animator_swap_b();
void colour_cycler_001A24_update(uint32_t a0);   // 0x001A24

void palette_effect_011E4E_update(uint32_t a0);  // 0x011E4E
void palette_effect_start_011F24(uint32_t a0);
void palette_effect_start_011FDC(uint32_t a0);
void palette_effect_start_012088(uint32_t a0);
void palette_effect_start_01213C(uint32_t a0);
void palette_effect_start_0121E4(uint32_t a0);
void palette_effect_run_011F58(uint32_t a0);
void palette_effect_run_012010(uint32_t a0);
void palette_effect_run_0120BC(uint32_t a0);
void palette_effect_run_012170(uint32_t a0);
void palette_effect_run_012218(uint32_t a0);

// ---------------------------------------------------------------------------------------------
// runners_scene.cpp: script trigger and scene actors.
// ---------------------------------------------------------------------------------------------

void script_trigger_01002E_update(uint32_t a0); // 0x01002E
void scene_scroller_06B730_update(uint32_t a0); // 0x06B730
void scene_mover_06B746_update(uint32_t a0);    // 0x06B746
void scene_drifter_06B75C_update(uint32_t a0);  // 0x06B75C
