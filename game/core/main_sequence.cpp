// The attract cycle (boot notice page, logo, title, wipe, demos) and the end of every game and
// demo, which shows the ranking screen and starts the next pass. Neither returns: end_game
// hands control over to a fresh main_sequence, leaving nothing of the ended loops behind.
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/core/steps.h"
#include "game/flow/flow.h"
#include "game/players/players.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;
using text::hud_job_request;

namespace {

void clear_new_game_job() {
    ram_write8(hud_job_request + 3, ram_read8(hud_job_request + 3) & 0x7F);
    charge(24); // andi.b #$7F,hud_job_request+3
}

void main_sequence_thunk(M68kRegs&) { main_sequence(); }

} // namespace

void main_sequence() {
    clear_new_game_job();
    charge_bsr_w();
    setup_screen();
    charge_bsr_w();
    show_logo_screen();
    charge_jsr_abs_l();
    run_title_phases();
    uint32_t d0 = 0;
    charge_bsr_w();
    wait_frame_and_check_start(d0);
    charge_bsr_w();
    wipe_screen_and_clear_layers();
    charge_jsr_abs_l();
    start_demo_play();
}

void end_game() {
    store_byte(flow::round_flags, 0);
    store_word(flow::round_cleared_flag, 0);
    store_word(players::active_player_count, 0);
    store_byte(players::joined_players_mask, 0);
    store_byte(players::pending_players_mask, 0);
    store_byte(players::active_players_mask, 0);
    for (uint32_t i = 0; i < 3; ++i)
        store_word(players::player_records + players::player_record_size * i, 0);
    clear_new_game_job();
    charge_jsr_abs_l();
    ranking_screen();
    store_word(game_active, 0);
    charge_jmp_abs_l(); // jmp main_sequence
    m68k_hand_over(main_sequence_thunk, M68kRegs{});
}
