// The timed events: the handler frame and freeze, the countdown, the first-countdown burst, the
// start thresholds, the reward and the display request, and each type's outcomes.
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// Each state table ends where its handler begins: four pointers take 0x10 bytes, as in 0x01C57C -
// 0x01C56C. The seven of 0x01CA2E take 0x1C.
constexpr uint32_t t_01C57C = 0x01C56C, t_01C33C = 0x01C32C, t_01BE6A = 0x01BE5A;
constexpr uint32_t t_01C840 = 0x01C830, t_01CA2E = 0x01CA12;

// The listed addresses fill the table in order, for states 0, 4, 8 and 12. The argument sets how
// many child slots exist, so a test can make spawns fail by asking for a small pool.
EventRom rom_01C57C(uint16_t children = 32) {
    return EventRom(0x01C57C, t_01C57C, {0x01C5A0, 0x01C5D6, 0x01C608, 0x01C732}, children);
}
EventRom rom_01C33C(uint16_t children = 32) {
    return EventRom(0x01C33C, t_01C33C, {0x01C354, 0x01C3AA, 0x01C486, 0x01C49A}, children);
}
EventRom rom_01BE6A(uint16_t children = 32) {
    return EventRom(0x01BE6A, t_01BE6A, {0x01BE82, 0x01BEE4, 0x01C146, 0x01C192}, children);
}
EventRom rom_01C840(uint16_t children = 32) {
    return EventRom(0x01C840, t_01C840, {0x01C858, 0x01C8BA, 0x01C9B8, 0x01C9E2}, children);
}
EventRom rom_01CA2E(uint16_t children = 32) {
    // Seven pointers give states 0 to 24 in steps of 4. The tests below use 8 as the running
    // state, 12 as the time-up delay, 16 as the wait for the exit, 20 as the release wait and 24
    // as the success delay.
    return EventRom(0x01CA2E, t_01CA2E,
                    {0x01CA46, 0x01CA8C, 0x01CAAC, 0x01CBBC, 0x01CC02, 0x01CC40, 0x01CC94},
                    children);
}

// --- the shared frame -----------------------------------------------------------------------

TEST(TimedEvent, CountdownAfterTickFiftyEightGivesNineOnStep59AndTimeUpOnStep649) {
    struct Case {
        const char* what;
        EventRom rom;
        uint16_t running_state;
    } cases[] = {{"0x01C33C", rom_01C33C(), 4}, {"0x01C840", rom_01C840(), 4},
                 {"0x01C57C", rom_01C57C(), 8}, {"0x01BE6A", rom_01BE6A(), 4}};
    for (Case& c : cases) {
        EventTest t(c.rom);
        t.set_state(c.running_state);
        t.h.ram.w16(text::event_seconds, 10);
        t.h.ram.w16(event_tick, 58);
        t.h.ram.w16(flow::event_running, 0xFFFF);
        t.h.ram.w16(structure::event_kill_count, 0);
        for (int step = 1; step <= 649; ++step) {
            t.frame();
            int16_t seconds = int16_t(t.h.ram.r16(text::event_seconds));
            if (step < 59) {
                ASSERT_EQ(seconds, 10) << c.what << " step " << step;
            }
            if (step == 59) {
                EXPECT_EQ(seconds, 9) << c.what;
            }
            if (step == 648) {
                ASSERT_EQ(seconds, 0) << c.what;
                ASSERT_EQ(t.state_word(), c.running_state) << c.what << ": still running";
            }
        }
        EXPECT_EQ(int16_t(t.h.ram.r16(text::event_seconds)), -1) << c.what;
        // The events show time-up in different ways, so one of three signs is enough: 0x01BE6A
        // changes state and leaves the display request for later, while others write 0xD700 and
        // free their slot in the same frame.
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request) == 0xD700 || !t.alive() ||
                      t.state_word() != c.running_state,
                  true)
            << c.what << ": the time-up ran";
    }
}

// The first second is longer than the rest. A tick of 512 needs 513 steps to pass below zero, and
// the remaining ten seconds take 59 each: 513 + 10 * 59 = 1103.
TEST(TimedEvent, TheGoalCountEventRunsOutOnItsStep1103) {
    EventRom rom = rom_01C840();
    EventTest t(rom);
    t.h.ram.w16(flow::timed_event_start, 0xFFFF);
    t.frame(); // the start: 512 steps to the first second
    ASSERT_EQ(t.state_word(), 4);
    ASSERT_EQ(t.h.ram.r16(event_tick), 512);
    for (int step = 1; step <= 1102; ++step) {
        t.frame();
        ASSERT_TRUE(t.alive()) << step;
        if (step == 513) {
            EXPECT_EQ(t.h.ram.r16(text::event_seconds), 9);
        }
    }
    t.frame();
    EXPECT_FALSE(t.alive()) << "time-up on step 1103 ends the event at once";
    EXPECT_EQ(t.h.ram.r16(flow::event_running), 0);
}

// With the limit at 256, a tick of exactly 256 not firing means the comparison comes before that
// frame's countdown step. Bit 0x80 of burst_bit records that the burst is done. The second frame,
// at tick 100, fires for the cases still waiting and adds nothing to the others, so all end with
// six. The freeze is covered by FrozenObjectsChangeNothing, whose tick of 10 would otherwise
// burst.
TEST(TimedEvent, BurstFiresBelowTick256OnceAndNotInAFrozenFrame) {
    struct Case {
        uint16_t tick;
        bool fires;
    } cases[] = {{256, false}, {255, true}, {0x7FFF, false}, {0, true}};
    for (const Case& c : cases) {
        EventRom rom = rom_01C57C();
        EventTest t(rom);
        t.set_state(8);
        t.h.ram.w16(text::event_seconds, 10);
        t.h.ram.w16(event_tick, c.tick);
        t.frame();
        EXPECT_EQ(children(0x3EA0), c.fires ? 6u : 0u) << c.tick;
        EXPECT_EQ((t.h.ram.r8(event_slot + burst_bit) & 0x80) != 0, c.fires);
        t.h.ram.w16(event_tick, 100);
        t.frame();
        EXPECT_EQ(children(0x3EA0), 6u) << "once per event object, " << c.tick;
    }
}

// The six places mirror each other about x = 3072: 2976 with 3168, 3000 with 3144, 3028 with 3116.
// The goal is already set in the burst frame, so this also shows that 0x01C57C bursts and then
// succeeds within one frame, unlike 0x01CA2E.
TEST(TimedEvent, ArchBurstStandsAtItsSixPlaces) {
    EventRom rom = rom_01C57C();
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w16(text::event_seconds, 10);
    t.h.ram.w16(event_tick, 58);
    t.h.ram.w16(flow::event_goal_reached, 1); // a success in the burst frame
    t.frame();
    std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {2976, 1096}, {3000, 1120}, {3028, 1144}, {3116, 1144}, {3144, 1120}, {3168, 1096}};
    EXPECT_EQ(positions_of(0x3EA0), expected);
    // Absolute spawns search the pool forwards: the arch took the first six slots, the
    // reward's 0x28D0 the seventh.
    EXPECT_EQ(ram_read16(child_slot(6) + slot::sprite_code), 0x28D0);
    EXPECT_EQ(t.state_word(), 12);
}

// The planted values would cause both a burst and a success, so any work done under the freeze
// would show. The goal is not lost: the first frame after the freeze acts on it.
TEST(TimedEvent, FrozenObjectsChangeNothing) {
    EventRom rom = rom_01C57C();
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w16(text::event_seconds, 3);
    t.h.ram.w16(event_tick, 10);
    t.h.ram.w16(flow::event_goal_reached, 1);
    t.h.ram.w16(core::object_freeze, 1);
    t.frame(5);
    EXPECT_EQ(t.h.ram.r16(event_tick), 10);
    EXPECT_EQ(t.h.ram.r16(text::event_seconds), 3);
    EXPECT_EQ(children(), 0u);
    EXPECT_EQ(t.state_word(), 8);
    t.h.ram.w16(core::object_freeze, 0);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
}

// Each pair of cases stands one below and exactly on the threshold, which belongs to the started
// side. 0x01C57C waits in state 4 rather than 0, because its state 0 is spent getting a companion.
// The start adds bit 0x10 to the display request and keeps the waiting 0x0001.
TEST(TimedEvent, StartThresholdsOfTheCameraEvents) {
    struct Case {
        const char* what;
        EventRom rom;
        uint16_t wait_state, camera_y, next_state;
    } cases[] = {
        {"0x01C57C at 895", rom_01C57C(), 4, 895, 4},   {"0x01C57C at 896", rom_01C57C(), 4, 896, 8},
        {"0x01C33C at 1023", rom_01C33C(), 0, 1023, 0}, {"0x01C33C at 1024", rom_01C33C(), 0, 1024, 4},
        {"0x01BE6A at 831", rom_01BE6A(), 0, 831, 0},   {"0x01BE6A at 832", rom_01BE6A(), 0, 832, 4},
    };
    for (Case& c : cases) {
        EventTest t(c.rom);
        t.set_state(c.wait_state);
        t.h.ram.w16(cam::camera_y, c.camera_y);
        t.h.ram.w16(text::hud_job_request, 0x0001);
        t.frame();
        EXPECT_EQ(t.state_word(), c.next_state) << c.what;
        bool started = c.next_state != c.wait_state;
        EXPECT_EQ(t.h.ram.r16(text::event_seconds), started ? 10 : 0xFFFF) << c.what;
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request), started ? 0x0011 : 0x0001) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_running), started ? 0xFFFF : 0) << c.what;
        if (started) {
            // A tick of 0x7FFF is far above the burst limit of 256, so the start itself cannot set
            // off the burst in the next frame.
            EXPECT_EQ(t.h.ram.r16(event_tick), 0x7FFF) << c.what;
        }
    }
}

// The display request is replaced, not merged: adding bits to 0x2811 would give 0xFF11 instead of
// 0xD700. The goal of 0x8000 for 0x01C33C shows that a value with the sign bit set still counts as
// reached. 0x01CA2E alone plays no jingle on success and leaves the jingle word at 0.
TEST(TimedEvent, SuccessWritesTheHudWordWholeAndPaysEachActivePlayer) {
    struct Case {
        const char* what;
        EventRom rom;
        uint16_t state;
        uint32_t goal_word;
        uint16_t goal;
    } cases[] = {
        {"0x01C57C", rom_01C57C(), 8, flow::event_goal_reached, 1},
        {"0x01C33C", rom_01C33C(), 4, flow::event_goal_reached, 0x8000},
        {"0x01BE6A", rom_01BE6A(), 4, structure::event_kill_count, 9},
        {"0x01C840", rom_01C840(), 4, flow::event_goal_reached, 20},
        {"0x01CA2E", rom_01CA2E(), 8, flow::event_goal_reached, 1},
    };
    for (Case& c : cases) {
        EventTest t(c.rom);
        two_players(t.h);
        t.set_state(c.state);
        // Marking the burst as done matters at tick 30. Otherwise it would fire in this frame, and
        // for 0x01CA2E a burst frame does not look at the goal at all.
        t.h.ram.w8(event_slot + burst_bit, 0x80);
        t.h.ram.w16(text::event_seconds, 7);
        t.h.ram.w16(event_tick, 30);
        t.h.ram.w16(text::hud_job_request, 0x2811);
        t.h.ram.w16(c.goal_word, c.goal);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700) << c.what;
        EXPECT_EQ(round_points_a(0), 0x00050000u) << c.what;
        EXPECT_EQ(round_points_a(1), 0u) << c.what << ": player 2 is not active";
        EXPECT_EQ(round_points_a(2), 0x00050000u) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0xFFFF) << c.what;
        EXPECT_EQ(t.h.ram.r16(text::event_seconds), 0xFFFF) << c.what;
        bool jingle = std::string(c.what) != "0x01CA2E";
        std::vector<uint8_t> s = sounds();
        EXPECT_EQ(std::count(s.begin(), s.end(), 0x1B), jingle ? 1 : 0) << c.what;
        EXPECT_EQ(t.h.ram.r16(event_jingle_played), jingle ? 0xFFFF : 0) << c.what;
    }
}

// Kills and counted goals use a lower bound, 9 and 20, so 40 kills succeed as well. The tick shows
// the order of work: a success leaves it at 30, because the goal is tested before the countdown
// and skips it, while a miss lets it fall to 29.
TEST(TimedEvent, GoalThresholds) {
    struct Case {
        const char* what;
        EventRom rom;
        uint16_t state;
        uint32_t goal_word;
        uint16_t goal;
        bool success;
    } cases[] = {
        {"kills 8", rom_01BE6A(), 4, structure::event_kill_count, 8, false},
        {"kills 9", rom_01BE6A(), 4, structure::event_kill_count, 9, true},
        {"kills 40", rom_01BE6A(), 4, structure::event_kill_count, 40, true},
        {"goal 19", rom_01C840(), 4, flow::event_goal_reached, 19, false},
        {"goal 20", rom_01C840(), 4, flow::event_goal_reached, 20, true},
        {"goal 0 of 0x01C57C", rom_01C57C(), 8, flow::event_goal_reached, 0, false},
    };
    for (Case& c : cases) {
        EventTest t(c.rom);
        t.set_state(c.state);
        t.h.ram.w8(event_slot + burst_bit, 0x80);
        t.h.ram.w16(text::event_seconds, 7);
        t.h.ram.w16(event_tick, 30);
        t.h.ram.w16(c.goal_word, c.goal);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(event_tick), c.success ? 30 : 29) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_finished), c.success ? 0xFFFF : 0) << c.what;
    }
}

// --- 0x01C57C -------------------------------------------------------------------------------

TEST(TimedEvent01C57C, SetUpWaitsForItsCompanionThenTheReleaseEndsWithTwoPairs) {
    EventRom rom = rom_01C57C(4);
    EventTest t(rom);
    t.fill_children(4);
    t.frame(3);
    EXPECT_EQ(t.state_word(), 0) << "no companion, no progress";
    t.h.ram.w16(child_slot(3), 0);
    t.h.ram.w16(event_trigger, 0x1234);
    t.frame();
    EXPECT_EQ(t.state_word(), 4);
    EXPECT_EQ(t.h.ram.r32(event_slot + 0x4C), child_slot(3));
    EXPECT_EQ(t.h.ram.r16(event_trigger), 0);

    // The release end, with room.
    EventRom rom2 = rom_01C57C();
    // A separate harness starts directly in state 12, so the release is tested without running the
    // countdown. The two published objects stand at x 2960 and 3184, 112 to either side of the
    // arch's centre at 3072.
    EventTest u(rom2);
    u.set_state(12);
    u.h.ram.w16(flow::round_music, 0x41);
    u.frame();
    EXPECT_TRUE(u.alive()) << "waits for the release signal";
    u.h.ram.w16(event_trigger, 0xFFFF);
    u.frame();
    EXPECT_FALSE(u.alive());
    for (uint32_t w : {flow::stage_event_word, cam::scroll_hold_right, cam::scroll_hold_left,
                       text::event_seconds})
        EXPECT_EQ(u.h.ram.r16(w), 0xFFFF) << std::hex << w;
    EXPECT_EQ(u.h.ram.r16(event_trigger), 0xFFFF) << "not cleared";
    uint32_t b = u.h.ram.r32(flow::event_object_b), a = u.h.ram.r32(flow::event_object_a);
    EXPECT_EQ(u.h.ram.r16(b + slot::x), 2960);
    EXPECT_EQ(u.h.ram.r16(b + slot::y), 1056);
    EXPECT_EQ(u.h.ram.r16(a + slot::x), 3184);
    EXPECT_EQ(u.h.ram.r16(a + slot::state), 4);
    EXPECT_EQ(children(0x2990), 1u);
    EXPECT_EQ(children(0x29A0), 1u);
    EXPECT_EQ(u.h.ram.r16(child_of(0x29A0) + slot::x), 1000 + 1 + 96);
    EXPECT_EQ(u.h.ram.r16(child_of(0x29A0) + slot::y), 2000 + 2 - 128);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x41});
}

// With a single child slot, the first spawn takes it and the later ones fail, but the event still
// ends and clears the kill count. The 0x1234 is a marker: a failed spawn must leave event_object_a
// as it was and not store an empty address. The goal set afterwards finds a freed slot and does
// nothing.
TEST(TimedEvent01C57C, TimeUpEndsAtOnceAndAFullPoolLosesTheRest) {
    EventRom rom = rom_01C57C(1);
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w8(event_slot + burst_bit, 0x80);
    t.h.ram.w16(text::event_seconds, 0);
    t.h.ram.w16(event_tick, 0);
    t.h.ram.w32(flow::event_object_a, 0x1234);
    t.h.ram.w16(structure::event_kill_count, 5);
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(structure::event_kill_count), 0);
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
    EXPECT_EQ(children(0x29A0, 1), 1u) << "the 0x29A0 child took the one slot";
    EXPECT_EQ(t.h.ram.r32(flow::event_object_a), 0x1234u) << "no 0x3880, nothing published";
    t.h.ram.w16(flow::event_goal_reached, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0) << "gone: a later goal does nothing";
}

// --- 0x01C33C -------------------------------------------------------------------------------

TEST(TimedEvent01C33C, SuccessBringsTheLeftGroupTheTriggerTheRightAndItsReturnTheEnd) {
    EventRom rom = rom_01C33C();
    EventTest t(rom);
    t.set_state(4);
    t.h.ram.w16(text::event_seconds, 5);
    t.h.ram.w16(flow::event_goal_reached, 1);
    t.h.ram.w32(colour_switch_bits, 0xFFFFFFFF);
    t.h.ram.w16(flow::round_music, 0x41);
    t.frame();
    EXPECT_EQ(t.state_word(), 8);
    EXPECT_EQ(t.h.ram.r32(colour_switch_bits), 0u);
    // In slot order: the two offset spawns search forwards, the plain one backwards.
    std::vector<std::pair<uint16_t, uint16_t>> left = {
        {1001 - 24, 2002 + 16}, {1001 - 48, 2002 - 16}, {1001, 2002}};
    EXPECT_EQ(positions_of(0x3190), left);
    EXPECT_EQ(children(0x3580), 1u);
    t.h.ram.w16(event_trigger, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
    std::vector<std::pair<uint16_t, uint16_t>> right = {
        {1001 + 24, 2002 + 16}, {1001 + 48, 2002 - 16}, {1001, 2002}};
    EXPECT_EQ(positions_of(0x31A0), right);
    EXPECT_EQ(children(0x3590), 2u);
    t.frame();
    EXPECT_TRUE(t.alive()) << "waits for the trigger to return to 0";
    t.h.ram.w16(event_trigger, 0);
    // The jingle from the success is still in the log, so it is emptied here to let the last check
    // see just what the ending plays.
    sound_log().clear();
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(event_01C33C_over), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_EQ(children(0x2990), 2u);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x41}) << "the jingle played, so the music returns";
}

// The jingle word is planted as 0xFFFF, as if left over from an earlier event. If the start did
// not clear it, the ending would take the music as interrupted and play 0x41 again, and the last
// check would fail.
TEST(TimedEvent01C33C, TimeUpEndsWithoutMusicAfterNoJingle) {
    EventRom rom = rom_01C33C();
    EventTest t(rom);
    t.h.ram.w16(cam::camera_y, 1024);
    t.h.ram.w16(flow::round_music, 0x41);
    t.h.ram.w16(event_jingle_played, 0xFFFF);
    t.frame(); // the start clears the jingle word
    // The seconds and tick are planted after the start frame because the start writes both. Zero
    // in each makes the next step take the seconds to -1.
    t.h.ram.w16(text::event_seconds, 0);
    t.h.ram.w16(event_tick, 0);
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
    EXPECT_EQ(t.h.ram.r16(event_01C33C_over), 0xFFFF);
    EXPECT_EQ(children(0x2990), 2u);
    EXPECT_TRUE(sounds().empty());
}

// --- 0x01BE6A -------------------------------------------------------------------------------

TEST(TimedEvent01BE6A, ElevenRewardsTakeTheirRecordsInOrderAndTheIndexEndsAt44) {
    for (uint16_t pool : {32, 5}) {
        EventRom rom = rom_01BE6A(pool);
        for (uint32_t k = 0; k < 11; ++k) {
            // Each record uses 22 bytes, a word and five longs, so a spacing of 0x20 keeps them
            // apart. The values name their source: 0x30002 is the third long of record 3, so a
            // mixed-up record or field shows at once.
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
        t.h.ram.w16(structure::event_kill_count, 9);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(event_reward_index), 44) << pool;
        EXPECT_EQ(t.h.ram.r16(event_time_left), 6);
        EXPECT_EQ(t.state_word(), 8);
        EXPECT_EQ(t.h.ram.r16(flow::generator_clear), 0xFFFF);
        EXPECT_EQ(bus_read16(0x202000), 0x1234);
        const uint16_t order[] = {0x2490, 0x2470, 0x2480, 0x24C0, 0x24D0, 0x24E0,
                                  0x24A0, 0x24B0, 0x24F0, 0x2500, 0x2510};
        // The position in this list is also the record number, so reordering the spawns would give
        // a child another child's values.
        for (uint32_t k = 0; k < 11; ++k) {
            uint32_t s = child_of(order[k], pool);
            if (pool == 5 && k >= 5) {
                EXPECT_EQ(s, 0u) << "the pool was full";
                continue;
            }
            ASSERT_NE(s, 0u) << k;
            EXPECT_EQ(ram_read16(s + slot::vel_x), 0x100 + k);
            EXPECT_EQ(ram_read32(s + 0x34), 0x10000 * k + 0);
            EXPECT_EQ(ram_read32(s + 0x38), 0x10000 * k + 1);
            EXPECT_EQ(ram_read32(s + 0x44), 0x10000 * k + 2);
            EXPECT_EQ(ram_read32(s + 0x48), 0x10000 * k + 3);
            EXPECT_EQ(ram_read32(s + 0x4C), 0x10000 * k + 4);
        }
    }
}

// The count is tested for equality, so 12 gives nothing even though it is past the goal. On 11 the
// event resets it to 0, which stops the pair from being spawned again on the following run;
// planting 11 once more brings a second pair. The trigger then ends the event and clears the
// running word and the kill count.
TEST(TimedEvent01BE6A, CounterRewardNeedsExactlyElevenAndTheTriggerEndsIt) {
    EventRom rom = rom_01BE6A();
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w16(flow::event_running, 0xFFFF);
    t.h.ram.w16(structure::event_kill_count, 12);
    t.h.ram.w16(keyed_count_1, 12);
    t.frame();
    EXPECT_EQ(children(), 0u) << "past 11: no reward";
    t.h.ram.w16(keyed_count_1, 11);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(keyed_count_1), 0);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(positions_of(0x28B0), (std::vector<std::pair<uint16_t, uint16_t>>{{408, 1040}}));
    EXPECT_EQ(positions_of(0x28C0), (std::vector<std::pair<uint16_t, uint16_t>>{{616, 1040}}));
    t.h.ram.w16(keyed_count_1, 11);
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

// The ending takes two frames. The time-up frame moves to state 12 and sets the trigger itself, so
// the next run finds its release signal already there and frees the slot. Nothing from outside is
// needed, unlike after a success.
TEST(TimedEvent01BE6A, TimeUpSetsTheTriggerAndSpawnsNothing) {
    EventRom rom = rom_01BE6A();
    EventTest t(rom);
    t.set_state(4);
    t.h.ram.w8(event_slot + burst_bit, 0x80);
    t.h.ram.w16(text::event_seconds, 0);
    t.h.ram.w16(event_tick, 0);
    t.h.ram.w16(text::hud_job_request, 0x0010);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
    EXPECT_EQ(t.h.ram.r16(event_trigger), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0x0010) << "the display stays until the end";
    EXPECT_EQ(children(), 0u);
    t.frame();
    EXPECT_FALSE(t.alive());
}

// --- 0x01C840 -------------------------------------------------------------------------------

TEST(TimedEvent01C840, SuccessWaitsForItsCompanion) {
    EventRom rom = rom_01C840(1);
    EventTest t(rom);
    t.fill_children(1);
    t.set_state(4);
    t.h.ram.w16(text::event_seconds, 5);
    t.h.ram.w16(event_tick, 40);
    t.h.ram.w16(flow::event_goal_reached, 25);
    t.frame(3);
    EXPECT_EQ(t.state_word(), 4);
    EXPECT_EQ(t.h.ram.r16(event_tick), 40) << "the countdown does not run meanwhile";
    EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0);
    t.h.ram.w16(child_slot(0), 0);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
    EXPECT_EQ(t.h.ram.r8(child_slot(0) + slot::sprite_attr) & 0x20, 0x20);
    EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0xFFFF);
}

// A goal of 1 is already enough to keep the 0x3B20 object away, while the 0x28D0 child comes in
// all three cases. The far object's y is the planted view centre's 900. Its x of 1020 lies 320
// right of camera_x and 192 right of the view centre.
TEST(TimedEvent01C840, TimeUpPlacesTheFarObjectOnlyWhenNoGoalWasCounted) {
    for (uint16_t goal : {0, 1, 19}) {
        EventRom rom = rom_01C840();
        EventTest t(rom);
        t.set_state(4);
        t.h.ram.w16(text::event_seconds, 0);
        t.h.ram.w16(event_tick, 0);
        t.h.ram.w16(cam::camera_x, 700);
        t.h.ram.w16(cam::view_centre_x, 828);
        t.h.ram.w16(cam::view_centre_y, 900);
        t.h.ram.w16(flow::event_goal_reached, goal);
        t.frame();
        EXPECT_FALSE(t.alive());
        EXPECT_EQ(children(0x3B20), goal == 0 ? 1u : 0u) << goal;
        if (goal == 0) {
            EXPECT_EQ(positions_of(0x3B20), (std::vector<std::pair<uint16_t, uint16_t>>{{1020, 900}}));
        }
        uint32_t c = child_of(0x28D0);
        ASSERT_NE(c, 0u);
        EXPECT_EQ(ram_read16(c + slot::state), 2);
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
    }
}

// --- 0x01CA2E -------------------------------------------------------------------------------

// Runs the event from its set-up into the time-up delay.
void to_timeout_delay(EventTest& t) {
    t.frame(); // set-up: the companion
    t.h.ram.w16(flow::timed_event_start, 0xFFFF);
    t.frame(); // start
    t.h.ram.w16(event_tick, 0);
    t.frame(); // the burst ends this frame
    t.h.ram.w16(text::event_seconds, 0);
    t.frame(); // time-up
}

// This event treats the burst as a frame of its own, so the goal set beforehand is taken one run
// later. After the release, a counter of 96 must pass below zero, which makes run 97 the one that
// acts. That run replaces the companion's address at 0x4C with the successor's and puts the
// follower's at 0x48.
TEST(TimedEvent01CA2E, BurstFrameTakesNoGoalAndTheDelayActsOnRun97) {
    EventRom rom = rom_01CA2E();
    EventTest t(rom);
    t.frame();
    uint32_t companion = t.h.ram.r32(event_slot + 0x4C);
    ASSERT_NE(companion, 0u);
    EXPECT_EQ(t.h.ram.r16(companion + slot::x), 5376);
    EXPECT_EQ(t.h.ram.r16(companion + slot::y), 1472);
    t.h.ram.w16(flow::timed_event_start, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.state_word(), 8);
    EXPECT_EQ(t.h.ram.r16(flow::timed_event_start), 0xFFFF) << "only the set-up clears it";
    t.h.ram.w16(event_tick, 58);
    t.h.ram.w16(flow::event_goal_reached, 1);
    t.frame();
    EXPECT_EQ(children(0x3EA0), 3u);
    EXPECT_EQ(t.state_word(), 8) << "no goal test in the burst frame";
    EXPECT_EQ(t.h.ram.r16(event_tick), 58) << "nor a countdown step";
    t.frame();
    EXPECT_EQ(t.state_word(), 20);
    EXPECT_EQ(t.h.ram.r16(event_time_left), 10);
    // The release wait, then 97 runs of the success delay.
    t.h.ram.w16(event_trigger, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.state_word(), 24);
    EXPECT_EQ(t.h.ram.r16(launch_signal), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(companion + 0x30), 12);
    // The goal word has to outlast these 96 runs, since it is cleared together with the running
    // word when the delay ends.
    for (int run = 1; run <= 96; ++run) {
        t.frame();
        ASSERT_EQ(t.state_word(), 24) << run;
    }
    EXPECT_EQ(t.h.ram.r16(flow::event_goal_reached), 1) << "still seen until the delay's end";
    t.frame();
    EXPECT_EQ(t.state_word(), 16);
    EXPECT_EQ(t.h.ram.r16(flow::event_goal_reached), 0);
    EXPECT_EQ(t.h.ram.r16(flow::event_running), 0);
    uint32_t successor = t.h.ram.r32(event_slot + 0x4C);
    EXPECT_EQ(t.h.ram.r16(successor), successor_type);
    EXPECT_EQ(t.h.ram.r16(t.h.ram.r32(event_slot + 0x48)), follower_type);
    EXPECT_EQ(t.h.ram.r16(t.h.ram.r32(flow::event_object_a) + slot::state), 20);
    EXPECT_EQ(t.h.ram.r16(t.h.ram.r32(flow::event_object_b) + slot::sprite_code), 0x0E0B);
}

// The end of the delay spawns two objects and changes state only when both exist. If the second
// fails, the first is not taken back, so the retry creates it again and two 0x0E0B objects remain.
// Anyone changing the spawn order should expect this count to change.
TEST(TimedEvent01CA2E, TimeUpDelayActsOnRun97AndAPartialFailureSpawnsItsFirstAgain) {
    EventRom rom = rom_01CA2E(8);
    EventTest t(rom);
    to_timeout_delay(t);
    ASSERT_EQ(t.state_word(), 12);
    EXPECT_EQ(t.h.ram.r16(flow::event_timeout_flag), 0xFFFF);
    uint32_t companion = t.h.ram.r32(event_slot + 0x4C);
    EXPECT_EQ(t.h.ram.r16(companion + 0x30), 12);
    // Leave room for exactly one object: the 0x3880 (sprite code 0x0E0B), not the child.
    t.fill_children(8);
    t.h.ram.w16(child_slot(0), 0);
    for (int run = 1; run <= 96; ++run) t.frame();
    EXPECT_EQ(children(0x0E0B, 8), 0u);
    t.frame(); // run 97
    EXPECT_EQ(children(0x0E0B, 8), 1u);
    EXPECT_EQ(t.state_word(), 12) << "the child failed: the state stays";
    // Two slots are freed, one for the repeated first spawn and one for the child. The retry comes
    // on the very next run, with no second delay of 97 runs.
    t.h.ram.w16(child_slot(1), 0);
    t.h.ram.w16(child_slot(2), 0);
    t.frame();
    EXPECT_EQ(children(0x0E0B, 8), 2u) << "the first spawn again, as the board does";
    EXPECT_EQ(t.state_word(), 16);
    EXPECT_EQ(t.h.ram.r16(flow::event_running), 0);
}

// The y test (1220 and up) comes before the x test (5346 and up): the first case meets both and
// takes the y way, sending state 8 to the companion and nothing to the follower. The x way needs a
// follower address and stays without one. A replaced object does not hold the event back; it
// leaves and skips the write.
TEST(TimedEvent01CA2E, ExitPrefersTheCameraYAndWritesOnlyIntoObjectsOfTheirType) {
    struct Case {
        const char* what;
        uint16_t camera_x, camera_y;
        bool companion_kept, follower_kept, follower_set;
        bool leaves;
        uint16_t companion_state, follower_state;
    } cases[] = {
        {"camera y", 5400, 1220, true, true, true, true, 8, 0},
        {"camera y, companion replaced", 5400, 1220, false, true, true, true, 0, 0},
        {"camera x", 5346, 1219, true, true, true, true, 0, 8},
        {"camera x, follower replaced", 5346, 1219, true, false, true, true, 0, 0},
        {"camera x without a follower", 5346, 1219, true, true, false, false, 0, 0},
        {"neither", 5345, 1219, true, true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        EventRom rom = rom_01CA2E();
        EventTest t(rom);
        t.set_state(16);
        uint32_t comp = child_slot(10), foll = child_slot(11);
        t.h.ram.w16(comp, c.companion_kept ? companion_type : child_type);
        t.h.ram.w16(foll, c.follower_kept ? follower_type : child_type);
        t.h.ram.w32(event_slot + 0x4C, comp);
        t.h.ram.w32(event_slot + 0x48, c.follower_set ? foll : 0);
        t.h.ram.w16(flow::event_timeout_flag, 0xFFFF);
        t.h.ram.w16(cam::camera_x, c.camera_x);
        t.h.ram.w16(cam::camera_y, c.camera_y);
        t.frame();
        EXPECT_EQ(!t.alive(), c.leaves) << c.what;
        EXPECT_EQ(t.h.ram.r16(comp + slot::state), c.companion_state) << c.what;
        EXPECT_EQ(t.h.ram.r16(foll + slot::state), c.follower_state) << c.what;
        // The timeout flag is cleared on the y way alone. On the x way it keeps its 0xFFFF, even
        // though the event has left.
        EXPECT_EQ(t.h.ram.r16(flow::event_timeout_flag), c.camera_y >= 1220 ? 0 : 0xFFFF)
            << c.what;
    }
}

// An address kept at 0x4C may outlive its object, so the type word is checked before the signal 12
// is written to the companion's 0x30. The event's own delay of 96 starts in both cases: losing the
// companion must not stop the sequence.
TEST(TimedEvent01CA2E, SignalsReachTheCompanionOnlyWhileItRunsItsType) {
    for (bool kept : {true, false}) {
        EventRom rom = rom_01CA2E();
        EventTest t(rom);
        t.frame();
        uint32_t companion = t.h.ram.r32(event_slot + 0x4C);
        if (!kept) t.h.ram.w16(companion, child_type); // freed and taken by another object
        t.set_state(20);
        t.h.ram.w16(event_trigger, 0xFFFF);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(companion + 0x30), kept ? 12 : 0) << kept;
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 96);
    }
}

} // namespace
