// Set-up of the tests of the flyer, the event target, the touch trigger, the spawners, the
// carriers, the colour objects, the small movers and the background pieces, on the family's
// fixture: the family's sounds, the camera, players on the field and objects whose state word
// lies at another field.
#pragma once

#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/types/t062eb0/t062eb0.h"
#include "tests/game/types/t062eb0/fixture.h"

namespace stage_test {

using namespace family_test;

constexpr uint32_t player_slot_at(uint32_t n) {
    return 0xFEC620 + 0x60 * n;
} // players 0-2

// The family ROM with every sound id the family requests sending itself.
inline FamilyRom stage_rom(uint16_t child_count = 32) {
    FamilyRom r(child_count);
    for (uint16_t id : {0x1F, 0x30, 0x37, 0x56, 0x61, 0x62, 0x6A, 0x70})
        r.rom.put16(0x000B80 + 2 * id, id);
    return r;
}

// The whole-part words of the camera.
inline void put_camera(uint16_t x, uint16_t y) {
    ram_write16(camera::camera_x, x);
    ram_write16(camera::camera_y, y);
}

// Player n (0-2) on the field at (x, y), its slot otherwise clear.
inline void put_player(uint32_t n, uint16_t x, uint16_t y) {
    RamView ram;
    uint32_t s = player_slot_at(n);
    ram.fill(s, 0x60, 0);
    ram.w16(s + slot::handler_id, uint16_t(4 * (n + 1)));
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
    ram.w8(players::active_players_mask, uint8_t(ram.r8(players::active_players_mask) | 1 << n));
}

// A slot of the own type with its state word at `field` (the other fields clear) at (x, y).
inline void put_object_at(uint32_t s, uint32_t field, uint16_t state, uint16_t x = 200,
                          uint16_t y = 100) {
    put_object(s, 0, 0, x, y);
    ram_write16(s + field, state);
}

} // namespace stage_test
