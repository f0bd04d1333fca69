// Shared set-up of the carrier and turret tests: the family ROM with the type's state table
// planted per test, the own type's handler id leading to the carrier's handler, the turret's
// spawn record in the own group, pool 0x70 of four slots, animation lists by direction (the
// carrier's codes 0x0A00 + 0x10 d, the tumbling turret's 0x0B00 + 0x10 d), and a speed table
// whose entries tell direction 0x40's x and y.
#pragma once

#include "game/core/core.h"
#include "game/objects/runners.h"
#include "tests/game/types/t05887a/fixture.h"

namespace carrier_test {

using namespace family_05887a_test;

constexpr uint32_t state_table = 0x05D960;
constexpr uint32_t carrier = own_slot(0);
constexpr uint32_t turret = own_slot(1);
constexpr uint32_t loose_pool = 0xFF0800; // pool 0x70, 4 slots
constexpr uint32_t carrier_lists = 0x05DB0A;
constexpr uint32_t tumble_lists = 0x05E1B4;

inline FamilyRom carrier_rom(std::initializer_list<std::pair<uint16_t, uint32_t>> states,
                             uint16_t child_count = 32, uint16_t own_count = 24) {
    FamilyRom r(child_count, own_count);
    for (uint16_t id : {0x3C, 0x46}) r.rom.put16(0x000B80 + 2 * id, id);
    for (auto [s, routine] : states) r.state(state_table, s, routine);
    r.rom.put32(runner::object_handler_table + own_type, 0x05D94C);
    r.record(0x2550, 0, 0, own_type, 0, 0).record(0x2560).record(0x2720);
    objects_test::put_pool(r.rom, 0x70, loose_pool, 4, 0x60);
    for (uint32_t d = 0; d < 8; ++d) {
        uint32_t c = 0x0B1000 + 0x10 * d, t = 0x0B1100 + 0x10 * d;
        r.rom.put32(carrier_lists + 4 * d, c).put16(c, uint16_t(0x0A00 + 0x10 * d));
        r.rom.put16(c + 2, uint16_t(0x0A01 + 0x10 * d)).put16(c + 4, 0);
        r.rom.put32(tumble_lists + 4 * d, t).put16(t, uint16_t(0x0B00 + 0x10 * d));
        r.rom.put16(t + 2, uint16_t(0x0B01 + 0x10 * d)).put16(t + 4, 0);
    }
    // Direction 0x40: x long 2.0, y long 3.0 at scale 1 (speed byte high nibble 6).
    r.rom.put32(speed_table + 0x40, 0x00020000).put32(speed_table + 0x80, 0x00030000);
    return r;
}

// The object of the own type in `state` at (x, y) with its heading.
inline void put_pair_object(uint32_t s, uint16_t state, uint8_t heading = 0, uint16_t x = 300,
                            uint16_t y = 200, uint8_t hit_points = 0) {
    put_object(s, state, hit_points, x, y);
    ram_write8(s + slot::heading, heading);
}
// A carrier and its turret linked both ways.
inline void link_pair(uint32_t c = carrier, uint32_t t = turret) {
    ram_write32(c + slot::link, t);
    ram_write32(t + slot::link, c);
}
inline void update(uint32_t s) {
    uint32_t a0 = s;
    object_05D94C_update(a0);
}
// The random step gives `value` next.
inline void next_random(uint16_t value) {
    ram_write16(core::random_seed, uint16_t(value + 0x61D7));
}

// The turret's two muzzles.
constexpr uint32_t muzzle_a = 0x05DF78;
constexpr uint32_t muzzle_b = 0x05DFE0;

// The turret aiming in state 0x40 on its carrier, both at (300, 200), heading and aim target 0,
// its keep-alive long enough for the test.
inline void aiming_pair(FamilyTest& t, uint8_t hit_points = 9) {
    put_pair_object(carrier, 0x10, 0, 300, 200);
    put_pair_object(turret, 0x40, 0, 300, 200, hit_points);
    link_pair();
    t.h.ram.w16(turret + 0x30, 200);
    t.h.ram.w16(turret + 0x34, 0x7FFF);
    t.h.ram.w16(turret + 0x36, 0x7FFF);
}

// The turret's link holding its carrier at x 416.5 with attribute 0x12, or (stale) a slot that
// another object now holds, at the same place.
inline void put_link_holder(FamilyTest& t, bool stale) {
    t.h.ram.w16(carrier + slot::handler_id, stale ? child_type : own_type);
    t.h.ram.w32(carrier + slot::x, 0x01A08000);
    t.h.ram.w8(carrier + slot::sprite_attr, 0x12);
}

inline FamilyRom turret_rom() {
    FamilyRom rom = carrier_rom({{0x40, 0x05DE54}, {0x44, 0x05E10C}, {0x48, 0x05E13A},
                                 {0x4C, 0x05E224}, {0x50, 0x05E320}});
    rom.rom.put16(muzzle_a, 5).put16(muzzle_a + 2, uint16_t(-3));
    rom.rom.put16(muzzle_b, uint16_t(-7)).put16(muzzle_b + 2, 2);
    // Direction 0x80: x long 3.0 (shared with 0x40's y), y long 5.0.
    rom.rom.put32(speed_table + 0xC0, 0x00050000);
    return rom;
}

} // namespace carrier_test
