// The player relocation events 0x077302 and 0x07734A.
#include "game/playfield/playfield.h"
#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

void activate_players(uint8_t mask) { ram_write8(players::active_players_mask, mask); }

// A player on level 1 with a clear byte +0x06 anywhere in x 4201-4359, y 432-656 is moved to
// (4320, 640) on level 0 with attribute bit 5; just outside, or on level 0, or with +0x06 set,
// the player stays.
TEST(LevelRelocation, MovesALevelOnePlayerInTheBoxToItsPointOnLevelZero) {
    struct Case {
        uint16_t x, y;
        uint8_t flags, byte_06;
        bool moved;
    } cases[] = {
        {4280, 544, 0x80, 0, true},  {4201, 432, 0x80, 0, true},  {4359, 656, 0x80, 0, true},
        {4200, 544, 0x80, 0, false}, {4360, 544, 0x80, 0, false}, {4280, 431, 0x80, 0, false},
        {4280, 657, 0x80, 0, false}, {4280, 544, 0x00, 0, false}, {4280, 544, 0x80, 1, false},
    };
    FamilyRom rom;
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_object(object);
        put_player(0, true, c.x, c.y);
        t.h.ram.w16(player(0) + 0x0A, 0x1234);
        t.h.ram.w8(player(0) + slot::flags, uint8_t(c.flags | 0x01));
        t.h.ram.w8(player(0) + slot::hit_class, c.byte_06);
        t.h.ram.w16(camera::camera_y, 655);
        activate_players(1);
        object_077302_update(object);
        uint32_t p = player(0);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), c.moved ? 4320 : c.x) << c.x << "," << c.y;
        EXPECT_EQ(t.h.ram.r16(p + slot::y), c.moved ? 640 : c.y) << c.x << "," << c.y;
        EXPECT_EQ(t.h.ram.r16(p + 0x0A), 0x1234) << "fraction kept";
        EXPECT_EQ(t.h.ram.r8(p + slot::flags), c.moved ? 0x01 : c.flags | 0x01);
        EXPECT_EQ(t.h.ram.r8(p + slot::sprite_attr), c.moved ? 0x20 : 0);
        EXPECT_EQ(t.h.ram.r16(object), own_type) << "camera_y 655 is above the end";
    }
}

// x 4256-4272, y 576-592: any player there goes to (4236, 591) facing 0xE0.
TEST(HeadingRelocation, MovesAPlayerInTheBoxToItsPointFacingE0) {
    struct Case {
        uint16_t x, y;
        bool moved;
    } cases[] = {{4264, 584, true},  {4256, 576, true},  {4272, 592, true},
                 {4255, 584, false}, {4273, 584, false}, {4264, 575, false}, {4264, 593, false}};
    FamilyRom rom;
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_object(object);
        put_player(1, true, c.x, c.y);
        t.h.ram.w8(player(1) + slot::flags, 0x80);
        t.h.ram.w16(camera::camera_y, 0);
        activate_players(2);
        object_07734A_update(object);
        uint32_t p = player(1);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), c.moved ? 4236 : c.x) << c.x << "," << c.y;
        EXPECT_EQ(t.h.ram.r16(p + slot::y), c.moved ? 591 : c.y) << c.x << "," << c.y;
        EXPECT_EQ(t.h.ram.r8(p + slot::heading), c.moved ? 0xE0 : 0);
        EXPECT_EQ(t.h.ram.r8(p + slot::flags), 0x80) << "the level stays";
    }
}

// Two players in the box: one is moved per call (the last of the players' order), the other
// in the next call.
TEST(HeadingRelocation, MovesOnePlayerPerCall) {
    FamilyRom rom;
    FamilyTest t(rom);
    put_object(object);
    put_player(0, true, 4260, 580);
    put_player(2, true, 4270, 590);
    activate_players(5);
    object_07734A_update(object);
    EXPECT_EQ(t.h.ram.r16(player(2) + slot::x), 4236);
    EXPECT_EQ(t.h.ram.r16(player(0) + slot::x), 4260);
    object_07734A_update(object);
    EXPECT_EQ(t.h.ram.r16(player(0) + slot::x), 4236);
    EXPECT_EQ(t.h.ram.r16(player(0) + slot::y), 591);
}

// Both end in the first call with camera_y at their end value or beyond, after moving a
// player in that call.
TEST(Relocation, EndsOnceCameraYReachesTheBottomOfTheBox) {
    struct Case {
        void (*update)(uint32_t);
        uint16_t end, x, y;
    } cases[] = {{object_077302_update, 656, 4280, 544}, {object_07734A_update, 592, 4264, 584}};
    FamilyRom rom;
    for (const Case& c : cases) {
        for (uint16_t camera : {uint16_t(c.end - 1), c.end, uint16_t(c.end + 300)}) {
            FamilyTest t(rom);
            put_object(object);
            put_player(0, true, c.x, c.y);
            t.h.ram.w8(player(0) + slot::flags, 0x80);
            activate_players(1);
            t.h.ram.w16(camera::camera_y, camera);
            c.update(object);
            EXPECT_NE(t.h.ram.r16(player(0) + slot::x), c.x) << "moved in the same call";
            EXPECT_EQ(t.h.ram.r16(object), camera >= c.end ? 0 : own_type) << camera;
        }
    }
}

} // namespace
