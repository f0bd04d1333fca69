// The hit-count target run through the group runner on planted state tables, spawn records
// and a hitter linked as the hit pass links it.
#include "tests/game/text_support.h"
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// --- hit-count target -----------------------------------------------------------------------

EventRom target_rom() {
    // The routine list is empty because only some table entries are needed; they are planted one
    // by one at their state offsets.
    EventRom rom(0x01F6CC, 0x01F6DE, {});
    // States: 0 idle, 8 count (variant 1), 0x0C destroyed (variant 1), 0x28 count (variant 3),
    // 0x2C destroyed (variant 3).
    rom.rom.put32(0x01F6DE + 0x00, 0x01F6DC);
    rom.rom.put32(0x01F6DE + 0x04, 0x01F762);
    rom.rom.put32(0x01F6DE + 0x08, 0x01F796);
    rom.rom.put32(0x01F6DE + 0x0C, 0x01F802);
    // Each variant's states lie 0x10 after those of the variant before, so variant 3 has its
    // set-up at 0x04 + 0x20 = 0x24.
    rom.rom.put32(0x01F6DE + 0x24, 0x01F95E);
    rom.rom.put32(0x01F6DE + 0x28, 0x01F992);
    rom.rom.put32(0x01F6DE + 0x2C, 0x01FA04);
    // These records are not in the fixture's own list. Their sprite code is again the record,
    // which is how children() and child_of() tell them apart.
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
        // The hitter stays linked, so it hits again whenever the cooldown allows: 3 hit points
        // fall on the fourth hit, in run 19 (1, 7, 13, 19). The limit of 200 ends the loop if the
        // target never falls.
        while (t.h.ram.r16(event_slot + slot::state) == c.count_state && run < 200) {
            // A new 0x29C0 child is the sign of a counted hit. Only group 2 runs here, so children
            // in group 6 are never freed and the count can only grow.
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
        // The hit points go down past zero before the target falls, so the byte ends at 0xFF: 2,
        // 1, 0, 0xFF for the case with 2.
        EXPECT_EQ(t.h.ram.r8(event_slot + slot::hit_points), 0xFF);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 16);
        EXPECT_EQ(children(0x2710), 1u);
        EXPECT_EQ(children(0x2930), c.stays ? 1u : 0u);
        // Planted after the fall, so that a change can only come from the destroyed runs: the
        // target that stays leaves 3, the one that is freed makes it 4.
        t.h.ram.w16(structure::event_kill_count, 3);
        // The word at 0x30 starts at 16, so sixteen runs use it up and the end comes on the run
        // after them. The hitter is still linked, yet no marker may appear.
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
        // Flags 0 is the undrawn target. The suspension word stops state 0x28 but not state 0x08,
        // so the same value 1 gives different results in the second and third cases.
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

// Markers (record 0x29C0) whose state is `state`.
uint32_t markers_in(uint16_t state) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        // The spawn record gives state 0 and group 6 does not run, so a marker's non-zero state is
        // the one the target wrote into it.
        n += ram_read16(s) == child_type && ram_read16(s + slot::sprite_code) == 0x29C0 &&
             ram_read16(s + slot::state) == state;
    }
    return n;
}

// Each of the six variants from its set-up through its one hit (hit points 0) to the end of
// its 17 destroyed runs, on its own constants.
TEST(HitCountTarget, EachVariantSetsUpFallsAtItsOnlyHitAndEndsItsOwnWay) {
    // The destroyed state is always the count state plus 4, and the end marker the hit marker plus
    // 8. Variants 1 and 2 stay, 3 and 4 are freed and add a kill (3 becomes 4), 5 and 6 are freed
    // without one.
    struct Case {
        uint16_t sprite, count_state, word_48, word_32, hit_marker, destroyed;
        bool two_spawns;
        uint16_t end_sprite, end_marker, kills;
        bool freed;
    } cases[] = {{0x190, 0x08, 0x18, 0x00, 0x34, 0x0C, true, 0x2EA, 0x3C, 3, false},
                 {0x193, 0x18, 0x1C, 0x00, 0x38, 0x1C, true, 0x2EB, 0x40, 3, false},
                 {0x183, 0x28, 0x38, 0x30, 0x58, 0x2C, false, 0, 0x60, 4, true},
                 {0x186, 0x38, 0x3C, 0x30, 0x5C, 0x3C, false, 0, 0x64, 4, true},
                 {0x186, 0x48, 0x3C, 0x30, 0x74, 0x4C, false, 0, 0x7C, 3, true},
                 {0x183, 0x58, 0x38, 0x30, 0x78, 0x5C, false, 0, 0x80, 3, true}};
    // Set-up, hit-count and destroyed state of each variant.
    const uint32_t routines[6][3] = {
        {0x01F762, 0x01F796, 0x01F802}, {0x01F860, 0x01F894, 0x01F900},
        {0x01F95E, 0x01F992, 0x01FA04}, {0x01FA60, 0x01FA94, 0x01FB06},
        {0x01FB62, 0x01FB98, 0x01FC02}, {0x01FC58, 0x01FC8E, 0x01FCF8}};
    for (int v = 0; v < 6; ++v) {
        const Case& c = cases[v];
        EventRom rom = target_rom();
        for (int k = 0; k < 3; ++k)
            rom.rom.put32(0x01F6DE + 0x10 * v + 4 * (k + 1), routines[v][k]);
        EventTest t(rom);
        SCOPED_TRACE(v + 1);
        // The set-up state lies 4 before the count state, as 0x24 does before 0x28.
        t.h.ram.w16(event_slot + slot::state, uint16_t(c.count_state - 4));
        t.h.ram.w8(event_slot + slot::hit_points, 0);
        // A filler value, so that the zero expected from variants 1 and 2 proves that the set-up
        // writes this word.
        t.h.ram.w16(event_slot + 0x32, 0x5555);
        t.h.ram.w16(structure::event_kill_count, 3);
        t.frame(); // the set-up
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), c.sprite);
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), c.count_state);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x48), c.word_48);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x32), c.word_32);
        // The slot starts with its flags clear and an undrawn target counts no hits, so the flag
        // is set by hand before the hitter is linked.
        t.h.ram.w8(event_slot + slot::flags, slot_flag::drawn);
        link_hitter(event_slot, 1);
        t.frame(); // the only hit
        EXPECT_EQ(markers_in(c.hit_marker), 1u);
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), c.destroyed);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 16);
        EXPECT_EQ(children(0x2930), c.two_spawns ? 1u : 0u);
        ASSERT_EQ(children(0x2710), 1u);
        // The event stands at y 2000 and the record adds 2, which gives 2002; the variants with a
        // single spawn place it 40 lower, at 2042.
        EXPECT_EQ(ram_read16(child_of(0x2710) + slot::y), c.two_spawns ? 2002 : 2042);
        // Unlinking the hitter leaves the destroyed runs to the counter alone, so a marker found
        // afterwards belongs to the end.
        t.h.ram.w32(event_slot + slot::hit_partner, 0);
        t.frame(16);
        EXPECT_EQ(markers_in(c.end_marker), 0u);
        t.frame(); // the 17th destroyed run
        EXPECT_EQ(markers_in(c.end_marker), 1u);
        EXPECT_EQ(t.h.ram.r16(structure::event_kill_count), c.kills);
        if (c.freed) {
            EXPECT_EQ(t.h.ram.r16(event_slot), 0);
        } else {
            EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), c.end_sprite);
            EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), 0);
        }
    }
}

} // namespace
