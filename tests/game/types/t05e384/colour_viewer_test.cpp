// The colour-script sprite viewer: the third player's controls step a tile code and two sizes,
// shown as numbers on the text layer.
#include "game/text/text.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourViewerTest : public FamilyTest {};

// The viewer's ROM: the glyph printers of the text layer, the stick table (up: +1) and the
// button table (first button: the rows).
SyntheticRom viewer_rom() {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0617E4}});
    const uint32_t glyphs[] = {0x006286, 0x006306, 0x006348, 0x00636A};
    for (uint32_t i = 0; i < 4; ++i) rom.put32(text::bcd_b_entry_table + 4 * i, glyphs[i]);
    for (uint32_t d = 0; d < 16; ++d)
        rom.put16(text::bcd_b_digit_tiles + 2 * d, uint16_t(0x0C00 + d));
    for (uint32_t i = 0; i < 16; ++i) rom.put32(0x062BA8 + 4 * i, i == 1 ? 0x062BE8 : 0x061184);
    const uint32_t buttons[] = {0x061184, 0x061948, 0x061954, 0x061960};
    for (uint32_t i = 0; i < 4; ++i) rom.put32(0x061938 + 4 * i, buttons[i]);
    return rom;
}
uint16_t text_cell(uint32_t row, uint32_t column) {
    return bus_read16(0x200000 + row * 128 + column * 2);
}

TEST_F(ColourViewerTest, TheViewerPrintsItsThreeNumbersInColumnSixteen) {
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

TEST_F(ColourViewerTest, TheViewerActsOnlyWhenASetBitRotatesIntoBitZero) {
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

// Each stick and button routine on its own, through tables whose entries 1 to 4 (stick) and 1 to
// 3 (buttons) name one routine each; with nothing pressed the idle entries change nothing.
TEST_F(ColourViewerTest, EachStickAndButtonRoutineStepsItsNumber) {
    SyntheticRom rom = viewer_rom();
    const uint32_t stick[] = {0x061184, 0x062BE8, 0x062BEE, 0x062BF4, 0x062BFC};
    for (uint32_t i = 0; i < 16; ++i) rom.put32(0x062BA8 + 4 * i, i < 5 ? stick[i] : 0x061184);
    struct Case {
        uint8_t pressed;
        uint16_t code, rows, columns;
    } cases[] = {
        {0x00, 0x1233, 5, 7}, {0x01, 0x1234, 5, 7}, {0x02, 0x1232, 5, 7}, {0x03, 0x1243, 5, 7},
        {0x04, 0x1223, 5, 7}, {0x10, 0x1233, 6, 7}, {0x20, 0x1233, 5, 8}, {0x30, 0x1233, 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        h.ram.w8(own + slot::hit_points, 0x80);
        h.ram.w16(own + 0x30, 0x1233);
        h.ram.w16(own + 0x32, 5);
        h.ram.w16(own + 0x34, 7);
        board_state.dsw3_word = uint16_t(0x00FF & ~c.pressed);
        colour_update();
        board_state.dsw3_word = 0x00FF;
        EXPECT_EQ(h.ram.r16(own + 0x30), c.code);
        EXPECT_EQ(h.ram.r16(own + 0x32), c.rows);
        EXPECT_EQ(h.ram.r16(own + 0x34), c.columns);
    }
}

} // namespace
