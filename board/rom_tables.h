// Host-order views of the program's ROM data tables. Element i of a table with element size
// s is the native value rom_XXXXXX[i]. Each view reaches from the table's address to the end
// of program ROM, followed by 4 zero bytes; tables of one element size whose addresses agree
// modulo that size share one host-order image of the ROM.
#pragma once

#include <cstddef>
#include <cstdint>

#define ROM_TABLE_ELEMENT_1 uint8_t
#define ROM_TABLE_ELEMENT_2 uint16_t
#define ROM_TABLE_ELEMENT_4 uint32_t
#define ROM_TABLE(address, size) extern const ROM_TABLE_ELEMENT_##size* rom_##address;
#include "board/rom_tables.inc"
#undef ROM_TABLE

struct RomDataTable {
    const char* name;     // "rom_" and six upper-case hex digits of the address
    uint32_t address;     // first element in program ROM
    const void** slot;    // the global pointer through which routines reach the copy
    uint32_t element_size; // 1, 2 or 4
};

extern const RomDataTable rom_data_tables[];
extern const size_t rom_data_table_count;

// Fills the host-order images and points every table into its own (reusing the images made
// by an earlier call).
// Returns null on success, else an error text.
const char* rom_tables_copy(const uint8_t* program_rom);
