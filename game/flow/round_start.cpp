// The round start: the round variables reset, the round's own start routine chosen by
// round_index through the round start table, and the new-game set-up that brings in the
// players registered on the credit screen.
#include <initializer_list>
#include <iterator>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t022f22/t022f22.h"
#include "game/types/t027cac/t027cac.h"

using namespace flow_steps;
using rt::charge;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

// One memory write held as data. Entries are stored in table order, and width picks the
// instruction: 1 stores a byte, 2 a word, and any other value falls through to a long.
struct Store {
    uint32_t address;
    uint8_t width; // 1, 2 or 4 bytes
    rt::Imm32 value;
};

// The stores of a table, one instruction each with its own immediate.
template <const auto& Table> void store_all() {
    // Expands once for each table index, so s is a compile-time constant and the width test leaves
    // a single store per entry. The table must therefore be constexpr.
    rt::unrolled<std::size(Table)>([]<size_t I>() {
        constexpr const Store& s = Table[I];
        if constexpr (s.width == 1) store_byte(s.address, s.value.value);
        else if constexpr (s.width == 2) store_word(s.address, s.value.value);
        else store_long(s.address, s.value);
    });
}

// The plain stores of round_vars_init, in their order.
constexpr Store round_variables[] = {
    // Camera, scrolling and the stage script.
    {camera::scroll_request_right, 4, 0},
    {camera::scroll_request_left, 4, 0},
    {camera::scroll_request, 4, 0},
    {camera::camera_step_x, 4, 0},
    {camera::camera_step_y, 4, 0},
    {camera::scroll_hold_right, 2, 0},
    {camera::scroll_hold_left, 2, 0},
    {camera::scroll_hold_y, 2, 0},
    {camera::camera_y_reach, 2, 0x100},
    {core::layer2_follows_camera, 1, 0xFF},
    {core::layer3_follows_camera, 1, 0xFF},
    {core::vblank_scroll_job, 2, 0},
    {core::shake_step, 2, 0},
    {core::shake_axis_select, 2, 0},
    {core::shake_sound_off, 2, 0},
    {line_wipe::line_wipe_state, 2, 0},
    {grid::terrain_stream_alt, 2, 0},
    {flow::auto_scroll_mode, 1, 0},
    {flow::side_spawn_mode, 1, 0},
    {flow::script_end_flag, 1, 0},
    {flow::stage_script_step, 2, 0},
    {runner::group0_follows_camera, 2, 0},
    {runner::pull_mode, 2, 0},
    {runner::group8_probe_flag, 2, 0},
    // Players.
    {players::cycled_target_slot, 4, 0},
    {players::cycled_target_record, 4, 0},
    {players::cycled_player_offset, 2, 0},
    {players::cycled_player_index, 2, 0},
    {players::player_entry_hold, 2, 0},
    {flow::walk_in_arrived_count, 2, 0},
    {flow::walk_in_done_bits, 1, 0},
    // Round state.
    {flow::round_in_progress, 2, 0},
    {flow::time_out_done, 2, 0},
    {flow::time_out_flag, 2, 0},
    {flow::round_end_wait_counter, 2, 0},
    {flow::between_round_active, 2, 0},
    {flow::between_round_enable, 2, 0},
    {players::object_wipe, 2, 0},
    {core::object_freeze, 2, 0},
    {text::frames_since_score_change, 2, 0},
    {object_groups[0].first + slot::handler_id, 2, 0},
    // Stage events and the object types' signals.
    {text::event_seconds, 2, 0xFFFF},
    {flow::event_running, 2, 0},
    {structure::event_kill_count, 2, 0},
    {flow::generator_clear, 2, 0},
    {flow::event_goal_reached, 2, 0},
    {flow::timed_event_start, 2, 0},
    {flow::event_timeout_flag, 2, 0},
    {flow::event_finished, 2, 0},
    {flow::stage_event_word_2, 2, 0},
    {flow::stage_event_word, 2, 0},
    {structure::hits_suspended, 2, 0},
    {flow::big_structure_signal, 2, 0},
    {flow::spawn_list_index, 2, 0},
    {flow::blocker_destroyed_flag, 2, 0},
    {flow::pair_spawn_request, 2, 0},
    {flow::cutscene_y + 2, 2, 0},
    {flow::cutscene_players_ready, 2, 0},
    {flow::cutscene_start_flag, 2, 0},
    {homing::homing_withdraw_flag, 2, 0},
    {flow::collected_counter, 2, 0},
    {flow::collected_count, 2, 0},
    {flow::collected_set, 1, 0},
    {structure::piece_flags, 2, 0},
    // HUD.
    {text::hud_job_request, 2, 0xD700},
};

// Kept apart from round_variables because round_vars_init edits two HUD request bytes between the
// two tables. The first three entries are consecutive words.
constexpr Store hud_variables[] = {
    {text::player_message_timers, 2, 0},
    {text::player_message_timers + 2, 2, 0},
    {text::player_message_timers + 4, 2, 0},
    {text::blink_timer_slow, 2, 0},
    {text::blink_timer_fast, 2, 0},
    {text::hud_anim_counter, 2, 0},
};

// The values a round start routine writes; see round_start below.
struct RoundStart {
    // The records below are filled by position, so a field added or moved here must be added or
    // moved in all five of them.
    uint16_t layer_a2, layer_b2;
    // Held wider than the 16-bit registers so that -1 cannot collide with a real word value.
    int32_t layer_b0, layer_b1; // -1: not written
    uint16_t priority;
    // The horizontal view centre and grid origin are derived from this, so a record gives only the
    // one X position.
    uint16_t camera_x;
    uint32_t script;
    uint16_t limit_y, limit_left, limit_right;
    uint16_t terrain;
    uint32_t placement;
    uint16_t result_offset;
    // Packed BCD seconds, as the round timer counts them: 0x150 is 150 seconds, not 336.
    uint16_t time;
    // Sound number that the round timer requests when time_left reaches 0x27.
    uint16_t low_time_music;
    // Goes to both scene_index and palette_bank. The records use 0, 4, 8, 12 and 16, and
    // run_scene_setup later picks its routine by this value.
    uint16_t scene;
    uint16_t attr_bits;
    // Source addresses, matched by position with palette_targets.
    uint32_t palettes[5];
    uint16_t results_x;
    uint16_t music;
    // When false, the music request is skipped while demo_mode is nonzero.
    bool music_in_demo;
    uint16_t bounce_sound;
    uint16_t back_layer_ctrl;
};

constexpr uint32_t common_palette = 0x0ECE00;
// The spacing is uneven: 0x380C00 lies between the second and third targets and is not written
// here, so the targets cannot be computed from the index alone.
constexpr uint32_t palette_targets[5] = {0x380400, 0x380800, 0x381000, 0x381400, 0x381800};

// Names the one additional group of steps a round needs. A round takes at most one group, as the
// value is compared for equality and not used as a bit set.
enum class Extra { none, structures, countdowns, walk_in };

// Writes one record to RAM and the video registers, then draws the background and builds the
// terrain grid. The record is a template argument, so each round gets its own instance, while
// extra is an ordinary argument. It relies on round_vars_init having run first, for instance to
// put stage_script_step back to 0.
template <const RoundStart& v> void run_round_start(Extra extra) {
    store_word(layer_ctrl_a2, v.layer_a2);
    store_word(layer_ctrl_b2, v.layer_b2);
    // A negative value leaves the register as it was. round_009ECC, for example, skips this one
    // and writes 0x2020 to layer_ctrl_b1.
    if (v.layer_b0 >= 0) store_word(layer_ctrl_b0, uint16_t(v.layer_b0));
    if (v.layer_b1 >= 0) store_word(layer_ctrl_b1, uint16_t(v.layer_b1));
    store_word(dsw3_port, v.priority); // the priority control on write

    constexpr uint16_t x = v.camera_x;
    for (uint32_t a : {camera::camera_x, camera::scroll_x, camera::camera_step_base_x,
                       tilemap_stream::layer_a_map_x, tilemap_stream::layer_b_map_x})
        store_word(a, x);
    // With camera_x at 0x180 the view centre becomes 0x200 and the grid origin, on the next line,
    // 0x100.
    store_word(camera::view_centre_x, uint16_t(x + 0x80));
    store_word(grid::grid_origin_x, uint16_t(x - 0x80));
    for (uint32_t a : {camera::camera_y, camera::scroll_y, camera::camera_step_base_y})
        store_word(a, 0x100);
    // Every round starts at Y 0x100, so the vertical values are constants: the centre is 0xA0
    // below it, the grid origin 0x40 above it and both layer maps 0x200 further on. run_scene uses
    // the same grid and map offsets.
    store_word(camera::view_centre_y, 0x1A0);
    store_word(grid::grid_origin_y, 0xC0);
    store_word(tilemap_stream::layer_a_map_y, 0x300);
    store_word(tilemap_stream::layer_b_map_y, 0x300);

    store_long(flow::stage_script_base, v.script);
    store_word(camera::scroll_limit_y, v.limit_y);
    store_word(camera::scroll_limit_left, v.limit_left);
    store_word(camera::scroll_limit_right, v.limit_right);
    store_word(grid::terrain_step, v.terrain);
    store_long(services::placement_list_ptr, v.placement);
    store_word(flow::round_result_offset, v.result_offset);
    // time_left is the copy that counts down, while the round timer leaves round_time_start alone.
    // The first step from 0x150 gives 0x149.
    store_word(flow::time_left, v.time);
    store_word(flow::round_time_start, v.time);
    // Puts the frame count back to 60, so the first second lasts a full 61 timer steps and takes
    // nothing over from the previous round.
    call(reset_second_counter);

    store_word(flow::low_time_music, v.low_time_music);
    store_word(flow::scene_index, v.scene);
    store_word(palette_bank, v.scene);
    store_word(flow::round_attr_bits, v.attr_bits);

    copy_palette_block(common_palette, 0x380000);
    for (uint32_t i = 0; i < 5; ++i) copy_palette_block(v.palettes[i], palette_targets[i]);

    // round_vars_init sets this byte to 0xFF, so the clear holds only because it comes later.
    if (extra == Extra::walk_in) store_byte(core::layer3_follows_camera, 0);
    call(draw_background_from_fixed_map);
    if (extra == Extra::walk_in) {
        // setup_walk_in_scene uses the same sequence: background, this flag value, then the tile
        // blocks.
        store_byte(tilemap_stream::playfield_scroll_flags, 9);
        call(draw_scene_tile_blocks);
    }
    // Comes after the grid origin and terrain_step stores, the order the scene set-ups keep too.
    call(build_terrain_grid);

    store_word(flow::results_start_x, v.results_x);
    store_word(flow::round_music, v.music);
    bool play = true;
    // The branch is taken when demo_mode is nonzero, which makes play false. round_music has been
    // stored by then, so it holds the round's number even when nothing is requested.
    if (!v.music_in_demo) play = !bne_s(test_word(core::demo_mode));
    if (play) {
        uint32_t d0 = ram_read16(flow::round_music);
        charge(16); // move.w round_music,d0
        // request_sound is called directly, so the cost of the jump is charged by hand.
        charge_jsr_abs_l();
        request_sound(d0);
    }
    store_word(players::bounce_sound_id, v.bounce_sound);

    if (extra == Extra::structures)
        for (uint32_t i = 0; i < 4; ++i) store_word(structure::structure_piece_mask + 2 * i, 0);
    if (extra == Extra::countdowns) {
        store_long(flow::done_bits_a, 0);
        store_long(flow::done_bits_b, 0);
        store_word(flow::countdown_cancel_flag, 0);
        store_word(flow::countdown_expired_flag, 0);
    }
    store_word(core::back_layer_ctrl, v.back_layer_ctrl);
    if (extra == Extra::walk_in) {
        // Three places 0x40 apart. Against the camera X of 0x1880 set by setup_walk_in_scene they
        // lie 0x40, 0x80 and 0xC0 from its left edge.
        store_word(flow::walk_in_start_x, 0x18C0);
        store_word(flow::walk_in_start_x + 2, 0x1900);
        store_word(flow::walk_in_start_x + 4, 0x1940);
        call(clear_turret_phase);
    }
    cycle_charge_return();
}

// The scroll limits 0x170 and 0x190 leave the camera 0x10 either way from its start at 0x180.
constexpr RoundStart round_0099F0 = {
    0x2101, 0x2101, -1, -1, 0, 0x180, 0x00E456,
    0x240, 0x170, 0x190, 0x00, 0x0164A4, 0x20, 0x150, 13, 0,
    0, {0x0F9000, 0x0F9400, 0x0F9800, 0x0F9C00, 0x0FA000}, 0x100, 8, false, 69, 0x8888};
constexpr RoundStart round_009B9A = {
    0x2101, 0x2101, -1, -1, 0, 0x680, 0x00E48E,
    0x2C0, 0x670, 0x690, 0x04, 0x016A14, 0x24, 0x180, 14, 4,
    0, {0x0FA400, 0x0FA800, 0x0FAC00, 0x0FB000, 0x0FB400}, 0x200, 9, true, 69, 0x8888};
// The only record that writes both optional layer registers and a nonzero priority. scene_0093A2
// repeats these video words and palettes, so a change to one usually concerns the other.
constexpr RoundStart round_009D2A = {
    0x2101, 0x3111, 0x0808, 0x4040, 0x20, 0xB80, 0x00E4C2,
    0x240, 0xB70, 0xB90, 0x10, 0x017134, 0x2C, 0x200, 15, 8,
    0, {0x0FB800, 0x0FBC00, 0x0FC000, 0x0FC400, 0x0FC800}, 0x300, 10, true, 68, 0x8888};
// Both side limits equal camera_x, so they leave no horizontal range, and this is the only record
// with attribute bits set.
constexpr RoundStart round_009ECC = {
    0x3101, 0x3111, -1, 0x2020, 0, 0x1280, 0x00E52A,
    0x100, 0x1280, 0x1280, 0x2C, 0x017F14, 0x28, 0x180, 16, 12,
    0x20, {0x0FCC00, 0x0FD000, 0x0FD400, 0x0FD800, 0x0FDC00}, 0x400, 11, false, 69, 0x8888};
// The side limits are 0x0E from the start position here, not 0x10. The last palette differs from
// the one scene_0095CA loads, although the other four match.
constexpr RoundStart round_00A080 = {
    0x3101, 0x2101, -1, 0x4040, 0, 0x1480, 0x00E5AA,
    0xEC0, 0x1472, 0x148E, 0x38, 0x018C14, 0x30, 0x240, 17, 16,
    0, {0x0FE000, 0x0FE400, 0x0FE800, 0x0FEC00, 0x0FF800}, 0x500, 12, false, 69, 0xA5A5};

constexpr uint32_t round_start_addresses[] = {0x0099F0, 0x009B9A, 0x009D2A, 0x009ECC,
                                              0x00A080, 0x00A33E, 0x00A340};
// The count is written by hand and must follow the length of the array above.
constexpr M68kCallSet round_start_set = {round_start_addresses, 7};

} // namespace

// 0x0099F0: round start of script 0x00E456: camera, limits, time, palettes, music (not in the demo)
// and the big structure's pieces cleared
void round_start_0099F0() { run_round_start<round_0099F0>(Extra::structures); }
// 0x009B9A: round start of script 0x00E48E: camera, limits, time, palettes and music
void round_start_009B9A() { run_round_start<round_009B9A>(Extra::none); }
// 0x009D2A: round start of script 0x00E4C2: layers, camera, limits, time, palettes and music
void round_start_009D2A() { run_round_start<round_009D2A>(Extra::none); }
// 0x009ECC: round start of script 0x00E52A: camera, limits, time, palettes, music (not in the demo)
// and the countdown objects' done bits cleared
void round_start_009ECC() { run_round_start<round_009ECC>(Extra::countdowns); }
// 0x00A080: round start of script 0x00E5AA: camera, limits, time, palettes, scene tile blocks,
// music (not in the demo) and the walk-in start places
void round_start_00A080() { run_round_start<round_00A080>(Extra::walk_in); }

// The addresses registered here must agree with those in round_start_addresses, through which
// start_round makes its call.
M68K_ROUTINE(0x0099F0, round_start_0099F0);
M68K_ROUTINE(0x009B9A, round_start_009B9A);
M68K_ROUTINE(0x009D2A, round_start_009D2A);
M68K_ROUTINE(0x009ECC, round_start_009ECC);
M68K_ROUTINE(0x00A080, round_start_00A080);

// Clears the state left by the previous round. The order matters around the HUD request, whose
// first word comes from the table and whose next two bytes are edited afterwards.
void round_vars_init() {
    store_all<round_variables>();
    uint32_t hud = text::hud_job_request;
    // Keeps only the low three bits of the third byte: 0xFD would become 0x05.
    ram_write8(hud + 2, ram_read8(hud + 2) & 0x07);
    charge(24); // andi.b #$07,abs.l
    store_byte(hud + 3, 0);
    // The byte was cleared just before, so it always ends as 0xF0, whatever start_new_game had set
    // in it.
    ram_write8(hud + 3, ram_read8(hud + 3) | 0xF0);
    charge(24); // ori.b #$F0,abs.l
    store_all<hud_variables>();
    call(build_draw_order_table);
    call(clear_line_scroll);
    cycle_charge_return();
}

void start_round() {
    // Must precede the table call, since the round's routine overrides some of these defaults,
    // such as layer3_follows_camera in the walk-in round.
    call(round_vars_init);
    M68kRegs regs{};
    uint16_t index = ram_read16(flow::round_index);
    charge(16 + 12); // move.w round_index,d0; lea round_start_table,a0
    call_from_table(round_start_set, flow::round_start_table, index, regs);
    cycle_charge_return();
}

// Resets the game-wide state, then turns each pending registration into an active player. It does
// not start the round itself; that is left to start_round.
void start_new_game() {
    store_word(core::game_active, 0xFFFF);
    store_word(text::hud_job_request, 0xD710);
    call(clear_object_slots);
    store_word(flow::round_index, 0);
    store_word(flow::game_over_flag, 0);
    // With the demo flag cleared, a following round start requests its music whatever
    // music_in_demo says.
    store_word(core::demo_mode, 0);
    store_byte(flow::script_end_flag, 0);
    // Both masks must be emptied before the loop, which only adds bits to them.
    store_byte(players::joined_players_mask, 0);
    store_byte(players::active_players_mask, 0);
    store_word(players::active_player_count, 0);
    store_word(camera::camera_x, 0x680);
    store_word(camera::camera_y, 0x100);
    store_word(players::entry_index, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        uint8_t bit = players::mask_bit(i);
        uint8_t pending = ram_read8(players::pending_players_mask);
        // The bit is cleared whether or not it was set, so a registration is used once. With
        // pending at 0x05, player 0 leaves 0x04, player 1 is skipped and player 2 leaves 0.
        ram_write8(players::pending_players_mask, uint8_t(pending & ~bit));
        charge(24); // bclr #i,abs.l
        // Tests the copy read before the clear, as memory no longer holds the bit.
        if (beq_s((pending & bit) == 0)) continue;
        uint32_t hud = text::hud_job_request + 3;
        // Players 0, 1 and 2 set 0x10, 0x20 and 0x40.
        ram_write8(hud, uint8_t(ram_read8(hud) | uint8_t(0x10 << i)));
        charge(24); // bset #4+i,abs.l
        for (uint32_t mask : {players::active_players_mask, players::joined_players_mask}) {
            ram_write8(mask, uint8_t(ram_read8(mask) | bit));
            charge(24); // bset #i,active_players_mask (then joined_players_mask)
        }
        // Drops requests left over for this player, who is entered directly below. The bits of
        // players who did not register stay untouched.
        for (uint32_t mask : {players::place_request_mask, players::respawn_request_mask}) {
            ram_write8(mask, uint8_t(ram_read8(mask) & ~bit));
            charge(24); // bclr #i,place_request_mask (then respawn_request_mask)
        }
        charge(4 + 12 + 12 + 12); // moveq #id,d0; lea slot,a0; lea record,a1; lea word,a2
        charge_jsr_abs_l();
        // Called after the masks are updated, so the player already counts as active and joined
        // during entry. The last argument is the player's own forced input word, two bytes per
        // player.
        enter_player_from_top(players::handler_id_of(i), players::slot_address(i),
                              players::record_address(i), core::forced_input_words + 2 * i);
    }
    cycle_charge_return();
}
