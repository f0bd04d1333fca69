// ROM set regions and the image table.
#include <cstring>
#include <string>

#include "tests/romset/romset_test_util.h"
#include "tests/support/replacements/romset.h"

namespace {

using ImageTable = RomSetTest;

TEST(ImageTableData, SizesRegionsOffsetsAndStepsOfEveryRow) {
    const uint32_t sizes[22] = {0x20000,  0x20000,  0x20000,  0x20000, 0x40000, 0x40000,
                                0x10000,  0x10000,  0x10000,  0x80000, 0x80000, 0x100000,
                                0x100000, 0x100000, 0x100000, 0x80000, 0x80000, 0x40000,
                                0x40000,  0x80000,  0x80000,  0x400};
    const uint8_t regions[22] = {0, 0, 0, 0, 0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 6, 6, 7, 8, 9};
    // For rows with step 2 the lowest bit of the offset picks the even or odd bytes: rows 0 and 1
    // start at 0 and 1 and together fill 0x00000-0x3FFFF, so rows 2 and 3 start at 0x40000 and
    // 0x40001.
    const uint32_t offsets[22] = {
        0, 1,        0x40000, 0x40001,  0x80000,  0x80001,  0, 0,       1, 0, 0x80000,
        0, 0x100000, 0,       0x180000, 0x100000, 0x280000, 0, 0x40000, 0, 0, 0};
    for (int row = 0; row < rom_image_count; ++row) {
        const RomImage& r = rom_image_table[row];
        EXPECT_EQ(r.size, sizes[row]) << row;
        EXPECT_EQ(r.region, regions[row]) << row;
        EXPECT_EQ(r.offset, offsets[row]) << row;
        EXPECT_EQ(r.step, (row <= 5 || row == 7 || row == 8) ? 2 : 1) << row;
        ASSERT_NE(r.member, nullptr);
        EXPECT_GT(strlen(r.member), 0u);
        // Comparing with the earlier rows alone covers each pair once. CRCs must be unique, or an
        // image could match two rows of the same size.
        for (int other = 0; other < row; ++other)
            EXPECT_NE(rom_image_table[other].crc32, r.crc32) << row << " " << other;
    }
    EXPECT_STREQ(rom_set_names[0], "vorlane");
    EXPECT_STREQ(rom_set_names[1], "skyrondo");
    const uint32_t region_sizes[10] = {0x100000, 0x10000, 0x20000, 0x100000, 0x200000,
                                       0x300000, 0x80000, 0x80000, 0x80000,  0x400};
    for (int r = 0; r < rom_region_count; ++r)
        EXPECT_EQ(rom_region_sizes[r], region_sizes[r]);
}

TEST(ImageTableData, ImagesCoverEveryRegionExactlyOnce) {
    // One counter per region byte. Rows 7 and 8, for example, hold 0x10000 bytes each at step 2,
    // so they end at 0x1FFFE and 0x1FFFF and exactly fill the 0x20000 bytes of region 2.
    std::vector<std::vector<int>> hits(rom_region_count);
    for (int r = 0; r < rom_region_count; ++r)
        hits[r].assign(rom_region_sizes[r], 0);
    for (const RomImage& image : rom_image_table)
        for (uint32_t i = 0; i < image.size; ++i)
            hits[image.region][image.offset + i * image.step]++;
    // A count of 0 is a gap and 2 is an overlap. ASSERT stops at the first bad byte, since a
    // shifted image would otherwise report thousands.
    for (int r = 0; r < rom_region_count; ++r)
        for (size_t i = 0; i < hits[r].size(); ++i)
            ASSERT_EQ(hits[r][i], 1) << r << " " << i;
}

TEST(RomSetAlloc, AllocatesZeroedRegionsAndFreesToZero) {
    RomSet set;
    // Fills the record with junk first, so the checks below fail if rom_set_alloc leaves a field
    // as it found it.
    memset(&set, 0x5A, sizeof set);
    ASSERT_EQ(rom_set_alloc(set), 0);
    for (int r = 0; r < rom_region_count; ++r) {
        const uint8_t* p = rom_set_region(set, r);
        ASSERT_NE(p, nullptr);
        // Samples the region at a stride of 997 to keep the test quick; the last byte gets its own
        // check because the stride can miss it.
        for (uint32_t i = 0; i < rom_region_sizes[r]; i += 997)
            ASSERT_EQ(p[i], 0);
        EXPECT_EQ(p[rom_region_sizes[r] - 1], 0);
    }
    EXPECT_EQ(set.program, rom_set_region(set, 0));
    EXPECT_EQ(set.priority_prom, rom_set_region(set, 9));
    EXPECT_EQ(rom_set_region(set, 10), nullptr);
    EXPECT_EQ(rom_set_region(set, -1), nullptr);
    EXPECT_EQ(set.descrambled, 0u);
    // A null buffer asks for the count alone. Nothing is stored yet, so all 22 rows are missing.
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 22);
    rom_set_free(set);
    RomSet zero{};
    EXPECT_EQ(memcmp(&set, &zero, sizeof set), 0);
    rom_set_free(set); // safe on a zeroed record
}

int allocations_left = 0;
void* failing_allocate(size_t size) {
    // The old value is tested before the decrement takes effect: starting from 2, the calls see 2
    // and 1 and succeed, then 0 and fail, as do all later ones.
    if (allocations_left-- <= 0) return nullptr;
    return calloc(1, size);
}

TEST(RomSetAlloc, FailureFreesEverythingAndZeroesTheRecord) {
    // Lets 0 to 9 allocations succeed, so the failure falls on each of the ten in turn, from the
    // very first to the last.
    for (int ok = 0; ok < rom_region_count; ++ok) {
        allocations_left = ok;
        romset_allocate_stand_in = failing_allocate;
        RomSet set;
        memset(&set, 0x5A, sizeof set);
        EXPECT_EQ(rom_set_alloc(set), -1) << ok;
        romset_allocate_stand_in = nullptr;
        RomSet zero{};
        EXPECT_EQ(memcmp(&set, &zero, sizeof set), 0) << ok;
    }
}

TEST_F(ImageTable, ImageIsStoredByCrcWhateverItsSourceName) {
    const auto& images = test_images();
    // A 128 KB image with the CRC-32 of row 1 lands in the odd bytes of 0x000000-0x03FFFF.
    ASSERT_EQ(rom_set_store_image(set, 1, images[1].data(), images[1].size()), 1);
    EXPECT_EQ(set.found[1], 1);
    for (uint32_t i = 0; i < 0x20000; ++i) {
        ASSERT_EQ(set.program[2 * i + 1], images[1][i]) << i;
        ASSERT_EQ(set.program[2 * i], 0) << i; // the partner's bytes stay untouched
    }
    // 0x40001 is where row 3 begins, so a zero here shows that row 1 ended at 0x3FFFF.
    EXPECT_EQ(set.program[0x40001], 0);
}

TEST_F(ImageTable, Rows0And1InterleaveIdenticallyInEitherOrder) {
    const auto& images = test_images();
    ASSERT_EQ(rom_set_store_image(set, 0, images[0].data(), images[0].size()), 1);
    ASSERT_EQ(rom_set_store_image(set, 1, images[1].data(), images[1].size()), 1);
    std::vector<uint8_t> first(set.program, set.program + 0x40000);
    // A second set with its own regions, allocated by this test and therefore freed by it at the
    // end.
    RomSet other{};
    ASSERT_EQ(rom_set_alloc(other), 0);
    ASSERT_EQ(rom_set_store_image(other, 1, images[1].data(), images[1].size()), 1);
    ASSERT_EQ(rom_set_store_image(other, 0, images[0].data(), images[0].size()), 1);
    EXPECT_EQ(memcmp(other.program, first.data(), first.size()), 0);
    // Matching results in both orders could still share one mistake, so the bytes are also checked
    // against the images themselves.
    for (uint32_t i = 0; i < 0x20000; ++i) {
        ASSERT_EQ(first[2 * i], images[0][i]);
        ASSERT_EQ(first[2 * i + 1], images[1][i]);
    }
    rom_set_free(other);
}

TEST_F(ImageTable, SpriteRowsLandAtTheirOffsetsInAnyOrder) {
    const auto& images = test_images();
    // Stored from the last row to the first, so the place must come from the table's offset and
    // not from what arrived before. In address order the rows are 13, 15, 14, 16.
    for (int row : {16, 15, 14, 13})
        ASSERT_EQ(rom_set_store_image(set, row, images[row].data(), images[row].size()), 1);
    EXPECT_EQ(memcmp(set.sprites_a + 0x000000, images[13].data(), 0x100000), 0);
    EXPECT_EQ(memcmp(set.sprites_a + 0x100000, images[15].data(), 0x80000), 0);
    EXPECT_EQ(memcmp(set.sprites_a + 0x180000, images[14].data(), 0x100000), 0);
    EXPECT_EQ(memcmp(set.sprites_a + 0x280000, images[16].data(), 0x80000), 0);
}

TEST_F(ImageTable, Row15BeforeRow14StillGoesTo0x100000) {
    const auto& images = test_images();
    ASSERT_EQ(rom_set_store_image(set, 15, images[15].data(), images[15].size()), 1);
    EXPECT_EQ(memcmp(set.sprites_a + 0x100000, images[15].data(), 0x80000), 0);
    // The bytes just before and just after row 15's range 0x100000-0x17FFFF must still be zero.
    EXPECT_EQ(set.sprites_a[0x0FFFFF], 0);
    EXPECT_EQ(set.sprites_a[0x180000], 0);
    ASSERT_EQ(rom_set_store_image(set, 14, images[14].data(), images[14].size()), 1);
    EXPECT_EQ(memcmp(set.sprites_a + 0x100000, images[15].data(), 0x80000), 0);
    EXPECT_EQ(memcmp(set.sprites_a + 0x180000, images[14].data(), 0x100000), 0);
}

TEST_F(ImageTable, EveryRowStoresIntoItsRegion) {
    const auto& images = test_images();
    std::array<std::vector<uint8_t>, 10> expected;
    ASSERT_EQ(synthetic_regions(SyntheticSetOptions{}, expected), "");
    for (int row = 0; row < rom_image_count; ++row)
        ASSERT_EQ(rom_set_store_image(set, row, images[row].data(), images[row].size()), 1);
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 0);
    for (int r = 0; r < rom_region_count; ++r)
        EXPECT_EQ(memcmp(rom_set_region(set, r), expected[r].data(), rom_region_sizes[r]), 0) << r;
}

TEST_F(ImageTable, WrongSizeOrCrcIsRejected) {
    std::vector<uint8_t> image = test_images()[21];
    EXPECT_EQ(rom_set_store_image(set, 21, image.data(), image.size() - 1), 0);
    image.push_back(0);
    EXPECT_EQ(rom_set_store_image(set, 21, image.data(), image.size()), 0);
    image.pop_back();
    // The size is right again and a single bit differs. CRC-32 detects every single-bit change, so
    // only the checksum can reject this one.
    image[10] ^= 1;
    EXPECT_EQ(rom_set_store_image(set, 21, image.data(), image.size()), 0);
    image[10] ^= 1;
    EXPECT_EQ(rom_set_store_image(set, 20, image.data(), image.size()), 0); // another row
    EXPECT_EQ(rom_set_store_image(set, 22, image.data(), image.size()), 0);
    EXPECT_EQ(rom_set_store_image(set, -1, image.data(), image.size()), 0);
    EXPECT_EQ(rom_set_store_image(set, 21, nullptr, image.size()), 0);
    // None of the rejected calls may have marked the row or written a byte; the final store then
    // shows that the set still accepts the proper image.
    EXPECT_EQ(set.found[21], 0);
    for (int i = 0; i < 0x400; ++i)
        ASSERT_EQ(set.priority_prom[i], 0);
    EXPECT_EQ(rom_set_store_image(set, 21, image.data(), image.size()), 1);
    EXPECT_EQ(memcmp(set.priority_prom, image.data(), 0x400), 0);
}

TEST_F(ImageTable, StoringAnyImageClearsDescrambled) {
    const auto& images = test_images();
    for (int row : {0, 6, 21}) {
        set.descrambled = 1;
        ASSERT_EQ(rom_set_store_image(set, row, images[row].data(), images[row].size()), 1);
        EXPECT_EQ(set.descrambled, 0u) << row;
    }
    set.descrambled = 1;
    // Rows 4 and 5 are both 0x40000 bytes, so the size fits and the CRC alone causes the
    // rejection.
    EXPECT_EQ(rom_set_store_image(set, 5, images[4].data(), images[4].size()), 0);
    EXPECT_EQ(set.descrambled, 1u); // a rejected image changes nothing
}

// Writes the found flags directly, so the listing can be tested without storing images. The flags
// are set first and the given rows cleared afterwards.
void mark_all_found_but(RomSet& set, std::initializer_list<int> missing) {
    for (uint8_t& f : set.found)
        f = 1;
    for (int row : missing)
        set.found[row] = 0;
}

TEST_F(ImageTable, MissingListsNamesInTableOrder) {
    // The rows are given as 21, 3 while the text must read 3, 21: the order comes from the table.
    mark_all_found_but(set, {21, 3});
    char text[512];
    EXPECT_EQ(rom_set_missing(set, text, sizeof text), 2);
    EXPECT_EQ(std::string(text),
              std::string(rom_image_table[3].member) + ", " + rom_image_table[21].member);
    mark_all_found_but(set, {});
    // text still holds the previous list here, so an empty result has to write the terminator
    // itself.
    EXPECT_EQ(rom_set_missing(set, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(ImageTable, MissingWithAOneByteBufferWritesOnlyTheTerminator) {
    char text[4] = {'x', 'y', 'z', 'w'};
    EXPECT_EQ(rom_set_missing(set, text, 1), 22);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text[1], 'y');
    mark_all_found_but(set, {3, 21});
    text[0] = 'x';
    EXPECT_EQ(rom_set_missing(set, text, 1), 2);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(rom_set_missing(set, text, 0), 2); // no capacity: nothing written
    // A null buffer counts as no room even with a capacity of 100, and the count still comes back.
    EXPECT_EQ(rom_set_missing(set, nullptr, 100), 2);
}

TEST_F(ImageTable, MissingListIsCutAtEveryCapacityWithTheCountExact) {
    std::string full;
    for (int row = 0; row < rom_image_count; ++row)
        full += std::string(row ? ", " : "") + rom_image_table[row].member;
    std::vector<char> text(full.size() + 8);
    ASSERT_EQ(rom_set_missing(set, text.data(), text.size()), 22);
    EXPECT_EQ(std::string(text.data()), full);
    // Runs up to full.size() + 1, the first capacity that holds the whole list and its terminator.
    for (size_t capacity = 1; capacity <= full.size() + 1; ++capacity) {
        std::vector<char> cut(capacity + 4, '#');
        ASSERT_EQ(rom_set_missing(set, cut.data(), capacity), 22) << capacity;
        std::string got(cut.data());
        // A prefix of the full list, terminated inside the buffer; nothing past the buffer.
        ASSERT_LT(got.size(), capacity);
        ASSERT_EQ(got, full.substr(0, got.size())) << capacity;
        // The cut must use all the room: capacity 5 gives four characters and the terminator, even
        // if that splits a name.
        ASSERT_EQ(got.size(), std::min(full.size(), capacity - 1)) << capacity;
        for (size_t k = capacity; k < cut.size(); ++k)
            ASSERT_EQ(cut[k], '#') << capacity;
    }
}

TEST_F(ImageTable, RegionRecordsPointAtTheSetsOwnRegions) {
    // The record borrows the set's pointers and copies no data, so it must not be used after
    // rom_set_free.
    RomVideoRegions v = rom_set_video_regions(set);
    EXPECT_EQ(v.characters, set.characters);
    EXPECT_EQ(v.tiles_a, set.tiles_a);
    EXPECT_EQ(v.tiles_b, set.tiles_b);
    EXPECT_EQ(v.sprites_a, set.sprites_a);
    EXPECT_EQ(v.sprites_b, set.sprites_b);
    EXPECT_EQ(v.priority_prom, set.priority_prom);
    RomSoundRegions s = rom_set_sound_regions(set);
    EXPECT_EQ(s.sound_program, set.sound_program);
    EXPECT_EQ(s.adpcm_1, set.adpcm_1);
    EXPECT_EQ(s.adpcm_2, set.adpcm_2);
}

} // namespace
