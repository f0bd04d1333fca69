// Shared set-up of the family's tests, on the synthetic ROM of the handler family 0512F8's
// tests (own type in group 2, a child type in group 6, spawn records whose sprite code names the
// record, scores, sounds that send their own id): the extra sounds and the one-cell footprints
// of this family, planted state tables, and a look-up of the slots linked to a parent.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/flow/flow.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0598c2/t0598c2.h"
#include "tests/game/types/t0512f8/fixture.h"

namespace composite_test {

using namespace hp_test;

struct CompositeRom : FamilyRom {
    explicit CompositeRom(uint16_t child_count = 32, uint16_t own_count = 24)
        : FamilyRom(child_count, own_count) {
        for (uint16_t id : {0x3C}) rom.put16(0x000B80 + 2 * id, id);
        // Footprints of one cell, mask bit 0, cell byte 0x5A (as the own type's).
        for (uint32_t f : {0x40u, 0x50u, 0xE0u, 0x100u, 0x210u, 0x220u, 0x230u}) {
            uint32_t a = services::footprint_table + f;
            rom.put16(a + 8, 1).put32(a + 0x0C, 0x0A0000);
        }
    }
    CompositeRom& at(uint32_t table, uint16_t s, uint32_t routine) {
        state(table, s, routine);
        return *this;
    }
};

// The live slot of group 2 or 6 other than `except` whose link is `parent` and whose state is
// `state`, or 0.
inline uint32_t linked_in_state(uint32_t parent, uint16_t state, uint32_t except = 0) {
    for (uint32_t i = 0; i < 24 + 32; ++i) {
        uint32_t s = i < 24 ? own_slot(i) : child_slot(i - 24);
        if (s != except && ram_read16(s) != 0 && ram_read32(s + slot::link) == parent &&
            ram_read16(s + slot::state) == state)
            return s;
    }
    return 0;
}

// Number of live slots of group 2 and 6.
inline uint32_t live_slots() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 24; ++i) n += ram_read16(own_slot(i)) != 0;
    for (uint32_t i = 0; i < 32; ++i) n += ram_read16(child_slot(i)) != 0;
    return n;
}

constexpr uint32_t table_0598c2 = 0x0598E0;
constexpr uint32_t table_05ab8c = 0x05ABB4;

inline void run_0598c2(uint32_t s, int calls = 1) {
    for (int k = 0; k < calls; ++k) {
        uint32_t a0 = s;
        composite_enemy_0598C2_update(a0);
        EXPECT_EQ(a0, s);
    }
}

inline void run_05ab8c(uint32_t s, int calls = 1) {
    for (int k = 0; k < calls; ++k) {
        uint32_t a0 = s;
        composite_enemy_05AB8C_update(a0);
        EXPECT_EQ(a0, s);
    }
}

// A member of a group: state, link, sprite and flash sprite.
inline void put_member(uint32_t s, uint16_t state, uint32_t parent, uint8_t hit_points = 1,
                       uint16_t sprite = 0x0D00, uint16_t flash_source = 0x0E01) {
    put_object(s, state, hit_points);
    ram_write32(s + slot::link, parent);
    ram_write16(s + slot::sprite_code, sprite);
    ram_write16(s + slot::flash_source, flash_source);
}

inline uint16_t draw_key_from_y(uint32_t s) {
    return uint16_t((ram_read16(s + slot::y) & 0x0FFF) |
                    (ram_read16(s + slot::sprite_attr) & 0x6000));
}

} // namespace composite_test
