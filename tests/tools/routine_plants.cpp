#include "tests/tools/routine_plants.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "board/m68k.h"
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/results.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "game/players/players.h"
#include "game/text/text.h"
#include "game/playfield/playfield.h"
#include "game/types/t032e7c/composite_local.h"
#include "game/types/t05e384/colour_local.h"
#include "game/types/t05e384/homing_local.h"

namespace {

// The routines called directly. The title's hold and outro wait for the frame's end first, and
// end (entered with their timer at 1) in the next frame.
void title_hold(M68kRegs&) { run_title_hold(); }
void title_outro(M68kRegs&) { run_title_outro(); }
// The ending's loop runs each player's step on the player's slot (a0).
void player_ending_step(M68kRegs& r) { run_player_ending_step(r.a[0]); }

// The easing steps, on the object a0.
void ease_x(M68kRegs& r) {
    uint32_t x = 0;
    ease_to_target_x(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
}
void ease_y(M68kRegs& r) {
    uint32_t x = 0;
    ease_to_target_y(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
}

void player_panels(M68kRegs&) { update_player_panels(); }
void credit_prompts(M68kRegs&) { print_credit_prompts(); }
// The life step of the player's slot a0 and record a1.
void take_life(M68kRegs& r) { take_life_on_request(r.a[0], r.a[1]); }
// The heading of the object a0 snapped to its kind's table, and its velocity from it.
void snap_heading(M68kRegs& r) {
    uint32_t x = 0;
    quantise_heading(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], x);
}

// The reset entry's coin ratios and the column scroll's copy.
void coin_ratios(M68kRegs&) { set_coin_ratios(); }
void column_scroll(M68kRegs&) { copy_wave_to_column_scroll(); }
// A player's camera steps (a0 its slot, a1 its record) and its place by its partner.
void push_camera(M68kRegs& r) { push_camera_by_player(r.a[0], r.a[1]); }
void limit_scroll(M68kRegs& r) { limit_scroll_by_player(r.a[0], r.a[1]); }
void partner_place(M68kRegs& r) { place_player_at_partner(r.a[0]); }

constexpr DirectRoutine direct[] = {
    {"ease_to_target_x", m68k_thunk<ease_x>, 1},
    {"print_credit_prompts", m68k_thunk<credit_prompts>, 1},
    {"quantise_heading", m68k_thunk<snap_heading>, 1},
    {"ease_to_target_y", m68k_thunk<ease_y>, 1},
    {"run_player_ending_step", m68k_thunk<player_ending_step>, 1},
    {"run_title_hold", m68k_thunk<title_hold>, 3},
    {"run_title_outro", m68k_thunk<title_outro>, 3},
    {"take_life_on_request", m68k_thunk<take_life>, 1},
    {"update_player_panels", m68k_thunk<player_panels>, 1},
    {"copy_wave_to_column_scroll", m68k_thunk<column_scroll>, 1},
    {"set_coin_ratios", m68k_thunk<coin_ratios>, 1},
    {"push_camera_by_player", m68k_thunk<push_camera>, 1},
    {"limit_scroll_by_player", m68k_thunk<limit_scroll>, 1},
    {"place_player_at_partner", m68k_thunk<partner_place>, 1},
};

// Values of the slot that a0 holds.
void slot8(const M68kRegs& regs, uint32_t field, uint8_t value) {
    ram_write8(regs.a[0] + field, value);
}

// Every object slot free.
void free_slots() {
    for (uint32_t n = 0; n < object_slot_count; ++n)
        for (uint32_t k = 0; k < object_slot_size; ++k) ram_write8(object_slot_address(n) + k, 0);
}

// The title phase entered with its timer at 1, with or without credits, on a scene without
// objects.
void title_frame(uint16_t credits) {
    free_slots();
    ram_write32(sprite_list_end_a, sprite_list_a); // the lists as the last frame closed them
    ram_write32(sprite_list_end_b, sprite_list_b);
    for (uint32_t i = 0; i < draw_order_count; ++i) // the draw order of the free slots
        ram_write32(draw_order_table + 4 * i, object_slot_address(3 + i));
    ram_write16(attract::title_phase_timer, 1);
    ram_write16(core::total_credits, credits);
}

namespace seeker = t05e384_steps::seeker;

// 0x05ED82: its step timer run out, the move step's contact guard run out and the probe
// blocked (the tripled velocity), or not blocked.
void seeker_reaim(const M68kRegs& regs, uint8_t probe) {
    slot8(regs, seeker::step_timer, 0);
    slot8(regs, seeker::contact_guard, 0);
    slot8(regs, seeker::probe_result, probe);
}

void slot16(const M68kRegs& regs, uint32_t field, uint16_t value) {
    ram_write16(regs.a[0] + field, value);
}

// The cell of the lottery digits, one a player (0xFFFF for one not taking part).
void lottery_digits(uint16_t p1, uint16_t p2, uint16_t p3) {
    ram_write16(results::lottery_digits, p1);
    ram_write16(results::lottery_digits + 2, p2);
    ram_write16(results::lottery_digits + 4, p3);
}

// 0x04B35C in the lottery's seek (state 100), the cursor on `cell`, the target elsewhere.
void lottery_seek(M68kRegs& r, uint16_t cell) {
    slot16(r, results::sequencer_field::state, 100);
    slot16(r, results::sequencer_field::cursor, cell);
    slot8(r, results::sequencer_field::target, 11);
}

// 0x04B35C judging (state 32, its timer out), the players `in` taking part, `shot` the players
// whose shot is down this frame, the roll at `index` with `passes` passes left.
void judgement(M68kRegs& r, uint8_t in, uint8_t shot, uint8_t index, uint8_t passes) {
    slot16(r, results::sequencer_field::state, 32);
    slot16(r, results::sequencer_field::timer_b, 0);
    slot8(r, results::sequencer_field::roll_index, index);
    slot8(r, results::sequencer_field::roll_passes, passes);
    ram_write8(results::players, in);
    for (uint32_t p = 0; p < 3; ++p)
        ram_write8(core::player_inputs_new + 3 - p, shot & (1u << p) ? 0x10 : 0);
    ram_write16(flow::results_start_x, 0x500);
    ram_write8(core::three_player_cabinet, 0);
    for (uint32_t p = 0; p < 3; ++p) ram_write32(results::player_values + 4 * p, 0x1000 * (p + 1));
}

// The roll's planted entries: nonzero longs to this offset, where its zero long ends it.
constexpr uint8_t roll_end = 0x20;

// A player's ending step in `state`, its timer at `timer`, its list at `index`, ranked `rank`.
void ending_step(M68kRegs& r, uint16_t state, uint16_t timer, uint16_t index, uint16_t rank) {
    slot16(r, player_ending::state, state);
    slot16(r, player_ending::timer, timer);
    slot16(r, player_ending::list_index, index);
    slot16(r, player_ending::rank, rank);
    slot16(r, player_ending::panel_offset, 2);
    slot16(r, player_ending::result_block, 4); // the offset of a block in the table
}

// 0x0207EA after its swoop (state 100 of the body, the field at +0x30), the players `active`
// on the field, those of `low` at y 0x680 (the low edge), the others at 0x600.
void after_swoop(M68kRegs& r, uint8_t active, uint8_t low) {
    slot16(r, 0x30, 100);
    ram_write8(players::active_players_mask, active);
    for (uint32_t n = 0; n < 3; ++n)
        ram_write16(object_slot_address(n) + slot::y, low & (1u << n) ? 0x680 : 0x600);
}

// 0x035B40 past its intro (unit flags bit 0) in unit state `state`, at y `y`, its animation
// step timer (+0x34) at `timer` and its offset (+0x36) at `offset`, the master alive.
void composite_unit(M68kRegs& r, uint16_t state, uint16_t y, uint16_t timer, uint16_t offset) {
    slot8(r, composite_boss::unit::flags, 1);
    slot16(r, composite_boss::unit::state, state);
    slot16(r, slot::y, y);
    slot16(r, 0x34, timer);
    slot16(r, 0x36, offset);
    uint32_t master = object_slot_address(130);
    ram_write32(composite_boss_block::composite_boss_master_obj, master);
    ram_write8(master + slot::hit_points, 9);
}

// The partner slot of a hit, of hit class `hit_class`, at the slot a0 holds.
uint32_t hit_by(M68kRegs& r, uint8_t hit_class) {
    uint32_t partner = object_slot_address(r.a[0] == object_slot_address(200) ? 201 : 200);
    ram_write32(r.a[0] + slot::hit_partner, partner);
    ram_write8(partner + slot::hit_class, hit_class);
    ram_write8(partner + slot::hit_points, 1);
    return partner;
}

// 0x0614D0 in a frame whose count has bit 2 `bit`, its phase count (+0x32) at `phase`.
void blink_timed(M68kRegs& r, bool bit, uint16_t phase) {
    ram_write16(palette_bank, 0);
    ram_write8(core::vblank_count + 1, bit ? 0x04 : 0x03);
    slot16(r, t05e384_steps::colour::script_phase, phase);
}

// The easing of an object on the axis whose position, velocity and target longs are at
// `pos`, `vel`, `target`: from position 0x100000 by `distance`, at velocity `velocity`.
void easing(M68kRegs& r, uint32_t pos, uint32_t vel, uint32_t target, uint32_t distance,
            uint32_t velocity) {
    ram_write32(r.a[0] + pos, 0x100000);
    ram_write32(r.a[0] + target, 0x100000 + distance);
    ram_write32(r.a[0] + vel, velocity);
}
void ease_x_by(M68kRegs& r, uint32_t distance, uint32_t velocity) {
    easing(r, slot::x, slot::vel_x, slot::target_x, distance, velocity);
}
void ease_y_by(M68kRegs& r, uint32_t distance, uint32_t velocity) {
    easing(r, slot::y, slot::vel_y, slot::target_y, distance, velocity);
}

// 0x05D6B2 in a frame of its flight without the re-aim and the peer check (its rhythm word at
// +0x3A 0), its hit cooldown (+0x4A) run out and hit by an object of `hit_class`.
void chaser_hit(M68kRegs& r, uint8_t hit_class) {
    slot16(r, 0x3A, 0);
    slot8(r, 0x4A, 0);
    slot8(r, slot::hit_points, 20);
    hit_by(r, hit_class);
}

// The players' panels in a frame that draws them, each player's character in play in slot
// state `state` with `balls` balls, on a cabinet of two players.
void panels(uint16_t state, uint16_t balls) {
    ram_write16(text::hud_anim_counter, 4);
    ram_write8(core::three_player_cabinet, 0);
    for (uint32_t n = 0; n < 3; ++n) {
        ram_write16(players::slot_address(n), 4 * (n + 1)); // its handler id
        ram_write16(players::slot_address(n) + slot::state, state);
        ram_write8(players::record_address(n) + player_record::flags, 0);
        ram_write16(players::record_address(n) + player_record::balls, balls);
    }
}

// The credit prompts: one line shared by the players (the inverted DIP's bit 12 clear) or a
// line each, credits priced at two or more (the inverted low DIP byte's bit 7) or not, with
// `credits` credits and the slow and the fast blink in their phases `slow` and `fast`.
void prompts(bool shared, bool priced_two, uint16_t credits, uint8_t slow, uint8_t fast) {
    ram_write8(core::dip_high_inverted, shared ? 0x00 : 0x10);
    ram_write8(core::dip_low_inverted, priced_two ? 0x80 : 0x00);
    ram_write16(core::credits, credits);
    ram_write8(text::blink_phase_slow, slow);
    ram_write8(text::blink_phase_fast, fast);
    ram_write8(core::three_player_cabinet, 1);
}

// Player 1's life step, a life's loss asked for or not, with `lives` lives in reserve.
void life_step(M68kRegs& r, bool asked, uint16_t lives) {
    r.a[0] = players::slot_address(0);
    r.a[1] = players::record_address(0);
    ram_write8(r.a[0] + player_slot::player_state_bits,
               asked ? player_state_bit::life_loss : 0);
    ram_write16(r.a[1] + player_record::lives, lives);
}

// The first list byte of the gun's animation (ROM 0x02EAE8, the byte after its first) on the
// planted ROM.
constexpr uint32_t gun_animation_step = 0x02EAE9;
constexpr uint8_t gun_animation_byte = 0x14;

// 0x02E7C0 in gun mode (+0x4F bit 0), in its firing state (+0x30 8), its animation timer
// (+0x34) run out at the list's start (+0x36 0), its sprite base (+0x32) such that the step
// shows `frame`.
void gun_fire(M68kRegs& r, uint16_t frame) {
    slot8(r, 0x4F, 1);
    ram_write32(r.a[0] + slot::link, object_slot_address(150));
    slot16(r, 0x30, 8);
    slot16(r, 0x34, 0);
    slot16(r, 0x36, 0);
    slot16(r, 0x32, uint16_t(frame - gun_animation_byte));
}

// The slots of runner group 4, the pool of every spawn on the planted ROM, all free.
void free_pool() {
    for (uint32_t n = 0; n < object_groups[4].count; ++n)
        ram_write16(object_groups[4].first + object_slot_size * n, 0);
}

// 0x02D968 above the camera's limit, its timer (+0x36) run out, its pool free and its linked
// object's published byte `linked`.
void counting_spawn(M68kRegs& r, uint8_t linked) {
    ram_write32(camera::camera_y, 0x04000000);
    slot16(r, 0x36, 0);
    free_pool();
    uint32_t link = object_slot_address(r.a[0] == object_slot_address(60) ? 61 : 60);
    ram_write32(r.a[0] + slot::link, link);
    ram_write8(link + slot::published_state, linked);
}

// The planted tile lists of the panel steps: eight tiles, then their end word.
constexpr uint16_t panel_end = 16;

// The boards of the joins' paths: the colour animator's script actions, the coin ratios, the
// column scroll's copy, the homing flyer's touch reaction, the edge spawner's sides, the keyed
// spawner's frames, the walker's and the bouncing homer's bounce, the player's action, camera
// steps and partner place, the multipart enemy's walk past its left bound and the riding
// turret's burst.

// The column scroll's copy with every other column on.
void column_enables() {
    for (uint32_t i = 0; i < 24; ++i) ram_write8(text::column_wave_enables + i, i & 1);
}

// 0x00173A past its first frame (+0x4F bit 0), its list step waiting (+0x31), its script's
// countdown (+0x37) run out at the pair at `position` (+0x36), on the first palette bank.
void animator_action(M68kRegs& r, uint8_t position) {
    ram_write16(palette_bank, 0);
    slot8(r, slot::anim_index, 1);
    slot8(r, 0x31, 5);
    slot8(r, 0x37, 0);
    slot8(r, 0x36, position);
}
// The planted pair of the animator's script whose action is 8 (the seeded ones hold 0 and 4).
constexpr uint32_t animator_pair_8 = 0x001882;

// The coin ratios with the inverted low DIP byte `low` and high byte `high`.
void coinage(uint8_t low, uint8_t high) {
    ram_write8(core::dip_low_inverted, low);
    ram_write8(core::dip_high_inverted, high);
}

// 0x06936A: its move gate (+0x4D) and hit gate (+0x4C) run out, its probe (+0x1F) clear and
// touched by an object of class `hit_class`.
void homing_touch(M68kRegs& r, uint8_t hit_class) {
    slot8(r, 0x4D, 0);
    slot8(r, 0x4C, 0);
    slot8(r, 0x1F, 0);
    hit_by(r, hit_class);
}

// 0x067FA8 in a running script, its countdown (+0x30) run out and the pool free, enemies from
// the sides or not, the edges `plus` and `minus` (+0x32, +0x33) blocked or not.
void edge_spawn(M68kRegs& r, bool sides, uint8_t plus, uint8_t minus) {
    ram_write8(flow::script_end_flag, 0);
    ram_write16(flow::event_running, 0);
    ram_write16(flow::side_spawn_mode, sides ? 0x100 : 0);
    slot16(r, 0x30, 0);
    slot8(r, 0x32, plus);
    slot8(r, 0x33, minus);
    free_pool();
}

// 0x0201B8 at the frame before `frame` (+0x30), its frame timer (+0x32) run out, the pool free.
void keyed_sequence(M68kRegs& r, uint16_t frame) {
    slot16(r, 0x30, uint16_t(frame - 1));
    slot16(r, 0x32, 0);
    free_pool();
}

// The look record of the walker and of the bouncing homer (+0x34) on the planted speed-code
// sectors, so that their lists lead to planted pointers.
void planted_look(M68kRegs& r) {
    ram_write32(r.a[0] + 0x34, services::speed_code_sectors - 0x40);
}

// 0x0278C8 with its turn timer (+0x4A) run out and its probe (+0x1F) on a marked cell; and
// 0x028E74 so, its contact timer and its contact there.
void marked_cell_bounce(M68kRegs& r) {
    planted_look(r);
    slot8(r, 0x4A, 0);
    slot8(r, 0x1F, 0x10);
}

// The player's action (0x00C062) in state 0, whose planted entry returns at once, hit by an
// object of class 3.
void player_hit(M68kRegs& r) {
    slot16(r, slot::state, 0);
    slot8(r, slot::hit_class, 3);
}

// Player 1 (a0, record a1) in play, at x 0x300 in a camera at x 0x100, moving right by
// 0x10000 with the request to the right at `request`, and up.
void camera_push(M68kRegs& r, uint32_t request) {
    r.a[0] = players::slot_address(0);
    r.a[1] = players::record_address(0);
    ram_write8(r.a[1] + player_record::flags, 0);
    ram_write8(r.a[0] + player_slot::player_state_bits, 0);
    ram_write32(r.a[1] + player_record::movement_x, 0x10000);
    ram_write32(r.a[1] + player_record::movement_y, 0xFFFF0000);
    ram_write16(r.a[0] + slot::x, 0x300);
    ram_write16(camera::camera_x, 0x100);
    ram_write32(camera::scroll_request_right, request);
}

// Player 1 in play, right of the view's centre with the left limit at `limit`.
void scroll_limit(M68kRegs& r, uint32_t limit) {
    r.a[0] = players::slot_address(0);
    r.a[1] = players::record_address(0);
    ram_write8(r.a[1] + player_record::flags, 0);
    ram_write32(r.a[0] + slot::x, 0x01200000);
    ram_write32(camera::camera_x, 0x01000000);
    ram_write32(camera::view_centre_x, 0x01000000);
    ram_write32(camera::scroll_step_limits + 4, limit);
}

// Player 1 placed at its first partner (the planted table's slot 150), in use, marked or not.
constexpr uint32_t first_partner = 150;
void at_partner(M68kRegs& r, uint8_t marked) {
    r.a[0] = players::slot_address(0);
    uint32_t partner = object_slot_address(first_partner);
    ram_write16(partner + slot::handler_id, 4);
    ram_write8(partner + slot::hit_class, marked);
}

// 0x0207EA in its left walk (state 8 at +0x30), its frame timer (+0x32) run out on frame 544
// (the next frame's x step on the seeded ROM is 0x6505), at an x that the step takes left of
// the band; the players on the field, left of it.
void walk_past_left(M68kRegs& r) {
    slot16(r, 0x30, 8);
    slot16(r, 0x32, 0);
    slot8(r, 0x4F, 0);
    slot16(r, slot::sprite_code, 0x220);
    slot16(r, slot::x, uint16_t(0x100 - 0x6505));
    ram_write8(players::active_players_mask, 7);
    for (uint32_t n = 0; n < 3; ++n) ram_write16(object_slot_address(n) + slot::x, 0x100);
}

// 0x05DE54 facing 0x60 (a heading whose turn-table entry toward itself is 0 on the seeded
// ROM), its aim target (+0x4A) on it, player 1 alone on the field 128 below it (the seeded
// ROM's angle to it, 0x5F, rounds to 0x60), the number seed one step from a result of 0 and
// the pool of its shots free.
void turret_burst(M68kRegs& r) {
    constexpr uint8_t heading = 0x60;
    slot8(r, slot::heading, heading);
    slot8(r, 0x4A, heading);
    slot16(r, slot::x, 0x200);
    slot16(r, slot::y, 0x200);
    ram_write8(players::active_players_mask, 1);
    ram_write16(players::slot_address(0) + slot::x, 0x200);
    ram_write16(players::slot_address(0) + slot::y, 0x280);
    ram_write16(core::random_seed, 0x10000 - 0x9E29);
    free_pool();
}

// 0x05076C with its timer (+0x32) run out, camera_y in the band that picks `pattern` (0: both
// steps, 1: the lower, 2: the upper: the planted ROM's pattern table), its count (+0x11) at 5
// and the pool free.
// The slot of the pool that a spawn of the free pool takes.
const uint32_t pincer_child = object_groups[4].first;
void pincer(M68kRegs& r, uint16_t pattern) {
    slot16(r, 0x32, 0);
    slot8(r, slot::hit_points, 5);
    ram_write32(camera::camera_y, uint32_t(992 + 32 * pattern) << 16);
    ram_write16(camera::view_centre_y, 0x400);
    free_pool();
}

// Each board's last member is what its run leaves on its path (tests/tools/routine_plants.h):
// mostly the state, timer, index or sprite its path writes; a bound on the run's cycles where
// the path's mark is in the video memory, or sets it apart from a path that writes the same.
constexpr PlantedBoard planted[] = {
    {"05076C", "pattern: both steps", [](M68kRegs& r) { pincer(r, 0); },
     slot_byte(slot::hit_points, 3)},
    {"05076C", "pattern: the lower step", [](M68kRegs& r) { pincer(r, 1); },
     ram_word(pincer_child + slot::y, 0x400 + 160)},
    {"05076C", "pattern: the upper step", [](M68kRegs& r) { pincer(r, 2); },
     ram_word(pincer_child + slot::y, 0x400 - 160)},
    {"run_title_hold", "no credits", [](M68kRegs&) { title_frame(0); },
     not_ram_byte(attract::title_credit_flag, 0xFF)},
    {"run_title_hold", "credits: the hold ends", [](M68kRegs&) { title_frame(2); },
     ram_byte(attract::title_credit_flag, 0xFF)},
    {"run_title_outro", "no credits", [](M68kRegs&) { title_frame(0); },
     not_ram_byte(attract::title_credit_flag, 0xFF)},
    {"run_title_outro", "credits: no message", [](M68kRegs&) { title_frame(2); },
     ram_byte(attract::title_credit_flag, 0xFF)},
    {"05ED82", "contact: tripled", [](M68kRegs& r) { seeker_reaim(r, 1); },
     slot_byte(seeker::contact_guard, 7)},
    {"05ED82", "contact guard out, no contact", [](M68kRegs& r) { seeker_reaim(r, 0); },
     slot_byte(seeker::contact_guard, 0).within(1500, 3500)},
    {"04B35C", "lottery step: the cell left marked",
     [](M68kRegs& r) { lottery_seek(r, 3), lottery_digits(0xFFFF, 3, 0xFFFF); },
     slot_word(0x3C, 3).within(1750, 1849)},
    {"04B35C", "lottery step: the cell left unmarked",
     [](M68kRegs& r) { lottery_seek(r, 3), lottery_digits(2, 0xFFFF, 4); },
     slot_word(results::sequencer_field::cursor, 4).within(1850, 2000)},
    {"04B35C", "lottery step: the wrap to cell 0, cell 9 left marked",
     [](M68kRegs& r) { lottery_seek(r, 9), lottery_digits(1, 0xFFFF, 9); },
     slot_word(0x3C, 9)},
    {"04B35C", "lottery step: from cell 0, on the target",
     [](M68kRegs& r) { lottery_seek(r, 0), lottery_digits(0, 0xFFFF, 0xFFFF),
                       slot8(r, results::sequencer_field::target, 1); },
     slot_word(results::sequencer_field::state, 104)},
    {"04B35C", "judgement: the roll shows its next entry",
     [](M68kRegs& r) { judgement(r, 1, 0, 4, 2); },
     slot_byte(results::sequencer_field::roll_index, 8)},
    {"04B35C", "judgement: the roll's end, a pass left",
     [](M68kRegs& r) { judgement(r, 1, 0, roll_end, 2); },
     slot_byte(results::sequencer_field::roll_passes, 1)},
    {"04B35C", "judgement: the roll's end, the last pass: one player judged",
     [](M68kRegs& r) { judgement(r, 1, 0, roll_end, 0); },
     slot_byte(results::sequencer_field::roll_passes, 0xFF)},
    {"04B35C", "judgement: a shot, one player against the score",
     [](M68kRegs& r) { judgement(r, 2, 2, 4, 3), ram_write32(flow::required_score, 0x1500); },
     slot_word(0x40, 0x0301)},
    {"04B35C", "judgement: a shot, one player in the final scene",
     [](M68kRegs& r) { judgement(r, 4, 4, 4, 3), ram_write16(flow::results_start_x, 0x600); },
     slot_word(0x40, 0x0101)},
    {"04B35C", "judgement: a shot, two players ranked",
     [](M68kRegs& r) { judgement(r, 3, 1, 4, 3); },
     slot_word(0x40, 0x0201)},
    {"04B35C", "judgement: a shot, three players on a three-player cabinet",
     [](M68kRegs& r) { judgement(r, 7, 4, 4, 3), ram_write8(core::three_player_cabinet, 1); },
     slot_word(0x40, 0x0203).within(1300, 1400)},
    {"04B35C", "judgement: a shot, two players in the final scene",
     [](M68kRegs& r) { judgement(r, 5, 1, 4, 3), ram_write16(flow::results_start_x, 0x600); },
     slot_word(0x40, 0x0103)},
    {"run_player_ending_step", "result panel: the timer runs",
     [](M68kRegs& r) { ending_step(r, 32, 3, 0, 2); },
     slot_word(player_ending::timer, 2)},
    {"run_player_ending_step", "result panel opens by a tile",
     [](M68kRegs& r) { ending_step(r, 32, 0, 4, 2); },
     slot_word(player_ending::list_index, 6)},
    {"run_player_ending_step", "result panel open: the frame and text",
     [](M68kRegs& r) { ending_step(r, 32, 0, panel_end, 2); },
     slot_word(player_ending::state, 36).within(2500, 3500)},
    {"run_player_ending_step", "result panel closes by a tile",
     [](M68kRegs& r) { ending_step(r, 36, 0, 2, 2); },
     slot_word(player_ending::list_index, 4)},
    {"run_player_ending_step", "result panel closed",
     [](M68kRegs& r) { ending_step(r, 36, 0, panel_end, 2); },
     slot_word(player_ending::state, 40)},
    {"run_player_ending_step", "band opens by a tile, second rank",
     [](M68kRegs& r) { ending_step(r, 44, 0, 6, 2); },
     slot_word(player_ending::list_index, 8).within(4000, 12000)},
    {"run_player_ending_step", "band by a tile, first rank: no fill",
     [](M68kRegs& r) { ending_step(r, 48, 0, 6, 1); },
     slot_word(player_ending::list_index, 8).within(0, 1000)},
    {"run_player_ending_step", "band open, second rank: the block erased",
     [](M68kRegs& r) { ending_step(r, 48, 0, panel_end, 2); },
     slot_word(player_ending::state, 52).within(700, 1000)},
    {"run_player_ending_step", "band open, first rank",
     [](M68kRegs& r) { ending_step(r, 44, 0, panel_end, 1); },
     slot_word(player_ending::state, 48).within(290, 350)},
    {"run_player_ending_step", "band closes by a tile, third rank",
     [](M68kRegs& r) { ending_step(r, 52, 0, 8, 3); },
     slot_word(player_ending::list_index, 10)},
    {"run_player_ending_step", "band closed, first rank",
     [](M68kRegs& r) { ending_step(r, 52, 0, panel_end, 1); },
     slot_word(player_ending::state, 56)},
    {"run_player_ending_step", "band closed, second rank",
     [](M68kRegs& r) { ending_step(r, 52, 0, panel_end, 2); },
     slot_word(player_ending::state, 60).within(290, 350)},
    {"run_player_ending_step", "winner's picture by a tile",
     [](M68kRegs& r) { ending_step(r, 68, 0, 10, 1); },
     slot_word(player_ending::list_index, 12)},
    {"run_player_ending_step", "winner's picture shown",
     [](M68kRegs& r) { ending_step(r, 68, 0, panel_end, 1); },
     slot_word(player_ending::state, 72).within(20000, 40000)},
    {"run_player_ending_step", "winner's band closes by a tile",
     [](M68kRegs& r) { ending_step(r, 72, 0, 12, 1); },
     slot_word(player_ending::list_index, 14)},
    {"run_player_ending_step", "winner's band closed",
     [](M68kRegs& r) { ending_step(r, 72, 0, panel_end, 1); },
     slot_word(player_ending::state, 60).within(200, 289)},
    {"0207EA", "after the swoop: no player on the field",
     [](M68kRegs& r) { after_swoop(r, 0, 7); },
     slot_word(0x30, 0x3C).within(2640, 2720)},
    {"0207EA", "after the swoop: players high", [](M68kRegs& r) { after_swoop(r, 7, 0); },
     slot_word(0x30, 0x3C).within(2560, 2639)},
    {"0207EA", "after the swoop: player 1 low", [](M68kRegs& r) { after_swoop(r, 1, 1); },
     slot_word(0x30, 0x58).within(3054, 3100)},
    {"0207EA", "after the swoop: player 2 low, player 1 high",
     [](M68kRegs& r) { after_swoop(r, 3, 2); },
     slot_word(0x30, 0x58).within(3000, 3053)},
    {"0207EA", "after the swoop: player 3 low, player 2 high",
     [](M68kRegs& r) { after_swoop(r, 6, 4); },
     slot_word(0x30, 0x58).within(3101, 3250)},
    {"035B40", "unit idle: its animation steps",
     [](M68kRegs& r) { composite_unit(r, 20, 0x700, 0, 2); },
     slot_word(0x36, 4).within(380, 420)},
    {"035B40", "unit idle: its animation waits",
     [](M68kRegs& r) { composite_unit(r, 20, 0x700, 5, 2); },
     slot_word(0x34, 4)},
    {"035B40", "unit rise in the band", [](M68kRegs& r) { composite_unit(r, 36, 0x700, 0, 2); },
     slot_word(0x34, 0).within(1750, 1810)},
    {"035B40", "unit rise below the band: its animation steps",
     [](M68kRegs& r) { composite_unit(r, 36, 0x690, 0, 2); },
     slot_word(0x36, 4).within(1880, 1950)},
    {"035B40", "unit rise below the band: its animation holds",
     [](M68kRegs& r) { composite_unit(r, 36, 0x690, 0, 6); },
     slot_word(0x36, 6).within(1800, 1880)},
    // The clock runs as below the band; the second compare (cmpi.w #$730,d0 8, bcc.s taken
    // 10, after the first's bcs.s not taken 8) takes 16 cycles more than the way out below the
    // band (bcs.s taken 10), so the run's time tells the two apart.
    {"035B40", "unit rise above the band: its animation waits",
     [](M68kRegs& r) { composite_unit(r, 36, 0x740, 3, 2); },
     slot_word(0x34, 2).within(1737, 1751)},
    {"035B40", "unit rise past its top", [](M68kRegs& r) { composite_unit(r, 36, 0x600, 0, 6); },
     slot_word(composite_boss::unit::state, 40)},
    {"035B40", "unit return: its animation holds",
     [](M68kRegs& r) { composite_unit(r, 40, 0x700, 0, 0); },
     slot_word(composite_boss::unit::state, 20).within(500, 650)},
    {"035B40", "unit return: its animation steps",
     [](M68kRegs& r) { composite_unit(r, 40, 0x700, 0, 4); },
     slot_word(0x34, 8).within(650, 800)},
    {"035B40", "unit launch: the sound and both spawns",
     [](M68kRegs& r) { composite_unit(r, 32, 0x700, 5, 2), free_pool(); },
     slot_word(composite_boss::unit::state, 36).within(2000, 2600)},
    {"03471A", "contact of class 0", [](M68kRegs& r) { hit_by(r, 0); },
     slot_word(0x30, 3)},
    {"03471A", "contact of class 5", [](M68kRegs& r) { hit_by(r, 5); },
     slot_word(0x30, 0x20)},
    {"03471A", "contact of class 3: no end", [](M68kRegs& r) { hit_by(r, 3); },
     cycles_within(60, 100)},
    {"03471A", "no contact", [](M68kRegs& r) { slot16(r, slot::hit_partner, 0),
                                               slot16(r, slot::hit_partner + 2, 0); },
     cycles_within(0, 59)},
    {"0614D0", "first list, phases left", [](M68kRegs& r) { blink_timed(r, true, 5); },
     slot_word(t05e384_steps::colour::script_phase, 4).within(600, 800)},
    {"0614D0", "second list, phases left", [](M68kRegs& r) { blink_timed(r, false, 5); },
     slot_word(t05e384_steps::colour::script_phase, 4).within(400, 599)},
    {"0614D0", "first list, the last phase", [](M68kRegs& r) { blink_timed(r, true, 0); },
     slot_word(t05e384_steps::colour::script_phase, 0xFFFF).within(1000, 1250)},
    {"0614D0", "second list, the last phase", [](M68kRegs& r) { blink_timed(r, false, 0); },
     slot_word(t05e384_steps::colour::script_phase, 0xFFFF).within(1300, 1600)},
    {"ease_to_target_x", "on its target", [](M68kRegs& r) { ease_x_by(r, 0, 0x10000); },
     slot_long(slot::x, 0x100000).within(0, 100)},
    {"ease_to_target_x", "snapped", [](M68kRegs& r) { ease_x_by(r, 0x1000, 0); },
     slot_long(slot::x, 0x101000)},
    {"ease_to_target_x", "snapped from below",
     [](M68kRegs& r) { ease_x_by(r, 0xFFFFF000, 0x10000); },
     slot_long(slot::x, 0x0FF000)},
    {"ease_to_target_x", "slow and far: damped",
     [](M68kRegs& r) { ease_x_by(r, 0x6000, 0); },
     slot_long(slot::vel_x, 0x6000)},
    {"ease_to_target_x", "fast: damped", [](M68kRegs& r) { ease_x_by(r, 0x1000, 0x30000); },
     slot_long(slot::vel_x, 0x19000)},
    {"ease_to_target_x", "fast backwards: damped",
     [](M68kRegs& r) { ease_x_by(r, 0xFFFFF000, 0xFFFD0000); },
     slot_long(slot::vel_x, 0xFFFE7000)},
    {"ease_to_target_y", "on its target", [](M68kRegs& r) { ease_y_by(r, 0, 0x10000); },
     slot_long(slot::y, 0x100000).within(0, 100)},
    {"ease_to_target_y", "snapped", [](M68kRegs& r) { ease_y_by(r, 0x1000, 0); },
     slot_long(slot::y, 0x101000)},
    {"ease_to_target_y", "snapped from below",
     [](M68kRegs& r) { ease_y_by(r, 0xFFFFF000, 0x10000); },
     slot_long(slot::y, 0x0FF000)},
    {"ease_to_target_y", "slow and far: damped",
     [](M68kRegs& r) { ease_y_by(r, 0x6000, 0); },
     slot_long(slot::vel_y, 0x6000)},
    {"ease_to_target_y", "fast: damped", [](M68kRegs& r) { ease_y_by(r, 0x1000, 0x30000); },
     slot_long(slot::vel_y, 0x19000)},
    {"ease_to_target_y", "fast backwards: damped",
     [](M68kRegs& r) { ease_y_by(r, 0xFFFFF000, 0xFFFD0000); },
     slot_long(slot::vel_y, 0xFFFE7000)},
    {"05D6B2", "flight: a push", [](M68kRegs& r) { chaser_hit(r, 2); },
     slot_byte(slot::hit_points, 19).within(2400, 2850)},
    {"05D6B2", "flight: a knock", [](M68kRegs& r) { chaser_hit(r, 5); },
     slot_byte(slot::hit_points, 19).within(2851, 3300)},
    {"04CA74", "the left half", [](M68kRegs& r) { slot16(r, results::display_field::player, 0); },
     slot_word(slot::sprite_code, 0x04AD)},
    {"04CA74", "the right half", [](M68kRegs& r) { slot16(r, results::display_field::player, 4); },
     slot_word(slot::sprite_code, 0x04AE)},
    {"04CA74", "neither half", [](M68kRegs& r) { slot16(r, results::display_field::player, 8); },
     cycles_within(0, 100)},
    {"print_credit_prompts", "shared: short of two, shown",
     [](M68kRegs&) { prompts(true, true, 1, 0xFF, 0); },
     cycles_within(600, 700)},
    {"print_credit_prompts", "shared: short of two, blank",
     [](M68kRegs&) { prompts(true, true, 1, 0, 0xFF); },
     cycles_within(455, 500)},
    {"print_credit_prompts", "shared: start, shown",
     [](M68kRegs&) { prompts(true, true, 3, 0, 0xFF); },
     cycles_within(501, 599)},
    {"print_credit_prompts", "shared: start, blank",
     [](M68kRegs&) { prompts(true, false, 0, 0xFF, 0); },
     cycles_within(400, 454)},
    {"print_credit_prompts", "a line each", [](M68kRegs&) { prompts(false, true, 1, 0, 0xFF); },
     cycles_within(3000, 6000)},
    {"take_life_on_request", "a life lost, lives left", [](M68kRegs& r) { life_step(r, true, 2); },
     ram_word(players::record_address(0) + player_record::lives, 1).within(130, 200)},
    {"take_life_on_request", "the last life lost", [](M68kRegs& r) { life_step(r, true, 0); },
     ram_word(players::record_address(0) + player_record::lives, 0).within(100, 135)},
    {"take_life_on_request", "no loss asked", [](M68kRegs& r) { life_step(r, false, 1); },
     ram_word(players::record_address(0) + player_record::lives, 1).within(0, 90)},
    {"quantise_heading", "kind 0: turned about",
     [](M68kRegs& r) { slot8(r, slot::mode_word + 1, 0x30); },
     slot_byte(slot::heading, 0x80)},
    {"quantise_heading", "kind 3: the table's snap",
     [](M68kRegs& r) { slot8(r, slot::mode_word + 1, 0x03); },
     slot_byte(slot::heading, 0x04)},
    {"update_player_panels", "a ball in use", [](M68kRegs&) { panels(5, 2); },
     cycles_within(8500, 9100)},
    {"update_player_panels", "balls left", [](M68kRegs&) { panels(0, 2); },
     cycles_within(9300, 9450)},
    {"update_player_panels", "no balls left", [](M68kRegs&) { panels(0, 0); },
     cycles_within(9150, 9299)},
    {"update_player_panels", "a frame between draws",
     [](M68kRegs&) { panels(5, 2), ram_write16(text::hud_anim_counter, 5); },
     cycles_within(0, 200)},
    {"02E7C0", "gun fires to +x", [](M68kRegs& r) { gun_fire(r, 0x98C); },
     slot_word(slot::sprite_code, 0x98C).within(1500, 3000)},
    {"02E7C0", "gun fires to -x", [](M68kRegs& r) { gun_fire(r, 0x98A); },
     slot_word(slot::sprite_code, 0x98A).within(1500, 3000)},
    {"02E7C0", "gun steps without firing", [](M68kRegs& r) { gun_fire(r, 0x990); },
     slot_word(slot::sprite_code, 0x990).within(0, 1000)},
    {"02D968", "counting spawner: the linked record", [](M68kRegs& r) { counting_spawn(r, 3); },
     slot_word(0x36, 0x40).within(3050, 3150)},
    {"02D968", "counting spawner: the plain record", [](M68kRegs& r) { counting_spawn(r, 0); },
     slot_word(0x36, 0x40).within(2950, 3049)},
    // The boards of the joins' paths.
    {"00173A", "script action 4", [](M68kRegs& r) { animator_action(r, 42); },
     slot_byte(0x36, 44).within(2600, 2710)},
    {"00173A", "script action 8", [](M68kRegs& r) { animator_action(r, 2); },
     slot_byte(0x36, 4).within(2711, 2800)},
    {"set_coin_ratios", "free play", [](M68kRegs&) { coinage(0x80, 0); },
     ram_long(core::coin_ratio, 0x00010001)},
    {"set_coin_ratios", "the coinage table, one ratio", [](M68kRegs&) { coinage(0x1B, 0x10); },
     ram_word(core::coin_ratio + 4, 6).within(150, 240)},
    {"set_coin_ratios", "the coinage table, two ratios", [](M68kRegs&) { coinage(0x1B, 0); },
     ram_word(core::coin_ratio + 4, 6).within(241, 330)},
    {"copy_wave_to_column_scroll", "columns on and off", [](M68kRegs&) { column_enables(); },
     cycles_within(2500, 4000)},
    {"06936A", "touched by a class 3 object", [](M68kRegs& r) { homing_touch(r, 3); },
     slot_byte(0x4C, 7)},
    {"067FA8", "from the sides: the plus side", [](M68kRegs& r) { edge_spawn(r, true, 0, 1); },
     slot_word(0x30, 9).within(2770, 2800)},
    {"067FA8", "the plus side", [](M68kRegs& r) { edge_spawn(r, false, 0, 1); },
     slot_word(0x30, 0x0B)},
    {"067FA8", "the minus side", [](M68kRegs& r) { edge_spawn(r, false, 1, 0); },
     slot_byte(0x33, 0xFF)},
    {"0201B8", "frame 29: the signal and the spawn", [](M68kRegs& r) { keyed_sequence(r, 29); },
     slot_word(0x30, 29).within(1195, 1300)},
    {"0201B8", "frame 14: the spawn", [](M68kRegs& r) { keyed_sequence(r, 14); },
     slot_word(0x30, 14).within(1100, 1194)},
    // The bounce sets the step count (+0x30) to 16, which the flight then counts once.
    {"0278C8", "a marked cell: the bounce", marked_cell_bounce,
     slot_byte(0x30, 0x0F)},
    {"028E74", "a marked cell: the bounce", marked_cell_bounce,
     slot_byte(0x30, 0x0F)},
    {"00C062", "hit: the step", player_hit,
     slot_word(slot::sprite_code, 0).within(400, 700)},
    {"push_camera_by_player", "right: the request raised",
     [](M68kRegs& r) { camera_push(r, 0); },
     ram_long(camera::scroll_request_right, 0x10000)},
    {"push_camera_by_player", "right: the request kept",
     [](M68kRegs& r) { camera_push(r, 0x20000); },
     ram_long(camera::scroll_request_right, 0x20000)},
    {"limit_scroll_by_player", "right: the left limit lowered",
     [](M68kRegs& r) { scroll_limit(r, 0x01000000); },
     ram_long(camera::scroll_step_limits + 4, 0x00D00000)},
    {"limit_scroll_by_player", "right: the left limit kept",
     [](M68kRegs& r) { scroll_limit(r, 0x00100000); },
     ram_long(camera::scroll_step_limits + 4, 0x00100000)},
    {"place_player_at_partner", "a marked partner: the search",
     [](M68kRegs& r) { at_partner(r, 1); },
     slot_word(0x1E, 0).within(150, 300)},
    {"0207EA", "walk left of the band: a run to the right", walk_past_left,
     slot_word(0x30, 20)},
    {"05DE54", "on the aim, in range: a burst", turret_burst,
     slot_word(0x34, 0x7FFF)},
};

// The long at `address` of the ROM image, as the program reads it (high byte first).
void put_rom_long(std::vector<uint8_t>& rom, uint32_t address, uint32_t value) {
    for (int k = 0; k < 4; ++k) rom[address + k] = uint8_t(value >> (24 - 8 * k));
}

} // namespace

const uint8_t* planted_rom(const uint8_t* seeded) {
    static const std::vector<uint8_t> rom = [seeded] {
        std::vector<uint8_t> image(seeded, seeded + program_rom_size);
        // Each pointer of the speed tables and of the speed-code sectors leads to 256 seeded
        // bytes of its own.
        for (uint32_t i = 0; i < 16; ++i)
            put_rom_long(image, services::speed_table_pointers + 4 * i, 0x010000 + 0x100 * i);
        for (uint32_t i = 0; i < 64; ++i)
            put_rom_long(image, services::speed_code_sectors + 4 * i, 0x011000 + 0x100 * i);
        // The first bank of both palette windows: its four lists lead to seeded colours.
        for (uint32_t tables : {palette_bank_tables_lo, palette_bank_tables_hi})
            put_rom_long(image, tables, 0x020010);
        for (uint32_t i = 0; i < 0x20; i += 4) put_rom_long(image, 0x020000 + i, 0x021000);
        // Every spawn record of type 0, whose pool is runner group 4's 16 slots.
        for (uint32_t at = 0; at < 0x4400; at += 16) {
            image[services::spawn_record_table + at + 6] = 0;
            image[services::spawn_record_table + at + 7] = 0;
        }
        image[services::object_type_table + 6] = 8;
        uint32_t pool = services::pool_table + 2 * 8, first = object_groups[4].first;
        put_rom_long(image, pool, first);
        image[pool + 4] = 0, image[pool + 5] = 15; // dbf count: 16 slots
        image[pool + 6] = 0, image[pool + 7] = object_slot_size;
        put_rom_long(image, pool + 8, first + 15 * object_slot_size);
        image[gun_animation_step] = gun_animation_byte;
        // Each heading kind's table: 64 seeded bytes of its own.
        for (uint32_t i = 0; i < 16; ++i)
            put_rom_long(image, services::heading_table_pointers + 4 * i, 0x023000 + 0x40 * i);
        // Every tile block of the first 256 a block of 2 by 2 tiles.
        for (uint32_t i = 0; i < 0x400; i += 4)
            put_rom_long(image, services::tile_block_table + i, 0x022000);
        image[0x022000] = 2, image[0x022001] = 2;
        put_rom_long(image, 0x022002, 0x022100);
        image[0x022006] = 0, image[0x022007] = 0;
        // The number roll: entries of 0x11 to its end, then its zero long.
        for (uint32_t i = 0; i < roll_end; i += 4)
            put_rom_long(image, results::roll_table + i, 0x11 * (i + 4));
        put_rom_long(image, results::roll_table + roll_end, 0);
        // The panel steps' tile lists: eight tiles each, then their end word.
        for (uint32_t list : {ending::panel_open_tiles, ending::panel_close_tiles})
            for (uint32_t i = 0; i <= panel_end; i += 2) {
                uint16_t tile = i == panel_end ? 0 : uint16_t(0x2100 + i);
                image[list + i] = uint8_t(tile >> 8);
                image[list + i + 1] = uint8_t(tile);
            }
        // The animator script's pair of action 8.
        image[animator_pair_8] = 1, image[animator_pair_8 + 1] = 8;
        // The pincer's patterns by camera band: both steps, the lower, the upper.
        put_rom_long(image, 0x0507AE, 0x050802);
        put_rom_long(image, 0x0507B2, 0x05080C);
        put_rom_long(image, 0x0507B6, 0x050836);
        put_rom_long(image, services::spawn_record_table + 0x2DF0 + 2, 0); // its child's offsets
        // Player state 0 a bare return; player 1's partners the slots 150 and 151.
        put_rom_long(image, players::player_state_table, 0x00C2E8);
        put_rom_long(image, players::partner_record_table, object_slot_address(first_partner));
        put_rom_long(image, players::partner_record_table + 4,
                     object_slot_address(first_partner + 1));
        return image;
    }();
    return rom.data();
}

std::span<const DirectRoutine> direct_routines() { return direct; }

std::span<const PlantedBoard> planted_boards() { return planted; }

// The unit idle, marked as if it launched: idle leaves its state at 20, never 36.
const PlantedBoard& missing_planted_board() {
    static const PlantedBoard board = {
        "035B40", "a board that misses its path: the unit idle marked as launched",
        [](M68kRegs& r) { composite_unit(r, 20, 0x700, 5, 2); },
        slot_word(composite_boss::unit::state, 36)};
    return board;
}
