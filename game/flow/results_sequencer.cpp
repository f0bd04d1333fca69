// The results sequencer: the object in the results pool's first slot that runs the scene, one
// state a frame. A round's scene opens with the round's titles, tallies the three round-point
// categories and the round total, has the players judged, shows the verdict for one player with
// its award of a life or a ball, and hands over to the number lottery. The final scene shows the
// game scores, has them judged and sets each player's result code for the ending.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/results.h"
#include "game/flow/results_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using namespace results;
using namespace results_steps;
using rt::charge;
using rt::store_byte;
using rt::store_word;

namespace {

constexpr uint16_t opening_wait = 64;
constexpr uint16_t step_wait = 64;
constexpr uint16_t last_state = 176;
constexpr uint16_t round_line_mark = 0x24;

// The byte offset start_x >> 6 of the round tables (a logical shift of the word).
uint32_t round_offset() {
    uint32_t x = ram_read16(flow::results_start_x);
    charge(16 + 18); // move.w results_start_x,d0; lsr.w #6,d0
    return x >> 6;
}

void clear_results(uint32_t a0) {
    for (uint32_t p = 0; p < 3; ++p) {
        ram_write8(a0 + sequencer_field::result + p, 0);
        charge(16); // clr.b d16(a0)
    }
}

// +0x32 := 6 (roll index 0, six further passes) and timer_b := 0 before a judgement.
void prepare_judgement(uint32_t a0) {
    set_field(a0, sequencer_field::roll_index, 6);
    set_field(a0, sequencer_field::timer_b, 0);
}

// The value at record_offset of each player record into results_player_values, through a1 at
// the first record (or a word index from it).
void load_player_values(uint32_t a1, uint32_t record_offset) {
    for (uint32_t p = 0; p < 3; ++p) {
        uint32_t v = ram_read32((a1 + players::player_record_size * p + record_offset) & 0xFFFFFF);
        ram_write32(player_values + 4 * p, v);
        charge(32); // move.l $10(a1),results_player_values (then $70 and $D0 into the next)
    }
}

// The first player, 1-3, whose result byte is 1; 0 when none.
uint16_t first_passed(uint32_t a0) {
    for (uint32_t p = 0; p < 3; ++p) {
        charge(16); // cmpi.b #1,$40(a0)
        if (!bne_s(ram_read8(a0 + sequencer_field::result + p) != passed)) {
            charge(4); // moveq #p,d0
            return uint16_t(p + 1);
        }
    }
    return 0;
}

void show_focus(uint32_t a0, uint16_t player) {
    ram_write16(focus_player, player);
    charge(16); // move.w d0,focus_player
    store_byte(mark_hide_mask, 0);
    signal_mark();
    sound(0x3B);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_c, step_wait);
}

// One more on a word of a record that ROM data names.
void add_one(uint32_t address) {
    rt::write16(address, uint16_t(rt::read16(address) + 1));
    charge(16); // addq.w #1,d16(a1)
}

// The focus player's long of a ROM table of longs by player: move.w focus_player,d0;
// subq.w #1,d0; add.w d0,d0; add.w d0,d0, then lea table,a1; movea.l 0(a1,d0.w),a1.
uint32_t focus_long(uint32_t table) {
    uint32_t focus = ram_read16(focus_player);
    charge(16 + 4 + 4 + 4); // move.w focus_player,d0; subq.w #1,d0; add.w d0,d0; add.w d0,d0
    charge(12 + 18); // lea table,a1; movea.l 0(a1,d0.w),a1
    return rt::data32(word_indexed(table, 4 * (focus - 1)));
}

// State 136: the lost ending's last wait, then the scene is done.
void lost_finish(uint32_t a0) {
    if (waited_out(a0, sequencer_field::timer_b)) {
        ram_write8(a0 + sequencer_field::done, 1);
        charge(16); // move.b #1,$4F(a0)
    }
    cycle_charge_return();
}

// The table entries: a state's routine, and the no-op instructions of an entry that runs on
// into the next one.
struct Entry {
    void (*routine)(uint32_t a0);
    uint8_t no_ops;
};

constexpr Entry state_table[last_state / 4 + 1] = {
    {results_open, 0},          // 0
    {results_wait_open, 0},     // 4
    {results_choose_path, 0},   // 8
    {results_load_category, 2}, // 12, runs on into 16
    {results_load_category, 0}, // 16
    {results_show_category, 0}, // 20
    {results_next_category, 0}, // 24
    {results_load_category, 0}, // 28
    {results_judge, 0},         // 32
    {results_pick_focus, 0},    // 36
    {results_verdict, 4},       // 40, runs on into 48
    {results_verdict, 2},       // 44
    {results_verdict, 0},       // 48
    {results_award_reached, 0}, // 52
    {results_award_missed, 0},  // 56
    {results_to_lottery, 0},    // 60
    {results_lottery_title, 8}, // 64, runs on into 80
    {results_lottery_title, 6}, // 68
    {results_lottery_title, 4}, // 72
    {results_lottery_title, 2}, // 76
    {results_lottery_title, 0}, // 80
    {results_lottery_fields, 0}, // 84
    {results_lottery_setup, 0},  // 88
    {results_lottery_mark, 0},   // 92
    {results_lottery_spin, 0},   // 96
    {results_lottery_seek, 0},   // 100
    {results_lottery_slow, 0},   // 104
    {results_lottery_check, 0},  // 108
    {results_lottery_won, 0},    // 112
    {results_won_sound_a, 0},    // 116
    {results_won_sound_b, 0},    // 120
    {results_won_finish, 0},     // 124
    {results_lottery_lost, 0},   // 128
    {results_lost_text, 0},      // 132
    {lost_finish, 0},            // 136, in the sequencer itself
    {results_no_focus, 2},       // 140, runs on into 144
    {results_no_focus, 0},       // 144
    {results_to_lottery, 0},     // 148
    {results_final_open, 4},     // 152, runs on into 160
    {results_final_open, 2},     // 156
    {results_final_open, 0},     // 160
    {results_judge, 0},          // 164
    {results_final_focus, 0},    // 168
    {results_final_sound, 0},    // 172
    {results_final_codes, 0},    // 176
};

} // namespace

// 0x04B35C: results sequencer: runs the results object's current state through its state table
void results_sequencer(uint32_t a0) {
    uint16_t state = field(a0, sequencer_field::state);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #176,d0
    if (bhi_s(state > last_state)) return cycle_charge_return();
    // An odd state word lands between entries: the entry it falls in runs.
    charge(8 + 14); // lea table(pc),a1; jmp 0(a1,d0.w)
    const Entry& e = state_table[state >> 2];
    for (uint32_t i = 0; i < e.no_ops; ++i) charge(4); // nop
    charge_bra();
    // Each state routine's return is the sequencer's own.
    e.routine(a0);
}

void results_open(uint32_t a0) {
    ram_write16(camera::camera_x, ram_read16(flow::results_start_x));
    charge(28); // move.w results_start_x,camera_x
    store_word(camera::camera_y, 0x0DC0);
    uint32_t title = rt::data32(round_title_table + round_offset());
    charge(12 + 18); // lea round_title_table,a1; movea.l 0(a1,d0.w),a0
    print_loaded(title, 5, 34, Font::small_b);
    if (!final_scene()) {
        uint32_t index = ram_read16(flow::player_count_index);
        uint32_t text = rt::data32(word_indexed(player_count_titles, 4 * index));
        charge(16 + 10); // move.w player_count_index,d0; lsl.w #2,d0
        charge(12 + 18); // lea player_count_titles,a1; movea.l 0(a1,d0.w),a0
        print_loaded(text, 2, 5, Font::big);
    }
    uint32_t line = rt::data32(round_line_table + round_offset());
    charge(12 + 18 + 4); // lea round_line_table,a1; movea.l 0(a1,d0.w),a0; movea.l a0,a2
    uint32_t a1 = print_loaded(line, 16, 32, Font::small_b) + 128;
    charge(8 + 4 + 4); // lea 128(a1),a1; moveq #$24,d0; moveq #0,d1
    charge_jsr_abs_l();
    text_put_char(round_line_mark, 0, a1);
    uint32_t number = rt::data32(line + 8);
    charge(16 + 8 + 4 + 4); // move.l 8(a2),d0; move.w #$1000,d1; moveq #19,d2; moveq #32,d3
    charge_jsr_abs_l();
    text_print_bcd_small(number, 0x1000, 19, 32);
    // The display objects: (handler id, word +0x30) pairs into slots 1 on; a 0 id ends the list.
    // Slot 15 is the pool's last: a list that has not ended by then stops there rather than
    // writing into the slots of the next pool.
    charge(12 + 12); // lea object_list,a1; lea $FEEFC0,a2
    for (uint32_t k = 0; k < pool_slot_count - 1; ++k) {
        uint32_t s = sequencer_slot + object_slot_size * (k + 1);
        uint16_t id = rt::data16(object_list + 4 * k);
        ram_write16(s + slot::handler_id, id);
        charge(12); // move.w (a1)+,(a2)
        if (beq_s(id == 0)) break;
        ram_write16(s + display_field::player, rt::data16(object_list + 4 * k + 2));
        charge(16 + 8); // move.w (a1)+,$30(a2); lea $60(a2),a2
        charge_bra();
    }
    set_field(a0, sequencer_field::timer_a, opening_wait);
    next_state(a0, 4);
    cycle_charge_return();
}

void results_wait_open(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_a)) return cycle_charge_return();
    set_field(a0, sequencer_field::timer_a, opening_wait);
    store_byte(redraw_mask, 7);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_choose_path(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_a)) return cycle_charge_return();
    if (final_scene()) {
        next_state(a0, 160);
        charge_bra();
    } else {
        next_state(a0, 16);
    }
    set_field(a0, sequencer_field::category, 0);
    cycle_charge_return();
}

void results_load_category(uint32_t a0) {
    uint16_t k = field(a0, sequencer_field::category);
    charge(12); // move.w $34(a0),d0
    uint32_t a1 = word_indexed(players::player_records, k);
    charge(12 + 8); // lea $FF2800,a1; adda.w d0,a1
    load_player_values(a1, player_record::round_points_a);
    uint32_t caption = rt::data32(word_indexed(category_captions, k));
    charge(12 + 18); // lea category_captions,a1; movea.l 0(a1,d0.w),a0
    print_loaded(caption, 14, 22, Font::small_b);
    clear_results(a0);
    prepare_judgement(a0);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_show_category(uint32_t a0) {
    each_player([&]<uint32_t p>() {
        if (plays(p)) {
            ram_write32(shown_values + 4 * p, ram_read32(player_values + 4 * p));
            charge(36); // move.l results_player_values,results_shown_values
            charge_bra();
        } else {
            ram_write32(shown_values + 4 * p, 0);
            charge(28); // clr.l results_shown_values
        }
    });
    store_byte(redraw_mask, 7);
    ram_write8(display_flags, ram_read8(display_flags) | 0x01);
    charge(24); // bset #0,abs.l
    ram_write16(a0 + sequencer_field::category, uint16_t(field(a0, sequencer_field::category) + 4));
    charge(16); // addq.w #4,$34(a0)
    set_field(a0, sequencer_field::timer_c, step_wait);
    sound(0x5E);
    coin_command(0x6E);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_next_category(uint32_t a0) {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    results_shot_pressed(d0);
    charge(4); // tst.w d0
    if (beq_s(d0 == 0)) {
        if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    }
    charge(16); // cmpi.w #12,d16(a0)
    if (!bne_s(field(a0, sequencer_field::category) != 12)) {
        sound(0x5C);
        coin_command(0x6E);
        step_state(a0, 4);
        return cycle_charge_return();
    }
    step_state(a0, -8);
    cycle_charge_return();
}

void results_judge(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    set_field(a0, sequencer_field::timer_b, 0);
    charge_jsr_abs_l();
    results_judgement_step(a0);
    cycle_charge_return();
}

void results_pick_focus(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    uint16_t player = first_passed(a0);
    if (beq_s(player == 0)) {
        set_field(a0, sequencer_field::timer_c, 0);
        step_state(a0, 144 - 36);
        return cycle_charge_return();
    }
    show_focus(a0, player);
    step_state(a0, 48 - 36);
    cycle_charge_return();
}

void results_verdict(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    uint32_t focus = ram_read16(focus_player);
    uint32_t v = ram_read32(word_indexed(player_values, 4 * (focus - 1)));
    uint32_t required = ram_read32(flow::required_score);
    charge(16 + 4 + 4 + 4); // move.w focus_player,d0; subq.w #1,d0; add.w d0,d0; add.w d0,d0
    // lea results_player_values,a1; move.l 0(a1,d0.w),d1; cmp.l required_score,d1
    charge(12 + 18 + 22);
    if (!bcs_s(v < required)) {
        signal_mark();
        print_at(reached_text, 0, 5, Font::big);
        set_field(a0, sequencer_field::timer_c, step_wait);
        step_state(a0, 4);
        return cycle_charge_return();
    }
    signal_mark();
    print_at(missed_text, 0, 5, Font::big);
    set_field(a0, sequencer_field::timer_c, step_wait);
    step_state(a0, 8);
    cycle_charge_return();
}

void results_award_reached(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    uint32_t record = focus_long(award_records);
    add_one(record + player_record::lives);
    signal_mark();
    store_word(anim_select, 4);
    sound(0x41);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_c, step_wait);
    step_state(a0, 8);
    cycle_charge_return();
}

void results_award_missed(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    uint32_t stock = focus_long(ball_stock_records);
    uint32_t record =
        rt::data32(word_indexed(award_records, 4 * (ram_read16(focus_player) - 1)));
    charge(12 + 18); // lea award_records,a2; movea.l 0(a2,d0.w),a2
    add_one(stock + player_slot::ball_stock);
    add_one(record + player_record::balls);
    signal_mark();
    store_word(anim_select, 8);
    sound(0x2B);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_c, step_wait);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_to_lottery(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    signal_mark();
    next_state(a0, 80);
    cycle_charge_return();
}

void results_no_focus(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    store_byte(mark_hide_mask, 0);
    sound(0x28);
    coin_command(0x41);
    uint32_t offset = uint16_t(ram_read16(flow::results_start_x) - 0x100) >> 6;
    charge(16 + 8 + 18); // move.w results_start_x,d0; subi.w #$100,d0; lsr.w #6,d0
    charge(12 + 8); // lea no_focus_texts,a0; adda.w d0,a0
    charge_jsr_abs_l();
    uint32_t text = read_rom_long(no_focus_texts + offset);
    print_loaded(text, 0, 5, Font::big);
    set_field(a0, sequencer_field::timer_c, step_wait);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_final_open(uint32_t a0) {
    charge(12); // lea $FF2800,a1
    load_player_values(players::player_records, player_record::score);
    print_at(final_caption, 14, 22, Font::small_b);
    print_at(final_title, 0, 5, Font::big);
    clear_results(a0);
    prepare_judgement(a0);
    sound(0x5C);
    coin_command(0x6E);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_final_focus(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    uint16_t player = first_passed(a0);
    if (beq_s(player == 0)) {
        player = 1;
        charge(4); // moveq #1,d0
    }
    show_focus(a0, player);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_final_sound(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    sound(0x20);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_c, 256);
    step_state(a0, 4);
    cycle_charge_return();
}

void results_final_codes(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    uint32_t d0 = 0x3B;
    charge(4); // moveq #$3B,d0
    charge_jsr_abs_l();
    request_sound(d0);
    coin_command(0x41);
    charge(12); // lea result_code_table,a1
    // The index word: the result byte in the low byte, above it what request_sound left.
    for (uint32_t p = 0; p < 3; ++p) {
        uint32_t index = (d0 & 0xFF00) | ram_read8(a0 + sequencer_field::result + p);
        uint8_t code = rt::data8(result_code_table + sign_extend16(index));
        ram_write8(flow::player_result_codes + p, code);
        // move.b $40(a0),d0; move.b 0(a1,d0.w),player_result_codes (then $41, $42 and on)
        charge(12 + 26);
    }
    ram_write8(a0 + sequencer_field::done, 1);
    charge(16); // move.b #1,$4F(a0)
    cycle_charge_return();
}

M68K_ROUTINE(0x04B35C, results_sequencer);
