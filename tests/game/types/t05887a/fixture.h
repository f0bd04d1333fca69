// Shared set-up of the family's tests, on the synthetic ROM of the handler family 0512F8's tests
// (own type in group 2, a child type in group 6, spawn records whose sprite code names the
// record, scores by index, sounds that send their own id): state tables planted per test, the
// players that the nearest-player search finds, and the collision cells that probes read.
#pragma once

#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/types/t05887a/t05887a.h"
#include "tests/game/types/t0512f8/fixture.h"

namespace family_05887a_test {

using namespace hp_test;

constexpr uint32_t player_1 = 0xFEC620; // player slots 1-3, 0x60 apart

// The family ROM with every sound id the family requests sending itself.
inline FamilyRom family_rom(uint16_t child_count = 32) {
    FamilyRom r(child_count);
    for (uint16_t id : {0x3C, 0x46}) r.rom.put16(0x000B80 + 2 * id, id);
    return r;
}

// Player p (0-2) on the field at (x, y).
inline void put_player(uint32_t p, uint16_t x, uint16_t y) {
    uint32_t s = player_1 + 0x60 * p;
    RamView ram;
    ram.w16(s + slot::handler_id, uint16_t(4 + 4 * p));
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
    ram.w8(players::active_players_mask, uint8_t(ram.r8(players::active_players_mask) | 1 << p));
}
inline void no_players() { ram_write8(players::active_players_mask, 0); }

// The collision grid's window from (0, 0) with the ring at its start, every cell free.
inline void clear_grid() {
    RamView ram;
    ram.w16(grid::grid_origin_x, 0);
    ram.w16(grid::grid_origin_y, 0);
    ram.w16(grid::grid_ring_offset, 0);
    ram.fill(grid::collision_grid, 0x4000, 0);
}
// The first level word of the cell that holds (x, y).
inline void put_cell(uint16_t x, uint16_t y, uint16_t word) {
    ram_write16(grid_cell_of(x, y), word);
}

} // namespace family_05887a_test
