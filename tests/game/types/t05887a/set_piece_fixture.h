// Set-up of the set piece 0x05887A's tests, on the family's ROM (child spawns fill group 6 from
// its last slot down): the set piece's state table, a stage type whose handler id leads to
// 0x05BFFC, and helpers that count BCD scores in hundreds.
#pragma once

#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t05887a/fixture.h"

namespace set_piece_test {

using namespace family_05887a_test;

constexpr uint32_t set_piece_table = 0x058892; // the set piece's state table
constexpr uint16_t stage_type = 0x0064;        // handler id of the handler 0x05BFFC
constexpr uint16_t other_type = 0x0068;        // handler id of another handler
constexpr uint32_t stage_slot = own_slot(10);

// The family ROM with the stage type's and the other type's handler table entries.
inline FamilyRom set_piece_rom(uint16_t child_count = 32) {
    FamilyRom r = family_rom(child_count);
    r.rom.put32(runner::object_handler_table + stage_type, 0x05BFFC);
    r.rom.put32(runner::object_handler_table + other_type, 0x05D446);
    return r;
}

// A 0-terminated list of sprite codes for animate_object / step_animation_list.
inline void put_list(FamilyRom& r, uint32_t list, std::initializer_list<uint16_t> codes) {
    uint32_t a = list;
    for (uint16_t c : codes) {
        r.rom.put16(a, c);
        a += 2;
    }
    r.rom.put16(a, 0);
}

// Runs the set piece's handler on `s` n times.
inline void run(uint32_t s, int n = 1) {
    for (int i = 0; i < n; ++i)
        object_05887A_update(s);
}

// The BCD score of `hundreds` hundred points (below 100 hundred).
constexpr uint32_t hundreds_bcd(uint32_t hundreds) {
    return (hundreds / 10) << 12 | (hundreds % 10) << 8;
}

// The i-th slot that the child spawns fill (the pool's last slot first).
constexpr uint32_t spawned(uint32_t i) {
    return child_slot(31 - i);
}

} // namespace set_piece_test
