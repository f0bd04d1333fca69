// The between-round sequence after a cleared round: when the results scene enabled it, a short
// play phase on a scene of its own (a lead-in of 178 frames under forced input, free play on a
// 15-second timer until a player reaches the round-exit pose or every player has left the game,
// a wind-down of 33 frames); otherwise only the pending player requests. After the fifth scene a
// second results scene follows.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/objects.h"
#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using rt::charge;
using rt::store_byte;
using rt::store_word;

namespace {

constexpr uint16_t time_out_object_record = 0x2B20;

void start_buttons(M68kRegs& r) {
    charge_jsr_abs_l();
    handle_start_buttons(r.d[0], r.a[0], r.a[1]);
}

void set_forced_inputs(rt::Imm16 value) {
    for (uint32_t i = 0; i < 3; ++i) store_word(core::forced_input_words + 2 * i, value);
}

// Subtracts 1 from the counter word; true while the result is 0 or more.
bool count_down(uint32_t counter) {
    uint16_t left = uint16_t(ram_read16(counter) - 1);
    ram_write16(counter, left);
    charge(20); // subq.w #1,abs.l
    return bpl_s(int16_t(left) >= 0);
}

void lead_in_frame_start(M68kRegs& r) {
    frame_wait();
    start_buttons(r);
    call(update_players);
    charge_jsr_abs_l();
    update_fixed_objects(r);
    charge_jsr_abs_l();
    run_object_group_10(r);
}

void lead_in(M68kRegs& r) {
    for (;;) {
        lead_in_frame_start(r);
        charge_jsr_abs_l();
        run_object_group_6(r);
        charge_jsr_abs_l();
        run_object_group_8(r);
        charge_jsr_abs_l();
        move_objects_a(r.d[0]);
        call(sort_draw_order);
        call(sort_draw_order);
        call(build_sprite_lists_half_step);

        lead_in_frame_start(r);
        charge_jsr_abs_l();
        move_objects_b(r.d[0]);
        call(sort_draw_order);
        call(sort_draw_order);
        call(build_sprite_lists);

        if (count_down(flow::between_round_counter)) continue;
        charge(20); // cmpi.w #$41,credit_sound_command
        if (!beq_s(ram_read16(core::credit_sound_command) == 0x41)) {
            sound(116);
            store_word(core::credit_sound_command, 0x41);
        }
        if (!count_down(flow::between_round_counter_2)) break;
    }
}

void play_frame_start(M68kRegs& r) {
    frame_wait();
    start_buttons(r);
    call(update_players);
    charge_jsr_abs_l();
    run_object_group_0(r);
    charge_jsr_abs_l();
    run_object_group_10(r);
    charge_jsr_abs_l();
    run_object_groups_3_and_1(r);
}

// Free play until a player reaches the round-exit pose or every player has left the game.
void play_until_exit(M68kRegs& r) {
    for (;;) {
        play_frame_start(r);
        charge_jsr_abs_l();
        run_object_groups(r);
        charge_jsr_abs_l();
        move_objects_a(r.d[0]);
        charge_jsr_abs_l();
        move_objects_b(r.d[0]);
        call(sort_draw_order);
        call(build_sprite_lists_half_step);
        call(step_round_timer_and_demo);

        play_frame_start(r);
        charge_jsr_abs_l();
        update_fixed_objects(r);
        charge_jsr_abs_l();
        move_objects_a(r.d[0]);
        call(check_object_hits);
        call(sort_draw_order);
        call(build_sprite_lists);

        uint8_t flags = ram_read8(flow::round_flags);
        ram_write8(flow::round_flags, uint8_t(flags & ~0x02));
        charge(24); // bclr #1,abs.l
        if (bne_s((flags & 0x02) != 0)) return;
        // With every player gone nobody can reach the pose, and the board's phase would never
        // end: the port's own guard `joined == 0` ends it, and the next round's first end check
        // gives the game over. No instruction of the board's: it charges nothing.
        const uint8_t joined = port_guards::port_read8(players::joined_players_mask, 0);
        if (joined == 0) return;
        call(step_round_timer_and_demo);
        if (beq_s(test_word(flow::time_out_flag))) continue;
        store_word(flow::time_out_flag, 0);
        flags = ram_read8(flow::round_flags);
        ram_write8(flow::round_flags, uint8_t(flags | 0x01));
        charge(24); // bset #0,abs.l
        if (bne_s((flags & 0x01) != 0)) continue;
        sound(123);
        spawn_at_view(time_out_object_record);
    }
}

void extra_results_scene() {
    store_word(flow::results_start_x, 0x600);
    call(run_results_scene);
}

bool last_scene() {
    charge(20); // cmpi.w #16,scene_index
    return !bne_s(ram_read16(flow::scene_index) != 16);
}

void clear_end_flags() {
    store_byte(flow::round_flags, 0);
    store_word(flow::round_cleared_flag, 0);
    store_word(flow::time_out_flag, 0);
    uint32_t hud = text::hud_job_request + 2;
    ram_write8(hud, ram_read8(hud) & 0x0F);
    charge(24); // andi.b #$0F,abs.l
}

void short_path() {
    if (last_scene()) {
        extra_results_scene();
        clear_end_flags();
        return;
    }
    call(respawn_flagged_players_on_request);
    for (uint32_t i = 0; i < 3; ++i) {
        uint8_t bit = players::mask_bit(i);
        uint8_t mask = ram_read8(players::place_request_mask);
        ram_write8(players::place_request_mask, uint8_t(mask & ~bit));
        charge(24); // bclr #i,abs.l
        if (beq_s((mask & bit) == 0)) continue;
        charge(4 + 12 + 12); // moveq #id,d0; lea slot,a0; lea record,a1
        charge_jsr_abs_l();
        place_player_for_next_round(players::handler_id_of(i), players::slot_address(i),
                                    players::record_address(i));
    }
}

} // namespace

void run_between_round_sequence() {
    M68kRegs r{};
    store_word(players::player_entry_hold, 0);
    store_word(players::object_wipe, 0);
    call(wipe_screen_and_clear_layers);
    uint32_t hud = text::hud_job_request + 2;
    ram_write16(hud, ram_read16(hud) & 0x0FF8);
    charge(24); // andi.w #$0FF8,abs.l
    call(clear_line_scroll);
    charge(16 + 8); // move.w between_round_enable,d0; subi.w #$7FFF,d0
    if (bmi_s(int16_t(uint16_t(ram_read16(flow::between_round_enable) - 0x7FFF)) < 0)) {
        short_path();
        return cycle_charge_return();
    }

    store_word(flow::between_round_active, 0xFFFF);
    store_word(layer_ctrl_a0, 0x0300);
    store_word(layer_ctrl_b0, 0x0808);
    call(respawn_players_on_request);
    call(place_players_on_request);
    call(restore_players_on_request);
    call(clear_sprite_lists);
    frame_wait();
    call(clear_objects_except_players);
    call(init_between_round_phase);
    call(run_scene_setup);
    call(run_stage_placement);
    start_buttons(r);
    call(regroup_players);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) frame_wait();
        charge_jsr_abs_l();
        run_object_group_10(r);
        charge_jsr_abs_l();
        run_object_groups(r);
        call(sort_draw_order);
        call(build_sprite_lists);
    }
    set_forced_inputs(0xFFFF);
    call(wipe_screen_and_reset_hud);
    store_word(text::hud_job_request, 0xDB00);
    charge(20); // btst #2,scene_index+1
    if (!beq_s((ram_read16(flow::scene_index) & 0x04) == 0)) {
        sound(111);
        charge_bra();
    } else {
        sound(96);
    }
    store_word(flow::between_round_counter, 64);
    store_word(flow::between_round_counter_2, 24);
    store_word(core::credit_sound_command, 0x6E);

    lead_in(r);
    set_forced_inputs(0);
    store_word(flow::between_round_counter, 32);
    play_until_exit(r);

    do frame_wait();
    while (count_down(flow::between_round_counter));
    store_word(flow::between_round_active, 0);
    call(wipe_screen_and_clear_layers);
    if (last_scene()) extra_results_scene();
    clear_end_flags();
    cycle_charge_return();
}

void init_between_round_phase() {
    call(build_draw_order_table);
    store_word(flow::time_left, 0x15);
    store_word(flow::round_time_start, 0x15);
    call(reset_second_counter);
    store_word(flow::event_running, 0);
    store_word(core::vblank_scroll_job, 0);
    store_word(flow::generator_clear, 0);
    store_byte(flow::auto_scroll_mode, 0);
    store_word(text::event_seconds, 0xFFFF);
    store_word(camera::scroll_hold_y, 0xFFFF);
    store_word(camera::scroll_hold_right, 0xFFFF);
    store_word(camera::scroll_hold_left, 0xFFFF);
    set_forced_inputs(0xFFFF);
    store_byte(core::layer2_follows_camera, 0xFF);
    store_byte(core::layer3_follows_camera, 0xFF);
    cycle_charge_return();
}
