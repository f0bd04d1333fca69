/*
 * Tests the table of slot addresses that decides draw order. build_draw_order_table() fills it in
 * slot order, and each sort_draw_order() call makes a single bubble pass that moves larger keys
 * towards index 0. The keys stay in the slots and only the addresses in the table change places,
 * so the helpers read a key through its table entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

uint32_t entry(const RoutineHarness& h, uint32_t i) {
    return h.ram.r32(draw_order_table + 4 * i);
}
uint16_t key_at(const RoutineHarness& h, uint32_t i) {
    return h.ram.r16(entry(h, i) + slot::draw_key);
}

// The fill with 0xAA makes sure that an entry the build skips cannot pass by accident.
TEST(PlayfieldDrawOrder, BuildWritesSlotOrder) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    h.ram.fill(draw_order_table, 4 * draw_order_count, 0xAA);
    build_draw_order_table();
    for (uint32_t i = 0; i < draw_order_count; ++i)
        ASSERT_EQ(entry(h, i), 0xFEC620 + 0x60 * i) << i;
    EXPECT_EQ(h.ram.r32(draw_order_table + 4 * draw_order_count), 0u); // nothing past the end
}

struct PassCase {
    std::vector<std::pair<uint32_t, uint16_t>> keys; // table index, key; others keep `rest`
    uint16_t rest;
    uint32_t passes;
    std::vector<std::pair<uint32_t, uint16_t>> expect; // table index, key after the passes
};

// A pass runs from index 0 upwards, which makes it lopsided: a small key at 0 sinks to 205 in one
// pass, while a large key at 205 rises one place per pass and needs 205 of them to reach the
// front.
TEST(PlayfieldDrawOrder, BubblePasses) {
    const PassCase cases[] = {
        {{{0, 5}, {1, 9}, {2, 1}}, 0, 1, {{0, 9}, {1, 5}, {2, 1}, {3, 0}}},
        {{{205, 10}}, 0, 1, {{204, 10}, {205, 0}}},
        {{{205, 10}}, 0, 205, {{0, 10}, {1, 0}}},
        {{{0, 0}}, 7, 1, {{205, 0}, {204, 7}, {0, 7}}},
        // small negative keys sort behind every non-negative key
        {{{0, 0xFFE0}, {1, 3}}, 0, 1, {{0, 3}, {205, 0xFFE0}}},
        // the test is the sign of the 16-bit difference, not a signed compare
        {{{0, 0x0000}, {1, 0x9000}}, 0x9000, 1, {{0, 0x0000}, {1, 0x9000}}},
    };
    for (const PassCase& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        // Right after the build, entry i points to slot i, so the indexes in `keys` can be used as
        // slot numbers below.
        build_draw_order_table();
        for (uint32_t i = 0; i < draw_order_count; ++i)
            h.ram.w16(0xFEC620 + 0x60 * i + slot::draw_key, c.rest);
        for (auto [i, k] : c.keys)
            h.ram.w16(0xFEC620 + 0x60 * i + slot::draw_key, k);
        for (uint32_t p = 0; p < c.passes; ++p)
            sort_draw_order();
        for (auto [i, k] : c.expect)
            EXPECT_EQ(key_at(h, i), k) << "index " << i;
    }
}

TEST(PlayfieldDrawOrder, EqualKeysKeepOrderAndSetStaysWhole) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    build_draw_order_table();
    // Gives keys from 0 to 10, each shared by many slots, so that ties are plentiful.
    for (uint32_t i = 0; i < draw_order_count; ++i)
        h.ram.w16(0xFEC620 + 0x60 * i + slot::draw_key, uint16_t((i * 37) % 11));
    // More than the 205 passes that the worst starting order needs.
    for (int p = 0; p < 300; ++p)
        sort_draw_order();
    // Marks each slot as it turns up, so a slot listed twice, and with it one that was lost, is
    // caught.
    std::vector<bool> seen(draw_order_count, false);
    for (uint32_t i = 0; i < draw_order_count; ++i) {
        uint32_t n = (entry(h, i) - 0xFEC620) / 0x60;
        ASSERT_LT(n, draw_order_count);
        EXPECT_FALSE(seen[n]);
        seen[n] = true;
        if (i == 0) continue;
        ASSERT_GE(key_at(h, i - 1), key_at(h, i));
        // The table started in slot order, so equal keys must still have the lower address first.
        // Swapping on equality would break this.
        if (key_at(h, i - 1) == key_at(h, i)) {
            EXPECT_LT(entry(h, i - 1), entry(h, i));
        }
    }
    // an ordered table is left as it is, and every pass costs the same
    std::vector<uint32_t> before;
    for (uint32_t i = 0; i < draw_order_count; ++i)
        before.push_back(entry(h, i));
    h.mark();
    sort_draw_order();
    uint64_t ordered_cost = h.cycles();
    for (uint32_t i = 0; i < draw_order_count; ++i)
        EXPECT_EQ(entry(h, i), before[i]);
    // 205 neighbour pairs at 50 cycles each make 10250, so a pass that ended early on an ordered
    // table would fall short.
    EXPECT_GT(ordered_cost, 205u * 50u);
}

} // namespace
