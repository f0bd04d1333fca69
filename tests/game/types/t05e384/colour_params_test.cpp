// The colour-script states that load their words from ROM by the state word, and the two ends:
// one pass of an animation and a timed stay.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

// Plants state routines and their data in a synthetic ROM, puts the colour object into a chosen
// state and runs its update. The first test checks which ROM words reach the object and which
// state follows. The other two count updates until the object's first word reads zero, the sign
// that its slot is free, so their loops look at that word right after each update.
class ColourParamsTest : public FamilyTest {};

TEST_F(ColourParamsTest, TheParameterLoadsPickTheirWordsByState) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0xC8, 0x0620AE}, {0x84, 0x0623E6}, {0x08, 0x062C04}});
    rom.put16(0x0620D0 + 8, 0x1111).put16(0x0620D2 + 8, 0x2222);
    rom.put32(0x062C2E + 4, 0x0B0000);
    // State 0x08 goes through a pointer, the long at offset 4, to four words in a row; checking
    // 0x30 and 0x36 covers both ends of that copy.
    rom.put16(0x0B0000, 1).put16(0x0B0002, 2).put16(0x0B0004, 3).put16(0x0B0006, 4);
    RoutineHarness h(rom);
    colour_object(h.ram, 0xC8);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x1111);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x2222);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xCC);
    colour_object(h.ram, 0x84);
    // Here the word at 0x30 is a byte offset: 0x10 added to 0x06240E puts 0x06241E into the long
    // at 0x40.
    h.ram.w16(own + 0x30, 0x10);
    colour_update();
    EXPECT_EQ(h.ram.r32(own + 0x40), 0x06240Eu + 16);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xC0);
    colour_object(h.ram, 0x08);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 1);
    EXPECT_EQ(h.ram.r16(own + 0x36), 4);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x40);
}

TEST_F(ColourParamsTest, TheTimedStayFreesOnItsCountPlusFirstCallAndNeverCulls) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0617D0}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 100, 0x0123);
    h.ram.w8(own + slot::cull_margin, 0x40);
    // The count falls to 1 on call 1 and to 0 on call 2; call 3 finds it used up and frees the
    // object.
    h.ram.w16(own + 0x30, 2);
    for (int call = 1; call <= 3; ++call) {
        colour_update();
        EXPECT_EQ(h.ram.r16(own) == 0, call == 3) << call;
    }
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0123);
}

TEST_F(ColourParamsTest, ThePlayOnceEndFreesWhenItsListStartsAgain) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x062866}});
    rom.put16(0x06287E, 0x0300).put16(0x062880, 0x0301).put16(0x062882, 0);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    int freed = 0;
    for (int call = 1; call <= 10 && freed == 0; ++call) {
        colour_update();
        if (h.ram.r16(own) == 0) freed = call;
    }
    EXPECT_EQ(freed, 5); // the sprite steps every second call: 0x300, 0x301, then the restart
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
}

} // namespace
