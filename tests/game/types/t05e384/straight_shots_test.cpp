// The straight shots: directions and speeds by the difficulty, the flight times, the stops on
// a touch, a blocking cell or the end of the time, and the two end animations.
#include "game/core/core.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t shot_id = 0x0074;

// State 0 launch, 1 flight, 2 end (3 the second end of the slow type); flight times 10 + i at
// index i; flight sprites 0x500 + offset; burst steps 0 and 1 animate, 2 ends; burst sprites
// 0x900 + step.
SyntheticRom shot_rom() {
    SyntheticRom rom = family_rom();
    const uint32_t fast[] = {0x060580, 0x0605F8, 0x06064A};
    const uint32_t slow[] = {0x060780, 0x0607D8, 0x060830, 0x06086C};
    for (uint16_t i = 0; i < 3; ++i) put_routine(rom, 0x060574, uint16_t(4 * i), fast[i]);
    for (uint16_t i = 0; i < 4; ++i) put_routine(rom, 0x060770, uint16_t(4 * i), slow[i]);
    for (uint32_t i = 0; i < 12; ++i) rom.put8(0x0605DA + i, uint8_t(10 + i));
    for (uint32_t i = 0; i < 8; ++i) rom.put8(0x0607D0 + i, uint8_t(20 + i));
    for (uint32_t o = 0; o < 18; o += 2) rom.put16(0x0605E6 + o, uint16_t(0x500 + o));
    put_routine(rom, 0x060666, 0, 0x06068E);
    put_routine(rom, 0x060666, 4, 0x06068E);
    put_routine(rom, 0x060666, 8, 0x06068A);
    for (uint16_t s = 0; s < 3; ++s) rom.put16(0x0606B8 + 2 * s, uint16_t(0x900 + s));
    return rom;
}

using Handler = void (*)(uint32_t);

void shot(RamView ram, uint8_t frame, uint8_t count = 0) {
    place(ram, own, shot_id, 0, 200, 0x1234);
    ram.w8(own + 0x45, frame);
    ram.w8(own + 0x32, frame);
    ram.w8(own + 0x3C, count);
    ram.w16(own + slot::sprite_code, 0x0B00);
}

class StraightShotTest : public FamilyTest {};

TEST_F(StraightShotTest, LaunchFramesEightFourTwelveAimAtOneTwentyEightSixtyFourOneNinetyTwo) {
    struct Case {
        uint8_t frame, direction;
    };
    for (Case c : {Case{8, 128}, Case{4, 64}, Case{12, 192}, Case{0, 0}}) {
        for (Handler handler : {object_060558_update, object_060754_update}) {
            SyntheticRom rom = shot_rom();
            RoutineHarness h(rom);
            shot(h.ram, c.frame);
            handler(own);
            uint32_t i = c.direction / 4;
            int shift = handler == object_060754_update ? 1 : 0; // speed 0x70 against 0x66
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), entry(i) << shift) << int(c.frame);
            EXPECT_EQ(h.ram.r32(own + slot::vel_y), entry(i + 16) << shift);
            EXPECT_EQ(h.ram.r16(own + slot::state), 1);
            EXPECT_EQ(h.ram.r8(own + slot::flags), slot_flag::hit_checks | slot_flag::probe_grid);
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x234);
        }
    }
}

TEST_F(StraightShotTest, TheDifficultyRaisesTheSpeedAndTheSlowShotsFlightTime) {
    SyntheticRom rom = shot_rom();
    rom.put32(services::speed_table_pointers + 4 * 0x0C, 0x0A8000)
        .put32(0x0A8000 + 4 * 32, 0x00030000);
    RoutineHarness h(rom);
    h.ram.w16(core::difficulty_offset, 0x0203);
    shot(h.ram, 8, 3);
    object_060558_update(own);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00030000u); // speed 0x66 + 6: table 0xC, no shift
    EXPECT_EQ(h.ram.r8(own + 0x31), 10 + 6);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x508);
    shot(h.ram, 8, 3);
    object_060754_update(own);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), entry(32) << 1); // speed 0x73: one shift left
    EXPECT_EQ(h.ram.r8(own + 0x31), 20 + 6 + 2);            // the high byte of the difficulty
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0B00);
}

TEST_F(StraightShotTest, TheFlightSpriteComesFromTheBarrelPosition) {
    struct Case {
        uint8_t frame;
        uint16_t offset;
    };
    for (Case c : {Case{4, 0}, Case{6, 4}, Case{12, 16}}) {
        SyntheticRom rom = shot_rom();
        RoutineHarness h(rom);
        shot(h.ram, c.frame);
        object_060558_update(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x500 + c.offset);
    }
}

TEST_F(StraightShotTest, AFlightTimeOfNStopsInFlightFrameN) {
    for (Handler handler : {object_060558_update, object_060754_update}) {
        for (uint8_t time : {1, 3}) {
            SyntheticRom rom = shot_rom();
            RoutineHarness h(rom);
            shot(h.ram, 8);
            handler(own);
            h.ram.w8(own + 0x31, time);
            for (int frame = 1; frame < time; ++frame) {
                handler(own);
                ASSERT_EQ(h.ram.r16(own + slot::state), 1) << frame;
            }
            handler(own);
            EXPECT_EQ(h.ram.r16(own + slot::state), 2);
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x386);
            EXPECT_EQ(h.ram.r8(own + 0x31), 2);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
            EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u);
        }
    }
}

TEST_F(StraightShotTest, ATouchOrABlockingCellStopsTheFlightAtOnce) {
    for (int cause : {0, 1, 2}) {
        SyntheticRom rom = shot_rom();
        RoutineHarness h(rom);
        shot(h.ram, 8);
        object_060558_update(own);
        if (cause != 1) h.ram.w32(own + slot::hit_partner, 0x00FEC800);
        if (cause != 0) h.ram.w8(own + 0x1F, 1);
        object_060558_update(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 2) << cause;
        EXPECT_EQ(h.ram.r8(own + 0x31), 2);
    }
}

// Each path of the flight of both types: tst.w $18(a0) 12 and a bne.s to the stop, taken (10)
// on a touch; else 8, tst.b $1F(a0) 12 and a bne.s to the stop, taken (10) on a blocking cell;
// else 8, subq.b #1,$31(a0) 16 and bne.s, taken (10) past the stop while time is left, or 8
// into the stop as the time runs out. The stop: move.w #$386,$26(a0) 16, move.b #2,$31(a0) 16,
// move.l #0,$28(a0) 24, move.l #0,$2C(a0) 24 and addq.w #1,$20(a0) 16: 96. Then rts 16.
TEST_F(StraightShotTest, EachPathOfTheFlightTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        bool touched, blocked;
        uint8_t time;
        uint64_t cycles;
        bool stops;
    };
    const Case cases[] = {
        {"touched", true, false, 5, 134, true},  // 12 + 10 + 96 + 16
        {"blocked", false, true, 5, 154, true},  // 12 + 8 + 12 + 10 + 96 + 16
        {"time out", false, false, 1, 176, true}, // 12 + 8 + 12 + 8 + 16 + 8 + 96 + 16
        {"flies on", false, false, 5, 82, false}, // 12 + 8 + 12 + 8 + 16 + 10 + 16
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (uint32_t address : {0x0605F8u, 0x0607D8u}) {
        const M68kThunk fly = m68k_registry_lookup(address);
        ASSERT_NE(fly, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << address << " " << c.path);
            SyntheticRom rom = shot_rom();
            RoutineHarness h(rom);
            shot(h.ram, 8);
            h.ram.w16(own + slot::state, 1);
            h.ram.w32(own + slot::vel_x, 0x00010000);
            h.ram.w8(own + 0x31, c.time);
            if (c.touched) h.ram.w32(own + slot::hit_partner, 0x00FEC800);
            if (c.blocked) h.ram.w8(own + 0x1F, 1);
            M68kRegs regs{};
            regs.a[0] = own;
            h.mark();
            fly(regs);
            EXPECT_EQ(h.cycles(), c.cycles);
            EXPECT_EQ(h.ram.r16(own + slot::state), c.stops ? 2 : 1);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.stops ? 0u : 0x00010000u);
            EXPECT_EQ(h.ram.r8(own + 0x31), c.stops ? 2 : c.time - 1);
        }
    }
}

TEST_F(StraightShotTest, TheEndAnimationsAndTheFree) {
    {
        SyntheticRom rom = shot_rom();
        RoutineHarness h(rom);
        shot(h.ram, 8);
        h.ram.w16(own + slot::state, 2);
        h.ram.w8(own + 0x31, 2);
        const uint16_t want[] = {0x900, 0x901, 0x901, 0x901, 0x902};
        for (uint16_t w : want) {
            object_060558_update(own);
            ASSERT_EQ(h.ram.r16(own + slot::sprite_code), w);
            ASSERT_EQ(h.ram.r16(own), shot_id);
        }
        object_060558_update(own);
        EXPECT_EQ(h.ram.r16(own), 0);
    }
    SyntheticRom rom = shot_rom();
    RoutineHarness h(rom);
    shot(h.ram, 8);
    h.ram.w16(own + slot::state, 2);
    h.ram.w16(own + slot::sprite_code, 0x386);
    h.ram.w8(own + 0x31, 2);
    const uint16_t want[] = {0x386, 0x387, 0x387, 0x387, 0x387};
    for (uint16_t w : want) {
        object_060754_update(own);
        ASSERT_EQ(h.ram.r16(own + slot::sprite_code), w);
        ASSERT_EQ(h.ram.r16(own), shot_id);
    }
    object_060754_update(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

} // namespace
