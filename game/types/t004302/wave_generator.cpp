// The wave generator 0x067CF2: one handler for a family of stage-control objects, each role
// chosen by its state. The handler only dispatches; the smallest states are its own, the
// spawners and the effects live in the two files beside this one.
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t table = 0x067D06; // ROM longs by state

const uint32_t addresses[] = {
    0x067D04, 0x067DE6, 0x067E14, 0x067E7A, 0x067E86, 0x067E92, 0x067E9E, 0x067EBC,
    0x067EC8, 0x067ED4, 0x067EFE, 0x067F9E, 0x067FA8, 0x068188, 0x0681D2, 0x068294, 0x0682F4,
    0x068312, 0x068356, 0x0685E6, 0x06862A, 0x06864E, 0x06868E, 0x0686F4, 0x068736, 0x068778,
    0x0687C2, 0x06880C, 0x068842, 0x068878, 0x0688AE, 0x0688E4, 0x06891A, 0x06895A, 0x06899A,
    0x0689DA, 0x068A24, 0x068A8A, 0x068AE0};
const M68kCallSet state_set = {addresses, sizeof addresses / sizeof addresses[0]};

void colours_lo(uint32_t list) {
    charge(12); // lea list,a1
    charge_jsr_abs_l(); // jsr apply_palette_group_list_lo
    apply_palette_group_list_lo(list);
}
void colours_hi(uint32_t list) {
    charge(12); // lea list,a1
    charge_jsr_abs_l(); // jsr apply_palette_group_list_hi
    apply_palette_group_list_hi(list);
}

} // namespace

// 0x067E7A: clears the side-spawn mode and frees the slot
void wave_generator_clear_side_spawn(uint32_t a0) {
    store_byte(flow::side_spawn_mode, 0);
    free_slot(a0);
    cycle_charge_return();
}
// 0x067E86: sets the side-spawn mode and frees the slot
void wave_generator_set_side_spawn(uint32_t a0) {
    store_byte(flow::side_spawn_mode, 0xFF);
    free_slot(a0);
    cycle_charge_return();
}
// 0x067E92: clears the destroyed-piece count, then the next state
void wave_generator_clear_destroyed_pieces(uint32_t a0) {
    store_word(destroyed_piece_count, 0);
    next_state(a0);
    cycle_charge_return();
}
// 0x067EBC: hidden (sprite attribute bit 5), drawn last
void wave_generator_hide_drawn_last(uint32_t a0) {
    set_bits(a0, slot::sprite_attr, 0x20);
    key_max(a0);
    cycle_charge_return();
}
// 0x067EC8: hidden (sprite attribute bit 5), drawn first
void wave_generator_hide_drawn_first(uint32_t a0) {
    set_bits(a0, slot::sprite_attr, 0x20);
    key_clear(a0);
    cycle_charge_return();
}
// 0x067F9E: cull margin 0, then the next state
void wave_generator_keep_in_play(uint32_t a0) {
    put8(a0, slot::cull_margin, 0);
    next_state(a0);
    cycle_charge_return();
}
// 0x0682F4: the colours 0x068302 (high groups), then frees the slot
void wave_generator_colours_0682F4(uint32_t a0) {
    colours_hi(0x068302);
    free_slot(a0);
    cycle_charge_return();
}
// 0x06862A: the colours 0x068638 (low groups), then frees the slot
void wave_generator_colours_06862A(uint32_t a0) {
    colours_lo(0x068638);
    free_slot(a0);
    cycle_charge_return();
}
// 0x06864E: the colours 0x06865C (low groups), then frees the slot
void wave_generator_colours_06864E(uint32_t a0) {
    colours_lo(0x06865C);
    free_slot(a0);
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x067E7A, t004302_steps::wave_generator_clear_side_spawn);
M68K_ROUTINE(0x067E86, t004302_steps::wave_generator_set_side_spawn);
M68K_ROUTINE(0x067E92, t004302_steps::wave_generator_clear_destroyed_pieces);
M68K_ROUTINE(0x067EBC, t004302_steps::wave_generator_hide_drawn_last);
M68K_ROUTINE(0x067EC8, t004302_steps::wave_generator_hide_drawn_first);
M68K_ROUTINE(0x067F9E, t004302_steps::wave_generator_keep_in_play);
M68K_ROUTINE(0x0682F4, t004302_steps::wave_generator_colours_0682F4);
M68K_ROUTINE(0x06862A, t004302_steps::wave_generator_colours_06862A);
M68K_ROUTINE(0x06864E, t004302_steps::wave_generator_colours_06864E);

// 0x067CF2: handler of the wave generator: runs the routine of its state
void wave_generator_update(uint32_t a0) {
    t004302_steps::dispatch(a0, t004302_steps::table, t004302_steps::state_set);
    cycle_charge_return();
}
M68K_ROUTINE(0x067CF2, wave_generator_update);
