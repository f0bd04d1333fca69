// The players' steps of the ending: each present player, on its own slot, is placed by rank,
// shows its pose and result panel, and the players not ranked first are covered by a band; the
// player ranked first scrolls the view to itself and, with a high enough score, is replaced by
// a picture of sprites. The steps are timed by the slot's step timer.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using namespace ending;
using rt::charge;
using rt::read16;
using rt::write16;

namespace {

constexpr uint32_t ending_position_table = 0x076AFA;
constexpr uint32_t result_block_table = 0x076B3C;
constexpr uint32_t stand_sprite_table = 0x076B36;
constexpr uint32_t ending_record_table = 0x076EEA;
constexpr uint32_t pose_sprite_table = 0x076C1A;
constexpr uint32_t panel_column_table = 0x076C96;
constexpr uint32_t result_text_table = 0x076CA0;
constexpr uint32_t winner_picture_list = 0x076F2C;
constexpr uint32_t winner_own_sprite_table = 0x076F90;
constexpr uint16_t winner_tile_block = 0x2F8;
constexpr uint32_t picture_first_slot = object_groups[3].first; // the first slot of pool 3
constexpr uint16_t picture_handler_id = 0x320;

using Imm16 = field_steps::Imm16;

// move.w d16(a0),d0 (12).
uint16_t field(uint32_t s, uint32_t f) {
    uint16_t v = read16(s + f);
    charge(12); // move.w d16(a0),d0
    return v;
}
// move.w #v,d16(a0) (16): a constant into a word field.
void set_field(uint32_t s, uint32_t f, Imm16 v) {
    write16(s + f, v.value);
    charge(16); // move.w #v,d16(a0)
}
// addq.w #by,$30(a0) (16): the state moved on.
void next_state(uint32_t s, Imm16 by) {
    write16(s + player_ending::state, uint16_t(read16(s + player_ending::state) + by.value));
    charge(16); // addq.w #by,$30(a0)
}

// The player's byte offsets into word and long tables, from its handler id: move.w (a0),d0;
// subq.w #4,d0, and lsr.w #1,d0 for a word table.
uint32_t long_index(uint32_t s) {
    charge(8 + 4); // move.w (a0),d0; subq.w #4,d0
    return uint16_t(read16(s + slot::handler_id) - 4);
}
uint32_t word_index(uint32_t s) {
    uint32_t i = long_index(s) >> 1;
    charge(8); // lsr.w #1,d0
    return i;
}

uint32_t player_score(uint32_t s) {
    uint32_t record = rt::data32(word_indexed(ending_record_table, long_index(s)));
    charge(12 + 18); // lea ending_record_table,a1; movea.l 0(a1,d0.w),a1
    uint32_t score = rt::read32(record + player_record::score);
    charge(16); // move.l $4C(a1),d1
    return score;
}

// The result code used for the pose and the text: with exactly two players a 2 is taken as 3.
uint16_t shown_code(uint32_t s) {
    uint16_t code = field(s, player_ending::result_code);
    charge(20); // cmpi.w #2,ending_player_count
    if (!bne_s(ram_read16(ending_player_count) != 2)) {
        charge(8); // cmpi.w #2,d0
        if (!bne_s(code != 2)) {
            code = 3;
            charge(4); // moveq #3,d0
        }
    }
    return code;
}

// The long of a table of longs by result code: subq.w #1,d0; add.w d0,d0; add.w d0,d0;
// lea table,a1; movea.l 0(a1,d0.w),an.
uint32_t code_long(uint32_t table, uint16_t code) {
    // subq.w #1,d0; add.w d0,d0; add.w d0,d0; lea table,a1; movea.l 0(a1,d0.w),a1
    charge(4 + 4 + 4 + 12 + 18);
    return rt::data32(word_indexed(table, 4 * (code - 1)));
}

// The tile block in d0 drawn (or erased) on playfield 1; the caller loads d0.
void draw_block(uint16_t block, bool erase) {
    uint32_t a3 = 0;
    charge_jsr_abs_l();
    if (erase) erase_tile_block_pf1(block, a3);
    else draw_tile_block_pf1(block, a3);
}

// The text cursor at a constant row and the column of d0.
void set_cursor(Imm16 row, uint16_t column) {
    rt::store_word(text::text_cursor_row, row);
    ram_write16(text::text_cursor_col, column);
    charge(16); // move.w d0,text_cursor_col
}

// subq.w #1,$36(a0) (16); bcc.s: true in the call that finds the timer at 0.
bool timer_acts(uint32_t s) {
    uint16_t before = read16(s + player_ending::timer);
    write16(s + player_ending::timer, uint16_t(before - 1));
    charge(16); // subq.w #1,$36(a0)
    return !bcc_s(rt::cmp_w(before, 1));
}

void reset_panel(uint32_t s) {
    set_field(s, player_ending::timer, 0);
    set_field(s, player_ending::list_index, 0);
}

uint16_t panel_column(uint32_t s) {
    uint16_t column =
        rt::data16(word_indexed(panel_column_table, field(s, player_ending::panel_offset)));
    charge(12 + 14); // lea panel_column_table,a1; move.w 0(a1,d0.w),d0
    return column;
}

// cmpi.w #1,$3A(a0) (16): the flags of the rank word less 1, for the caller's branch.
Flags compared_rank(uint32_t s) {
    uint16_t rank = read16(s + player_ending::rank);
    charge(16); // cmpi.w #1,$3A(a0)
    return rt::cmp_w(rank, 1);
}

enum class Fill { always, unless_first };

// One turn of a panel step. False while the list goes on (a tile was filled, or the timer did
// not act); true when the list's end word was read and the end action is due. The column is
// in d0 (or, for the winner's band, the constant 26).
bool panel_turn(uint32_t s, Imm16 reload, Imm16 row, uint16_t column,
                bool column_constant,
                uint32_t list, rt::Imm8 rows, rt::Imm8 columns, Fill fill) {
    if (!timer_acts(s)) return false;
    set_field(s, player_ending::timer, reload);
    if (column_constant) {
        rt::store_word(text::text_cursor_row, row);
        rt::store_word(text::text_cursor_col, 26); // the winner's band: its constant column
    } else {
        set_cursor(row, column);
    }
    uint16_t index = field(s, player_ending::list_index);
    uint16_t tile = rt::data16(word_indexed(list, index));
    charge(12 + 14); // lea list,a1; move.w 0(a1,d0.w),d2
    if (beq_s(tile == 0)) return true;
    write16(s + player_ending::list_index, uint16_t(index + 2));
    charge(16); // addq.w #2,$38(a0)
    // The port's own guard `fill == Fill::unless_first`: of the six panel steps, each a routine
    // of its own on the board, only the two band steps test the rank here.
    if (fill == Fill::unless_first && beq_s(compared_rank(s))) return false;
    uint32_t a0 = 0;
    charge(4 + 4); // moveq #rows,d0; moveq #columns,d1
    charge_jsr_abs_l();
    text_fill_at_cursor(rows.value, columns.value, tile, a0);
    return false;
}

void player_ending_place(uint32_t s) {
    uint16_t n = ram_read16(ending_player_count);
    charge(16 + 4 + 4 + 4); // move.w ending_player_count,d0; subq.w #1,d0; add.w d0,d0; add.w d0,d0
    uint32_t list = rt::data32(word_indexed(ending_position_table, 4 * (n - 1)));
    charge(12 + 18); // lea ending_position_table,a1; movea.l 0(a1,d0.w),a1
    uint32_t record = word_indexed(list, 8 * (field(s, player_ending::rank) - 1));
    charge(4 + 12 + 8); // subq.w #1,d0; lsl.w #3,d0; adda.w d0,a1
    write16(s + player_ending::panel_offset, rt::data16(record + 4));
    charge(20); // move.w 4(a1),$34(a0)
    write16(s + slot::y, rt::data16(record));
    charge(16); // move.w (a1),$C(a0)
    set_field(s, slot::x, 0x950);
    charge(20); // cmpi.w #1,ending_player_count
    if (!bne_s(n != 1)) {
        uint32_t score = player_score(s);
        uint16_t code = 3;
        charge(4 + 14); // moveq #3,d2; cmpi.l #$500000,d1
        if (!bcs_s(score < 0x00500000)) {
            code = 2;
            charge(4 + 14); // moveq #2,d2; cmpi.l #$750000,d1
            if (!bcs_s(score < 0x00750000)) {
                code = 1;
                charge(4); // moveq #1,d2
            }
        }
        write16(s + player_ending::result_code, code);
        charge(12); // move.w d2,$32(a0)
    }
    uint16_t offset = field(s, player_ending::panel_offset);
    uint32_t blocks = rt::data32(word_indexed(result_block_table, 2 * offset));
    charge(4 + 12 + 18); // add.w d0,d0; lea result_block_table,a1; movea.l 0(a1,d0.w),a1
    uint16_t code = field(s, player_ending::result_code);
    write16(s + player_ending::result_block, rt::data16(word_indexed(blocks, 2 * (code - 1))));
    charge(4 + 4 + 22); // subq.w #1,d0; add.w d0,d0; move.w 0(a1,d0.w),$3C(a0)
    charge(12); // move.w 6(a2),d0
    draw_block(rt::data16(record + 6), false);
    uint32_t w = word_index(s);
    write16(s + slot::sprite_code, rt::data16(stand_sprite_table + w));
    charge(12 + 22); // lea stand_sprite_table,a1; move.w 0(a1,d0.w),$26(a0)
    next_state(s, 4);
}

void player_ending_pose(uint32_t s) {
    reset_panel(s);
    draw_block(field(s, player_ending::result_block), false);
    uint32_t list = code_long(pose_sprite_table, shown_code(s));
    uint32_t w = word_index(s);
    write16(s + slot::sprite_code, rt::data16(list + w));
    charge(22); // move.w 0(a1,d0.w),$26(a0)
    write16(s + slot::x, uint16_t(read16(s + slot::x) + 0x30));
    charge(20); // addi.w #$30,8(a0)
    write16(s + slot::y, uint16_t(read16(s + slot::y) - 4));
    charge(16); // subq.w #4,$C(a0)
    next_state(s, 4);
}

void player_ending_open_result_panel(uint32_t s) {
    uint16_t column = panel_column(s);
    if (!panel_turn(s, 7, 1, column, false, panel_open_tiles, 9, 3, Fill::always)) return;
    charge(4 + 4); // moveq #9,d0; moveq #3,d1
    charge_jsr_abs_l();
    text_draw_frame(9, 3);
    charge(4); // addq.w #1,d0
    set_cursor(2, uint16_t(column + 1));
    uint32_t text_address = code_long(result_text_table, shown_code(s));
    uint32_t a0 = text_address, a1 = 0;
    charge_jsr_abs_l();
    text_print_big(a0, a1);
    set_field(s, player_ending::timer, 0x100);
    set_field(s, player_ending::list_index, 0);
    next_state(s, 4);
}

void player_ending_close_result_panel(uint32_t s) {
    uint16_t column = panel_column(s);
    if (!panel_turn(s, 7, 1, column, false, panel_close_tiles, 9, 3, Fill::always)) return;
    reset_panel(s);
    next_state(s, 4);
}

void player_ending_open_band(uint32_t s) {
    uint16_t column = panel_column(s);
    if (!panel_turn(s, 7, 0, column, false, panel_open_tiles, 31, 9, Fill::unless_first)) return;
    reset_panel(s);
    if (!beq_s(compared_rank(s))) {
        draw_block(field(s, player_ending::result_block), true);
        set_field(s, slot::sprite_code, 0);
    }
    next_state(s, 4);
}

void player_ending_close_band(uint32_t s) {
    uint16_t column = panel_column(s);
    if (!panel_turn(s, 7, 0, column, false, panel_close_tiles, 31, 9, Fill::unless_first))
        return;
    reset_panel(s);
    if (!bne_s(compared_rank(s))) {
        next_state(s, 4);
        return;
    }
    next_state(s, 8);
}

void player_ending_scroll_to_winner(uint32_t s) {
    uint16_t scroll = ram_read16(fixed_scroll_2_y);
    charge(16); // move.w fixed_scroll_2_y,d0
    uint16_t y = field(s, slot::y);
    charge(4 + 8); // sub.w d0,d1; cmpi.w #$D0,d1
    if (!bcs_s(rt::lo_w(y - scroll, 0xD0))) {
        uint8_t b = ram_read8(ending_winner_ready);
        ram_write8(ending_winner_ready, uint8_t(b | 0x01));
        charge(24); // bset #0,abs.l
        set_field(s, player_ending::state, 0x40);
        return;
    }
    ram_write16(fixed_scroll_2_y, uint16_t(scroll - 1));
    charge(20); // subq.w #1,abs.l
}

void player_ending_check_top_score(uint32_t s) {
    uint32_t score = player_score(s);
    charge(14); // cmpi.l #$1000000,d1
    if (!bcc_s(score >= 0x01000000)) {
        set_field(s, player_ending::state, 60);
        return;
    }
    reset_panel(s);
    set_field(s, player_ending::state, 68);
}

void player_ending_show_winner_picture(uint32_t s) {
    if (!panel_turn(s, 5, 0, 26, true, panel_open_tiles, 31, 9, Fill::always)) return;
    reset_panel(s);
    set_field(s, slot::sprite_code, 0);
    rt::store_word(fixed_scroll_2_y, 0x8C0);
    draw_block(field(s, player_ending::result_block), true);
    charge(8); // move.w #$2F8,d0
    draw_block(winner_tile_block, false);
    copy_palette_block(0x0EFA00, 0x380400);
    copy_palette_block(0x0EEA00, 0x381000);
    copy_palette_block(0x0EEE00, 0x381400);
    uint32_t slot_address = picture_first_slot;
    charge(12 + 12); // lea winner_picture_list,a1; lea picture_first_slot,a2
    for (uint32_t entry = winner_picture_list;; entry += 4) {
        uint16_t code = rt::data16(entry + 2);
        rt::write16(slot_address + slot::handler_id, picture_handler_id);
        rt::write16(slot_address + slot::sprite_code, code);
        charge(12 + 20); // move.w #$320,(a2); move.w 2(a1),$26(a2)
        if (beq_s(code == 0)) break;
        rt::write16(slot_address + slot::x, rt::data16(entry));
        rt::write16(slot_address + slot::y, 0x998);
        rt::write16(slot_address + slot::view_extent_x, 0x0020); // both view extents
        charge(16 + 16 + 16); // move.w (a1),8(a2); move.w #$998,$C(a2); move.w #$20,$16(a2)
        slot_address += object_slot_size;
        charge(8 + 8); // addq.l #4,a1; lea $60(a2),a2
        charge_bra();
    }
    uint32_t w = word_index(s);
    rt::write16(slot_address + slot::sprite_code, rt::data16(winner_own_sprite_table + w));
    charge(12 + 22); // lea winner_own_sprite_table,a1; move.w 0(a1,d0.w),$26(a2)
    rt::write16(slot_address + slot::x, 0x980);
    rt::write16(slot_address + slot::y, 0x998);
    rt::write16(slot_address + slot::view_extent_x, 0x0020); // both view extents
    charge(16 + 16 + 16); // move.w #$980,8(a2); move.w #$998,$C(a2); move.w #$20,$16(a2)
    next_state(s, 4);
}

void player_ending_close_winner_band(uint32_t s) {
    if (!panel_turn(s, 5, 0, 26, true, panel_close_tiles, 31, 9, Fill::always)) return;
    reset_panel(s);
    set_field(s, player_ending::state, 60);
}

} // namespace

void run_player_ending_step(uint32_t a0) {
    uint16_t state = field(a0, player_ending::state);
    charge(8); // cmpi.w #72,d0
    if (bhi_s(state > 72)) return cycle_charge_return();
    charge(14 + 14); // move.w table(pc,d0.w),d0; jmp table(pc,d0.w)
    switch (state) {
    case 4: player_ending_place(a0); break;
    case 12:
    case 16: player_ending_pose(a0); break;
    case 24:
    case 28:
    case 32: player_ending_open_result_panel(a0); break;
    case 36: player_ending_close_result_panel(a0); break;
    case 44:
    case 48: player_ending_open_band(a0); break;
    case 52: player_ending_close_band(a0); break;
    case 56: player_ending_scroll_to_winner(a0); break;
    case 64: player_ending_check_top_score(a0); break;
    case 68: player_ending_show_winner_picture(a0); break;
    case 72: player_ending_close_winner_band(a0); break;
    default: break;
    }
    cycle_charge_return();
}
