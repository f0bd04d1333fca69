// Planted ROM tables of tile blocks for the HUD job tests: every entry of a table names a
// block of its own whose words tell the table, the entry and the word apart.
#pragma once

#include <cstdint>

#include "tests/game/text_support.h"

namespace hud_test {

// Word k of the block of entry i of `table`.
inline uint16_t block_word(uint32_t table, uint32_t i, uint32_t k) {
    return uint16_t(((table & 0xFFF) << 4) + i * 0x40 + k + 1);
}

// Entries 0 to n - 1 of a table of block addresses, each block `words` long.
inline void plant_blocks(SyntheticRom& rom, uint32_t table, uint32_t n, uint32_t words) {
    uint32_t base = 0x080000 + (table - 0x06F000) * 64;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t block = base + i * 0x40;
        rom.put32(table + 4 * i, block);
        for (uint32_t k = 0; k < words; ++k) rom.put16(block + 2 * k, block_word(table, i, k));
    }
}

// A block laid at (row, column) holds the entry's words in row order.
inline bool block_at(uint32_t row, uint32_t column, uint32_t rows, uint32_t columns,
                     uint32_t table, uint32_t i) {
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            if (text_test::cell(row + r, column + c) != block_word(table, i, r * columns + c))
                return false;
    return true;
}

// A fixed block at an address: words tag + k.
inline void plant_block(SyntheticRom& rom, uint32_t address, uint32_t words, uint16_t tag) {
    for (uint32_t k = 0; k < words; ++k) rom.put16(address + 2 * k, uint16_t(tag + k));
}
inline bool fixed_block_at(uint32_t row, uint32_t column, uint32_t rows, uint32_t columns,
                           uint16_t tag) {
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            if (text_test::cell(row + r, column + c) != uint16_t(tag + r * columns + c))
                return false;
    return true;
}

// A tile list of n words tag, tag + 1, ... and its end word.
inline void plant_list(SyntheticRom& rom, uint32_t address, uint32_t n, uint16_t tag) {
    for (uint32_t k = 0; k < n; ++k) rom.put16(address + 2 * k, uint16_t(tag + k));
    rom.put16(address + 2 * n, 0);
}
inline bool list_at(uint32_t row, uint32_t column, uint32_t n, uint16_t tag) {
    for (uint32_t k = 0; k < n; ++k)
        if (text_test::cell(row + k, column) != uint16_t(tag + k)) return false;
    return true;
}

// The two-digit entry of the tile-digit printers at offset 8.
inline void plant_two_digit_entry(SyntheticRom& rom) { rom.put32(0x005C52 + 8, 0x005E06); }

} // namespace hud_test
