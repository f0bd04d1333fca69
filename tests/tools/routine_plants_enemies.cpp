// The planted boards of the enemies' paths that the seeded boards miss: the panel strip, the
// composite boss's master and chains, the arena boss, the layer enemy with its arms and hands,
// the indexed pieces, the aiming and sweeping turrets, the timed-event target and the rising
// carrier. A board whose path reads ROM tables of its own runs on a copy of the planted ROM
// with those tables set.
#include <vector>

#include "board/m68k.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t032e7c/composite_local.h"
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t048bf0/t048bf0.h"
#include "game/types/t05e384/t05e384.h"
#include "tests/tools/routine_plants.h"
#include "tests/tools/routine_runs.h"

namespace {

void slot8(const M68kRegs& r, uint32_t field, uint8_t value) { ram_write8(r.a[0] + field, value); }
void slot16(const M68kRegs& r, uint32_t field, uint16_t value) {
    ram_write16(r.a[0] + field, value);
}
void slot32(const M68kRegs& r, uint32_t field, uint32_t value) {
    ram_write32(r.a[0] + field, value);
}

// A slot other than the one a0 holds, by its number.
uint32_t other_slot(const M68kRegs& r, uint32_t n) {
    uint32_t s = object_slot_address(n);
    return s == r.a[0] ? object_slot_address(n + 1) : s;
}

// Player 1 alone on the field, at (x, y).
void player_1_at(uint16_t x, uint16_t y) {
    ram_write8(players::active_players_mask, 1);
    ram_write16(players::slot_address(0) + slot::x, x);
    ram_write16(players::slot_address(0) + slot::y, y);
}

// The slots of runner group 4, the pool of every spawn on the planted ROM, all free.
void free_pool() {
    for (uint32_t n = 0; n < object_groups[4].count; ++n)
        ram_write16(object_groups[4].first + object_slot_size * n, 0);
}

// The long at `address` of the ROM image, as the program reads it (high byte first).
void put_long(std::vector<uint8_t>& rom, uint32_t address, uint32_t value) {
    for (int k = 0; k < 4; ++k) rom[address + k] = uint8_t(value >> (24 - 8 * k));
}

// The ROM tables the boards below read: the sweeping turret's player tests (longs by player)
// and its first test, the next two 0x14 bytes apart; its aim points (longs by player); the
// pieces' palette groups (words by index); the rising carrier's spawn list (record words).
constexpr uint32_t turret_player_tests = 0x05FD84, turret_first_test = 0x05FD9C;
constexpr uint32_t turret_player_aims = 0x05FD90;
constexpr uint32_t piece_palette_words = 0x0550DE;
constexpr uint32_t carrier_spawn_list = 0x064CF4, carrier_spawn_list_bytes = 14;

// The planted ROM with those tables set: the player tests lead to the turret's three tests,
// its aim points to the players' slots, and the turrets' facing of every aim angle is 8; every
// piece's palette group is group 0 and the footprint of type 0 (its word at the type table's
// +0x0C) one cell; the carrier's list holds the planted record at offset 0x10.
const uint8_t* enemies_rom() {
    static const std::vector<uint8_t> rom = [] {
        const uint8_t* planted = planted_rom(routine_run_rom());
        std::vector<uint8_t> image(planted, planted + program_rom_size);
        for (uint32_t p = 0; p < 3; ++p) {
            put_long(image, turret_player_tests + 4 * p, turret_first_test + 0x14 * p);
            put_long(image, turret_player_aims + 4 * p, players::slot_address(p));
        }
        for (uint32_t i = 0; i < 32; ++i) image[aim::facing_from_angle_table + i] = 8;
        for (uint32_t i = 0; i < 0x80; ++i) image[piece_palette_words + i] = 0;
        image[services::object_type_table + 0x0C] = 0;
        image[services::object_type_table + 0x0D] = 0;
        for (uint32_t i = 4; i < 10; ++i) image[services::footprint_table + i] = 0;
        for (uint32_t i = 0; i < carrier_spawn_list_bytes; i += 2)
            image[carrier_spawn_list + i] = 0, image[carrier_spawn_list + i + 1] = 0x10;
        return image;
    }();
    return rom.data();
}

// 0x03102A (the first copy's strip) shown with the nearest player on its line, in a frame
// of odd count: the strip blinks off.
void strip_near(M68kRegs&) {
    ram_write16(core::hud_jobs_hold, 0);
    ram_write32(camera::camera_y, 0x04000000);
    player_1_at(0x100, 0x400 + 184);
    ram_write8(core::vblank_count + 1, 1);
}

namespace cb = composite_boss;

// The composite boss's master at slot 130 (other than a0), alive, its step index `step`.
uint32_t composite_master(const M68kRegs& r, uint16_t step) {
    uint32_t m = other_slot(r, 130);
    ram_write32(composite_boss_block::composite_boss_master_obj, m);
    ram_write8(m + slot::hit_points, 9);
    ram_write8(composite_boss_block::composite_boss_flags, 0); // no new step
    ram_write16(composite_boss_block::composite_boss_step_index, step);
    return m;
}

// 0x0370FC a head (index +0x32 0) of side `side` easing back (state 44) on the beat.
void chain_head_ease(M68kRegs& r, uint8_t side) {
    composite_master(r, 0);
    slot16(r, cb::part::state, 44);
    slot8(r, cb::part::side, side);
    slot16(r, 0x32, 0);
    ram_write8(composite_boss_block::composite_boss_beat_counter, 0);
}

// 0x0363C8 (a0 the master) in no state routine (0x78), its flash run out, in step `step`, hit
// through the hit part by a class-1 hitter that its final reaction takes a point for.
void master_hit(M68kRegs& r, uint16_t step) {
    ram_write32(composite_boss_block::composite_boss_master_obj, r.a[0]);
    ram_write16(composite_boss_block::composite_boss_step_index, step);
    slot16(r, cb::master::state, 0x78);
    slot8(r, cb::master::pose, 2);
    slot8(r, cb::master::flash_timer, 0);
    slot8(r, cb::master::reaction_select, 8);
    slot8(r, slot::hit_points, 50);
    uint32_t part = other_slot(r, 131), hitter = other_slot(r, 133);
    ram_write32(composite_boss_block::composite_boss_hit_part_obj, part);
    ram_write32(part + slot::hit_partner, hitter);
    ram_write8(hitter + slot::hit_class, 1);
    ram_write8(hitter + slot::hit_points, 1);
}

// 0x048BF0 unfrozen, in `state`, its bits (+0x4F) `bits`.
void arena_boss(M68kRegs& r, uint16_t state, uint8_t bits) {
    ram_write16(round_bosses::large_enemy_048BF0_freeze, 0);
    slot16(r, 0x30, state);
    slot8(r, 0x4F, bits);
    slot8(r, 0x40, 0); // no flash
}

// 0x04A534 (the hand) in `state`, its bits (+0x4F) `bits`, hanging from an arm at slot 150.
void hand(M68kRegs& r, uint16_t state, uint8_t bits) {
    slot16(r, 0x30, state);
    slot8(r, 0x4F, bits);
    slot32(r, slot::link, other_slot(r, 150));
    slot8(r, 0x4E, 0); // no flash
    slot32(r, slot::hit_partner, 0);
}

// The hand swinging (its timer +0x35 run out) at angle 0x50 toward a target 0x90 it has not
// met, between 0x20 and 0xA0, its frame (+0x3B) 7.
void hand_swing(M68kRegs& r, uint16_t state, uint8_t bits) {
    hand(r, state, bits);
    slot8(r, 0x35, 0);
    slot8(r, 0x32, 0x50);
    slot8(r, 0x36, 0x90);
    slot8(r, 0x33, 0xA0);
    slot8(r, 0x34, 0x20);
    slot8(r, 0x3B, 7);
}

// The hand flying out (state 52) at (x, y), its cable's newest segment high above it, its
// frame (+0x3B) 7 swinging up (bit 1), so that the animation wraps.
void hand_fly_out(M68kRegs& r, uint16_t x, uint16_t y) {
    hand(r, 52, 0x02);
    uint32_t segment = other_slot(r, 151);
    slot32(r, 0x44, segment);
    ram_write16(segment + slot::y, 0x100);
    slot16(r, slot::x, x);
    slot16(r, slot::y, y);
    slot8(r, 0x3E, 5);
    slot8(r, 0x3B, 7);
}

// 0x049E54 (an arm) in `state`, its bits (+0x4F) `bits`, no damage handed in, no flash.
void arm(M68kRegs& r, uint16_t state, uint8_t bits) {
    slot16(r, 0x30, state);
    slot8(r, 0x4F, bits);
    slot8(r, 0x38, 0);
    slot8(r, 0x4E, 0);
    slot32(r, 0x44, other_slot(r, 160)); // its object A
}

// The second arm waiting (state 16) on its partner's signal, its hand B at (0x1000, 0x1000)
// and player 1 at (px, py).
void arm_signalled(M68kRegs& r, uint16_t px, uint16_t py) {
    arm(r, 16, 0x01);
    uint32_t other = other_slot(r, 161), b = other_slot(r, 162);
    slot32(r, 0x3C, other);
    ram_write8(other + 0x4F, 0x08);
    slot32(r, 0x48, b);
    ram_write16(b + slot::x, 0x1000);
    ram_write16(b + slot::y, 0x1000);
    player_1_at(px, py);
}

// 0x054D16's pieces: the piece of index `index`, in the first palette bank.
void piece(M68kRegs& r, uint8_t index) {
    board_state.program_rom = enemies_rom();
    ram_write16(palette_bank, 0);
    slot8(r, 0x20, index);
}

// 0x060EE4 (the aiming enemy's sweep to the end of its arc) at facing `facing`, turning down
// or not.
void sweep_to_end(M68kRegs& r, uint8_t facing, bool down) {
    slot8(r, 0x32, facing);
    slot8(r, 0x36, down ? 0x20 : 0);
}

// 0x05FCD0 (the sweeping turret's look-out) from player 1, alone on the field at (px, py),
// or with no player on the field; the turret at (0x800, 0x800).
void look_out(M68kRegs& r, uint16_t px, uint16_t py, bool on_field) {
    board_state.program_rom = enemies_rom();
    slot8(r, 0x3E, 0);
    slot8(r, 0x3F, 0);
    slot16(r, slot::x, 0x800);
    slot16(r, slot::y, 0x800);
    player_1_at(px, py);
    if (!on_field) ram_write8(players::active_players_mask, 0);
}

// 0x06587A (the timed-event target watching) past the event's releases, touched by a class-2
// hitter heading 0x80, the colour-script trigger at `trigger`.
void event_touch(M68kRegs& r, uint16_t trigger) {
    ram_write32(camera::camera_y, 0x04000000);
    ram_write16(flow::event_tick, 0x300);
    ram_write16(text::event_seconds, 5);
    ram_write16(colour_script::colour_script_trigger, trigger);
    free_pool();
    uint32_t p = other_slot(r, 200);
    slot32(r, slot::hit_partner, p);
    ram_write8(p + slot::hit_class, 2);
    ram_write8(p + slot::heading, 0x80);
    slot8(r, slot::hit_points, 5);
}

// 0x064DB4 (the rising carrier's release) in its first update, the stage list at `index`.
void carrier_release(M68kRegs& r, uint16_t index) {
    board_state.program_rom = enemies_rom();
    slot16(r, 0x36, 0);
    ram_write16(flow::spawn_list_index, index);
    free_pool();
}

// Each board's last member is what its run leaves on its path (tests/tools/routine_plants.h).
constexpr PlantedBoard planted[] = {
    {"03102A", "strip near the player: blinks off", strip_near,
     slot_word(slot::y, 0x4B0).within(7000, 9500)},
    {"0370FC", "head eases to its goal", [](M68kRegs& r) { chain_head_ease(r, 0); },
     slot_word(slot::vel_y, 0x007B)},
    {"0370FC", "side B head eases to its goal", [](M68kRegs& r) { chain_head_ease(r, 0xFF); },
     slot_word(slot::vel_y, 0xFFE9)},
    {"0363C8", "hit in step 6", [](M68kRegs& r) { master_hit(r, 6); },
     slot_byte(0x4E, 0x08)},
    {"0363C8", "hit in step 8", [](M68kRegs& r) { master_hit(r, 8); },
     slot_byte(0x4E, 0x10)},
    {"048BF0", "blinking, the sprite shown",
     [](M68kRegs& r) { arena_boss(r, 200, 0x80), slot16(r, slot::sprite_code, 0); },
     slot_word(slot::sprite_code, 0x0D60)},
    {"048BF0", "ring out, phase 2: target to the left",
     [](M68kRegs& r) {
         arena_boss(r, 60, 0);
         slot8(r, 0x35, 0), slot8(r, 0x38, 5), slot8(r, 0x32, 2);
         slot16(r, slot::x, 0x1000), slot16(r, slot::y, 0xF80);
         player_1_at(0xF00, 0xF80);
     },
     slot_word(0x30, 0x50)},
    {"04A534", "swing up, second arm's clamp",
     [](M68kRegs& r) { hand_swing(r, 16, 0x01); },
     slot_byte(0x32, 0x51)},
    {"04A534", "swing down, second arm's clamp",
     [](M68kRegs& r) { hand_swing(r, 32, 0x01); },
     slot_byte(0x32, 0x4F)},
    {"04A534", "fly out: the low limit", [](M68kRegs& r) { hand_fly_out(r, 0x1900, 0x900); },
     slot_word(slot::y, 0x958)},
    {"04A534", "fly out: the left limit", [](M68kRegs& r) { hand_fly_out(r, 0x1800, 0x960); },
     slot_word(slot::x, 0x18A0)},
    {"04A534", "fly back: ends swinging down",
     [](M68kRegs& r) { hand(r, 60, 0x02), slot16(r, 0x38, 0), slot8(r, 0x3E, 5); },
     slot_word(0x38, 0xFFFF)},
    {"049E54", "second arm aims: its limit", [](M68kRegs& r) { arm_signalled(r, 0x1000, 0x800); },
     slot_word(0x30, 4).within(1820, 1835)},
    {"049E54", "second arm aims within its limit",
     [](M68kRegs& r) { arm_signalled(r, 0x1800, 0x1000); },
     slot_word(0x30, 4).within(1836, 1850)},
    {"049E54", "second arm braces", [](M68kRegs& r) { arm(r, 48, 0x01); },
     slot_word(0x30, 0x34)},
    {"049E54", "second arm removed",
     [](M68kRegs& r) { arm(r, 100, 0x01), slot16(r, 0x32, 0); },
     slot_word(0x30, 0x68)},
    {"049864", "arms sent, a pause left",
     [](M68kRegs& r) { slot16(r, 0x30, 32), slot16(r, 0x36, 5), slot16(r, 0x32, 50),
                       slot8(r, 0x3F, 0x04); },
     slot_word(0x36, 4)},
    {"05515E", "destroyed, a low index",
     [](M68kRegs& r) {
         piece(r, 6);
         slot16(r, slot::hit_cooldown, 0), slot16(r, slot::aux_word, 0);
         slot8(r, slot::hit_points, 1);
         uint32_t p = other_slot(r, 200);
         slot32(r, slot::hit_partner, p);
         ram_write8(p + slot::hit_class, 1), ram_write8(p + slot::hit_points, 5);
     },
     cycles_within(2500, 4000)},
    {"0551BA", "countdown out, a low index",
     [](M68kRegs& r) { piece(r, 6), slot16(r, 0x4C, 0), slot16(r, slot::handler_id, 0); },
     slot_word(0x4C, 0xFFFF)},
    {"060EE4", "turning up from 14: the wrap", [](M68kRegs& r) { sweep_to_end(r, 14, false); },
     slot_byte(0x32, 0)},
    {"060EE4", "at the lower end", [](M68kRegs& r) { sweep_to_end(r, 4, true); },
     cycles_within(100, 150)},
    {"05FCD0", "a player in sight: an attack",
     [](M68kRegs& r) { look_out(r, 0x800, 0x900, true); },
     slot_byte(0x3E, 1)},
    {"05FCD0", "no player: the sweep goes on",
     [](M68kRegs& r) { look_out(r, 0x800, 0x900, false); },
     slot_byte(0x3E, 0).within(400, 800)},
    {"06587A", "a counted hit, the trigger raised", [](M68kRegs& r) { event_touch(r, 1); },
     ram_word(colour_script::colour_script_trigger, 3)},
    {"06587A", "a counted hit, the trigger set", [](M68kRegs& r) { event_touch(r, 0); },
     ram_word(colour_script::colour_script_trigger, 1)},
    {"064DB4", "the list's entry", [](M68kRegs& r) { carrier_release(r, 0); },
     slot_word(0x36, 1)},
};

} // namespace

std::span<const PlantedBoard> enemy_planted_boards() { return planted; }
