// The aiming spawner 0x02480A run by the real group runner: its hits, immunity and removal,
// the switch to pattern B once a hit is noticed, and its fans: directions that wrap, the order
// of the shots in a nearly full pool, and pattern B waiting for an active player.
#include "board/registry.h"
#include "game/types/t022f22/spawner_local.h"
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

// Builds a small ROM of jump tables, sprites and offsets for the spawner, puts the spawner in slot
// 0 and checks what its code leaves in RAM. put_spawner runs the set-up frame, so it must come
// before a hitter is linked or a fan is fired. Hits and pattern changes are then tested through
// whole frames, while single frame steps and the two fans are called directly with a0 pointing at
// the slot. The tests follow the same slot bytes throughout: 0x38 for the phase, 0x3A for the step
// in it, 0x31 for the wait and 0x36 for the aim flags.
constexpr uint32_t spawner = own_slot(0);
constexpr uint32_t mode_table = 0x02482A;
constexpr uint32_t phase_table = 0x02486E;
constexpr uint32_t steps_a = 0x0248D2;
constexpr uint32_t steps_b = 0x024A32;
constexpr uint32_t shot_sprites = 0x025186;
constexpr uint32_t shot_offsets = 0x0251C6;
constexpr uint32_t facing_table = 0x0224D6;
constexpr uint16_t wreck_record = 0x2720;
constexpr uint16_t shot_record = 0x2820;
constexpr uint32_t player_1 = 0xFEC620;

// Pattern A: wait 4 on frame 0x0A78, then restart (or switch); pattern B: wait 2 on frame
// 0x0A79, then back to A. Every aim asks for facing `aimed`.
struct SpawnerRom : FamilyRom {
    explicit SpawnerRom(uint8_t aimed = 15) {
        entry(mode_table, 5, 0x024842);
        entry(phase_table, 0, 0x02487E);
        entry(phase_table, 1, 0x0248B2);
        entry(phase_table, 2, 0x024A12);
        entry(phase_table, 3, 0x024B06);
        entry(steps_a, 0, 0x0249CC);
        entry(steps_a, 1, 0x024926);
        entry(steps_a, 2, 0x02497E);
        entry(steps_b, 0, 0x024AD6);
        entry(steps_b, 1, 0x024A66);
        entry(steps_b, 2, 0x024ABE);
        record(wreck_record);
        record(shot_record);
        // Each direction has two sprite words and a dx, dy pair, four bytes apiece. The values
        // differ per direction and per word, so a shot shows which entry it was built from:
        // direction 15 gives 0x0C0F, 0x0D0F, dx 15 and dy -30.
        for (uint16_t d = 0; d < 16; ++d) {
            rom.put16(shot_sprites + 4 * d, uint16_t(0x0C00 + d));
            rom.put16(shot_sprites + 4 * d + 2, uint16_t(0x0D00 + d));
            rom.put16(shot_offsets + 4 * d, uint16_t(d));              // dx
            rom.put16(shot_offsets + 4 * d + 2, uint16_t(-2 * int(d))); // dy
        }
        // The whole table holds one value, so the facing does not depend on the angle that the aim
        // works out from the player's position.
        for (uint32_t i = 0; i < 32; ++i) rom.put8(facing_table + i, aimed);
    }
};

// A spawner in mode 0x45 (entry 5) at (0x100, 0x200), drawn, set up by its first frame.
void put_spawner(FamilyTest& t, uint8_t hit_points = 10) {
    t.object(0, spawner_type, 0x0045);
    t.h.ram.w8(spawner + slot::hit_points, hit_points);
    t.h.ram.w16(spawner + slot::x, 0x0100);
    t.h.ram.w16(spawner + slot::y, 0x0200);
    t.h.ram.w8(spawner + slot::sprite_attr, 0x03);
    t.h.ram.w8(spawner + slot::flags, slot_flag::drawn);
    // Moves the spawner from phase 0 to phase 1. A test that needs other flags, steps or waits has
    // to write them after this call, or the set-up could replace them.
    t.frame();
}

void put_player_1(FamilyTest& t, uint16_t x, uint16_t y) {
    // The mask is what makes the player count as active; the tests without a player clear it.
    t.h.ram.w8(players::active_players_mask, 1);
    t.h.ram.w16(player_1, 4);
    t.h.ram.w16(player_1 + slot::x, x);
    t.h.ram.w16(player_1 + slot::y, y);
}

TEST(AimingSpawner, SetUpEntersTheHitChecksAndTheGrid) {
    SpawnerRom r;
    FamilyTest t(r);
    put_spawner(t);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x37), 0x0F);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x3F), 0x18);
    // The drawn bit written by put_spawner plus bit 5, which the set-up adds.
    EXPECT_EQ(t.h.ram.r8(spawner + slot::flags), 0x21);
    EXPECT_EQ(t.h.ram.r16(spawner + slot::draw_key), 0x0200);
}

TEST(AimingSpawner, HitClassesAndTheSignTestDecideBetweenFlashAndDestruction) {
    SpawnerRom r;
    struct Case {
        uint8_t hit_class, hit_points, damage;
        bool hurts, destroyed;
    } cases[] = {{0x00, 10, 1, false, false}, {0x08, 10, 1, false, false},
                 {0x87, 10, 1, false, false}, {0x01, 10, 1, true, false},
                 {0x88, 10, 1, true, false},  {0x01, 1, 1, true, false},
                 {0x01, 0, 1, true, true},    {0x01, 0xFF, 1, true, true},
                 {0x01, 0x80, 1, true, false}};
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_spawner(t, c.hit_points);
        // Taken before the hit, because the check below looks for a change and not for a certain
        // score.
        uint32_t score = score_of_player_1();
        link_hitter(spawner, c.hit_class, c.damage);
        t.frame();
        uint8_t left = uint8_t(c.hit_points - (c.hurts ? c.damage : 0));
        EXPECT_EQ(t.h.ram.r8(spawner + slot::hit_points), left) << int(c.hit_points);
        bool flashed = c.hurts && !c.destroyed;
        EXPECT_EQ(t.h.ram.r8(spawner + slot::sprite_attr), flashed ? 0x0F : 0x03);
        // Bit 1 of 0x42 is the noticed hit that pattern A looks for at the end of its wait.
        EXPECT_EQ(t.h.ram.r8(spawner + 0x36), flashed ? 0x42 : 0);
        // 0xFA is -6 as a signed byte, the same number as the runs that take no hit afterwards.
        EXPECT_EQ(t.h.ram.r8(spawner + 0x34), flashed ? 0xFA : 0);
        EXPECT_EQ(sounds(0x30), flashed ? 1u : 0u);
        // Class 0x88 hurts and flashes but gives no score, since its low two bits are 0.
        EXPECT_EQ(score_of_player_1() != score, flashed && (c.hit_class & 3) == 1);
        // The partner is dropped after a survived hit. It stays linked after a hit that does
        // nothing and after a destroying one, which is why the removal run can take it again.
        EXPECT_EQ(t.h.ram.r16(spawner + slot::hit_partner) != 0, !flashed);
        EXPECT_EQ(t.h.ram.r8(spawner + 0x38), c.destroyed ? 3 : 1);
        EXPECT_EQ(children(wreck_record), c.destroyed ? 1u : 0u);
    }
}

TEST(AimingSpawner, SixRunsAfterASurvivedHitTakeNoHitAndTheFlashEndsInTheFirst) {
    SpawnerRom r;
    FamilyTest t(r);
    put_spawner(t, 50);
    link_hitter(spawner, 1, 1);
    t.frame();
    for (int run = 0; run < 6; ++run) {
        // An immune run clears the partner without using its damage, so the hitter has to be
        // linked anew before each frame.
        link_hitter(spawner, 1, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(spawner + slot::hit_points), 49) << "immune run " << run;
        EXPECT_EQ(t.h.ram.r8(spawner + slot::sprite_attr), 0x03);
        EXPECT_EQ(t.h.ram.r16(spawner + slot::hit_partner), 0);
    }
    link_hitter(spawner, 1, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(spawner + slot::hit_points), 48);
    EXPECT_EQ(sounds(0x30), 2u);
}

TEST(AimingSpawner, RemovalFreesTheSlotAndTheLeftPartnerIsTakenOnceMoreInThatRun) {
    SpawnerRom r;
    FamilyTest t(r);
    put_spawner(t, 1);
    link_hitter(spawner, 1, 3);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(spawner + 0x38), 3);
    EXPECT_EQ(t.h.ram.r8(spawner + slot::flags) & slot_flag::hit_checks, 0);
    t.frame(); // the removal; the hit step runs on the freed slot with the same partner
    EXPECT_EQ(t.h.ram.r16(spawner), 0);
    // Both hits take 3: 1 - 3 = -2 in the first run and -2 - 3 = -5 in the second. As the result
    // is negative again, a second wreck is spawned.
    EXPECT_EQ(t.h.ram.r8(spawner + slot::hit_points), uint8_t(1 - 6));
    EXPECT_EQ(children(wreck_record), 2u);
}

TEST(AimingSpawner, PatternANoticesAHitAtTheEndOfItsWaitAndPlaysPatternBOnce) {
    SpawnerRom r;
    FamilyTest t(r);
    put_spawner(t, 50);
    t.frame(); // wait 4
    EXPECT_EQ(t.h.ram.r8(spawner + 0x31), 4);
    link_hitter(spawner, 1, 1);
    t.frame(); // wait 3, the hit is recorded
    EXPECT_EQ(t.h.ram.r8(spawner + 0x36) & 0x02, 0x02);
    EXPECT_EQ(t.h.ram.r16(spawner + slot::sprite_code), 0x0A78);
    t.frames(2);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x38), 1) << "not looked at while waiting";
    // The fourth frame of the wait brings it from 1 to 0, and here the recorded hit is looked at.
    // The switch resets the step and clears bit 1, so one hit leads to one round of pattern B.
    t.frame();
    EXPECT_EQ(t.h.ram.r8(spawner + 0x38), 2);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x36) & 0x02, 0);
    // The first of the three frames loads the wait of 2 and the other two count it down, which
    // leaves step 2, the way back to pattern A.
    t.frames(3); // wait 2, frame 0x0A79 twice
    EXPECT_EQ(t.h.ram.r16(spawner + slot::sprite_code), 0x0A79);
    EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), 2);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(spawner + 0x38), 1) << "back to A";
    EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), 0);
}

// Runs a fan step on a set-up spawner; the shots in the order they were spawned (the pool is
// searched from its last slot down).
struct Fan {
    uint32_t count = 0;
    uint32_t shots[5]{};
};
Fan fan(FamilyTest& t, bool b) {
    if (b) aiming_spawner_fire_fan_b(t.regs);
    else aiming_spawner_fire_fan_a(t.regs);
    Fan f;
    // Goes from slot 31 down to 0 and stops at five shots, so shots[0] is the first one spawned.
    // Slots with sprite 0x1111 are fillers placed by a test and are passed over.
    for (uint32_t i = 32; i-- > 0 && f.count < 5;) {
        uint32_t s = child_slot(i);
        if (ram_read16(s) != 0 && ram_read16(s + slot::sprite_code) != 0x1111)
            f.shots[f.count++] = s;
    }
    return f;
}

TEST(AimingSpawner, TheFrameStepsShowTheirFrameAndCountTheWaitAndTheSettersLoadIt) {
    // Bit 1 of the aim flags (a hit noticed) switches to pattern B only at the end of a wait of
    // pattern A, or at its restart step.
    struct Case {
        uint32_t routine;
        uint8_t wait_in, flags_in;
        uint16_t sprite; // 0: left as it was
        uint8_t wait_out, step_out, phase_out;
    } cases[] = {{0x02493C, 3, 0, 0x0A79, 2, 5, 1},    {0x02493C, 1, 0, 0x0A79, 0, 6, 1},
                 {0x024952, 3, 0x02, 0x0A7A, 2, 5, 1}, {0x024952, 1, 0x02, 0x0A7A, 0, 0, 2},
                 {0x024A7C, 3, 0, 0x0A79, 2, 5, 1},    {0x024A7C, 1, 0, 0x0A79, 0, 6, 1},
                 {0x024A92, 3, 0, 0x0A7A, 2, 5, 1},    {0x024A92, 1, 0x02, 0x0A7A, 0, 6, 1},
                 {0x0249A0, 3, 0, 0, 10, 6, 1},        {0x0249B6, 3, 0, 0, 8, 6, 1},
                 {0x02497E, 3, 0, 0, 3, 0, 1},         {0x02497E, 3, 0x02, 0, 3, 0, 2}};
    SpawnerRom r;
    FamilyTest t(r);
    for (const Case& c : cases) {
        put_spawner(t);
        // A marker that no routine here stores, so a step that must leave the sprite alone can be
        // told from one that writes it.
        t.h.ram.w16(spawner + slot::sprite_code, 0x0123);
        t.h.ram.w8(spawner + 0x31, c.wait_in);
        // Starting at 5 keeps the outcomes apart: 5 is still waiting, 6 has moved on and 0 has
        // restarted or switched.
        t.h.ram.w8(spawner + 0x3A, 5);
        t.h.ram.w8(spawner + 0x36, c.flags_in);
        t.regs.a[0] = spawner;
        // Calls the one routine without the group runner, so no hit step or second step can alter
        // the slot before the checks.
        m68k_registry_lookup(c.routine)(t.regs);
        EXPECT_EQ(t.h.ram.r16(spawner + slot::sprite_code), c.sprite ? c.sprite : 0x0123)
            << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(spawner + 0x31), c.wait_out) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), c.step_out) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(spawner + 0x38), c.phase_out) << std::hex << c.routine;
        bool switched = c.phase_out == 2;
        EXPECT_EQ(t.h.ram.r8(spawner + 0x36), switched ? 0 : c.flags_in) << std::hex << c.routine;
    }
}

TEST(AimingSpawnerFan, DirectionsWrapAroundTheSixteenFacingsInEachPatternsOrder) {
    SpawnerRom r(15);
    // k is the offset from the aimed facing in spawn order, and the angle offset is 16 * k.
    // Pattern A starts at the centre and works outwards, pattern B starts with the outer pair and
    // ends at the centre. The last byte of pattern B is 12 * k as a signed byte: 2 gives 0x18 and
    // -2 gives 0xE8.
    struct Case {
        bool b;
        int8_t k[5];
        int8_t angle[5];
        uint8_t speed[5], byte[5];
    } cases[] = {
        {false, {0, 1, -1, 2, -2}, {0, 16, -16, 32, -32}, {0x54, 0x54, 0x54, 0x54, 0x54},
         {0, 0, 0, 0, 0}},
        {true, {2, -2, 1, -1, 0}, {32, -32, 16, -16, 0}, {0x5A, 0x5A, 0x60, 0x60, 0x54},
         {0x18, 0xE8, 0x0C, 0xF4, 0x00}},
    };
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_spawner(t);
        put_player_1(t, 0x0180, 0x0280);
        t.regs.a[0] = spawner;
        t.h.ram.w8(spawner + 0x3A, 7);
        Fan f = fan(t, c.b);
        ASSERT_EQ(f.count, 5u);
        EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), 8);
        EXPECT_EQ(t.h.ram.r32(spawner + slot::link), player_1);
        EXPECT_EQ(t.h.ram.r8(spawner + 0x44), 4);
        // The player right of and below the spawner, with the empty arctangent and quadrant
        // tables: 255 - 63 (the index of every ratio above the table's zeros).
        const uint8_t angle = 0xC0;
        EXPECT_EQ(t.h.ram.r8(spawner + 0x45), angle);
        for (int i = 0; i < 5; ++i) {
            uint32_t s = f.shots[i];
            // The sum is masked to four bits, so 15 + 1 becomes 0 and 15 - 2 stays 13. The heading
            // is four times this direction, while the fine angle at 0x45 is offset separately from
            // the aim angle.
            uint16_t d = uint16_t((15 + c.k[i]) & 15); // 15 + 2 is 1
            EXPECT_EQ(t.h.ram.r8(s + slot::heading), 4 * d) << c.b << " shot " << i;
            EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), 0x0C00 + d);
            EXPECT_EQ(t.h.ram.r16(s + 0x3C), 0x0D00 + d);
            EXPECT_EQ(t.h.ram.r8(s + 0x45), uint8_t(angle + c.angle[i]));
            EXPECT_EQ(t.h.ram.r16(s + slot::x), 0x0100 + d);
            EXPECT_EQ(t.h.ram.r16(s + slot::y), uint16_t(0x0200 - 2 * d));
            EXPECT_EQ(t.h.ram.r16(s + slot::x + 2), 0) << "the fraction the spawn left";
            EXPECT_EQ(t.h.ram.r8(s + 0x39), c.speed[i]);
            EXPECT_EQ(t.h.ram.r8(s + 0x03), c.byte[i]);
            EXPECT_EQ(t.h.ram.r8(s + 0x36), c.b ? 1 : 0);
        }
    }
}

TEST(AimingSpawnerFan, FacingZeroMinusTwoIsFourteen) {
    SpawnerRom r(0);
    FamilyTest t(r);
    put_spawner(t);
    put_player_1(t, 0x0180, 0x0280);
    t.regs.a[0] = spawner;
    Fan f = fan(t, false);
    ASSERT_EQ(f.count, 5u);
    // Shot 4 has offset -2 and shot 2 has -1, so from facing 0 they wrap downwards to 14 and 15;
    // the test above wraps past the upper end.
    EXPECT_EQ(t.h.ram.r16(f.shots[4] + slot::sprite_code), 0x0C0E);
    EXPECT_EQ(t.h.ram.r16(f.shots[2] + slot::sprite_code), 0x0C0F);
}

TEST(AimingSpawnerFan, ANearlyFullPoolKeepsTheShotsThatComeFirstInTheOrder) {
    SpawnerRom r(15);
    for (bool b : {false, true}) {
        FamilyTest t(r);
        put_spawner(t);
        put_player_1(t, 0x0180, 0x0280);
        // Fills slots 0 to 29 and leaves 30 and 31 free. The first two shots of the order take 31
        // and then 30, and the other three find no slot.
        for (uint32_t i = 0; i < 30; ++i) {
            t.h.ram.w16(child_slot(i), child_type);
            t.h.ram.w16(child_slot(i) + slot::sprite_code, 0x1111);
        }
        t.regs.a[0] = spawner;
        Fan f = fan(t, b);
        ASSERT_EQ(f.count, 2u);
        // A keeps the centre and +1 (15, 0); B the outer pair (1, 13).
        EXPECT_EQ(t.h.ram.r16(f.shots[0] + slot::sprite_code), b ? 0x0C01 : 0x0C0F);
        EXPECT_EQ(t.h.ram.r16(f.shots[1] + slot::sprite_code), b ? 0x0C0D : 0x0C00);
        EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), 1) << "the step moves on";
    }
}

TEST(AimingSpawnerFan, NoActivePlayerPatternAMovesOnPatternBWaitsAndUndrawnBothMoveOn) {
    SpawnerRom r;
    struct Case {
        bool b, drawn, player;
        uint8_t step_after;
        uint32_t shots;
    } cases[] = {{false, true, false, 1, 0}, {true, true, false, 0, 0},
                 {true, true, true, 1, 5},   {false, false, true, 1, 0},
                 {true, false, false, 1, 0}};
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_spawner(t);
        t.h.ram.w8(players::active_players_mask, 0);
        if (c.player) put_player_1(t, 0x0180, 0x0280);
        t.h.ram.w8(spawner + slot::flags, c.drawn ? 0x21 : 0x20);
        // A marker in the aim angle: if it is still there afterwards, the fan left before aiming.
        t.h.ram.w8(spawner + 0x45, 0x5A);
        t.regs.a[0] = spawner;
        Fan f = fan(t, c.b);
        EXPECT_EQ(f.count, c.shots) << c.b << c.drawn << c.player;
        EXPECT_EQ(t.h.ram.r8(spawner + 0x3A), c.step_after) << c.b << c.drawn << c.player;
        if (c.shots == 0) {
            EXPECT_EQ(t.h.ram.r8(spawner + 0x45), 0x5A) << "no aim";
        }
    }
}

} // namespace
