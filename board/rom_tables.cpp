#include "board/rom_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ROM_TABLE(address, size) const ROM_TABLE_ELEMENT_##size* rom_##address;
#include "board/rom_tables.inc"
#undef ROM_TABLE

#define ROM_TABLE(address, size)                                                                   \
    {"rom_" #address, 0x##address, reinterpret_cast<const void**>(&rom_##address), size},
const RomDataTable rom_data_tables[] = {
#include "board/rom_tables.inc"
};
#undef ROM_TABLE

const size_t rom_data_table_count = sizeof rom_data_tables / sizeof rom_data_tables[0];

const char* rom_tables_copy(const uint8_t* program_rom) {
    static char error_text[160];
    for (size_t t = 0; t < rom_data_table_count; ++t) {
        const RomDataTable& row = rom_data_tables[t];
        uint32_t address = row.address & 0xFFFFFF;
        if (address >= 0x100000) {
            snprintf(error_text, sizeof error_text, "the program's table %s is outside its ROM",
                     row.name);
            return error_text;
        }
        size_t size = 0x100000 - address;
        if (size > 0x40000) size = 0x40000;
        uint8_t* buffer = static_cast<uint8_t*>(const_cast<void*>(*row.slot));
        if (!buffer) {
            buffer = static_cast<uint8_t*>(calloc(size + 4, 1));
            if (!buffer) return "no memory for the program's tables";
        }
        memcpy(buffer, program_rom + address, size);
        memset(buffer + size, 0, 4);
        uint32_t s = row.element_size;
        if (s > 1) {
            for (size_t off = 0; off + s <= size; off += s) {
                for (uint32_t i = 0; i < s / 2; ++i) {
                    uint8_t tmp = buffer[off + i];
                    buffer[off + i] = buffer[off + s - 1 - i];
                    buffer[off + s - 1 - i] = tmp;
                }
            }
        }
        *row.slot = buffer;
    }
    return nullptr;
}
