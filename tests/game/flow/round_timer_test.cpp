// The round timer: BCD seconds, 61 calls a second, the 30- and 27-second actions, the holds
// and the time-out one second after zero.
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// Calls until the timer ticks once from a fresh second; the number of calls it took.
int calls_to_tick(const RoutineHarness& h) {
    // The count is the number of calls including the one that ticks, so a full second gives 61.
    // Only the high byte of the time-out flag is watched, since the time-out shows there while the
    // time itself stays at zero.
    uint16_t before = h.ram.r16(flow::time_left);
    uint8_t flag = h.ram.r8(flow::time_out_flag);
    for (int n = 1; n <= 200; ++n) {
        step_round_timer_and_demo();
        // Any of three signs ends the count: the time changed, the flag changed, or the frame
        // count was reloaded to 60. A second that starts at 60 does not stop the loop early,
        // because the first call already moves the count to 59.
        if (h.ram.r16(flow::time_left) != before || h.ram.r8(flow::time_out_flag) != flag ||
            h.ram.r16(flow::timer_frame_count) == 60)
            return n;
    }
    // No tick within 200 calls, more than three full seconds; -1 matches none of the expected
    // counts.
    return -1;
}

TEST(RoundTimer, DecimalCountOfOneSecond) {
    struct Case {
        const char* what;
        uint16_t before, after;
        // Three outcomes are told apart: 0xAB means the byte was not written, 0x00 that a borrow
        // out of the low time byte wrote it, and 0xFF that the time ran out. So 0x0150 leaves
        // 0xAB, while 0x0100 going to 0x0099 leaves 0x00.
        uint8_t flag_after; // high byte of time_out_flag, planted as 0xAB
    };
    const Case cases[] = {
        {"plain digit", 0x0150, 0x0149, 0xAB},
        {"borrow into the high byte", 0x0100, 0x0099, 0x00},
        {"tens digit", 0x0240, 0x0239, 0xAB},
        {"one to zero, no time-out", 0x0001, 0x0000, 0xAB},
        {"zero: the time-out, time stays zero", 0x0000, 0x0000, 0xFF},
        {"borrow through both bytes from 0x1000", 0x1000, 0x0999, 0x00},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(flow::time_left, c.before);
        f.h.ram.w16(flow::time_out_flag, 0xAB00);
        reset_second_counter();
        // Sixty calls bring the count from 60 down to 0 without touching the time. The next call
        // finds 0, takes one second off and reloads 60, which makes the second 61 calls long.
        for (int n = 0; n < 60; ++n) step_round_timer_and_demo();
        EXPECT_EQ(f.h.ram.r16(flow::time_left), c.before) << c.what << ": 60 calls do not tick";
        EXPECT_EQ(f.h.ram.r16(flow::timer_frame_count), 0) << c.what;
        step_round_timer_and_demo();
        EXPECT_EQ(f.h.ram.r16(flow::time_left), c.after) << c.what;
        EXPECT_EQ(f.h.ram.r8(flow::time_out_flag), c.flag_after) << c.what;
        EXPECT_EQ(f.h.ram.r8(flow::time_out_flag + 1), 0) << c.what << ": the low byte is kept";
        EXPECT_EQ(f.h.ram.r16(flow::timer_frame_count), 60) << c.what;
    }
}

TEST(RoundTimer, TimeOutComesOneSecondAfterZero) {
    Fixture f;
    f.h.ram.w16(flow::time_left, 0x0001);
    reset_second_counter();
    EXPECT_EQ(calls_to_tick(f.h), 61);
    EXPECT_EQ(f.h.ram.r16(flow::time_left), 0);
    EXPECT_EQ(f.h.ram.r16(flow::time_out_flag), 0);
    // No reset in between: the tick that reached zero has reloaded the count itself. The flag
    // therefore comes 122 calls after the start, not together with the zero.
    EXPECT_EQ(calls_to_tick(f.h), 61);
    EXPECT_EQ(f.h.ram.r16(flow::time_left), 0);
    EXPECT_EQ(f.h.ram.r8(flow::time_out_flag), 0xFF);
}

TEST(RoundTimer, ThirtyAndTwentySevenSeconds) {
    struct Case {
        const char* what;
        uint16_t before;
        std::vector<uint8_t> sounds;
        size_t spawns;
        uint16_t music_on;
    };
    // The actions depend on the time after the tick: 0x0031 acts because it becomes 0x0030, while
    // 0x0030 itself goes to 0x0029 and stays quiet. The rows just below each threshold guard
    // against an action that repeats.
    const Case cases[] = {
        {"31 to 30: the tick object and two sounds", 0x0031, {56, 122}, 1, 0},
        {"30 to 29: nothing", 0x0030, {}, 0, 0},
        {"28 to 27: the low-time music", 0x0028, {15}, 0, 0xFFFF},
        {"27 to 26: nothing", 0x0027, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(flow::time_left, c.before);
        f.h.ram.w16(flow::low_time_music, 15);
        // With the count already at 0 the very next call ticks, so one call is enough and any
        // sounds or spawns belong to that single second.
        f.h.ram.w16(flow::timer_frame_count, 0);
        step_round_timer_and_demo();
        EXPECT_EQ(sound_commands(), c.sounds) << c.what;
        EXPECT_EQ(spawned_slots().size(), c.spawns) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::low_time_music_on), c.music_on) << c.what;
    }
}

TEST(RoundTimer, HoldsKeepTheSecondWhereItStopped) {
    struct Case {
        const char* what;
        uint32_t address;
        uint8_t width;
        uint16_t value;
    };
    const Case cases[] = {
        {"objects frozen", core::object_freeze, 2, 0xFFFF},
        {"a timed event runs", flow::event_running, 2, 0xFF00},
        {"a boss is finished", flow::round_flags, 1, 0x01},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(flow::time_left, 0x0150);
        f.h.ram.w16(flow::timer_frame_count, 5);
        if (c.width == 1) f.h.ram.w8(c.address, uint8_t(c.value));
        else f.h.ram.w16(c.address, c.value);
        // More calls than a whole second needs, so a hold that merely slowed the count would still
        // be noticed.
        for (int n = 0; n < 100; ++n) step_round_timer_and_demo();
        EXPECT_EQ(f.h.ram.r16(flow::timer_frame_count), 5) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::time_left), 0x0150) << c.what;
        if (c.width == 1) f.h.ram.w8(c.address, 0);
        else f.h.ram.w16(c.address, 0);
        // The count was left at 5, so five calls bring it to 0 and the sixth ticks. A hold that
        // restarted the second would give 61 here.
        EXPECT_EQ(calls_to_tick(f.h), 6) << c.what << ": the second goes on from 5";
    }
}

TEST(RoundTimer, TimeOutStepActsOnce) {
    Fixture f;
    // Each player gets a different piece of state to clear, and only the first gets a handler. The
    // loop below then expects the same result from all three slots, occupied or not.
    f.h.ram.w16(p1 + slot::handler_id, 4);
    f.h.ram.w16(p1 + slot::state, 3);
    f.h.ram.w32(p1 + slot::vel_x, 0x12345678);
    f.h.ram.w32(p2 + slot::vel_y, 0x1111);
    f.h.ram.w16(p3 + player_slot::weapon_kind, 2);
    f.h.ram.w16(p1 + player_slot::player_state_bits, 0x0010);
    f.h.ram.w16(players::object_wipe, 0xFFFF);
    run_time_out_step();
    for (uint32_t s : {p1, p2, p3}) {
        EXPECT_EQ(f.h.ram.r16(s + slot::state), 7) << std::hex << s;
        EXPECT_EQ(f.h.ram.r32(s + slot::vel_x), 0u);
        EXPECT_EQ(f.h.ram.r32(s + slot::vel_y), 0u);
        EXPECT_EQ(f.h.ram.r16(s + player_slot::weapon_kind), 0);
    }
    // The bits are added to those already set: 0x0010 with 0x0A81 gives 0x0A91, while the second
    // player, with nothing planted, ends at 0x0A81.
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::player_state_bits), 0x0A91);
    EXPECT_EQ(f.h.ram.r16(p2 + player_slot::player_state_bits), 0x0A81) << "free slots too";
    EXPECT_EQ(f.h.ram.r16(flow::time_out_done), 0x40);
    EXPECT_EQ(f.h.ram.r16(players::object_wipe), 0);
    EXPECT_EQ(sound_commands(), (std::vector<uint8_t>{41, 123}));
    EXPECT_EQ(spawned_slots().size(), 1u);
    // Putting the state back to 3 makes a second pass visible: if the step acted again, it would
    // return to 7 and another object would be spawned.
    f.h.ram.w16(p1 + slot::state, 3);
    run_time_out_step();
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 3) << "acts once";
    EXPECT_EQ(spawned_slots().size(), 1u);
}

} // namespace
