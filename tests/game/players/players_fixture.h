// Shared set-up of the player tests: a synthetic ROM with a state table, sprite lists, the
// stick and velocity tables, a spawn pool and the sound table, and a RAM set-up of a camera at
// the collision grid's origin with a free grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/support/harness.h"

namespace players_test {

using namespace players;

constexpr uint32_t fx(double v) { return uint32_t(int32_t(v * 65536.0)); }

constexpr uint32_t p1 = 0xFEC620, p2 = 0xFEC680, p3 = 0xFEC6E0;
constexpr uint32_t r1 = 0xFF2800, r2 = 0xFF2860, r3 = 0xFF28C0;
constexpr uint32_t hitter = 0xFEFB60; // a slot of group 6
constexpr uint32_t follower_pool_first = 0xFF0760; // group 7, the spawned objects

// Sprite codes the planted lists give: state, frame and direction in one word.
constexpr uint16_t sprite_code_of(uint32_t state, uint32_t frame, uint32_t direction) {
    return uint16_t(state << 8 | frame << 4 | direction);
}
// The probe step the planted step table gives for a direction.
constexpr uint16_t step_of(uint32_t direction) { return uint16_t(0x1100 + direction); }

// Frame lists for states 0-127 with frames 0-7 and directions 0-7.
inline void put_sprite_lists(SyntheticRom& rom) {
    for (uint32_t s = 0; s < 128; ++s) {
        uint32_t frames = 0x0C0000 + 0x20 * s;
        rom.put32(player_sprite_table + 4 * s, frames);
        for (uint32_t f = 0; f < 8; ++f) {
            uint32_t list = 0x0C4000 + 0x100 * s + 0x10 * f;
            rom.put32(frames + 4 * f, list);
            for (uint32_t d = 0; d < 8; ++d) rom.put16(list + 2 * d, sprite_code_of(s, f, d));
        }
    }
}

// States of the test ROM: which routine each state number runs.
namespace player_state {
constexpr uint16_t follower = 0;      // 0x00C8E6
constexpr uint16_t one = 1;           // 0x00C0EC
constexpr uint16_t stand = 2;         // 0x00C0F4
constexpr uint16_t walk = 3;          // 0x00C0F4
constexpr uint16_t removal = 5;       // 0x00C2A8
constexpr uint16_t fall = 7;          // 0x00C868
constexpr uint16_t idle_a = 8;        // 0x00C2E8
constexpr uint16_t dead = 9;          // 0x00C2EA
constexpr uint16_t won = 10;          // 0x00C2EC
constexpr uint16_t gone = 11;         // 0x00C2EE
constexpr uint16_t drop = 12;         // 0x00C234
constexpr uint16_t rise = 13;         // 0x00C2F0
constexpr uint16_t down = 14;         // 0x00C352
constexpr uint16_t down_blink = 15;   // 0x00C89C
constexpr uint16_t freed = 16;        // 0x00D28A
constexpr uint16_t dropping = 17;     // 0x00C2E8
constexpr uint16_t arc_end = 18;      // 0x00C2E8
constexpr uint16_t unknown = 19;      // 0x00BEEF: no routine
constexpr uint16_t knock_set_up = 68; // +k: set-up k (68-83)
constexpr uint16_t entered = 87;      // 0x00C2E8
} // namespace player_state

constexpr uint32_t knock_set_up_address(uint32_t k) { return 0x00C388 + 0x4C * k; }
constexpr uint32_t knock_motion_address(uint32_t k) { return 0x00C39A + 0x4C * k; }

// Stick nibbles of the test ROM: 0 stands (direction unchanged), 1-8 walk in direction n - 1,
// 9 stands facing 6, 10 runs no step (direction 2).
inline void put_stick_tables(SyntheticRom& rom) {
    for (uint32_t n = 0; n < 16; ++n) {
        uint16_t d = n == 0 ? 0x8000 : n <= 8 ? uint16_t(n - 1) : n == 9 ? 6 : n == 10 ? 2 : 0x8000;
        uint32_t r = (n >= 1 && n <= 8) ? 0x00C17A : n == 10 ? 0x00BEEF : 0x00C144;
        rom.put16(stick_direction_table + 2 * n, d);
        rom.put32(stick_step_table + 4 * n, r);
    }
    // Walking velocities: a distinct pair per direction d, (d + 1) / 2 and d + 1 pixels.
    for (uint32_t d = 0; d < 8; ++d) {
        rom.put32(walk_velocity_table + 8 * d, fx(0.5 * (d + 1)));
        rom.put32(walk_velocity_table + 8 * d + 4, fx(1.0 + d));
    }
    for (uint32_t d = 0; d < 8; ++d) rom.put16(player_step_table + 2 * d, step_of(d));
}

// The state a hit gives for the player's direction and the hitter's sector (0, 2, ... 14): a
// knock-back set-up, a different kind for each pair up to a turn of 16.
constexpr uint16_t hit_state_of(uint32_t direction, uint32_t sector) {
    return uint16_t(player_state::knock_set_up + ((direction + sector / 2) & 15));
}
constexpr uint32_t knock_velocity_x(uint32_t sector) { return fx(-1.0 - sector); }
constexpr uint32_t knock_velocity_y(uint32_t sector) { return fx(2.0 + sector); }

inline void put_hit_tables(SyntheticRom& rom) {
    for (uint32_t d = 0; d < 8; ++d)
        for (uint32_t s = 0; s < 16; s += 2)
            rom.put16(hit_state_table + 16 * d + s, hit_state_of(d, s));
    for (uint32_t s = 0; s < 16; s += 2) {
        rom.put32(knockback_velocity_table + 4 * s, knock_velocity_x(s));
        rom.put32(knockback_velocity_table + 4 * s + 4, knock_velocity_y(s));
    }
}

inline void put_state_table(SyntheticRom& rom) {
    auto set = [&](uint32_t s, uint32_t a) { rom.put32(player_state_table + 4 * s, a); };
    for (uint32_t s = 0; s < 90; ++s) set(s, 0x00C2E8); // the table has 90 entries
    set(player_state::follower, 0x00C8E6);
    set(player_state::one, 0x00C0EC);
    set(player_state::stand, 0x00C0F4);
    set(player_state::walk, 0x00C0F4);
    set(player_state::removal, 0x00C2A8);
    set(player_state::fall, 0x00C868);
    set(player_state::dead, 0x00C2EA);
    set(player_state::won, 0x00C2EC);
    set(player_state::gone, 0x00C2EE);
    set(player_state::drop, 0x00C234);
    set(player_state::rise, 0x00C2F0);
    set(player_state::down, 0x00C352);
    set(player_state::down_blink, 0x00C89C);
    set(player_state::freed, 0x00D28A);
    set(player_state::unknown, 0x00BEEF);
    for (uint32_t k = 0; k < 16; ++k) {
        set(player_state::knock_set_up + k, knock_set_up_address(k));
        set(20 + 2 * k, knock_motion_address(k));
        set(51 + k, 0x00C848); // the settle
    }
}

// Spawn records 0x2CD0 (knock-back follower), 0x2C60 (drop object) and 0x3040-0x3060 (the
// players' followers) of one type in a pool of `slots` slots from follower_pool_first.
inline void put_spawns(SyntheticRom& rom, uint16_t slots = 4) {
    for (uint16_t offset : {0x2CD0, 0x2C60, 0x3040, 0x3050, 0x3060})
        objects_test::put_spawn_record(rom, offset, 0, 0, 0x40, 0x100, 0, 0, 0);
    objects_test::put_type(rom, 0x40, 0, 0, 0, 0x38, 0);
    objects_test::put_pool(rom, 0x38, follower_pool_first, slots, 0x60);
}

// Sound ids send their own number as the command.
inline void put_sounds(SyntheticRom& rom) {
    for (uint16_t id = 1; id < 0x80; ++id) rom.put16(core::sound_command_table + 2 * id, id);
}

inline SyntheticRom player_rom() {
    SyntheticRom rom;
    put_state_table(rom);
    put_sprite_lists(rom);
    put_stick_tables(rom);
    put_hit_tables(rom);
    put_spawns(rom);
    put_sounds(rom);
    return rom;
}

inline std::vector<uint8_t> sound_commands() {
    std::vector<uint8_t> out;
    for (const SoundWrite& w : sound_log()) out.push_back(w.command);
    return out;
}

// The camera at (cx, cy) with the collision grid's window at the world origin and its ring
// unrotated, so that world pixel (x, y) lies in cell ((x - 1) >> 3, (y - 1) >> 3).
inline void set_camera(const RoutineHarness& h, uint16_t cx, uint16_t cy) {
    h.ram.w32(camera::camera_x, uint32_t(cx) << 16);
    h.ram.w32(camera::camera_y, uint32_t(cy) << 16);
    h.ram.w16(camera::view_centre_x, uint16_t(cx + 128));
    h.ram.w16(camera::view_centre_x + 2, 0);
    h.ram.w16(camera::view_centre_y, uint16_t(cy + 160));
    h.ram.w16(camera::camera_y_reach, cy);
    h.ram.w16(grid::grid_ring_offset, 0);
    h.ram.w16(grid::grid_origin_x, 0);
    h.ram.w16(grid::grid_origin_y, 0);
}

inline uint32_t cell_address(uint32_t column, uint32_t row) {
    return grid::collision_grid + 4 * column + 256 * row;
}
// A blocking cell (level 0 word 0x0001, no cell type) at a cell of the grid.
inline void block_cell(const RoutineHarness& h, uint32_t column, uint32_t row) {
    h.ram.w16(cell_address(column, row), 0x0001);
}

// A present player: handler id, state, position, probing on the grid, in play.
inline void put_player(const RoutineHarness& h, uint32_t index, uint16_t state, uint16_t x,
                       uint16_t y) {
    uint32_t s = slot_address(index);
    h.ram.w16(s + slot::handler_id, uint16_t(handler_id_of(index)));
    h.ram.w16(s + slot::state, state);
    h.ram.w32(s + slot::x, uint32_t(x) << 16);
    h.ram.w32(s + slot::y, uint32_t(y) << 16);
    h.ram.w8(s + slot::flags, 0x69);
    h.ram.w16(record_address(index) + player_record::lives, 2);
    h.ram.w8(active_players_mask, uint8_t(h.ram.r8(active_players_mask) | mask_bit(index)));
}

// A routine harness on the player ROM with a game running and the sound commands captured.
struct Fixture {
    SyntheticRom rom = player_rom();
    RoutineHarness h{rom};
    Fixture() {
        capture_sound_commands();
        h.ram.w16(core::game_active, 1);
        set_camera(h, 0, 0);
    }
};

} // namespace players_test
