// The fall and life-loss states, and the rise's slow-down wait that runs past the frame end.
#include "board/runtime.h"
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

// Plants a player's slot in RAM, calls one step routine directly and checks the fields it leaves
// behind, such as state, speed, position, timer and animation frame. Each fixture has its own
// harness, so a case plants the values its step depends on. The rise gets two more checks: its
// cost in cycles is compared between odd and even vblank counts, and it runs as the board's
// program so that a frame end lands inside its wait. That last run hands its measurements back
// through a global.
TEST(PlayerFall, DropStart) {
    // Of the three side steps, 0 spawns an object and leaves x alone, while 4 and 0xFFFC (-4) move
    // x at once to 0x84 and 0x7C and spawn nothing.
    for (uint16_t side : {uint16_t(0), uint16_t(4), uint16_t(0xFFFC)}) {
        Fixture f;
        f.h.ram.w16(p1 + slot::handler_id, 4);
        f.h.ram.w32(p1 + slot::x, 0x00800000);
        // The fraction 0xABCD has to be gone after the step: the drop starts on a whole pixel.
        f.h.ram.w32(p1 + slot::y, 0x0090ABCD);
        f.h.ram.w32(p1 + slot::vel_x, 0x12345);
        f.h.ram.w16(p1 + player_slot::burst_count, side);
        f.h.ram.w16(p1 + player_slot::direction, 5);
        player_drop_start_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 17);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::y), 0x00900000u);
        // Speeds are 16.16 fixed point, so this is 4.3125 pixels.
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0x00045000u);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x12345u);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 4);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::x), uint16_t(0x80 + side));
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), 0xA0);
        // With the whole pool free, the spawn lands in its fourth and last slot.
        uint32_t last = follower_pool_first + 3 * 0x60;
        EXPECT_EQ(f.h.ram.r16(last + slot::handler_id), side == 0 ? 0x40 : 0) << side;
        EXPECT_EQ(f.h.ram.r32(last + 0x30), side == 0 ? p1 : 0u) << side;
    }
}

TEST(PlayerFall, RiseEndsInItsThirtyFirstFrame) {
    Fixture f;
    // Two players keep the slow-down wait out of these steps.
    f.h.ram.w16(players::active_player_count, 2);
    f.h.ram.w32(p1 + slot::vel_y, fx(1.0));
    f.h.ram.w32(p1 + slot::vel_x, fx(1.0));
    f.h.ram.w16(p1 + player_slot::burst_count, 4);
    f.h.ram.w16(p1 + slot::x, 100);
    f.h.ram.w16(p1 + slot::state, player_state::rise);
    for (uint32_t n = 1; n <= 30; ++n) {
        player_rise_step(p1);
        ASSERT_EQ(f.h.ram.r16(p1 + slot::state), player_state::rise) << n;
        // The speed falls by a quarter pixel per step and passes zero at n = 4, so later values
        // are negative and compare as wrapped unsigned numbers.
        ASSERT_EQ(f.h.ram.r32(p1 + slot::vel_y), fx(1.0) - n * 0x4000) << n;
        // Each picture holds for five steps: 1 for n = 1 to 5, up to 6 for n = 26 to 30.
        ASSERT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), (n + 4) / 5) << n;
    }
    player_rise_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 67);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0x00020000u);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 17);
    // The side step of 4 is added in the closing step too, giving 224. The planted vel_x adds
    // nothing here, since the step does not apply it to x.
    EXPECT_EQ(f.h.ram.r16(p1 + slot::x), 100 + 31 * 4);
}

// Cycles of one rise step with the given player count and vblank count.
uint64_t rise_cycles(uint16_t active, uint16_t vblank) {
    Fixture f;
    f.h.ram.w16(players::active_player_count, active);
    f.h.ram.w16(core::vblank_count, vblank);
    // A running timer keeps the measured step in the middle of the rise, so that the wait is what
    // differs between two calls.
    f.h.ram.w16(p1 + player_slot::anim_timer, 3);
    f.h.mark();
    player_rise_step(p1);
    return f.h.cycles();
}

TEST(PlayerFall, RiseWaitsOnOddFramesWithOnePlayer) {
    // The wait is 245,782 cycles; a frame without it takes the branch past it, which is 2
    // cycles longer than falling into it.
    uint64_t plain = rise_cycles(1, 0x0100);
    // Both odd counts, 0x0101 and 0x00FF, must cost the same 245,780 cycles more than the even
    // one.
    EXPECT_EQ(rise_cycles(1, 0x0101) - plain, 245782u - 2);
    EXPECT_EQ(rise_cycles(1, 0x00FF) - plain, 245782u - 2);
    EXPECT_EQ(rise_cycles(2, 0x0101), rise_cycles(2, 0x0100) + 0)
        << "no wait with two players";
    EXPECT_LT(rise_cycles(3, 0x0101), 1000u);
}

// The frame end falls inside the wait: the vertical blank is taken a few cycles after the
// frame's end, long before the wait is over.
struct RiseRun {
    uint64_t start_frame, end_frame;
    uint64_t deadline, acknowledge, returned;
};
// Global because the entry function takes only the registers and has no other way to pass results
// to the test.
RiseRun rise_run;

void rise_entry(M68kRegs&) {
    ram_write16(players::active_player_count, 1);
    ram_write16(core::vblank_count, 1);
    ram_write16(p1 + player_slot::anim_timer, 3);
    // Supervisor mode with interrupt mask 0; a higher mask could hold off the vertical blank that
    // has to break into the wait.
    m68k_write_sr(0x2000);
    rise_run.start_frame = board_state.board_frame_number;
    // Read before the step, because it must be the end of the frame in which the wait begins.
    rise_run.deadline = board_runtime.deadline;
    player_rise_step(p1);
    rise_run.returned = board_runtime.cycle_counter;
    rise_run.end_frame = board_state.board_frame_number;
    // The entry never returns: it stops with the interrupt mask at 7 while the harness runs out
    // its remaining frames.
    for (;;) m68k_stop(0x2700);
}

TEST(PlayerFall, RiseWaitYieldsInsideTheLoop) {
    rise_run = {};
    SyntheticRom rom = player_rom();
    rom.vblank_vector(0x00015A);
    ASSERT_EQ(frame_harness_setup(rom, rise_entry), nullptr);
    // Static so that the hook below can write it without a capture.
    static uint64_t first_ack;
    first_ack = 0;
    board_runtime.irq_hook = [](uint32_t, uint64_t cycle) {
        // Later frames are acknowledged as well, so only the first cycle is kept; 0 means none so
        // far.
        if (!first_ack) first_ack = cycle;
    };
    frame_harness_run(3);
    // The hook is global state and would otherwise stay installed for later tests.
    board_runtime.irq_hook = nullptr;
    // The wait must cross exactly one frame end.
    EXPECT_EQ(rise_run.end_frame, rise_run.start_frame + 1);
    ASSERT_NE(first_ack, 0u);
    EXPECT_GE(first_ack, rise_run.deadline);
    EXPECT_LT(first_ack, rise_run.deadline + 100) << "taken at the first pass after the end";
    EXPECT_GT(rise_run.returned, first_ack + 2000) << "the wait goes on after the blank";
}

TEST(PlayerFall, DownStepWithAndWithoutALifeLeft) {
    for (bool last_life : {false, true}) {
        Fixture f;
        f.h.ram.w16(p1 + slot::state, player_state::down);
        f.h.ram.w16(p1 + slot::x, 50);
        f.h.ram.w32(p1 + slot::y, 0x0060FFFF);
        f.h.ram.w16(p1 + player_slot::burst_count, 4);
        // A timer of 1 reaches 0 in the first call and passes below it in the second, which is
        // where the mark is set.
        f.h.ram.w16(p1 + player_slot::anim_timer, 1);
        f.h.ram.w16(p1 + player_slot::anim_frame, 3);
        f.h.ram.w8(p1 + player_slot::player_life_bits, last_life ? 1 : 0);
        player_down_step(p1);
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_state_bits), 0);
        player_down_step(p1);
        // Both calls move x by the side step: 50 + 2 * 4.
        EXPECT_EQ(f.h.ram.r16(p1 + slot::x), 58);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::y), 0x00600000u);
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_state_bits), 4);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), last_life ? 9 : player_state::down);
        // With a life left the timer just stays at -1; otherwise state 9 starts with a fresh 32.
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), last_life ? 32 : 0xFFFF);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_count), last_life ? 0 : 4);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), last_life ? 0 : 3);
        if (!last_life) {
            // the countdown stays negative: the mark comes again every frame
            f.h.ram.w8(p1 + player_slot::player_state_bits, 0);
            player_down_step(p1);
            EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_state_bits), 4);
        }
    }
}

TEST(PlayerFall, BlinkingDownStepMarksEverySecondFlip) {
    Fixture f;
    f.h.ram.w16(p1 + slot::state, player_state::down_blink);
    f.h.ram.w8(p1 + slot::sprite_attr, 0x87);
    int marks = 0;
    for (uint32_t n = 1; n <= 67; ++n) {
        // Cleared before each call, so that a set bit belongs to this call and not to an earlier
        // one.
        f.h.ram.w8(p1 + player_slot::player_state_bits, 0);
        player_down_blink_step(p1);
        // The timer starts at 0, so the first call flips at once; after that a flip comes every 33
        // calls.
        bool flip = n == 1 || n == 34 || n == 67;
        uint8_t bits = f.h.ram.r8(p1 + player_slot::player_state_bits);
        if (flip) {
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::countdown), 64) << n;
            EXPECT_EQ(f.h.ram.r8(p1 + slot::spawn_param) & 0x20, 0x20) << n;
            EXPECT_EQ(f.h.ram.r8(p1 + slot::sprite_attr), 0x07) << n;
            // The picture alternates 1, 0, 1, and the mark goes with the return to 0, hence n = 34
            // alone.
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), n == 34 ? 0 : 1) << n;
        }
        if (bits & 4) {
            ++marks;
            EXPECT_EQ(n, 34u);
        }
        // Wiping the countdown proves that each flip writes 64 anew.
        f.h.ram.w16(p1 + player_slot::countdown, 0);
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::down_blink);
    // with no life left, state 9 at the marking flip
    f.h.ram.w8(p1 + player_slot::player_life_bits, 1);
    // The loop ended on picture 1, so a flip forced now returns to 0 and is a marking one.
    f.h.ram.w16(p1 + player_slot::anim_timer, 0);
    player_down_blink_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 9);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 32);
}

} // namespace
