// The aiming enemy: its set-up and the target choice between the nearest player and the sweep,
// with the sprite of the barrel from the body's first piece.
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

} // namespace
} // namespace aiming_enemy_test
