// Shared set-up of the small stage objects' tests: the pools of the group, the carrier's slot
// next to the slot under test and a carrier with its gun.
#pragma once

#include "game/types/t02df28/stage_local.h"
#include "tests/game/types/t02df28/fixture.h"

namespace t02df28_stage {

using namespace t02df28_test;

constexpr uint16_t own_type = 0x0048;
constexpr uint32_t carrier_slot = 0xFEC7A0; // group 0, next to the slot under test
constexpr uint32_t second_pool = 0xFF0760;  // group 7: the pool of record 0x3FC0
constexpr uint16_t second_type = 0x004C;

inline void carrier(uint32_t s, int calls = 1) { run<object_02E7C0_update>(s, calls); }
inline void video(uint32_t s, int calls = 1) { run<video_mode_object_update>(s, calls); }
inline void escort(uint32_t s, int calls = 1) { run<object_02EB1A_update>(s, calls); }
inline void preset(uint32_t s, int calls = 1) { run<object_02ECD4_update>(s, calls); }

// Pools: `first` slots of group 6 for every record but 0x3FC0, `second` slots of group 7 for
// 0x3FC0.
inline SyntheticRom stage_rom(uint16_t first = 8, uint16_t second = 4) {
    SyntheticRom rom;
    put_sound_table(rom);
    put_children(rom, first, {0x34B0, 0x34A0, 0x25C0});
    put_type(rom, second_type, 0, 0, 0, 0x18, 0);
    put_pool(rom, 0x18, second_pool, second, 0x60);
    put_spawn_record(rom, 0x3FC0, 0, 0, second_type, 0x3FC0, 0, 0, 0);
    return rom;
}

// A carrier at (0x200, 0x300) in `state` whose gun is the slot under test in gun mode.
inline void put_pair(RamView ram, uint16_t carrier_state, uint16_t gun_state) {
    put_object(ram, carrier_slot, own_type);
    ram.w16(carrier_slot + slot::x, 0x200);
    ram.w16(carrier_slot + slot::y, 0x300);
    ram.w16(carrier_slot + 0x30, carrier_state);
    ram.w32(carrier_slot + slot::link, own);
    put_object(ram, own, own_type);
    ram.w8(own + stage_objects::gun_flags, 1);
    ram.w16(own + 0x30, gun_state);
    ram.w32(own + slot::link, carrier_slot);
}

} // namespace t02df28_stage
