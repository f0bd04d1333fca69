// The turn-and-fire, spin burst, recovery, round-exit, timed launch and flicker bounce states.
#include "tests/game/players/shots_fixture.h"

namespace {

using namespace shots_test;

// Calls the player's state step routines on a harness over a synthetic ROM and checks the RAM they
// leave, one call standing for one frame. Each test builds a new fixture, places a player directly
// in the state under test and steps it until the state hands over or its effects are visible. The
// states link up through slot memory: the spin burst (5) ends in the recovery pose (8), which
// returns to state 2, so the frame and countdown one leaves are what the next starts from. Loops
// check the last frame before a change and then the changing frame on its own, which pins each
// length exactly.
class PlayerBurst : public BoardHooksTest {};

// Lengths cycle 1, 2, 3, so neighbouring entries differ and reading one entry too early or too
// late changes the frame count. Entry 15 is 1.
constexpr uint16_t launch_length(uint32_t j) { return uint16_t(j % 3 + 1); }
// The low bits carry the direction and the top byte tells x from y, so a wrong index or swapped
// halves shows in the value: direction 3 gives 0x07000003 here and 0x08000003 for y.
constexpr uint32_t launch_vx(uint32_t d) { return 0x07000000 | d; }
constexpr uint32_t launch_vy(uint32_t d) { return 0x08000000 | d; }

SyntheticRom burst_rom() {
    SyntheticRom rom = shot_rom();
    for (uint32_t j = 0; j < 16; ++j) rom.put16(timed_launch_lengths + 2 * j, launch_length(j));
    // Each direction takes 8 bytes, the x velocity long first and the y long 4 bytes after it.
    for (uint32_t d = 0; d < 8; ++d) {
        rom.put32(timed_launch_velocities + 8 * d, launch_vx(d));
        rom.put32(timed_launch_velocities + 8 * d + 4, launch_vy(d));
    }
    return rom;
}

struct BurstFixture {
    // Must stay declared before the harness, which is built from it; members are initialised in
    // declaration order.
    SyntheticRom rom = burst_rom();
    RoutineHarness h{rom};
    BurstFixture() {
        capture_sound_commands();
        h.ram.w16(core::game_active, 1);
        set_camera(h, 0, 0);
    }
};

// The state of the spin burst as the ball press leaves it.
void after_ball_press(const BurstFixture& f, uint32_t index) {
    uint32_t s = slot_address(index);
    put_player(f.h, index, 5, 200, 300);
    f.h.ram.w16(s + player_slot::direction, 1);
    // One count is used per shot, so 65 gives 65 firing frames and the frame after them ends the
    // state.
    f.h.ram.w16(s + player_slot::volley_timer, 65);
    // The first step moves this back by one before firing, so the first shot leaves with index 0.
    f.h.ram.w16(s + player_slot::volley_direction, 1);
    f.h.ram.w16(s + player_slot::burst_count, 4);
}

TEST_F(PlayerBurst, SpinBurstMakesSixtyFiveShotsAndEndsOnFrameSixtySix) {
    BurstFixture f;
    after_ball_press(f, 0);
    for (uint32_t n = 1; n <= 65; ++n) {
        // Renewing the free slots every frame keeps earlier shots out of the list, so exactly one
        // shot per call can be asserted.
        leave_free_shot_slots(16);
        f.h.ram.w8(p1 + player_slot::input_word + 1, 0x3F);
        player_spin_burst_step(p1);
        ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 5) << n;
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::input_word + 1), 0) << n;
        // The sixteen-step index counts down from 1 and wraps: n = 1 gives 0, n = 2 gives 15, n =
        // 17 gives 0 again. The unsigned subtraction may go below zero because the mask keeps only
        // the low bits.
        uint32_t index = (1 - n) & 15;
        // The eight-way direction is the index halved and rounded up, modulo 8, so it changes
        // every second frame: n = 1 and 2 give 0, n = 3 and 4 give 7.
        uint32_t direction = (1 - (n + 1) / 2) & 7;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::volley_direction), index) << n;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), direction) << n;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), direction * 0x20) << n;
        std::vector<uint32_t> s = shots();
        ASSERT_EQ(s.size(), 1u) << n;
        // The index sits in bits 4 to 7 of the player's base word before the offset is added:
        // index 15 gives 0x10F0 + 0xB00 = 0x1BF0.
        EXPECT_EQ(f.h.ram.r16(s[0] + slot::sprite_code), (0x1000 | index << 4) + 0xB00) << n;
        EXPECT_EQ(f.h.ram.r32(s[0] + slot::vel_x), burst_vx(index)) << n;
        EXPECT_EQ(f.h.ram.r32(s[0] + slot::vel_y), burst_vy(index)) << n;
        EXPECT_EQ(f.h.ram.r16(s[0] + shot_slot::lifetime), 19) << n;
    }
    // With slots free again, the empty list below shows that the last frame does not fire, not
    // that the pool was full.
    leave_free_shot_slots(16);
    player_spin_burst_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 8);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
    // Frame 0 with a countdown of 1 is the start the recovery pose test uses too.
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 1);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_count), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 0);
    EXPECT_TRUE(shots().empty()) << "no shot in the last frame";
}

TEST_F(PlayerBurst, SpinBurstShotRecordsByPlayer) {
    for (uint32_t index = 0; index < 3; ++index) {
        BurstFixture f;
        after_ball_press(f, index);
        player_spin_burst_step(slot_address(index));
        ASSERT_EQ(shots().size(), 1u);
        // The first step fires with index 0, which adds no direction bits, so the code is the
        // player's base word plus the offset alone.
        uint16_t base = base_word(handler_id_of(index) / 2);
        EXPECT_EQ(f.h.ram.r16(shots()[0] + slot::sprite_code), base + 0xB00) << index;
    }
}

TEST_F(PlayerBurst, SpinBurstGoesOnWithAFullPool) {
    BurstFixture f;
    after_ball_press(f, 0);
    leave_free_shot_slots(0);
    player_spin_burst_step(p1);
    player_spin_burst_step(p1);
    // A shot that finds no slot still uses up its frame: two calls take the timer from 65 to 63
    // and the index from 1 through 0 to 15.
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::volley_timer), 63);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::volley_direction), 15);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 0);
    EXPECT_TRUE(shots().empty());
}

TEST_F(PlayerBurst, RecoveryPoseHandsControlBackInItsFortyEighthFrame) {
    BurstFixture f;
    put_player(f.h, 0, 8, 200, 300);
    f.h.ram.w8(p1 + slot::flags, 0x61);
    f.h.ram.w16(p1 + player_slot::anim_timer, 1);
    f.h.ram.w16(players::object_wipe, 0xFFFF);
    for (uint32_t n = 1; n <= 47; ++n) {
        f.h.ram.w8(p1 + player_slot::input_word + 1, 0x30);
        // Written anew before every call to show that the step rewrites the heading each frame,
        // not just on entry.
        f.h.ram.w8(p1 + slot::heading, 0x55);
        player_recover_step(p1);
        ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 8) << n;
        // A countdown of 1 makes each pose last two calls, with the first change in call 2: n = 47
        // gives frame 23, and the next call would reach 24, where the state ends.
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), n / 2) << n;
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::input_word + 1), 0) << n;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), 0) << n;
    }
    player_recover_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 2);
    // Only bit 3 is added; the other flag bits must survive, hence 0x61 to 0x69.
    EXPECT_EQ(f.h.ram.r8(p1 + slot::flags), 0x69);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0);
    EXPECT_EQ(f.h.ram.r16(players::object_wipe), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::countdown), 168);
}

TEST_F(PlayerBurst, RoundExitPoseSetsTheRoundFlagInItsFiftyFirstFrame) {
    BurstFixture f;
    put_player(f.h, 0, 10, 200, 300);
    f.h.ram.w8(flow::round_flags, 0x05);
    for (uint32_t n = 1; n <= 50; ++n) {
        f.h.ram.w8(p1 + player_slot::input_word + 1, 0x30);
        player_round_exit_step(p1);
        ASSERT_EQ(f.h.ram.r8(flow::round_flags), 0x05) << n;
        // Here the first call already advances the frame, so n = 1 gives 1 and n = 50 gives 25;
        // call 51 reaches 26 and raises the flag.
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), (n + 1) / 2) << n;
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::input_word + 1), 0x30) << "the input stays";
    }
    player_round_exit_step(p1);
    // Bit 1 is ORed in, so the bits already set in 0x05 stay.
    EXPECT_EQ(f.h.ram.r8(flow::round_flags), 0x07);
    // The huge countdown parks the pose: the state does not change, and the next 32767 calls would
    // only count down.
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0x7FFF);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 10);
}

TEST_F(PlayerBurst, TimedLaunchFramesFromTheTable) {
    for (uint16_t first : {uint16_t(0), uint16_t(4)}) {
        BurstFixture f;
        put_player(f.h, 0, 30, 200, 300);
        f.h.ram.w16(p1 + player_slot::direction, 3);
        f.h.ram.w16(p1 + player_slot::anim_timer, first);
        f.h.ram.w8(p1 + slot::heading, 0x77);
        // The first frame lasts the countdown the state found plus one; frame j then lasts the
        // length of entry j - 1 plus one.
        uint32_t calls = first + 1u;
        // Entries 0 to 14 add 30 + 15 = 45 calls, so the state ends in call 46 from a countdown of
        // 0 and in call 50 from 4.
        for (uint32_t j = 0; j < 15; ++j) calls += launch_length(j) + 1u;
        for (uint32_t n = 1; n < calls; ++n) {
            player_timed_launch_step(p1);
            ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 30) << first << " " << n;
        }
        player_timed_launch_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 85) << first;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), launch_length(15))
            << "the last entry is left for the next state";
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), launch_vx(3));
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), launch_vy(3));
        // Unlike the spin burst, this state leaves the heading alone although a direction is set.
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), 0x77);
    }
}

TEST_F(PlayerBurst, FlickerBounce) {
    struct Case {
        uint16_t countdown;
        std::vector<int> steps; // change of the attribute byte in the first calls
        // The sixteenth call adds 3 once more on its way out. The alternating cases cancel over
        // sixteen calls and end at 0x43, while the steady one gains 17 times 3 and ends at 0x73.
        uint8_t after_sixteen;
    };
    const Case cases[] = {
        {0x0000, {3, -3, 3, -3}, uint8_t(0x40 + 3)},
        {0xFFFF, {-3, 3, -3, 3}, uint8_t(0x40 + 3)},
        {0x0005, {3, 3, 3, 3}, uint8_t(0x40 + 17 * 3)},
    };
    for (const Case& c : cases) {
        BurstFixture f;
        put_player(f.h, 0, 31, 200, 300);
        f.h.ram.w16(p1 + player_slot::anim_timer, c.countdown);
        f.h.ram.w8(p1 + slot::sprite_attr, 0x40);
        uint8_t attr = 0x40;
        for (uint32_t n = 1; n <= 15; ++n) {
            player_flicker_bounce_step(p1);
            uint8_t now = f.h.ram.r8(p1 + slot::sprite_attr);
            if (n <= c.steps.size()) {
                // The difference is cut to a byte and then read as signed, so a drop of 3 compares
                // as -3 and not 253.
                EXPECT_EQ(int(int8_t(uint8_t(now - attr))), c.steps[n - 1]) << n;
            }
            attr = now;
            ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 31) << n;
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), n);
        }
        player_flicker_bounce_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 13) << c.countdown;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::sprite_attr), c.after_sixteen) << c.countdown;
    }
}

TEST_F(PlayerBurst, FlickerBounceRunsTheBounceSubSteps) {
    BurstFixture f;
    put_player(f.h, 0, 31, 10, 300);
    f.h.ram.w32(p1 + slot::vel_x, 0xFFF00000); // -16 px at the left edge
    // A value other than the side mark of 2, so the test can tell that the old byte was copied
    // before it was overwritten.
    f.h.ram.w8(p1 + slot::mode_word + 1, 0x07);
    player_flicker_bounce_step(p1);
    EXPECT_EQ(f.h.ram.r8(p1 + slot::cull_margin), 0x07) << "the view-edge check copied it";
    EXPECT_EQ(f.h.ram.r8(p1 + slot::mode_word + 1), 2) << "and marked the side";
    EXPECT_EQ(f.h.ram.r16(players::bounce_sound_timer), 1);
}

TEST_F(PlayerBurst, TurnAndFire) {
    struct Case {
        const char* what;
        // The low four bits hold the stick as direction plus one, with 0 for no stick: 0x13 turns
        // to direction 2 and 0x04 to 3. Bit 4 is the press that fires.
        uint8_t input;
        uint16_t direction_after, state_after;
        size_t shots;
    };
    const Case cases[] = {
        {"stick to direction 2 with a press", 0x13, 2, 40, 1},
        {"no stick: the fire pose", 0x10, 5, 6, 1},
        {"stick without a press", 0x04, 3, 40, 0},
    };
    for (const Case& c : cases) {
        BurstFixture f;
        put_player(f.h, 0, 40, 200, 300);
        f.h.ram.w16(p1 + player_slot::weapon_kind, kind::single);
        f.h.ram.w16(p1 + player_slot::direction, 5);
        // Velocity, frame and countdown start nonzero so that the zeros checked below must come
        // from the step itself.
        f.h.ram.w32(p1 + slot::vel_x, 0x10000);
        f.h.ram.w32(p1 + slot::vel_y, 0x10000);
        f.h.ram.w16(p1 + player_slot::anim_frame, 2);
        f.h.ram.w16(p1 + player_slot::anim_timer, 2);
        // Bit 5 is held in every case, and the ball stock must still be 2 afterwards.
        f.h.ram.w8(p1 + player_slot::input_word + 1, uint8_t(c.input | 0x20));
        f.h.ram.w16(p1 + player_slot::ball_stock, 2);
        f.h.ram.w16(hitter + slot::handler_id, 0x80);
        f.h.ram.w8(hitter + slot::hit_class, 0x20);
        f.h.ram.w32(p1 + slot::hit_partner, hitter);
        player_turn_and_fire_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), c.direction_after) << c.what;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), c.direction_after * 0x20) << c.what;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), c.state_after) << c.what;
        EXPECT_EQ(shots().size(), c.shots) << c.what;
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0u);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::ball_stock), 2) << "no ball in this state";
        EXPECT_EQ(f.h.ram.r16(players::object_wipe), 0);
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_state_bits), 0) << "and no hit";
    }
}

} // namespace

namespace {

// The round exit pose's frame step: subq.w #1,$34(a0) 16 and bpl.s (10 while the countdown
// runs); at its end (8) move.w #1,$34(a0) 16, addq.w #1,$32(a0) 16, move.w $32(a0),d0 12,
// cmpi.w #26,d0 8 and bcs.s (10 below frame 26, else 8 then ori.b #2,round_flags 24 and
// move.w #$7FFF,$34(a0) 16); then clr.b $25(a0) 16 and rts 16.
TEST_F(PlayerBurst, RoundExitFrameStepBranchesOnTheNewFramesCompare) {
    struct Case {
        uint16_t timer, frame;
        uint8_t flags_after;
        uint64_t cycles;
    };
    constexpr uint64_t tail = 16 + 16;
    // The cost shared by every call whose countdown has run out, up to the frame compare: 76
    // cycles. With the tail of 32, frame 24 costs 118 and frame 25 costs 156.
    constexpr uint64_t step = 16 + 8 + 16 + 16 + 12 + 8;
    // The compare uses the frame after its increment: 24 becomes 25 and sets nothing, 25 becomes
    // 26 and sets the flag. Starting at 26 shows the test is for 26 or more, not equality.
    const Case cases[] = {
        {5, 3, 0x05, 16 + 10 + tail},
        {0, 24, 0x05, step + 10 + tail},
        {0, 25, 0x07, step + 8 + 24 + 16 + tail},
        {0, 26, 0x07, step + 8 + 24 + 16 + tail},
    };
    for (const Case& c : cases) {
        BurstFixture f;
        put_player(f.h, 0, 10, 200, 300);
        f.h.ram.w8(flow::round_flags, 0x05);
        f.h.ram.w16(p1 + player_slot::anim_timer, c.timer);
        f.h.ram.w16(p1 + player_slot::anim_frame, c.frame);
        // Marked after the setup so that only the routine's own cycles are compared.
        f.h.mark();
        player_round_exit_step(p1);
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.frame;
        EXPECT_EQ(f.h.ram.r8(flow::round_flags), c.flags_after) << c.frame;
    }
}

} // namespace
