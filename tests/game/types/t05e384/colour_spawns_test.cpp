// The colour-script spawners: the room check, the blink that turns into a child, the timed and
// interval spawners with their room thresholds and the table emitter.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

// Runs the spawner states against a pool of 16 slots and looks for the children they leave there,
// by the record numbers listed here. Tests fill part of the pool first, because the room check and
// several spawners act on the number of free slots, with the limit between 12 and 13. Timers in
// the object's own slot decide the call on which a spawn happens, and a seeded random step makes
// the draws predictable. A zero first word again means that the spawner has ended.
const std::initializer_list<uint16_t> records = {0x30E0, 0x3410, 0x41C0, 0x41D0, 0x41E0,
                                                 0x41F0, 0x3310};

// The random step gives `value` next.
void next_random(RamView ram, uint16_t value) {
    // Undoes the step's addition in advance: for 6 the seed is 0x61DD, and adding 0x9E29 gives
    // 0x10006, which is 6 in 16 bits.
    ram.w16(core::random_seed, uint16_t(value + 0x61D7));
}

class ColourSpawnTest : public FamilyTest {};

TEST_F(ColourSpawnTest, SpawnersWithThirteenFreeSlotsSpawnAndWithTwelveNot) {
    struct Case {
        uint32_t routine;
        uint16_t record;
    };
    for (Case c : {Case{0x0615A0, 0x41C0}, Case{0x0615E4, 0x41D0}, Case{0x061628, 0x41E0},
                   Case{0x06166C, 0x41F0}, Case{0x0627D2, 0x30E0}, Case{0x06281C, 0x30E0}}) {
        for (uint16_t free : {12, 13}) {
            SyntheticRom rom = family_rom(16, records);
            put_colour_states(rom, {{0x08, c.routine}});
            RoutineHarness h(rom);
            colour_object(h.ram, 0x08);
            h.ram.w8(own + slot::hit_points, 3);
            fill_pool(h.ram, uint16_t(16 - free));
            h.ram.w16(core::random_seed, 0x1234);
            colour_update();
            EXPECT_EQ(children(16, c.record), free == 13 ? 1u : 0u) << c.routine << " " << free;
            // The two routines above 0x062000 use hit points as a count of spawns left, so a spawn
            // takes 3 down to 2. The four interval spawners leave it at 3, and so does a try
            // without room.
            EXPECT_EQ(h.ram.r8(own + slot::hit_points), free == 13 && c.routine > 0x062000 ? 2 : 3);
        }
    }
}

TEST_F(ColourSpawnTest, TheIntervalSpawnerReloadsSixtyFiveToNinetySixCallsEvenWithoutRoom) {
    // The low five bits are added to 0x40: 0 gives 0x40, or 65 calls, and 0x1F gives 0x5F, or 96.
    // 0xFFE0 has those bits clear and must give 0x40 again, which shows that the higher bits are
    // dropped.
    for (uint16_t r : {0x0000, 0x001F, 0xFFE0}) {
        SyntheticRom rom = family_rom(16, records);
        put_colour_states(rom, {{0x08, 0x0615A0}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        fill_pool(h.ram, 16);
        next_random(h.ram, r);
        colour_update();
        EXPECT_EQ(h.ram.r16(own + 0x30), (r & 0x1F) + 0x40);
    }
}

TEST_F(ColourSpawnTest, TheRandomTimedSpawnersDrawOnlyAfterASpawn) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x06281C}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    // Four taken slots leave 12 free, one too few. The timer byte is still reloaded with 0x1F, but
    // the seed must stay as it was.
    fill_pool(h.ram, 4);
    h.ram.w16(core::random_seed, 0x1234);
    colour_update();
    EXPECT_EQ(h.ram.r16(core::random_seed), 0x1234);
    EXPECT_EQ(h.ram.r8(own + 0x30), 0x1F);
    h.ram.w16(pool_slot(3), 0); // 13 free
    h.ram.w8(own + 0x30, 0);
    next_random(h.ram, 0x0006);
    colour_update();
    ASSERT_NE(child(16, 0x30E0), 0u);
    EXPECT_EQ(h.ram.r16(child(16, 0x30E0) + slot::state), 0x104);
    EXPECT_EQ(h.ram.r16(own), 0); // hit points 0: one spawn, then the end
}

TEST_F(ColourSpawnTest, TheStreamSpawnersPresetTheirChildren) {
    for (bool up : {true, false}) {
        SyntheticRom rom = family_rom(16, records);
        put_colour_states(rom, {{0x08, up ? 0x062746u : 0x06278Cu}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        h.ram.w8(own + slot::hit_points, 1);
        // A count of 2 spawns on call 3. The one hit point allows two children in total, as the
        // spawner ends when a spawn finds the count at zero.
        h.ram.w8(own + 0x30, 2);
        for (int call = 1; call <= 3; ++call) colour_update();
        uint32_t c = child(16, 0x3410);
        ASSERT_NE(c, 0u);
        EXPECT_EQ(h.ram.r8(c + slot::heading), up ? 0x90 : 0x50);
        EXPECT_EQ(h.ram.r8(c + 0x30), 0x50);
        EXPECT_EQ(h.ram.r8(c + slot::sprite_attr), 0x40);
        EXPECT_EQ(h.ram.r8(own + 0x30), 0x0F);
        // The reload of 0x0F runs out on the 16th call, which brings the second child and frees
        // the spawner.
        for (int call = 1; call <= 16; ++call) colour_update();
        EXPECT_EQ(children(16, 0x3410), 2u);
        EXPECT_EQ(h.ram.r16(own), 0);
    }
}

TEST_F(ColourSpawnTest, TheRoomCheckNeedsThirteenFreeSlots) {
    for (uint16_t free : {12, 13}) {
        SyntheticRom rom = family_rom(16, records);
        put_colour_states(rom, {{0x08, 0x061C82}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        fill_pool(h.ram, uint16_t(16 - free));
        colour_update();
        EXPECT_EQ(h.ram.r16(own) == 0, free == 12);
        if (free == 13) {
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
            // The room check leaves this count for the blink in state 0x18; the blink test below
            // sets the same 2 by hand.
            EXPECT_EQ(h.ram.r16(own + 0x34), 2);
        }
    }
}

TEST_F(ColourSpawnTest, TheBlinkEndsOnItsCountPlusFirstListOneToggleWithAChild) {
    struct Case {
        uint32_t routine;
        bool high;
        uint16_t group, child_state;
        uint8_t child_mark;
    } cases[] = {
        {0x061CA0, true, 0x70, 0x17C, 0},
        {0x061CE4, true, 0x75, 0x178, 0},
        {0x061D28, false, 0x71, 0x120, 0x20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.routine);
        SyntheticRom rom = family_rom(16, records);
        put_colour_states(rom, {{0x18, k.routine}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x18);
        h.ram.w16(own + 0x34, 2);
        int freed = 0;
        for (int call = 1; call <= 20 && freed == 0; ++call) {
            // Wiping the palette before each call means the check sees what this call wrote, not
            // the word of an earlier toggle.
            clear_palette();
            colour_update();
            if (call % 2 == 1) {
                // Integer division numbers the toggles from 0: call 1 gives 0 and the 0x8000 word,
                // call 3 gives 1 and the 0x4000 word. The 0x4000 ones fall on calls 3, 7 and 11,
                // and a count of 2 lasts through the first two of them.
                uint16_t word = uint16_t(((call / 2) % 2 ? 0x4000 : 0x8000) | k.group);
                EXPECT_TRUE(k.high ? palette_hi_shows(word) : lo_shows(word)) << call;
            }
            if (h.ram.r16(own) == 0) freed = call;
        }
        EXPECT_EQ(freed, 11); // toggles on calls 1, 3, ..., the third list-1 one on call 11
        uint32_t c = child(16, 0x30E0);
        ASSERT_NE(c, 0u);
        EXPECT_EQ(h.ram.r16(c + slot::state), k.child_state);
        EXPECT_EQ(h.ram.r8(c + slot::sprite_attr) & 0x20, k.child_mark);
    }
}

TEST_F(ColourSpawnTest, TheTableEmitterStopsAtCameraD00AndAtANegativeWord) {
    SyntheticRom rom = family_rom(16, records);
    put_colour_states(rom, {{0x08, 0x061BCE}});
    // Each word is the delay loaded after a spawn. The first call spawns and takes 0, the second
    // spawns and takes 2, two calls then wait, and the fifth meets the negative word.
    rom.put16(0x061C1C, 0).put16(0x061C1E, 2).put16(0x061C20, 0x8000);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    // The highest camera position at which the emitter still works; 0x0D00 is tried at the end of
    // the test.
    h.ram.w16(camera::camera_x, 0x0CFF);
    colour_update(); // word 0: the next spawn on the next call
    colour_update(); // word 2
    EXPECT_EQ(children(16, 0x3310), 2u);
    uint32_t c = child(16, 0x3310);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(h.ram.r16(c + slot::state), 0x60);
    EXPECT_EQ(h.ram.r8(c + slot::sprite_attr) & 0x40, 0x40);
    for (int call = 1; call <= 2; ++call) colour_update();
    EXPECT_EQ(h.ram.r16(own), colour_id);
    colour_update(); // the word 0x8000 ends it without a spawn
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(children(16, 0x3310), 2u);
    colour_object(h.ram, 0x08);
    // A delay of 40 is still pending, so the free on the next call can come only from the camera
    // limit, not from the timer or the table.
    h.ram.w16(own + 0x30, 40);
    h.ram.w16(camera::camera_x, 0x0D00);
    colour_update();
    EXPECT_EQ(h.ram.r16(own), 0);
}

} // namespace
