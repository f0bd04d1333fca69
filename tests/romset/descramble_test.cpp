// Graphics descrambling.
#include <algorithm>
#include <cstring>
#include <random>

#include "tests/romset/romset_test_util.h"
#include "tests/support/replacements/romset.h"

namespace {

// Random table sets of the usual form, with their own XOR words and bit orders.
struct RandomTables {
    uint16_t permutation[2048];
    uint8_t xor_select[2048];
    uint8_t bit_order_select[2048];
    uint16_t xor_values[16];
    uint8_t bit_orders[8][16];
    // These pointers refer to the arrays above in this same object, so the object has to outlive
    // each use of tables, and a copied RandomTables would still read the original's arrays.
    DescrambleTables tables;
    explicit RandomTables(uint32_t seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 2048; ++i)
            permutation[i] = uint16_t(i);
        // Shuffling 0 to 2047 keeps each value exactly once, so every word of a 2048-word block is
        // read by exactly one destination.
        std::shuffle(permutation, permutation + 2048, rng);
        for (int i = 0; i < 2048; ++i) {
            xor_select[i] = uint8_t(rng() % 16);
            bit_order_select[i] = uint8_t(rng() % 8);
        }
        for (uint16_t& x : xor_values)
            x = uint16_t(rng());
        for (auto& row : bit_orders) {
            for (int k = 0; k < 16; ++k)
                row[k] = uint8_t(k);
            std::shuffle(row, row + 16, rng);
        }
        tables = {permutation, xor_select, bit_order_select, xor_values, bit_orders};
    }
};

// The descrambling written out plainly.
std::vector<uint8_t> reference(const std::vector<uint8_t>& in, const DescrambleTables& t) {
    // The result goes to a second buffer because the permutation may still need a source word
    // after its own place has been filled. The input must be whole blocks of 0x1000 bytes, or a
    // permuted index could point past its end.
    std::vector<uint8_t> out(in.size());
    for (size_t i = 0; i < in.size() / 2; ++i) {
        // The block number stays and only the low 11 bits are permuted: word 0x805 reads from
        // 0x800 | address_permutation[5]. The OR is enough because entries are below 0x800.
        size_t s = (i & ~size_t(0x7FF)) | t.address_permutation[i & 0x7FF];
        uint16_t w = uint16_t(in[2 * s] << 8 | in[2 * s + 1]);
        // The XOR word is looked up by the source index s, while the bit order below is looked up
        // by the destination index i. The two differ wherever the permutation moves a word.
        w ^= t.xor_values[t.xor_select[s & 0x7FF]];
        const uint8_t* r = t.bit_orders[t.bit_order_select[i & 0x7FF]];
        uint16_t v = 0;
        // r[k] names the source bit that becomes output bit 15 - k. A row holding 15 - k therefore
        // leaves the word as it is, and a row holding k reverses it: source bit 0 goes to bit 15.
        for (int k = 0; k < 16; ++k)
            if (w & (1u << r[k])) v |= uint16_t(1u << (15 - k));
        out[2 * i] = uint8_t(v >> 8);
        out[2 * i + 1] = uint8_t(v);
    }
    return out;
}

std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = uint8_t(rng());
    return v;
}

TEST(Descramble, IdentityTablesLeaveARegionUnchanged) {
    const uint16_t* p = nullptr;
    static uint16_t identity[2048];
    static uint8_t zeros[2048];
    for (int i = 0; i < 2048; ++i)
        identity[i] = uint16_t(i);
    p = identity;
    uint8_t identity_orders[8][16];
    for (auto& row : identity_orders)
        for (int k = 0; k < 16; ++k)
            row[k] = uint8_t(15 - k);
    uint16_t no_xor[16] = {};
    DescrambleTables t{p, zeros, zeros, no_xor, identity_orders};
    std::vector<uint8_t> region = noise(0x20000, 1), before = region;
    descramble(region, t);
    EXPECT_TRUE(region == before);
}

TEST(Descramble, MatchesTheReferenceOnRandomTables) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        RandomTables rt(seed);
        std::vector<uint8_t> region = noise(0x20000, seed + 10);
        // The reference has to run first, as descramble overwrites region in place.
        std::vector<uint8_t> expected = reference(region, rt.tables);
        descramble(region, rt.tables);
        EXPECT_TRUE(region == expected) << seed;
    }
}

TEST(Descramble, TheBoardsTablesMatchTheReference) {
    // Whatever values descramble.inc holds, the table sets are read the same way.
    for (const DescrambleTables* t : {&descramble_tables_a, &descramble_tables_b}) {
        EXPECT_EQ(t->xor_values, descramble_xor_values);
        EXPECT_EQ(t->bit_orders, descramble_bit_orders);
        std::vector<uint8_t> region = noise(0x10000, 4);
        std::vector<uint8_t> expected = reference(region, *t);
        descramble(region, *t);
        EXPECT_TRUE(region == expected);
    }
}

TEST(Descramble, First4KBComesOnlyFromTheFirst4KB) {
    RandomTables rt(7);
    std::vector<uint8_t> a = noise(0x10000, 8), b = a;
    for (size_t i = 0x1000; i < b.size(); ++i)
        b[i] ^= 0xFF;
    descramble(a, rt.tables);
    descramble(b, rt.tables);
    EXPECT_EQ(memcmp(a.data(), b.data(), 0x1000), 0);
    // The second block reads only complemented words, and neither an XOR nor a bit reorder can
    // hide that difference. This shows that the change in b reaches the output at all.
    EXPECT_NE(memcmp(a.data() + 0x1000, b.data() + 0x1000, 0x1000), 0);
    // Each 4 KB block is a rearrangement of its own words (no XOR, plain bit order).
    uint16_t no_xor[16] = {};
    uint8_t plain[8][16];
    for (auto& row : plain)
        for (int k = 0; k < 16; ++k)
            row[k] = uint8_t(15 - k);
    // Copies the pointers, so the permutation and the selectors are still rt's own. The selectors
    // no longer matter once all 16 XOR words are zero and all 8 rows keep the bits in place.
    DescrambleTables moves_only = rt.tables;
    moves_only.xor_values = no_xor;
    moves_only.bit_orders = plain;
    std::vector<uint8_t> c = noise(0x4000, 9), d = c;
    descramble(d, moves_only);
    for (size_t block = 0; block < c.size(); block += 0x1000) {
        std::vector<uint16_t> x, y;
        for (size_t i = block; i < block + 0x1000; i += 2) {
            x.push_back(uint16_t(c[i] << 8 | c[i + 1]));
            y.push_back(uint16_t(d[i] << 8 | d[i + 1]));
        }
        // Sorting removes the order, so equal lists mean the same words, each as often as before,
        // within this block.
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        EXPECT_TRUE(x == y) << block;
    }
}

TEST(Descramble, XorIsChosenBySourceAndBitOrderByDestination) {
    // A swap of words 0 and 1; word 1 carries XOR selector 1, word 0 bit order 1 (reversal).
    static uint16_t permutation[2048];
    static uint8_t xor_select[2048], order_select[2048];
    for (int i = 0; i < 2048; ++i)
        permutation[i] = uint16_t(i);
    permutation[0] = 1;
    permutation[1] = 0;
    // If the XOR went by destination, word 1 would come out as 0x1234 ^ 0x00FF = 0x12CB.
    xor_select[1] = 1;
    // If the bit order went by source, word 0 would stay 0x80FE and word 1 would be 0x1234
    // reversed, 0x2C48.
    order_select[0] = 1;
    uint16_t xors[16] = {0, 0x00FF};
    uint8_t orders[8][16];
    for (auto& row : orders)
        for (int k = 0; k < 16; ++k)
            row[k] = uint8_t(15 - k);
    for (int k = 0; k < 16; ++k)
        orders[1][k] = uint8_t(k);
    DescrambleTables t{permutation, xor_select, order_select, xors, orders};
    std::vector<uint8_t> region(0x1000, 0);
    region[0] = 0x12;
    region[1] = 0x34; // word 0 = 0x1234
    region[2] = 0x80;
    region[3] = 0x01; // word 1 = 0x8001
    descramble(region, t);
    // Destination 0 takes source 1: 0x8001 ^ 0x00FF = 0x80FE, bit-reversed = 0x7F01.
    EXPECT_EQ(region[0], 0x7F);
    EXPECT_EQ(region[1], 0x01);
    // Destination 1 takes source 0 without XOR, plain order.
    EXPECT_EQ(region[2], 0x12);
    EXPECT_EQ(region[3], 0x34);
}

using DescrambleSet = RomSetTest;

TEST_F(DescrambleSet, RunsOnceAndSetsTheFlag) {
    for (int r = 0; r < rom_region_count; ++r) {
        std::vector<uint8_t> n = noise(rom_region_sizes[r], uint32_t(r));
        memcpy(rom_set_region(set, r), n.data(), n.size());
    }
    // The expected bytes are worked out before the call, while the regions still hold their
    // scrambled contents. Characters and tiles_a use table set a, tiles_b uses set b.
    std::vector<uint8_t> characters = reference(
        std::vector<uint8_t>(set.characters, set.characters + 0x20000), descramble_tables_a);
    std::vector<uint8_t> tiles_a =
        reference(std::vector<uint8_t>(set.tiles_a, set.tiles_a + 0x100000), descramble_tables_a);
    std::vector<uint8_t> tiles_b =
        reference(std::vector<uint8_t>(set.tiles_b, set.tiles_b + 0x200000), descramble_tables_b);
    std::vector<uint8_t> sprites(set.sprites_a, set.sprites_a + 0x300000);
    ASSERT_EQ(rom_set_descramble(set), 0);
    EXPECT_EQ(set.descrambled, 1u);
    EXPECT_EQ(memcmp(set.characters, characters.data(), characters.size()), 0);
    EXPECT_EQ(memcmp(set.tiles_a, tiles_a.data(), tiles_a.size()), 0);
    EXPECT_EQ(memcmp(set.tiles_b, tiles_b.data(), tiles_b.size()), 0);
    EXPECT_EQ(memcmp(set.sprites_a, sprites.data(), sprites.size()), 0); // not scrambled
    // A second call leaves the regions unchanged.
    ASSERT_EQ(rom_set_descramble(set), 0);
    // Unless the tables are the identity, another pass would move the words again, so unchanged
    // bytes mean that the flag stopped it.
    EXPECT_EQ(memcmp(set.characters, characters.data(), characters.size()), 0);
    EXPECT_EQ(memcmp(set.tiles_b, tiles_b.data(), tiles_b.size()), 0);
}

TEST_F(DescrambleSet, WithTheStandInTablesTheSetIsUnchanged) {
    const auto& images = test_images();
    for (int row = 0; row < rom_image_count; ++row)
        ASSERT_EQ(rom_set_store_image(set, row, images[row].data(), images[row].size()), 1);
    std::array<std::vector<uint8_t>, 10> expected;
    ASSERT_EQ(synthetic_regions(SyntheticSetOptions{}, expected), "");
    ASSERT_EQ(rom_set_descramble(set), 0);
    bool identity = true;
    for (int i = 0; i < 2048; ++i)
        identity = identity && descramble_tables_a.address_permutation[i] == i &&
                   descramble_tables_b.address_permutation[i] == i &&
                   descramble_xor_values[descramble_tables_a.xor_select[i]] == 0 &&
                   descramble_xor_values[descramble_tables_b.xor_select[i]] == 0;
    // The skip sits after the asserts above, so storing all images and descrambling are checked
    // whichever tables are built in.
    if (!identity) GTEST_SKIP() << "descramble.inc holds the board's tables";
    for (int r = 0; r < rom_region_count; ++r)
        EXPECT_EQ(memcmp(rom_set_region(set, r), expected[r].data(), rom_region_sizes[r]), 0) << r;
}

void* no_memory(size_t) {
    return nullptr;
}

TEST_F(DescrambleSet, AllocationFailureIsReportedAndChangesNothing) {
    for (int r = 0; r < rom_region_count; ++r) {
        std::vector<uint8_t> n = noise(rom_region_sizes[r], uint32_t(r + 50));
        memcpy(rom_set_region(set, r), n.data(), n.size());
    }
    std::vector<uint8_t> characters(set.characters, set.characters + 0x20000);
    std::vector<uint8_t> tiles_b(set.tiles_b, set.tiles_b + 0x200000);
    romset_allocate_stand_in = no_memory;
    // EXPECT rather than ASSERT lets the test go on after a failure, so the next line still
    // removes the failing allocator, a global that later tests would otherwise inherit.
    EXPECT_EQ(rom_set_descramble(set), -1);
    romset_allocate_stand_in = nullptr;
    EXPECT_EQ(set.descrambled, 0u);
    EXPECT_EQ(memcmp(set.characters, characters.data(), characters.size()), 0);
    EXPECT_EQ(memcmp(set.tiles_b, tiles_b.data(), tiles_b.size()), 0);
    // Once memory is there again, it runs.
    EXPECT_EQ(rom_set_descramble(set), 0);
    EXPECT_EQ(set.descrambled, 1u);
}

TEST_F(DescrambleSet, StoringAnImageAfterwardsAllowsAnotherPass) {
    ASSERT_EQ(rom_set_descramble(set), 0);
    ASSERT_EQ(set.descrambled, 1u);
    const auto& images = test_images();
    // Row 7 belongs to region 2. Its new bytes are stored as they come, so the flag must drop to 0
    // or the next rom_set_descramble would skip them.
    ASSERT_EQ(rom_set_store_image(set, 7, images[7].data(), images[7].size()), 1);
    EXPECT_EQ(set.descrambled, 0u);
}

} // namespace
