// Shared set-up of the family's tests, on the synthetic ROM of the handler family 0512F8's tests
// (own type in group 2 with a one-cell footprint and 100 points, a child type in group 6, spawn
// records whose sprite code names the record, sounds that send their own id): state tables
// planted by address, extra sounds, a tile block and the live children of a record.
#pragma once

#include <initializer_list>

#include "game/flow/flow.h"
#include "game/types/t062eb0/t062eb0.h"
#include "tests/game/types/t0512f8/fixture.h"

namespace family_test {

using namespace hp_test;

// The family ROM with `records` as child records and every sound in `sounds` sending itself.
inline FamilyRom family_rom(std::initializer_list<uint16_t> records = {},
                            std::initializer_list<uint16_t> sounds = {},
                            uint16_t child_count = 32) {
    FamilyRom r(child_count);
    for (uint16_t offset : records)
        r.record(offset);
    for (uint16_t id : sounds)
        r.rom.put16(0x000B80 + 2 * id, id);
    return r;
}

// A state table at `table` naming `routines` for the states 0, 4, 8, ...
inline void put_states(FamilyRom& r, uint32_t table, std::initializer_list<uint32_t> routines) {
    uint16_t state = 0;
    for (uint32_t routine : routines) {
        r.state(table, state, routine);
        state = uint16_t(state + 4);
    }
}

// Tile block `index` of one tile word `tile`, drawn at the first tile of the layer.
constexpr uint32_t tile_block_record = 0x0A6000;
inline void put_tile_block(FamilyRom& r, uint16_t index, uint16_t tile) {
    r.rom.put32(services::tile_block_table + index, tile_block_record);
    r.rom.put8(tile_block_record, 1).put8(tile_block_record + 1, 1);
    r.rom.put32(tile_block_record + 2, tile_block_record + 0x10).put16(tile_block_record + 6, 0);
    r.rom.put16(tile_block_record + 0x10, tile);
}

// Fills group 6 but its first `n` slots, which it frees.
inline void leave_free_child_slots(uint32_t n) {
    fill_child_pool();
    for (uint32_t i = 0; i < n; ++i)
        ram_write16(child_slot(i), 0);
}

} // namespace family_test
