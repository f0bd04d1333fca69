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

} // namespace t0708e8_test
