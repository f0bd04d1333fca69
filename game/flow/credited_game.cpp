// The credited game: one frame of the credit screen per call while nobody has joined; in the
// call in which a player joins, the opening of the game, the intro scenes and the rounds, which
// end in end_game. The rounds run in the round loop shared with the demo.
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using rt::charge;
using rt::store_long;
using rt::store_word;

namespace {

constexpr uint32_t opening_script = 0x00E456; // the stage camera script of the intro
constexpr uint16_t opening_script_step = 52;

void handle_start_buttons_call(M68kRegs& r) {
    charge_jsr_abs_l();
    handle_start_buttons(r.d[0], r.a[0], r.a[1]);
}

// The player's start went down: bit 7 of its byte of start_pressed (bit 7 player 1, 15 player
// 2, 23 player 3).
bool start_went_down(uint32_t player) {
    uint8_t pressed = ram_read8(core::start_pressed + 3 - player);
    charge(20); // btst #7,abs.l
    return bne_s(rt::btst_flag(pressed & 0x80));
}

// The start test: with credits left, a start button must have gone down this frame (player 3's
// only on a three-player cabinet); without credits the driver goes on at once.
bool may_start() {
    if (beq_s(test_word(core::total_credits))) return true;
    if (!beq_s(test_byte(core::three_player_cabinet)) && start_went_down(2))
        return true;
    return start_went_down(1) || start_went_down(0);
}

// The intro chain; it ends at once after a scene that was skipped.
bool skipped() { return bne_w(test_byte(core::scene_abort)); }

void run_intro_chain() {
    call(run_intro_scene_1);
    if (skipped()) return;
    call(run_intro_scene_2);
    if (skipped()) return;
    if (!beq_s(test_byte(attract::third_scene_enabled))) {
        call(run_intro_scene_3);
        if (skipped()) return;
    }
    uint32_t a0 = attract::reveal_colours, a1 = palette_ram + 4 * 256; // entries 256-511
    charge(12 + 12); // lea colours,a0; lea palette,a1
    charge_jsr_abs_l();
    copy_1k_block(a0, a1);
    call(run_tile_reveal_scene);
    if (skipped()) return;
    call(run_intro_scene_4);
}

// The start of the game, the intro and the rounds; the game ends through end_game.
[[noreturn]] void play_credited_game(M68kRegs& r) {
    store_word(core::fixed_scroll_mode, 0);
    store_word(text::text_cursor_row, 0);
    store_word(text::text_cursor_col, 9);
    charge(4 + 4 + 4); // moveq #31,d0; moveq #5,d1; moveq #0,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(31, 5, 0, r.a[0]);
    store_word(core::game_active, 0xFFFF);
    store_long(flow::stage_script_base, opening_script);
    store_word(flow::stage_script_step, opening_script_step);
    bus_write16(layer_ctrl_a2, 0x3101);
    charge(20); // move.w #$3101,layer_ctrl_a2
    bus_write16(layer_ctrl_b2, 0x2101);
    charge(20); // move.w #$2101,layer_ctrl_b2
    call(preset_panel_positions);
    call(reset_panel_states);
    call(run_opening_slide);
    call(setup_intro_durations);
    sound(7);
    run_intro_chain();
    call(clear_scene_variables);
    call(wipe_screen_and_clear_layers);
    call(start_new_game);
    charge_bra();
    run_round_loop(r);
}

} // namespace

void run_credited_game() {
    M68kRegs r{};
    charge_jsr_abs_l();
    wait_vblank(r.d[0]);
    handle_start_buttons_call(r);
    call(print_credit_prompts);
    call(animate_palette_glow);
    charge_jsr_abs_l();
    run_object_group_0(r);
    call(sort_draw_order);
    call(build_sprite_lists);
    if (!may_start()) return cycle_charge_return();
    handle_start_buttons_call(r);
    if (beq_s(test_byte(players::pending_players_mask)))
        return cycle_charge_return();
    play_credited_game(r);
}
