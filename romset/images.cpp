// The image table. Sizes, regions, offsets and steps are fixed by the board; member names
// and CRC-32 values come from the data file romset/images.tsv (through romset_images.inc,
// generated at build time), so the published values drop in without touching code.
#include "romset/romset.h"

namespace {

struct Layout {
    uint32_t size;
    uint8_t region;
    uint32_t offset;
    uint8_t step;
};

constexpr Layout layout[rom_image_count] = {
    {0x20000, rom_region_program, 0x000000, 2},       // 0 program, high bytes 0x000000-
    {0x20000, rom_region_program, 0x000001, 2},       // 1 program, low bytes 0x000000-
    {0x20000, rom_region_program, 0x040000, 2},       // 2 program, high bytes 0x040000-
    {0x20000, rom_region_program, 0x040001, 2},       // 3 program, low bytes 0x040000-
    {0x40000, rom_region_program, 0x080000, 2},       // 4 program, high bytes 0x080000-
    {0x40000, rom_region_program, 0x080001, 2},       // 5 program, low bytes 0x080000-
    {0x10000, rom_region_sound_program, 0x000000, 1}, // 6 sound program
    {0x10000, rom_region_characters, 0x000000, 2},    // 7 characters, even bytes
    {0x10000, rom_region_characters, 0x000001, 2},    // 8 characters, odd bytes
    {0x80000, rom_region_tiles_a, 0x000000, 1},       // 9 tiles, first half
    {0x80000, rom_region_tiles_a, 0x080000, 1},       // 10 tiles, second half
    {0x100000, rom_region_tiles_b, 0x000000, 1},      // 11 tiles, first half
    {0x100000, rom_region_tiles_b, 0x100000, 1},      // 12 tiles, second half
    {0x100000, rom_region_sprites_a, 0x000000, 1},    // 13 sprites, first MB
    {0x100000, rom_region_sprites_a, 0x180000, 1},    // 14 sprites, third and fourth 512 KB
    {0x80000, rom_region_sprites_a, 0x100000, 1},     // 15 sprites, 512 KB after the first MB
    {0x80000, rom_region_sprites_a, 0x280000, 1},     // 16 sprites, last 512 KB
    {0x40000, rom_region_sprites_b, 0x000000, 1},     // 17 second sprites, first half
    {0x40000, rom_region_sprites_b, 0x040000, 1},     // 18 second sprites, second half
    {0x80000, rom_region_adpcm_1, 0x000000, 1},       // 19 ADPCM samples, chip 1
    {0x80000, rom_region_adpcm_2, 0x000000, 1},       // 20 ADPCM samples, chip 2
    {0x400, rom_region_priority_prom, 0x000000, 1},   // 21 priority PROM QX-07.22M
};

constexpr uint32_t region_sizes[rom_region_count] = {0x100000, 0x10000, 0x20000, 0x100000, 0x200000,
                                                     0x300000, 0x80000, 0x80000, 0x80000,  0x400};

// Every image lies inside its region, and the images of each region cover it exactly once.
constexpr bool layout_covers_regions() {
    uint64_t covered[rom_region_count] = {};
    for (const Layout& l : layout) {
        if (l.step != 1 && l.step != 2) return false;
        uint64_t last = uint64_t(l.offset) + uint64_t(l.size - 1) * l.step;
        if (last >= region_sizes[l.region]) return false;
        covered[l.region] += l.size;
    }
    for (int r = 0; r < rom_region_count; ++r)
        if (covered[r] != region_sizes[r]) return false;
    return true;
}
static_assert(layout_covers_regions(), "the image layout must tile every region");

// The data file: as many rows as the table, each with the board's size, all CRC-32s distinct.
#define ROM_IMAGE_ROW(row_, member_, size_, crc_) +1
constexpr int data_rows = 0
#include "romset_images.inc"
    ;
#undef ROM_IMAGE_ROW
static_assert(data_rows == rom_image_count, "romset/images.tsv must have 22 rows");

#define ROM_IMAGE_ROW(row_, member_, size_, crc_)                                                  \
    static_assert(layout[row_].size == (size_),                                                    \
                  "romset/images.tsv: row " #row_ " has a size other than the board's");
#include "romset_images.inc"
#undef ROM_IMAGE_ROW

#define ROM_IMAGE_ROW(row_, member_, size_, crc_) uint32_t(crc_),
constexpr uint32_t data_crcs[rom_image_count] = {
#include "romset_images.inc"
};
#undef ROM_IMAGE_ROW

constexpr bool crcs_distinct() {
    for (int i = 0; i < rom_image_count; ++i)
        for (int j = i + 1; j < rom_image_count; ++j)
            if (data_crcs[i] == data_crcs[j]) return false;
    return true;
}
static_assert(crcs_distinct(), "romset/images.tsv: no two rows may share a CRC-32");

} // namespace

const uint32_t rom_region_sizes[rom_region_count] = {
    region_sizes[0], region_sizes[1], region_sizes[2], region_sizes[3], region_sizes[4],
    region_sizes[5], region_sizes[6], region_sizes[7], region_sizes[8], region_sizes[9]};

#define ROM_IMAGE_ROW(row_, member_, size_, crc_)                                                  \
    {member_,          uint32_t(size_), uint32_t(crc_), layout[row_].region, layout[row_].offset,  \
     layout[row_].step},
const RomImage rom_image_table[rom_image_count] = {
#include "romset_images.inc"
};
#undef ROM_IMAGE_ROW

const char* const rom_set_names[2] = {"vorlane", "skyrondo"};
