// A spawn that finds its pool full hands back address 0, where the ROM lies: its word +0x00
// reads as a handler id, +0x08 and +0x0C as the whole x and y. These helpers plant a
// non-object there, one whose type has a footprint and whose place lies on the grid, so that a
// routine going on through that address would stamp a footprint the grid shows, and compare the
// collision grid before and after a run.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/support/synthetic_rom.h"

namespace failed_spawn {

// The words at ROM 0x00, 0x08 and 0x0C: type `type` at (x, y).
inline void put_non_object(SyntheticRom& rom, uint16_t type, uint16_t x, uint16_t y) {
    rom.put16(0x00, type).put16(0x08, x).put16(0x0C, y);
}

// Every word of the collision grid (both levels), as it stands.
inline std::vector<uint16_t> grid_words() {
    std::vector<uint16_t> words;
    for (uint32_t a = grid::collision_grid; a < 0x1000000; a += 2) words.push_back(ram_read16(a));
    return words;
}

// The addresses of the grid words that differ from `before` (taken by grid_words).
inline std::set<uint32_t> changed_grid_words(const std::vector<uint16_t>& before) {
    std::set<uint32_t> changed;
    for (uint32_t k = 0; k < before.size(); ++k) {
        uint32_t a = grid::collision_grid + 2 * k;
        if (ram_read16(a) != before[k]) changed.insert(a);
    }
    return changed;
}

// The grid word that the object at `slot_address` stamped first (its +0x04).
inline uint32_t stamped_cell(uint32_t slot_address) {
    return grid::collision_grid + ram_read16(slot_address + slot::grid_cell);
}

// The grid words changed since `before` that none of the live slots among `slots` stamped (a
// footprint of one cell each): those of an object that is not there.
inline std::set<uint32_t> stray_grid_words(const std::vector<uint16_t>& before,
                                           const std::vector<uint32_t>& slots) {
    std::set<uint32_t> stray = changed_grid_words(before);
    for (uint32_t s : slots)
        if (ram_read16(s) != 0) stray.erase(stamped_cell(s));
    return stray;
}

// `count` slots of 0x60 bytes from `first`, with `more` after them.
inline std::vector<uint32_t> pool_slots(uint32_t first, uint32_t count,
                                        std::initializer_list<uint32_t> more = {}) {
    std::vector<uint32_t> slots;
    for (uint32_t k = 0; k < count; ++k) slots.push_back(first + 0x60 * k);
    slots.insert(slots.end(), more);
    return slots;
}

} // namespace failed_spawn
