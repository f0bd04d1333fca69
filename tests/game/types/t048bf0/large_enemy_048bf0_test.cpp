// The arena boss: the freeze, the set-up's hit points and companions and the backdrop steps.
#include "game/text/text.h"
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t boss_id = 0x0040;
constexpr uint32_t hitter = 0xFEC680; // player 2's slot as the partner

class LargeEnemyTest : public BoardHooksTest {};

TEST_F(LargeEnemyTest, FreezeOfThreeRunsTheFirstStateOnTheFourthFrame) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, boss_id, 0);
    h.ram.w16(large_enemy_048BF0_freeze, 3);
    h.ram.w8(own + 0x40, 2);  // a flash running
    h.ram.w8(own + slot::sprite_attr, 0x00);
    hit_by(h.ram, own, hitter, 1, 5);
    for (int f = 1; f <= 3; ++f) {
        run<large_enemy_048BF0_update>(own);
        EXPECT_EQ(h.ram.r16(large_enemy_048BF0_freeze), 3 - f);
        EXPECT_EQ(h.ram.r16(own + state_word), 0) << f;
        EXPECT_EQ(h.ram.r8(own + 0x40), 2) << f;
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x00) << f;
    }
    run<large_enemy_048BF0_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    EXPECT_EQ(h.ram.r8(own + 0x40), 1);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x0E);
}

TEST_F(LargeEnemyTest, SetUpTakesHitPointsByPlayerCountAndAThreeQuarterThreshold) {
    struct Case {
        uint16_t players;
        uint8_t hit_points, threshold;
    };
    for (Case c : {Case{0, 255, 192}, Case{1, 100, 75}, Case{2, 125, 94}, Case{3, 150, 113}}) {
        SyntheticRom rom = family_rom();
        rom.put8(0x048C3C, 100);
        RoutineHarness h(rom);
        h.ram.w16(players::active_player_count, c.players);
        place(h.ram, own, boss_id, 0);
        h.ram.w8(own + slot::flags, 0xFF);
        h.ram.w8(round_end_object_049222_trigger, 0xFF);
        run<large_enemy_048BF0_update>(own);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.hit_points) << c.players;
        EXPECT_EQ(h.ram.r8(own + 0x33), c.hit_points);
        EXPECT_EQ(h.ram.r8(own + 0x41), c.threshold) << c.players;
        EXPECT_EQ(h.ram.r16(own + state_word), 4);
        EXPECT_EQ(h.ram.r8(own + slot::flags), 0xDF);
        EXPECT_EQ(h.ram.r8(own + 0x36), 8);
        EXPECT_EQ(h.ram.r8(own + 0x37), 1);
        EXPECT_EQ(h.ram.r16(own + 0x42), 408);
        EXPECT_EQ(h.ram.r16(own + 0x44), 472);
        EXPECT_EQ(h.ram.r8(round_end_object_049222_trigger), 0);
        EXPECT_EQ(h.ram.r16(core::shake_sound_off), 0xFFFF);
        // The pool fills from its last slot: the overlay, then the marker.
        const uint32_t overlay = pool_slot(15), marker = pool_slot(14);
        EXPECT_EQ(h.ram.r32(overlay + slot::link), own);
        EXPECT_EQ(h.ram.r16(overlay + state_word), 0);
        EXPECT_EQ(h.ram.r32(marker + slot::link), own);
        EXPECT_EQ(h.ram.r16(marker + state_word), 0xFFFF);
        EXPECT_EQ(h.ram.r8(marker + slot::spawn_param) & 0x20, 0x20);
    }
}

TEST_F(LargeEnemyTest, BackdropDrawsSixteenStepsNineFramesApartThenWakes) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place(h.ram, own, boss_id, 16);
    h.ram.w16(own + 0x42, 408);
    h.ram.w16(own + 0x44, 472);
    std::vector<int> step_frames;
    for (int f = 1; f <= 150 && h.ram.r16(own + state_word) == 16; ++f) {
        uint16_t before = h.ram.r16(own + 0x46);
        run<large_enemy_048BF0_update>(own);
        if (h.ram.r16(own + 0x46) != before) step_frames.push_back(f);
    }
    ASSERT_EQ(step_frames.size(), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(step_frames[i], int(1 + 9 * i));
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(h.ram.r16(text::column_wave_enables + 2 * i), 0xFFFF);
    EXPECT_EQ(h.ram.r16(0xFF2CEC + 32), 0);
    EXPECT_EQ(h.ram.r16(own + state_word), 20);
    EXPECT_EQ(h.ram.r16(own + 0x42), 468);
    EXPECT_EQ(h.ram.r16(own + 0x44), 532);
    EXPECT_EQ(h.ram.r8(own + 0x35), 0x80);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x16});
}

// While blinking (bit 7 of +0x4F) the sprite code goes off and on: a code that is set takes the
// bne.s (10) to move.w #0,$26(a0) 16; a blank falls through (8) to moveq #0,d0 4; move.b
// $32(a0),d0 12; lsl.w #4,d0 14; add.b $34(a0),d0 12; addi.w #$D20,d0 8; move.w d0,$26(a0) 12
// and bra.s 10 past the blank. State 84 runs no state routine; the runs differ only in the code.
TEST_F(LargeEnemyTest, ABlinkOnJumpsPastTheBlank) {
    uint64_t cycles[2] = {};
    const uint16_t codes[2] = {0x0D21, 0x0000};
    for (int blank = 0; blank < 2; ++blank) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, boss_id, 84);
        h.ram.w8(own + 0x4F, 0x80);
        h.ram.w8(own + 0x32, 2);
        h.ram.w8(own + 0x34, 3);
        h.ram.w16(own + slot::sprite_code, codes[blank]);
        h.mark();
        run<large_enemy_048BF0_update>(own);
        cycles[blank] = h.cycles();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), blank ? 0x0D20 + 16 * 2 + 3 : 0);
    }
    const uint64_t off = 10 + 16, on = 8 + (4 + 12 + 14 + 12 + 8) + 12 + 10;
    EXPECT_EQ(cycles[1] - cycles[0], on - off);
}

} // namespace
