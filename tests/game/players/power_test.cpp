// The launch start, the power bounce with its steering and unsticking, and the braking end step.
#include "tests/game/players/shots_fixture.h"

namespace {

using namespace shots_test;

class PlayerPower : public BoardHooksTest {};

constexpr uint32_t terrain_byte = slot::mode_word + 1;
// The top byte tells the axes apart and the low bits carry the direction, so a swapped axis or
// wrong row shows: direction 7 gives 0x09000007.
constexpr uint32_t launch_vx(uint32_t d) { return 0x09000000 | d; }
constexpr uint32_t launch_vy(uint32_t d) { return 0x0A000000 | d; }
constexpr uint16_t end_length(uint32_t j) { return uint16_t(j % 2 + 1); }
// Stick nibble 4 accelerates right, 8 left and up, 2 down; the others not at all.
constexpr int32_t steer_ax(uint32_t n) { return n == 4 ? 0x7000 : n == 8 ? -0x7000 : 0; }
constexpr int32_t steer_ay(uint32_t n) { return n == 8 ? -0x9000 : n == 2 ? 0x9000 : 0; }

// Overwrites three tables of shot_rom. Velocity and acceleration entries are a long for x followed
// by one for y, 8 bytes in all; lengths are single words.
SyntheticRom power_rom() {
    SyntheticRom rom = shot_rom();
    for (uint32_t d = 0; d < 8; ++d) {
        rom.put32(launch_velocities + 8 * d, launch_vx(d));
        rom.put32(launch_velocities + 8 * d + 4, launch_vy(d));
    }
    for (uint32_t j = 0; j < 16; ++j) rom.put16(bounce_end_lengths + 2 * j, end_length(j));
    for (uint32_t n = 0; n < 16; ++n) {
        rom.put32(steer_accelerations + 8 * n, uint32_t(steer_ax(n)));
        rom.put32(steer_accelerations + 8 * n + 4, uint32_t(steer_ay(n)));
    }
    return rom;
}

// Members are initialised in declaration order, so rom must stay ahead of h, which is built from
// it. The camera at 0,0 makes slot positions equal view positions.
struct PowerFixture {
    SyntheticRom rom = power_rom();
    RoutineHarness h{rom};
    PowerFixture() {
        capture_sound_commands();
        h.ram.w16(core::game_active, 1);
        set_camera(h, 0, 0);
    }
    // A powered player in the middle of the view, at rest.
    void powered(uint32_t index, uint16_t state, int16_t power) const {
        // contact_timer holds the frames of power left. Hit class 3 and the low bits of attribute
        // 0x23 are planted non-zero because the end of the power must clear them, leaving 0 and
        // 0x20.
        uint32_t s = slot_address(index);
        put_player(h, index, state, 128, 150);
        h.ram.w8(s + slot::hit_class, 3);
        h.ram.w8(s + slot::sprite_attr, 0x23);
        h.ram.w16(s + player_slot::contact_timer, uint16_t(power));
    }
};

// Direction 7 is the last table row, and the heading is the direction times 0x20, here 0xE0. The
// fields checked for 0 start non-zero, so the step must have written them.
TEST_F(PlayerPower, LaunchStart) {
    PowerFixture f;
    put_player(f.h, 0, 12, 128, 150);
    f.h.ram.w16(p1 + player_slot::direction, 7);
    f.h.ram.w16(p1 + player_slot::anim_frame, 3);
    f.h.ram.w16(p1 + player_slot::burst_count, 4);
    f.h.ram.w16(p1 + player_slot::power_word, 9);
    player_launch_start_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 84);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), launch_vx(7));
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), launch_vy(7));
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 2);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_count), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::power_word), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::countdown), 1);
    EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), 0xE0);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{0x2A});
}

TEST_F(PlayerPower, PowerBounceLastsItsCountdownPlusOneFrame) {
    // Power 0 skips the inner loop and the first call ends the bounce. Power 3 takes three calls
    // to count down to 0 with state 60 kept; the fourth reaches -1 and moves on to state 86.
    for (int16_t power : {int16_t(0), int16_t(3)}) {
        PowerFixture f;
        f.powered(0, 60, power);
        for (int n = 0; n < power; ++n) {
            player_power_bounce_step(p1);
            ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 60) << power << " " << n;
        }
        f.h.ram.w16(p1 + player_slot::power_word, 5);
        player_power_bounce_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 86) << power;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::hit_class), 0);
        EXPECT_EQ(f.h.ram.r8(p1 + slot::sprite_attr), 0x20);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::contact_timer), 0xFFFF);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0) << "1, then counted down";
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::power_word), 0);
    }
}

// While terrain bit 4 or 6 is set the count stays at -1 instead of falling further, and the hit
// class remains. The first call on terrain 0 then ends the bounce.
TEST_F(PlayerPower, PowerCannotEndOnZoneOrBit6Terrain) {
    for (uint8_t terrain : {uint8_t(0x10), uint8_t(0x40)}) {
        PowerFixture f;
        f.powered(0, 60, 0);
        for (int n = 0; n < 3; ++n) {
            f.h.ram.w8(p1 + terrain_byte, terrain);
            player_power_bounce_step(p1);
            EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 60) << int(terrain);
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::contact_timer), 0xFFFF) << "held at -1";
            EXPECT_EQ(f.h.ram.r8(p1 + slot::hit_class), 3);
        }
        f.h.ram.w8(p1 + terrain_byte, 0);
        player_power_bounce_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 86) << int(terrain);
    }
}

// At x 10 the player moves left one pixel a frame (0xFFFF0000 is -1.0 in 16.16 fixed point). The
// rebound sets the countdown to 1 after the end test, so two more calls are needed: 1 to 0, then 0
// to -1.
TEST_F(PlayerPower, ViewEdgeReboundDelaysTheEnd) {
    PowerFixture f;
    f.powered(0, 60, 0);
    f.h.ram.w16(p1 + slot::x, 10);
    f.h.ram.w32(p1 + slot::vel_x, 0xFFFF0000);
    f.h.ram.w8(p1 + terrain_byte, 0x10);
    player_power_bounce_step(p1); // held at -1, then the side mark sets it to 1
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::contact_timer), 1);
    f.h.ram.w16(p1 + slot::x, 128);
    f.h.ram.w32(p1 + slot::vel_x, 0);
    f.h.ram.w8(p1 + terrain_byte, 0);
    player_power_bounce_step(p1); // 1 to 0: no end test
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 60);
    player_power_bounce_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 86);
}

// Calls 1 to 3 show frame 1, calls 4 to 6 frame 2, and calls 10 to 12 wrap to 0. A power of 100
// outlasts the 13 calls.
TEST_F(PlayerPower, PowerBounceAnimatesEveryThirdFrame) {
    PowerFixture f;
    f.powered(0, 60, 100);
    for (uint32_t n = 1; n <= 13; ++n) {
        player_power_bounce_step(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), ((n + 2) / 3) & 3) << n;
    }
}

// A step that would carry the speed past 3 pixels a frame (0x30000) is dropped, not clipped: six
// steps right give 0x2A000, and a seventh would give 0x31000. A speed already past the limit stays
// even when steered against, since 0x40000 - 0x9000 = 0x37000 is still too fast. Each axis is
// judged separately.
TEST_F(PlayerPower, SteeringUpToThreePixels) {
    struct Case {
        const char* what;
        uint8_t stick;
        int32_t vx, vy;         // at the start
        int32_t vx_end, vy_end; // after ten frames
    };
    const Case cases[] = {
        {"right from rest", 4, 0, 0, 6 * 0x7000, 0},
        {"left and up from rest", 8, 0, 0, -6 * 0x7000, -5 * 0x9000},
        {"down from a fast fall", 2, 0, 0x40000, 0, 0x40000},
        {"up against a fast fall: not cut either", 8, 0, 0x40000, -6 * 0x7000, 0x40000},
        {"no stick", 0, 0x12345, -0x12345, 0x12345, -0x12345},
    };
    for (const Case& c : cases) {
        PowerFixture f;
        f.powered(0, 60, 100);
        f.h.ram.w32(p1 + slot::vel_x, uint32_t(c.vx));
        f.h.ram.w32(p1 + slot::vel_y, uint32_t(c.vy));
        f.h.ram.w8(p1 + player_slot::input_word + 1, c.stick);
        for (int n = 0; n < 10; ++n) player_steer_by_stick(p1);
        EXPECT_EQ(int32_t(f.h.ram.r32(p1 + slot::vel_x)), c.vx_end) << c.what;
        EXPECT_EQ(int32_t(f.h.ram.r32(p1 + slot::vel_y)), c.vy_end) << c.what;
    }
    PowerFixture f;
    f.powered(0, 60, 100);
    f.h.ram.w8(p1 + player_slot::input_word + 1, 4);
    f.h.ram.w8(p1 + slot::cull_margin, 0x10);
    player_steer_by_stick(p1);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u) << "no steering on a zone cell";
}

TEST_F(PlayerPower, StuckPlayerIsPushedAfterSixtyFourFrames) {
    PowerFixture f;
    f.powered(0, 60, 100);
    f.h.ram.w32(p1 + slot::vel_y, 0x8000);
    f.h.ram.w16(p1 + player_slot::stuck_y, 149);
    f.h.ram.w16(p1 + player_slot::stuck_counter, 30);
    player_unstick(p1); // a new y: the count starts
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::stuck_counter), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::stuck_y), 150);
    for (uint32_t push : {0u, 1u}) {
        for (uint32_t n = 1; n <= 63; ++n) {
            f.h.ram.w32(p1 + slot::vel_x, 0x1234);
            player_unstick(p1);
            ASSERT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x1234u) << push << " " << n;
            ASSERT_EQ(f.h.ram.r16(p1 + player_slot::stuck_counter), n);
        }
        player_unstick(p1);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0u);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), push == 0 ? 0x20000u : 0xFFFE0000u)
            << "right first, then left";
        // push_side flips between 0 and 0xFFFF with each push; 0 sends the next push right, 0xFFFF
        // left, at 2 pixels a frame.
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::push_side), push == 0 ? 0xFFFF : 0);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::stuck_counter), 0);
        // The push has set vel_y to 0, which would restart the count on each call, so the second
        // round needs a speed again.
        f.h.ram.w32(p1 + slot::vel_y, 0x8000);
    }
}

TEST_F(PlayerPower, StuckCountRestartsAndNeverPushesAtY0x880) {
    PowerFixture f;
    f.powered(0, 60, 100);
    f.h.ram.w32(p1 + slot::vel_y, 0x8000);
    f.h.ram.w16(p1 + player_slot::stuck_y, 150);
    // If the call with vel_y 0 did not reset these forty counts, a push would come within the next
    // 63 calls. After the reset they end at 63, one short.
    for (int n = 0; n < 40; ++n) player_unstick(p1);
    f.h.ram.w32(p1 + slot::vel_y, 0);
    player_unstick(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::stuck_counter), 0) << "vel_y 0 restarts";
    f.h.ram.w32(p1 + slot::vel_y, 0x8000);
    for (int n = 0; n < 63; ++n) player_unstick(p1);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0x8000u);
    f.h.ram.w16(p1 + slot::y, 0x880);
    // Both y values move together, so a changed y cannot reset the count. It stands at 63, which
    // means the first call here would push if 0x880 were not exempt.
    f.h.ram.w16(p1 + player_slot::stuck_y, 0x880);
    for (int n = 0; n < 200; ++n) player_unstick(p1);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0x8000u);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u);
    EXPECT_LT(f.h.ram.r16(p1 + player_slot::stuck_counter), 64);
}

// Each axis loses v >> 4 with a sign-keeping shift: 0x10000 - 0x1000 = 0xF000. The shift rounds
// down, so speeds from 1 to 15 lose nothing, while -1 loses -1 and becomes 0.
TEST_F(PlayerPower, BrakingOfTheEndStep) {
    struct Case {
        int32_t v, after;
    };
    const Case cases[] = {
        {0x10000, 0xF000}, {-0x10000, -0xF000}, {0xF, 0xF},  {1, 1},
        {-1, 0},           {0x10, 0xF},         {-0x10, -0xF}, {0, 0},
    };
    for (const Case& c : cases) {
        PowerFixture f;
        f.powered(0, 86, 0);
        f.h.ram.w16(p1 + player_slot::anim_timer, 5);
        f.h.ram.w32(p1 + slot::vel_x, uint32_t(c.v));
        f.h.ram.w32(p1 + slot::vel_y, uint32_t(c.v));
        player_bounce_end_step(p1);
        EXPECT_EQ(int32_t(f.h.ram.r32(p1 + slot::vel_x)), c.after) << c.v;
        EXPECT_EQ(int32_t(f.h.ram.r32(p1 + slot::vel_y)), c.after) << c.v;
    }
}

TEST_F(PlayerPower, EndStepHandsBackStateTwoAndSpawnsALinkedObject) {
    for (uint32_t index : {0u, 1u}) {
        for (bool full : {false, true}) {
            PowerFixture f;
            uint32_t s = slot_address(index);
            f.powered(index, 86, -1);
            f.h.ram.w8(s + slot::hit_class, 3);
            f.h.ram.w16(s + player_slot::anim_timer, 0);
            f.h.ram.w32(s + slot::vel_x, 0x20000);
            // With no shot slot left the linked object cannot be made, yet the state change and
            // the other results must be the same.
            if (full) leave_free_shot_slots(0);
            // A length of L lasts L + 1 calls. The first fifteen lengths are eight 1s and seven
            // 2s, so 8 * 2 + 7 * 3 = 37 calls pass, and call 38 brings state 2. The sixteenth
            // length does not count.
            uint32_t calls = 1;
            for (uint32_t j = 0; j < 15; ++j) calls += end_length(j) + 1u;
            for (uint32_t n = 1; n < calls; ++n) {
                player_bounce_end_step(s);
                ASSERT_EQ(f.h.ram.r16(s + slot::state), 86) << n;
            }
            player_bounce_end_step(s);
            EXPECT_EQ(f.h.ram.r16(s + slot::state), 2);
            EXPECT_EQ(f.h.ram.r32(s + slot::vel_x), 0u);
            EXPECT_EQ(f.h.ram.r8(s + slot::hit_class), 0);
            EXPECT_EQ(f.h.ram.r16(s + player_slot::countdown), 168);
            std::vector<uint32_t> linked = shots();
            if (full) {
                EXPECT_TRUE(linked.empty());
                continue;
            }
            ASSERT_EQ(linked.size(), 1u);
            EXPECT_EQ(f.h.ram.r32(linked[0] + shot_slot::link), s);
            EXPECT_EQ(f.h.ram.r16(linked[0] + shot_slot::velocity_index), 4 * index);
            EXPECT_EQ(f.h.ram.r16(linked[0] + slot::sprite_code), bounce_end_record);
        }
    }
}

// Points the entry of state 60 at one routine after another. The results tell them apart: 84 with
// a table speed is the launch start, 86 with the speed kept is the bounce at power 0, and 0xF000
// with state 60 kept is the braking end step.
TEST_F(PlayerPower, StatesAreReachedThroughTheStateTable) {
    struct Case {
        uint32_t routine;
        uint16_t state_after;
        uint32_t vel_x_after;
    };
    const Case cases[] = {
        {0x00CC6E, 84, launch_vx(0)}, {0x00CD22, 86, 0x10000}, {0x00CD88, 60, 0xF000}};
    for (const Case& c : cases) {
        PowerFixture f;
        f.rom.put32(player_state_table + 4 * 60, c.routine);
        RoutineHarness h(f.rom);
        f.powered(0, 60, 0);
        f.h.ram.w16(p1 + player_slot::anim_timer, 5);
        f.h.ram.w32(p1 + slot::vel_x, 0x10000);
        player_action_update(p1);
        EXPECT_EQ(h.ram.r16(p1 + slot::state), c.state_after) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(p1 + slot::vel_x), c.vel_x_after) << std::hex << c.routine;
    }
}

} // namespace
