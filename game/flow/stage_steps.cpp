// Stage script steps of the first range: the Y and X gates, the centring steps, the event
// waits and the event spawns of 0x00E62A-0x00F1EA, with 0x00F5A2 and the waits 0x00F65A,
// 0x00F6B6, 0x00F746 and 0x00F85A.
#include "game/flow/script_ops.h"

using namespace script;

namespace {

constexpr uint16_t marker_record = 0x3ED0; // the jump marker that moves the script on

// ---- Y gates ------------------------------------------------------------------------------

// 0x00E62A: Y gate: frees all directions; at y 512 goes on to step 4
void stage_step_00E62A() {
    free_all();
    if (y_ge(512)) next(4);
    cycle_charge_return();
}
// 0x00EC1C: Y gate: frees all directions; from y 496 asks up 1, at y 576 goes on to step 4
void stage_step_00EC1C() {
    free_all();
    if (y_ge(496)) {
        up(1);
        if (y_ge(576)) next(4);
    }
    cycle_charge_return();
}
// 0x00E8EA: Y gate: frees all directions; up 1 from y 640; at y 704 clears the event, step 4
void stage_step_00E8EA() {
    free_all();
    if (y_ge(640)) {
        up(1);
        if (y_ge(704)) ev1_clear(), next(4);
    }
    cycle_charge_return();
}
// 0x00EAFA: Y gate: frees all directions; at y 1664 goes on to step 32 and holds y
void stage_step_00EAFA() {
    free_all();
    if (y_ge(1664)) next(32), hold_y();
    cycle_charge_return();
}
// 0x00EE78: Y gate: frees all directions; from y 1584 asks up 1, at y 1696 holds y and left and
// pins x at 2432 before step 32
void stage_step_00EE78() {
    free_all();
    if (y_ge(1584)) {
        up(1);
        if (y_ge(1696)) next(32), hold_y(), hold_l(), limit_r(2432), limit_l(2432);
    }
    cycle_charge_return();
}
// 0x00F02E: Y gate: frees all directions; at y 1408 holds y, limits x to 3440-3472, signals the
// objects and goes on to step 56
void stage_step_00F02E() {
    free_all();
    if (y_ge(1408)) hold_y(), limit_r(3472), limit_l(3440), ev2_set(), next(56);
    cycle_charge_return();
}
// 0x00EE22: Y gate: frees all directions; from y 1344 spawns the jump marker of step 100, going on
// to step 96 once it has a slot
void stage_step_00EE22() {
    free_all();
    if (y_ge(1344) && spawn_at(marker_record, 2560, 1663, 100)) next(96);
    cycle_charge_return();
}
// 0x00E9C4: Y gate: holds x; speeds up at y 832 and 928, holds y at 1024 and goes on to step 16
void stage_step_00E9C4() {
    hold_l(), hold_r(), free_y();
    if (y_ge(832)) {
        up(1);
        if (y_ge(928)) {
            up(2);
            if (y_ge(1024)) hold_y(), next(16);
        }
    }
    cycle_charge_return();
}
// 0x00ED04: Y gate: holds x and asks up 1; up 2 from y 800, holds y at 896 and goes on to step 16
void stage_step_00ED04() {
    hold_l(), hold_r(), up(1), free_y();
    if (y_ge(800)) {
        up(2);
        if (y_ge(896)) hold_y(), next(16);
    }
    cycle_charge_return();
}
// 0x00E6F0: Y gate: holds x and asks up 2; holds y at 832 and goes on to step 16
void stage_step_00E6F0() {
    free_y(), hold_l(), hold_r(), up(2);
    if (y_ge(832)) hold_y(), next(16);
    cycle_charge_return();
}
// 0x00E868: Y gate: holds x and asks up 2; at y 1408 goes on to step 40
void stage_step_00E868() {
    hold_l(), hold_r(), free_y(), up(2);
    if (y_ge(1408)) next(40);
    cycle_charge_return();
}
// 0x00E896: Y gate: holds x and asks up 2; at y 1472 holds y, goes on to step 44 and plays sound 19
void stage_step_00E896() {
    free_y(), hold_l(), hold_r(), up(2);
    if (y_ge(1472)) hold_y(), next(44), sound(19);
    cycle_charge_return();
}
// 0x00EBD6: Y gate: asks up 1, up 2 from y 1856; once the gate is open holds y, goes on to step 44
// and plays sound 20
void stage_step_00EBD6() {
    free_y(), up(1);
    if (y_ge(1856)) {
        up(2);
        if (is_set(flow::stage_gate_open)) hold_y(), next(44), sound(20);
    }
    cycle_charge_return();
}
// 0x00E766: Y gate: limits y to 1152 and asks up 2; there frees x, holds y, limits x to 368-400 and
// goes on to step 24
void stage_step_00E766() {
    limit_y(1152), free_y(), up(2);
    if (y_ge(1152)) free_l(), free_r(), hold_y(), limit_l(368), limit_r(400), next(24);
    cycle_charge_return();
}
// 0x00F106: Y gate: holds x and asks up 1; at y 1696 holds y, limits x, turns side spawning on,
// goes on to step 68 and spawns record 0x2990
void stage_step_00F106() {
    up(1), hold_r(), hold_l(), free_y();
    if (y_ge(1696)) {
        hold_y(), limit_r(3456), limit_l(3200), auto_mode(132), side_set(), next(68);
        spawn_placed(0x2990, 3488, 1872);
    }
    cycle_charge_return();
}
// 0x00F746: Y gate: frees y; at y 3456 goes on to step 96
void stage_step_00F746() {
    free_y();
    if (y_ge(3456)) next(96);
    cycle_charge_return();
}

// ---- X gates ------------------------------------------------------------------------------

// 0x00EA4E: X gate leftward: frees left and signals the objects; slows down toward x 1296, then
// sets the limits and goes on to step 24
void stage_step_00EA4E() {
    free_l(), ev2_set();
    if (x_le(1376)) {
        left_only(1);
        if (x_le(1312)) {
            left(2);
            if (x_le(1296))
                free_r(), hold_y(), limit_l(1280), limit_r(1312), limit_y(1664), next(24),
                    auto_mode(128);
        }
    }
    cycle_charge_return();
}
// 0x00ED9A: X gate leftward: holds right, left 3 while far right; from x 2528 left 1, at 2416 sets
// the limits and goes on to step 28
void stage_step_00ED9A() {
    hold_r(), free_l();
    if (x_ge(2720)) left(3);
    if (x_le(2528)) {
        left(1);
        if (x_le(2416))
            free_r(), hold_y(), limit_l(2416), limit_r(2448), limit_y(1696), next(28),
                auto_mode(128), side_clear();
    }
    cycle_charge_return();
}
// 0x00F16E: X gate leftward: frees left; from x 3248 holds right and asks left 1, at 3200 signals
// the objects and goes on to step 72
void stage_step_00F16E() {
    free_l();
    if (x_le(3248)) {
        left(1), hold_r();
        if (x_le(3200)) ev2_set(), next(72);
    }
    cycle_charge_return();
}
// 0x00F1EA: X gate leftward: frees left and asks left 1; at x 2944 goes on to step 76 and holds
// right
void stage_step_00F1EA() {
    free_l(), left(1);
    if (x_le(2944)) next(76), hold_r();
    cycle_charge_return();
}
// 0x00EF20: X gate rightward: frees right; from x 2608 holds left and asks right 1, at 2688 signals
// the objects and goes on to step 40
void stage_step_00EF20() {
    free_r();
    if (x_ge(2608)) {
        right(1), hold_l();
        if (x_ge(2688)) ev2_set(), next(40);
    }
    cycle_charge_return();
}
// 0x00EF7E: X gate rightward: frees right and asks right 1; at x 2944 holds right and goes on to
// step 76
void stage_step_00EF7E() {
    free_r(), right(1);
    if (x_ge(2944)) hold_r(), next(76);
    cycle_charge_return();
}
// 0x00EFAC: X gate rightward: holds left, right 3 while far left; from x 3392 right 1, at 3472 sets
// the limits and goes on to step 52
void stage_step_00EFAC() {
    free_r(), hold_l();
    if (x_lt(3168)) right(3);
    if (x_ge(3392)) {
        right(1);
        if (x_ge(3472))
            free_y(), free_r(), limit_l(3440), limit_r(3472), limit_y(1696), next(52),
                auto_mode(128), side_clear();
    }
    cycle_charge_return();
}

// ---- Centre on x --------------------------------------------------------------------------

// The way toward X for the frame: false once the camera stands at X. With `holds` the
// direction away from X is held.
bool walk_toward(Imm16 target, bool holds) {
    const Flags d = camera_difference(camera::camera_x, target);
    if (!bne_s(d)) return false;
    if (!bmi_s(d)) {
        if (holds) hold_r();
        left(1);
    } else {
        if (holds) hold_l();
        right(1);
    }
    return true;
}

// Members that release y on arrival.
void centre_release_y(Imm16 target, Imm16 step, Imm16 y_limit) {
    free_r(), free_l(), hold_y();
    if (!walk_toward(target, true))
        next(step), limit_y(y_limit), free_y();
    cycle_charge_return();
}
// 0x00E68E: centres the camera on x 384, then limits y to 832 and goes on to step 12
void stage_step_00E68E() { centre_release_y(384, 12, 832); }
// 0x00E962: centres the camera on x 1664, then limits y to 1024 and goes on to step 12
void stage_step_00E962() { centre_release_y(1664, 12, 1024); }
// 0x00ECA2: centres the camera on x 2944, then limits y to 896 and goes on to step 12
void stage_step_00ECA2() { centre_release_y(2944, 12, 896); }
// 0x00F0A4: centres the camera on x 3456, then limits y to 1696 and goes on to step 64
void stage_step_00F0A4() { centre_release_y(3456, 64, 1696); }
// 0x00F5A2: centres the camera on x 4224, then limits y to 1216 and goes on to step 68
void stage_step_00F5A2() { centre_release_y(4224, 68, 1216); }

// 0x00E7F0: centres the camera on x 384, then locks x there, limits y to 1472 and goes on to step
// 32
void stage_step_00E7F0() {
    free_l(), free_r();
    if (!walk_toward(384, true))
        hold_l(), hold_r(), limit_r(384), limit_l(384), limit_y(1472), free_y(), next(32);
    cycle_charge_return();
}
// 0x00EB5E: centres the camera on x 1296, then locks x there, limits y to 1984 and goes on to step
// 40
void stage_step_00EB5E() {
    free_l(), free_r();
    if (!walk_toward(1296, true))
        hold_l(), hold_r(), free_y(), limit_r(1296), limit_l(1296), limit_y(1984), next(40);
    cycle_charge_return();
}
// 0x00EECC: walks the camera to x 2432 without holds, then holds x, signals the objects and goes on
// to step 88
void stage_step_00EECC() {
    free_r(), free_l();
    if (!walk_toward(2432, false)) hold_r(), hold_l(), ev2_set(), next(88);
    cycle_charge_return();
}

// ---- Event waits --------------------------------------------------------------------------

// 0x00E928: holds y and waits for the event; then clears it, pins x at 1664 and goes on to step 8
void stage_step_00E928() {
    free_r(), free_l(), hold_y();
    if (ev1()) ev1_clear(), limit_l(1664), limit_r(1664), next(8);
    cycle_charge_return();
}
// 0x00EA14: waits for the event; then clears it, limits x from 1280, turns side spawning on and
// goes on to step 20
void stage_step_00EA14() {
    if (ev1())
        ev1_clear(), free_l(), ev2_clear(), limit_l(1280), next(20), auto_mode(132), side_set();
    cycle_charge_return();
}
// 0x00EACA: frees x and waits for the event; then clears it, frees y, turns side spawning off and
// goes on to step 28
void stage_step_00EACA() {
    free_l(), free_r();
    if (ev1()) ev1_clear(), free_y(), side_clear(), next(28);
    cycle_charge_return();
}
// 0x00F070: frees x and waits for the event; then clears it, pins x at 3456 and goes on to step 60
void stage_step_00F070() {
    free_r(), free_l();
    if (ev1()) ev1_clear(), limit_r(3456), limit_l(3456), next(60);
    cycle_charge_return();
}
// 0x00ED4A: pins the camera at x 2944 and asks up 1 until the event; then clears it, goes on to
// step 20 and clears the terrain stream switch
void stage_step_00ED4A() {
    pin_x(2944);
    hold_l(), hold_r(), up(1);
    if (ev1()) ev1_clear(), next(20), store_word(grid::terrain_stream_alt, 0);
    cycle_charge_return();
}
// 0x00EF5E: waits for the blocker's destruction; then frees right, limits it to 2944 and goes on to
// step 44
void stage_step_00EF5E() {
    if (is_set(flow::blocker_destroyed_flag)) free_r(), next(44), limit_r(2944);
    cycle_charge_return();
}
// 0x00F1AC: waits for the blocker's destruction; then clears the event, frees left, limits it to
// 2944 and goes on to step 80
void stage_step_00F1AC() {
    if (is_set(flow::blocker_destroyed_flag)) ev1_clear(), free_l(), next(80), limit_l(2944);
    cycle_charge_return();
}
// 0x00F65A: waits for the event, left set; then limits y to 3456 and goes on to step 76
void stage_step_00F65A() {
    if (ev1()) limit_y(3456), next(76);
    cycle_charge_return();
}
// 0x00F85A: waits for the event, left set; then limits y to 3456, turns side spawning off and goes
// on to step 76
void stage_step_00F85A() {
    if (ev1()) limit_y(3456), auto_mode(128), side_clear(), next(76);
    cycle_charge_return();
}
// 0x00F6B6: frees x, holds y and waits until the players stand ready for the cut-scene; then goes
// on to step 84
void stage_step_00F6B6() {
    free_l(), free_r(), hold_y();
    if (is_set(flow::cutscene_players_ready)) next(84);
    cycle_charge_return();
}

// ---- Event spawns -------------------------------------------------------------------------

// 0x00E724: pins the camera at y 832; on each event spawns the jump marker of step 20 at (512,
// 1168)
void stage_step_00E724() {
    pin_y(832);
    hold_y();
    if (ev1() && spawn_at(marker_record, 512, 1168, 20)) ev1_clear();
    cycle_charge_return();
}
// 0x00E7B2: frees x; on each event spawns the jump marker of step 28 at (512, 1488), then frees y
void stage_step_00E7B2() {
    free_l(), free_r();
    if (ev1() && spawn_at(marker_record, 512, 1488, 28)) ev1_clear(), free_y();
    cycle_charge_return();
}
// 0x00EC54: frees x, holds y; on each event spawns the jump marker of step 8 at (3072, 928), then
// pins x at 2944
void stage_step_00EC54() {
    free_r(), free_l(), hold_y();
    if (ev1() && spawn_at(marker_record, 3072, 928, 8)) ev1_clear(), limit_r(2944), limit_l(2944);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x00E62A, stage_step_00E62A);
M68K_ROUTINE(0x00EC1C, stage_step_00EC1C);
M68K_ROUTINE(0x00E8EA, stage_step_00E8EA);
M68K_ROUTINE(0x00EAFA, stage_step_00EAFA);
M68K_ROUTINE(0x00EE78, stage_step_00EE78);
M68K_ROUTINE(0x00F02E, stage_step_00F02E);
M68K_ROUTINE(0x00EE22, stage_step_00EE22);
M68K_ROUTINE(0x00E9C4, stage_step_00E9C4);
M68K_ROUTINE(0x00ED04, stage_step_00ED04);
M68K_ROUTINE(0x00E6F0, stage_step_00E6F0);
M68K_ROUTINE(0x00E868, stage_step_00E868);
M68K_ROUTINE(0x00E896, stage_step_00E896);
M68K_ROUTINE(0x00EBD6, stage_step_00EBD6);
M68K_ROUTINE(0x00E766, stage_step_00E766);
M68K_ROUTINE(0x00F106, stage_step_00F106);
M68K_ROUTINE(0x00F746, stage_step_00F746);
M68K_ROUTINE(0x00EA4E, stage_step_00EA4E);
M68K_ROUTINE(0x00ED9A, stage_step_00ED9A);
M68K_ROUTINE(0x00F16E, stage_step_00F16E);
M68K_ROUTINE(0x00F1EA, stage_step_00F1EA);
M68K_ROUTINE(0x00EF20, stage_step_00EF20);
M68K_ROUTINE(0x00EF7E, stage_step_00EF7E);
M68K_ROUTINE(0x00EFAC, stage_step_00EFAC);
M68K_ROUTINE(0x00E68E, stage_step_00E68E);
M68K_ROUTINE(0x00E962, stage_step_00E962);
M68K_ROUTINE(0x00ECA2, stage_step_00ECA2);
M68K_ROUTINE(0x00F0A4, stage_step_00F0A4);
M68K_ROUTINE(0x00F5A2, stage_step_00F5A2);
M68K_ROUTINE(0x00E7F0, stage_step_00E7F0);
M68K_ROUTINE(0x00EB5E, stage_step_00EB5E);
M68K_ROUTINE(0x00EECC, stage_step_00EECC);
M68K_ROUTINE(0x00E928, stage_step_00E928);
M68K_ROUTINE(0x00EA14, stage_step_00EA14);
M68K_ROUTINE(0x00EACA, stage_step_00EACA);
M68K_ROUTINE(0x00F070, stage_step_00F070);
M68K_ROUTINE(0x00ED4A, stage_step_00ED4A);
M68K_ROUTINE(0x00EF5E, stage_step_00EF5E);
M68K_ROUTINE(0x00F1AC, stage_step_00F1AC);
M68K_ROUTINE(0x00F65A, stage_step_00F65A);
M68K_ROUTINE(0x00F85A, stage_step_00F85A);
M68K_ROUTINE(0x00F6B6, stage_step_00F6B6);
M68K_ROUTINE(0x00E724, stage_step_00E724);
M68K_ROUTINE(0x00E7B2, stage_step_00E7B2);
M68K_ROUTINE(0x00EC54, stage_step_00EC54);
