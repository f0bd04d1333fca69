// The colour-script object 0x061172: the handler that runs the state routine its ROM table
// names, and the short states that live inside it (waits, delays, pins, list applications,
// animations and the ends).
#include <utility>

#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

constexpr uint32_t state_table = 0x061186; // ROM longs by state

const uint32_t state_addresses[] = {
    0x061184, 0x0612E6, 0x061346, 0x06137A, 0x0614A8, 0x0614BC, 0x0614D0, 0x06150C,
    0x06158E, 0x0615A0, 0x0615D2, 0x0615E4, 0x061616, 0x061628, 0x06165A, 0x06166C, 0x06169E,
    0x0616CA, 0x0616D8, 0x0617D0, 0x0617E4, 0x061976, 0x061980, 0x061B78, 0x061BBE, 0x061BCE,
    0x061C4C, 0x061C82, 0x061CA0, 0x061CE4, 0x061D28, 0x061D72, 0x061DE6, 0x061FFA, 0x062048,
    0x0620AC, 0x0620AE, 0x0620DC, 0x062160, 0x062186, 0x0622C0, 0x0622CC, 0x06238A, 0x0623E6,
    0x06249E, 0x0624EA, 0x06251A, 0x062746, 0x06278C, 0x0627D2, 0x06281C, 0x062866, 0x0628A4,
    0x0628C2, 0x0628E0, 0x062900, 0x062920, 0x0629B6, 0x062A4C, 0x062C04, 0x062CA6, 0x062CD8,
    0x062D06, 0x062D42};
const M68kCallSet state_set = {state_addresses, 64};

void blink_setup(uint32_t a0, Imm16 group, Imm16 length) {
    put16(a0, script_timer, group);
    put16(a0, script_phase, length);
    set_state(a0, 0x144);
    cycle_charge_return();
}

void set_colours_and_free(uint32_t a0, uint32_t list) {
    palette_list_lo(list);
    free_slot(a0);
    cycle_charge_return();
}

void animate_loop(uint32_t a0, uint32_t list) {
    animate(a0, list, 3);
    cycle_charge_return();
}

} // namespace

// 0x0614A8: sets up a blink of group 0x1D for 15 changes (for the timed blink) and goes to state
// 0x144
void colour_script_blink_setup_1d(uint32_t a0) { blink_setup(a0, 0x1D, 15); }
// 0x0614BC: sets up a blink of group 0x0D for 31 changes (for the timed blink) and goes to state
// 0x144
void colour_script_blink_setup_0d(uint32_t a0) { blink_setup(a0, 0x0D, 31); }

// 0x06158E, 0x0615D2, 0x061616, 0x06165A: loads a random delay of 0-31 calls and moves on a state
void colour_script_random_delay(uint32_t a0) {
    uint16_t r = random();
    put16_reg(a0, script_timer, uint16_t(r & 0x1F));
    charge(8); // andi.w #$1F,d0
    next_state(a0);
    cycle_charge_return();
}

// 0x0616CA: waits for its timer's count of calls, then moves on a state
void colour_script_wait(uint32_t a0) {
    if (count_wrapped(a0, script_timer)) next_state(a0);
    cycle_charge_return();
}

// 0x061976: clears its cull margin and moves on a state
void colour_script_pin_next(uint32_t a0) {
    pin(a0);
    next_state(a0);
    cycle_charge_return();
}

// 0x061BBE: clears its cull margin, sets its step timer's high byte to 2 and moves on a
// state
void colour_script_pin_mark_next(uint32_t a0) {
    pin(a0);
    put8(a0, script_step_timer, 2);
    next_state(a0);
    cycle_charge_return();
}

// 0x061C4C: applies the group list 0x061C5A and frees the object
void colour_script_set_colours_and_free_c5a(uint32_t a0) { set_colours_and_free(a0, 0x061C5A); }
// 0x0624EA: applies the group list 0x0624F8 and frees the object
void colour_script_set_colours_and_free_4f8(uint32_t a0) { set_colours_and_free(a0, 0x0624F8); }

// 0x062160: takes the group list 0x062174, applies it and moves on a state
void colour_script_start_group_list(uint32_t a0) {
    put32(a0, group_list, 0x062174);
    palette_list_lo(0x062174);
    next_state(a0);
    cycle_charge_return();
}

// 0x0622C0: applies the object's group list and frees the object
void colour_script_apply_group_list_and_free(uint32_t a0) {
    uint32_t list = object_read32(a0, group_list);
    charge(16); // movea.l $40(a0),a1
    palette_list_lo_a1(list);
    free_slot(a0);
    cycle_charge_return();
}

// 0x0628A4: animates by the list 0x0628B2 for as long as the object lives
void colour_script_animate_8b2(uint32_t a0) { animate_loop(a0, 0x0628B2); }
// 0x0628C2: animates by the list 0x0628D0 for as long as the object lives
void colour_script_animate_8d0(uint32_t a0) { animate_loop(a0, 0x0628D0); }
// 0x0628E0: animates by the list 0x0628EE for as long as the object lives
void colour_script_animate_8ee(uint32_t a0) { animate_loop(a0, 0x0628EE); }
// 0x062900: animates by the list 0x06290E for as long as the object lives
void colour_script_animate_90e(uint32_t a0) { animate_loop(a0, 0x06290E); }

// 0x062920, 0x0629B6: clears its cull margin
void colour_script_pin(uint32_t a0) {
    pin(a0);
    cycle_charge_return();
}

// 0x062A4C: frees the object
void colour_script_free(uint32_t a0) {
    free_slot(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x0614A8, t05e384_steps::colour_script_blink_setup_1d);
M68K_ROUTINE(0x0614BC, t05e384_steps::colour_script_blink_setup_0d);
M68K_ROUTINE(0x06158E, t05e384_steps::colour_script_random_delay);
M68K_ROUTINE(0x0615D2, t05e384_steps::colour_script_random_delay);
M68K_ROUTINE(0x061616, t05e384_steps::colour_script_random_delay);
M68K_ROUTINE(0x06165A, t05e384_steps::colour_script_random_delay);
M68K_ROUTINE(0x0616CA, t05e384_steps::colour_script_wait);
M68K_ROUTINE(0x061976, t05e384_steps::colour_script_pin_next);
M68K_ROUTINE(0x061BBE, t05e384_steps::colour_script_pin_mark_next);
M68K_ROUTINE(0x061C4C, t05e384_steps::colour_script_set_colours_and_free_c5a);
M68K_ROUTINE(0x0624EA, t05e384_steps::colour_script_set_colours_and_free_4f8);
M68K_ROUTINE(0x062160, t05e384_steps::colour_script_start_group_list);
M68K_ROUTINE(0x0622C0, t05e384_steps::colour_script_apply_group_list_and_free);
M68K_ROUTINE(0x0628A4, t05e384_steps::colour_script_animate_8b2);
M68K_ROUTINE(0x0628C2, t05e384_steps::colour_script_animate_8d0);
M68K_ROUTINE(0x0628E0, t05e384_steps::colour_script_animate_8ee);
M68K_ROUTINE(0x062900, t05e384_steps::colour_script_animate_90e);
M68K_ROUTINE(0x062920, t05e384_steps::colour_script_pin);
M68K_ROUTINE(0x0629B6, t05e384_steps::colour_script_pin);
M68K_ROUTINE(0x062A4C, t05e384_steps::colour_script_free);

// 0x061172: colour-script handler: runs the state routine that the ROM table names for its state
void colour_script_update(uint32_t a0) {
    using namespace t05e384_steps;
    jump_offset(a0, state_table, object_read16(a0, slot::state), state_set);
}
M68K_ROUTINE(0x061172, colour_script_update);
