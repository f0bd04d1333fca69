// What the stage event controller's tests share: its state table, its ROM, the controller placed
// in a state, and one run of it.
#pragma once

#include "tests/game/types/t04ccca/fixture.h"

namespace t04ccca_controller_test {

using namespace t04ccca_test;

constexpr uint32_t table = 0x04F770;
constexpr uint16_t controller_type = 0x0110;
constexpr uint16_t pool_count = 8;

inline SyntheticRom controller_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x30D0, 0x2F60, 0x2CF0, 0x3A70});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

// The ROM of the clocked colour states and the timed spawners.
inline SyntheticRom states_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x30D0, 0x2F60, 0x3A70, 0x2DF0});
    put_palette_lists(rom);
    return rom;
}

// The controller at own in state 0x10, which selects `routine`.
inline void place_controller(SyntheticRom& rom, RamView ram, uint32_t routine,
                             uint16_t state = 0x10) {
    plant_state(rom, table, state, routine);
    place(ram, own, controller_type, state);
}

// One run with the carried result register d5.
inline void run_controller(uint32_t d5 = 0) {
    M68kRegs r{};
    r.a[0] = own;
    r.d[5] = d5;
    stage_event_controller_update(r);
}

} // namespace t04ccca_controller_test
