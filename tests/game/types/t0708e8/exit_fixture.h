// Set-up of the tests of the round-exit objects, the counted spawner, the closing piece, the
// text pages, the palette animator, the followers, the movers, the colour cyclers and the
// relocation events, on the family's test ROM: the three player slots.
#pragma once

#include <cstdint>

#include "game/players/player_record.h"
#include "tests/game/types/t0708e8/fixture.h"

namespace t0708e8_test {

inline uint32_t player(uint32_t i) { return players::slot_address(i); }

// Player slot i present (or not) at (x, y), in play unless `out`.
inline void put_player(uint32_t i, bool here, uint16_t x = 0, uint16_t y = 0, bool out = false) {
    RamView ram;
    uint32_t s = player(i);
    ram.fill(s, 0x60, 0);
    ram.w16(s + slot::handler_id, here ? uint16_t(players::handler_id_of(i)) : 0);
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
    ram.w8(s + player_slot::player_state_bits, out ? player_state_bit::out_of_play : 0);
}

// Palette banks lo and hi: group list k (1-3) holds the colour (k << 16 | j) at entry j, so
// the colour a group load writes names its list and group.
inline void put_palette_banks(SyntheticRom& rom) {
    for (uint32_t bank : {0x00415Eu, 0x0041F4u}) rom.put32(bank, 0x0A1000);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t list = 0x0A2000 + 0x1000 * k;
        rom.put32(0x0A1000 + 4 * (k - 1), list);
        for (uint32_t j = 0; j < 0x400; ++j) rom.put32(list + 4 * j, k << 16 | j);
    }
}
// The colour apply_palette_group_hi wrote for `group_word` names its list and group.
inline bool palette_hi_shows(uint16_t group_word) {
    uint32_t group = group_word & 0x3FFF, list = group_word >> 14;
    return bus_read32(0x380A00 + 4 * (group & 0x7F)) == (list << 16 | group);
}
inline void clear_palette() {
    for (uint32_t a = 0x380400; a < 0x380C00; a += 2) bus_write16(a, 0);
}

} // namespace t0708e8_test
