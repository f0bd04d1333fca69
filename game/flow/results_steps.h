// Steps shared by the results sequencer's states and the lottery's: the slot's word fields,
// the frame counters, the coin sound command, the printing of a text at a cell and the tests
// of the players taking part.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/results.h"
#include "game/objects/field_steps.h"
#include "game/routine.h"
#include "game/text/text.h"

namespace results_steps {

using Imm8 = field_steps::Imm8;
using Imm16 = field_steps::Imm16;

// The final results scene: results_start_x is 0x600.
inline bool final_scene() {
    uint16_t start_x = ram_read16(flow::results_start_x);
    rt::charge(20); // cmpi.w #$600,results_start_x
    return !bne_s(rt::cmp_w(start_x, results::final_start_x));
}

inline uint16_t field(uint32_t a0, uint32_t off) { return ram_read16(a0 + off); }

// A word field of the object set to the constant v.
inline void set_field(uint32_t a0, uint32_t off, Imm16 v) {
    ram_write16(a0 + off, v.value);
    rt::charge(16); // move.w #n,d16(a0)
}

inline void next_state(uint32_t a0, Imm16 state) {
    set_field(a0, results::sequencer_field::state, state);
}

// The state word moved on (or back) by the constant delta: addq.w / subq.w for 1 to 8, else
// addi.w / subi.w.
inline void step_state(uint32_t a0, Imm16 delta) {
    ram_write16(a0 + results::sequencer_field::state,
                uint16_t(field(a0, results::sequencer_field::state) + delta.value));
    if (delta.quick) rt::charge(16); // addq.w #n,$30(a0)
    else rt::charge(20); // addi.w #n,$30(a0)
}

// The counter counted down, the work passed over while it had not run out: true in the call in
// which it was 0, so a counter loaded with N lets the work come in the (N+1)-th call.
inline bool waited_out(uint32_t a0, uint32_t counter) {
    uint16_t v = ram_read16(a0 + counter);
    ram_write16(a0 + counter, uint16_t(v - 1));
    rt::charge(16); // subq.w #1,d16(a0); the bcc is charged by the branch
    return !bcc_s(rt::cmp_w(v, 1));
}

inline void coin_command(Imm16 v) { rt::store_word(core::credit_sound_command, v); }

// The text cursor set to the constant (row, column).
inline void set_cursor(Imm16 row, Imm16 column) {
    rt::store_word(text::text_cursor_row, row);
    rt::store_word(text::text_cursor_col, column);
}

enum class Font { small_a, small_b, big };

// The text whose address a0 holds, printed at the constant (row, column) in the given font:
// the cell after its last character.
inline uint32_t print_loaded(uint32_t a0, Imm16 row, Imm16 column, Font font) {
    set_cursor(row, column);
    uint32_t a1 = 0;
    charge_jsr_abs_l();
    if (font == Font::big) text_print_big(a0, a1);
    else if (font == Font::small_b) text_print_small_b(a0, a1);
    else text_print(a0, a1);
    return a1;
}

// The text at a constant address, printed at the constant (row, column) in the given font.
inline uint32_t print_at(uint32_t text, Imm16 row, Imm16 column, Font font) {
    set_cursor(row, column);
    uint32_t a0 = text, a1 = 0;
    rt::charge(12); // lea text,a0
    charge_jsr_abs_l();
    if (font == Font::big) text_print_big(a0, a1);
    else if (font == Font::small_b) text_print_small_b(a0, a1);
    else text_print(a0, a1);
    return a1;
}

// The board's code for players 1 to 3 in turn, each with its own bit number: step is called as
// step.template operator()<p>() for p = 0, 1, 2.
template <typename Step> void each_player(Step step) {
    step.template operator()<0>();
    step.template operator()<1>();
    step.template operator()<2>();
}

// The player (0-2) takes part.
inline bool plays(Imm8 player) {
    uint8_t players_in = ram_read8(results::players);
    rt::charge(20); // btst #n,results_players
    return !beq_s(rt::btst_flag(players_in & (1u << player.value)));
}

// A player taking part pressed shot this frame (bit 4 of the player's byte of
// player_inputs_new, player 1 the lowest byte).
inline bool shot_down(Imm8 player) {
    if (!plays(player)) return false;
    uint8_t inputs = ram_read8(core::player_inputs_new + 3 - player.value);
    rt::charge(20); // btst #4,player_inputs_new+3
    return !beq_s(rt::btst_flag(inputs & 0x10));
}

inline void set_results(uint32_t a0, Imm8 v) {
    for (uint32_t p = 0; p < 3; ++p) {
        ram_write8(a0 + results::sequencer_field::result + p, v.value);
        rt::charge(16); // move.b #v,$40(a0) (then $41 and $42)
    }
}

// The step signal to the result mark.
inline void signal_mark() {
    ram_write8(results::display_flags, ram_read8(results::display_flags) | 0x80);
    rt::charge(24); // bset #7,results_display_flags
}

} // namespace results_steps
