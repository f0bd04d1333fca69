// The multi-mode aimer 0x022F22: its mode dispatch and hit state run by the real group runner,
// the three set-ups of the gun modes, and the shared position byte that survived hits advance.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

// The low bits of 0x45 select mode 5, while the whole byte is saved in 0x39 when the gun is
// destroyed. The wreck table is indexed by that saved byte, so entry 0x45 is a different wreck
// from entry 5.
TEST(MultiModeAimer, ModeBitsSixAndSevenAreIgnoredByTheDispatchButKeptInTheSavedMode) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 0x45, 200);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1) << "set-up a ran";
    EXPECT_EQ(t.h.ram.r8(gun + 0x32), 8);
    EXPECT_EQ(t.h.ram.r8(gun + 0x37), 0x0F);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3F), 0x08);
    EXPECT_EQ(t.h.ram.r8(gun + 0x34), 0xF9) << "0xF8, one frame counted";
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0600) << "the pose sprite";
    EXPECT_EQ(t.h.ram.r8(gun + slot::flags), 0x21);
    // The timer counts up and rests at 0, so it would need seven more frames from 0xF9. Writing 0
    // skips them before the hit is linked.
    t.h.ram.w8(gun + 0x34, 0);
    uint32_t score = score_of_player_1();
    link_hitter(gun, 1, 10); // 200 - 10 = 190: bit 7 set
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + slot::hit_points), 190);
    EXPECT_EQ(t.h.ram.r8(gun + 0x39), 0x45);
    EXPECT_EQ(t.h.ram.r8(gun + 0x21), 12);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r8(gun + slot::flags) & slot_flag::hit_checks, 0);
    EXPECT_EQ(children(wreck_record), 1u);
    EXPECT_NE(score_of_player_1(), score);
    EXPECT_EQ(t.h.ram.r32(gun + slot::hit_partner), hitter) << "left set";
}

// Flash code, shot count and hit partner are given stale values first, so that the zeros expected
// afterwards can only come from the set-up routine.
TEST(MultiModeAimer, TheThreeSetUpsArmTheGunWithTheirOwnValues) {
    AimerRom r;
    FamilyTest t(r);
    struct Case {
        uint32_t routine;
        uint8_t facing;
        uint16_t sprite;
        uint8_t attr, hit_timer, flash_attr, muzzle;
    } cases[] = {{0x02324E, 8, 0x02A4, 0x03, 0xF8, 0x0F, 0x08},
                 {0x0232A0, 4, 0x02A0, 0x03, 0xF8, 0x0F, 0x08},
                 {0x0232F2, 8, 0x0764, 0x1E, 0xEC, 0x15, 0x0C}};
    for (const Case& c : cases) {
        put_gun(t, 5);
        t.h.ram.w8(gun + slot::flags, 0x01);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w32(gun + slot::hit_partner, hitter);
        run(t, c.routine);
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + slot::flags), 0x21) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.facing) << std::hex << c.routine;
        // This is the set-up's own sprite, visible because the routine runs alone. In a whole
        // frame the mode writes its pose sprite over it, as the 0x0600 in the test above shows.
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), c.sprite) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + slot::sprite_attr), c.attr) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x34), c.hit_timer) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x37), c.flash_attr) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3F), c.muzzle) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(gun + slot::hit_partner), 0) << std::hex << c.routine;
    }
}

// Destruction follows the sign bit of the byte left after the subtraction, not whether the points
// ran out. 10 - 10 = 0 survives, 9 - 10 = 0xFF is destroyed, 0x80 - 1 = 0x7F survives, and 200 -
// 10 = 190 has bit 7 set and is destroyed.
TEST(MultiModeAimer, HitsByClassAndTheSignOfWhatIsLeft) {
    AimerRom r;
    struct Case {
        uint8_t hit_class, hit_points, damage;
        bool hurts, destroyed;
    } cases[] = {{0x00, 10, 1, false, false}, {0x08, 10, 1, false, false},
                 {0x87, 10, 1, false, false}, {0x88, 10, 1, true, false},
                 {0x01, 10, 10, true, false}, {0x01, 9, 10, true, true},
                 {0x01, 0x80, 1, true, false}, {0x01, 200, 10, true, true}};
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_gun(t, 5, c.hit_points);
        t.frame();
        t.h.ram.w8(gun + 0x34, 0);
        t.h.ram.w8(gun + 0x3A, 7); // an empty aim step
        link_hitter(gun, c.hit_class, c.damage);
        t.frame();
        uint8_t left = uint8_t(c.hit_points - (c.hurts ? c.damage : 0));
        EXPECT_EQ(t.h.ram.r8(gun + slot::hit_points), left) << int(c.hit_class);
        // Only a hit that hurts and is survived flashes; an ignored hit and a fatal one both leave
        // the attribute at 0x03 and 0x36 at 0.
        bool flashed = c.hurts && !c.destroyed;
        EXPECT_EQ(t.h.ram.r8(gun + 0x21), c.destroyed ? 12 : 5);
        // 0x0F is the flash attribute that this mode's set-up stored in 0x37.
        EXPECT_EQ(t.h.ram.r8(gun + slot::sprite_attr), flashed ? 0x0F : 0x03);
        EXPECT_EQ(t.h.ram.r8(gun + 0x36), flashed ? 0x40 : 0);
        EXPECT_EQ(t.h.ram.r8(gun + 0x34), flashed ? 0xFC : 0);
        // The partner is cleared only after a survived hit. An ignored hit leaves it set, and so
        // does the destroying one.
        EXPECT_EQ(t.h.ram.r16(gun + slot::hit_partner) != 0, !flashed);
        if (flashed) {
            t.frame(); // the flash lasts one frame
            EXPECT_EQ(t.h.ram.r8(gun + slot::sprite_attr), 0x03);
            EXPECT_EQ(t.h.ram.r8(gun + 0x36), 0);
        }
    }
}

// The position is raised by one and reset only when the result equals 12, so 11 gives 0 but 12
// gives 13. From there it climbs on, and 255 returns to 0 only because the byte overflows.
TEST(MultiModeAimer, EverySurvivedHitAdvancesTheSharedPositionWhichWrapsOnlyAtExactlyTwelve) {
    AimerRom r;
    const uint8_t cases[][2] = {{11, 0}, {5, 6}, {12, 13}, {255, 0}, {0, 1}};
    for (const auto& c : cases) {
        FamilyTest t(r);
        put_gun(t, 5);
        t.frame();
        t.h.ram.w8(gun + 0x34, 0);
        // Step 7 has no routine in the aim table, so the rotating aim, which advances the same
        // byte, cannot add to the change made by the hit.
        t.h.ram.w8(gun + 0x3A, 7);
        t.h.ram.w8(group_hit_index, c[0]);
        // One point of damage from 50 leaves the gun alive, as the advance is tied to surviving.
        link_hitter(gun, 1, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(group_hit_index), c[1]) << int(c[0]);
    }
}

} // namespace
