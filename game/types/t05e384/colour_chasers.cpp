// Colour-script highlights over a few palette groups: the pulse of two groups through lists 3,
// 2 and 1, the chase over four pairs of a group list, the run along four groups once or for
// ever, and the four-group ring over the script words.
#include <utility>

#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

const uint32_t pulse_addresses[] = {0x062112, 0x06212C, 0x062146};
const M68kCallSet pulse_set = {pulse_addresses, 3};
const uint32_t pair_addresses[] = {0x0621B8, 0x0621F8, 0x062238, 0x06227A};
const M68kCallSet pair_set = {pair_addresses, 4};
const uint32_t once_addresses[] = {0x062302, 0x062316, 0x062336, 0x062358, 0x06237A};
const M68kCallSet once_set = {once_addresses, 5};
const uint32_t loop_addresses[] = {0x062302, 0x062316, 0x062336, 0x062358, 0x0623C0};
const M68kCallSet loop_set = {loop_addresses, 5};

// The group word Ln of the object's list.
uint16_t list_word(uint32_t a0, uint32_t n) {
    charge(16 + 12); // movea.l $40(a0),a1; move.w n(a1),d0
    return data16(object_read32(a0, group_list) + 2 * n);
}
// Ln in its stored colours, and highlighted: its group in list 2.
void stored(uint32_t a0, uint32_t n) { palette_lo_d0(list_word(a0, n)); }
void lit(uint32_t a0, uint32_t n) {
    uint16_t w = list_word(a0, n);
    charge(8 + 8); // andi.w #$FFF,d0; ori.w #$8000,d0
    palette_lo_d0(uint16_t((w & 0x0FFF) | 0x8000));
}

void pulse(uint32_t a0, Imm16 list_bits) {
    field_hi(a0, script_timer, list_bits);
    field_hi(a0, script_phase, list_bits);
    cycle_charge_return();
}

// The step countdown, then the sub-step at table + i, i := script_phase before += 4.
void list_chase(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    if (!count_reloaded(a0, script_count, 1)) return cycle_charge_return();
    uint16_t i = get16(a0, script_phase);
    add16(a0, script_phase, 4);
    dispatch_offset(a0, table, i, set);
    cycle_charge_return();
}

// One step of the ring: the countdown, the next state, then the highlight of the group word in
// `lit_field` and the restore of the one in `restored_field` (its low twelve bits when `masked`).
template <bool masked = false>
void ring_step(uint32_t a0, Imm16 next, uint32_t lit_field, uint32_t restored_field) {
    if (!count_reloaded(a0, script_step_timer, 1)) return cycle_charge_return();
    set_state(a0, next);
    field_hi(a0, lit_field, 0x8000);
    if constexpr (masked) {
        uint16_t group = uint16_t((object_read16(a0, restored_field) & 0x0FFF) | 0x4000);
        charge(12 + 8 + 8); // move.w field(a0),d0; andi.w #$FFF,d0; ori.w #$4000,d0
        palette_hi_d0(group);
    } else {
        field_hi(a0, restored_field, 0x4000);
    }
    cycle_charge_return();
}

} // namespace

// 0x0620DC: pulse: at each count end, runs the next pulse step of the pair of groups
void colour_script_pulse_pair(uint32_t a0) {
    if (!count_reloaded(a0, script_count, 1)) return cycle_charge_return();
    uint16_t p = add16(a0, script_param, 4);
    uint16_t e = (p >> 2) & 3;
    charge(12 + 10 + 8 + 10); // move.w $36(a0),d0; lsr.w #2,d0; andi.w #3,d0; lsl.w #2,d0
    dispatch_offset(a0, 0x062102, uint16_t(4 * e), pulse_set);
    cycle_charge_return();
}
// 0x062112: pulse step: puts the two groups of the timer and phase words in list 3
void colour_script_pulse_list_3(uint32_t a0) { pulse(a0, 0xC000); }
// 0x06212C: pulse step: puts the two groups of the timer and phase words in list 2
void colour_script_pulse_list_2(uint32_t a0) { pulse(a0, 0x8000); }
// 0x062146: pulse step: puts the two groups of the timer and phase words back in list 1
void colour_script_pulse_list_1(uint32_t a0) { pulse(a0, 0x4000); }

// 0x062186: pair chase: at each count end, runs the next of the four pair steps over the group list
void colour_script_chase_pairs(uint32_t a0) { list_chase(a0, 0x0621A8, pair_set); }
// 0x0621B8: pair step 0: restores list groups 6 and 7, lights groups 0 and 1
void colour_script_pair_0(uint32_t a0) {
    stored(a0, 6), stored(a0, 7), lit(a0, 0), lit(a0, 1);
    cycle_charge_return();
}
// 0x0621F8: pair step 1: restores list groups 0 and 1, lights groups 2 and 3
void colour_script_pair_1(uint32_t a0) {
    stored(a0, 0), stored(a0, 1), lit(a0, 2), lit(a0, 3);
    cycle_charge_return();
}
// 0x062238: pair step 2: restores list groups 2 and 3, lights groups 4 and 5
void colour_script_pair_2(uint32_t a0) {
    stored(a0, 2), stored(a0, 3), lit(a0, 4), lit(a0, 5);
    cycle_charge_return();
}
// 0x06227A: pair step 3: restores list groups 4 and 5, lights groups 6 and 7 and starts again at
// step 0
void colour_script_pair_3(uint32_t a0) {
    stored(a0, 4), stored(a0, 5), lit(a0, 6), lit(a0, 7);
    put16(a0, script_phase, 0);
    cycle_charge_return();
}

// 0x0622CC: run once: at each count end, runs the next step of one run along the four list groups
void colour_script_run_groups_once(uint32_t a0) { list_chase(a0, 0x0622EE, once_set); }
// 0x06238A: run for ever: at each count end, runs the next step of the run along the four list
// groups
void colour_script_run_groups_loop(uint32_t a0) { list_chase(a0, 0x0623AC, loop_set); }
// 0x062302: run step 0: lights list group 0
void colour_script_run_0(uint32_t a0) {
    lit(a0, 0);
    cycle_charge_return();
}
// 0x062316: run step 1: restores list group 0, lights group 1
void colour_script_run_1(uint32_t a0) {
    stored(a0, 0), lit(a0, 1);
    cycle_charge_return();
}
// 0x062336: run step 2: restores list group 1, lights group 2
void colour_script_run_2(uint32_t a0) {
    stored(a0, 1), lit(a0, 2);
    cycle_charge_return();
}
// 0x062358: run step 3: restores list group 2, lights group 3
void colour_script_run_3(uint32_t a0) {
    stored(a0, 2), lit(a0, 3);
    cycle_charge_return();
}
// 0x06237A: run end: restores list group 3 and frees the object
void colour_script_run_end(uint32_t a0) {
    stored(a0, 3);
    free_slot(a0);
    cycle_charge_return();
}
// 0x0623C0: run wrap: restores list group 3, lights group 0 and goes on with step 1
void colour_script_run_wrap(uint32_t a0) {
    stored(a0, 3), lit(a0, 0);
    put16(a0, script_phase, 4);
    cycle_charge_return();
}

// 0x062CA6: ring step 1: lights the timer word's group, restores the parameter word's and goes to
// state 0x44
void colour_script_chase_four_1(uint32_t a0) {
    ring_step<true>(a0, 0x44, script_timer, script_param);
}
// 0x062CD8: ring step 2: lights the phase word's group, restores the timer word's and goes to state
// 0x48
void colour_script_chase_four_2(uint32_t a0) {
    ring_step(a0, 0x48, script_phase, script_timer);
}
// 0x062D06: ring step 3: lights the count word's group, restores the phase word's and goes to state
// 0x4C, or back to 0x40 when the ring has three groups
void colour_script_chase_four_3(uint32_t a0) {
    charge(12); // tst.w $36(a0)
    bool three = !bpl_s(rt::tst_w(object_read16(a0, script_param))); // bpl.s
    if (three) ring_step(a0, 0x40, script_count, script_phase);
    else ring_step(a0, 0x4C, script_count, script_phase);
}
// 0x062D42: ring step 4: lights the parameter word's group, restores the count word's and goes to
// state 0x40
void colour_script_chase_four_4(uint32_t a0) {
    ring_step(a0, 0x40, script_param, script_count);
}

} // namespace t05e384_steps

M68K_ROUTINE(0x0620DC, t05e384_steps::colour_script_pulse_pair);
M68K_ROUTINE(0x062112, t05e384_steps::colour_script_pulse_list_3);
M68K_ROUTINE(0x06212C, t05e384_steps::colour_script_pulse_list_2);
M68K_ROUTINE(0x062146, t05e384_steps::colour_script_pulse_list_1);
M68K_ROUTINE(0x062186, t05e384_steps::colour_script_chase_pairs);
M68K_ROUTINE(0x0621B8, t05e384_steps::colour_script_pair_0);
M68K_ROUTINE(0x0621F8, t05e384_steps::colour_script_pair_1);
M68K_ROUTINE(0x062238, t05e384_steps::colour_script_pair_2);
M68K_ROUTINE(0x06227A, t05e384_steps::colour_script_pair_3);
M68K_ROUTINE(0x0622CC, t05e384_steps::colour_script_run_groups_once);
M68K_ROUTINE(0x06238A, t05e384_steps::colour_script_run_groups_loop);
M68K_ROUTINE(0x062302, t05e384_steps::colour_script_run_0);
M68K_ROUTINE(0x062316, t05e384_steps::colour_script_run_1);
M68K_ROUTINE(0x062336, t05e384_steps::colour_script_run_2);
M68K_ROUTINE(0x062358, t05e384_steps::colour_script_run_3);
M68K_ROUTINE(0x06237A, t05e384_steps::colour_script_run_end);
M68K_ROUTINE(0x0623C0, t05e384_steps::colour_script_run_wrap);
M68K_ROUTINE(0x062CA6, t05e384_steps::colour_script_chase_four_1);
M68K_ROUTINE(0x062CD8, t05e384_steps::colour_script_chase_four_2);
M68K_ROUTINE(0x062D06, t05e384_steps::colour_script_chase_four_3);
M68K_ROUTINE(0x062D42, t05e384_steps::colour_script_chase_four_4);
