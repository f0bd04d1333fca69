// Shared set-up of the tests of the movers, the panels and the small stage objects: a
// synthetic ROM with one child pool for every spawn record, the sound table, and helpers that
// run a handler on a slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t02df28/t02df28.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t02df28_test {

using namespace family_test::one_pool;

// A pool of `count` slots for the child type, and spawn records of that type at the given
// offsets: dx, dy as given (0 by default), sprite code = the record offset, state 0.
inline void put_children(SyntheticRom& rom, uint16_t count, std::initializer_list<uint16_t> records,
                         uint16_t dx = 0, uint16_t dy = 0) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : records) put_spawn_record(rom, rec, dx, dy, child_type, rec, 0, 0, 0);
}

// The first live slot of the pool whose sprite code is `record`, or 0.
inline uint32_t child(uint16_t count, uint16_t record) {
    return family_test::first_child(pool_first, count, record);
}

// A live slot of type `type` with every other field 0.
inline void put_object(RamView ram, uint32_t slot_address, uint16_t type = 0x0048) {
    ram.fill(slot_address, 0x60, 0);
    ram.w16(slot_address + slot::handler_id, type);
}

class StageObjectTest : public SoundHookTest {};

} // namespace t02df28_test
