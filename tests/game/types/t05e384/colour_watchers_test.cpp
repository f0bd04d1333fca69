// The colour-script watchers of the progress words of the enemy 0x0523BE, and the sprite viewer.
#include "game/text/text.h"
#include "game/types/t0512f8/t0512f8.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

const std::initializer_list<uint16_t> records = {0x3A50, 0x34A0, 0x2F60, 0x25A0, 0x25B0,
                                                 0x25C0, 0x25D0, 0x25E0, 0x26B0};

class ColourWatcherTest : public FamilyTest {};

TEST_F(ColourWatcherTest, TheTenthFinishInOrderSpawnsBothObjects) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x062048}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(cam::view_centre_x, 500);
    h.ram.w16(cam::view_centre_y, 600);
    h.ram.w32(own + 0x30, 0x1FF);
    h.ram.w16(own + 0x34, 9);
    h.ram.w32(t0512f8::piece_done_bits, 0x1FF);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + slot::x), 500);
    EXPECT_EQ(h.ram.r16(own + slot::y), 600);
    EXPECT_EQ(children(16), 0u); // no change: nothing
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
    EXPECT_EQ(h.ram.r32(own + 0x30), 0x5u);
    h.ram.w32(t0512f8::piece_done_bits, 0x4 | 0x8); // bit 1 expected, not set
    colour_update();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(children(16), 0u);
}

TEST_F(ColourWatcherTest, AFullRowIsClearedAndSpawnedAndANearlyFullOneWaits) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x06251A}});
    rom.put32(0x06270C + 0, 0x061184).put32(0x06270C + 4, 0x06271E);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 400, 200);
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
    EXPECT_EQ(h.ram.r16(middle + slot::y), 200 + 0x50);
    // The pool fills from its first slot: the cells come at +16, -16, ..., -112.
    uint32_t last = pool_slot(8);
    EXPECT_EQ(h.ram.r16(last + slot::x), 400 - 112);
    EXPECT_EQ(h.ram.r8(last + 0x46) & 0x80, 0x80);
    EXPECT_EQ(h.ram.r16(last + 0x48), 0x10);
    EXPECT_EQ(h.ram.r16(last + 0x4A), 0x30);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x10);
    EXPECT_EQ(h.ram.r16(own + 0x34), 4);
}

TEST_F(ColourWatcherTest, TwoRowsInOneCallTakeConsecutiveRecordsAndEntries) {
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
    rom.put32(0x06270C + 16, 0x06271E); // what lies past the four entries
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 400, 200);
    h.ram.w16(own + 0x32, 0x40);
    h.ram.w16(own + 0x34, 16);
    h.ram.w8(t0512f8::group_kill_bits, 0xFF);
    colour_update();
    EXPECT_EQ(children(16, 0x25E0), 8u);
    EXPECT_EQ(children(16, 0x26B0), 0u);
    EXPECT_EQ(h.ram.r16(own + 0x34), 20);
}

// The viewer's ROM: the glyph printers of the text layer, the stick table (up: +1) and the
// button table (first button: the rows).
SyntheticRom viewer_rom() {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0617E4}});
    const uint32_t glyphs[] = {0x006286, 0x006306, 0x006348, 0x00636A};
    for (uint32_t i = 0; i < 4; ++i) rom.put32(text::bcd_b_entry_table + 4 * i, glyphs[i]);
    for (uint32_t d = 0; d < 16; ++d) rom.put16(text::bcd_b_digit_tiles + 2 * d, uint16_t(0x0C00 + d));
    for (uint32_t i = 0; i < 16; ++i) rom.put32(0x062BA8 + 4 * i, i == 1 ? 0x062BE8 : 0x061184);
    const uint32_t buttons[] = {0x061184, 0x061948, 0x061954, 0x061960};
    for (uint32_t i = 0; i < 4; ++i) rom.put32(0x061938 + 4 * i, buttons[i]);
    return rom;
}
uint16_t text_cell(uint32_t row, uint32_t column) { return bus_read16(0x200000 + row * 128 + column * 2); }

TEST_F(ColourWatcherTest, TheViewerPrintsItsThreeNumbersInColumnSixteen) {
    SyntheticRom rom = viewer_rom();
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w8(own + slot::hit_points, 0x80);
    h.ram.w8(own + slot::cull_margin, 9);
    h.ram.w16(own + 0x30, 0x1233);
    h.ram.w16(own + 0x32, 15);
    board_state.dsw3_word = uint16_t(0x00FF & ~0x11); // stick bit 0 and the first button
    colour_update();
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x1234);
    EXPECT_EQ(h.ram.r16(own + 0x32), 1); // 15 steps to 0, shown as 1
    EXPECT_EQ(h.ram.r16(own + 0x34), 1);
    const uint16_t code[] = {0x0C01, 0x0C02, 0x0C03, 0x0C04};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(text_cell(12 + i, 16), code[i]) << i;
    EXPECT_EQ(text_cell(17, 16), 0x0C00);
    EXPECT_EQ(text_cell(18, 16), 0x0C01);
    EXPECT_EQ(text_cell(21, 16), 0x0C00);
    EXPECT_EQ(text_cell(22, 16), 0x0C01);
    board_state.dsw3_word = 0x00FF;
}

TEST_F(ColourWatcherTest, TheViewerActsOnlyWhenASetBitRotatesIntoBitZero) {
    SyntheticRom rom = viewer_rom();
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w8(own + slot::hit_points, 0x11);
    board_state.dsw3_word = uint16_t(0x00FF & ~0x01);
    for (int call = 1; call <= 8; ++call) {
        colour_update();
        EXPECT_EQ(h.ram.r16(own + 0x30), call / 4) << call; // every 4th call
    }
    h.ram.w8(own + slot::hit_points, 0);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 2);
    board_state.dsw3_word = 0x00FF;
}

} // namespace
