// The colour-script sprite viewer: the third player's stick steps a tile code and its buttons
// two sizes, at the rate of the object's bit pattern, shown as numbers on the text layer.
#include <utility>

#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

const uint32_t stick_addresses[] = {0x061184, 0x062BE8, 0x062BEE, 0x062BF4, 0x062BFC};
const M68kCallSet stick_set = {stick_addresses, 5};
const uint32_t button_addresses[] = {0x061184, 0x061948, 0x061954, 0x061960};
const M68kCallSet button_set = {button_addresses, 4};

void step_code(uint32_t a0, Imm16 v) {
    add16(a0, script_timer, v);
    cycle_charge_return();
}
void step_size(uint32_t a0, uint32_t field) {
    object_write16(a0, field, uint16_t((object_read16(a0, field) + 1) & 0xF));
    // move.w field(a0),d0; addq.w #1,d0; andi.w #$F,d0; move.w d0,field(a0)
    charge(12 + 4 + 8 + 12);
}
// A size of 0 shows as 1.
void at_least_one(uint32_t a0, uint32_t field) {
    if (!bne_s(get16(a0, field) != 0)) put16(a0, field, 1);
}

void print_at(rt::Imm16 row, uint16_t value, rt::Imm8 format) {
    store_word(text::text_cursor_row, row);
    store_word(text::text_cursor_col, 16);
    ram_write32(text::bcd_print_value_b, value);
    charge(4 + 12 + 20); // moveq #0,d0; move.w field(a0),d0; move.l d0,value
    charge(4 + 4); // moveq #0,d1; moveq #format,d0
    charge_jsr_abs_l();
    text_print_bcd_b(0, format.value);
}

// The complemented DSW3 byte.
uint8_t controls() {
    charge(16 + 4); // move.b dsw3+1,d0; not.b d0
    return uint8_t(~bus_read16(dsw3_port));
}

} // namespace

// 0x062BE8: steps the tile code up by 1
void colour_script_code_up(uint32_t a0) { step_code(a0, 1); }
// 0x062BEE: steps the tile code down by 1
void colour_script_code_down(uint32_t a0) { step_code(a0, -1); }
// 0x062BF4: steps the tile code up by 16
void colour_script_code_up_16(uint32_t a0) { step_code(a0, 16); }
// 0x062BFC: steps the tile code down by 16
void colour_script_code_down_16(uint32_t a0) { step_code(a0, -16); }
// 0x061948: steps the first size (rows) up, wrapping at 16
void colour_script_rows_up(uint32_t a0) {
    step_size(a0, script_phase);
    cycle_charge_return();
}
// 0x061954: steps the second size (columns) up, wrapping at 16
void colour_script_columns_up(uint32_t a0) {
    step_size(a0, script_count);
    cycle_charge_return();
}
// 0x061960: steps both sizes up
void colour_script_both_up(uint32_t a0) {
    step_size(a0, script_phase);
    step_size(a0, script_count);
    cycle_charge_return();
}

// 0x0617E4: sprite viewer: at the rate of its bit pattern, steps the code and sizes by the third
// player's controls and prints them
void colour_script_sprite_viewer(uint32_t a0) {
    pin(a0);
    uint8_t p = object_read8(a0, slot::hit_points);
    p = uint8_t(p << 1 | p >> 7);
    object_write8(a0, slot::hit_points, p);
    charge(12 + 8 + 12); // move.b $11(a0),d0; rol.b #1,d0; move.b d0,$11(a0)
    charge(10);          // btst #0,d0
    if (beq_s((p & 1) == 0)) return cycle_charge_return();
    dispatch_offset(a0, 0x062BA8, uint16_t(4 * (controls() & 0xF)), stick_set);
    dispatch_offset(a0, 0x061938, uint16_t((controls() & 0x30) >> 2), button_set);
    at_least_one(a0, script_phase);
    at_least_one(a0, script_count);
    print_at(12, object_read16(a0, script_timer), 4);
    print_at(17, object_read16(a0, script_phase), 8);
    print_at(21, object_read16(a0, script_count), 8);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x062BE8, t05e384_steps::colour_script_code_up);
M68K_ROUTINE(0x062BEE, t05e384_steps::colour_script_code_down);
M68K_ROUTINE(0x062BF4, t05e384_steps::colour_script_code_up_16);
M68K_ROUTINE(0x062BFC, t05e384_steps::colour_script_code_down_16);
M68K_ROUTINE(0x061948, t05e384_steps::colour_script_rows_up);
M68K_ROUTINE(0x061954, t05e384_steps::colour_script_columns_up);
M68K_ROUTINE(0x061960, t05e384_steps::colour_script_both_up);
M68K_ROUTINE(0x0617E4, t05e384_steps::colour_script_sprite_viewer);
