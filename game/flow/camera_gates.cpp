// Stage script steps of the second range that gate the camera on its own position: Y gates,
// X gates and centring steps of 0x00F294-0x00FFA0.
#include "game/flow/script_ops.h"
#include "game/players/players.h"

using namespace script;

namespace {

constexpr uint16_t marker_record = 0x3ED0;

// ---- Y gates ------------------------------------------------------------------------------

// 0x00F294: Y gate: frees y and asks up 2; at y 512 goes on to step 12 with x limited to 4720-4752
void stage_step_00F294() {
    free_y(), up(2);
    if (y_ge(512)) next(12), limit_l(4720), limit_r(4752), limit_y(1216);
    cycle_charge_return();
}
// 0x00F2CE: Y gate: frees all directions; from y 992 spawns the jump marker of step 120, then goes
// on to step 124 and spawns record 0x2980
void stage_step_00F2CE() {
    free_all();
    if (y_ge(992) && spawn_at(marker_record, 4896, 1264, 120)) {
        next(124);
        spawn_placed(0x2980, 4920, 1200);
    }
    cycle_charge_return();
}
// 0x00F33A: Y gate: frees all directions and asks up 1; at y 1216 holds y, turns side spawning on,
// pins x at 4224, goes on to step 16 and spawns record 0x2990
void stage_step_00F33A() {
    free_all(), up(1);
    if (y_ge(1216)) {
        hold_y(), side_set(), limit_l(4224), limit_r(4224), next(16);
        spawn_placed(0x2990, 4800, 1392);
    }
    cycle_charge_return();
}
// 0x00F4AA: Y gate: frees all directions; up 1 from y 496; at y 560 signals the objects and goes on
// to step 48
void stage_step_00F4AA() {
    free_all();
    if (y_ge(496)) {
        up(1);
        if (y_ge(560)) ev2_set(), next(48);
    }
    cycle_charge_return();
}
// 0x00F514: Y gate: frees all directions; up 1 from y 688, up 2 from 800; at 896 signals the
// objects, holds y and goes on to step 60
void stage_step_00F514() {
    free_all();
    if (y_ge(688)) {
        up(1);
        if (y_ge(800)) {
            up(2);
            if (y_ge(896)) ev2_set(), hold_y(), next(60);
        }
    }
    cycle_charge_return();
}
// 0x00F604: Y gate: holds x and asks up 1, up 2 from y 1088; at 1216 goes on to step 72, installs
// the placement list 0x018444 and starts the timed event
void stage_step_00F604() {
    hold_r(), hold_l(), free_y(), up(1);
    if (y_ge(1088)) {
        up(2);
        if (y_ge(1216)) {
            next(72);
            store_long(services::placement_list_ptr, 0x018444);
            ev1_clear();
            store_word(flow::timed_event_start, 0xFFFF);
        }
    }
    cycle_charge_return();
}
// 0x00F674: Y gate: frees y; up 1 from y 1376; at 1472 holds y, limits x to 4208-4240 and goes on
// to step 80
void stage_step_00F674() {
    free_y();
    if (y_ge(1376)) {
        up(1);
        if (y_ge(1472)) hold_y(), limit_l(4208), limit_r(4240), next(80);
    }
    cycle_charge_return();
}
// 0x00F802: Y gate: pins the camera at x 4224, holds x and asks up 1; at y 3776 goes on to step 108
void stage_step_00F802() {
    pin_x(4224);
    hold_l(), hold_r(), free_y(), up(1);
    if (y_ge(3776)) next(108);
    cycle_charge_return();
}
// Two-band Y gates with free holds: up 1 from the first value, the stage's writes at the second.

// 0x00F882: Y gate: frees all directions; up 1 from y 384; at 416 clears the event and goes on to
// step 4
void stage_step_00F882() {
    free_all();
    if (y_ge(384)) {
        up(1);
        if (y_ge(416)) ev1_clear(), next(4);
    }
    cycle_charge_return();
}
// 0x00F8EA: Y gate: frees all directions; up 1 from y 608; at 720 holds y and goes on to step 12
void stage_step_00F8EA() {
    free_all();
    if (y_ge(608)) {
        up(1);
        if (y_ge(720)) hold_y(), next(12);
    }
    cycle_charge_return();
}
// 0x00F952: Y gate: frees all directions; up 1 from y 832; at 896 holds y and goes on to step 20
void stage_step_00F952() {
    free_all();
    if (y_ge(832)) {
        up(1);
        if (y_ge(896)) hold_y(), next(20);
    }
    cycle_charge_return();
}
// 0x00FA28: Y gate: holds x and asks up 1, up 2 from y 1104; at 1216 holds y, goes on to step 32
// and starts the timed event
void stage_step_00FA28() {
    free_y(), hold_l(), hold_r(), up(1);
    if (y_ge(1104)) {
        up(2);
        if (y_ge(1216)) hold_y(), next(32), store_word(flow::timed_event_start, 0xFFFF);
    }
    cycle_charge_return();
}
// 0x00FA8A: Y gate: holds x and asks up 3, slowing to up 1 from y 1392; at 1520 goes on to step 40
void stage_step_00FA8A() {
    free_y(), hold_r(), hold_l(), up(3);
    if (y_ge(1392)) {
        up(1);
        if (y_ge(1520)) next(40);
    }
    cycle_charge_return();
}
void rising_gate(Imm16 step) {
    free_all();
    if (y_ge(1712)) {
        up(1);
        if (y_ge(1744)) next(step);
    }
    cycle_charge_return();
}
// 0x00FACA: Y gate: frees all directions; up 1 from y 1712; at 1744 goes on to step 44
void stage_step_00FACA() { rising_gate(44); }
// 0x00FC4E: Y gate: frees all directions; up 1 from y 1712; at 1744 goes on to step 68
void stage_step_00FC4E() { rising_gate(68); }
// 0x00FD1E: Y gate: holds x and asks up 1, up 2 from y 1920; at 2048 spawns record 0x4190 and goes
// on to step 80
void stage_step_00FD1E() {
    free_y(), hold_r(), hold_l(), up(1);
    if (y_ge(1920)) {
        up(2);
        if (y_ge(2048)) {
            uint32_t d0 = 0x4190, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            rt::charge(8); // move.w #$4190,d0
            charge_jsr_abs_l();
            spawn_object_at_view(d0, d1, a1, a2, a3, z);
            next(80);
        }
    }
    cycle_charge_return();
}
// 0x00FEC4: Y gate: keeps the players from moving in, holds x and asks up 4; at y 2044 limits x to
// 6256-6288 and goes on to step 4
void stage_step_00FEC4() {
    store_word(players::player_entry_hold, 0xFFFF);
    hold_r(), hold_l(), free_y(), up(4);
    if (y_ge(2044)) limit_l(6256), limit_r(6288), next(4);
    cycle_charge_return();
}
// 0x00FFA0: Y gate: holds x and asks up 1, up 2 from y 2112; at 2352 stops, plays sound 23, ends
// the script and goes on to step 16
void stage_step_00FFA0() {
    hold_r(), hold_l(), free_y(), up(1);
    if (y_ge(2112)) {
        up(2);
        if (y_ge(2352)) up(0), sound(23), end_flag(), next(16);
    }
    cycle_charge_return();
}

// ---- X gates ------------------------------------------------------------------------------

void leftward_entry() { hold_y(), hold_r(), free_l(); }

// 0x00F39A: X gate leftward: below x 4718 sets stage direction mode 132 and goes on to step 24
void stage_step_00F39A() {
    leftward_entry();
    if (x_lt(4718)) auto_mode(132), next(24);
    cycle_charge_return();
}
// 0x00F3C8: X gate leftward: left 1 below x 4352; at 4224 goes on to step 116 and starts the timed
// event
void stage_step_00F3C8() {
    leftward_entry();
    if (x_lt(4352)) {
        left(1);
        if (x_le(4224)) next(116), store_word(flow::timed_event_start, 0xFFFF);
    }
    cycle_charge_return();
}
// 0x00F40C: X gate leftward: asks left 3; at x 4480 holds left and goes on to step 40
void stage_step_00F40C() {
    leftward_entry(), left(3);
    if (x_le(4480)) hold_l(), next(40);
    cycle_charge_return();
}
// 0x00F446: X gate leftward: left 1 from x 4352; at 4224 sets the limits, turns side spawning off
// and goes on to step 44
void stage_step_00F446() {
    leftward_entry();
    if (x_le(4352)) {
        left(1);
        if (x_le(4224))
            limit_l(4208), limit_r(4240), limit_y(560), auto_mode(128), side_clear(), next(44);
    }
    cycle_charge_return();
}
// 0x00FB9A: X gate rightward: holds left and y and asks right 2; at x 5488 limits left to 5744 and
// goes on to step 56
void stage_step_00FB9A() {
    free_r(), hold_l(), hold_y(), right_only(2);
    if (x_ge(5488)) limit_l(5744), next(56);
    cycle_charge_return();
}
// 0x00FBD0: X gate rightward: holds left and y; right 1 from x 5696; at 5776 goes on to step 60
void stage_step_00FBD0() {
    free_r(), hold_l(), hold_y();
    if (x_ge(5696)) {
        right_only(1);
        if (x_ge(5776)) auto_mode(128), next(60);
    }
    cycle_charge_return();
}

// ---- Centre on x --------------------------------------------------------------------------

// Every call free R, free L, hold Y, then a pixel a frame toward X; true on arrival.
bool centred_on(Imm16 target) {
    free_r(), free_l(), hold_y();
    const Flags d = camera_difference(camera::camera_x, target);
    if (!bne_s(d)) return true;
    if (!bmi_s(d)) hold_r(), left(1);
    else hold_l(), right(1);
    return false;
}

// 0x00FF46: centres the camera on x 6272, then frees y and goes on to step 12
void stage_step_00FF46() {
    if (centred_on(6272)) next(12), free_y();
    cycle_charge_return();
}
// 0x00F6DA: centres the camera on x 4224, then holds all directions, turns side spawning on and
// goes on to step 92
void stage_step_00F6DA() {
    if (centred_on(4224)) {
        hold_y(), hold_r(), hold_l();
        store_byte(flow::side_spawn_mode, 0xFF);
        next(92);
    }
    cycle_charge_return();
}
// 0x00F798: centres the camera on x 4224, then frees y limited to 3776, goes on to step 104 and
// pins the precise x
void stage_step_00F798() {
    if (centred_on(4224)) free_y(), limit_y(3776), next(104), store_word(camera::scroll_x, 4224);
    cycle_charge_return();
}
// 0x00F9CE: centres the camera on x 5248, then frees y and goes on to step 28
void stage_step_00F9CE() {
    if (centred_on(5248)) free_y(), next(28);
    cycle_charge_return();
}
// 0x00FB40: centres the camera on x 5248, then frees y and goes on to step 76
void stage_step_00FB40() {
    if (centred_on(5248)) free_y(), next(76);
    cycle_charge_return();
}
// 0x00FCC4: centres the camera on x 5760, then frees y and goes on to step 76
void stage_step_00FCC4() {
    if (centred_on(5760)) free_y(), next(76);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x00F294, stage_step_00F294);
M68K_ROUTINE(0x00F2CE, stage_step_00F2CE);
M68K_ROUTINE(0x00F33A, stage_step_00F33A);
M68K_ROUTINE(0x00F4AA, stage_step_00F4AA);
M68K_ROUTINE(0x00F514, stage_step_00F514);
M68K_ROUTINE(0x00F604, stage_step_00F604);
M68K_ROUTINE(0x00F674, stage_step_00F674);
M68K_ROUTINE(0x00F802, stage_step_00F802);
M68K_ROUTINE(0x00F882, stage_step_00F882);
M68K_ROUTINE(0x00F8EA, stage_step_00F8EA);
M68K_ROUTINE(0x00F952, stage_step_00F952);
M68K_ROUTINE(0x00FA28, stage_step_00FA28);
M68K_ROUTINE(0x00FA8A, stage_step_00FA8A);
M68K_ROUTINE(0x00FACA, stage_step_00FACA);
M68K_ROUTINE(0x00FC4E, stage_step_00FC4E);
M68K_ROUTINE(0x00FD1E, stage_step_00FD1E);
M68K_ROUTINE(0x00FEC4, stage_step_00FEC4);
M68K_ROUTINE(0x00FFA0, stage_step_00FFA0);
M68K_ROUTINE(0x00F39A, stage_step_00F39A);
M68K_ROUTINE(0x00F3C8, stage_step_00F3C8);
M68K_ROUTINE(0x00F40C, stage_step_00F40C);
M68K_ROUTINE(0x00F446, stage_step_00F446);
M68K_ROUTINE(0x00FB9A, stage_step_00FB9A);
M68K_ROUTINE(0x00FBD0, stage_step_00FBD0);
M68K_ROUTINE(0x00FF46, stage_step_00FF46);
M68K_ROUTINE(0x00F6DA, stage_step_00F6DA);
M68K_ROUTINE(0x00F798, stage_step_00F798);
M68K_ROUTINE(0x00F9CE, stage_step_00F9CE);
M68K_ROUTINE(0x00FB40, stage_step_00FB40);
M68K_ROUTINE(0x00FCC4, stage_step_00FCC4);
