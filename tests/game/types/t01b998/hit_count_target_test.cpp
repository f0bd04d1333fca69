// The hit-count target run through the group runner on planted state tables, spawn records
// and a hitter linked as the hit pass links it.
#include "tests/game/text_support.h"
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// --- hit-count target -----------------------------------------------------------------------

EventRom target_rom() {
    EventRom rom(0x01F6CC, 0x01F6DE, {});
    // States: 0 idle, 8 count (variant 1), 0x0C destroyed (variant 1), 0x28 count (variant 3),
    // 0x2C destroyed (variant 3).
    rom.rom.put32(0x01F6DE + 0x00, 0x01F6DC);
    rom.rom.put32(0x01F6DE + 0x04, 0x01F762);
    rom.rom.put32(0x01F6DE + 0x08, 0x01F796);
    rom.rom.put32(0x01F6DE + 0x0C, 0x01F802);
    rom.rom.put32(0x01F6DE + 0x24, 0x01F95E);
    rom.rom.put32(0x01F6DE + 0x28, 0x01F992);
    rom.rom.put32(0x01F6DE + 0x2C, 0x01FA04);
    for (uint16_t rec : {0x29C0, 0x2930, 0x2710})
        objects_test::put_spawn_record(rom.rom, rec, 1, 2, child_type, rec, 0, 0, 0);
    put_player_2_record(rom.rom);
    return rom;
}

TEST(HitCountTarget, FallsAtHitNPlusOneThenRunsSeventeenDestroyedRuns) {
    struct Case {
        uint16_t count_state;
        uint8_t hit_points;
        bool stays;
    } cases[] = {{0x08, 0, true}, {0x08, 3, true}, {0x28, 2, false}};
    for (const Case& c : cases) {
        EventRom rom = target_rom();
        EventTest t(rom);
        t.h.ram.w16(event_slot + slot::state, c.count_state);
        t.h.ram.w8(event_slot + slot::hit_points, c.hit_points);
        t.h.ram.w8(event_slot + slot::flags, slot_flag::drawn);
        link_hitter(event_slot, 1);
        int hits = 0, run = 0, last_hit_run = -100;
        while (t.h.ram.r16(event_slot + slot::state) == c.count_state && run < 200) {
            uint32_t before = children(0x29C0);
            t.frame();
            ++run;
            if (children(0x29C0) > before) {
                ++hits;
                if (hits > 1) {
                    EXPECT_EQ(run - last_hit_run, 6) << "cooldown 5: the sixth run";
                }
                last_hit_run = run;
            }
        }
        EXPECT_EQ(hits, c.hit_points + 1);
        EXPECT_EQ(t.h.ram.r8(event_slot + slot::hit_points), 0xFF);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 16);
        EXPECT_EQ(children(0x2710), 1u);
        EXPECT_EQ(children(0x2930), c.stays ? 1u : 0u);
        t.h.ram.w16(structure::event_kill_count, 3);
        for (int k = 1; k <= 16; ++k) t.frame();
        EXPECT_EQ(children(0x29C0), uint32_t(hits)) << "hits meanwhile count for nothing";
        t.frame(); // the 17th destroyed run
        EXPECT_EQ(children(0x29C0), uint32_t(hits + 1));
        if (c.stays) {
            EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), 0x2EA);
            EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), 0);
            EXPECT_EQ(t.h.ram.r16(structure::event_kill_count), 3);
        } else {
            EXPECT_EQ(t.h.ram.r16(event_slot), 0);
            EXPECT_EQ(t.h.ram.r16(structure::event_kill_count), 4);
        }
    }
}

TEST(HitCountTarget, UndrawnOrSuspendedTargetsCountNothing) {
    struct Case {
        uint16_t state;
        uint8_t flags;
        uint16_t suspended;
        bool counts;
    } cases[] = {{0x08, 0, 0, false}, {0x08, 1, 1, true}, {0x28, 1, 1, false}, {0x28, 1, 0, true}};
    for (const Case& c : cases) {
        EventRom rom = target_rom();
        EventTest t(rom);
        t.h.ram.w16(event_slot + slot::state, c.state);
        t.h.ram.w8(event_slot + slot::hit_points, 5);
        t.h.ram.w8(event_slot + slot::flags, c.flags);
        t.h.ram.w16(structure::hits_suspended, c.suspended);
        link_hitter(event_slot, 1);
        t.frame();
        EXPECT_EQ(children(0x29C0), c.counts ? 1u : 0u) << c.state << " " << int(c.flags);
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::hit_cooldown), c.counts ? 5 : 0);
    }
}

} // namespace
