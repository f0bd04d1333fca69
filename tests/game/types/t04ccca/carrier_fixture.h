// Shared set-up of the player carriers' and the capture points' tests: a pool of eight slots
// for the records they spawn, the sound table, the palette lists and the player they carry.
#pragma once

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t04ccca/fixture.h"

namespace carrier_test {

using namespace t04ccca_test;

constexpr uint16_t pool_count = 8;
constexpr uint32_t player = 0xFEC620; // player slot 0

inline SyntheticRom family_rom() {
    SyntheticRom rom;
    put_children(rom, pool_count, {0x2920, 0x2710, 0x2CF0, 0x2D80, 0x31B0, 0x3A80, 0x3A90});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

} // namespace carrier_test
