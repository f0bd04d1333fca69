// Shared set-up of the walker tests: a synthetic ROM with the walker's state tables, a look
// record, speed tables whose entries give the probe step of each direction, the angle tables,
// the collision grid window, and the walker in the first slot of group 2, run by its runner.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/players/player_record.h"
#include "tests/game/types/t0262a0/fixture.h"

namespace walker_test {

using namespace t0262a0_test;
using objects_test::put_speed_code_lists;

constexpr uint32_t state_table = 0x026B14;
constexpr uint32_t after_state_table = 0x026C14;
constexpr uint32_t knock_state_table = 0x027808;
constexpr uint32_t placements = 0x06407C;
constexpr uint32_t direction_scripts = 0x06438A;
constexpr uint32_t default_look = 0x0783EA;
constexpr uint32_t speed_class_table = 0x02718C;

// The state routines by name.
constexpr uint32_t nothing = 0x026B12, turn_and_dash = 0x026D14, turn_and_step = 0x026D7C,
                   turn_and_walk = 0x026DCC, roam_and_aim = 0x026E20,
                   roam_and_approach = 0x026EDE, fire_burst = 0x026FD0, pause = 0x027080,
                   pause_and_launch = 0x02709A, walk_count = 0x0270BC, start_script = 0x0270DA,
                   script_when_near = 0x027232, walk_script_enter = 0x02726C,
                   walk_script = 0x0272DA, script_toward_player = 0x0273D6,
                   script_at_random = 0x027410, walk_and_vanish = 0x027486,
                   stand_and_go = 0x02749E, walk_script_jump = 0x0274D2,
                   walk_and_stop_near = 0x027512, walk_and_halt = 0x0275C2,
                   fire_aimed_burst = 0x0275E0, wait_script = 0x027690, flight_a = 0x0278C8,
                   flight_b = 0x0279F6, carried_a = 0x027B24, carried_b = 0x027B68,
                   slide_to_rest = 0x027C36, start_blinking = 0x027C84, blink_out = 0x027CA0;
constexpr uint32_t take_hit = 0x0276D0;

// Fields of the walker.
constexpr uint32_t step_count = 0x30, tick_count = 0x31, anim_frame_time = 0x32,
                   launch_speed = 0x33, look = 0x34, script = 0x38, checkpoint_x = 0x3C,
                   checkpoint_y = 0x3E, release_y = 0x46, aim_dir = 0x48, target_heading = 0x49,
                   turn_timer = 0x4A, contact_timer = 0x4B, saved_state = 0x50;

// The look record and its lists.
constexpr uint32_t look_record = 0x050000;
constexpr uint32_t walk_list = 0x050100, flight_b_list = 0x050200, flight_a_list = 0x050300;
constexpr uint16_t stand_base = 0x0400, along_base = 0x0500, away_base = 0x0600;
constexpr uint16_t look_timing = 0x0370; // frame time 3, launch speed 0x70

// Speed tables. Every speed nibble but 8 reads the index table, whose long at byte offset 4i
// is i whole pixels: a direction d (rounded to 64 steps, offset o) gives x = o / 4 and
// y = o / 4 + 16 pixels, scaled by the speed's high nibble. Nibble 8 reads the uniform table,
// -1 pixel on both axes for every direction.
constexpr uint32_t index_table = 0x041000, uniform_table = 0x041200;
constexpr uint8_t walk_speed = 0x60; // the speed class of every animation frame: scale 1

// The slots of pool 0x70, the pool of a walker knocked along.
constexpr uint32_t knock_pool_first = 0xFF1360;
constexpr uint8_t knock_pool = 0x70;

// A second child type whose pool holds only two slots (for a burst that runs out mid-way).
constexpr uint16_t small_child_type = 0x0048;
constexpr uint8_t small_child_pool = 0x18; // descriptors lie 16 bytes apart
constexpr uint32_t small_pool_first = 0xFF1AE0;

// The partner slot of hit tests.
constexpr uint32_t partner = 0xFEFB60 + 0x60 * 20;

inline void route(SyntheticRom& rom, uint16_t state, uint32_t routine,
                  uint32_t after = nothing) {
    rom.put32(state_table + state, routine);
    rom.put32(after_state_table + state, after);
}

inline SyntheticRom walker_rom(std::initializer_list<std::pair<uint16_t, uint32_t>> routes = {}) {
    SyntheticRom rom;
    put_handlers(rom);
    put_sound_table(rom);
    for (uint32_t s = 0; s < 0x100; s += 4) route(rom, uint16_t(s), nothing);
    for (const auto& r : routes) route(rom, r.first, r.second);
    for (uint32_t n = 0; n < 16; ++n)
        rom.put32(services::speed_table_pointers + 4 * n, n == 8 ? uniform_table : index_table);
    for (uint32_t i = 0; i < 80; ++i) {
        rom.put32(index_table + 4 * i, i << 16);
        rom.put32(uniform_table + 4 * i, 0xFFFF0000);
    }
    for (uint32_t i = 0; i < 128; ++i) rom.put8(speed_class_table + i, walk_speed);
    for (uint32_t d = 0; d < 8; ++d) {
        rom.put32(look_record + 4 * d, walk_list);
        rom.put32(look_record + 0x20 + 4 * d, flight_b_list);
        rom.put32(look_record + 0x40 + 4 * d, flight_a_list);
    }
    rom.put16(look_record + 0x60, stand_base).put16(look_record + 0x62, along_base);
    rom.put16(look_record + 0x64, away_base).put16(look_record + 0x66, look_timing);
    put_list(rom, walk_list, {0x0101, 0x0102});
    put_list(rom, flight_b_list, {0x0201, 0x0202});
    put_list(rom, flight_a_list, {0x0301, 0x0302});
    return rom;
}

// The angle tables: for two objects on the same point, angle_to_point and its scaled form give
// the quadrant base byte + 192 (arctangent thresholds rising by 256 per entry).
inline void put_angle(SyntheticRom& rom, uint8_t angle) {
    for (uint32_t i = 2; i < 64; i += 2)
        rom.put16(services::arctan_table + 2 * i, uint16_t(i * 256));
    rom.put8(services::quadrant_base_table, uint8_t(angle - 192));
}

// A walker with the look record, standing at (x, y) in `state`.
inline void put_walker(RamView ram, uint16_t state, uint16_t x = 0x0200, uint16_t y = 0x0400) {
    ram.fill(own, 0x60, 0);
    ram.w16(own + slot::handler_id, walker_type);
    ram.w16(own + slot::x, x);
    ram.w16(own + slot::y, y);
    ram.w16(own + slot::state, state);
    ram.w32(own + look, look_record);
    ram.w8(own + anim_frame_time, 3);
}

// The view around the walker's default place, so that the cull keeps it.
inline void put_view(RamView ram, uint16_t centre_x = 0x0200, uint16_t camera_y = 0x0300) {
    ram.w16(camera::view_centre_x, centre_x);
    ram.w16(camera::view_centre_y, uint16_t(camera_y + 160));
    ram.w32(camera::camera_y, uint32_t(camera_y) << 16);
}

// A partner of class `cls` at (x, y) with `heading` and owner players.
inline void put_partner(RamView ram, uint8_t cls, uint8_t heading, uint16_t x = 0x0200,
                        uint16_t y = 0x0400, uint8_t owners = 0x0C) {
    ram.fill(partner, 0x60, 0);
    ram.w16(partner + slot::handler_id, child_type);
    ram.w8(partner + slot::hit_class, cls);
    ram.w8(partner + slot::owner_players, owners);
    ram.w8(partner + slot::heading, heading);
    ram.w16(partner + slot::x, x);
    ram.w16(partner + slot::y, y);
    ram.w32(own + slot::hit_partner, partner);
}

inline bool live(uint32_t a = own) { return ram_read16(a + slot::handler_id) != 0; }

} // namespace walker_test
