// The title sequence: the screen set-up and its three timed phases, and the credit screen
// built on the same picture.
#include <initializer_list>

#include "game/attract/attract.h"
#include "game/attract/local.h"
#include "game/core/core.h"
#include "game/objects/field_steps.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace attract;
using rt::charge;
using rt::store_long;
using rt::store_word;

namespace {

constexpr uint32_t title_spawn_record = 0x3860;
constexpr uint32_t title_b_spawn_record = 0x3870;
constexpr uint32_t title_tile_block = 324;
constexpr uint32_t speed_8 = 0x00080000u;
constexpr uint32_t speed_minus_8 = 0xFFF80000u;
constexpr uint32_t speed_256 = 0x01000000u;

// fill_panel_positions with a constant speed: load it, point at the table, call.
void panel_speeds(field_steps::Imm32 value) {
    if (value.moveq) charge(4); // moveq #value,d0
    else charge(12); // move.l #value,d0
    uint32_t a0 = panel_positions;
    cycle_charge_fixed(12, 8); // lea panel_positions,a0
    charge_bsr_w();
    fill_panel_positions(value.value, a0);
}

// The screen of the title and of the credit screen; `credit` selects the credit screen.
void setup_title_or_credit(bool credit) {
    bus_write16(0x320000, 0);
    charge(20); // clr.w $320000
    charge_bsr_w();
    clear_scene_variables();
    charge_jsr_abs_l();
    build_draw_order_table();
    store_word(core::video_ctrl_request_2, 0xFFFF);
    store_word(screen_setup_mark, 0xFFFF);
    for (uint32_t mask : {players::joined_players_mask, players::pending_players_mask,
                          players::active_players_mask}) {
        ram_write8(mask, 0);
        charge(20); // clr.b mask
    }
    store_word(players::active_player_count, 0);
    charge_jsr_abs_l();
    clear_line_scroll();
    if (credit) {
        charge_jsr_abs_l();
        clear_line_fx_tables();
        charge_jsr_abs_l();
        clear_sprite_lists();
    } else {
        charge_jsr_abs_l();
        clear_sprite_lists();
        charge_jsr_abs_l();
        clear_line_fx_tables();
    }
    store_word(text::hud_job_request, 0x9020);
    store_word(core::hud_jobs_hold, 0);
    uint32_t d0 = 0;
    charge_bsr_w();
    wait_vblank(d0);
    charge_bsr_w();
    uint32_t a0 = 0; // the clear's address register, which this routine keeps no value in
    clear_playfield_tilemaps(a0, d0);
    charge_jsr_abs_l();
    clear_object_slots();
    bus_write16(layer_ctrl_a2, 0x3101);
    charge(20); // move.w #$3101,layer_ctrl_a2
    bus_write16(layer_ctrl_b2, 0x2101);
    charge(20); // move.w #$2101,layer_ctrl_b2
    store_word(camera::camera_x, 0);
    store_word(camera::camera_y, 0);
    store_word(core::layer2_follows_camera, 0); // both follow flags
    charge_jsr_abs_l();
    load_default_palette();
    store_long(title_object_speed, speed_8);
    charge_bsr_w();
    copy_title_text_page();
    if (credit) {
        charge_bsr_w();
        spawn_title_object_left();
    } else {
        panel_speeds(speed_8);
        store_long(scene_scroll_speed, speed_minus_8);
        store_long(line_speed_34, speed_minus_8);
        store_long(line_speed_36, speed_minus_8);
        charge_bsr_w();
        reset_panel_states();
        charge_bsr_w();
        spawn_title_object_right();
    }
    uint32_t block = title_tile_block, a3 = 0;
    cycle_charge_fixed(8, 4); // move.w #324,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(block, a3);
    store_word(core::vblank_scroll_job, 4);
    store_word(core::job_scroll_2_y, 96);
    store_word(core::job_scroll_2_x, 0);
    ram_write8(core::layer3_follows_camera, 0);
    charge(20); // clr.b layer3_follows_camera
    store_word(core::job_scroll_b_y, 8);
    store_word(core::job_scroll_b_x, 0);
    charge_bsr_w();
    spawn_title_object_b();
    charge_bsr_w();
    copy_title_text_blocks();
    store_word(core::video_ctrl_request_1, 0xFFFF);
    if (!credit) store_word(title_phase_timer, 32);
}

// Credit test of the hold and the outro: sets title_credit_flag when credits exist.
bool credits_seen() {
    uint16_t total = ram_read16(core::total_credits);
    charge(16); // tst.w total_credits
    if (beq_s(total == 0)) return false;
    ram_write8(title_credit_flag, 0xFF);
    charge(20); // move.b #$FF,title_credit_flag
    return true;
}

enum class Phase { intro, hold, outro };

// One phase: a frame wait, the credit test, the message, the objects and the sprite lists,
// until the timer runs out.
void run_phase(Phase phase) {
    for (;;) {
        uint32_t d0 = 0;
        charge_bsr_w();
        wait_vblank(d0);
        bool message = true;
        // The intro's loop on the board has no credit test (one function stands for the three
        // phases): the port's own guard `phase != Phase::intro`, no branch of the board's.
        if (phase != Phase::intro && credits_seen()) {
            // Credits seen: the flag's move.b falls through the beq.s and jumps with bra.s, the
            // hold's out of its loop to preset_panel_positions, the outro's past the message,
            // as the arms of print_credit_prompts laid before its blank text jump to the print.
            charge_bra();
            if (phase == Phase::hold) return;
            message = false;
        }
        if (message) {
            charge_jsr_abs_l();
            print_blink_message();
        }
        attract_steps::scene_objects_frame();
        uint16_t timer = uint16_t(ram_read16(title_phase_timer) - 1);
        ram_write16(title_phase_timer, timer);
        charge(20); // subq.w #1,title_phase_timer
        if (!bne_w(timer != 0)) return;
    }
}

// The title object's slot from the spawn: its place and, for the sliding one, its speed.
void place_spawned(rt::Imm16 record, uint32_t slot_var, rt::Imm16 x,
                   rt::Imm16 y, bool speed) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_object_at_view(d0, d1, a1, a2, a3, z);
    ram_write32(slot_var, a1);
    charge(20); // move.l a1,title_object_slot
    if (speed) {
        rt::write32(a1 + slot::vel_x, ram_read32(title_object_speed));
        charge(32); // move.l title_object_speed,$28(a1)
    }
    rt::write16(a1 + slot::x, x.value);
    charge(16); // move.w #x,8(a1)
    rt::write16(a1 + slot::y, y.value);
    charge(16); // move.w #y,$C(a1)
}

} // namespace

void run_title_phases() {
    charge_bsr_w();
    setup_title_screen();
    charge_bsr_w();
    run_title_intro();
    charge_bsr_w();
    run_title_hold();
    charge_bsr_w();
    run_title_outro();
    cycle_charge_return();
}

void setup_title_screen() {
    setup_title_or_credit(false);
    cycle_charge_return();
}

void setup_credit_screen() {
    setup_title_or_credit(true);
    cycle_charge_return();
}

void run_title_intro() {
    run_phase(Phase::intro);
    charge_bsr_w();
    reset_panel_positions();
    store_word(title_phase_timer, 256);
    cycle_charge_return();
}

void run_title_hold() {
    run_phase(Phase::hold);
    charge_bsr_w();
    preset_panel_positions();
    cycle_charge_return();
}

void run_title_outro() {
    run_phase(Phase::outro);
    charge_bsr_w();
    reset_panel_positions();
    cycle_charge_return();
}

void fill_panel_positions(uint32_t d0, uint32_t& a0) {
    uint32_t counter = 8;
    charge(4); // moveq #8,d7
    do {
        rt::write32(a0, d0);
        a0 += 4;
        charge(12); // move.l d0,(a0)+
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void fill_panel_line_states(uint32_t d0, uint32_t& a0) {
    uint32_t counter = 8;
    charge(4); // moveq #8,d7
    do {
        rt::write8(a0, uint8_t(d0));
        a0 += 1;
        charge(8); // move.b d0,(a0)+
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void reset_panel_positions() {
    panel_speeds(0);
    store_long(scene_scroll_speed, 0);
    store_long(line_speed_34, 0);
    store_long(line_speed_36, 0);
    cycle_charge_return();
}

void preset_panel_positions() {
    panel_speeds(speed_8);
    store_long(scene_scroll_speed, speed_minus_8);
    store_long(line_speed_34, speed_minus_8);
    store_long(line_speed_36, speed_minus_8);
    store_word(title_phase_timer, 32);
    cycle_charge_return();
}

void reset_panel_states() {
    charge(4); // moveq #4,d0
    uint32_t a0 = panel_line_states;
    cycle_charge_fixed(12, 8); // lea panel_line_states,a0
    charge_bsr_w();
    fill_panel_line_states(4, a0);
    ram_write8(line_mode_34, 4);
    charge(20); // move.b #4,line_mode_34
    ram_write8(line_mode_36, 4);
    charge(20); // move.b #4,line_mode_36
    cycle_charge_return();
}

void launch_title_panels() {
    panel_speeds(speed_256);
    store_long(line_speed_34, speed_256);
    store_long(line_speed_36, speed_256);
    charge_bsr_w();
    reset_panel_states();
    cycle_charge_return();
}

void clear_scene_variables() {
    cycle_charge_fixed(12, 8); // lea scene_variables,a0
    uint32_t counter = 31;
    charge(4); // moveq #31,d7
    uint32_t a = scene_variables;
    do {
        ram_write32(a, 0);
        a += 4;
        charge(20); // clr.l (a0)+
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void copy_title_text_page() {
    charge(4); // moveq #31,d0
    charge(4); // moveq #8,d1
    cycle_charge_fixed(12, 8); // lea title_text_page,a0
    cycle_charge_fixed(12, 8); // lea line_wipe_image+$2C,a1
    charge_jsr_abs_l();
    text_copy_block(31, 8, title_text_page, line_wipe::line_wipe_image + 0x2C);
    cycle_charge_return();
}

void copy_title_text_blocks() {
    charge(4); // moveq #9,d0
    charge(4); // moveq #0,d1
    cycle_charge_fixed(12, 8); // lea title_text_block_a,a0
    cycle_charge_fixed(12, 8); // lea line_wipe_image+$58A,a1
    charge_jsr_abs_l();
    text_copy_block(9, 0, title_text_block_a, line_wipe::line_wipe_image + 11 * 128 + 5 * 2);
    charge(4); // moveq #28,d0
    cycle_charge_fixed(12, 8); // lea title_text_block_b,a0
    cycle_charge_fixed(12, 8); // lea line_wipe_image+$106,a1
    charge_jsr_abs_l();
    text_copy_block(28, 0, title_text_block_b, line_wipe::line_wipe_image + 2 * 128 + 3 * 2);
    cycle_charge_return();
}

void spawn_title_object_right() {
    place_spawned(title_spawn_record, title_object_slot, 288, 152, true);
    cycle_charge_return();
}

void spawn_title_object_left() {
    place_spawned(title_spawn_record, title_object_slot, 32, 152, true);
    cycle_charge_return();
}

void spawn_title_object_b() {
    place_spawned(title_b_spawn_record, title_object_b_slot, 0, 160, false);
    uint32_t slot = ram_read32(title_object_b_slot);
    charge(4); // movea.l a1,a0
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    clear_draw_key(d0, slot);
    cycle_charge_return();
}

void park_title_object() {
    uint32_t slot = ram_read32(title_object_slot);
    charge(20); // movea.l title_object_slot,a0
    rt::write16(slot + slot::x, 32);
    charge(16); // move.w #32,8(a0)
    rt::write16(slot + slot::y, 152);
    charge(16); // move.w #152,$C(a0)
    rt::write32(slot + slot::vel_x, 0);
    charge(24); // clr.l $28(a0)
    rt::write32(slot + slot::vel_y, 0);
    charge(24); // clr.l $2C(a0)
    cycle_charge_return();
}
