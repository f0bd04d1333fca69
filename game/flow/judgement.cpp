// The judgement of the results scene: the number roll that the shot button cuts short, then the
// pass or fail verdict of a single player against the required score, or the ranking of two or
// three players against each other; and the marks of the lottery field.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/results.h"
#include "game/flow/results_steps.h"
#include "game/objects/port_guards.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using results_steps::shot_down;
using results_steps::final_scene;
using rt::charge;

namespace {

constexpr uint16_t judge_sound = 0x02;
constexpr uint16_t verdict_sound = 0x5E;
constexpr uint16_t verdict_coin_command = 0x6E;
constexpr uint16_t field_colour = 0x1000;
constexpr uint32_t field_column = 5;

void set_result(uint32_t a0, uint32_t player, rt::Imm8 value) {
    ram_write8(a0 + results::sequencer_field::result + player, value.value);
    charge(16); // move.b #n,d16(a0)
}

// A constant rank for the player.
void set_rank(uint32_t player, rt::Imm8 rank) {
    ram_write8(results::player_ranks + player, rank.value);
    charge(20); // move.b #rank,player_ranks
}

// The value of d1 shown on all three panels.
void show_all(uint32_t value) {
    rt::store_byte(results::redraw_mask, 7);
    for (uint32_t p = 0; p < 3; ++p) {
        ram_write32(results::shown_values + 4 * p, value);
        charge(20); // move.l d1,results_shown_values (then +4 and +8)
    }
    ram_write8(results::display_flags, ram_read8(results::display_flags) & ~1u);
    charge(24); // bclr #0,abs.l
}

void judge(uint32_t a0) {
    sound(judge_sound);
    uint32_t v[3];
    uint32_t playing = 0;
    for (uint32_t p = 0; p < 3; ++p) {
        uint8_t players_in = ram_read8(results::players);
        charge(20); // btst #p,results_players
        if (!beq_s(rt::btst_flag(players_in & (1u << p)))) {
            v[p] = ram_read32(results::player_values + 4 * p);
            ram_write16(results::lottery_digits + 2 * p, v[p] & 0x000F);
            // move.l results_player_values,d0; move.w d0,d4; andi.w #$F,d4;
            // move.w d4,lottery_digits; addq.w #1,d7
            charge(20 + 4 + 8 + 16 + 4);
            ++playing;
            charge_bra();
        } else {
            v[p] = 0;
            ram_write16(results::lottery_digits + 2 * p, 0xFFFF);
            charge(4 + 20); // moveq #0,d0; move.w #$FFFF,lottery_digits
        }
    }
    rt::store_byte(results::redraw_mask, 7);
    for (uint32_t p = 0; p < 3; ++p) {
        ram_write32(results::shown_values + 4 * p, v[p]);
        charge(20); // move.l d0,results_shown_values (then d1 and d2 into +4 and +8)
    }
    ram_write8(results::display_flags, ram_read8(results::display_flags) | 1u);
    charge(24); // bset #0,abs.l
    for (uint32_t p = 0; p < 3; ++p) set_result(a0, p, results::neither);
    rt::store_byte(results::mark_hide_mask, 7);
    // The three verdicts share the tail after them: the two laid first end in a bra.s to it.
    charge(8); // cmpi.w #1,d7
    if (!bne_s(playing != 1)) {
        charge_jsr_abs_l();
        judge_single_player(v[0], v[1], v[2], a0);
        charge_bra(); // bra.s past the rankings to the join
    } else if (!beq_s(test_byte(core::three_player_cabinet))) {
        charge_jsr_abs_l();
        rank_three_players(v[0], v[1], v[2], a0);
        charge_bra(); // bra.s past the two-player ranking to the join
    } else {
        charge_jsr_abs_l();
        rank_two_players(v[0], v[1], a0);
    }
    ram_write16(a0 + results::sequencer_field::category,
                ram_read16(a0 + results::sequencer_field::category) + 4);
    ram_write16(a0 + results::sequencer_field::state,
                ram_read16(a0 + results::sequencer_field::state) + 4);
    charge(16 + 16); // addq.w #4,$34(a0); addq.w #4,$30(a0)
    ram_write16(a0 + results::sequencer_field::timer_c, 0x80);
    ram_write16(a0 + results::sequencer_field::timer_b, 0x40);
    charge(16 + 16); // move.w #$80,$38(a0); move.w #$40,$36(a0)
    sound(verdict_sound);
    rt::store_word(core::credit_sound_command, verdict_coin_command);
}

} // namespace

void results_judgement_step(uint32_t a0) {
    // Players 1 to 3 in turn; the first shot judges.
    if (shot_down(0) || shot_down(1) || shot_down(2)) {
        judge(a0);
        cycle_charge_return();
        return;
    }
    uint32_t index = ram_read8(a0 + results::sequencer_field::roll_index);
    uint32_t e = rt::data32(results::roll_table + index);
    // moveq #0,d0; move.b $32(a0),d0; lea roll_table,a1; move.l 0(a1,d0.w),d1
    charge(4 + 12 + 12 + 18);
    if (!beq_s(e == 0)) {
        show_all(e);
        ram_write8(a0 + results::sequencer_field::roll_index, index + 4);
        charge(16); // addq.b #4,$32(a0)
        cycle_charge_return();
        return;
    }
    uint8_t passes = ram_read8(a0 + results::sequencer_field::roll_passes);
    ram_write8(a0 + results::sequencer_field::roll_index, 0);
    ram_write8(a0 + results::sequencer_field::roll_passes, passes - 1);
    charge(16 + 16); // clr.b $32(a0); subq.b #1,$33(a0)
    // The borrow of the decrement: no pass was left, the roll is over.
    if (bcs_s(rt::cmp_b(passes, 1))) { // bcs.s
        judge(a0);
        cycle_charge_return();
        return;
    }
    uint32_t first = rt::data32(results::roll_table);
    charge(12); // move.l (a1),d1
    // The port's own guard `port_guards::port_read32(results::roll_table, 0) == 0`, no branch of
    // the board's: a list that opens with its zero long has nothing to roll, so the roll is over
    // at once rather than reading on past its end.
    if (port_guards::port_read32(results::roll_table, 0) == 0) {
        judge(a0);
        cycle_charge_return();
        return;
    }
    show_all(first);
    ram_write8(a0 + results::sequencer_field::roll_index, 4);
    charge(16); // move.b #4,$32(a0)
    cycle_charge_return();
}

void judge_single_player(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t a0) {
    if (final_scene()) {
        for (uint32_t p = 0; p < 3; ++p) set_result(a0, p, results::passed);
        for (uint32_t p = 0; p < 3; ++p) set_rank(p, 1);
        cycle_charge_return();
        return;
    }
    const uint32_t v[3] = {d0, d1, d2};
    uint32_t required = ram_read32(flow::required_score);
    charge(20); // move.l required_score,d3
    for (uint32_t p = 0; p < 3; ++p) {
        charge(4); // tst.l d0
        if (beq_s(v[p] == 0)) continue;
        charge(6); // cmp.l d3,d0
        if (!bcs_s(v[p] < required)) set_result(a0, p, results::passed);
        else set_result(a0, p, results::failed);
        cycle_charge_return();
        return;
    }
    for (uint32_t p = 0; p < 3; ++p) set_result(a0, p, results::failed);
    cycle_charge_return();
}

void rank_two_players(uint32_t d0, uint32_t d1, uint32_t a0) {
    if (final_scene()) {
        set_rank(0, 2);
        set_rank(1, 2);
        charge(6); // cmp.l d1,d0
        if (!bcc_s(d0 >= d1)) {
            set_rank(1, 1);
            set_result(a0, 1, results::passed);
            return cycle_charge_return();
        }
        set_rank(0, 1);
        charge(6); // cmp.l d1,d0
        if (!bne_s(d0 != d1)) set_result(a0, 1, results::passed);
        set_result(a0, 0, results::passed);
        return cycle_charge_return();
    }
    charge(6); // cmp.l d1,d0
    if (!bls_s(d0 <= d1)) {
        set_result(a0, 0, results::passed);
        set_result(a0, 1, results::failed);
    } else if (!beq_s(d0 == d1)) {
        set_result(a0, 1, results::passed);
        set_result(a0, 0, results::failed);
    }
    cycle_charge_return();
}

void rank_three_players(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t a0) {
    const uint32_t v[3] = {d0, d1, d2};
    bool final = final_scene();
    if (final) rt::store_long(results::player_ranks, 0x02020200);
    for (uint32_t p = 0; p < 3; ++p) {
        uint32_t a = v[(p + 1) % 3], b = v[(p + 2) % 3];
        if (final) {
            // One more for each player above, and for each lower-numbered one level with it.
            uint8_t rank = 1;
            charge(4); // moveq #1,d4
            for (uint32_t q = 0; q < 3; ++q) {
                if (q == p) continue;
                // A lower-numbered player counts when at or above this one (bhi.s past the
                // count), a higher-numbered one only when above it (bcc.s past the count).
                charge(6); // cmp.l d1,d0
                bool skipped = q < p ? bhi_s(v[p] > v[q]) : bcc_s(v[p] >= v[q]);
                if (!skipped) {
                    ++rank;
                    charge(4); // addq.b #1,d4
                }
            }
            ram_write8(results::player_ranks + p, rank);
            charge(16); // move.b d4,player_ranks
        }
        // Passed above both others (level with them counts in the final scene), failed below
        // both.
        charge(6); // cmp.l d1,d0
        // bcs.s in the final scene, bls.s in the others: past the pass
        bool not_above_a = final ? bcs_s(v[p] < a) : bls_s(v[p] <= a);
        if (!not_above_a) {
            charge(6); // cmp.l d2,d0
            bool not_above_b = final ? bcs_s(v[p] < b) : bls_s(v[p] <= b);
            if (!not_above_b) {
                set_result(a0, p, results::passed);
                charge_bra();
                continue;
            }
        }
        charge(6); // cmp.l d1,d0
        if (bcc_s(v[p] >= a)) continue;
        charge(6); // cmp.l d2,d0
        if (bcc_s(v[p] >= b)) continue;
        set_result(a0, p, results::failed);
    }
    cycle_charge_return();
}

namespace {

// moveq #1,d0: a shot noted.
void shot_noted(uint32_t& d0) {
    d0 = 1;
    charge(4); // moveq #1,d0
}

} // namespace

void results_shot_pressed(uint32_t& d0) {
    d0 = 0;
    charge(4); // moveq #0,d0
    // Players 1 to 3 in turn, each shot setting d0.
    if (shot_down(0)) shot_noted(d0);
    if (shot_down(1)) shot_noted(d0);
    if (shot_down(2)) shot_noted(d0);
    cycle_charge_return();
}

void lottery_mark_digit(uint32_t d0, uint32_t a0) {
    ram_write16(a0 + results::sequencer_field::marked_digit, d0 & 0xFFFF);
    charge(12); // move.w d0,$3C(a0)
    uint32_t digit = d0 & 0xFFFF;
    // move.w #$1000,d1; move.w d0,d2; add.w d2,d2; addq.w #6,d2; moveq #5,d3
    charge(8 + 4 + 4 + 4 + 4);
    charge_jsr_abs_l();
    text_print_digit(digit, field_colour, 2 * digit + 6, field_column);
    uint32_t marked = ram_read16(a0 + results::sequencer_field::marked_digit);
    // move.w $3C(a0),d2; add.w d2,d2; addq.w #7,d2; moveq #0,d0; move.w #$1000,d1; moveq #5,d3
    charge(12 + 4 + 4 + 4 + 8 + 4);
    charge_jsr_abs_l();
    text_print_digit(0, field_colour, 2 * marked + 7, field_column);
    cycle_charge_return();
}
