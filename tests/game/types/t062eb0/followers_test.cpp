// The five single-routine followers and animations: the replayed velocity and the far-edge end
// of 0x0673C4, the distance frames of 0x067452, the countdowns of 0x067884 and 0x0678B2 and the
// leader-bound follower 0x067A56.
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t leader = child_first + 0x60 * 4;
constexpr uint32_t velocity_long = 0xFF9950;

uint16_t word(uint32_t a) {
    return ram_read16(a);
}

TEST(VelocityFollower, ReplaysTheLongItsLeaderNamesAndStepsItsFrame) {
    FamilyRom rom = family_rom();
    FamilyTest t(rom);
    put_object(object, 0, 0, 10, 500);
    t.h.ram.w16(camera::view_centre_x, 300);
    t.h.ram.w16(camera::camera_y, 200);
    t.h.ram.w32(object + 0x4C, velocity_long);
    t.h.ram.w32(velocity_long, 0xFFFF8000);
    t.h.ram.w16(object + slot::sprite_code, 0x0B0C);
    const uint16_t codes[3] = {0x0B0D, 0x0B0E, 0x0B0F};
    for (int n = 1; n <= 9; ++n) {
        object_0673C4_update(object);
        EXPECT_EQ(word(object + slot::sprite_code), codes[(n - 1) / 4]) << n;
    }
    EXPECT_EQ(word(object + slot::x), 284);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0xFFFF8000u);
    EXPECT_EQ(word(object + slot::draw_key), 500);
    t.h.ram.w16(object + slot::sprite_code, 0x0B4F);
    t.h.ram.w16(object + 0x30, 0);
    t.h.ram.w16(object + slot::y, 60000);
    object_0673C4_update(object);
    EXPECT_EQ(word(object + slot::sprite_code), 0x0B4C) << "(0x0B50 AND 0x0B43) OR 0x0C";
    EXPECT_EQ(word(object), own_type) << "moving up it never ends by itself";
    t.h.ram.w32(velocity_long, 0);
    t.h.ram.w16(object + slot::y, 520);
    object_0673C4_update(object);
    EXPECT_EQ(word(object), own_type);
    t.h.ram.w16(object + slot::y, 521);
    object_0673C4_update(object);
    EXPECT_EQ(word(object), 0);
}

// One word per 32 pixels of distance; a leader above or 1,024 or more below takes the first
// or the last word of the 32, in the same time: move.w view_centre_x,8(a0) 24;
// movea.l $4C(a0),a1 16; move.w $C(a1),d0 12; sub.w $C(a0),d0 12; asr.w #4,d0 14;
// andi.w #$FFFE,d0 8; lea distance_codes,a2 12; move.w (a2,d0.w),d0 14; move.w d0,$26(a0) 12;
// jsr set_draw_key_max 20; move.w $14(a0),d7 12; andi.w #$6000,d7 8; ori.w #$0FFF,d7 8;
// move.w d7,$12(a0) 12; rts 16; rts 16 = 216.
TEST(DistanceFollower, ChoosesItsFrameByTheDistanceToItsLeader) {
    struct Case {
        int16_t distance;
        uint16_t word_index;
    } cases[] = {{0, 0},     {40, 1}, {63, 1},    {64, 2},    {1023, 31},
                 {1024, 31}, {-5, 0}, {-2000, 0}, {30000, 31}};
    FamilyRom rom = family_rom();
    for (uint16_t i = 0; i < 40; ++i)
        rom.rom.put16(0x067412 + 2 * i, uint16_t(0x0C00 + i));
    FamilyTest t(rom);
    for (const Case& c : cases) {
        put_object(object, 0, 0, 10, 3000);
        t.h.ram.w16(camera::view_centre_x, 300);
        t.h.ram.w16(leader, child_type);
        t.h.ram.w16(leader + slot::y, uint16_t(3000 + c.distance));
        t.h.ram.w32(object + 0x4C, leader);
        t.h.mark();
        object_067452_update(object);
        EXPECT_EQ(t.h.cycles(),
                  24u + 16 + 12 + 12 + 14 + 8 + 12 + 14 + 12 + 20 + 12 + 8 + 8 + 12 + 16 + 16)
            << c.distance;
        EXPECT_EQ(word(object + slot::sprite_code), 0x0C00 + c.word_index) << c.distance;
        EXPECT_EQ(word(object + slot::x), 300);
        EXPECT_EQ(word(object + slot::draw_key), 0x0FFF);
    }
}

TEST(RisingCountdown, BlinksOnItsFortyFourthUpdateAndEndsOnItsFortyNinth) {
    FamilyRom rom = family_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(object + 0x30, 48);
    for (int n = 1; n <= 49; ++n) {
        object_067884_update(object);
        ASSERT_EQ(ram_read8(object + slot::spawn_param), n >= 44 ? 0x20 : 0) << n;
        ASSERT_EQ(word(object), n == 49 ? 0 : own_type) << n;
    }
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), uint32_t(-49 * 0x4000));
}

TEST(FrameListAnimation, ShowsEachCodeForNineUpdatesAndEndsOnItsMarker) {
    FamilyRom rom = family_rom();
    // Only a negative word ends the list: 0 and 0x7FFF are shown, 0x8000 ends it.
    const uint16_t list[4] = {0x0A01, 0x0000, 0x7FFF, 0x8000};
    for (uint32_t k = 0; k < 4; ++k) rom.rom.put16(0x0678A4 + 2 * k, list[k]);
    FamilyTest t(rom);
    put_object(object, 0);
    for (int n = 1; n <= 28; ++n) {
        object_0678B2_update(object);
        uint16_t shown = list[(n - 1) / 9];
        ASSERT_EQ(word(object + slot::sprite_code), shown) << n;
        ASSERT_EQ(word(object), n == 28 ? 0 : own_type) << n;
    }
    EXPECT_EQ(word(object + slot::draw_key), 0x0FFF);
}

// The follower cycles 0x0EDC-0x0EE1, takes its leader's velocity and ends in the update its
// leader is gone or in state 8 or beyond.
TEST(LeaderFollower, CopiesItsLeaderUntilTheLeaderEndsOrReachesStateEight) {
    struct Case {
        uint16_t leader_id, leader_state;
        bool ends;
    } cases[] = {
        {child_type, 4, false}, {child_type, 8, true}, {child_type, 12, true}, {0, 0, true}};
    for (const Case& c : cases) {
        FamilyRom rom = family_rom();
        FamilyTest t(rom);
        put_object(object, 0);
        t.h.ram.w16(object + slot::sprite_code, 0x0EE0);
        t.h.ram.w16(leader, c.leader_id);
        t.h.ram.w16(leader + slot::state, c.leader_state);
        t.h.ram.w32(leader + slot::vel_x, 0x00012000);
        t.h.ram.w32(leader + slot::vel_y, 0xFFFE0000);
        t.h.ram.w32(object + 0x4C, leader);
        object_067A56_update(object);
        EXPECT_EQ(word(object + slot::sprite_code), 0x0EE1);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00012000u);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0xFFFE0000u);
        EXPECT_EQ(word(object), c.ends ? 0 : own_type) << c.leader_state;
        if (c.ends) continue;
        object_067A56_update(object);
        EXPECT_EQ(word(object + slot::sprite_code), 0x0EDC);
    }
}

} // namespace
