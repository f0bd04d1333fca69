// Stage script steps that wait for the stage's objects: event waits that move the script on,
// and event spawns that place a jump marker for the players to walk into.
#include "game/flow/script_ops.h"

using namespace script;

namespace {

// 0x00F220: waits for the event; then clears it, goes on to step 36 in stage direction mode 136
// with side spawning off and x limited to 2688-2944
void stage_step_00F220() {
    if (ev1()) ev1_clear(), next(36), auto_mode(136), side_clear(), limit_r(2688), limit_l(2944);
    cycle_charge_return();
}
// 0x00F256: holds all directions and waits for the event; then clears it and goes on to step 4
void stage_step_00F256() {
    hold_y(), hold_l(), hold_r();
    if (ev1()) ev1_clear(), next(4);
    cycle_charge_return();
}
// 0x00F4E8: frees x and waits for the event; then clears it, limits y to 896 and goes on to step 56
void stage_step_00F4E8() {
    free_l(), free_r();
    if (ev1()) ev1_clear(), limit_y(896), next(56);
    cycle_charge_return();
}
// 0x00F8C0: frees x, holds y and waits for the event; then clears it and goes on to step 8
void stage_step_00F8C0() {
    free_r(), free_l(), hold_y();
    if (ev1()) ev1_clear(), next(8);
    cycle_charge_return();
}
// 0x00F928: frees x, holds y and waits for the event; then clears it and goes on to step 16
void stage_step_00F928() {
    free_r(), free_l(), hold_y();
    if (ev1()) ev1_clear(), next(16);
    cycle_charge_return();
}

// On the event: a jump marker at (x, y) that carries step s; the event is taken only when a
// slot came.
void place_marker(Imm16 x, Imm16 y, Imm16 s) {
    if (!ev1()) return;
    uint32_t d0 = 0x3ED0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8); // move.w #$3ED0,d0
    charge_jsr_abs_l();
    spawn_object_at_view(d0, d1, a1, a2, a3, z);
    if (beq_s(rt::z_word(z))) return;
    ev1_clear();
    object_write16(a1, slot::x, x.value);
    rt::charge(16); // move.w #x,8(a1)
    object_write16(a1, slot::y, y.value);
    rt::charge(16); // move.w #y,$C(a1)
    object_write16(a1, slot::state, s.value);
    rt::charge(16); // move.w #s,$20(a1)
}

// 0x00E650: frees x, holds y; on each event places the jump marker of step 8 at (512, 848)
void stage_step_00E650() {
    free_r(), free_l(), hold_y(), place_marker(512, 848, 8), cycle_charge_return();
}
// 0x00EB26: frees x; on each event places the jump marker of step 36 at (1424, 2000)
void stage_step_00EB26() {
    free_l(), free_r(), place_marker(1424, 2000, 36), cycle_charge_return();
}
// 0x00F56A: frees x; on each event places the jump marker of step 64 at (4352, 1215)
void stage_step_00F56A() {
    free_r(), free_l(), place_marker(4352, 1215, 64), cycle_charge_return();
}
// 0x00F760: frees x; on each event places the jump marker of step 100 at (4352, 3776)
void stage_step_00F760() {
    free_l(), free_r(), place_marker(4352, 3776, 100), cycle_charge_return();
}
// 0x00F990: frees x, holds y; on each event places the jump marker of step 24 at (5376, 1248)
void stage_step_00F990() {
    free_r(), free_l(), hold_y(), place_marker(5376, 1248, 24), cycle_charge_return();
}
// 0x00FB02: frees x, holds y; on each event places the jump marker of step 48 at (5376, 1968)
void stage_step_00FB02() {
    free_r(), free_l(), hold_y(), place_marker(5376, 1968, 48), cycle_charge_return();
}
// 0x00FC10: frees x, holds y; on each event places the jump marker of step 64 at (5888, 1535)
void stage_step_00FC10() {
    free_r(), free_l(), hold_y(), place_marker(5888, 1535, 64), cycle_charge_return();
}
// 0x00FC86: frees x, holds y; on each event places the jump marker of step 72 at (5888, 1984)
void stage_step_00FC86() {
    free_r(), free_l(), hold_y(), place_marker(5888, 1984, 72), cycle_charge_return();
}
// 0x00FF08: holds y, frees x; on each event places the jump marker of step 8 at (6400, 2367)
void stage_step_00FF08() {
    hold_y(), free_r(), free_l(), place_marker(6400, 2367, 8), cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x00F220, stage_step_00F220);
M68K_ROUTINE(0x00F256, stage_step_00F256);
M68K_ROUTINE(0x00F4E8, stage_step_00F4E8);
M68K_ROUTINE(0x00F8C0, stage_step_00F8C0);
M68K_ROUTINE(0x00F928, stage_step_00F928);
M68K_ROUTINE(0x00E650, stage_step_00E650);
M68K_ROUTINE(0x00EB26, stage_step_00EB26);
M68K_ROUTINE(0x00F56A, stage_step_00F56A);
M68K_ROUTINE(0x00F760, stage_step_00F760);
M68K_ROUTINE(0x00F990, stage_step_00F990);
M68K_ROUTINE(0x00FB02, stage_step_00FB02);
M68K_ROUTINE(0x00FC10, stage_step_00FC10);
M68K_ROUTINE(0x00FC86, stage_step_00FC86);
M68K_ROUTINE(0x00FF08, stage_step_00FF08);
