// The timed events' shared frame: the handler frame and freeze, the countdown, the
// first-countdown burst, the start thresholds, the reward and the display request.
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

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
        // Planting the running state skips the start, so the countdown begins from the seconds and
        // tick written below and not from what a start would load.
        t.set_state(c.running_state);
        t.h.ram.w16(text::event_seconds, 10);
        t.h.ram.w16(event_tick, 58);
        t.h.ram.w16(flow::event_running, 0xFFFF);
        // Zero kills stay under the nine that 0x01BE6A needs, so the clock ends its run and not a
        // success.
        t.h.ram.w16(structure::event_kill_count, 0);
        // Each step takes one off the tick, and the step after tick 0 takes a second off, so tick
        // 58 gives 9 on step 59. Every further second lasts 59 steps: 0 comes on step 590 and -1
        // on 59 + 10 * 59 = 649.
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
        // The events end in different ways, so one of three signs is enough for a time-up: the HUD
        // word 0xD700, a freed slot, or a state other than the running one.
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request) == 0xD700 || !t.alive() ||
                      t.state_word() != c.running_state,
                  true)
            << c.what << ": the time-up ran";
    }
}

TEST(TimedEvent, TheGoalCountEventRunsOutOnItsStep1103) {
    EventRom rom = rom_01C840();
    EventTest t(rom);
    // This event leaves state 0 on a flag, unlike the three that wait for a camera position.
    t.h.ram.w16(flow::timed_event_start, 0xFFFF);
    t.frame(); // the start: 512 steps to the first second
    ASSERT_EQ(t.state_word(), 4);
    ASSERT_EQ(t.h.ram.r16(event_tick), 512);
    // Tick 512 needs 513 steps for the first second and the ten seconds after it take 59 steps
    // each, so the time-up falls on 513 + 590 = 1103 and the slot must stay live through step
    // 1102.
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

TEST(TimedEvent, BurstFiresBelowTick256OnceAndNotInAFrozenFrame) {
    // The limit applies to the tick as planted, before the frame takes one off: 256 must not fire
    // and 255 must. 0x7FFF is the tick that a camera start loads, so a fresh start must not fire
    // either.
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
        // Tick 100 is under the limit in every case. An event that has fired is held back by bit 7
        // of its burst byte and the others fire now, so each case ends with one set of six.
        t.h.ram.w16(event_tick, 100);
        t.frame();
        EXPECT_EQ(children(0x3EA0), 6u) << "once per event object, " << c.tick;
    }
}

TEST(TimedEvent, ArchBurstStandsAtItsSixPlaces) {
    EventRom rom = rom_01C57C();
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w16(text::event_seconds, 10);
    t.h.ram.w16(event_tick, 58);
    // Tick 58 makes the burst due in the same frame as the goal. Both must happen: the burst may
    // not be lost because the event leaves its running state.
    t.h.ram.w16(flow::event_goal_reached, 1); // a success in the burst frame
    t.frame();
    // The places mirror each other around x = 3072 (2976 + 3168 = 3028 + 3116 = 6144). The
    // comparison is in slot order, so it also fixes the order in which the six are spawned.
    std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {2976, 1096}, {3000, 1120}, {3028, 1144}, {3116, 1144}, {3144, 1120}, {3168, 1096}};
    EXPECT_EQ(positions_of(0x3EA0), expected);
    // Absolute spawns search the pool forwards: the arch took the first six slots, the
    // reward's 0x28D0 the seventh.
    EXPECT_EQ(ram_read16(child_slot(6) + slot::sprite_code), 0x28D0);
    EXPECT_EQ(t.state_word(), 12);
}

TEST(TimedEvent, FrozenObjectsChangeNothing) {
    EventRom rom = rom_01C57C();
    EventTest t(rom);
    t.set_state(8);
    t.h.ram.w16(text::event_seconds, 3);
    t.h.ram.w16(event_tick, 10);
    // With tick 10 and the goal set, both the burst and the success are due at once, so the frozen
    // frames have something to hold back. The first frame after the freeze must then succeed.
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

TEST(TimedEvent, StartThresholdsOfTheCameraEvents) {
    struct Case {
        const char* what;
        EventRom rom;
        uint16_t wait_state, camera_y, next_state;
    } cases[] = {
        {"0x01C57C at 895", rom_01C57C(), 4, 895, 4},
        {"0x01C57C at 896", rom_01C57C(), 4, 896, 8},
        {"0x01C33C at 1023", rom_01C33C(), 0, 1023, 0},
        {"0x01C33C at 1024", rom_01C33C(), 0, 1024, 4},
        {"0x01BE6A at 831", rom_01BE6A(), 0, 831, 0},
        {"0x01BE6A at 832", rom_01BE6A(), 0, 832, 4},
    };
    for (Case& c : cases) {
        EventTest t(c.rom);
        t.set_state(c.wait_state);
        t.h.ram.w16(camera::camera_y, c.camera_y);
        // The planted bit shows that a start adds its request to the HUD word (0x0001 becomes
        // 0x0011) and keeps what was there, whereas a success replaces the whole word.
        t.h.ram.w16(text::hud_job_request, 0x0001);
        t.frame();
        EXPECT_EQ(t.state_word(), c.next_state) << c.what;
        bool started = c.next_state != c.wait_state;
        EXPECT_EQ(t.h.ram.r16(text::event_seconds), started ? 10 : 0xFFFF) << c.what;
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request), started ? 0x0011 : 0x0001) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_running), started ? 0xFFFF : 0) << c.what;
        if (started) {
            EXPECT_EQ(t.h.ram.r16(event_tick), 0x7FFF) << c.what;
        }
    }
}

TEST(TimedEvent, SuccessWritesTheHudWordWholeAndPaysEachActivePlayer) {
    struct Case {
        const char* what;
        EventRom rom;
        uint16_t state;
        uint32_t goal_word;
        // The goal 0x8000 checks that a word with its top bit set still counts as reached; a
        // signed test for more than zero would miss it.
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
        // The burst counts as done already, since tick 30 would otherwise fire it in this frame.
        t.h.ram.w8(event_slot + burst_bit, 0x80);
        t.h.ram.w16(text::event_seconds, 7);
        t.h.ram.w16(event_tick, 30);
        // The old request has bits outside 0xD700, so merging the two words would give 0xFF11 and
        // fail the check below.
        t.h.ram.w16(text::hud_job_request, 0x2811);
        t.h.ram.w16(c.goal_word, c.goal);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700) << c.what;
        EXPECT_EQ(round_points_a(0), 0x00050000u) << c.what;
        EXPECT_EQ(round_points_a(1), 0u) << c.what << ": player 2 is not active";
        EXPECT_EQ(round_points_a(2), 0x00050000u) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0xFFFF) << c.what;
        EXPECT_EQ(t.h.ram.r16(text::event_seconds), 0xFFFF) << c.what;
        // 0x01CA2E pays and finishes like the others but sends no sound 0x1B and leaves the played
        // flag clear.
        bool jingle = std::string(c.what) != "0x01CA2E";
        std::vector<uint8_t> s = sounds();
        EXPECT_EQ(std::count(s.begin(), s.end(), 0x1B), jingle ? 1 : 0) << c.what;
        EXPECT_EQ(t.h.ram.r16(event_jingle_played), jingle ? 0xFFFF : 0) << c.what;
    }
}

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
        // A frame that meets the goal leaves the tick at 30, because the success takes the place
        // of the countdown step; a frame that misses it counts down to 29.
        EXPECT_EQ(t.h.ram.r16(event_tick), c.success ? 30 : 29) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_finished), c.success ? 0xFFFF : 0) << c.what;
    }
}

} // namespace
