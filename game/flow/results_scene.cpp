// The results scene after a cleared round (and once more, as the final scene, after the last
// between-round scene): the screen set up on the round's results background, then a frame loop
// over the sixteen slots of the results pool, the sequencer first, until the sequencer sets its
// done flag. On the way out the players' round results are stored, except in the final scene.
#include <iterator>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/results.h"
#include "game/flow/results_steps.h"
#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using namespace results;
using results_steps::final_scene;
using rt::charge;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

constexpr uint16_t view_y = 0x0DC0;
constexpr uint16_t map_y = 0x0FC0;
constexpr uint8_t done_bit = 0x01;

// The six handlers the pool's runner knows.
constexpr uint32_t pool_handlers[] = {0x04B35C, 0x04C784, 0x04CA10, 0x04CA40, 0x04CA74, 0x04CAF4};
constexpr M68kCallSet pool_handler_set = {pool_handlers, std::size(pool_handlers)};

void set_up() {
    bool final = final_scene();
    if (final) store_word(core::start_buttons_locked, 0xFFFF);
    call(clear_player_round_values);
    uint32_t a0 = sequencer_slot;
    uint32_t d7 = pool_slot_count - 1;
    charge(12 + 4); // lea $FEEF60,a0; moveq #15,d7
    do {
        charge_jsr_abs_l();
        clear_one_slot(a0);
    } while (charge_dbcc(d7));
    store_byte(redraw_mask, 7);
    for (uint32_t i = 0; i < 6; ++i) store_word(shown_values + 2 * i, 0);
    store_word(results::players, 0);
    ram_write8(display_flags, ram_read8(display_flags) | 0x01);
    charge(24); // bset #0,abs.l
    store_word(focus_player, 0);
    store_word(scene_word, 0);
    store_word(anim_select, 0);
    store_long(scene_long, 0x00100000);
    call(build_draw_order_table);
    copy_palette_block(0x0ECE00, 0x380000);
    copy_palette_block(0x0EFE00, 0x380400);
    if (final_scene()) {
        copy_palette_block(0x0EF600, 0x380800);
        charge_bra();
    } else {
        copy_palette_block(0x0F0200, 0x380800);
    }
    copy_palette_block(0x0EC200, 0x381000);
    copy_palette_block(0x0ECA00, 0x381800);
    store_byte(core::layer2_follows_camera, 0xFF);
    store_byte(core::layer3_follows_camera, 0xFF);
    store_word(core::job_scroll_2_x, 0);
    store_word(core::job_scroll_2_y, 0);
    store_word(core::job_scroll_b_x, 0);
    store_word(core::job_scroll_b_y, 0);
    uint16_t x = ram_read16(flow::results_start_x);
    charge(16); // move.w results_start_x,d0
    for (uint32_t w : {camera::camera_x, camera::scroll_x, camera::camera_step_base_x,
                       tilemap_stream::layer_a_map_x, tilemap_stream::layer_b_map_x}) {
        ram_write16(w, x);
        charge(16); // move.w d0,camera_x (then the other x words)
    }
    for (uint32_t w : {camera::camera_y, camera::scroll_y, camera::camera_step_base_y})
        store_word(w, view_y);
    store_word(tilemap_stream::layer_a_map_y, map_y);
    store_word(tilemap_stream::layer_b_map_y, map_y);
    call(draw_background_from_fixed_map);
    store_word(text::hud_job_request, 0xD680);
    ram_write8(results::players, ram_read8(players::active_players_mask));
    charge(28); // move.b abs.l,abs.l
    store_word(sequencer_slot + slot::handler_id, sequencer_id);
    call(wipe_screen_and_reset_hud);
}

} // namespace

void run_results_scene() {
    set_up();
    for (;;) {
        frame_wait();
        call(scroll_playfield_layers);
        call(run_results_objects);
        call(sort_draw_order);
        call(build_sprite_lists);
        uint32_t d0 = 0, a0 = 0, a1 = 0;
        charge_jsr_abs_l();
        handle_start_buttons(d0, a0, a1);
        call(respawn_players_on_request);
        charge(20); // btst #0,abs.l
        if (bne_s((ram_read8(sequencer_slot + sequencer_field::done) & done_bit) != 0)) break;
        charge_bra();
    }
    if (!final_scene()) call(store_player_round_results);
    cycle_charge_return();
}

void run_results_objects() {
    M68kRegs r{};
    uint32_t s = sequencer_slot;
    uint32_t d7 = pool_slot_count - 1;
    charge(12 + 4); // lea $FEEF60,a0; moveq #15,d7
    for (;; s += object_slot_size) {
        uint16_t id = ram_read16(s + slot::handler_id);
        charge(8); // move.w (a0),d0
        if (!beq_s(id == 0)) {
            uint32_t handler = rt::data32(handler_table + sign_extend16(id));
            charge(12 + 18); // lea handler_table,a1; movea.l 0(a1,d0.w),a1
            r.a[0] = s;
            rt::charge_jsr_ind(); // jsr (a1)
            m68k_call_known(pool_handler_set, handler, r);
        }
        charge(8); // lea $60(a0),a0
        if (!charge_dbcc(d7)) break;
    }
    cycle_charge_return();
}
