// Shared set-up of the circling flyer's tests: speed tables whose entries tell their offset and
// nibble, the two animation lists, and a flyer whose states run the routines under test.
#pragma once

#include <cstdint>

#include "game/types/t062eb0/t062eb0.h"
#include "tests/game/types/t062eb0/stage_fixture.h"

namespace circling_flyer_test {

using namespace stage_test;

constexpr uint32_t flyer_table = 0x064FD6;
constexpr uint32_t speed_tables = 0x0A9000; // one table per speed nibble, 0x200 apart
constexpr uint32_t idle = 0x0650A8;

// Speed table of nibble k: the long at byte offset o is (o + 0x100 k) << 8, so a direction
// reads its own offset back and each nibble differs.
inline uint32_t table_long(uint32_t k, uint32_t o) {
    return (o + 0x100 * k) << 8;
}

inline FamilyRom flyer_rom() {
    FamilyRom rom = stage_rom();
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t t = speed_tables + 0x200 * k;
        rom.rom.put32(services::speed_table_pointers + 4 * k, t);
        for (uint32_t o = 0; o < 0x140; o += 4)
            rom.rom.put32(t + o, table_long(k, o));
    }
    for (uint16_t list : {0x5328, 0x5340}) // animation lists a and b: one code, then the end
        rom.rom.put16(0x060000u + list, list).put16(0x060002u + list, 0);
    return rom;
}

// V(d, s) of the planted tables, by the rule of velocity_from_direction.
struct V {
    int32_t x, y;
};
inline V v_of(uint8_t d, uint8_t s) {
    uint32_t o = uint32_t(uint8_t(d + 2) & 0xFC), k = s & 0x0F;
    int n = s >> 4;
    auto scale = [n](uint32_t v) { return n >= 6 ? int32_t(v << (n - 6)) : int32_t(v) >> (6 - n); };
    return {scale(table_long(k, o)), scale(table_long(k, o + 0x40))};
}

// A flyer at (3000, 1100) whose state 0x10 runs `routine` and state 0x14 `next`; the ROM is
// read where it lies, so states planted after the set-up count.
struct Flyer {
    FamilyRom rom;
    FamilyTest t;
    explicit Flyer(uint32_t routine, uint32_t next = idle) : rom(flyer_rom()), t(rom) {
        rom.state(flyer_table, 0x10, routine).state(flyer_table, 0x14, next);
        put_object(object, 0x10, 0, 3000, 1100);
    }
    uint16_t state() const { return ram_read16(object + slot::state); }
    uint8_t heading() const { return ram_read8(object + slot::heading); }
    bool alive() const { return ram_read16(object) != 0; }
    void update() { circling_flyer_update(object); }
    // Updates until the state word changes (at most `limit`).
    int updates_until_state_changes(int limit = 1000) {
        uint16_t s = state();
        int n = 0;
        while (state() == s && n < limit)
            update(), ++n;
        return n;
    }
};

} // namespace circling_flyer_test
