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

namespace {

constexpr size_t program_bytes = 0x100000;

// One host-order image of the whole program ROM per element size and address phase: bytes;
// words from even and from odd addresses; longs from each address modulo 4. A table is its
// image from the table's address on, so each table's elements are those of its own copy and
// the ROM is turned only seven times however many tables there are. Each image starts a few
// bytes into its memory, so that its elements lie on their natural alignment.
uint8_t* host_order_images[7];
uint8_t* image_memory[7];

int image_index(uint32_t element_size, uint32_t address) {
    if (element_size == 2) return 1 + int(address & 1);
    if (element_size == 4) return 3 + int(address & 3);
    return 0;
}

// Elements of `element_size` bytes from each offset of `phase` (mod the size) that end within
// the ROM are in host order; the bytes before the first such element and after the last are
// the ROM's own; 4 zero bytes follow the ROM.
void fill_image(uint8_t* image, const uint8_t* program_rom, uint32_t element_size, uint32_t phase) {
    memcpy(image, program_rom, program_bytes);
    memset(image + program_bytes, 0, 4);
    uint32_t s = element_size;
    if (s == 2) {
        for (size_t at = phase; at + 2 <= program_bytes; at += 2) {
            uint16_t v;
            memcpy(&v, image + at, 2);
            v = __builtin_bswap16(v);
            memcpy(image + at, &v, 2);
        }
    } else if (s == 4) {
        for (size_t at = phase; at + 4 <= program_bytes; at += 4) {
            uint32_t v;
            memcpy(&v, image + at, 4);
            v = __builtin_bswap32(v);
            memcpy(image + at, &v, 4);
        }
    }
}

} // namespace

const char* rom_tables_copy(const uint8_t* program_rom) {
    static char error_text[160];
    for (size_t t = 0; t < rom_data_table_count; ++t) {
        const RomDataTable& row = rom_data_tables[t];
        if ((row.address & 0xFFFFFF) >= program_bytes) {
            snprintf(error_text, sizeof error_text, "the program's table %s is outside its ROM",
                     row.name);
            return error_text;
        }
    }
    bool wanted[7] = {};
    for (size_t t = 0; t < rom_data_table_count; ++t)
        wanted[image_index(rom_data_tables[t].element_size, rom_data_tables[t].address)] = true;
    constexpr uint32_t sizes[7] = {1, 2, 2, 4, 4, 4, 4};
    constexpr uint32_t phases[7] = {0, 0, 1, 0, 1, 2, 3};
    for (int i = 0; i < 7; ++i) {
        if (!wanted[i]) continue;
        if (!host_order_images[i]) {
            // Every byte of the image is written below: nothing to clear first.
            image_memory[i] = static_cast<uint8_t*>(malloc(program_bytes + 4 + 3));
            if (!image_memory[i]) return "no memory for the program's tables";
            // malloc's memory is aligned for any element: an element at an address of phase p
            // lies on its alignment when the image starts (size - p) % size bytes in.
            host_order_images[i] = image_memory[i] + (sizes[i] - phases[i]) % sizes[i];
        }
        fill_image(host_order_images[i], program_rom, sizes[i], phases[i]);
    }
    for (size_t t = 0; t < rom_data_table_count; ++t) {
        const RomDataTable& row = rom_data_tables[t];
        uint32_t address = row.address & 0xFFFFFF;
        *row.slot = host_order_images[image_index(row.element_size, address)] + address;
    }
    return nullptr;
}
