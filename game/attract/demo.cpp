// The attract demo: two short games played from recorded inputs on a fixed round, in the
// round loop. The demo timer ends a demo: it starts the second one, and after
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
using rt::tst_w;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

constexpr uint32_t demo_table = 0x067BAC;          // ROM: four set-up routine addresses
constexpr uint32_t target_cycle_offset = players::cycled_player_offset;
constexpr uint32_t target_cycle_step = players::cycled_player_index;

// tst.w abs.l (16): the word's flags, for the caller's branch.
Flags test_word(uint32_t address) {
    uint16_t v = ram_read16(address);
    charge(16); // tst.w abs.l
    return tst_w(v);
}

void clear_hud_jobs_4_to_7() {
    ram_write8(text::hud_job_request + 2, ram_read8(text::hud_job_request + 2) & 0x0F);
    charge(24); // andi.b #$F,hud_job_request+2
}

// The set-up routines the demo table names: round, input stream and timer of one demo, each
// an immediate of the routine.
void apply_demo_settings(rt::Imm16 round, rt::Imm32 inputs, rt::Imm16 timer) {
    store_word(flow::round_index, round);
    store_long(core::demo_input_ptr, inputs);
    store_word(demo_timer, timer);
    cycle_charge_return();
}

// 0x067BE2: demo set-up: round offset 8, the recorded inputs at 0x07D000, demo timer 1000
void demo_067BE2(M68kRegs&) { apply_demo_settings(8, 0x07D000, 1000); }
// 0x067BFE: demo set-up: round offset 8, the recorded inputs at 0x07F000, demo timer 996
void demo_067BFE(M68kRegs&) { apply_demo_settings(8, 0x07F000, 996); }
// 0x067C1A: demo set-up: round offset 16, the recorded inputs at 0x07C000, demo timer 1024
void demo_067C1A(M68kRegs&) { apply_demo_settings(16, 0x07C000, 1024); }
// 0x067C36: demo set-up: round offset 16, the recorded inputs at 0x07E000, demo timer 1024
void demo_067C36(M68kRegs&) { apply_demo_settings(16, 0x07E000, 1024); }

constexpr uint32_t demo_setups[] = {0x067BE2, 0x067BFE, 0x067C1A, 0x067C36};
constexpr M68kCallSet demo_setup_set = {demo_setups, 4};

void run_demo_game_thunk(M68kRegs&) { run_demo_game(); }

// The end of the demos: back to the game's difficulty, on to the ranking screen.
[[noreturn]] void end_demo_on_timer() {
    charge_jsr_abs_l();
    show_timer_message();
    store_word(core::demo_mode, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        ram_write16(core::difficulty_offset + 2 * i,
                    ram_read16(core::difficulty_offset_saved + 2 * i));
        charge(28); // move.w difficulty_offset_saved,difficulty_offset
    }
    store_long(services::placement_list_ptr, flow::attract_placement_list);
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
    charge(16); // tst.b three_player_cabinet
    if (!beq_s(three == 0)) {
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
    charge(16); // move.b three_player_cabinet,d0
    offset &= 8;
    charge(8); // andi.w #8,d0
    offset |= ram_read16(demo_index);
    charge(16); // or.w demo_index,d0
    charge(12); // lea demo_table,a0
    uint32_t routine = m68k_read32(demo_table + sign_extend16(offset));
    charge(18); // movea.l 0(a0,d0.w),a0
    rt::charge_jsr_ind(); // jsr (a0)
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
    charge_bra();
    run_round_loop(r);
}

void step_demo_timer() {
    if (beq_s(test_word(core::demo_mode))) return;
    uint16_t left = uint16_t(ram_read16(demo_timer) - 1);
    ram_write16(demo_timer, left);
    charge(20); // subq.w #1,demo_timer
    if (bpl_s(int16_t(left) >= 0)) return;
    for (uint32_t i = 0; i < 8; ++i) one_frame();
    static constexpr uint32_t words[] = {
        players::object_wipe,       flow::time_out_flag,          flow::game_over_flag,
        target_cycle_offset,        target_cycle_step,            players::active_player_count,
        core::object_freeze};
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
    charge(20); // addq.w #4,demo_index
    charge(20); // cmpi.w #8,demo_index
    if (bcc_s(next >= 8)) end_demo_on_timer();
    // The ended demo's loops are abandoned: the next demo starts afresh at the task entry.
    rt::charge_jmp_abs_l(); // jmp run_demo_game
    m68k_hand_over(run_demo_game_thunk, M68kRegs{});
}

M68K_ROUTINE(0x067BE2, demo_067BE2);
M68K_ROUTINE(0x067BFE, demo_067BFE);
M68K_ROUTINE(0x067C1A, demo_067C1A);
M68K_ROUTINE(0x067C36, demo_067C36);
