// The sweeping turret: its set-up from the body, the sweep between facings 4 and 12, the
// look-out over the active players in turn, the turn onto a player's facing with the shot and
// its sound, and the pauses.
#include "game/players/player_record.h"
#include "game/types/t0207ea/t0207ea.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t turret_id = 0x0064;
constexpr uint32_t body = 0xFEC860;
constexpr uint32_t aims[3] = {0xFEC620, 0xFEC680, 0xFEC6E0};
constexpr uint32_t look_out = 0x05FCD0, sweep = 0x05FA24, wait_0 = 0x05FC60;
constexpr uint32_t turn = 0x05FB0A, pause_1 = 0x05FBD6, by_players = 0x05FC36;
constexpr uint32_t pause_4 = 0x05FC06, wait_1 = 0x05FC86;

// State byte 1; idle steps `idle`, attack steps `attack` (the last entry repeated to 32);
// sprite code 0x600 + facing; every angle aims at facing `facing_seen`; muzzle point of facing
// f at (16f, -f); pauses 7, 6, 5, 4 by player count.
SyntheticRom turret_rom(std::vector<uint32_t> idle, std::vector<uint32_t> attack,
                        uint8_t facing_seen = 8) {
    SyntheticRom rom = family_rom(4, {0x2FA0});
    put_routine(rom, 0x05F984, 4, 0x05F9B4);
    put_routine(rom, 0x05F9CA, 0, 0x05F9D6);
    put_routine(rom, 0x05F9CA, 4, 0x05F9FE);
    put_routine(rom, 0x05F9CA, 8, 0x05FA6E);
    for (uint16_t i = 0; i < 32; ++i) {
        put_routine(rom, 0x05FA14, uint16_t(4 * i), idle[std::min<size_t>(i, idle.size() - 1)]);
        put_routine(rom, 0x05FA98, uint16_t(4 * i), attack[std::min<size_t>(i, attack.size() - 1)]);
    }
    for (uint16_t f = 4; f <= 12; ++f) rom.put16(0x05F9A2 + 2 * (f - 4), uint16_t(0x600 + f));
    for (uint32_t i = 0; i < 3; ++i) {
        rom.put32(0x05FD84 + 4 * i, 0x05FD9C + 0x14 * i);
        rom.put32(0x05FD90 + 4 * i, aims[i]);
    }
    for (uint32_t i = 0; i < 32; ++i) rom.put8(0x0224D6 + i, facing_seen);
    for (uint16_t f = 0; f < 16; ++f)
        rom.put16(0x060714 + 4 * f, uint16_t(16 * f)).put16(0x060716 + 4 * f, uint16_t(-f));
    rom.put8(0x05FC5C, 7).put8(0x05FC5D, 6).put8(0x05FC5E, 5).put8(0x05FC5F, 4);
    return rom;
}

void update() {
    uint32_t a0 = own;
    object_05F96A_update(a0);
}

// A turret of the body, set up by one call, at (500, 400).
void set_up(RamView ram) {
    place(ram, body, 0x0060);
    ram.w8(body + 0x3F, 0x0C);
    place(ram, own, turret_id, 0x41, 500, 400);
    ram.w32(own + 0x4C, body);
    ram.w32(own + slot::hit_partner, 0x00FEC800);
    update();
}

class SweepTurretTest : public FamilyTest {};

TEST_F(SweepTurretTest, TheSetUpFacesEightAndTakesTheBodysMuzzle) {
    SyntheticRom rom = turret_rom({sweep}, {turn});
    RoutineHarness h(rom);
    set_up(h.ram);
    EXPECT_EQ(h.ram.r8(own + 0x32), 8);
    EXPECT_EQ(h.ram.r8(own + 0x37), 0x2F);
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    EXPECT_EQ(h.ram.r8(own + 0x3F), 0x0C);
    EXPECT_EQ(h.ram.r16(own + slot::hit_partner), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x608);
}

TEST_F(SweepTurretTest, TheSweepShowsEachEndFacingForTwoSteps) {
    SyntheticRom rom = turret_rom({sweep}, {turn});
    RoutineHarness h(rom);
    set_up(h.ram);
    const uint8_t want[] = {9, 10, 11, 12, 12, 11, 10, 9, 8, 7, 6, 5, 4, 4, 5, 6};
    for (uint8_t f : want) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x600 + f);
    }
    EXPECT_EQ(h.ram.r8(own + 0x3A), 16);
}

TEST_F(SweepTurretTest, APlayerAtFacingFourToTwelveIsFound) {
    struct Case {
        uint8_t facing;
        bool found;
    };
    for (Case c : {Case{4, true}, Case{12, true}, Case{8, true}, Case{3, false},
                   Case{13, false}, Case{0x84, false}}) {
        SyntheticRom rom = turret_rom({look_out}, {turn}, c.facing);
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w8(players::active_players_mask, 0x01);
        h.ram.w8(own + 0x3A, 5);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x46), c.facing);
        EXPECT_EQ(h.ram.r32(own + slot::link), aims[0]);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.found ? 2 : 1) << int(c.facing);
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.found ? 1 : 6);
        EXPECT_EQ(h.ram.r8(own + 0x3E), c.found ? 1 : 0); // three passes when none is found
    }
}

// The first player's test is whichever routine the ROM names for it; the other two name none.
TEST_F(SweepTurretTest, EachPlayerIsTestedByTheRoutineTheTableNames) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        bool found;
    } cases[] = {
        {0x05FD9C, 0x01, true},    // bit 0
        {0x05FD9C, 0x06, false},
        {0x05FDB0, 0x02, true},    // bit 1
        {0x05FDB0, 0x05, false},
        {0x05FDC4, 0x04, true},    // bit 2
        {0x05FDC4, 0x03, false},
        {0x0105FDB0, 0x02, true},  // the address bus ignores the high byte
        {0x0105FDB0, 0x05, false},
        {0x05FDA0, 0x07, false},   // no test routine there: nothing is tested
    };
    for (const Case& c : cases) {
        SyntheticRom rom = turret_rom({look_out}, {turn});
        rom.put32(0x05FD84, c.routine).put32(0x05FD88, 0x05FDA0).put32(0x05FD8C, 0x05FDA0);
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w8(players::active_players_mask, c.mask);
        h.ram.w8(own + 0x3E, 0);
        update();
        EXPECT_EQ(h.ram.r32(own + slot::link), c.found ? aims[0] : 0) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(own + 0x38), c.found ? 2 : 1) << std::hex << c.routine;
    }
}

TEST_F(SweepTurretTest, TheLookOutStartsAfterThePlayerLastTested) {
    struct Case {
        uint8_t mask, next;
        uint32_t link;
        uint8_t next_after, sub_state;
    };
    for (Case c : {Case{0x07, 1, aims[1], 2, 2}, Case{0x04, 0, aims[2], 0, 2},
                   Case{0x00, 1, 0, 1, 1}, Case{0x01, 1, aims[0], 1, 2}}) {
        SyntheticRom rom = turret_rom({look_out}, {turn});
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w32(own + slot::link, 0x00FEC800);
        h.ram.w8(players::active_players_mask, c.mask);
        h.ram.w8(own + 0x3E, c.next);
        update();
        EXPECT_EQ(h.ram.r32(own + slot::link), c.link) << int(c.mask);
        EXPECT_EQ(h.ram.r8(own + 0x3E), c.next_after);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.sub_state);
    }
}

TEST_F(SweepTurretTest, ItTurnsOntoTheTargetFacingAndFires) {
    SyntheticRom rom = turret_rom({sweep}, {turn});
    RoutineHarness h(rom);
    start_game(h.ram);
    set_up(h.ram);
    h.ram.w8(own + 0x38, 2);
    h.ram.w8(own + 0x3A, 1);
    h.ram.w8(own + 0x32, 6);
    h.ram.w8(own + 0x46, 9);
    h.ram.w8(own + 0x3C, 0x33);
    h.ram.w8(own + slot::flags, slot_flag::drawn);
    for (uint8_t f : {7, 8, 9}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
        EXPECT_EQ(h.ram.r8(own + 0x36) & 0x20, 0);
    }
    EXPECT_EQ(children(4), 0u);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 4);
    uint32_t shot = child(4, 0x0B00);
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(h.ram.r16(shot + slot::x), 500 + 16 * 9);
    EXPECT_EQ(h.ram.r16(shot + slot::y), 400 - 9);
    EXPECT_EQ(h.ram.r8(shot + 0x32), 9);
    EXPECT_EQ(h.ram.r8(shot + 0x45), 9);
    EXPECT_EQ(h.ram.r8(shot + slot::heading), 9);
    EXPECT_EQ(h.ram.r8(shot + 0x3C), 0x33);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x47});
}

TEST_F(SweepTurretTest, ATurnDownSetsTheTurnBit) {
    SyntheticRom rom = turret_rom({sweep}, {turn});
    RoutineHarness h(rom);
    set_up(h.ram);
    h.ram.w8(own + 0x38, 2);
    h.ram.w8(own + 0x32, 10);
    h.ram.w8(own + 0x46, 5);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 9);
    EXPECT_EQ(h.ram.r8(own + 0x36) & 0x20, 0x20);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(SweepTurretTest, NoShotWhenUndrawnOrThePoolIsFullYetTheStepMovesOn) {
    for (bool drawn : {false, true}) {
        SyntheticRom rom = turret_rom({sweep}, {turn});
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up(h.ram);
        if (drawn) fill_pool(h.ram, 4);
        h.ram.w8(own + 0x38, 2);
        h.ram.w8(own + 0x32, 9);
        h.ram.w8(own + 0x46, 9);
        h.ram.w8(own + slot::flags, drawn ? slot_flag::drawn : 0);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x3A), 4);
        EXPECT_EQ(child(4, 0x0B00), 0u);
        EXPECT_TRUE(sounds().empty());
    }
}

TEST_F(SweepTurretTest, PausesLastByTheirLengthAndAWaitFromZeroLasts256) {
    struct Case {
        uint32_t pause;
        uint16_t players;
        int calls;
        uint8_t mode; // 2: the attack steps, 1: the idle steps
    };
    for (Case c : {Case{pause_1, 3, 1, 2}, Case{by_players, 0, 7, 2}, Case{by_players, 3, 4, 2},
                   Case{pause_4, 0, 4, 1}}) {
        SCOPED_TRACE(c.pause);
        SyntheticRom rom = turret_rom({c.pause, wait_0}, {c.pause, wait_0});
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w16(players::active_player_count, c.players);
        h.ram.w8(own + 0x38, c.mode);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
        for (int i = 1; i < c.calls; ++i) update();
        EXPECT_EQ(h.ram.r8(own + 0x3A), 1) << c.calls;
        update(); // the wait ends
        EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    }
    SyntheticRom rom = turret_rom({wait_0}, {turn});
    RoutineHarness h(rom);
    set_up(h.ram);
    h.ram.w8(own + 0x3A, 3);
    for (int i = 0; i < 255; ++i) update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 3);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
}

// The wait of the attack steps goes back to step 1 once its count reaches 0.
TEST_F(SweepTurretTest, TheSecondWaitGoesBackToStepOne) {
    SyntheticRom rom = turret_rom({wait_1}, {wait_1});
    RoutineHarness h(rom);
    set_up(h.ram);
    h.ram.w8(own + 0x38, 2);
    h.ram.w8(own + 0x31, 3);
    h.ram.w8(own + 0x3A, 0);
    update();
    update();
    EXPECT_EQ(h.ram.r8(own + 0x31), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x31), 0);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

} // namespace

namespace {

// The facing step as the sweep step and the turn run it, called as their routines:
// move.b $32(a0),d0 12; btst #5,$36(a0) 16; bne.s to the falling arm (10 taken, 8 not);
// rising: addq.b #1,d0 4; cmpi.b #13,d0 8; bne.s (10 taken; not taken 8, then moveq #12,d0 4
// and bchg #5,$36(a0) 20); bra.s over the falling arm 10; falling: subq.b #1,d0 4;
// cmpi.b #3,d0 8; bne.s (10 taken; not taken 8, then moveq #4,d0 4 and bchg 20); then
// move.b d0,$32(a0) 12 and rts 16.
constexpr uint32_t step_head = 12 + 16;
constexpr uint32_t rising = step_head + 8 + 4 + 8 + 10 + 10 + 12 + 16;
constexpr uint32_t rising_end = step_head + 8 + 4 + 8 + 8 + 4 + 20 + 10 + 12 + 16;
constexpr uint32_t falling = step_head + 10 + 4 + 8 + 10 + 12 + 16;
constexpr uint32_t falling_end = step_head + 10 + 4 + 8 + 8 + 4 + 20 + 12 + 16;

// The sweep step: bsr.w 18, the facing step, addq.b #1,$3A(a0) 16, rts 16. The turn toward a
// target facing other than its own: move.b $32(a0),d0 12; sub.b $46(a0),d0 12; bne.s taken
// 10; bpl.s (a negative difference: not taken 8, bclr #5,$36(a0) 20 and bra.s 10 over the
// bset; else taken 10 and bset #5,$36(a0) 20); addq.b #1,$3A(a0) 16; bsr.w 18; the facing
// step; rts 16.
TEST_F(SweepTurretTest, TheFacingStepsRisingArmJumpsOverTheFallingOne) {
    struct Case {
        uint32_t routine;
        uint8_t facing, flags, target;
        uint8_t facing_after;
        uint32_t cycles;
    };
    const Case cases[] = {
        {sweep, 8, 0x00, 0, 9, 18 + rising + 16 + 16},
        {sweep, 12, 0x00, 0, 12, 18 + rising_end + 16 + 16},
        {sweep, 8, 0x20, 0, 7, 18 + falling + 16 + 16},
        {sweep, 4, 0x20, 0, 4, 18 + falling_end + 16 + 16},
        {turn, 6, 0x20, 8, 7, 12 + 12 + 10 + 8 + 20 + 10 + 16 + 18 + rising + 16},
        {turn, 10, 0x00, 8, 9, 12 + 12 + 10 + 10 + 20 + 16 + 18 + falling + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom = turret_rom({sweep}, {turn});
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w8(own + 0x32, c.facing);
        h.ram.w8(own + 0x36, c.flags);
        h.ram.w8(own + 0x46, c.target);
        h.ram.w8(own + 0x3A, 3);
        const M68kThunk routine = m68k_registry_lookup(c.routine);
        ASSERT_NE(routine, nullptr);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        routine(r);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.facing));
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.facing_after);
        EXPECT_EQ(h.ram.r8(own + 0x3A), 4);
    }
}

// The look-out with no player active, from player 0: move.l #0,$40(a0) 24; move.b $3E(a0),d0
// 12; moveq #0,d7 4; moveq #2,d6 4; three passes of the player test (moveq #0,d0 4;
// move.b $3E(a0),d0 12; add.w d0,d0 4; add.w d0,d0 4; lea player_tests,a1 12;
// movea.l 0(a1,d0.w),a1 18; jsr (a1) 16 to btst #n,active_players_mask 20 and rts 16; beq.s
// taken 10), each with addq.b #1,d0 4 and cmpi.b #3,d0 8, bne.s taken 10 (or not taken 8 and
// moveq #0,d0 4 after player 3), move.b d0,$3E(a0) 12 and dbra d6 (10 looping, 14 at the end);
// tst.b d7 4; beq.s taken 10; move.b #1,$38(a0) 16; addq.b #1,$3A(a0) 16; rts 16.
TEST_F(SweepTurretTest, TheLookOutBranchesPastEachPlayerWhoseBitIsClear) {
    constexpr uint32_t test = 4 + 12 + 4 + 4 + 12 + 18 + 16 + 20 + 16 + 10;
    constexpr uint32_t passes = (test + 12 + 10 + 12 + 10) * 2 + (test + 12 + 8 + 4 + 12 + 14);
    SyntheticRom rom = turret_rom({look_out}, {turn});
    RoutineHarness h(rom);
    set_up(h.ram);
    h.ram.w8(players::active_players_mask, 0x00);
    h.ram.w8(own + 0x3E, 0);
    h.ram.w8(own + 0x3A, 5);
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk routine = m68k_registry_lookup(look_out);
    ASSERT_NE(routine, nullptr);
    M68kRegs r{};
    r.a[0] = own;
    h.mark();
    routine(r);
    EXPECT_EQ(h.cycles(), 24u + 12 + 4 + 4 + passes + 4 + 10 + 16 + 16 + 16);
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 6);
    EXPECT_EQ(h.ram.r8(own + 0x3E), 0);
}

// The look-out with the first player alone active, from player 0, each aim seeing `facing`: the
// first pass tests player 0 (the test above, with beq.s not taken 8), lea player_aims,a1 12;
// move.l 0(a1,d0.w),$40(a0) 30; jsr aim_at_target 20 (its own time probed on a fresh board of
// the same); move.b $46(a0),d0 12; move.b d0,d1 4; subq.b #4,d1 4; bmi.s (taken 10 below
// facing 4; not taken 8, subi.b #9,d1 8, bpl.s: taken 10 above facing 12; not taken 8,
// addq.b #1,d7 4 and moveq #0,d6 4, the last pass); addq.b #1,d0 4; cmpi.b #3,d0 8; bne.s
// taken 10; move.b d0,$3E(a0) 12; dbra d6 (10 looping, 14 when the found player ran its count
// out). Not found: two more passes as above; tst.b d7 4; beq.s taken 10; move.b #1,$38(a0) 16;
// addq.b #1,$3A(a0) 16. Found: tst.b d7 4; beq.s not taken 8; move.b #2,$38(a0) 16;
// move.b #1,$3A(a0) 16; bra.s 10. Then rts 16.
TEST_F(SweepTurretTest, TheLookOutLeavesItsLoopThroughTheDbraOnceAPlayerIsInRange) {
    constexpr uint32_t test = 4 + 12 + 4 + 4 + 12 + 18 + 16 + 20 + 16;
    constexpr uint32_t head = 24 + 12 + 4 + 4 + test + 8 + 12 + 30 + 20;
    constexpr uint32_t after_aim = 12 + 4 + 4;
    constexpr uint32_t next = 4 + 8 + 10 + 12;
    constexpr uint32_t two_more = (test + 10 + 4 + 8 + 10 + 12 + 10) +
                                  (test + 10 + 4 + 8 + 8 + 4 + 12 + 14);
    constexpr uint32_t not_found = next + 10 + two_more + 4 + 10 + 16 + 16;
    struct Case {
        uint8_t facing;
        uint32_t path; // after the aim's test
        bool found;
    };
    const Case cases[] = {
        {3, 10 + not_found, false},
        {13, 8 + 8 + 10 + not_found, false},
        {8, 8 + 8 + 8 + 4 + 4 + next + 14 + 4 + 8 + 16 + 16 + 10, true},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk routine = m68k_registry_lookup(look_out);
    ASSERT_NE(routine, nullptr);
    for (const Case& c : cases) {
        uint64_t aim = 0;
        for (bool probe : {true, false}) {
            SyntheticRom rom = turret_rom({look_out}, {turn}, c.facing);
            RoutineHarness h(rom);
            set_up(h.ram);
            h.ram.w8(players::active_players_mask, 0x01);
            h.ram.w8(own + 0x3E, 0);
            h.ram.w8(own + 0x3A, 5);
            SCOPED_TRACE(testing::Message() << int(c.facing) << " " << probe);
            if (probe) {
                h.ram.w32(own + slot::link, aims[0]);
                uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0;
                h.mark();
                aim_at_target(d0, d1, d2, d3, d4, d5, d6, own, a1, a2);
                aim = h.cycles();
                ASSERT_EQ(h.ram.r8(own + 0x46), c.facing);
                continue;
            }
            M68kRegs r{};
            r.a[0] = own;
            h.mark();
            routine(r);
            EXPECT_EQ(h.cycles(), head + aim + after_aim + c.path + 16);
            EXPECT_EQ(h.ram.r8(own + 0x38), c.found ? 2 : 1);
            EXPECT_EQ(h.ram.r8(own + 0x3E), c.found ? 1 : 0);
        }
    }
}

} // namespace
