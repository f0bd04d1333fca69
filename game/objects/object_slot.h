// The object slot record: 261 records of 0x60 bytes in work RAM from 0xFEC620, the game's
// own layout. Fields are addressed by byte offset from the slot's 68000 address; words and
// longs are big-endian, read and written through the byte-reversed work RAM image.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// The table and its runs.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t object_table = 0xFEC620; // slot 0
constexpr uint32_t object_slot_size = 0x60;
constexpr uint32_t object_slot_count = 261;
// The first player record, not a slot.
constexpr uint32_t object_table_end = object_table + object_slot_size * object_slot_count;

// 68000 address of slot n (0-260).
constexpr uint32_t object_slot_address(uint32_t n) { return object_table + object_slot_size * n; }

constexpr uint32_t player_slots = object_table; // slots 0-2, handler ids 4, 8, 12
constexpr uint32_t player_slot_count = 3;

// Runner groups: first slot and slot count.
struct ObjectGroup {
    uint32_t first;
    uint32_t count;
};
constexpr ObjectGroup object_groups[11] = {
    {0xFEC740, 27}, // group 0, slots 3-29
    {0xFED160, 24}, // group 1, slots 30-53
    {0xFEDA60, 24}, // group 2, slots 54-77
    {0xFEE360, 32}, // group 3, slots 78-109
    {0xFEEF60, 16}, // group 4, slots 110-125
    {0xFEF560, 16}, // group 5, slots 126-141
    {0xFEFB60, 32}, // group 6, slots 142-173
    {0xFF0760, 32}, // group 7, slots 174-205
    {0xFF1360, 20}, // group 8, slots 206-225
    {0xFF1AE0, 16}, // group 9, slots 226-241
    {0xFF2200, 16}, // group 10, slots 245-260
};
constexpr uint32_t fixed_slots = 0xFF20E0; // slots 242-244, one fixed routine each
constexpr uint32_t fixed_slot_count = 3;

// ---------------------------------------------------------------------------------------------
// Field offsets (from the slot's 68000 address).
// ---------------------------------------------------------------------------------------------

namespace slot {
constexpr uint32_t handler_id = 0x00;      // word: type id, a multiple of 4; 0 = free
constexpr uint32_t aux_word = 0x02;        // word, per type
constexpr uint32_t grid_cell = 0x04;       // word, collision-grid bookkeeping
constexpr uint32_t hit_class = 0x06;       // byte: 0 harmless, else a hitter
constexpr uint32_t owner_players = 0x07;   // byte: bits 2-3 the credited player record
constexpr uint32_t x = 0x08;               // long 16.16
constexpr uint32_t y = 0x0C;               // long 16.16
constexpr uint32_t spawn_param = 0x10;     // byte
constexpr uint32_t hit_points = 0x11;      // byte
constexpr uint32_t draw_key = 0x12;        // word
constexpr uint32_t sprite_attr = 0x14;     // byte: bits 5-7 sprite attributes
constexpr uint32_t cull_margin = 0x15;     // byte
constexpr uint32_t view_extent_x = 0x16;   // byte
constexpr uint32_t view_extent_y = 0x17;   // byte
constexpr uint32_t hit_partner = 0x18;     // long: slot address or 0
constexpr uint32_t step_xy = 0x1C;         // word: two signed bytes x (+0x1C), y (+0x1D)
constexpr uint32_t mode_word = 0x1E;       // word
constexpr uint32_t state = 0x20;           // word: offset into the handler's state table
constexpr uint32_t flash_code = 0x22;      // word
constexpr uint32_t flags = 0x24;           // byte (bit meanings below)
constexpr uint32_t heading = 0x25;         // byte, 256 per turn
constexpr uint32_t sprite_code = 0x26;     // word
constexpr uint32_t vel_x = 0x28;           // long 16.16
constexpr uint32_t vel_y = 0x2C;           // long 16.16
constexpr uint32_t flash_source = 0x30;    // word; a player slot's input word
constexpr uint32_t target_x = 0x38;        // long 16.16
constexpr uint32_t target_y = 0x3C;        // long 16.16
constexpr uint32_t link = 0x40;            // long: slot address
constexpr uint32_t published_state = 0x44; // byte
constexpr uint32_t hit_count_x16 = 0x46;   // byte
constexpr uint32_t hit_count = 0x47;       // byte
constexpr uint32_t hit_cooldown = 0x4A;    // word
constexpr uint32_t countdown = 0x4C;       // word
constexpr uint32_t anim_timer = 0x4E;      // byte
constexpr uint32_t anim_index = 0x4F;      // byte
constexpr uint32_t reaction_select = 0x50; // byte
constexpr uint32_t reaction_armed = 0x51;  // byte
constexpr uint32_t last_published = 0x52;  // byte
constexpr uint32_t notify_event = 0x54;    // byte: bit 7 piece notification
constexpr uint32_t reaction_bit_1 = 0x56;  // byte
constexpr uint32_t reaction_bit_2 = 0x57;  // byte
constexpr uint32_t serial = 0x5E;          // word
} // namespace slot

// Bits of the flags byte (+0x24).
namespace slot_flag {
constexpr uint8_t drawn = 0x01;       // drawn in the last sprite build
constexpr uint8_t half_step = 0x02;   // flash step, half-step drawing, lower speed cap
constexpr uint8_t any_level = 0x04;   // meets either grid level; not pushed by push cells
constexpr uint8_t pullable = 0x08;    // pulled while pull_mode is set
constexpr uint8_t cull_x = 0x10;      // cull tests the x axis
constexpr uint8_t hit_checks = 0x20;  // takes part in hit checks
constexpr uint8_t probe_grid = 0x40;  // probes the collision grid before moving
constexpr uint8_t grid_level = 0x80;  // which level word of a grid cell applies
} // namespace slot_flag

constexpr uint32_t spawn_serial = 0xFF8038; // word, +1 per spawn

// ---------------------------------------------------------------------------------------------
// Accessors: slot address plus field offset, through the work RAM image. Slots lie wholly in
// the low work RAM window, so every field access is a direct RAM access.
// ---------------------------------------------------------------------------------------------

inline uint8_t slot_read8(uint32_t slot_address, uint32_t field) {
    return ram_read8(slot_address + field);
}
inline uint16_t slot_read16(uint32_t slot_address, uint32_t field) {
    return ram_read16(slot_address + field);
}
inline void slot_write8(uint32_t slot_address, uint32_t field, uint8_t value) {
    ram_write8(slot_address + field, value);
}
inline void slot_write16(uint32_t slot_address, uint32_t field, uint16_t value) {
    ram_write16(slot_address + field, value);
}
inline void slot_write32(uint32_t slot_address, uint32_t field, uint32_t value) {
    ram_write32(slot_address + field, value);
}

// Field access at a slot address that may lie anywhere (an object register handed back by a
// handler, a link read from a slot): direct in work RAM, through the bus elsewhere.
inline uint8_t object_read8(uint32_t slot_address, uint32_t field) {
    uint32_t a = (slot_address + field) & 0xFFFFFF;
    return work_ram_contains(a, 1) ? ram_read8(a) : bus_read8(a);
}
inline uint16_t object_read16(uint32_t slot_address, uint32_t field) {
    uint32_t a = (slot_address + field) & 0xFFFFFF;
    return work_ram_contains(a, 2) ? ram_read16(a) : bus_read16(a);
}
inline uint32_t object_read32(uint32_t slot_address, uint32_t field) {
    uint32_t a = (slot_address + field) & 0xFFFFFF;
    return work_ram_contains(a, 4) ? ram_read32(a) : bus_read32(a);
}
inline void object_write8(uint32_t slot_address, uint32_t field, uint8_t value) {
    uint32_t a = (slot_address + field) & 0xFFFFFF;
    if (work_ram_contains(a, 1)) ram_write8(a, value);
    else bus_write8(a, value);
}
inline void object_write16(uint32_t slot_address, uint32_t field, uint16_t value) {
    uint32_t a = (slot_address + field) & 0xFFFFFF;
    if (work_ram_contains(a, 2)) ram_write16(a, value);
    else bus_write16(a, value);
}
inline void object_write32(uint32_t slot_address, uint32_t field, uint32_t value) {
    uint32_t a = (slot_address + field) & 0xFFFFFF;
    if (work_ram_contains(a, 4)) ram_write32(a, value);
    else bus_write32(a, value);
}
