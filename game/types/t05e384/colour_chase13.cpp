// The colour-script thirteen-step chaser: a highlight along a closed chain of palette groups,
// one start step and a cycle of twelve, with a blinking set of three groups beside it.
#include <initializer_list>

#include "game/types/t05e384/colour_local.h"

namespace t5e {

using namespace colour;

namespace {

const uint32_t step_addresses[] = {0x061DC6, 0x061DEA, 0x061DFC, 0x061E16, 0x061E30,
                                   0x061E4A, 0x061E64, 0x061E86, 0x061EB0, 0x061EDA,
                                   0x061F04, 0x061F2E, 0x061F58};
const M68kCallSet step_set = {step_addresses, 13};

// A group word for the high (true) or low area.
struct Group {
    bool high;
    uint16_t word;
};
void apply(std::initializer_list<Group> groups) {
    for (Group g : groups) {
        if (g.high) palette_hi(g.word);
        else palette_lo(g.word);
    }
    cycle_charge_return();
}
constexpr bool hi = true, lo = false;

} // namespace

// 0x061D72: <what it does>
void colour_script_chase_13(uint32_t a0) {
    if (!count_reloaded(a0, script_count, 0)) return cycle_charge_return();
    uint16_t i = get16(a0, script_param);
    add16(a0, script_param, 4);
    dispatch_offset(a0, 0x061D92, i, step_set);
    cycle_charge_return();
}

// 0x061DEA: <what it does>
void chase_13_start() { apply({{hi, 0x804A}, {lo, 0x8067}}); }
// 0x061DFC: <what it does>
void chase_13_step_1() { apply({{hi, 0x404A}, {hi, 0x8045}, {lo, 0x4067}}); }
// 0x061E16: <what it does>
void chase_13_step_2() { apply({{hi, 0x4045}, {hi, 0x8040}, {lo, 0x806A}}); }
// 0x061E30: <what it does>
void chase_13_step_3() { apply({{hi, 0x4040}, {hi, 0x803A}, {lo, 0x406A}}); }
// 0x061E4A: <what it does>
void chase_13_step_4() { apply({{hi, 0x403A}, {hi, 0x8020}, {lo, 0x806D}}); }
// 0x061E64: <what it does>
void chase_13_step_5() { apply({{hi, 0x4020}, {lo, 0x8041}, {lo, 0x8051}, {lo, 0x406D}}); }
// 0x061E86: <what it does>
void chase_13_step_6() {
    apply({{lo, 0x4041}, {lo, 0x4051}, {lo, 0x8044}, {lo, 0x8054}, {lo, 0x8067}});
}
// 0x061EB0: <what it does>
void chase_13_step_7() {
    apply({{lo, 0x4044}, {lo, 0x4054}, {lo, 0x8047}, {lo, 0x8057}, {lo, 0x4067}});
}
// 0x061EDA: <what it does>
void chase_13_step_8() {
    apply({{lo, 0x4047}, {lo, 0x4057}, {lo, 0x804A}, {lo, 0x805A}, {lo, 0x806A}});
}
// 0x061F04: <what it does>
void chase_13_step_9() {
    apply({{lo, 0x404A}, {lo, 0x405A}, {lo, 0x804D}, {lo, 0x805D}, {lo, 0x406A}});
}
// 0x061F2E: <what it does>
void chase_13_step_10() {
    apply({{lo, 0x404D}, {lo, 0x405D}, {hi, 0x8025}, {hi, 0x8030}, {lo, 0x806D}});
}
// 0x061F58: <what it does>
void chase_13_step_11() {
    apply({{hi, 0x4025}, {hi, 0x4030}, {hi, 0x802A}, {hi, 0x8035}, {lo, 0x406D}});
}

// 0x061DC6: <what it does>
void chase_13_step_12(uint32_t a0) {
    palette_hi(0x402A);
    palette_hi(0x4035);
    palette_hi(0x804A);
    put16(a0, script_param, 4);
    cycle_charge_return();
}

} // namespace t5e

M68K_ROUTINE(0x061D72, t5e::colour_script_chase_13);
M68K_ROUTINE(0x061DEA, t5e::chase_13_start);
M68K_ROUTINE(0x061DFC, t5e::chase_13_step_1);
M68K_ROUTINE(0x061E16, t5e::chase_13_step_2);
M68K_ROUTINE(0x061E30, t5e::chase_13_step_3);
M68K_ROUTINE(0x061E4A, t5e::chase_13_step_4);
M68K_ROUTINE(0x061E64, t5e::chase_13_step_5);
M68K_ROUTINE(0x061E86, t5e::chase_13_step_6);
M68K_ROUTINE(0x061EB0, t5e::chase_13_step_7);
M68K_ROUTINE(0x061EDA, t5e::chase_13_step_8);
M68K_ROUTINE(0x061F04, t5e::chase_13_step_9);
M68K_ROUTINE(0x061F2E, t5e::chase_13_step_10);
M68K_ROUTINE(0x061F58, t5e::chase_13_step_11);
M68K_ROUTINE(0x061DC6, t5e::chase_13_step_12);
