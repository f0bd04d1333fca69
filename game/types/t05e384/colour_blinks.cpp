// Colour-script states that change whole palette groups or lists: the timed blink, the list
// cycle, the seven-step blink of the spawn record's group, the trigger list and its restore,
// and the reset of the progress words of the enemy 0x0523BE.
#include "game/objects/port_guards.h"
#include "game/types/t0512f8/t0512f8.h"
#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;
using colour_script::colour_script_trigger;

namespace {

constexpr uint32_t cycle_lists = 0x061536;   // ROM, 4 longs
constexpr uint32_t trigger_words = 0x061FD6; // ROM, 18 group words
constexpr uint32_t trigger_word_count = 18;

} // namespace

// 0x0614D0: blinks its group between lists 1 and 2 by frame; after its phase count, leaves list 1
// and frees the object
void colour_script_blink_timed(uint32_t a0) {
    charge(20); // btst #2,vblank_count+1
    bool first = !beq_s((ram_read8(core::vblank_count + 1) & 0x04) == 0);
    if (first) {
        field_lo(a0, script_timer, 0x4000);
        // The list-1 colour falls through the beq.s and jumps over the list-2 colour to the
        // phase count.
        charge_bra(); // bra.s
    } else {
        field_lo(a0, script_timer, 0x8000);
    }
    if (count_wrapped(a0, script_phase)) {
        field_lo(a0, script_timer, 0x4000);
        free_slot(a0);
    }
    cycle_charge_return();
}

// 0x06150C: at each timer end, applies the next of the four ROM group lists in turn to the low area
void colour_script_cycle_lists(uint32_t a0) {
    if (!count_reloaded(a0, script_timer, 1)) return cycle_charge_return();
    uint16_t i = get16(a0, script_phase);
    add16(a0, script_phase, 4);
    uint32_t list = data32(cycle_lists + (i & 0x0C));
    charge(8 + 12 + 18); // andi.w #$C,d0; lea cycle_lists,a1; movea.l 0(a1,d0.w),a1
    palette_list_lo_a1(list);
    cycle_charge_return();
}

// 0x061B78: blinks the spawn record's low group between lists 2 and 1 and frees the object after
// seven blinks
void colour_script_blink_param_group(uint32_t a0) {
    if (!count_wrapped8(a0, script_timer)) return cycle_charge_return();
    put8(a0, script_timer, 1);
    uint8_t n = add8(a0, script_timer + 1, 1);
    uint16_t group = object_read8(a0, slot::hit_points);
    charge(4 + 12 + 12 + 10); // moveq #0,d0; move.b $11(a0),d0; move.b $31(a0),d1; btst #0,d1
    if (beq_s((n & 1) == 0)) {
        charge(8); // ori.w #$8000,d0
        palette_lo_d0(uint16_t(0x8000 | group));
        return cycle_charge_return();
    }
    charge(8); // ori.w #$4000,d0
    palette_lo_d0(uint16_t(0x4000 | group));
    charge(12 + 8); // move.b $31(a0),d0; cmpi.b #7,d0
    if (!bcs_s(n < 7)) free_slot(a0);
    cycle_charge_return();
}

// 0x061DE6: frees the object and lights as many of the eighteen trigger groups as the trigger word
// counts
void colour_script_apply_trigger_list(uint32_t a0) {
    free_slot(a0);
    uint16_t n = ram_read16(colour_script_trigger);
    charge(16); // move.w colour_script_trigger,d1
    if (beq_s(n == 0)) return cycle_charge_return();
    // The list holds 18 words: a larger count applies those and no more, where the board's
    // program reads on past the list. The look at the count charges nothing (the object at 0
    // reads the variable at its own address; the port's own guard
    // `port_guards::port_read16(0, colour_script_trigger) > trigger_word_count`).
    if (port_guards::port_read16(0, colour_script_trigger) > trigger_word_count)
        n = trigger_word_count;
    charge(12 + 4); // lea list,a1; subq.w #1,d1
    uint32_t d1 = n - 1;
    uint32_t k = 0;
    do {
        uint16_t w = data16(trigger_words + 2 * k++);
        uint16_t g = uint16_t((w & 0x0FFF) | 0x8000);
        // move.w (a1)+,d0; move.w d0,d2; andi.w #$FFF,d0; ori.w #$8000,d0; tst.w d2
        charge(8 + 4 + 8 + 8 + 4);
        // The low area follows the bmi.s and jumps past the high one to the dbra, the form of
        // the family's other two-way steps.
        if (bmi_s(rt::tst_w(w))) { // bmi.s
            palette_hi_d0(g);
        } else {
            palette_lo_d0(g);
            charge_bra(); // bra.s to the dbra
        }
    } while (charge_dbcc(d1)); // dbra d1
    cycle_charge_return();
}

// 0x061FFA: puts the trigger groups back to their first colours, clears the trigger and frees the
// object
void colour_script_restore_trigger_colours(uint32_t a0) {
    palette_list_lo(0x062018);
    palette_list_hi(0x062030);
    store_word(colour_script_trigger, 0);
    free_slot(a0);
    cycle_charge_return();
}

// 0x06249E: restores its group list and resets the progress words of the enemy 0x0523BE, then moves
// on a state
void colour_script_reset_piece_progress(uint32_t a0) {
    palette_list_lo(0x0624C8);
    store_long(t0512f8::group_kill_bits, 0);
    store_long(t0512f8::group_reentry_counts, 0x00010203);
    put8(a0, slot::cull_margin, 0x7F);
    next_state(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x0614D0, t05e384_steps::colour_script_blink_timed);
M68K_ROUTINE(0x06150C, t05e384_steps::colour_script_cycle_lists);
M68K_ROUTINE(0x061B78, t05e384_steps::colour_script_blink_param_group);
M68K_ROUTINE(0x061DE6, t05e384_steps::colour_script_apply_trigger_list);
M68K_ROUTINE(0x061FFA, t05e384_steps::colour_script_restore_trigger_colours);
M68K_ROUTINE(0x06249E, t05e384_steps::colour_script_reset_piece_progress);
