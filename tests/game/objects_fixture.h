// Shared set-up of the object-service tests: a synthetic ROM with one spawn pool and helpers to
// read slots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/objects/objects.h"
#include "tests/support/harness.h"

using namespace services;

namespace objects_test {

constexpr uint32_t group6 = 0xFEFB60;

inline uint32_t slot_n(uint32_t first, uint32_t n) { return first + 0x60 * n; }

// A spawn record at spawn_record_table + offset.
inline void put_spawn_record(SyntheticRom& rom, uint32_t offset, uint16_t dx, uint16_t dy,
                             uint16_t type_id, uint16_t sprite, uint16_t param_hp,
                             uint16_t reactions, uint16_t state) {
    uint32_t r = spawn_record_table + offset;
    rom.put16(r + 2, dx).put16(r + 4, dy).put16(r + 6, type_id).put16(r + 8, sprite);
    rom.put16(r + 0x0A, param_hp).put16(r + 0x0C, reactions).put16(r + 0x0E, state);
}

// A type record for `type_id` in pool `pool`.
inline void put_type(SyntheticRom& rom, uint16_t type_id, uint16_t flags_heading,
                     uint16_t extents, uint16_t attr_margin, uint8_t pool, uint8_t hit_class,
                     uint16_t footprint = 0) {
    uint32_t t = object_type_table + 4u * type_id;
    rom.put16(t, flags_heading).put16(t + 2, extents).put16(t + 4, attr_margin);
    rom.put8(t + 6, pool).put8(t + 7, hit_class).put16(t + 0x0C, footprint);
}

// A pool descriptor for pool byte `pool`: count slots from `first`, `stride` apart.
inline void put_pool(SyntheticRom& rom, uint8_t pool, uint32_t first, uint16_t count,
                     int16_t stride, uint32_t post_spawn = 0x0015F4) {
    uint32_t d = pool_table + 2u * pool;
    uint32_t last = first + uint32_t(int32_t(stride) * (count - 1));
    rom.put32(d, first).put16(d + 4, uint16_t(count - 1)).put16(d + 6, uint16_t(stride));
    rom.put32(d + 8, last);
    rom.put32(post_spawn_routine_table + pool / 2, post_spawn);
}

// Speed-code lists for every sector: thresholds 16 px down to 1 px, steps of 1/16 px.
inline void put_speed_code_lists(SyntheticRom& rom) {
    for (uint32_t k = 0; k < 16; ++k) {
        rom.put32(0x30000 + 4 * k, (16 - k) << 16);
        rom.put32(0x30100 + 4 * k, 0x1000);
    }
    for (uint32_t s = 0; s < 16; ++s) {
        uint32_t r = speed_code_sectors + 16 * s;
        rom.put32(r, 0x30000).put32(r + 4, 0x30000).put32(r + 8, 0x30100).put32(r + 12, 0x30100);
    }
}

// Registers of a spawn call.
struct SpawnRegs {
    uint32_t d0 = 0, d1 = 0, a1 = 0xDEAD, a2 = 0, a3 = 0, z = 0;
};

} // namespace objects_test
