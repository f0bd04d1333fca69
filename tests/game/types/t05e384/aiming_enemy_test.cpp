// The aiming enemy: its set-up and the target choice between the nearest player and the sweep,
// with the sprite of the barrel from the body's first piece.
#include "game/types/t05e384/target_local.h"
#include "tests/game/types/t05e384/aiming_enemy_fixture.h"

namespace aiming_enemy_test {
namespace {

class AimingEnemyTest : public FamilyTest {};

TEST_F(AimingEnemyTest, TheSetUpAimsAtPlayerOneAndKeepsTheSprite) {
    SyntheticRom rom = enemy_rom({nothing}, {nothing});
    RoutineHarness h(rom);
    set_up(h.ram);
    EXPECT_EQ(h.ram.r8(own + 0x32), 8);
    EXPECT_EQ(h.ram.r8(own + 0x37), 0x0F);
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3F), 0x10);
    EXPECT_EQ(h.ram.r32(own + slot::link), player_slots[0]);
    EXPECT_EQ(h.ram.r16(own + slot::hit_partner), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1234);
}

TEST_F(AimingEnemyTest, TargetChoiceAttacksTheNearestOrSweepsForAPlayerOutsideTheArc) {
    struct Case {
        uint8_t seen, mask;
        uint8_t mode, outside, id;
        uint32_t link;
    };
    for (Case c : {Case{8, 0x00, 2, 0, 0, services::no_player_target},
                   Case{8, 0x03, 2, 0, 8, player_slots[1]}, Case{5, 0x01, 2, 0, 4, player_slots[0]},
                   Case{11, 0x04, 2, 0, 12, player_slots[2]},
                   Case{4, 0x05, 3, 1, 0x77, player_slots[2]},
                   Case{12, 0x01, 3, 1, 0x77, player_slots[0]},
                   Case{0x85, 0x02, 3, 1, 0x77, player_slots[1]}}) {
        SyntheticRom rom = enemy_rom({nothing}, {nothing}, c.seen);
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w8(players::active_players_mask, 0);
        if (c.mask & 1) player_at(h.ram, 0, 300, 300);
        if (c.mask & 2) player_at(h.ram, 1, 110, 110);
        if (c.mask & 4) player_at(h.ram, 2, 200, 200);
        h.ram.w8(own + 0x3A, 9);
        h.ram.w8(own + 0x44, 0x77);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x38), c.mode) << int(c.seen) << " " << int(c.mask);
        EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
        EXPECT_EQ(h.ram.r8(own + 0x3D), c.outside);
        EXPECT_EQ(h.ram.r8(own + 0x44), c.id);
        EXPECT_EQ(h.ram.r32(own + slot::link), c.link);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), code(8));
    }
}

// The arc test takes the sign of each difference: direction v lies outside the arc unless it is
// 5 to 11. Where v - 12 overflows (0x80 to 0x8B) the sign is plus and the first branch is
// taken, where a signed compare of v with 12 would go on to the second test. Cycles: move.b
// $46(a0),d0 12, move.b d0,d1 4 and subi.b #12,d1 8, bpl.s 10 taken or 8, then move.b d0,d1
// 4, subi.b #5,d1 8 and bmi.s 10 taken or 8; outside, two move.b #i,d(a0) of 16; rts 16.
TEST_F(AimingEnemyTest, TheArcTestTakesTheSignOfEachDifference) {
    struct Case {
        uint8_t v;
        bool outside;
        uint64_t cycles;
    } cases[] = {{0x0C, true, 12 + 12 + 10 + 32 + 16}, {0x0B, false, 12 + 12 + 8 + 12 + 8 + 16},
                 {0x05, false, 12 + 12 + 8 + 12 + 8 + 16},
                 {0x04, true, 12 + 12 + 8 + 12 + 10 + 32 + 16},
                 {0x7F, true, 12 + 12 + 10 + 32 + 16}, {0x80, true, 12 + 12 + 10 + 32 + 16},
                 {0x8B, true, 12 + 12 + 10 + 32 + 16},
                 {0x8C, true, 12 + 12 + 8 + 12 + 10 + 32 + 16}};
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({nothing}, {nothing});
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w8(own + 0x46, c.v);
        h.ram.w8(own + 0x3D, 0);
        h.ram.w8(own + 0x38, 2);
        h.mark();
        t05e384_steps::aiming_enemy_check_arc(own);
        EXPECT_EQ(h.ram.r8(own + 0x3D), c.outside ? 1 : 0) << int(c.v);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.outside ? 3 : 2) << int(c.v);
        EXPECT_EQ(h.cycles(), c.cycles) << int(c.v);
    }
}

} // namespace
} // namespace aiming_enemy_test
