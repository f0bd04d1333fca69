// The counting timed events 0x01BE6A and 0x01C840: each one's outcomes.
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// --- 0x01BE6A -------------------------------------------------------------------------------

TEST(TimedEvent01BE6A, ElevenRewardsTakeTheirRecordsInOrderAndTheIndexEndsAt44) {
    // The index counts bytes in a table of four-byte pointers, so eleven rewards end at 44. With
    // five slots it must still reach 44: a failed spawn uses up its record too.
    for (uint16_t pool : {32, 5}) {
        EventRom rom = rom_01BE6A(pool);
        for (uint32_t k = 0; k < 11; ++k) {
            // Each record is a word followed by five longs, with values that name their record and
            // field. For k = 2 it lies at 0x0B0040 and holds 0x102, then 0x20000 to 0x20004.
            uint32_t rec = 0x0B0000 + 0x20 * k;
            rom.rom.put32(0x01C1DC + 4 * k, rec);
            rom.rom.put16(rec, uint16_t(0x100 + k));
            for (uint32_t f = 0; f < 5; ++f) rom.rom.put32(rec + 2 + 4 * f, 0x10000 * k + f);
        }
        // Block 0x28 draws one tile word at the corner of layer 2.
        rom.rom.put32(services::tile_block_table + 0x28, 0x0B1000);
        rom.rom.put8(0x0B1000, 1).put8(0x0B1001, 1).put32(0x0B1002, 0x0B1010).put16(0x0B1006, 0);
        rom.rom.put16(0x0B1010, 0x1234);
        EventTest t(rom);
        t.set_state(4);
        t.h.ram.w8(event_slot + burst_bit, 0x80);
        t.h.ram.w16(text::event_seconds, 6);
        // Nine kills with six seconds left are enough for the success step, which also saves those
        // seconds in event_time_left.
        t.h.ram.w16(structure::event_kill_count, 9);
        t.h.ram.w16(camera::view_centre_x, 828);
        t.h.ram.w16(camera::view_centre_y, 900);
        t.h.ram.w16(camera::camera_y, 780);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(event_reward_index), 44) << pool;
        // Only the large pool has room for these two objects. With five slots the first five
        // rewards take them all, so the rewards have to be spawned before this pair. The lower
        // object's y is 780 + 192 = 972.
        if (pool == 32) { // at the view centre, and below it at camera_y + 192
            using Points = std::vector<std::pair<uint16_t, uint16_t>>;
            EXPECT_EQ(positions_of(0x28D0), (Points{{828, 900}}));
            EXPECT_EQ(RamView().r16(child_of(0x28D0) + 0x30), 112);
            EXPECT_EQ(positions_of(0x3A50), (Points{{828, 972}}));
        }
        EXPECT_EQ(t.h.ram.r16(event_time_left), 6);
        EXPECT_EQ(t.state_word(), 8);
        EXPECT_EQ(t.h.ram.r16(flow::generator_clear), 0xFFFF);
        EXPECT_EQ(bus_read16(0x202000), 0x1234);
        // The codes are in spawn order, not numeric order, and the position in this list picks the
        // record: 0x24C0 is fourth, so it takes record 3 and a vel_x of 0x103.
        const uint16_t order[] = {0x2490, 0x2470, 0x2480, 0x24C0, 0x24D0, 0x24E0,
                                  0x24A0, 0x24B0, 0x24F0, 0x2500, 0x2510};
        for (uint32_t k = 0; k < 11; ++k) {
            uint32_t s = child_of(order[k], pool);
            // The first five rewards must hold the slots and the other six must be missing, so a
            // full pool loses the tail of the list and does not shift records between rewards.
            if (pool == 5 && k >= 5) {
                EXPECT_EQ(s, 0u) << "the pool was full";
                continue;
            }
            ASSERT_NE(s, 0u) << k;
            // The record's word goes to vel_x and its five longs to +0x34, +0x38, +0x44, +0x48 and
            // +0x4C. The gap after +0x38 means the copy is not one continuous block.
            EXPECT_EQ(ram_read16(s + slot::vel_x), 0x100 + k);
            EXPECT_EQ(ram_read32(s + 0x34), 0x10000 * k + 0);
            EXPECT_EQ(ram_read32(s + 0x38), 0x10000 * k + 1);
            EXPECT_EQ(ram_read32(s + 0x44), 0x10000 * k + 2);
            EXPECT_EQ(ram_read32(s + 0x48), 0x10000 * k + 3);
            EXPECT_EQ(ram_read32(s + 0x4C), 0x10000 * k + 4);
        }
    }
}

TEST(TimedEvent01BE6A, CounterRewardNeedsExactlyElevenAndTheTriggerEndsIt) {
    EventRom rom = rom_01BE6A();
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w16(flow::event_running, 0xFFFF);
    t.h.ram.w16(structure::event_kill_count, 12);
    // The counter is compared for equality: 12 gives nothing, though it is past 11. The kill count
    // is also 12 here, so kills alone do not bring this reward either.
    t.h.ram.w16(mark_arrivals_a, 12);
    t.frame();
    EXPECT_EQ(children(), 0u) << "past 11: no reward";
    t.h.ram.w16(mark_arrivals_a, 11);
    t.frame();
    // Clearing the counter is what limits the reward to one pair per arrival at 11. Left at 11, it
    // would spawn another pair on each following frame.
    EXPECT_EQ(t.h.ram.r16(mark_arrivals_a), 0);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(positions_of(0x28B0), (std::vector<std::pair<uint16_t, uint16_t>>{{408, 1040}}));
    EXPECT_EQ(positions_of(0x28C0), (std::vector<std::pair<uint16_t, uint16_t>>{{616, 1040}}));
    t.h.ram.w16(mark_arrivals_a, 11);
    t.frame();
    EXPECT_EQ(children(0x28B0), 2u) << "again each time it reads 11";
    EXPECT_TRUE(t.alive());
    t.h.ram.w16(event_trigger, 0xFFFF);
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(flow::event_running), 0);
    EXPECT_EQ(t.h.ram.r16(structure::event_kill_count), 0);
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
}

TEST(TimedEvent01BE6A, TimeUpSetsTheTriggerAndSpawnsNothing) {
    EventRom rom = rom_01BE6A();
    EventTest t(rom);
    t.set_state(4);
    t.h.ram.w8(event_slot + burst_bit, 0x80);
    t.h.ram.w16(text::event_seconds, 0);
    t.h.ram.w16(event_tick, 0);
    // 0x0010 is a marker in the display request. Time-up must not overwrite it, unlike the
    // trigger's end in the test above, which writes 0xD700.
    t.h.ram.w16(text::hud_job_request, 0x0010);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
    EXPECT_EQ(t.h.ram.r16(event_trigger), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0x0010) << "the display stays until the end";
    EXPECT_EQ(children(), 0u);
    // Time-up takes two frames: the first sets the trigger and moves to state 12, and the second
    // ends the event with no further write from the test.
    t.frame();
    EXPECT_FALSE(t.alive());
}

// --- 0x01C840 -------------------------------------------------------------------------------

TEST(TimedEvent01C840, SuccessWaitsForItsCompanion) {
    EventRom rom = rom_01C840(3);
    EventTest t(rom);
    t.fill_children(3);
    t.set_state(4);
    t.h.ram.w16(text::event_seconds, 5);
    t.h.ram.w16(event_tick, 40);
    // A count of 25 is a success, while 19 in the next test still ends by time-up. With the pool
    // full, the success step is tried again each frame and changes neither the state, the tick nor
    // event_finished.
    t.h.ram.w16(flow::event_goal_reached, 25);
    t.h.ram.w16(camera::view_centre_x, 828);
    t.h.ram.w16(camera::view_centre_y, 900);
    t.frame(3);
    EXPECT_EQ(t.state_word(), 4);
    EXPECT_EQ(t.h.ram.r16(event_tick), 40) << "the countdown does not run meanwhile";
    EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0);
    // All three slots are freed because the success spawns three objects: the 0x35C0 companion,
    // the 0x3A50 reward and the 0x28D0 object.
    for (uint32_t n = 0; n < 3; ++n) t.h.ram.w16(child_slot(n), 0);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
    ASSERT_NE(child_of(0x35C0), 0u);
    EXPECT_EQ(t.h.ram.r8(child_of(0x35C0) + slot::sprite_attr) & 0x20, 0x20);
    EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0xFFFF);
    // The reward below the view centre and the object at it.
    using Points = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(positions_of(0x3A50), (Points{{828, 932}}));
    EXPECT_EQ(positions_of(0x28D0), (Points{{828, 900}}));
}

TEST(TimedEvent01C840, TimeUpPlacesTheFarObjectOnlyWhenNoGoalWasCounted) {
    // The far object depends on the count being exactly zero: 1 is the nearest value that must
    // suppress it, and 19 is a high count that still does not succeed.
    for (uint16_t goal : {0, 1, 19}) {
        EventRom rom = rom_01C840();
        EventTest t(rom);
        t.set_state(4);
        t.h.ram.w16(text::event_seconds, 0);
        t.h.ram.w16(event_tick, 0);
        t.h.ram.w16(camera::camera_x, 700);
        t.h.ram.w16(camera::view_centre_x, 828);
        t.h.ram.w16(camera::view_centre_y, 900);
        t.h.ram.w16(flow::event_goal_reached, goal);
        t.frame();
        EXPECT_FALSE(t.alive());
        EXPECT_EQ(children(0x3B20), goal == 0 ? 1u : 0u) << goal;
        if (goal == 0) {
            // With camera_x at 700 the far object lies 320 to its right, at 1020, and shares its y
            // of 900 with the view centre.
            EXPECT_EQ(positions_of(0x3B20),
                      (std::vector<std::pair<uint16_t, uint16_t>>{{1020, 900}}));
        }
        // The 0x28D0 object comes for every goal count, and time-up leaves it in state 2.
        uint32_t c = child_of(0x28D0);
        ASSERT_NE(c, 0u);
        EXPECT_EQ(ram_read16(c + slot::state), 2);
        EXPECT_EQ(positions_of(0x28D0), (std::vector<std::pair<uint16_t, uint16_t>>{{828, 900}}));
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
    }
}

// The release wait (state 8): nothing until the trigger; then the end, which brings the round's
// music back only after a success played the jingle.
TEST(TimedEvent01C840, TheReleaseWaitEndsOnTheTriggerAndRestoresTheMusicAfterTheJingle) {
    struct Case {
        const char* what;
        uint16_t trigger, jingle;
        bool want_alive;
        std::vector<uint8_t> want_sounds;
    };
    // The first case has the jingle word set but no trigger, so it shows that the jingle alone
    // neither ends the event nor starts the music.
    const Case cases[] = {
        {"no trigger", 0, 0xFFFF, true, {}},
        {"trigger after the jingle", 0xFFFF, 0xFFFF, false, {0x41}},
        {"trigger without the jingle", 0xFFFF, 0, false, {}},
    };
    for (const Case& c : cases) {
        EventRom rom = rom_01C840();
        EventTest t(rom);
        t.set_state(8);
        t.h.ram.w16(flow::round_music, 0x41);
        t.h.ram.w16(flow::event_running, 0xFFFF);
        t.h.ram.w16(text::event_seconds, 3);
        t.h.ram.w16(event_trigger, c.trigger);
        t.h.ram.w16(event_jingle_played, c.jingle);
        sound_log().clear();
        // Two frames serve both outcomes: a waiting event must survive more than one, and an ended
        // one must not play the music a second time.
        t.frame(2);
        EXPECT_EQ(t.alive(), c.want_alive) << c.what;
        EXPECT_EQ(sounds(), c.want_sounds) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_running), c.want_alive ? 0xFFFF : 0) << c.what;
        // The 3 set above tells the two ways apart: the wait leaves the seconds alone, and the end
        // overwrites them with 0xFFFF.
        EXPECT_EQ(t.h.ram.r16(text::event_seconds), c.want_alive ? 3 : 0xFFFF) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), c.want_alive ? 0 : 0xFFFF) << c.what;
    }
}

} // namespace
