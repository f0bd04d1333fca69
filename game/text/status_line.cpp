// The status line in columns 37-39: a label per player area in column 39 and, in columns 37
// and 38, each player's score, continue countdown, drop-out message, credit prompts or round
// result label; in the two-player layout the middle area shows the top score. A player's
// continue countdown also shows in the centre of the screen while the game is frozen.
#include "game/core/core.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/local.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;
using namespace text_steps;

namespace {

constexpr uint32_t request_byte_3 = text::hud_job_request + 3; // bit 3 game over, 0-2 results
constexpr uint32_t shared_blink_list = 0x070244;

// A label: the player whose flags it follows (none for the middle label) and its lists.
struct Label {
    bool follows;
    uint32_t record, steady, blinking;
};

constexpr Label label_p1 = {true, players::record_address(0), 0x0701EC, 0x07025A};
constexpr Label label_middle = {false, 0, 0x07022E, 0};
constexpr Label label_p2 = {true, players::record_address(1), 0x070202, 0x070270};
constexpr Label label_p3 = {true, players::record_address(2), 0x070218, 0x070286};

// The label's list; a player in the name entry clears the centre continue area first.
uint32_t label_list(const Label& l) {
    if (!l.follows) {
        charge(12); // lea list,a0
        return l.steady;
    }
    charge(20); // btst #4,flags
    if (beq_s((ram_read8(l.record) & player_flag::name_entry) == 0)) {
        charge(12); // lea steady,a0
        return l.steady;
    }
    set_cursor(11, 12);
    uint32_t a0 = 0;
    charge(4 + 4 + 4); // moveq #8,d0; moveq #1,d1; moveq #0,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(8, 1, 0x0000, a0);
    charge(12); // lea steady_blink_list,a0
    charge(16); // tst.b blink_phase_fast
    if (beq_s(ram_read8(blink_phase_fast) == 0)) {
        charge(12); // lea shared_blink_list,a0
        return shared_blink_list;
    }
    return l.blinking;
}

// A chained label: its list written from the address where the previous one ended.
void chained_label(const Label& l, uint32_t& a1) {
    uint32_t a0 = label_list(l);
    charge_jsr_abs_l();
    text_put_tiles(a0, a1);
}

// One player's status area and what it draws.
struct Area {
    uint32_t index;            // 0-2
    uint16_t first_row;        // 1, 11 or 21
    bool shared_right_clear;   // cleared through clear_status_right
    uint16_t continue_row;     // the continue display in the area (column 37)
    uint32_t score;            // the score printed
    uint16_t colour;
};

constexpr Area area_p1 = {0, 1, false, 1, players::record_address(0) + player_record::score,
                          0x0000};
constexpr Area area_p2_right = {1, 21, true, 21,
                                players::record_address(1) + player_record::score, 0x1000};
constexpr Area area_p2_middle = {1, 11, false, 11,
                                 players::record_address(1) + player_record::score, 0x1000};
constexpr Area area_p3 = {2, 21, true, 21, players::record_address(2) + player_record::score,
                          0x2000};

// The player's tables: blocks 0x20 or 0x28 bytes apart per player.
uint32_t digit_table(uint32_t i) { return 0x070024 + 0x28 * i; }
uint32_t dropout_block(uint32_t i) { return 0x070306 + 0x20 * i; }
uint32_t continue_block(uint32_t i) { return 0x070366 + 0x20 * i; }
uint32_t no_credit_block(uint32_t i) { return 0x0703C6 + 0x20 * i; }
uint32_t start_block(uint32_t i) { return 0x070462 + 0x28 * i; }
uint32_t short_credit_block(uint32_t i) { return 0x0704DA + 0x28 * i; }
uint32_t result_block(uint32_t i) { return 0x070552 + 0x28 * i; }
uint32_t message_timer(uint32_t i) { return player_message_timers + 2 * i; }

// A continue display: the player's continue block (8 rows x 2 columns) at (row, column), then
// the ones digit of continue_seconds eight rows on.
template <uint16_t row, uint16_t column> void draw_continue(uint32_t index) {
    copy_block(row, column, continue_block(index), 7, 1);
    convert_word(players::record_address(index) + player_record::continue_seconds);
    uint8_t digits = ram_read8(bcd_print_value + 3);
    charge(16 + 8); // move.b abs,d0; andi.w #$F,d0
    copy_table_block(uint16_t(row + 8), column, digit_table(index), digits & 0x0F, 0, 1);
    cycle_charge_return();
}

// A message block at column 37.
void draw_message(rt::Imm16 row, uint32_t block, rt::Imm8 rows_1) {
    copy_block(row, 37, block, rows_1, 1);
    cycle_charge_return();
}

// A message routine run when the blink phase shows it.
void message_when(uint32_t phase, rt::Imm16 row, uint32_t block, rt::Imm8 rows_1) {
    charge(16); // tst.b phase
    if (beq_s(ram_read8(phase) == 0)) return;
    charge_bsr_w();
    draw_message(row, block, rows_1);
}

void print_score(uint32_t value, rt::Imm16 row, rt::Imm16 colour) {
    charge(16); // tst.w frames_since_score_change
    if (bne_s(ram_read16(frames_since_score_change) != 0))
        return cycle_charge_return();
    ram_write32(bcd_print_value, ram_read32(value));
    charge(36); // move.l abs,abs
    set_cursor(row, 37);
    charge(8); // move.w #colour,d1
    charge_jsr_abs_l();
    print_score_small(colour.value);
    cycle_charge_return();
}

template <const Area& a> void update_area() {
    const uint32_t i = a.index;
    const uint32_t record = players::record_address(i), slot = players::slot_address(i);
    const uint8_t bit = players::mask_bit(i);
    uint8_t flags = ram_read8(record);
    charge(20); // btst #4,flags
    if (bne_s((flags & player_flag::name_entry) != 0)) return;
    charge(20); // btst #6,flags
    if (!beq_s((flags & player_flag::continue_running) == 0)) {
        charge_bsr_w();
        draw_continue<a.continue_row, 37>(i);
        charge(16); // tst.w object_freeze
        if (beq_s(ram_read16(core::object_freeze) == 0)) return;
        if (bne_s(test_bit(request_byte_3, 3))) return;
        charge_bsr_w();
        draw_continue<11, 12>(i);
        return;
    }
    charge(16); // tst.w handler_id
    if (!beq_s(ram_read16(slot) == 0)) {
        if (!beq_s(test_bit(request_byte_3, i))) {
            copy_block(a.first_row, 37, result_block(i), 9, 1);
            return;
        }
        charge_bsr_w();
        print_score(a.score, a.first_row, a.colour);
        return;
    }

    // No character: the drop-out bit, the area cleared, then a message or a prompt.
    uint8_t dropout = ram_read8(core::dropout_message_bits);
    ram_write8(core::dropout_message_bits, uint8_t(dropout & ~bit));
    charge(24); // bclr #i,abs
    if (!beq_s(rt::btst_flag(dropout & bit))) store_word(message_timer(i), 192);
    if (a.shared_right_clear) {
        charge_bsr_w();
        clear_status_right();
    } else {
        set_cursor(a.first_row, 37);
        uint32_t a0 = 0;
        charge(4 + 4 + 4); // moveq #9,d0; moveq #1,d1; moveq #$20,d2
        charge_jsr_abs_l();
        text_fill_at_cursor(9, 1, 0x0020, a0);
    }
    // Game over goes straight to the message (bne.s); else a running message timer does.
    bool show = bne_s(test_bit(request_byte_3, 3)); // bne.s
    if (!show) {
        charge(16); // tst.w message_timer
        show = !beq_s(rt::tst_w(ram_read16(message_timer(i)))); // beq.s
    }
    if (show) {
        charge_bsr_w();
        draw_message(uint16_t(a.first_row + 1), dropout_block(i), 7);
        uint16_t timer = ram_read16(message_timer(i));
        charge(16); // move.w message_timer,d0
        if (!beq_s(timer == 0)) {
            ram_write16(message_timer(i), uint16_t(timer - 1));
            charge(20); // subq.w #1,abs
        }
        return;
    }
    charge(20); // btst #4,dip_high_inverted
    uint32_t word = core::credits;
    if (!beq_s(rt::btst_flag(ram_read8(core::dip_high_inverted) & 0x10))) {
        word = core::chute_credits_1 + core::chute_stride * i;
        charge(16); // move.w chute_credits_1,d0
        charge_bra();
    } else {
        charge(16); // move.w credits,d0
    }
    uint16_t w = ram_read16(word);
    if (!bne_s(w != 0)) {
        message_when(blink_phase_slow, uint16_t(a.first_row + 1), no_credit_block(i), 7);
        return;
    }
    charge(20); // btst #7,dip_low_inverted
    if (!beq_s(rt::btst_flag(ram_read8(core::dip_low_inverted) & 0x80))) {
        charge(4 + 4); // move.w d0,d1; subq.w #2,d1
        if (!bpl_s(int16_t(uint16_t(w - 2)) >= 0)) {
            message_when(blink_phase_slow, a.first_row, short_credit_block(i), 9);
            return;
        }
    }
    message_when(blink_phase_fast, a.first_row, start_block(i), 9);
}

} // namespace

void draw_status_line() {
    uint32_t a1 = 0;
    // The three-player arm ends in its own rts (as short as a bra.s past the other arm to a
    // shared one); the beq.s is taken to the two-player arm.
    charge(16); // tst.b three_player_cabinet
    if (!beq_s(rt::tst_b(ram_read8(core::three_player_cabinet)))) {
        charge_bsr_w();
        draw_label_p1(a1);
        charge_bsr_w();
        draw_label_p2_middle(a1);
        charge_bsr_w();
        draw_label_p3(a1);
        charge_bsr_w();
        update_status_p1();
        charge_bsr_w();
        update_status_p2_middle();
        charge_bsr_w();
        update_status_p3();
        return cycle_charge_return();
    }
    charge_bsr_w();
    draw_label_p1(a1);
    charge_bsr_w();
    draw_label_middle(a1);
    charge_bsr_w();
    draw_label_p2_right(a1);
    charge_bsr_w();
    update_status_p1();
    charge_bsr_w();
    update_status_p2_right();
    charge_bsr_w();
    print_status_top_score();
    cycle_charge_return();
}

void draw_label_p1(uint32_t& a1) {
    uint32_t a0 = label_list(label_p1);
    set_cursor(1, 39);
    charge_jsr_abs_l();
    text_put_tiles_at_cursor(a0, a1);
    cycle_charge_return();
}

void draw_label_middle(uint32_t& a1) {
    chained_label(label_middle, a1);
    cycle_charge_return();
}

void draw_label_p2_middle(uint32_t& a1) {
    chained_label(label_p2, a1);
    cycle_charge_return();
}

void draw_label_p2_right(uint32_t a1) {
    chained_label(label_p2, a1);
    cycle_charge_return();
}

void draw_label_p3(uint32_t a1) {
    chained_label(label_p3, a1);
    cycle_charge_return();
}

void update_status_p1() {
    update_area<area_p1>();
    cycle_charge_return();
}

void update_status_p2_right() {
    update_area<area_p2_right>();
    cycle_charge_return();
}

void update_status_p2_middle() {
    update_area<area_p2_middle>();
    cycle_charge_return();
}

void update_status_p3() {
    update_area<area_p3>();
    cycle_charge_return();
}

void clear_status_right() {
    set_cursor(21, 37);
    uint32_t a0 = 0;
    charge(4 + 4 + 4); // moveq #9,d0; moveq #1,d1; moveq #$20,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(9, 1, 0x0020, a0);
    cycle_charge_return();
}

void print_status_top_score() { print_score(core::top_score, 11, 0x2000); }
