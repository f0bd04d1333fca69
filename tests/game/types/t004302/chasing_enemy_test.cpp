// The chasing enemy: the set-up, the 24 launch frames, the hits by class with their knock
// headings and damage, the six frames of the dying flight, and the wall bounce.
#include "game/players/players.h"
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint32_t table = 0x004DC4;
constexpr uint16_t enemy_id = 0x40;

SyntheticRom chaser_rom() {
    SyntheticRom rom = family_rom();
    put_state(rom, table, 0, 0x004DE4);
    put_state(rom, table, 4, 0x004E2E);
    put_state(rom, table, 8, 0x004E78);
    put_state(rom, table, 0x10, 0x004F04);
    put_state(rom, table, 0x14, 0x005152);
    put_state(rom, table, 0x18, 0x004EC2);
    rom.put16(0x00514A, 0x0300).put16(0x00514C, 0x0301).put16(0x00514E, 0);
    return rom;
}

// A chasing enemy in its chase with `hp` hit points; the next re-aim far off.
void chaser(RamView ram, uint8_t hp) {
    place(ram, own, enemy_id, 0x10);
    ram.w8(own + slot::hit_points, hp);
    ram.w16(own + 0x3A, 0x0202);
    ram.w8(own + slot::flags, slot_flag::hit_checks);
}

class ChaserTest : public FamilyTest {};

TEST_F(ChaserTest, SetUpsLaunchForTwentyFourFramesInTheirDirection) {
    struct Case {
        uint16_t state;
        uint8_t direction;
    };
    for (Case c : {Case{0, 0x80}, Case{4, 0x40}, Case{8, 0xC0}}) {
        SyntheticRom rom = chaser_rom();
        RoutineHarness h(rom);
        place(h.ram, own, enemy_id, c.state);
        h.ram.w8(own + slot::flags, slot_flag::probe_grid);
        h.ram.w8(core::difficulty_offset + 1, 0xB0);
        h.ram.w8(core::vblank_count + 1, 0xC5);
        run<chasing_enemy_004DAE_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.direction);
        EXPECT_EQ(h.ram.r8(own + 0x45), c.direction);
        EXPECT_EQ(h.ram.r8(own + 0x47), uint8_t(0x54 + 0xB0));
        EXPECT_EQ(h.ram.r8(own + 0x48), 0x05);
        EXPECT_EQ(h.ram.r8(own + slot::flags), 0);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x20);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u); // the set-up frame does not move
        for (int frame = 1; frame <= 23; ++frame) {
            run<chasing_enemy_004DAE_update>(own);
            ASSERT_EQ(h.ram.r16(own + slot::state), 0x18) << frame;
        }
        // Speed byte 0x4C: a quarter of the table entry.
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), x_of(c.direction) >> 2);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), y_of(c.direction) >> 2);
        run<chasing_enemy_004DAE_update>(own); // the 24th launch frame
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
        EXPECT_EQ(h.ram.r16(own + 0x3A), 0x0101);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0);
        EXPECT_EQ(h.ram.r8(own + slot::flags), slot_flag::hit_checks | slot_flag::probe_grid);
    }
}

TEST_F(ChaserTest, HitsByClassKnockDamageAndScore) {
    struct Case {
        uint8_t cls;
        bool knocked;
        bool sound;
    };
    for (Case c : {Case{1, true, true}, Case{3, true, true}, Case{4, true, false},
                   Case{7, true, false}, Case{0, false, false}, Case{8, false, false}}) {
        SyntheticRom rom = chaser_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        chaser(h.ram, 5);
        hit_by(h.ram, own, c.cls, 2, 0x40);
        run<chasing_enemy_004DAE_update>(own);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.knocked ? 3 : 5) << int(c.cls);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), c.knocked ? 0x8C : 0x94);
        EXPECT_EQ(h.ram.r8(own + 0x4A), c.knocked ? 3 : 0);
        EXPECT_EQ(h.ram.r8(own + 0x47), c.knocked ? 0x60 : 0);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint8_t>{0x30} : std::vector<uint8_t>{});
        if (c.cls < 4 && c.knocked) {
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
        }
    }
}

TEST_F(ChaserTest, EqualDamageSurvivesTheFatalHitFreesSixFramesLater) {
    SyntheticRom rom = chaser_rom();
    RoutineHarness h(rom);
    chaser(h.ram, 2);
    hit_by(h.ram, own, 1, 2, 0x40);
    run<chasing_enemy_004DAE_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    // The hit check sleeps three frames and looks again in the fourth.
    run<chasing_enemy_004DAE_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    h.ram.w8(hitter + slot::hit_points, 1);
    run<chasing_enemy_004DAE_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(h.ram.r16(own + 0x30), 5);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, 0);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x94);
    uint32_t effect = child(16, 0x2750);
    ASSERT_NE(effect, 0u);
    // Placed ahead along the knock heading 0x40 at speed byte 0x88.
    EXPECT_EQ(h.ram.r32(effect + slot::x), (100u << 16) + x_of(0x40) * 4);
    for (int frame = 1; frame <= 5; ++frame) {
        run<chasing_enemy_004DAE_update>(own);
        ASSERT_EQ(h.ram.r16(own), enemy_id) << frame;
    }
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), x_of(0x40)); // speed 0x60 along the heading
    run<chasing_enemy_004DAE_update>(own); // the sixth frame after the fatal hit
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(ChaserTest, AWallBouncesTheHeadingAndSkipsOneProbe) {
    SyntheticRom rom = chaser_rom();
    RoutineHarness h(rom);
    chaser(h.ram, 5);
    h.ram.w8(own + slot::heading, 0x10);
    h.ram.w8(own + 0x45, 0x10);
    h.ram.w16(own + 0x1E, 0x0020); // a wall kind with no bounce table: kind 0 turns it round
    run<chasing_enemy_004DAE_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x90);
    EXPECT_EQ(h.ram.r8(own + 0x45), 0x90);
    EXPECT_EQ(h.ram.r16(own + 0x1E), 0);
    EXPECT_EQ(h.ram.r8(own + 0x4B), 1);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::probe_grid, 0);
    run<chasing_enemy_004DAE_update>(own, 2); // skipped, then probing again
    EXPECT_NE(h.ram.r8(own + slot::flags) & slot_flag::probe_grid, 0);
}

TEST_F(ChaserTest, AReAimEveryEighthFrameAimsAroundTheNearestPlayer) {
    SyntheticRom rom = chaser_rom();
    for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
    rom.put8(services::quadrant_base_table + 0, 0x31); // down-right: direction 0x30
    RoutineHarness h(rom);
    chaser(h.ram, 5);
    h.ram.w16(own + 0x3A, 0x0080); // rotates into bit 8 in this frame
    h.ram.w16(core::random_seed, uint16_t(0 - 0x9E29)); // random_step gives 0: direct aim
    h.ram.w8(players::active_players_mask, 0x03);
    h.ram.w16(object_slot_address(0) + slot::x, 150);
    h.ram.w16(object_slot_address(0) + slot::y, 150);
    h.ram.w16(object_slot_address(1) + slot::x, 900);
    h.ram.w16(object_slot_address(1) + slot::y, 900);
    h.ram.w16(own + 0x48, 0x0020);
    run<chasing_enemy_004DAE_update>(own);
    EXPECT_EQ(h.ram.r8(own + 0x45), 0x30);
    EXPECT_EQ(h.ram.r8(own + 0x46), 1);
    EXPECT_EQ(h.ram.r16(own + 0x3A), 0x0101);
    EXPECT_EQ(h.ram.r16(own + 0x48), 0x3FE0);
}

// The re-aim's orbit arm, taken on a random draw whose low two bits are not 0, jumps past the
// player's own marks with bra.s. With no player in play and an orbit radius byte of 0x80 (0
// after addi.b #$80) the orbit offset is 0, as are the stand-by record's marks, so both runs
// aim at the same point and differ by the two arms alone. The orbit arm: beq.s not taken 8,
// move.b $32(a0),d0 12, move.b $48(a0),d1 12, addi.b #$80,d1 8, jsr velocity_from_direction 20
// (tst.b d1 4, bne.s not taken 8, moveq #0,d2 and moveq #0,d3 8, rts 16), swap d2 4, swap d3
// 4, bra.s 10. The marks: beq.s taken 10, move.b #1,$46(a0) 16, move.w d4,d2 4, move.w d5,d3 4.
TEST_F(ChaserTest, TheOrbitArmOfTheReAimJumpsPastThePlayersMarks) {
    uint64_t cycles[2] = {};
    uint8_t aims[2] = {};
    const uint16_t draws[2] = {1, 0}; // the value random_step gives
    for (int marks = 0; marks < 2; ++marks) {
        SyntheticRom rom = chaser_rom();
        RoutineHarness h(rom);
        chaser(h.ram, 5);
        h.ram.w16(own + 0x3A, 0x0080); // rotates into bit 8 in this frame
        h.ram.w16(core::random_seed, uint16_t(draws[marks] - 0x9E29));
        h.ram.w8(players::active_players_mask, 0x00);
        h.ram.w16(own + 0x48, 0x8000);
        h.mark();
        run<chasing_enemy_004DAE_update>(own);
        cycles[marks] = h.cycles();
        aims[marks] = h.ram.r8(own + 0x45);
        EXPECT_EQ(h.ram.r16(own + 0x48), 0x3FC0);
    }
    EXPECT_EQ(aims[0], aims[1]);
    const uint64_t orbit = 8 + (12 + 12 + 8) + (20 + (4 + 8 + 8 + 16)) + (4 + 4) + 10;
    const uint64_t own_marks = 10 + 16 + (4 + 4);
    EXPECT_EQ(cycles[0] - cycles[1], orbit - own_marks);
}

// One chase frame on a board where a hitter of class `cls` (damage 2, heading 0x40) at
// (160, 60) meets a chaser of 5 hit points: its cycles.
uint64_t hit_frame_time(uint8_t cls) {
    SyntheticRom rom = chaser_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    chaser(h.ram, 5);
    hit_by(h.ram, own, cls, 2, 0x40);
    h.ram.w16(hitter + slot::x, 160);
    h.ram.w16(hitter + slot::y, 60);
    h.mark();
    run<chasing_enemy_004DAE_update>(own);
    return h.cycles();
}

// A hitter of class 0-3 plays sound 0x30 and takes the hitter's heading, then jumps with bra.s
// past the aim away from the partner that a class of 4-7 takes. The frames differ in the arms
// alone (the score, the damage and the checks after them are the same); request_sound and
// angle_to_point are timed alone on a board set up the same. The class-3 arm: bcc.s not taken
// 8; moveq #$30,d0 4; jsr request_sound 20; move.b $25(a1),d0 12; bra.s 10. The class-4 arm:
// bcc.s taken 10; movea.l $18(a0),a1 16; move.w $C(a1),d0, move.w 8(a1),d1, move.w $C(a0),d2
// and move.w 8(a0),d3 12 each; jsr angle_to_point 20; subi.b #$80,d0 8.
TEST_F(ChaserTest, ALowClassHitJumpsPastTheAimAwayFromItsPartner) {
    uint64_t sound_alone = 0, angle_alone = 0;
    {
        SyntheticRom rom = chaser_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        chaser(h.ram, 5);
        uint32_t d0 = 0x30;
        h.mark();
        request_sound(d0);
        sound_alone = h.cycles();
    }
    {
        SyntheticRom rom = chaser_rom();
        RoutineHarness h(rom);
        uint32_t d0 = 60, d1 = 160, d2 = 100, d3 = 100, d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
        h.mark();
        angle_to_point(d0, d1, d2, d3, d4, d5, d6, a1, x);
        angle_alone = h.cycles();
    }
    const uint64_t low = hit_frame_time(3);
    const uint64_t high = hit_frame_time(4);
    EXPECT_EQ(low + (10 + 16 + 4 * 12 + 20 + 8) + angle_alone,
              high + (8 + 4 + 20 + 12 + 10) + sound_alone);
}

} // namespace
