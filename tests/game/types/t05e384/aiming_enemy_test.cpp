// The aiming enemy: its set-up, the target choice between the nearest player and the sweep,
// the sprite of the barrel from the body's first piece, the turn of the barrel, the repeat
// counts, the firing steps and the sweep and end steps of its scripts.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t enemy_id = 0x006C;
constexpr uint32_t body = 0xFEC860;
constexpr uint32_t first = 0xFEC8C0; // the body's first piece
constexpr uint32_t player_slots[3] = {0xFEC620, 0xFEC680, 0xFEC6E0};
constexpr uint16_t shot = 0x2FB0;
constexpr uint16_t pool = 2;

constexpr uint32_t nothing = 0x001028, by_difficulty = 0x060F60, loop_1 = 0x060F7E,
                   aim_turn = 0x060FB2, fire_if = 0x061042, wait_rechoose = 0x0610E0;
constexpr uint32_t to_end = 0x060EE4, sweep_step = 0x060F1A, reverse = 0x060F4C,
                   repeat_prev = 0x060F98, fire = 0x06101E;

// State byte 1; scripts `attack` and `sweep` (the last entry repeated); every direction maps
// to barrel position `seen`; sprite set k holds 0x800 + 0x20k + position; shots start at
// (3p, -p) from the shooter for position p.
SyntheticRom enemy_rom(std::vector<uint32_t> attack, std::vector<uint32_t> sweep,
                       uint8_t seen = 8) {
    SyntheticRom rom = family_rom(pool, {shot});
    put_routine(rom, 0x060C42, 4, 0x060D22);
    const uint32_t modes[] = {0x060D48, 0x060D6E, 0x060E18, 0x060E52};
    for (uint16_t i = 0; i < 4; ++i) put_routine(rom, 0x060D38, uint16_t(4 * i), modes[i]);
    for (uint16_t i = 0; i < 14; ++i) // the attack steps that fit before the sweep steps
        put_routine(rom, 0x060E32, uint16_t(4 * i), attack[std::min<size_t>(i, attack.size() - 1)]);
    for (uint16_t i = 0; i < 16; ++i)
        put_routine(rom, 0x060E6C, uint16_t(4 * i), sweep[std::min<size_t>(i, sweep.size() - 1)]);
    for (uint32_t i = 0; i < 32; ++i) rom.put8(0x061152 + i, seen);
    for (uint32_t k = 0; k < 45; ++k) { // the sets that fit before the mode routine
        uint32_t set = 0x0B3000 + 0x20 * k;
        rom.put32(0x060C6E + 4 * k, set);
        for (uint32_t p = 0; p < 16; p += 2) rom.put16(set + p, uint16_t(0x800 + 0x20 * k + p));
    }
    for (uint16_t p = 0; p < 16; ++p) rom.put16(0x0608D8 + 4 * p, uint16_t(3 * p)).put16(0x0608DA + 4 * p, uint16_t(-p));
    return rom;
}

void update() { aiming_enemy_05FEA2_update(own); }

// The enemy at (100, 100) set up by one call; the body's first piece shows byte 6 (set 2).
void set_up(RamView ram) {
    place(ram, body, 0x0060);
    place(ram, first, 0x0070);
    ram.w16(body + 0x44, uint16_t(first - body));
    ram.w8(first + 0x32, 6);
    place(ram, own, enemy_id, 0x0001, 100, 100);
    ram.w32(own + 0x4C, body);
    ram.w16(own + slot::sprite_code, 0x1234);
    ram.w32(own + slot::hit_partner, 0x00FEC800);
    update();
}

// Script `mode` (2 attack, 3 sweep) at step `step`, drawn, barrel at `facing`.
void in_script(RamView ram, uint8_t mode, uint8_t step, uint8_t facing) {
    ram.w8(own + 0x38, mode);
    ram.w8(own + 0x3A, step);
    ram.w8(own + 0x32, facing);
    ram.w8(own + slot::flags, slot_flag::drawn);
}

void player_at(RamView ram, int i, uint16_t x, uint16_t y) {
    place(ram, player_slots[i], 0x0004, 0, x, y);
    ram.w8(players::active_players_mask, uint8_t(ram.r8(players::active_players_mask) | (1 << i)));
}

uint16_t code(uint8_t facing) { return uint16_t(0x800 + 0x20 * 2 + facing); }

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

TEST_F(AimingEnemyTest, TheBarrelTurnsFromTwelveToFourInFourTurns) {
    SyntheticRom rom = enemy_rom({aim_turn, nothing}, {nothing}, 4);
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 2, 0, 12);
    for (uint8_t f : {10, 8, 6, 4}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
        EXPECT_EQ(h.ram.r8(own + 0x36) & 0x20, 0x20);
        EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), code(f));
    }
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 4);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(AimingEnemyTest, FromZeroTowardFourteenTheBarrelClimbsTheLongWay) {
    SyntheticRom rom = enemy_rom({aim_turn, nothing}, {nothing}, 14);
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 2, 0, 0);
    h.ram.w8(own + 0x36, 0x22);
    for (uint8_t f : {2, 4, 6, 8, 10, 12, 14}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
    }
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x02);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(AimingEnemyTest, RepeatCountsByDifficultyAndTheLoopBackToStepOne) {
    struct Case {
        uint32_t step;
        uint8_t difficulty, count_before, count_after, step_after;
    };
    for (Case c : {Case{by_difficulty, 3, 0, 5, 6}, Case{by_difficulty, 0xFF, 0, 1, 6},
                   Case{loop_1, 0, 0, 255, 1}, Case{loop_1, 0, 1, 0, 6},
                   Case{loop_1, 0, 4, 3, 1}, Case{repeat_prev, 0, 3, 2, 4},
                   Case{repeat_prev, 0, 1, 0, 6}}) {
        bool attack = c.step != repeat_prev;
        SyntheticRom rom = enemy_rom({c.step}, {c.step});
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w16(core::difficulty_offset, c.difficulty);
        in_script(h.ram, attack ? 2 : 3, 5, 8);
        h.ram.w8(own + 0x3C, c.count_before);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x3C), c.count_after) << std::hex << c.step;
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.step_after);
    }
}

TEST_F(AimingEnemyTest, TheFiringStepsPlaceTheShotAndWaitForASlot) {
    struct Case {
        uint32_t step;
        uint16_t players;
        bool drawn, pool_full, fires, advances;
    };
    for (Case c : {Case{fire_if, 2, true, false, true, true},
                   Case{fire_if, 1, true, false, false, true},
                   Case{fire_if, 2, false, false, false, false},
                   Case{fire_if, 2, true, true, false, false},
                   Case{fire, 1, true, false, true, true},
                   Case{fire, 1, true, true, false, false}}) {
        bool attack = c.step == fire_if;
        SyntheticRom rom = enemy_rom({c.step}, {c.step});
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up(h.ram);
        h.ram.w16(players::active_player_count, c.players);
        if (c.pool_full) fill_pool(h.ram, pool);
        in_script(h.ram, attack ? 2 : 3, 3, 6);
        if (!c.drawn) h.ram.w8(own + slot::flags, 0);
        h.ram.w8(own + 0x3C, 0x21);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.advances ? 4 : 3) << std::hex << c.step << " " << c.players;
        uint32_t s = child(pool, shot);
        ASSERT_EQ(s != 0, c.fires);
        EXPECT_TRUE(sounds().empty());
        if (!c.fires) continue;
        EXPECT_EQ(h.ram.r16(s + slot::x), 100 + 18);
        EXPECT_EQ(h.ram.r16(s + slot::y), 100 - 6);
        EXPECT_EQ(h.ram.r8(s + 0x32), 6);
        EXPECT_EQ(h.ram.r8(s + 0x45), 6);
        EXPECT_EQ(h.ram.r8(s + slot::heading), 6);
        EXPECT_EQ(h.ram.r8(s + 0x3C), 0x21);
        EXPECT_EQ(h.ram.r16(s + slot::sprite_code), shot); // the shooter writes no sprite code
    }
}

TEST_F(AimingEnemyTest, TheSweepToTheEndWrapsFromFourteenToZero) {
    SyntheticRom rom = enemy_rom({nothing}, {to_end, nothing});
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 3, 0, 14);
    for (uint8_t f : {0, 2, 4, 6, 8, 10, 12}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
        EXPECT_EQ(h.ram.r8(own + 0x46), 12);
    }
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(AimingEnemyTest, SweepStepsAndTheTwoEndsOfAScript) {
    SyntheticRom rom = enemy_rom({wait_rechoose}, {sweep_step, reverse});
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 3, 0, 12);
    h.ram.w8(own + 0x36, 0x20);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 10);
    in_script(h.ram, 3, 0, 0);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 14); // (0 - 2) & 0x0E
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x00);

    in_script(h.ram, 2, 0, 8);
    h.ram.w8(own + 0x36, 0x22);
    h.ram.w8(own + 0x31, 2);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 2);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x20);
}

} // namespace
