// Shared set-up of the family's tests, on the synthetic ROM of the handler family 0512F8's
// tests (own type in group 2 with a one-cell footprint, a child type in group 6, spawn records
// whose sprite code names the record, palette banks whose colours name list and group, scores
// by index, sounds that send their own id): the state tables and the extra sounds of this
// family, and the state byte +0x21 that three of its handlers dispatch on.
#pragma once

#include "game/flow/flow.h"
#include "game/types/t054130/t054130.h"
#include "tests/game/types/t0512f8/fixture.h"

namespace pods_test {

using namespace hp_test;

// The family ROM with every sound id this family requests sending itself.
inline FamilyRom pods_rom(uint16_t child_count = 32) {
    FamilyRom r(child_count);
    for (uint16_t id : {0x3C, 0x45}) r.rom.put16(0x000B80 + 2 * id, id);
    return r;
}

// A slot of the own type with the state byte `state` and the high byte `high` of the state word.
inline void put_byte_state_object(uint32_t s, uint8_t state, uint8_t high = 0,
                                  uint8_t hit_points = 0, uint16_t x = 200, uint16_t y = 100) {
    put_object(s, uint16_t(high << 8 | state), hit_points, x, y);
}

inline uint8_t state_byte_of(uint32_t s) { return ram_read8(s + 0x21); }

// n hundred points as the BCD long the planted score table pays (entry n pays n hundred).
inline uint32_t bcd_hundreds(uint32_t n) {
    uint32_t v = 0, shift = 8;
    for (; n; n /= 10, shift += 4) v |= (n % 10) << shift;
    return v;
}

} // namespace pods_test
