// The hit-count target, the hit counter object and the counted spawner, run through the group
// runner on planted state tables, spawn records and a hitter linked as the hit pass links it.
#include "tests/game/text_support.h"
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// One slot serves as the hitter for all tests here, so a second link_hitter call rewrites the same
// fields and no test has two hitters at once.
constexpr uint32_t hitter = 0xFF1AE0; // group 9, never walked here

// A hitter of player 2 (owner bits 4) with `hit_class`, of handler id `id`, linked to `object`.
void link_hitter(const RoutineHarness& h, uint32_t object, uint8_t hit_class, uint16_t id = 0x7C) {
    h.ram.w16(hitter + slot::handler_id, id);
    h.ram.w8(hitter + slot::hit_class, hit_class);
    h.ram.w8(hitter + slot::owner_players, 0x04);
    h.ram.w32(object + slot::hit_partner, hitter);
}

// --- hit-count target -----------------------------------------------------------------------

EventRom target_rom() {
    // The state word is a byte offset into the pointer table, so state 0x28 takes the pointer at
    // 0x01F6DE + 0x28 = 0x01F706. The list argument is empty because the planted states have a gap
    // between 0x0C and 0x24.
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
    // The record number is passed again as the sprite code, by which children() later tells the
    // spawned objects apart. The 1 and 2 are offsets added to the spawn position.
    for (uint16_t rec : {0x29C0, 0x2930, 0x2710})
        objects_test::put_spawn_record(rom.rom, rec, 1, 2, child_type, rec, 0, 0, 0);
    rom.rom.put32(text::player_record_pointers + 4, 0xFF2860);
    return rom;
}

// The hit points are used up below zero: from 3 the byte goes 2, 1, 0, 0xFF, and the fourth hit
// brings the fall. Starting at 0, the first hit is enough. Variant 1 (state 0x08) stays as an idle
// object and leaves the kill count alone; variant 3 (state 0x28) frees its slot and adds one kill.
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
        link_hitter(t.h, event_slot, 1);
        int hits = 0, run = 0, last_hit_run = -100;
        // A hit is recognised by its new 0x29C0 child, not by the hit points. With 3 hit points
        // the hits land on runs 1, 7, 13 and 19, and the limit of 200 keeps a target that never
        // falls from hanging the test.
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
        // The kill count is planted after the fall, so the later 3 or 4 shows what the last
        // destroyed run does. The word at 0x30 starts at 16, which gives 16 quiet runs before the
        // 17th acts. The hitter stays linked throughout, yet spawns no further 0x29C0.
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

// An undrawn target ignores the hitter even with nothing suspended. The suspension word stops
// variant 3 (0x28) but not variant 1 (0x08). Five hit points keep the single frame from destroying
// the target, so a counted hit shows as one 0x29C0 child and a cooldown of 5.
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
        link_hitter(t.h, event_slot, 1);
        t.frame();
        EXPECT_EQ(children(0x29C0), c.counts ? 1u : 0u) << c.state << " " << int(c.flags);
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::hit_cooldown), c.counts ? 5 : 0);
    }
}

// --- hit counter object ---------------------------------------------------------------------

EventRom counter_rom() {
    // The planted states are 0, 8, 12, 16, 20 and 24. Offset 4 gets no pointer here, so a test
    // must not put the object in state 4.
    EventRom rom(0x01CD14, 0x01CD28, {});
    rom.rom.put32(0x01CD28 + 0, 0x01CDCE).put32(0x01CD28 + 8, 0x01CDDA);
    rom.rom.put32(0x01CD28 + 12, 0x01CD4A).put32(0x01CD28 + 16, 0x01CD76);
    rom.rom.put32(0x01CD28 + 20, 0x01CDBA).put32(0x01CD28 + 24, 0x01CD48);
    objects_test::put_spawn_record(rom.rom, 0x2460, 1, 2, child_type, 0x2460, 0, 0, 0);
    rom.rom.put32(text::player_record_pointers + 4, 0xFF2860);
    return rom;
}

// The cooldown gives the run count: with 3 hit points the hits fall on runs 1, 7, 13 and 19, which
// is 1 + 6 * 3. A full pool costs the 0x2460 child but not the score. The payment of 1000 reads
// back as 0x1000, one decimal digit to each nibble.
TEST(HitCounterObject, BlockFallsAtHitPointsPlusOnePaying1000) {
    for (uint8_t hp : {0, 3}) {
        for (bool full : {false, true}) {
            EventRom rom = counter_rom();
            EventTest t(rom);
            if (full) t.fill_children(32);
            t.h.ram.w8(event_slot + slot::hit_points, hp);
            t.frame(); // set-up: state 8
            ASSERT_EQ(t.h.ram.r16(event_slot + slot::state), 8);
            link_hitter(t.h, event_slot, 0);
            // These 20 runs must not start a cooldown either, since the run count below expects
            // the class 2 hitter to score on its first run.
            t.frame(20);
            EXPECT_TRUE(t.alive()) << "a class-0 hitter never counts";
            link_hitter(t.h, event_slot, 2);
            int runs = 0;
            while (t.alive() && runs < 100) {
                t.frame();
                ++runs;
            }
            EXPECT_EQ(runs, 1 + 6 * hp) << int(hp);
            EXPECT_EQ(ram_read32(0xFF2860 + player_record::score), 0x1000u);
            EXPECT_EQ(children(0x2460), full ? 0u : 1u);
            if (!full) {
                EXPECT_EQ(ram_read16(child_of(0x2460) + slot::y), 2000 + 2 + 16);
            }
        }
    }
}

// State 12 sets the counter up and state 16 counts. Unlike the block, the counter accepts a class
// 0 hitter and goes by the handler id instead. The word at 0x32 starts at 0x0FFF, so 4096 hits
// take it below zero.
TEST(HitCounterObject, CounterPrintsOnThe4096thId164HitAndHoldsFor512Calls) {
    EventRom rom = counter_rom();
    // Six one-character texts; items 3 and 6 are tile words.
    text_test::plant_small_a(rom.rom, {0x41});
    // By the rule checked below, bits 4 to 11 of 0x0410 give code 0x41, the same code that
    // plant_small_a receives and that reads back as a41.
    for (uint32_t src : {0x06E41A, 0x06E444, 0x06E47A, 0x072DE8}) rom.rom.put16(src, 0x0410);
    rom.rom.put16(0x06E470, 0x7AB0).put16(0x06E494, 0x3CD0);
    EventTest t(rom);
    t.set_state(0);
    t.h.ram.w16(event_slot + slot::state, 12);
    t.h.ram.w16(cam::view_centre_x, 700);
    t.h.ram.w16(event_slot + slot::x, 1000);
    t.h.ram.w16(event_slot + slot::x + 2, 0x8000);
    t.h.ram.w8(event_slot + slot::cull_margin, 0x10);
    t.h.ram.w8(event_slot + slot::flags, slot_flag::drawn); // not culled meanwhile
    t.frame();
    // The mirror is 2 * 700 - 1000 = 400. Just the whole part of x is reflected; the fraction word
    // behind it keeps its 0x8000.
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::x), 400) << "mirrored about the view centre";
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::x + 2), 0x8000);
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), 0x57);
    link_hitter(t.h, event_slot, 0, 160);
    t.frame(10);
    EXPECT_EQ(t.h.ram.r16(event_slot + 0x32), 0x0FFF) << "other ids are not counted";
    link_hitter(t.h, event_slot, 0, 164);
    int calls = 0;
    // The loop ends on the call that leaves state 16, the 16381st. The limit of 20000 has to stay
    // above that number if the hit spacing is ever changed.
    while (t.h.ram.r16(event_slot + slot::state) == 16 && calls < 20000) {
        t.frame();
        ++calls;
    }
    EXPECT_EQ(calls, 1 + 4 * 4095) << "the first at once, then one every 4 calls";
    EXPECT_EQ(text_test::cell(24, 23), 0x70AB) << "unpacked: colour kept, code from bits 4-11";
    EXPECT_EQ(text_test::cell(2, 8), 0x30CD);
    EXPECT_EQ(text_test::small_chars(6, 26, 1, 0), std::vector<std::string>{"a41"});
    EXPECT_EQ(text_test::small_chars(8, 17, 1, 0), std::vector<std::string>{"a41"});
    EXPECT_EQ(t.h.ram.r8(event_slot + slot::cull_margin), 0);
    t.h.ram.w16(text::hud_job_request, 0x0010);
    // The loop makes 511 calls and the one after it is the 512th, in which the object goes. The
    // request changes from 0x0010 to 0x8010, so the top bit is added and the bits already waiting
    // are kept.
    for (int k = 1; k < 512; ++k) t.frame();
    EXPECT_TRUE(t.alive());
    t.frame();
    EXPECT_FALSE(t.alive()) << "the 512th call";
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0x8010);
}

// --- counted spawner ------------------------------------------------------------------------

EventRom spawner_rom() {
    EventRom rom(0x020104, 0x0200E4, {});
    rom.rom.put32(0x0200E4 + 0, 0x020162).put32(0x0200E4 + 4, 0x0201B8);
    rom.rom.put32(0x0200E4 + 8, 0x02011A).put32(0x0200E4 + 20, 0x020266);
    // Type 0x80 = 0x140 - 0xC0: its table at 0x01FD4E - 0xC0.
    rom.rom.put32(0x01FD4E - 0xC0, 0x0B0000);
    // The frame lists start 0x400 bytes apart and use 64 bytes each, so they cannot overlap: s = 4
    // has its list at 0x0B0500. Each word holds its list and frame, so frame 29 of that list reads
    // 0x041D.
    for (uint32_t s = 0; s < 0x20; s += 4) rom.rom.put32(0x0B0000 + s, 0x0B0100 + 0x100 * s);
    for (uint32_t s = 0; s < 0x20; s += 4)
        for (uint32_t f = 0; f < 32; ++f) rom.rom.put16(0x0B0100 + 0x100 * s + 2 * f, uint16_t(s << 8 | f));
    for (uint16_t rec : {0x25B0, 0x25C0, 0x3FB0, 0x3FC0})
        objects_test::put_spawn_record(rom.rom, rec, 1, 2, child_type, rec, 0, 0, 0);
    return rom;
}

// The count is compared for equality, so 10 and 12 both spawn nothing. Sixty calls leave room for
// three spawns 13 apart, and the last 40 calls span three such periods without one. The child's y
// is the spawner's 2000, plus 2 from the record, plus 40.
TEST(CountedSpawner, SpawnsEveryThirteenCallsWhileTheCountIsExactlyEleven) {
    EventRom rom = spawner_rom();
    EventTest t(rom);
    t.h.ram.w16(keyed_count_2, 10);
    t.frame(30);
    EXPECT_EQ(children(), 0u);
    t.h.ram.w16(keyed_count_2, 11);
    std::vector<int> at;
    for (int call = 1; call <= 60; ++call) {
        uint32_t before = children();
        t.frame();
        if (children() > before) at.push_back(call);
    }
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], 13);
    EXPECT_EQ(at[2] - at[1], 13);
    uint32_t s = child_of(0x25C0);
    ASSERT_NE(s, 0u) << "event_time_left 0 takes 0x25C0 first";
    EXPECT_EQ(ram_read16(s + slot::y), 2000 + 2 + 40);
    EXPECT_EQ(ram_read16(s + 0x48), 40);
    EXPECT_EQ(ram_read16(s + 0x4A), 76);
    t.h.ram.w16(keyed_count_2, 12);
    uint32_t n = children();
    t.frame(40);
    EXPECT_EQ(children(), n) << "past 11 no longer";
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), t.h.ram.r16(event_slot + 0x30));
}

// The numbers fit five calls a frame, counted from 1: frame 28 covers calls 136 to 140, frame 29
// begins at 141, and 31 frames end with call 155. A full pool loses both 0x25B0 children but
// delays neither the trigger nor the move to state 20. The longs at 0x48 and 0x4C then become the
// velocities.
TEST(CountedSpawner, SequenceSetsTheTriggerAtFrame29AndMovesOnInCall156) {
    for (bool full : {false, true}) {
        EventRom rom = spawner_rom();
        EventTest t(rom);
        if (full) t.fill_children(32);
        t.h.ram.w16(event_slot + slot::state, 4);
        t.h.ram.w32(event_slot + 0x48, 0x00018000);
        t.h.ram.w32(event_slot + 0x4C, 0xFFFF0000);
        for (int call = 1; call <= 156; ++call) {
            t.frame();
            if (call == 140) {
                ASSERT_EQ(t.h.ram.r16(event_trigger), 0) << "frame 28";
            }
            if (call == 141) {
                ASSERT_EQ(t.h.ram.r16(event_trigger), 0xFFFF) << "frame 29";
            }
            if (call == 155) {
                ASSERT_EQ(t.h.ram.r16(event_slot + slot::state), 4);
            }
        }
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), 20);
        EXPECT_EQ(t.h.ram.r32(event_slot + slot::vel_x), 0x00018000u);
        EXPECT_EQ(t.h.ram.r32(event_slot + slot::vel_y), 0xFFFF0000u);
        EXPECT_EQ(children(0x25B0), full ? 0u : 2u) << "frames 14 and 29";
    }
}

// The mark is the word at 0x34 and x must equal it, so 501, already one past, does not count. On
// arrival the count goes from 4 to 5, the long at 0x44 becomes the vertical velocity, and bit 0x20
// leaves the sprite attribute (0x25 to 0x05). The state is 8 either way.
TEST(CountedSpawner, ArrivalCountsOnlyOnTheMarkItself) {
    struct Case {
        uint16_t x;
        bool arrives;
    } cases[] = {{500, true}, {499, false}, {501, false}};
    for (const Case& c : cases) {
        EventRom rom = spawner_rom();
        EventTest t(rom);
        t.h.ram.w16(event_slot + slot::state, 8);
        t.h.ram.w16(event_slot + slot::x, c.x);
        t.h.ram.w16(event_slot + 0x34, 500);
        t.h.ram.w32(event_slot + 0x44, 0x00020000);
        t.h.ram.w8(event_slot + slot::sprite_attr, 0x25);
        t.h.ram.w16(keyed_count_1, 4);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(keyed_count_1), c.arrives ? 5 : 4) << c.x;
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), c.arrives ? 8 : 8);
        EXPECT_EQ(t.h.ram.r32(event_slot + slot::vel_y), c.arrives ? 0x00020000u : 0u);
        EXPECT_EQ(t.h.ram.r8(event_slot + slot::sprite_attr), c.arrives ? 0x05 : 0x25);
    }
}

} // namespace
