// The speed tables the velocity and heading tests plant.
#pragma once

#include <cstdint>

#include "game/objects/objects.h"
#include "tests/game/objects_fixture.h"

namespace objects_test {

inline constexpr uint32_t table0 = 0x40000;

// Speed table t at table0 + 0x200 t: entry i = (t + 1) * 0x10000 + i * 0x100, negative for
// table 1.
inline SyntheticRom speed_rom() {
    SyntheticRom rom;
    for (uint32_t t = 0; t < 16; ++t) {
        uint32_t table = table0 + 0x200 * t;
        rom.put32(speed_table_pointers + 4 * t, table);
        for (uint32_t i = 0; i < 80; ++i) {
            uint32_t v = (t + 1) * 0x10000 + i * 0x100;
            rom.put32(table + 4 * i, t == 1 ? uint32_t(-int32_t(i + 1)) : v);
        }
    }
    return rom;
}

inline uint32_t entry(uint32_t t, uint32_t i) { return (t + 1) * 0x10000 + i * 0x100; }

} // namespace objects_test
