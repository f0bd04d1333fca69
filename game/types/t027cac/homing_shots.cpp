// The homing enemies' shot-firing states: count frames to a limit, then fire one shot of the
// eight-way direction of the heading or of shot_dir, from the 0x3E00 records (with bit 4 of the
// type flags, carrying shot_param) or the 0x2780 records; the aimed burst repeats until its
// count runs out.
#include "game/types/t027cac/homing_local.h"

using namespace rt;
using namespace homing;

namespace {

// btst #4,$4C(a0): Z clear for the kind that fires the 0x3E00 records.
ZFlag param_kind(uint32_t a0) { return test_bits(a0, type_flags, 0x10); }

// 0x028300: after 15 frames fires a shot along its heading, then state 0xF0 (step count 2 for the
// burst kind)
void fire_heading_shot(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 15)) return cycle_charge_return();
    if (!beq_s(param_kind(a0))) {
        set_state(a0, 0xF0);
        put8(a0, frame_count, 0);
        put8(a0, step_count, 2);
        fire_param_shot(r, slot::heading);
    } else {
        fire_plain_shot(r, slot::heading);
        set_state(a0, 0xF0);
        put8(a0, frame_count, 0);
        put8(a0, step_count, 0);
    }
    cycle_charge_return();
}

// 0x0287A0: every 16 frames fires a shot along its heading, then goes to the next state
void fire_heading_shot_next(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 16)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    fire_shot(r, slot::heading, !beq_s(param_kind(a0)));
    add_state(a0, 4);
    cycle_charge_return();
}

// 0x028ABA: after 7 frames fires a shot along its shot direction, then state 0xF8 (step count 6 for
// the burst kind)
void fire_aim_shot(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 7)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    bool kind = !beq_s(param_kind(a0));
    fire_shot(r, shot_dir, kind);
    set_state(a0, 0xF8);
    // The path the beq.s above took: each kind has its own spawn and state code, so this is no
    // branch of its own.
    if (kind) put8(a0, step_count, 6);
    cycle_charge_return();
}

// 0x028B14: every 7 frames fires a shot along its shot direction, the burst kind for its step
// count; then state 0xE0
void fire_aim_burst(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 7)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    if (beq_s(param_kind(a0))) {
        fire_plain_shot(r, shot_dir);
        set_state(a0, 0xE0);
        return cycle_charge_return();
    }
    if (!spawn_param_shot(r, shot_dir)) {
        set_state(a0, 0xE0);
        return cycle_charge_return();
    }
    copy_shot_param(r);
    if (count_wrapped8(a0, step_count)) set_state(a0, 0xE0);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x028300, fire_heading_shot);
M68K_ROUTINE(0x0287A0, fire_heading_shot_next);
M68K_ROUTINE(0x028ABA, fire_aim_shot);
M68K_ROUTINE(0x028B14, fire_aim_burst);
