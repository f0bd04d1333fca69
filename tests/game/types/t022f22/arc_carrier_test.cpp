// The arc carrier and its companion run by the real group runner: the carrier's 64-frame
// velocity, its flight and end animation, and the companion's arc that comes back after 63
// frames.
#include "board/registry.h"
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

constexpr uint32_t carrier = own_slot(0);
constexpr uint32_t target = own_slot(10); // an idle slot: no type runs it
constexpr uint32_t companion = own_slot(23); // the pool is searched from its last slot
constexpr uint32_t carrier_states = 0x02450E;
constexpr uint32_t end_steps = 0x02465A;
constexpr uint32_t end_frames = 0x0246C4;
constexpr uint32_t flight_frames = 0x0247A4;
constexpr uint32_t companion_states = 0x024702;
constexpr uint32_t companion_frames = 0x0247EA;
constexpr uint16_t companion_record = 0x3360;

struct CarrierRom : FamilyRom {
    explicit CarrierRom(uint16_t companion_type = arc_companion_type) {
        entry(carrier_states, 0, 0x02451A);
        entry(carrier_states, 1, 0x0245F4);
        entry(carrier_states, 2, 0x024632);
        entry(end_steps, 0, 0x024682);
        entry(end_steps, 1, 0x024682);
        entry(end_steps, 2, 0x02467E);
        entry(companion_states, 0, 0x02470E);
        entry(companion_states, 1, 0x024736);
        entry(companion_states, 2, 0x024772);
        record(companion_record, 0, 0, companion_type);
        for (uint16_t i = 0; i < 16; ++i) {
            rom.put16(flight_frames + 2 * i, uint16_t(0x0900 + i));
            rom.put16(companion_frames + 2 * i, uint16_t(0x0A00 + i));
        }
        for (uint16_t i = 0; i < 4; ++i) rom.put16(end_frames + 2 * i, uint16_t(0x0B00 + i));
    }
};

// A carrier at (0x100, 0x200) whose target point (the target 16 pixels lower) lies `dx` and
// `dy` (16.16) from it.
void put_carrier(FamilyTest& t, uint32_t dx, uint32_t dy) {
    t.object(0, carrier_type);
    t.h.ram.w32(carrier + slot::x, 0x01000000);
    t.h.ram.w32(carrier + slot::y, 0x02000000);
    t.h.ram.w8(carrier + slot::spawn_param, 0x41);
    t.h.ram.w32(carrier + slot::link, target);
    t.h.ram.w32(target + slot::x, 0x01000000 + dx);
    t.h.ram.w32(target + slot::y, 0x02000000 + dy - 0x00100000);
}

TEST(ArcCarrier, VelocityIsTheDistanceToSixteenPixelsPastTheTargetOverSixtyFourFrames) {
    CarrierRom r;
    struct Case {
        uint32_t distance, velocity;
    } cases[] = {{0x00640000, 0x00019000},  // +100 px: +1.5625
                 {0x00000001, 0x00000001},  // +1 LSB
                 {0xFFFFFFFF, 0x00000000},  // -1 LSB: 0
                 {0xFF9C0000, 0xFFFE7000}}; // -100 px: -1.5625
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_carrier(t, c.distance, c.distance);
        t.frame();
        EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_x), c.velocity) << std::hex << c.distance;
        EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_y), c.velocity) << std::hex << c.distance;
        EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), 0x80);
        EXPECT_EQ(t.h.ram.r8(carrier + 0x31), 63);
        EXPECT_EQ(t.h.ram.r32(companion + 0x34), carrier);
        EXPECT_EQ(t.h.ram.r32(companion + slot::vel_y), c.velocity);
    }
}

TEST(ArcCarrier, FliesSixtyThreeFramesBlinkingThenStepsItsEndAnimationEveryThreeFrames) {
    CarrierRom r;
    FamilyTest t(r);
    put_carrier(t, 0x00640000, 0x00640000);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x090F) << "(63 >> 1) & 0x1E";
    t.frames(62);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::spawn_param), 0x61) << "bit 5 through the flight";
    EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_x), 0x00019000u);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(carrier + 0x38), 2);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::spawn_param), 0x41);
    EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_y), 0u);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x31), 3);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x0900);
    t.frames(2);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x0B00);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(carrier + 0x3A), 1);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x0B01);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::draw_key), 0) << "the key cleared";
    t.frames(3);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x3A), 2);
    EXPECT_NE(t.h.ram.r16(carrier), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(carrier), 0) << "the table's free step";
}

TEST(ArcCarrier, WithNoSlotForItsCompanionTheCarrierFreesItselfButSetsItsFrameAndKey) {
    CarrierRom r(child_type);
    FamilyTest t(r);
    for (uint32_t i = 0; i < 32; ++i) t.h.ram.w16(child_slot(i), child_type);
    put_carrier(t, 0x00640000, 0x00640000);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(carrier), 0);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x090F);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::draw_key), 0x0200);
}

TEST(ArcCompanion, YVelocityRunsAheadAndIsBackWhereItBeganAfterSixtyThreeFrames) {
    CarrierRom r;
    FamilyTest t(r);
    put_carrier(t, 0x00640000, 0x00640000);
    t.frame(); // the carrier's launch; the companion's set-up runs in the same walk
    const uint32_t v0 = 0x00019000;
    EXPECT_EQ(t.h.ram.r32(companion + 0x48), 0x00040000u);
    EXPECT_EQ(t.h.ram.r32(companion + 0x4C), 0xFFFFE000u);
    EXPECT_EQ(t.h.ram.r8(companion + 0x31), 63);
    struct Step {
        int frames;
        uint32_t vel_y;
    } steps[] = {{1, v0 + 0x0003E000}, {30, v0 + 0x003E0000}, {1, v0 + 0x003E0000}, {31, v0}};
    for (const Step& s : steps) {
        t.h.ram.w32(carrier + slot::x, 0x01230000 + uint32_t(s.frames));
        t.frames(s.frames);
        EXPECT_EQ(t.h.ram.r32(companion + slot::vel_y), s.vel_y);
        EXPECT_EQ(t.h.ram.r32(companion + slot::x), 0x01230000u + uint32_t(s.frames));
        EXPECT_EQ(t.h.ram.r32(companion + slot::vel_x), 0x00019000u) << "x kept";
    }
    EXPECT_EQ(t.h.ram.r8(companion + 0x38), 2);
    EXPECT_NE(t.h.ram.r16(companion), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(companion), 0) << "freed in the frame after the last";
}

// The companion's follow step called on its own: the carrier's position copied field to field
// (move.l d16(a1),d16(a0), 28 each) and the arc rate added in memory (add.l d0,d16(a0), 24
// each); the state moves on only in the call that counts the arc down to 0.
TEST(ArcCompanion, FollowStepCostsItsInstructions) {
    struct Case {
        uint8_t arc_before, state_after;
        uint64_t cycles;
    } cases[] = {
        // movea.l $34(a0),a1 16, two move.l 28, move.l $4C(a0),d0 16, add.l d0,$48(a0) 24,
        // move.l $48(a0),d0 16, add.l d0,$2C(a0) 24, subq.b #1,$31(a0) 16, bne.s 10, rts 16
        {5, 1, 16 + 28 + 28 + 16 + 24 + 16 + 24 + 16 + 10 + 16},
        // the same with bne.s not taken 8 and addq.b #1,$38(a0) 16
        {1, 2, 16 + 28 + 28 + 16 + 24 + 16 + 24 + 16 + 8 + 16 + 16},
    };
    for (const Case& c : cases) {
        CarrierRom r;
        FamilyTest t(r);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        t.h.ram.w32(carrier + slot::x, 0x01230000);
        t.h.ram.w32(carrier + slot::y, 0x02340000);
        t.h.ram.w16(companion + slot::handler_id, arc_companion_type);
        t.h.ram.w32(companion + 0x34, carrier);
        t.h.ram.w32(companion + 0x48, 0x00040000);
        t.h.ram.w32(companion + 0x4C, 0xFFFFE000);
        t.h.ram.w32(companion + slot::vel_y, 0x00010000);
        t.h.ram.w8(companion + 0x31, c.arc_before);
        t.h.ram.w8(companion + 0x38, 1);
        M68kRegs regs{};
        regs.a[0] = companion;
        t.h.mark();
        m68k_registry_lookup(0x024736)(regs);
        EXPECT_EQ(t.h.cycles(), c.cycles) << int(c.arc_before);
        EXPECT_EQ(t.h.ram.r32(companion + slot::y), 0x02340000u);
        EXPECT_EQ(t.h.ram.r32(companion + slot::vel_y), 0x00010000u + 0x0003E000u);
        EXPECT_EQ(t.h.ram.r8(companion + 0x38), c.state_after) << int(c.arc_before);
    }
}

} // namespace
