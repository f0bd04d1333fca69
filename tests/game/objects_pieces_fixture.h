// Multi-piece set-up shared by the piece notification and reaction tests.
#pragma once

#include "tests/game/objects_fixture.h"

namespace objects_test {

constexpr uint32_t parent_slot = 0xFEC740;
constexpr uint32_t piece_slot = 0xFEC7A0;
constexpr uint32_t hitter_slot = 0xFED160;
constexpr uint32_t effects_first = 0xFEFB60; // group 6, 8 slots

// Score arrays for class bits 1-3: entry n has display code 0x100 * bits + n; hit-effect
// records 0x25A0-0x25D0 and reaction records spawn type 8 into 8 slots of group 6; offset
// record 2 moves an effect by (+3, -4) and gives it the words 0x4848 and 0x4A4A.
inline SyntheticRom pieces_rom() {
    SyntheticRom rom;
    for (uint32_t bits = 1; bits < 4; ++bits) {
        uint32_t array = 0x7400 + 0x100 * bits;
        rom.put32(piece_hit_score_table + 4 * bits, array);
        for (uint32_t n = 0; n < 16; ++n) {
            rom.put16(array + 8 * n, uint16_t(0x100 * bits + n));
            rom.put32(array + 8 * n + 4, 0x10 * n);
        }
    }
    for (uint32_t n = 0; n < 16; ++n) {
        rom.put16(score_table + 8 * n, uint16_t(0x900 + n)).put32(score_table + 8 * n + 4, n);
    }
    for (uint16_t offset = 0x2000; offset < 0x2800; offset += 0x10)
        put_spawn_record(rom, offset, 0, 0, 8, offset, 0, 0, 0);
    put_type(rom, 8, 0, 0, 0, 0x10, 0);
    put_pool(rom, 0x10, effects_first, 8, 0x60);
    rom.put16(hit_effect_offset_table + 16, 3).put16(hit_effect_offset_table + 18, 0xFFFC);
    rom.put16(hit_effect_offset_table + 20, 0x4848).put16(hit_effect_offset_table + 22, 0x4A4A);
    return rom;
}

// Parent armed with offset record 2, piece at (0x100, 0x200), hitter of the given class.
inline void put_pieces(RamView ram, uint8_t hit_class, uint8_t owner = 0x04,
                       uint8_t select = 0, uint8_t armed = 0x12) {
    ram.w32(parent_slot + slot::link, parent_slot);
    ram.w8(parent_slot + slot::reaction_select, select);
    ram.w8(parent_slot + slot::reaction_armed, armed);
    ram.w32(piece_slot + slot::link, parent_slot);
    ram.w32(piece_slot + slot::hit_partner, hitter_slot);
    ram.w16(piece_slot + slot::x, 0x0100);
    ram.w16(piece_slot + slot::y, 0x0200);
    ram.w8(hitter_slot + slot::hit_class, hit_class);
    ram.w8(hitter_slot + slot::owner_players, owner);
}

// Registers of one report.
struct ReportRegs {
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0xD3D3, a1 = 0, a2 = 0, a3 = 0;
    void report() { notify_parent_hit(d0, d1, d2, d3, piece_slot, a1, a2, a3); }
};

// Number of live slots in the effect pool.
inline uint32_t live_effects(RamView ram) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 8; ++i) n += ram.r16(effects_first + 0x60 * i) != 0;
    return n;
}

} // namespace objects_test
