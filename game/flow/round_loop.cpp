// The round loop: the round set-up, the two alternating frames of play with their end checks,
// the round end with the results and the between-round sequence, the ending after the sixth
// round and the game over. The loop never returns: a game over and the ending leave through
// end_game, which hands control over to a fresh main sequence.
//
// One loop serves every way in (the credited game, the attract demo, the round exit object,
// the walk-in round), entered at the round set-up or at the first frame pair.
#include "game/core/core.h"
#include "game/core/steps.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using rt::charge;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

// Passes the d0, a0 and a1 of the shared register file by reference, so what the start button
// routine leaves in them is still there when run_object_groups takes r.
void handle_start_buttons_call(M68kRegs& r) {
    charge_jsr_abs_l();
    handle_start_buttons(r.d[0], r.a[0], r.a[1]);
}

// The order matters: set_required_score reads active_player_count, so count_active_players runs
// before it, and the sprite lists are built only after the object groups have run and the draw
// order is sorted. The last call raises round_in_progress, once the start phase is over.
void round_setup(M68kRegs& r) {
    call(start_round);
    call(run_stage_placement);
    call(regroup_players);
    handle_start_buttons_call(r);
    call(respawn_players_on_request);
    call(place_players_on_request);
    call(restore_players_on_request);
    call(count_active_players);
    call(set_required_score);
    charge_jsr_abs_l();
    run_object_groups(r);
    call(sort_draw_order);
    call(build_sprite_lists);
    call(wipe_screen_and_reset_hud);
    call(run_round_start_phase);
    call(reset_player_round_flags);
}

// The start both frames share; false when the objects are frozen and the frame ends there.
bool frame_start(M68kRegs& r) {
    uint32_t d0 = 0;
    call_step(wait_frame_and_check_start, d0);
    call_step(handle_start_buttons, r);
    call_step(update_players);
    call_step(run_object_group_10, r);
    // The players and group 10 have already run by now. A nonzero object_freeze drops the rest of
    // the frame, its moves, camera and sprite lists included, yet the end checks in play_rounds
    // still follow.
    if (bne_w(test_word(core::object_freeze))) return false;
    call_step(run_object_group_0, r);
    call_step(run_object_groups_3_and_1, r);
    return true;
}

// First frame of the pair: it runs the full object groups and both move passes and steps the round
// timer. The hit check is left to frame_b, so hits are tested once in two frames.
void frame_a(M68kRegs& r) {
    if (!frame_start(r)) return;
    call_step(run_object_groups, r);
    call_step(move_objects_a, r.d[0]);
    call_step(move_objects_b, r.d[0]);
    call_step(update_camera);
    call_step(step_round_timer_and_demo);
    call_step(sort_draw_order);
    call_step(build_sprite_lists_half_step);
}

// Second frame of the pair: fixed objects instead of the full groups, the first move pass only,
// then the hit check on the moved objects. It has no timer step; play_rounds makes that one after
// the end checks.
void frame_b(M68kRegs& r) {
    if (!frame_start(r)) return;
    call_step(update_fixed_objects, r);
    call_step(move_objects_a, r.d[0]);
    call_step(check_object_hits);
    call_step(update_camera);
    call_step(sort_draw_order);
    call_step(build_sprite_lists);
}

// The round end after a cleared round. True when rounds remain.
bool round_end() {
    call_step(wait_end_of_round);
    call(wipe_screen_and_clear_layers);
    // Must come before the results scene: it settles each player's status from the slot's state
    // word, which clear_player_round_values zeroes in the scene's set-up.
    call(clear_objects_except_players);
    call(clear_sprite_lists);
    call_clear(clear_playfield_tilemaps);
    store_word(players::player_entry_hold, 0xFFFF);
    call(run_results_scene);
    call(run_between_round_sequence);
    call(clear_line_scroll);
    call(send_sound_stop);
    call(clear_objects_except_players);
    uint32_t z = 0;
    charge_jsr_abs_l();
    advance_round(z);
    return !beq_w(rt::z_word(z));
}

[[noreturn]] void run_ending() {
    call(wipe_screen_and_clear_layers);
    call(run_final_sequence);
    // The stores below follow this clear so that it cannot undo them; end_game then starts from
    // these values.
    call(clear_low_work_ram);
    store_word(core::game_active, 0xFFFF);
    store_word(text::hud_job_request, 0x5000);
    store_long(services::placement_list_ptr, flow::attract_placement_list);
    charge_jsr_abs_l();
    end_game();
}

[[noreturn]] void run_game_over_end() {
    call_step(run_game_over);
    call(clear_low_work_ram);
    call(clear_line_scroll);
    call(send_sound_stop);
    call_clear(clear_playfield_tilemaps);
    call(clear_sprite_lists);
    frame_wait();
    store_word(core::game_active, 0xFFFF);
    // Keeps the low four bits of the byte after the request word and drops the high four, so 0x35
    // becomes 0x05. The request word itself is stored further down.
    ram_write8(text::hud_job_request + 2, ram_read8(text::hud_job_request + 2) & 0x0F);
    charge(24); // andi.b #$0F,abs.l
    store_long(services::placement_list_ptr, flow::attract_placement_list);
    store_word(text::hud_job_request, 0x5000);
    charge_jsr_abs_l();
    end_game();
}

// With set_up false only the first round_setup is skipped; later rounds get theirs. The end checks
// run once per frame pair, game over first, so it wins when a round is cleared in the same pair. A
// time-out only runs its step and play goes on.
[[noreturn]] void play_rounds(M68kRegs& r, bool set_up) {
    for (;;) {
        if (set_up) round_setup(r);
        set_up = true;
        for (;;) {
            frame_a(r);
            frame_b(r);
            call_step(check_game_over);
            if (bne_w(test_word(flow::game_over_flag))) run_game_over_end();
            call_step(check_round_cleared);
            if (bne_w(test_word(flow::round_cleared_flag))) break;
            call_step(step_round_timer_and_demo);
            if (!beq_s(test_word(flow::time_out_flag)))
                call_step(run_time_out_step);
            charge_bra();
        }
        if (!round_end()) run_ending();
        charge_bra();
    }
}

} // namespace

void run_round_loop(M68kRegs& regs) { play_rounds(regs, true); }

// For a caller whose round is already set up: play starts at frame_a, and round_setup first runs
// after that round has been cleared.
void run_round_loop_from_play(M68kRegs& regs) { play_rounds(regs, false); }

// ---------------------------------------------------------------------------------------------
// The small routines of the end checks and the round end.
// ---------------------------------------------------------------------------------------------

void advance_round(uint32_t& z) {
    // round_index moves in steps of 4, a byte offset for tables of longs. From 16 it goes to 20
    // and z is 0; from 20 it goes to 24 and z is 1, which makes round_end report that no rounds
    // remain.
    uint16_t index = uint16_t(ram_read16(flow::round_index) + 4);
    ram_write16(flow::round_index, index);
    charge(20); // addq.w #4,abs.l
    charge(20); // cmpi.w #24,abs.l
    z = index == 24;
    cycle_charge_return();
}

void check_game_over() {
    if (!bne_s(test_byte(players::joined_players_mask)))
        store_word(flow::game_over_flag, 0xFFFF);
    cycle_charge_return();
}

// Bit 0 of round_flags opens the round's end, bit 2 records that its sound was dealt with, and bit
// 1 completes it. With 0x01 the first call plays sound 25 and leaves 0x05; later calls stay silent
// until bit 1 makes it 0x07, when round_cleared_flag is raised and the flags return to 0. Bit 1
// without bit 0 does nothing.
void check_round_cleared() {
    uint8_t bits = ram_read8(flow::round_flags);
    charge(20); // btst #0,abs.l
    if (beq_s((bits & 0x01) == 0)) return cycle_charge_return();
    charge(20); // btst #2,abs.l
    if (!bne_s((bits & 0x04) != 0)) {
        ram_write8(flow::round_flags, uint8_t(ram_read8(flow::round_flags) | 0x04));
        charge(24); // bset #2,abs.l
        // Bit 2 is set even when between_round_active suppresses the sound, so it is not made up
        // for later in the same round end.
        if (!bne_s(test_word(flow::between_round_active))) sound(25);
    }
    bits = ram_read8(flow::round_flags);
    charge(20); // btst #1,abs.l
    if (beq_s((bits & 0x02) == 0)) return cycle_charge_return();
    store_word(flow::round_cleared_flag, 0xFFFF);
    store_byte(flow::round_flags, 0);
    cycle_charge_return();
}

// The two results count differently: player_count_index starts at 0 for one player, while the
// score table is indexed by the count itself. Two players give index 1 and byte offset 8, the
// table's third long. results_verdict later compares the focus player's value with required_score.
void set_required_score() {
    uint16_t count = ram_read16(players::active_player_count);
    charge(16); // move.w active_player_count,d0
    ram_write16(flow::player_count_index, uint16_t(count - 1));
    charge(4 + 4 + 16); // move.w d0,d1; subq.w #1,d1; move.w d1,abs.l
    charge(10 + 12);    // lsl.w #2,d0; lea table,a0
    uint32_t offset = uint32_t(int32_t(int16_t(uint16_t(count << 2))));
    uint32_t score = rt::read32(flow::required_score_table + offset);
    ram_write32(flow::required_score, score);
    charge(34); // move.l 0(a0,d0.w),abs.l
    cycle_charge_return();
}

void reset_player_round_flags() {
    store_word(flow::round_in_progress, 0xFFFF);
    store_word(players::regroup_request, 0);
    for (uint32_t i = 0; i < 3; ++i) store_word(core::forced_input_words + 2 * i, 0);
    for (uint32_t i = 0; i < 3; ++i) store_byte(players::slot_address(i) + slot::flags, 0x69);
    for (uint32_t i = 0; i < 3; ++i) {
        // Only the entering bit is cleared; the other state bits stay as they were.
        uint32_t a = players::slot_address(i) + player_slot::player_state_bits;
        ram_write8(a, ram_read8(a) & uint8_t(~player_state_bit::entering));
        charge(24); // bclr #4,abs.l
    }
    cycle_charge_return();
}

// Only an occupied slot in state 7 or 9 is changed, and there the whole state byte becomes 7,
// whatever bits it held. It needs the handler id and state word intact, so it has to run before
// the object codes are cleared.
void settle_player_status(uint32_t a0) {
    uint16_t id = slot_read16(a0, slot::handler_id);
    charge(8); // move.w (a0),d0
    if (beq_s(id == 0)) return cycle_charge_return();
    uint16_t state = slot_read16(a0, slot::state);
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #7,d0
    if (!beq_s(state == 7)) {
        charge(8); // cmpi.w #9,d0
        if (bne_s(state != 9)) return cycle_charge_return();
    }
    slot_write8(a0, player_slot::player_state_bits, 7);
    charge(16); // move.b #7,$4E(a0)
    cycle_charge_return();
}

// The three player handler ids are saved around clear_object_codes and written back, so the
// players keep their slots. An id of 0 is restored as 0, leaving an empty slot empty.
void clear_objects_except_players() {
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t s = players::slot_address(i);
        ram_write16(flow::saved_player_handler_ids + 2 * i, slot_read16(s, slot::handler_id));
        charge(28); // move.w abs.l,abs.l
        charge(12); // lea slot,a0
        charge_bsr_w();
        settle_player_status(s);
    }
    call(clear_object_codes);
    for (uint32_t i = 0; i < 3; ++i) {
        slot_write16(players::slot_address(i), slot::handler_id,
                     ram_read16(flow::saved_player_handler_ids + 2 * i));
        charge(28); // move.w saved_player_handler_ids,slot
    }
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t a = players::slot_address(i) + slot::sprite_attr;
        // Clears bits 5 and 6 of the attribute byte and keeps the rest.
        ram_write8(a, ram_read8(a) & 0x9F);
        charge(24); // andi.b #$9F,abs.l
    }
    cycle_charge_return();
}

void wait_end_of_round() {
    // Lowered here because check_round_cleared only raises it; left set, it would end the next
    // round after its first frame pair.
    store_word(flow::round_cleared_flag, 0);
    store_word(flow::round_end_wait_counter, 208);
    for (;;) {
        frame_wait();
        uint16_t left = uint16_t(ram_read16(flow::round_end_wait_counter) - 1);
        ram_write16(flow::round_end_wait_counter, left);
        charge(20); // subq.w #1,abs.l
        // The counter goes from 208 to 207 after the first frame and reaches 0 after the 208th,
        // which ends the wait. The test is signed, so a negative count would end it too.
        if (!bgt_s(int16_t(left) > 0)) break;
    }
    cycle_charge_return();
}

void run_game_over() {
    call(show_game_over_text);
    sound(29);
    // The dbcc loop runs once more than its count: 0x124 is 292, so the text stays for 293 frame
    // waits.
    uint32_t count = 0x124;
    charge(8); // move.w #$124,d7
    do frame_wait();
    while (charge_dbcc(count));
    cycle_charge_return();
}

void send_sound_stop() {
    store_word(core::sound_mute, 0);
    sound(1);
    cycle_charge_return();
}

// Called from the results scene's set-up. It zeroes the players' state words but not their handler
// ids, so the slots stay occupied.
void clear_player_round_values() {
    store_word(flow::time_left, 0);
    store_word(layer_ctrl_a0, 0x0300);
    store_word(layer_ctrl_b0, 0x0808);
    store_word(layer_ctrl_a2, 0x2101);
    store_word(layer_ctrl_b2, 0x2101);
    store_word(dsw3_port, 0);
    store_word(runner::pull_mode, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        store_word(players::slot_address(i) + slot::state, 0);
        store_word(players::slot_address(i) + player_slot::weapon_kind, 0);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        store_word(players::record_address(i) + player_record::panel_count, 0);
        store_word(players::record_address(i) + player_record::panel_tick, 0);
    }
    sound(26);
    cycle_charge_return();
}
