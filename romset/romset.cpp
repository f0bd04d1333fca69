// ROM set regions, storing images and the missing list.
#include "romset/romset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "romset/internal.h"

namespace {

// Keeps the ten region buffers of a RomSet from allocation to release and lays verified images
// into them. One mapping from region index to pointer field serves allocation, release and lookup
// alike. The set must be allocated before images are stored; storing marks a row found, and the
// missing list is read off those marks. The video and sound records copy only pointers, so they
// hold good until the set is freed.
uint8_t** region_slot(RomSet& set, int region) {
    switch (region) {
    case rom_region_program:
        return &set.program;
    case rom_region_sound_program:
        return &set.sound_program;
    case rom_region_characters:
        return &set.characters;
    case rom_region_tiles_a:
        return &set.tiles_a;
    case rom_region_tiles_b:
        return &set.tiles_b;
    case rom_region_sprites_a:
        return &set.sprites_a;
    case rom_region_sprites_b:
        return &set.sprites_b;
    case rom_region_adpcm_1:
        return &set.adpcm_1;
    case rom_region_adpcm_2:
        return &set.adpcm_2;
    case rom_region_priority_prom:
        return &set.priority_prom;
    default:
        return nullptr;
    }
}

} // namespace

int rom_set_alloc(RomSet& set) {
    // Null pointers let rom_set_free clean up after a failure part way. Buffers the record already
    // holds would be lost here, so free such a set first.
    std::memset(&set, 0, sizeof set);
    for (int r = 0; r < rom_region_count; ++r) {
        uint8_t* buffer = static_cast<uint8_t*>(romset_allocate(rom_region_sizes[r]));
        if (!buffer) {
            rom_set_free(set);
            return -1;
        }
        std::memset(buffer, 0, rom_region_sizes[r]);
        *region_slot(set, r) = buffer;
    }
    return 0;
}

void rom_set_free(RomSet& set) {
    for (int r = 0; r < rom_region_count; ++r)
        free(*region_slot(set, r));
    std::memset(&set, 0, sizeof set);
}

uint8_t* rom_set_region(RomSet& set, int region) {
    uint8_t** slot = region_slot(set, region);
    return slot ? *slot : nullptr;
}

int rom_set_store_image(RomSet& set, int row, const uint8_t* data, size_t length) {
    if (row < 0 || row >= rom_image_count || !data) return 0;
    const RomImage& image = rom_image_table[row];
    if (length != image.size) return 0;
    if (crc32(data, length) != image.crc32) return 0;
    uint8_t* destination = rom_set_region(set, image.region);
    if (!destination) return 0; // the set was not allocated
    destination += image.offset;
    if (image.step == 1) {
        std::memcpy(destination, data, length);
    } else {
        // With offset 1, bytes 0, 1, 2 land at 1, 3, 5; the even places stay untouched, so two
        // interleaved images may arrive in either order.
        for (size_t i = 0; i < length; ++i)
            destination[2 * i] = data[i];
    }
    set.found[row] = 1;
    set.descrambled = 0;
    return 1;
}

int rom_set_missing(const RomSet& set, char* text, size_t capacity) {
    if (text && capacity) text[0] = '\0';
    size_t written = 0; // the full length of the list as formatted, even where it was cut
    int count = 0;
    for (int row = 0; row < rom_image_count; ++row) {
        if (set.found[row]) continue;
        // snprintf returns the uncut length: with capacity 10 and two 8-letter names, `written`
        // goes 8, then 18, and this test keeps `capacity - written` from wrapping on later rows.
        if (text && written < capacity) {
            int n = snprintf(text + written, capacity - written, "%s%s", count ? ", " : "",
                             rom_image_table[row].member);
            if (n > 0) written += size_t(n);
        }
        ++count;
    }
    return count;
}

RomVideoRegions rom_set_video_regions(const RomSet& set) {
    return {set.characters, set.tiles_a,   set.tiles_b,
            set.sprites_a,  set.sprites_b, set.priority_prom};
}

RomSoundRegions rom_set_sound_regions(const RomSet& set) {
    return {set.sound_program, set.adpcm_1, set.adpcm_2};
}
