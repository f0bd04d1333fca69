// The colour-script watchers of the progress words of the enemy 0x0523BE.
#include "game/types/t0512f8/t0512f8.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

// put_children gives each child its record offset as sprite code, so the tests can tell from the
// code which record spawned it. The five records from 0x25A0 to 0x25E0 lie 0x10 apart, one for
// each successive completed row.
const std::initializer_list<uint16_t> records = {0x3A50, 0x34A0, 0x2F60, 0x25A0, 0x25B0,
                                                 0x25C0, 0x25D0, 0x25E0, 0x26B0};

class ColourWatcherTest : public FamilyTest {};

TEST_F(ColourWatcherTest, TheTenthFinishInOrderSpawnsBothObjects) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x062048}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(camera::view_centre_x, 500);
    h.ram.w16(camera::view_centre_y, 600);
    // The long at 0x30 holds the done bits seen last and the word at 0x34 the count so far. Nine
    // bits and a count of 9 match the progress word, so the first call only moves the object to
    // the view centre.
    h.ram.w32(own + 0x30, 0x1FF);
    h.ram.w16(own + 0x34, 9);
    h.ram.w32(t0512f8::piece_done_bits, 0x1FF);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + slot::x), 500);
    EXPECT_EQ(h.ram.r16(own + slot::y), 600);
    EXPECT_EQ(children(16), 0u); // no change: nothing
    // Bit 9 is the one expected at a count of 9, so the count reaches 10 and both records spawn.
    h.ram.w32(t0512f8::piece_done_bits, 0x3FF);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x34), 10);
    EXPECT_EQ(children(16, 0x3A50), 1u);
    uint32_t c = child(16, 0x34A0);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(h.ram.r16(c + 0x30), 0x10);
    EXPECT_EQ(h.ram.r16(c + slot::x), 500);
}

TEST_F(ColourWatcherTest, AFinishOutOfOrderEndsTheOrderWatcher) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x062048}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w32(t0512f8::piece_done_bits, 0x5); // bits 0 and 2: counts once
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x34), 1);
    // The whole word is remembered, bit 2 included, though only the expected bit 0 raised the
    // count.
    EXPECT_EQ(h.ram.r32(own + 0x30), 0x5u);
    h.ram.w32(t0512f8::piece_done_bits, 0x4 | 0x8); // bit 1 expected, not set
    colour_update();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(children(16), 0u);
}

TEST_F(ColourWatcherTest, AFullRowIsClearedAndSpawnedAndANearlyFullOneWaits) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x06251A}});
    // The table holds routine addresses as longs, so the second completed row uses offset 4.
    rom.put32(0x06270C + 0, 0x061184).put32(0x06270C + 4, 0x06271E);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 400, 200);
    // Each byte is one row. 0xFE lacks bit 0, so that row must keep its bits.
    h.ram.w8(t0512f8::group_kill_bits + 0, 0xFE);
    h.ram.w8(t0512f8::group_kill_bits + 2, 0xFF);
    colour_update();
    EXPECT_EQ(h.ram.r8(t0512f8::group_kill_bits + 0), 0xFE);
    EXPECT_EQ(h.ram.r8(t0512f8::group_kill_bits + 2), 0);
    EXPECT_EQ(children(16, 0x2F60), 1u);
    EXPECT_EQ(children(16, 0x25A0), 8u);
    EXPECT_EQ(children(16, 0x26B0), 0u); // entry 0 names a plain return
    uint32_t middle = child(16, 0x2F60);
    EXPECT_EQ(h.ram.r16(middle + slot::x), 400);
    // Row r spawns at 0x10 + 0x20 * r below the object: 0x50 for row 2.
    EXPECT_EQ(h.ram.r16(middle + slot::y), 200 + 0x50);
    // The pool fills from its first slot: the cells come at +16, -16, ..., -112.
    uint32_t last = pool_slot(8);
    EXPECT_EQ(h.ram.r16(last + slot::x), 400 - 112);
    EXPECT_EQ(h.ram.r8(last + 0x46) & 0x80, 0x80);
    EXPECT_EQ(h.ram.r16(last + 0x48), 0x10);
    EXPECT_EQ(h.ram.r16(last + 0x4A), 0x30);
    // Both offsets advance per completed row: 0x10 to the next cell record, 4 to the next table
    // entry.
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x10);
    EXPECT_EQ(h.ram.r16(own + 0x34), 4);
}

TEST_F(ColourWatcherTest, TwoRowsInOneCallTakeConsecutiveRecordsAndEntries) {
    // Two rows spawn 2 * (1 + 8) children and the table routine one more, 19 in all, which 16
    // slots could not hold.
    SyntheticRom rom = family_rom(32, records);
    put_colour_states(rom, {{0x08, 0x06251A}});
    rom.put32(0x06270C + 0, 0x061184).put32(0x06270C + 4, 0x06271E);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 400, 200);
    h.ram.w8(t0512f8::group_kill_bits + 1, 0xFF);
    h.ram.w8(t0512f8::group_kill_bits + 3, 0xFF);
    colour_update();
    EXPECT_EQ(children(32, 0x25A0), 8u);
    EXPECT_EQ(children(32, 0x25B0), 8u);
    uint32_t extra = child(32, 0x26B0);
    ASSERT_NE(extra, 0u);
    EXPECT_EQ(h.ram.r16(extra + slot::x), 400 + 32);
    EXPECT_EQ(h.ram.r16(extra + slot::y), 200 + 0x70); // the second row completed
}

TEST_F(ColourWatcherTest, AFifthCompletedRowCallsNothingFromTheTable) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x06251A}});
    // Planting the spawning routine here makes a read past the table show up as a 0x26B0 child.
    rom.put32(0x06270C + 16, 0x06271E); // what lies past the four entries
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 400, 200);
    // The state after four completed rows: 0x25A0 + 0x40 selects record 0x25E0, and 16 is the
    // first offset past the table.
    h.ram.w16(own + 0x32, 0x40);
    h.ram.w16(own + 0x34, 16);
    h.ram.w8(t0512f8::group_kill_bits, 0xFF);
    colour_update();
    EXPECT_EQ(children(16, 0x25E0), 8u);
    EXPECT_EQ(children(16, 0x26B0), 0u);
    EXPECT_EQ(h.ram.r16(own + 0x34), 20);
}

} // namespace
