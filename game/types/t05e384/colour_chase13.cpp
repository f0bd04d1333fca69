// The colour-script thirteen-step chaser: a highlight along a closed chain of palette groups,
// one start step and a cycle of twelve, with a blinking set of three groups beside it.
#include <initializer_list>

#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

const uint32_t step_addresses[] = {0x061DC6, 0x061DEA, 0x061DFC, 0x061E16, 0x061E30,
                                   0x061E4A, 0x061E64, 0x061E86, 0x061EB0, 0x061EDA,
                                   0x061F04, 0x061F2E, 0x061F58};
const M68kCallSet step_set = {step_addresses, 13};

} // namespace

// 0x061D72: chase state: once its count has run out, runs the next of the thirteen chase steps
// on every call
void colour_script_chase_13(uint32_t a0) {
    if (!count_reloaded(a0, script_count, 0)) return cycle_charge_return();
    uint16_t i = get16(a0, script_param);
    add16(a0, script_param, 4);
    dispatch_offset(a0, 0x061D92, i, step_set);
    cycle_charge_return();
}

// 0x061DEA: chase start step: lights high group 0x4A and blinks low group 0x67 on
void chase_13_start() {
    palette_hi(0x804A);
    palette_lo(0x8067);
    cycle_charge_return();
}
// 0x061DFC: chase step 1: moves the highlight from high group 0x4A to 0x45; low 0x67 back off
void chase_13_step_1() {
    palette_hi(0x404A);
    palette_hi(0x8045);
    palette_lo(0x4067);
    cycle_charge_return();
}
// 0x061E16: chase step 2: moves the highlight from high group 0x45 to 0x40; low 0x6A on
void chase_13_step_2() {
    palette_hi(0x4045);
    palette_hi(0x8040);
    palette_lo(0x806A);
    cycle_charge_return();
}
// 0x061E30: chase step 3: moves the highlight from high group 0x40 to 0x3A; low 0x6A back off
void chase_13_step_3() {
    palette_hi(0x4040);
    palette_hi(0x803A);
    palette_lo(0x406A);
    cycle_charge_return();
}
// 0x061E4A: chase step 4: moves the highlight from high group 0x3A to 0x20; low 0x6D on
void chase_13_step_4() {
    palette_hi(0x403A);
    palette_hi(0x8020);
    palette_lo(0x806D);
    cycle_charge_return();
}
// 0x061E64: chase step 5: moves the highlight from high group 0x20 to low pair 0x41+0x51;
// low 0x6D off
void chase_13_step_5() {
    palette_hi(0x4020);
    palette_lo(0x8041);
    palette_lo(0x8051);
    palette_lo(0x406D);
    cycle_charge_return();
}
// 0x061E86: chase step 6: moves the highlight from low pair 0x41+0x51 to 0x44+0x54; low 0x67 on
void chase_13_step_6() {
    palette_lo(0x4041);
    palette_lo(0x4051);
    palette_lo(0x8044);
    palette_lo(0x8054);
    palette_lo(0x8067);
    cycle_charge_return();
}
// 0x061EB0: chase step 7: moves the highlight from low pair 0x44+0x54 to 0x47+0x57; low 0x67 off
void chase_13_step_7() {
    palette_lo(0x4044);
    palette_lo(0x4054);
    palette_lo(0x8047);
    palette_lo(0x8057);
    palette_lo(0x4067);
    cycle_charge_return();
}
// 0x061EDA: chase step 8: moves the highlight from low pair 0x47+0x57 to 0x4A+0x5A; low 0x6A on
void chase_13_step_8() {
    palette_lo(0x4047);
    palette_lo(0x4057);
    palette_lo(0x804A);
    palette_lo(0x805A);
    palette_lo(0x806A);
    cycle_charge_return();
}
// 0x061F04: chase step 9: moves the highlight from low pair 0x4A+0x5A to 0x4D+0x5D; low 0x6A off
void chase_13_step_9() {
    palette_lo(0x404A);
    palette_lo(0x405A);
    palette_lo(0x804D);
    palette_lo(0x805D);
    palette_lo(0x406A);
    cycle_charge_return();
}
// 0x061F2E: chase step 10: moves the highlight from low pair 0x4D+0x5D to high pair 0x25+0x30;
// low 0x6D on
void chase_13_step_10() {
    palette_lo(0x404D);
    palette_lo(0x405D);
    palette_hi(0x8025);
    palette_hi(0x8030);
    palette_lo(0x806D);
    cycle_charge_return();
}
// 0x061F58: chase step 11: moves the highlight from high pair 0x25+0x30 to 0x2A+0x35; low 0x6D off
void chase_13_step_11() {
    palette_hi(0x4025);
    palette_hi(0x4030);
    palette_hi(0x802A);
    palette_hi(0x8035);
    palette_lo(0x406D);
    cycle_charge_return();
}

// 0x061DC6: chase step 12: moves the highlight from high pair 0x2A+0x35 back to high group 0x4A and
// goes on with step 1 next
void chase_13_step_12(uint32_t a0) {
    palette_hi(0x402A);
    palette_hi(0x4035);
    palette_hi(0x804A);
    put16(a0, script_param, 4);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x061D72, t05e384_steps::colour_script_chase_13);
M68K_ROUTINE(0x061DEA, t05e384_steps::chase_13_start);
M68K_ROUTINE(0x061DFC, t05e384_steps::chase_13_step_1);
M68K_ROUTINE(0x061E16, t05e384_steps::chase_13_step_2);
M68K_ROUTINE(0x061E30, t05e384_steps::chase_13_step_3);
M68K_ROUTINE(0x061E4A, t05e384_steps::chase_13_step_4);
M68K_ROUTINE(0x061E64, t05e384_steps::chase_13_step_5);
M68K_ROUTINE(0x061E86, t05e384_steps::chase_13_step_6);
M68K_ROUTINE(0x061EB0, t05e384_steps::chase_13_step_7);
M68K_ROUTINE(0x061EDA, t05e384_steps::chase_13_step_8);
M68K_ROUTINE(0x061F04, t05e384_steps::chase_13_step_9);
M68K_ROUTINE(0x061F2E, t05e384_steps::chase_13_step_10);
M68K_ROUTINE(0x061F58, t05e384_steps::chase_13_step_11);
M68K_ROUTINE(0x061DC6, t05e384_steps::chase_13_step_12);
