// The attract demo: two short games played from recorded inputs on a fixed round, with the
// round loop's two-frame body. The demo timer ends a demo: it starts the second one, and after
// the second it ends the attract pass through end_game.
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/core/steps.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"

using attract::demo_index;
using attract::demo_timer;
using core::one_frame;
using rt::charge;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

constexpr uint32_t demo_table = 0x067BAC;          // ROM: four set-up routine addresses
constexpr uint32_t target_cycle_offset = players::cycled_player_offset;
constexpr uint32_t target_cycle_step = players::cycled_player_index;
constexpr uint32_t player_entry_hold = players::player_entry_hold;
constexpr uint32_t demo_end_placement_list = 0x016494;

uint16_t test_word(uint32_t address) {
    uint16_t v = ram_read16(address);
    charge(16);
    return v;
}

void clear_hud_jobs_4_to_7() {
    ram_write8(text::hud_job_request + 2, ram_read8(text::hud_job_request + 2) & 0x0F);
    charge(24);
}

// The set-up routines the demo table names: round, input stream and timer of one demo.
struct DemoSettings {
    uint16_t round;
    uint32_t inputs;
    uint16_t timer;
};

void apply_demo_settings(const DemoSettings& s) {
    store_word(flow::round_index, s.round);
    store_long(core::demo_input_ptr, s.inputs);
    store_word(demo_timer, s.timer);
    cycle_charge_return();
}

void demo_067BE2(M68kRegs&) { apply_demo_settings({8, 0x07D000, 1000}); }
void demo_067BFE(M68kRegs&) { apply_demo_settings({8, 0x07F000, 996}); }
void demo_067C1A(M68kRegs&) { apply_demo_settings({16, 0x07C000, 1024}); }
void demo_067C36(M68kRegs&) { apply_demo_settings({16, 0x07E000, 1024}); }

constexpr uint32_t demo_setups[] = {0x067BE2, 0x067BFE, 0x067C1A, 0x067C36};
constexpr M68kCallSet demo_setup_set = {demo_setups, 4};

void run_demo_game_thunk(M68kRegs&) { run_demo_game(); }

// The end of the demos: back to the game's difficulty, on to the ranking screen.
[[noreturn]] void end_demo_on_timer() {
    charge_jsr_abs_l();
    show_timer_message();
    store_word(core::demo_mode, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        ram_write16(core::difficulty_offset + 2 * i, ram_read16(core::difficulty_offset_saved + 2 * i));
        charge(28);
    }
    store_long(services::placement_list_ptr, demo_end_placement_list);
    store_word(text::hud_job_request, 0x5000);
    charge_jsr_abs_l();
    end_game();
}

// The two frames of the round body; the freeze test of each frame skips most object work.
// The start both frames share; false when the objects are frozen and the frame ends there.
bool frame_start(M68kRegs& r) {
    one_frame();
    charge_bsr_w();
    handle_start_buttons(r.d[0], r.a[0], r.a[1]);
    charge_jsr_abs_l();
    update_players();
    charge_jsr_abs_l();
    run_object_group_10(r);
    if (charge_branch_word(test_word(core::object_freeze) != 0)) return false;
    charge_jsr_abs_l();
    run_object_group_0(r);
    charge_jsr_abs_l();
    run_object_groups_3_and_1(r);
    return true;
}

void frame_a(M68kRegs& r) {
    if (!frame_start(r)) return;
    charge_jsr_abs_l();
    run_object_groups(r);
    charge_jsr_abs_l();
    move_objects_a(r.d[0]);
    charge_jsr_abs_l();
    move_objects_b(r.d[0]);
    charge_jsr_abs_l();
    update_camera();
    charge_jsr_abs_l();
    step_round_timer_and_demo();
    charge_jsr_abs_l();
    sort_draw_order();
    charge_jsr_abs_l();
    build_sprite_lists_half_step();
}

void frame_b(M68kRegs& r) {
    if (!frame_start(r)) return;
    charge_jsr_abs_l();
    update_fixed_objects(r);
    charge_jsr_abs_l();
    move_objects_a(r.d[0]);
    charge_jsr_abs_l();
    check_object_hits();
    charge_jsr_abs_l();
    update_camera();
    charge_jsr_abs_l();
    sort_draw_order();
    charge_jsr_abs_l();
    build_sprite_lists();
}

void start_demo_round(M68kRegs& r) {
    charge_jsr_abs_l();
    start_round();
    charge_jsr_abs_l();
    run_stage_placement();
    charge_jsr_abs_l();
    regroup_players();
    charge_bsr_w();
    handle_start_buttons(r.d[0], r.a[0], r.a[1]);
    charge_jsr_abs_l();
    respawn_players_on_request();
    charge_jsr_abs_l();
    place_players_on_request();
    charge_jsr_abs_l();
    restore_players_on_request();
    charge_jsr_abs_l();
    count_active_players();
    charge_jsr_abs_l();
    set_required_score();
    charge_jsr_abs_l();
    run_object_groups(r);
    charge_jsr_abs_l();
    sort_draw_order();
    charge_jsr_abs_l();
    build_sprite_lists();
    charge_jsr_abs_l();
    wipe_screen_and_reset_hud();
    charge_jsr_abs_l();
    run_round_start_phase();
    charge_jsr_abs_l();
    reset_player_round_flags();
}

// After a cleared round: the results and the between-round sequence. True while rounds remain.
bool end_demo_round() {
    charge_jsr_abs_l();
    wait_end_of_round();
    charge_jsr_abs_l();
    wipe_screen_and_clear_layers();
    charge_jsr_abs_l();
    clear_objects_except_players();
    charge_jsr_abs_l();
    clear_sprite_lists();
    charge_jsr_abs_l();
    clear_playfield_tilemaps();
    store_word(player_entry_hold, 0xFFFF);
    charge_jsr_abs_l();
    run_results_scene();
    charge_jsr_abs_l();
    run_between_round_sequence();
    charge_jsr_abs_l();
    clear_line_scroll();
    charge_jsr_abs_l();
    send_sound_stop();
    charge_jsr_abs_l();
    clear_objects_except_players();
    uint32_t z = 0;
    charge_jsr_abs_l();
    advance_round(z);
    return !charge_branch_word(z != 0);
}

[[noreturn]] void end_demo_after_ending() {
    charge_jsr_abs_l();
    wipe_screen_and_clear_layers();
    charge_jsr_abs_l();
    run_final_sequence();
    charge_jsr_abs_l();
    clear_low_work_ram();
    store_word(core::game_active, 0xFFFF);
    store_word(text::hud_job_request, 0x5000);
    store_long(services::placement_list_ptr, demo_end_placement_list);
    charge_jsr_abs_l();
    end_game();
}

[[noreturn]] void end_demo_on_game_over() {
    charge_jsr_abs_l();
    run_game_over();
    charge_jsr_abs_l();
    clear_low_work_ram();
    charge_jsr_abs_l();
    clear_line_scroll();
    charge_jsr_abs_l();
    send_sound_stop();
    charge_jsr_abs_l();
    clear_playfield_tilemaps();
    charge_jsr_abs_l();
    clear_sprite_lists();
    one_frame();
    store_word(core::game_active, 0xFFFF);
    clear_hud_jobs_4_to_7();
    store_long(services::placement_list_ptr, demo_end_placement_list);
    store_word(text::hud_job_request, 0x5000);
    charge_jsr_abs_l();
    end_game();
}

} // namespace

void start_demo_play() {
    charge_jsr_abs_l();
    clear_sprite_lists();
    one_frame();
    store_word(demo_index, 0);
    store_word(core::demo_mode, 0xFFFF);
    charge_bra();
    run_demo_game();
}

void setup_demo_players() {
    store_byte(players::joined_players_mask, 3);
    store_byte(players::active_players_mask, 3);
    store_word(players::active_player_count, 2);
    auto demo_player = [](uint32_t i) {
        store_word(players::player_records + players::player_record_size * i + player_record::lives,
                   2);
        store_word(player_slots + object_slot_size * i + player_slot::ball_stock, 2);
        store_word(players::player_records + players::player_record_size * i + player_record::balls,
                   2);
    };
    demo_player(0);
    demo_player(1);
    uint8_t three = ram_read8(core::three_player_cabinet);
    charge(16);
    if (!charge_branch_byte(three == 0)) {
        store_byte(players::joined_players_mask, 7);
        store_byte(players::active_players_mask, 7);
        store_word(players::active_player_count, 3);
        demo_player(2);
    }
    store_long(core::demo_input_frames, 0);
    store_long(core::demo_input_value, 0);
    store_word(core::vblank_count, 0);
    store_word(core::random_seed, 0);
    store_word(target_cycle_offset, 0);
    store_word(target_cycle_step, 0);
    cycle_charge_return();
}

void setup_demo_start() {
    store_word(core::difficulty_offset, 1);
    uint32_t offset = ram_read8(core::three_player_cabinet);
    charge(16);
    offset &= 8;
    charge(8);
    offset |= ram_read16(demo_index);
    charge(16);
    charge(12);
    uint32_t routine = m68k_read32(demo_table + sign_extend16(offset));
    charge(18);
    charge(16);
    M68kRegs regs{};
    m68k_call_known(demo_setup_set, routine, regs);
    cycle_charge_return();
}

void run_demo_game() {
    M68kRegs r{};
    charge_jsr_abs_l();
    clear_low_work_ram();
    charge_bsr_w();
    setup_demo_players();
    charge_bsr_w();
    setup_demo_start();
    for (;;) {
        start_demo_round(r);
        for (;;) {
            frame_a(r);
            frame_b(r);
            charge_jsr_abs_l();
            check_game_over();
            if (charge_branch_word(test_word(flow::game_over_flag) != 0)) end_demo_on_game_over();
            charge_jsr_abs_l();
            check_round_cleared();
            if (charge_branch_word(test_word(flow::round_cleared_flag) != 0)) break;
            charge_jsr_abs_l();
            step_round_timer_and_demo();
            if (!charge_branch_byte(test_word(flow::time_out_flag) == 0)) {
                charge_jsr_abs_l();
                run_time_out_step();
            }
            charge_bra();
        }
        if (!end_demo_round()) end_demo_after_ending();
    }
}

void step_demo_timer() {
    if (charge_branch_byte(test_word(core::demo_mode) == 0)) return;
    uint16_t left = uint16_t(ram_read16(demo_timer) - 1);
    ram_write16(demo_timer, left);
    charge(20);
    if (charge_branch_byte(int16_t(left) >= 0)) return;
    for (uint32_t i = 0; i < 8; ++i) one_frame();
    static constexpr uint32_t words[] = {
        players::object_wipe,       flow::time_out_flag,          flow::game_over_flag, target_cycle_offset,
        target_cycle_step, players::active_player_count, core::object_freeze};
    for (uint32_t a : words) store_word(a, 0);
    static constexpr uint32_t bytes[] = {players::active_players_mask, players::joined_players_mask,
                                         flow::round_flags};
    for (uint32_t a : bytes) store_byte(a, 0);
    for (uint32_t i = 0; i < 3; ++i)
        store_word(players::player_records + players::player_record_size * i, 0);
    for (uint32_t i = 0; i < 3; ++i)
        store_word(player_slots + object_slot_size * i + player_slot::player_state_bits, 0);
    clear_hud_jobs_4_to_7();
    charge_jsr_abs_l();
    clear_object_slots();
    charge_jsr_abs_l();
    wipe_screen_and_clear_layers();
    charge_jsr_abs_l();
    clear_line_scroll();
    charge_jsr_abs_l();
    send_sound_stop();
    uint16_t next = uint16_t(ram_read16(demo_index) + 4);
    ram_write16(demo_index, next);
    charge(20);
    charge(8);
    if (charge_branch_byte(next >= 8)) end_demo_on_timer();
    // The ended demo's loops are abandoned: the next demo starts afresh at the task entry.
    cycle_charge_fixed(12, 8);
    m68k_hand_over(run_demo_game_thunk, M68kRegs{});
}

M68K_ROUTINE(0x067BE2, demo_067BE2, "demo_setup_067BE2");
M68K_ROUTINE(0x067BFE, demo_067BFE, "demo_setup_067BFE");
M68K_ROUTINE(0x067C1A, demo_067C1A, "demo_setup_067C1A");
M68K_ROUTINE(0x067C36, demo_067C36, "demo_setup_067C36");
