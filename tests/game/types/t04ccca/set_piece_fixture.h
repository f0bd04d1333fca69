// What the set piece's tests share: its state table, its ROM and its runs.
#pragma once

#include "tests/game/types/t04ccca/fixture.h"

namespace t04ccca_set_piece_test {

using namespace t04ccca_test;

constexpr uint32_t table = 0x04E98E;
constexpr uint16_t piece_type = 0x0150;
constexpr uint16_t companion_type = 0x0154; // the type of record 0x2CF0
constexpr uint32_t hitter = 0xFEC680;
constexpr uint16_t pool_count = 12;

inline SyntheticRom piece_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x2F60, 0x2590, 0x2720, 0x25B0, 0x3290, 0x3280, 0x3270, 0x31E0,
                             0x31F0, 0x2440, 0x2A00, 0x2A10, 0x2A20});
    put_typed_record(rom, 0x2CF0, companion_type);
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

inline void run(uint32_t a = own, int times = 1) { run_on(object_04E976_update, a, times); }

} // namespace t04ccca_set_piece_test
