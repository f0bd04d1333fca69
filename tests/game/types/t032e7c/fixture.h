// Shared set-up of the layer boss group's tests: a synthetic ROM with the controller's, ending
// machine's and step phases' tables, one child pool for every spawn record, the sound table,
// and helpers that run a handler on a slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t032e7c/t032e7c.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t032e7c_test {

using namespace layer_boss_block;
using namespace family_test::one_pool;

// A ROM table of longs from `address`.
inline void put_longs(SyntheticRom& rom, uint32_t address, std::initializer_list<uint32_t> v) {
    for (uint32_t e : v) {
        rom.put32(address, e);
        address += 4;
    }
}

// A pool of `count` slots for the child type, and the records the group spawns: offsets 0,
// sprite code = the record offset.
inline void put_children(SyntheticRom& rom, uint16_t count) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : {0x2A80, 0x2A90, 0x2AA0, 0x2AB0, 0x2AC0, 0x2AD0, 0x2AE0, 0x2C40, 0x2E60,
                         0x2E70, 0x33B0, 0x35A0, 0x3910, 0x3AC0, 0x3AD0, 0x3B10, 0x39C0, 0x39D0,
                         0x39E0, 0x39F0, 0x33C0, 0x33D0, 0x33E0, 0x33F0}) {
        put_spawn_record(rom, rec, 0, 0, child_type, rec, 0x0000, 0x0000, 0);
    }
}

// The controller's, ending machine's, phase and cannon tables in the order of their addresses.
inline void put_boss_tables(SyntheticRom& rom) {
    put_longs(rom, 0x032E18,
              {0x032E9E, 0x032FB0, 0x033002, 0x033018, 0x033066, 0x03307A, 0x0330A2,
               0x0330DC, 0x033100, 0x033118, 0x033144, 0x033176, 0x0331A8, 0x0331CC,
               0x03320C, 0x03324C, 0x033278, 0x0332AA, 0x0332DC, 0x033306, 0x03332C});
    put_longs(rom, 0x033642, {0x0336C2, 0x033736, 0x0337CA, 0x03386C, 0x0338B8, 0x033970,
                              0x033A46, 0x033ABE, 0x033B26});
    put_longs(rom, 0x033666, {0x03379A, 0x03379A, 0x03379A, 0x03379C});
    put_longs(rom, 0x033CCE, {0x033D04, 0x033D44, 0x033D64, 0x033E3C, 0x033E6C});
    put_longs(rom, 0x03438A, {0x0343D8, 0x0343E0, 0x0343E8, 0x0343EA, 0x03443C, 0x03446C,
                              0x0344A6, 0x034508, 0x034574, 0x0345B0, 0x0345F4, 0x034624});
}

class LayerBossTest : public SoundHookTest {};

} // namespace t032e7c_test
