// The timed event 0x01CA2E: its burst frame, time-up delay, exit and signals.
#include "tests/game/types/t01b998/event_fixture.h"
#include "tests/support/registered_call.h"

using namespace event_test;

namespace {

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
    t.h.ram.w16(child_slot(1), 0);
    t.h.ram.w16(child_slot(2), 0);
    t.frame();
    EXPECT_EQ(children(0x0E0B, 8), 2u) << "the first spawn again, as the board does";
    EXPECT_EQ(t.state_word(), 16);
    EXPECT_EQ(t.h.ram.r16(flow::event_running), 0);
}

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
    uint64_t by_y = 0, by_x = 0; // the time of each way out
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
        t.h.ram.w16(camera::camera_x, c.camera_x);
        t.h.ram.w16(camera::camera_y, c.camera_y);
        t.h.mark();
        t.frame();
        // A replaced object is left alone in the time of the write into it: the look at its
        // type charges nothing.
        uint64_t& path = c.camera_y >= 1220 ? by_y : by_x;
        if (c.follower_set && c.leaves) {
            if (path == 0) path = t.h.cycles();
            EXPECT_EQ(t.h.cycles(), path) << c.what;
        }
        EXPECT_EQ(!t.alive(), c.leaves) << c.what;
        EXPECT_EQ(t.h.ram.r16(comp + slot::state), c.companion_state) << c.what;
        EXPECT_EQ(t.h.ram.r16(foll + slot::state), c.follower_state) << c.what;
        EXPECT_EQ(t.h.ram.r16(flow::event_timeout_flag), c.camera_y >= 1220 ? 0 : 0xFFFF)
            << c.what;
    }
}

// The exit wait 0x01CC02 alone: cmpi.w #1220,camera_y 20; by the camera's y blt.s not taken 8,
// clr.w (a0) 12, clr.w event_timeout_flag 20, move.l $4C(a0),d0 16, then with an address
// beq.s not taken 8, movea.l d0,a1 4 and move.w #8,$20(a1) 16, without one beq.s taken 10; rts
// 16. Else blt.s taken 10, cmpi.w #5346,camera_x 20, and by the camera's x blt.s not taken 8,
// move.l $48(a0),d0 16, then with an address beq.s not taken 8, movea.l d0,a1 4, move.w
// #8,$20(a1) 16 and clr.w (a0) 12, without one beq.s taken 10; rts 16; neither, blt.s taken 10
// and rts 16. An object replaced by another type is left alone in the board's time.
TEST(TimedEvent01CA2E, TheExitWaitTakesTheBoardsTimeOnEveryWayOut) {
    enum class Held { kept, replaced, none };
    struct Case {
        const char* what;
        uint16_t camera_x, camera_y;
        Held held;
        uint64_t cycles;
    } cases[] = {
        {"camera y", 5400, 1220, Held::kept, 20 + 8 + 12 + 20 + 16 + 8 + 4 + 16 + 16},     // 120
        {"camera y, replaced", 5400, 1220, Held::replaced, 20 + 8 + 12 + 20 + 16 + 8 + 4 + 16 + 16},
        {"camera y, none", 5400, 1220, Held::none, 20 + 8 + 12 + 20 + 16 + 10 + 16},      // 102
        {"camera x", 5346, 1219, Held::kept, 20 + 10 + 20 + 8 + 16 + 8 + 4 + 16 + 12 + 16}, // 130
        {"camera x, replaced", 5346, 1219, Held::replaced,
         20 + 10 + 20 + 8 + 16 + 8 + 4 + 16 + 12 + 16},
        {"camera x, none", 5346, 1219, Held::none, 20 + 10 + 20 + 8 + 16 + 10 + 16}, // 100
        {"neither", 5345, 1219, Held::kept, 20 + 10 + 20 + 10 + 16},                 // 76
    };
    for (const Case& c : cases) {
        EventRom rom = rom_01CA2E();
        EventTest t(rom);
        t.set_state(16);
        uint32_t comp = child_slot(10), foll = child_slot(11);
        bool replaced = c.held == Held::replaced;
        t.h.ram.w16(comp, replaced ? child_type : companion_type);
        t.h.ram.w16(foll, replaced ? child_type : follower_type);
        t.h.ram.w32(event_slot + 0x4C, c.held == Held::none ? 0 : comp);
        t.h.ram.w32(event_slot + 0x48, c.held == Held::none ? 0 : foll);
        t.h.ram.w16(camera::camera_x, c.camera_x);
        t.h.ram.w16(camera::camera_y, c.camera_y);
        t.h.mark();
        call_registered(0x01CC02, event_slot);
        EXPECT_EQ(t.h.cycles(), c.cycles) << c.what;
        bool by_y = c.camera_y >= 1220, by_x = !by_y && c.camera_x >= 5346;
        bool signalled = c.held == Held::kept;
        EXPECT_EQ(t.h.ram.r16(comp + slot::state), by_y && signalled ? 8 : 0) << c.what;
        EXPECT_EQ(t.h.ram.r16(foll + slot::state), by_x && signalled ? 8 : 0) << c.what;
    }
}

TEST(TimedEvent01CA2E, SignalsReachTheCompanionOnlyWhileItRunsItsType) {
    uint64_t signal_time = 0;
    for (bool kept : {true, false}) {
        EventRom rom = rom_01CA2E();
        EventTest t(rom);
        t.frame();
        uint32_t companion = t.h.ram.r32(event_slot + 0x4C);
        if (!kept) t.h.ram.w16(companion, child_type); // freed and taken by another object
        t.set_state(20);
        t.h.ram.w16(event_trigger, 0xFFFF);
        t.h.mark();
        t.frame();
        // The signal's move into a replaced companion keeps its time: the look at the type
        // charges nothing.
        if (kept) signal_time = t.h.cycles();
        EXPECT_EQ(t.h.cycles(), signal_time) << kept;
        EXPECT_EQ(t.h.ram.r16(companion + 0x30), kept ? 12 : 0) << kept;
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 96);
    }
}

} // namespace
