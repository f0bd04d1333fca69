/*
 * Checks the palette routines by what they leave in the 2048 longs at 0x380000 and in the staging
 * buffer in RAM. The ROM built here holds colours that spell out their own table, list and index,
 * so a wrong source shows in the value itself. Most tests select bank 4, fill the palette with a
 * marker, call one writer, then compare entries and count those that no longer hold the marker.
 * The rest cover the glow animation, the default palette load, a list that runs off the ROM, and
 * the writers' cycle counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

// Bank 4 of both bank tables; colour i of list n (0 = the long before the list table) of the
// low table is 0x00n0iiii, of the high table 0x00n8iiii.
constexpr uint32_t lo_lists = 0x090000, hi_lists = 0x0A0000;
// The top byte stays 0 for these small lists. That matters because the copy reads it as a control
// byte: a count of entries to skip, or the end when its top bit is set.
uint32_t lo_colour(uint32_t n, uint32_t i) {
    return n << 20 | i;
}
uint32_t hi_colour(uint32_t n, uint32_t i) {
    return n << 20 | 0x80000 | i;
}

SyntheticRom palette_rom() {
    SyntheticRom rom;
    // The bank word is a byte offset into a table of longs, so bank 4 is the second pointer.
    rom.put32(0x00415E + 4, lo_lists).put32(0x0041F4 + 4, hi_lists);
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t lo = 0x091000 + 0x1000 * n, hi = 0x0A1000 + 0x1000 * n;
        // The pointer of list n sits at 4 * n - 4, which puts list 0 at 0x08FFFC, just before the
        // table. Callers that pass an offset instead of a list number use the same rule: 0 is list
        // 1, 4 is list 2, 8 is list 3.
        rom.put32(lo_lists + 4 * n - 4, lo).put32(hi_lists + 4 * n - 4, hi);
        // 0x300 longs take 0xC00 bytes, which fits the 0x1000 between lists.
        for (uint32_t i = 0; i < 0x300; ++i) {
            rom.put32(lo + 4 * i, lo_colour(n, i));
            rom.put32(hi + 4 * i, hi_colour(n, i));
        }
    }
    return rom;
}
uint32_t entry(uint32_t i) {
    return bus_read32(0x380000 + 4 * i);
}
// Has to run before the call under test, since changed_entries counts against this marker. No
// colour used in these tests equals it.
void clear_palette() {
    for (uint32_t i = 0; i < 0x2000; i += 4)
        bus_write32(0x380000 + i, 0xEEEEEEEE);
}
uint32_t changed_entries() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 2048; ++i)
        n += entry(i) != 0xEEEEEEEE;
    return n;
}

TEST(PlayfieldPalette, GroupWords) {
    // The top two bits of the word pick the list and the rest is the colour index. The source uses
    // the full index, the destination just its low seven bits: 0x80CA reads list 2 from 0xCA and
    // writes from 0x280 + 0x4A = 0x2CA, and 0x4100 reads from 0x100 but writes from 0x280.
    struct Case {
        uint16_t word;
        bool hi;
        uint32_t first_entry, count, list, first_index;
    };
    const Case cases[] = {
        {0x80CA, true, 0x2CA, 5, 2, 0xCA},  {0x407E, true, 0x2FE, 5, 1, 0x7E},
        {0xC085, false, 0x105, 3, 3, 0x85}, {0x0005, false, 0x105, 3, 0, 0x05},
        {0x4100, true, 0x280, 5, 1, 0x100},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = palette_rom();
        RoutineHarness h(rom, false);
        h.ram.w16(palette_bank, 4);
        clear_palette();
        if (c.hi)
            apply_palette_group_hi(c.word);
        else
            apply_palette_group_lo(c.word);
        for (uint32_t k = 0; k < c.count; ++k) {
            uint32_t want =
                c.hi ? hi_colour(c.list, c.first_index + k) : lo_colour(c.list, c.first_index + k);
            EXPECT_EQ(entry(c.first_entry + k), want) << std::hex << c.word << " " << k;
            EXPECT_EQ(h.ram.r32(palette_stage + 4 * k), want);
        }
        // The end mark follows the last staged long; its set top bit is what stops the copy to the
        // palette.
        EXPECT_EQ(h.ram.r32(palette_stage + 4 * c.count), 0xFFFFFFFFu);
        // Catches writes outside the expected run, which the loop above would not see.
        EXPECT_EQ(changed_entries(), c.count) << std::hex << c.word;
    }
}

TEST(PlayfieldPalette, SkipAndEndBytes) {
    SyntheticRom rom = palette_rom();
    // The skip comes before the write, and the long is stored with its control byte: 0x291 is left
    // alone, 0x292 gets this value, and the remaining colours land one entry later, up to 0x295.
    rom.put32(0x0A3000 + 4 * 0x11, 0x01ABCDEF); // list 2, colour 0x11: skip one entry
    // The copy from 0x21 stops on reaching this long without storing it, so two of the five
    // colours arrive.
    rom.put32(0x0A3000 + 4 * 0x23, 0x80123456); // list 2, colour 0x23: ends the copy
    RoutineHarness h(rom, false);
    h.ram.w16(palette_bank, 4);
    clear_palette();
    write_palette_group_hi(0x10, 4);
    EXPECT_EQ(entry(0x290), hi_colour(2, 0x10));
    EXPECT_EQ(entry(0x291), 0xEEEEEEEEu);
    EXPECT_EQ(entry(0x292), 0x01ABCDEFu);
    EXPECT_EQ(entry(0x295), hi_colour(2, 0x14));
    clear_palette();
    write_palette_group_hi(0x21, 4);
    EXPECT_EQ(entry(0x2A1), hi_colour(2, 0x21));
    EXPECT_EQ(entry(0x2A2), hi_colour(2, 0x22));
    EXPECT_EQ(changed_entries(), 2u);
}

TEST(PlayfieldPalette, WordListsAndSparseLists) {
    SyntheticRom rom = palette_rom();
    // Each word is a group word as in GroupWords, and a zero word ends the list.
    rom.put16(0x0B0000, 0x4010).put16(0x0B0002, 0x8020).put16(0x0B0004, 0); // word list
    rom.put16(0x0B0010, 0);                                                 // empty list
    // The index is a byte offset, so 8 fetches the long at 0x0B0108, which points to the word list
    // above.
    rom.put32(0x0B0100 + 8, 0x0B0000);                                      // indexed table
    // A sparse list starts with a colour index; each later word is a skip count and a negative
    // word ends it. Zero is a valid skip here, not an end.
    rom.put16(0x0B0200, 0x0030).put16(0x0B0202, 0x0002).put16(0x0B0204, 0x0000);
    rom.put16(0x0B0206, 0x8000);                         // sparse list
    rom.put16(0x0B0300, 0x0042).put16(0x0B0302, 0xFFFF); // sparse, one
    RoutineHarness h(rom, false);
    h.ram.w16(palette_bank, 4);

    clear_palette();
    apply_palette_group_list_lo(0x0B0010);
    EXPECT_EQ(changed_entries(), 0u);

    clear_palette();
    apply_palette_group_list_hi_indexed(8, 0x0B0100);
    EXPECT_EQ(entry(0x290), hi_colour(1, 0x10));
    EXPECT_EQ(entry(0x2A4), hi_colour(2, 0x24));
    EXPECT_EQ(changed_entries(), 10u);

    clear_palette();
    apply_palette_group_list_lo_indexed(8, 0x0B0100);
    EXPECT_EQ(entry(0x110), lo_colour(1, 0x10));
    EXPECT_EQ(entry(0x122), lo_colour(2, 0x22));
    EXPECT_EQ(changed_entries(), 6u);

    // first 0x30, then skip 2 and copy one, then skip 0 and copy one
    clear_palette();
    apply_palette_sparse_hi(8, 0x0B0200);
    EXPECT_EQ(entry(0x2B0), hi_colour(3, 0x30));
    // The skip count ends up in the colour's top byte, and source and destination advance
    // together: index 0x30 + 1 + 2 = 0x33, entry 0x2B3.
    EXPECT_EQ(entry(0x2B3), 0x02000000u | hi_colour(3, 0x33));
    EXPECT_EQ(entry(0x2B4), hi_colour(3, 0x34));
    EXPECT_EQ(changed_entries(), 3u);
    // Three colours were staged, so the end mark is the fourth long.
    EXPECT_EQ(h.ram.r32(palette_stage + 12), 0xFFFFFFFFu);

    clear_palette();
    apply_palette_sparse_hi(0, 0x0B0300);
    EXPECT_EQ(entry(0x2C2), hi_colour(1, 0x42));
    EXPECT_EQ(changed_entries(), 1u);
}

TEST(PlayfieldPalette, GlowDirections) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    // The first direction is the high byte of the phase before the call, the second is 0x40 plus
    // the high byte after it. In the second call the phase goes from 0x80 to 0x100, giving 0x00
    // and 0x41.
    const uint8_t dirs[4][2] = {{0x00, 0x40}, {0x00, 0x41}, {0x01, 0x41}, {0x01, 0x42}};
    // Takes the whole part of one velocity component, makes it positive and adds the base: 0xF0
    // becomes 0x10, and with base 0x30 the result is 0x40. It calls the game's own direction
    // routine, so the test checks how the glow uses it, not its values.
    auto component = [](uint8_t d, uint8_t base) {
        uint32_t d0 = d, d1 = 0xA8, d2 = 0, d3 = 0, a1 = 0, x = 0;
        velocity_from_direction(d0, d1, d2, d3, a1, x);
        uint8_t c = uint8_t(d2 >> 16);
        if (c & 0x80) c = uint8_t(-c);
        return uint8_t(c + base);
    };
    // The two outer bytes must survive each call; the middle two are replaced.
    h.ram.w32(glow_colour, 0x11000022);
    for (int call = 0; call < 4; ++call) {
        animate_palette_glow();
        EXPECT_EQ(h.ram.r16(glow_phase), 0x80 * (call + 1));
        uint32_t want = 0x11000022u | uint32_t(component(dirs[call][0], 0x30)) << 16 |
                        uint32_t(component(dirs[call][1], 0x20)) << 8;
        EXPECT_EQ(h.ram.r32(glow_colour), want) << call;
        EXPECT_EQ(entry(0x111), want);
        EXPECT_EQ(entry(0x4D1), want);
        EXPECT_EQ(entry(0x112), 0u);
        EXPECT_EQ(entry(0x4D2), 0u);
    }
}

TEST(PlayfieldPalette, DefaultPalette) {
    SyntheticRom rom;
    const uint32_t sources[6] = {0x0ECE00, 0x0ED200, 0x0EDA00, 0x0EC200, 0x0EC600, 0x0ECA00};
    // Three blocks of 256 entries in each half of the palette. The fourth block of each half, from
    // 0x300 and from 0x700, has no source and must keep the marker.
    const uint32_t firsts[6] = {0x000, 0x100, 0x200, 0x400, 0x500, 0x600};
    // The top byte names the source block. The same byte would mean a skip to the group writers,
    // so this also shows that the default load copies longs as they are.
    for (uint32_t b = 0; b < 6; ++b)
        for (uint32_t i = 0; i < 256; ++i)
            rom.put32(sources[b] + 4 * i, (b + 1) << 24 | i);
    RoutineHarness h(rom, false);
    clear_palette();
    load_default_palette();
    for (uint32_t b = 0; b < 6; ++b)
        for (uint32_t i = 0; i < 256; ++i)
            ASSERT_EQ(entry(firsts[b] + i), (b + 1) << 24 | i);
    EXPECT_EQ(changed_entries(), 6u * 256u);
    EXPECT_EQ(entry(0x300), 0xEEEEEEEEu);
    EXPECT_EQ(entry(0x7FF), 0xEEEEEEEEu);
}

} // namespace

namespace {

TEST(PlayfieldPaletteDeathTest, SparseListWithoutItsEndStopsAtTheRomEnd) {
    SyntheticRom rom = palette_rom();
    // The harness is created inside the lambda, so it belongs to the child process that
    // EXPECT_EXIT runs and expects to end with code 3.
    auto run = [&] {
        RoutineHarness h(rom, false);
        h.ram.w16(palette_bank, 4);
        apply_palette_sparse_hi(0, 0x0F0000); // zero words to the end of the program ROM
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(3),
                "the program read data where it has none, at 100000");
}

} // namespace

namespace {

// A group writer's own instructions: lea tables,a1 12; move.w bank,d2 16; movea.l (a1,d2.w),a1
// 18; movea.l (a1,d1.w),a1 18; move.w d0,d2 4; lsl.w #2,d2 10; adda.w d2,a1 8; lea
// palette_stage,a2 12; the loop of n longs: moveq #n-1,d3 4, move.l (a1)+,(a2)+ 20 each, dbf
// 10 looping and 14 at its end; move.l #-1,(a2) 20; lea stage,a0 12; andi.w #$7F,d0 8; lsl.w
// #2,d0 10; lea window,a1 12; adda.w d0,a1 8; bsr.w 18; rts 16. copy_long_list apart.
constexpr uint64_t writer_cycles(uint64_t n) {
    // Gives 300 cycles for three longs and 360 for five; each further long adds 30.
    return 12 + 16 + 18 + 18 + 4 + 10 + 8 + 12 + 4 + n * 20 + (n - 1) * 10 + 14 + 20 + 12 + 8 +
           10 + 12 + 8 + 18 + 16;
}

} // namespace

// The writers copy their 3 or 5 longs with a DBF loop: 38 and 58 cycles more than the moves
// alone (4 + 10 + 10 + 14 and 4 + 4 * 10 + 14).
TEST(PlayfieldPalette, GroupWritersLoopOverTheirLongs) {
    struct Case {
        bool hi;
        uint32_t group, window;
        uint64_t n;
    };
    for (const Case& c : {Case{false, 0x05, 0x380400, 3}, Case{true, 0x4A, 0x380A00, 5}}) {
        SyntheticRom rom = palette_rom();
        RoutineHarness h(rom, false);
        h.ram.w16(palette_bank, 4);
        clear_palette();
        h.mark();
        if (c.hi)
            write_palette_group_hi(c.group, 4);
        else
            write_palette_group_lo(c.group, 4);
        // Read before the checks and before the second mark, which restarts the count.
        const uint64_t cycles = h.cycles();
        for (uint32_t k = 0; k < c.n; ++k)
            EXPECT_EQ(h.ram.r32(palette_stage + 4 * k),
                      c.hi ? hi_colour(2, c.group + k) : lo_colour(2, c.group + k));
        // copy_long_list alone on the stage it was handed.
        uint32_t d0 = 0, a0 = palette_stage, a1 = c.window + 4 * c.group;
        // The stage still holds what the writer left and the destination is the same, so this copy
        // takes the same time as the one inside the writer. The difference is the writer's own
        // cost.
        h.mark();
        copy_long_list(d0, a0, a1);
        EXPECT_EQ(cycles, writer_cycles(c.n) + h.cycles()) << c.hi;
    }
}
