// Colour-script states that load their words from ROM by the state word (the step pair, the
// group list, the four parameters), and the two ends: one pass of an animation and a timed
// stay.
#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

// 0x0620AE: loads the timer and phase words from the ROM pair picked by the state word and goes to
// state 0xCC
void colour_script_load_step_pair(uint32_t a0) {
    uint32_t d = sign_extend16(uint16_t(get16(a0, slot::state) - 0xC0));
    charge(8 + 12); // subi.w #$C0,d0; lea table,a1
    object_write16(a0, script_timer, data16(0x0620D0 + d));
    object_write16(a0, script_phase, data16(0x0620D2 + d));
    charge(22 + 22); // move.w 0(a1,d0.w),$30(a0); move.w 2(a1,d0.w),$32(a0)
    set_state(a0, 0xCC);
    cycle_charge_return();
}

// 0x0623E6: points the group list at the ROM list picked by the state word and goes to state 0xB0
// plus the timer
void colour_script_select_group_list(uint32_t a0) {
    uint16_t offset = uint16_t(4 * (get16(a0, slot::state) - 0x80));
    // moveq #0,d0; subi.w #$80,d0; add.w d0,d0; add.w d0,d0; lea $06240E,a1
    charge(4 + 8 + 4 + 4 + 12);
    object_write32(a0, group_list, 0x06240E + uint32_t(offset));
    charge(8 + 16); // adda.l d0,a1; move.l a1,$40(a0)
    uint16_t t = get16(a0, script_timer);
    put16_reg(a0, slot::state, uint16_t(0xB0 + t));
    charge(8); // addi.w #$B0,d0
    cycle_charge_return();
}

// 0x062C04: loads the four parameter words from the ROM record picked by the state word and goes to
// state 0x40
void colour_script_load_params(uint32_t a0) {
    uint32_t d = sign_extend16(uint16_t(get16(a0, slot::state) - 4));
    charge(4 + 12); // subq.w #4,d0; lea $062C2E,a1
    uint32_t r = data32(0x062C2E + d);
    charge(18); // movea.l 0(a1,d0.w),a1
    object_write16(a0, script_timer, data16(r));
    object_write16(a0, script_phase, data16(r + 2));
    object_write16(a0, script_count, data16(r + 4));
    object_write16(a0, script_param, data16(r + 6));
    // move.w (a1)+,$30(a0); move.w (a1)+,$32(a0); move.w (a1)+,$34(a0); move.w (a1)+,$36(a0)
    charge(16 + 16 + 16 + 16);
    set_state(a0, 0x40);
    cycle_charge_return();
}

// 0x062866: shows one pass of its animation in front and frees the object when it ends
void colour_script_play_once(uint32_t a0) {
    key_max(a0);
    if (!bne_s(animate(a0, 0x06287E, 3))) free_slot(a0);
    cycle_charge_return();
}

// 0x0617D0: keeps its draw key from its height and stays on screen for its timer's count of
// calls, then frees the object
void colour_script_timed_stay(uint32_t a0) {
    key_from_y(a0);
    pin(a0);
    if (count_wrapped(a0, script_timer)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x0620AE, t05e384_steps::colour_script_load_step_pair);
M68K_ROUTINE(0x0623E6, t05e384_steps::colour_script_select_group_list);
M68K_ROUTINE(0x062C04, t05e384_steps::colour_script_load_params);
M68K_ROUTINE(0x062866, t05e384_steps::colour_script_play_once);
M68K_ROUTINE(0x0617D0, t05e384_steps::colour_script_timed_stay);
