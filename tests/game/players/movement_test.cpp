// Movement by the stick, the hit reaction and the knock-back states.
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

// Drives the player through stick input and hits and checks the slot, the spawned follower and the
// sounds sent. Input goes through planted tables that turn a stick nibble into a direction and a
// step routine, so expected values follow from the table formulas in the fixture. A hit is planted
// as a link to another slot whose class and heading choose the reaction; the player's stand step
// then finds it. The knock-back is followed from set-up through motion to settle, first by the
// general update and then by calling single steps, where the timer's passing below zero ends a
// state.
void stick(const RoutineHarness& h, uint8_t nibble) {
    // The machine is big-endian, so + 1 is the low byte of the input word.
    h.ram.w8(p1 + player_slot::input_word + 1, nibble);
}

TEST(PlayerMovement, WalkingFromStandingSteps4FrameCycle) {
    Fixture f;
    f.h.ram.w16(p1 + slot::handler_id, 4);
    f.h.ram.w16(p1 + slot::state, player_state::stand);
    stick(f.h, 4); // walk in direction 3
    // the stand step left the countdown 0, so the first walking frame shows frame 1
    const uint16_t frames[] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                               3, 3, 3, 3, 3, 3, 3, 3, 0};
    // Each picture holds for eight updates, and the 25th wraps from 3 back to 0.
    for (uint16_t want : frames) {
        player_action_update(p1);
        ASSERT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), want);
    }
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 3);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 3);
    // The planted table gives direction d a speed of (d + 1) / 2 by d + 1 pixels, so direction 3
    // walks at 2 by 4.
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), fx(2.0));
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), fx(4.0));
    EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), 0x60);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::sprite_code), sprite_code_of(3, 0, 3));
}

TEST(PlayerMovement, StandingAfterAnOddDirectionFacesItAgain) {
    struct Case {
        const char* what;
        // Goes into the direction history, two words after the current direction; an odd value
        // there overrides both the current direction and the one from the stick table.
        uint16_t before_that;
        uint8_t nibble;
        uint16_t facing;
    };
    const Case cases[] = {
        {"odd direction two frames back", 5, 0, 5},
        {"even direction two frames back", 4, 0, 2},
        {"stick entry with its own direction, odd history wins", 3, 9, 3},
        {"stick entry with its own direction", 2, 9, 6},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(p1 + slot::state, player_state::stand);
        f.h.ram.w16(p1 + player_slot::direction, 2);
        f.h.ram.w16(p1 + player_slot::direction + 4, c.before_that);
        // Speed and picture start non-zero so that their clearing by the stand step can be seen.
        f.h.ram.w32(p1 + slot::vel_x, 0x12345);
        f.h.ram.w16(p1 + player_slot::anim_frame, 3);
        stick(f.h, c.nibble);
        player_move_by_stick(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), c.facing) << c.what;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), uint8_t(c.facing * 0x20)) << c.what;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 2) << c.what;
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u) << c.what;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0) << c.what;
    }
}

// Nibble 10 gives direction 2 but a step address that has no routine. The direction is stored all
// the same, while state and speed keep their planted values.
TEST(PlayerMovement, UnknownStepAddressKeepsTheNewDirectionOnly) {
    Fixture f;
    f.h.ram.w16(p1 + slot::state, player_state::walk);
    f.h.ram.w16(p1 + player_slot::direction, 7);
    f.h.ram.w32(p1 + slot::vel_x, 0x12345);
    stick(f.h, 10);
    player_move_by_stick(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 2);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::walk);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x12345u);
}

// A stand step with a hitter of class hc and heading h in the partner link.
struct Hit {
    uint16_t state;
    uint32_t vel_x, vel_y;
    // The slot's burst_count word, which a sideways fall uses as its signed pixel step. A
    // knock-back leaves the planted 9 alone.
    uint16_t side_step;
    uint8_t flags, state_bits, life_bits;
    std::vector<uint8_t> sounds;
    // Both are read from the pool's last slot, where the spawn lands; the word is four times the
    // hitter's sector.
    uint16_t follower_id, follower_word;
    uint32_t follower_link;
};

// Runs one stand step with a planted hit and returns what changed. The pool_slots argument should
// be 4 for a free pool or 0 for a full one, because the follower is looked up in the fourth slot.
// A non-zero immunity goes into the player's countdown and makes the hit pass without effect.
Hit stand_hit(uint8_t hc, uint8_t h, uint16_t direction, uint16_t immunity = 0,
              uint16_t pool_slots = 4) {
    SyntheticRom rom = player_rom();
    // Full is not the same as empty here: for 0 the ROM still describes four slots, and they are
    // occupied below.
    put_spawns(rom, pool_slots ? pool_slots : 4);
    RoutineHarness harness(rom);
    capture_sound_commands();
    harness.ram.w16(core::game_active, 1);
    if (pool_slots == 0) {
        // A non-zero handler id marks a slot as taken, so the spawn finds no room.
        for (uint32_t n = 0; n < 4; ++n) harness.ram.w16(follower_pool_first + 0x60 * n, 0x44);
    }
    const RamView& r = harness.ram;
    r.w16(p1 + slot::handler_id, 4);
    r.w16(p1 + slot::state, player_state::stand);
    r.w16(p1 + player_slot::direction, direction);
    // The history holds the same direction, so the stand step cannot turn the player to an older
    // odd one before the hit picks its table row.
    r.w16(p1 + player_slot::direction + 4, direction);
    // 0x69 has bits 0, 3, 5 and 6 set, which lets the reactions show which bits they clear.
    r.w8(p1 + slot::flags, 0x69);
    r.w8(p1 + slot::hit_class, 3);
    r.w16(p1 + player_slot::weapon_kind, 2);
    r.w16(p1 + 0x48, 7);
    r.w16(p1 + player_slot::burst_count, 9);
    r.w16(p1 + player_slot::countdown, immunity);
    // The link goes from the player to the hitter; class and heading are then read from the
    // hitter's slot.
    r.w32(p1 + slot::hit_partner, hitter);
    r.w8(hitter + slot::hit_class, hc);
    r.w8(hitter + slot::heading, h);
    player_move_by_stick(p1);
    uint32_t last = follower_pool_first + 3 * 0x60;
    return {r.r16(p1 + slot::state), r.r32(p1 + slot::vel_x), r.r32(p1 + slot::vel_y),
            r.r16(p1 + player_slot::burst_count), r.r8(p1 + slot::flags),
            r.r8(p1 + player_slot::player_state_bits), r.r8(p1 + player_slot::player_life_bits),
            sound_commands(), r.r16(last + slot::handler_id), r.r16(last + 0x34),
            r.r32(last + 0x30)};
}

// The classes sit at both ends of each range: up to 0x0F nothing, 0x10-0x11 a knock-back,
// 0x12-0x7F a straight fall, 0x80-0x91 a fall with a side step, and from 0x92 a knock-back again.
TEST(PlayerHit, ClassesChooseTheReaction) {
    struct Case {
        uint8_t hc;
        enum { none, knock, fall, fall_side } kind;
    };
    const Case cases[] = {{0x00, Case::none}, {0x0F, Case::none},    {0x10, Case::knock},
                          {0x11, Case::knock}, {0x12, Case::fall},   {0x7F, Case::fall},
                          {0x80, Case::fall_side}, {0x91, Case::fall_side}, {0x92, Case::knock},
                          {0xFF, Case::knock}};
    for (const Case& c : cases) {
        // Heading 0x20 lies in sector 2, so with direction 1 the planted table gives state 68 + 1
        // + 1 = 70 and a speed of -3 by 4 pixels.
        Hit hit = stand_hit(c.hc, 0x20, 1);
        switch (c.kind) {
        case Case::none:
            EXPECT_EQ(hit.state, 2) << int(c.hc);
            EXPECT_EQ(hit.flags, 0x69) << int(c.hc);
            EXPECT_TRUE(hit.sounds.empty()) << int(c.hc);
            break;
        case Case::knock:
            EXPECT_EQ(hit.state, hit_state_of(1, 2)) << int(c.hc);
            EXPECT_EQ(hit.vel_x, knock_velocity_x(2)) << int(c.hc);
            EXPECT_EQ(hit.vel_y, knock_velocity_y(2)) << int(c.hc);
            // Only bit 3 goes off in a knock-back; a fall changes bits 2 and 6 as well.
            EXPECT_EQ(hit.flags, 0x61) << int(c.hc);
            EXPECT_EQ(hit.side_step, 9) << int(c.hc);
            EXPECT_EQ(hit.sounds, std::vector<uint8_t>{0x28}) << int(c.hc);
            EXPECT_EQ(hit.follower_id, 0x40) << int(c.hc);
            EXPECT_EQ(hit.follower_link, p1) << int(c.hc);
            EXPECT_EQ(hit.follower_word, 8) << int(c.hc);
            break;
        case Case::fall:
        case Case::fall_side:
            EXPECT_EQ(hit.state, 7) << int(c.hc);
            EXPECT_EQ(hit.vel_x, 0u) << int(c.hc);
            EXPECT_EQ(hit.flags, 0x25) << int(c.hc) << ": bits 3 and 6 off, bit 2 on";
            EXPECT_EQ(hit.side_step, c.kind == Case::fall_side ? 4 : 0) << int(c.hc);
            // The sideways fall has bit 4 set on top of the 0x0A that both falls share.
            EXPECT_EQ(hit.state_bits, c.kind == Case::fall_side ? 0x1A : 0x0A) << int(c.hc);
            EXPECT_EQ(hit.sounds, std::vector<uint8_t>{0x29}) << int(c.hc);
            EXPECT_EQ(hit.follower_id, 0) << int(c.hc);
            break;
        }
        if (c.kind != Case::none) {
            // Knock-backs and falls alike set the top life bit.
            EXPECT_EQ(hit.life_bits, 0x80) << int(c.hc);
        }
    }
}

// Class 0x40 causes a fall. The case has its own fixture because stand_hit does not return the
// weapon, the hit class or the timer.
TEST(PlayerHit, TakingAHitClearsTheWeaponAndTheClass) {
    Fixture f;
    f.h.ram.w16(p1 + slot::state, player_state::stand);
    f.h.ram.w8(p1 + slot::hit_class, 3);
    f.h.ram.w16(p1 + player_slot::weapon_kind, 2);
    f.h.ram.w16(p1 + 0x48, 7);
    f.h.ram.w32(p1 + slot::hit_partner, hitter);
    f.h.ram.w8(hitter + slot::hit_class, 0x40);
    player_move_by_stick(p1);
    EXPECT_EQ(f.h.ram.r8(p1 + slot::hit_class), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::weapon_kind), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + 0x48), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0);
}

// The top bit of the heading picks the side: 0x7F still gives 4, and 0x80 gives 0xFFFC, which is
// -4.
TEST(PlayerHit, SideStepFollowsTheHittersHeading) {
    EXPECT_EQ(stand_hit(0x85, 0x7F, 0).side_step, 4);
    EXPECT_EQ(stand_hit(0x85, 0x80, 0).side_step, 0xFFFC);
}

// Sectors are 0x20 wide and numbered in steps of two. The cases match ((heading + 8) & 0xFF) >> 5,
// doubled: 0x17 gives 0, 0x18 gives 2, and 0xF8 wraps round to 0.
TEST(PlayerHit, HeadingSectors) {
    const struct {
        uint8_t heading;
        uint32_t sector;
    } cases[] = {{0x00, 0}, {0x17, 0}, {0x18, 2}, {0x37, 2}, {0x38, 4},
                 {0xD8, 14}, {0xF7, 14}, {0xF8, 0}, {0xFF, 0}};
    for (auto c : cases) {
        Hit hit = stand_hit(0x10, c.heading, 2);
        EXPECT_EQ(hit.state, hit_state_of(2, c.sector)) << int(c.heading);
        EXPECT_EQ(hit.vel_x, knock_velocity_x(c.sector)) << int(c.heading);
        EXPECT_EQ(hit.follower_word, 4 * c.sector) << int(c.heading);
    }
    // direction 7 with sector 14 reads the last word of the table
    EXPECT_EQ(stand_hit(0x10, 0xE0, 7).state, hit_state_of(7, 14));
}

// Immunity drops the hit entirely, while a full pool costs only the follower and the sound: the
// knock-back itself still happens.
TEST(PlayerHit, ImmunityOrNoFreeSlot) {
    Hit immune = stand_hit(0x10, 0, 1, 5);
    EXPECT_EQ(immune.state, 2);
    EXPECT_EQ(immune.vel_x, 0u);
    EXPECT_TRUE(immune.sounds.empty());

    // The last two arguments are no immunity and a full pool.
    Hit full = stand_hit(0x10, 0, 1, 0, 0);
    EXPECT_EQ(full.state, hit_state_of(1, 0));
    EXPECT_EQ(full.vel_x, knock_velocity_x(0));
    EXPECT_TRUE(full.sounds.empty()) << "a knock-back without its follower is silent";
}

TEST(PlayerKnockBack, MotionEndsInItsSixteenthFrame) {
    for (uint32_t k = 0; k < 16; ++k) { // each of the sixteen motions ends in its own state
        Fixture f;
        // Kind k passes through three states: set-up 68 + k, motion 20 + 2k, settle 51 + k. For k
        // = 15 these are 83, 50 and 66.
        f.h.ram.w16(p1 + slot::state, uint16_t(player_state::knock_set_up + k));
        f.h.ram.w32(p1 + slot::vel_x, fx(-3.0));
        f.h.ram.w32(p1 + slot::vel_y, fx(2.0));
        player_action_update(p1); // the set-up
        for (uint32_t n = 1; n <= 15; ++n) {
            player_action_update(p1);
            ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 20 + 2 * k) << n;
            // The speed loses an eighth of a pixel per update, from 2.0 down to 0.125 at n = 15.
            ASSERT_EQ(f.h.ram.r32(p1 + slot::vel_y), fx(2.0) - n * 0x2000) << n;
            // Four updates share a picture except at the start, where the set-up already used none
            // of the count: 0 for n = 1 to 3, then 1, 2 and 3.
            ASSERT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), n / 4) << n;
        }
        player_action_update(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 51 + k);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u);
        // The settle starts upwards of zero again, at half a pixel, rather than carrying on from
        // the motion's last speed.
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0x8000u);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 7);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
    }
}

TEST(PlayerKnockBack, SettleLastsEightFrames) {
    Fixture f;
    f.h.ram.w16(p1 + slot::state, 53);
    f.h.ram.w32(p1 + slot::vel_y, 0x8000);
    // A timer of 7 allows seven calls that stay in the state; the eighth ends it.
    f.h.ram.w16(p1 + player_slot::anim_timer, 7);
    // The speeds mirror each other around zero and add up to nothing.
    const int32_t vy[] = {0x6000, 0x4000, 0x2000, 0, -0x2000, -0x4000, -0x6000};
    for (int32_t v : vy) {
        player_settle_step(p1);
        ASSERT_EQ(f.h.ram.r32(p1 + slot::vel_y), uint32_t(v));
        ASSERT_EQ(f.h.ram.r16(p1 + slot::state), 53);
    }
    player_settle_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 70);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0u);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 32);
}

TEST(PlayerKnockBack, SideArc) {
    Fixture f;
    f.h.ram.w16(p1 + slot::state, player_state::fall);
    f.h.ram.w32(p1 + slot::x, 0x0064ABCD);
    // -4 as a word; it must be sign-extended before it is added to x.
    f.h.ram.w16(p1 + player_slot::burst_count, 0xFFFC);
    f.h.ram.w8(p1 + slot::flags, 0x25);
    f.h.ram.w16(p1 + player_slot::anim_timer, 2);
    for (int n = 1; n <= 2; ++n) {
        player_side_arc_step(p1);
        // The step changes whole pixels only, so the fraction 0xABCD survives: 0x0064ABCD becomes
        // 0x0060ABCD.
        EXPECT_EQ(f.h.ram.r32(p1 + slot::x), uint32_t(0x0064ABCD - n * 0x40000));
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), uint32_t(-n * 0x4000));
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::fall);
    }
    player_side_arc_step(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 18);
    // The end of the arc takes bit 2 off again, the one a fall sets when it begins.
    EXPECT_EQ(f.h.ram.r8(p1 + slot::flags), 0x21);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0u);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 7);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 48);
    // The third call moves x before the state ends, so the arc covers 12 pixels and not 8.
    EXPECT_EQ(f.h.ram.r16(p1 + slot::x), 0x64 - 12);
}

} // namespace
