// The ending after the sixth round: a fixed view of the playfield, a script of ten steps run
// once a frame on the first slot of object pool 4 that drives the players' own ending steps,
// pages of text in a framed panel, and the hand-over of the players to the vertical blank's
// status step. It returns once every player record has been released.
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/results.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"

using namespace flow_steps;
using namespace ending;
using rt::charge;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

void vblank_wait() {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    wait_vblank(d0);
}

void next_step() {
    ram_write16(ending_step, uint16_t(ram_read16(ending_step) + 4));
    charge(20); // addq.w #4,abs.l
}

// The ending's countdown rule: subtract 1, act when the value before was 0.
bool countdown_acts(uint32_t word) {
    uint16_t before = ram_read16(word);
    ram_write16(word, uint16_t(before - 1));
    charge(20); // subq.w #1,ending_timer
    return !bcc_s(rt::hs_w(before, 1)); // bcc.s: it was not 0
}

void set_players_state(rt::Imm16 state) {
    for (uint32_t i = 0; i < 3; ++i)
        store_word(players::slot_address(i) + player_ending::state, state);
}

// The text cursor set to a constant row and column.
void set_cursor(rt::Imm16 row, rt::Imm16 column) {
    store_word(text::text_cursor_row, row);
    store_word(text::text_cursor_col, column);
}

// The text at a0 printed big at the cursor.
void print_loaded(uint32_t a0, bool font_d) {
    uint32_t a1 = 0;
    charge_jsr_abs_l();
    if (font_d) text_print_big_d(a0, a1);
    else text_print_big(a0, a1);
}

// A text at a constant address printed big at a constant row and column.
void print_at(rt::Imm16 row, rt::Imm16 column, uint32_t text_address,
              bool font_d = false) {
    set_cursor(row, column);
    charge(12); // lea text,a0
    print_loaded(text_address, font_d);
}

// A block of the tile in d2 at the cursor: rows and columns loaded into d0 and d1.
void fill_at_cursor(rt::Imm8 rows, rt::Imm8 columns, uint16_t tile) {
    uint32_t a0 = 0;
    charge(4 + 4); // moveq #rows,d0; moveq #columns,d1
    charge_jsr_abs_l();
    text_fill_at_cursor(rows.value, columns.value, tile, a0);
}

void ending_step_take_results() {
    uint16_t count = 0;
    charge(4); // moveq #0,d7
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t s = players::slot_address(k);
        charge(16); // tst.w slot
        if (beq_s(ram_read16(s + slot::handler_id) == 0)) continue;
        ram_write16(s + player_ending::result_code, ram_read8(flow::player_result_codes + k));
        // moveq #0,d0; move.b player_result_codes,d0; move.w d0,slot+$32
        charge(4 + 16 + 16);
        ram_write16(s + player_ending::rank, ram_read8(results::player_ranks + k));
        charge(4 + 16 + 16); // moveq #0,d0; move.b player_ranks,d0; move.w d0,slot+$3A
        ++count;
        charge(4); // addq.w #1,d7
    }
    ram_write16(ending_player_count, count);
    charge(16); // move.w d7,ending_player_count
    set_players_state(4);
    charge(8); // cmpi.w #1,d7
    if (!bne_s(count != 1)) {
        print_at(3, 20, 0x076240);
        charge_bra();
    } else {
        print_at(1, 20, 0x076222);
    }
    print_at(14, 17, 0x07625C);
    next_step();
}

void ending_step_clear_titles() {
    if (!countdown_acts(ending_timer)) return;
    call(wipe_screen_and_reset_hud);
    store_word(ending_timer, 0x100);
    next_step();
}

void ending_step_show_poses() {
    if (!countdown_acts(ending_timer)) return;
    call(wipe_screen_for_ending);
    copy_palette_block(0x0EE600, 0x381000);
    set_players_state(0x10);
    store_word(ending_timer, 3);
    next_step();
}

void ending_step_open_result_panels() {
    if (!countdown_acts(ending_timer)) return;
    call(wipe_screen_and_reset_hud);
    set_players_state(0x20);
    store_word(ending_timer, 0x200);
    next_step();
}

void ending_step_start_winner_scroll() {
    if (!countdown_acts(ending_timer)) return;
    store_word(core::fixed_scroll_mode, 0xFFFF);
    set_players_state(0x30);
    next_step();
}

// This step of the script waits for the winner's scroll. Only a present player of rank 1 gives
// that signal; when none is present (the ranks came from players of whom the one ranked first has
// left) the signal can never come, and the step goes on as if it had.
void ending_wait_for_winner() {
    charge(20); // btst #0,ending_winner_ready
    if (!bne_s(rt::btst_flag(ram_read8(ending_winner_ready) & 0x01))) {
        // For each player: a free slot goes on to the next one, a present one of rank 1 keeps
        // the step waiting.
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t s = players::slot_address(k);
            charge(16); // tst.w slot
            if (beq_s(ram_read16(s + slot::handler_id) == 0)) continue;
            charge(20); // cmpi.w #1,slot+$3A
            if (beq_s(ram_read16(s + player_ending::rank) == 1)) return;
        }
    }
    store_word(ending_timer, 0);
    next_step();
}

void ending_step_open_page_panel() {
    if (!countdown_acts(ending_timer)) return;
    store_word(ending_timer, 5);
    set_cursor(2, 2);
    uint16_t index = ram_read16(ending_panel_index);
    uint16_t tile = rt::data16(word_indexed(panel_open_tiles, index));
    // move.w ending_panel_index,d0; lea panel_open_tiles,a1; move.w 0(a1,d0.w),d2
    charge(16 + 12 + 14);
    if (!beq_s(tile == 0)) {
        ram_write16(ending_panel_index, uint16_t(index + 2));
        charge(20); // addq.w #2,ending_panel_index
        fill_at_cursor(27, 21, tile);
        return;
    }
    charge(4 + 4); // moveq #27,d0; moveq #21,d1
    charge_jsr_abs_l();
    text_draw_frame(27, 21);
    next_step();
}

void ending_step_show_pages() {
    if (!countdown_acts(ending_page_timer)) return;
    store_word(ending_page_timer, 0x100);
    set_cursor(3, 3);
    charge(8); // move.w #$187,d2
    fill_at_cursor(25, 14, 0x0187);
    uint16_t column;
    for (;;) {
        uint16_t index = ram_read16(ending_page_index);
        uint32_t record = rt::data32(word_indexed(ending_page_table, index));
        ram_write16(ending_page_index, uint16_t(index + 4));
        // move.w ending_page_index,d0; lea ending_page_table,a1; movea.l 0(a1,d0.w),a2;
        // addq.w #4,ending_page_index
        charge(16 + 12 + 18 + 20);
        uint16_t row = rt::data16(record);
        column = rt::data16(record + 2);
        charge(8 + 12); // move.w (a2),d1; move.w 2(a2),d2
        if (beq_s(row == 0)) break;
        ram_write16(text::text_cursor_row, row);
        ram_write16(text::text_cursor_col, column);
        charge(16 + 16); // move.w d1,text_cursor_row; move.w d2,text_cursor_col
        uint32_t text = rt::data32(record + 4);
        charge(16); // movea.l 4(a2),a0
        print_loaded(text, false);
        charge_bra();
    }
    charge(4); // tst.w d2
    if (!beq_s(column == 0)) {
        charge(16 + 8); // move.w ending_page_index,d0; cmpi.w #$9F,d0
        if (bls_s(ram_read16(ending_page_index) <= 0x9F)) return;
        print_at(3, 7, 0x0768DA, true);
        print_at(6, 6, 0x0768FA, true);
        print_at(9, 5, 0x076916, true);
        print_at(12, 4, 0x07693C, true);
        return;
    }
    store_word(ending_timer, 0);
    store_word(ending_panel_index, 0);
    next_step();
    call(wipe_screen_and_clear_layers);
    for (uint32_t k = 0; k < 3; ++k) store_word(players::slot_address(k) + slot::sprite_code, 0);
    store_word(fixed_scroll_2_y, 0x800);
    store_word(fixed_scroll_2_x, 0x800);
    call(draw_logo_screen);
    call(wipe_screen_and_reset_hud);
    call(mark_player_record_flags);
    store_word(text::hud_job_request, 0x0400);
    uint32_t hud = text::hud_job_request;
    ram_write8(hud + 2, uint8_t(ram_read8(hud + 2) | 0x07));
    charge(24); // ori.b #$07,abs.l
    ram_write8(hud + 3, uint8_t(ram_read8(hud + 3) | 0x88));
    charge(24); // ori.b #$88,abs.l
}

} // namespace

void run_ending_script() {
    uint16_t step = ram_read16(ending_step);
    charge(16 + 8); // move.w ending_step,d0; cmpi.w #36,d0
    if (bhi_s(step > 36)) return cycle_charge_return();
    charge(14 + 14); // move.w table(pc,d0.w),d0; jmp table(pc,d0.w)
    switch (step) {
    case 0:
        store_word(ending_timer, 0x80);
        next_step();
        break;
    case 4: ending_step_take_results(); break;
    case 8: ending_step_clear_titles(); break;
    case 12: ending_step_show_poses(); break;
    case 16: ending_step_open_result_panels(); break;
    case 20: ending_step_start_winner_scroll(); break;
    case 24: ending_wait_for_winner(); break;
    case 28: ending_step_open_page_panel(); break;
    case 32: ending_step_show_pages(); break;
    case 36: call(check_ending_done); break;
    default: break;
    }
    cycle_charge_return();
}

void check_ending_done() {
    if (beq_s(test_word(ending_final_phase))) return cycle_charge_return();
    for (uint32_t k = 0; k < 3; ++k)
        if (bne_s(test_byte(players::record_address(k) + player_record::flags)))
            return cycle_charge_return();
    store_word(ending_done, 0xFFFF);
    cycle_charge_return();
}

void mark_player_record_flags() {
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t s = players::slot_address(k);
        uint16_t id = ram_read16(s + slot::handler_id);
        charge(16); // move.w slot,d0
        if (beq_s(id == 0)) continue;
        store_byte(players::record_address(k) + player_record::flags, 0x10);
        ram_write16(s + slot::aux_word, id);
        charge(16); // move.w d0,slot+2
    }
    store_word(ending_done, 0);
    store_word(ending_final_phase, 0xFFFF);
    cycle_charge_return();
}

void run_final_sequence() {
    uint8_t select = ram_read8(core::fixed_scroll_camera_select);
    ram_write8(core::fixed_scroll_camera_select, uint8_t(select | 0x02));
    charge(24); // bset #1,abs.l
    call(clear_sprite_lists);
    for (uint32_t k = 0; k < 3; ++k) {
        ram_write16(saved_player_ids + 4 * k,
                    ram_read16(players::slot_address(k) + slot::handler_id));
        charge(28); // move.w slot,saved_player_ids
    }
    call(clear_object_slots);
    for (uint32_t k = 0; k < 3; ++k) {
        ram_write16(players::slot_address(k) + slot::handler_id,
                    ram_read16(saved_player_ids + 4 * k));
        charge(28); // move.w saved_player_ids,slot
    }
    call(clear_line_scroll);
    call(build_draw_order_table);
    store_word(core::demo_mode, 0);
    store_word(players::object_wipe, 0);
    store_byte(flow::script_end_flag, 0);
    store_long(structure::structure_piece_mask, 0);
    store_long(structure::structure_piece_mask + 4, 0);
    store_long(flow::stage_script_base, 0x0000E626);
    store_word(flow::stage_script_step, 0);
    for (uint32_t a : {camera::camera_x, camera::scroll_x, camera::camera_step_base_x})
        store_word(a, 0x900);
    for (uint32_t a : {camera::camera_y, camera::scroll_y, camera::camera_step_base_y})
        store_word(a, 0x8C0);
    store_word(fixed_scroll_2_x, 0x900);
    store_word(fixed_scroll_3_x, 0x900);
    store_word(fixed_scroll_2_y, 0x8C0);
    store_word(fixed_scroll_3_y, 0x8C0);
    store_word(layer_ctrl_a2, 0x2101);
    store_word(layer_ctrl_b2, 0x3111);
    store_word(dsw3_port, 0); // the priority control on write
    store_word(tilemap_stream::layer_a_map_x, 0x900);
    store_word(tilemap_stream::layer_b_map_x, 0x900);
    store_word(tilemap_stream::layer_a_map_y, 0xAC0);
    store_word(tilemap_stream::layer_b_map_y, 0xAC0);
    call(draw_background_from_fixed_map);
    copy_palette_block(0x0EF200, 0x380400);
    copy_palette_block(0x0EE200, 0x380800);
    store_word(0x380C00, 0x0078);
    store_word(0x380C02, 0x5050);
    copy_palette_block(0x0EC200, 0x381000);
    copy_palette_block(0x0EDE00, 0x381400);
    call(build_draw_order_table);
    store_byte(text::hud_job_request, 0);
    store_byte(text::hud_job_request + 1, 0);
    uint32_t hud = text::hud_job_request + 2;
    ram_write8(hud, ram_read8(hud) & 0x07);
    charge(24); // andi.b #$07,abs.l
    store_byte(text::hud_job_request + 3, 0);
    store_word(core::hud_jobs_hold, 0);
    call(build_sprite_lists);
    vblank_wait();
    store_word(core::video_ctrl_request_1, 0xFFFF);
    sound(0x1C);

    do {
        vblank_wait();
        call(sort_draw_order);
        call(build_sprite_lists);
        call_step(run_ending_script);
        call(check_ending_done);
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t s = players::slot_address(k);
            if (beq_s(test_word(s + slot::handler_id))) continue;
            charge(12); // lea slot,a0
            charge_jsr_abs_l();
            run_player_ending_step(s);
        }
    } while (!bne_s(test_word(ending_done)));
    sound(1);
    cycle_charge_return();
}
