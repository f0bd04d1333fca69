// The hit-driven mover: the falling course (its first hit moves it to pool 0x70, a hit class 10
// throws it back and its y velocity is 0 in the twelfth call, then 33 calls of rest), the rising
// course (a hit every fourth call, the turn at x 617, the tally, the end below y 520), the
// sprite code from its state's frame list and the link written at the turn.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t state_table = 0x072E0A;
constexpr uint32_t frame_table = 0x072F78;
constexpr uint32_t moved_first = 0xFF0760; // pool 0x70: group 7
constexpr uint32_t tally = 0xFEE360;

FamilyRom mover_rom(uint16_t moved_count = 4) {
    FamilyRom r;
    r.table(state_table, {0x072E44, 0x072E66, 0x072EA2, 0x072EB2, 0x072EEC, 0x072F18, 0x072F3A,
                          0x072F58, 0x072F62});
    put_pool(r.rom, 0x70, moved_first, moved_count, 0x60);
    // Frame list of state s: the codes 0x0s00 + offset.
    for (uint32_t s = 0; s <= 32; s += 4) {
        uint32_t list = 0x0A1000 + 8 * s;
        r.rom.put32(frame_table + s, list);
        for (uint32_t k = 0; k < 4; ++k) r.rom.put16(list + 2 * k, uint16_t(s << 8 | 2 * k));
    }
    return r;
}

void step(uint32_t s = object) { object_072E2E_update(s); }
uint16_t state(uint32_t s = object) { return ram_read16(s + slot::state); }

TEST(HitMover, TheFirstHitStartsTheFallInPool0x70) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 0);
    step();
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(ram_read16(object + slot::sprite_code), 0x0000);
    link_hitter(object, 3);
    step();
    EXPECT_EQ(ram_read16(object), 0); // moved
    EXPECT_EQ(ram_read16(object + slot::sprite_code), 0x0400); // written into the freed slot
    EXPECT_EQ(ram_read16(moved_first), own_type);
    EXPECT_EQ(state(moved_first), 4);
    EXPECT_EQ(ram_read32(moved_first + slot::vel_y), 0x00030000u);
}

TEST(HitMover, WithPool0x70FullItFallsInItsOwnPool) {
    FamilyRom r = mover_rom(1);
    FamilyTest t(r);
    ram_write16(moved_first, 0x99);
    put_object(object, 0);
    link_hitter(object, 3);
    step();
    EXPECT_EQ(ram_read16(object), own_type);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0x00030000u);
}

TEST(HitMover, OnlyHitClass10ThrowsItBackAndItStopsInTheTwelfthCall) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 4);
    ram_write32(object + slot::vel_y, 0x00030000);
    ram_write8(object + slot::flags, 0x21);
    link_hitter(object, 9);
    step();
    EXPECT_EQ(state(), 4);
    link_hitter(object, 10);
    step();
    EXPECT_EQ(state(), 24);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0xFFFD0000u);
    EXPECT_EQ(ram_read32(object + slot::hit_partner), 0u);
    EXPECT_EQ(ram_read8(object + slot::flags), 0x01);
    int calls = 0;
    while (state() == 24 && calls < 100) {
        step();
        ++calls;
    }
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0u);
    EXPECT_EQ(ram_read8(object + slot::spawn_param) & 0x20, 0x20);
    calls = 0;
    while (ram_read16(object) != 0 && calls < 100) {
        step();
        ++calls;
    }
    EXPECT_EQ(calls, 33);
}

TEST(HitMover, AThrowFromAVelocityOffTheStepNeverStops) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 24);
    ram_write32(object + slot::vel_y, 0xFFFD1000);
    ram_write32(object + 0x44, 0x00004000);
    for (int call = 0; call < 40; ++call) step();
    EXPECT_EQ(state(), 24);
}

TEST(HitMover, TheRiseAnimatesAndTestsForAHitEveryFourthCall) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 8);
    step();
    EXPECT_EQ(state(), 12);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0xFFFE0000u);
    link_hitter(object, 1);
    step(); // the delay of 0 runs out: animated, hit
    EXPECT_EQ(ram_read16(object), 0);
    EXPECT_EQ(state(moved_first), 16);
    EXPECT_EQ(ram_read32(moved_first + slot::vel_x), 0x00030000u);
    EXPECT_EQ(ram_read32(moved_first + slot::vel_y), 0x00030000u);
    // In its own pool, the next hits wait for the delay.
    put_object(other, 12);
    ram_write16(other + 0x32, 3);
    link_hitter(other, 1);
    for (int call = 0; call < 3; ++call) step(other);
    EXPECT_EQ(state(other), 12);
    EXPECT_EQ(ram_read16(other + 0x30), 0);
    step(other);
    EXPECT_EQ(ram_read16(moved_first + 0x60), own_type);
}

TEST(HitMover, TurnsAtX617WithItsLinkHoldingTheStateInItsLowWord) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 16, 616, 700);
    ram_write32(object + slot::vel_x, 0x00030000);
    ram_write32(object + slot::vel_y, 0x00030000);
    ram_write32(object + slot::link, 0xDEADBEEF);
    step();
    EXPECT_EQ(state(), 16);
    EXPECT_EQ(ram_read16(object + slot::sprite_code), 0x1002);
    ram_write16(object + slot::x, 617);
    step();
    EXPECT_EQ(state(), 20);
    EXPECT_EQ(ram_read32(object + slot::link), 16u);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr) & 0x40, 0x40);
    EXPECT_EQ(ram_read32(object + slot::vel_x), 0u);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0xFFFD0000u);
    EXPECT_EQ(ram_read16(object + slot::sprite_code), 0x1404);
}

// The turn writes the state word into the link with a high word of 0, whatever the dispatch
// register held above it.
TEST(HitMover, TheTurnsLinkHasAZeroHighWordWhateverTheRegisterHeld) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 16, 617, 700);
    ram_write32(object + slot::link, 0xDEADBEEF);
    const uint32_t turn[] = {0x072EEC};
    M68kRegs regs{};
    regs.a[0] = object;
    regs.d[0] = 0xABCD0010;
    ASSERT_TRUE(m68k_call_known({turn, 1}, 0x072EEC, regs));
    EXPECT_EQ(state(), 20);
    EXPECT_EQ(ram_read32(object + slot::link), 16u);
}

// The turn line is a signed compare (cmpi.w #617,d0; blt.s): a mover left of 0 runs on, one at
// 617 turns. The run on: addq.w #2,$30(a0) 16, andi.w #6,$30(a0) 20, move.w 8(a0),d0 12,
// cmpi.w #617,d0 8, blt.s taken 10, rts 16.
TEST(HitMover, AMoverLeftOfZeroRunsOnPastTheSignedTurnLine) {
    struct Case {
        uint16_t x;
        uint16_t state; // after the call
    };
    const Case cases[] = {{0xFFFB, 16}, {0x8000, 16}, {616, 16}, {617, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        FamilyRom r = mover_rom();
        FamilyTest t(r);
        put_object(object, 16, c.x, 700);
        const uint32_t turn[] = {0x072EEC};
        M68kRegs regs{};
        regs.a[0] = object;
        regs.d[0] = 16;
        t.h.mark();
        ASSERT_TRUE(m68k_call_known({turn, 1}, 0x072EEC, regs));
        EXPECT_EQ(state(), c.state);
        if (c.state == 16) {
            EXPECT_EQ(t.h.cycles(), 16 + 20 + 12 + 8 + 10 + 16);
        }
    }
}

TEST(HitMover, TheNextHitCountsIntoTheTallyWhichWraps) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 20, 617, 700);
    ram_write16(tally, 0x99);
    ram_write8(tally + 0x25, 255);
    ram_write32(structure::tally_object, tally);
    step();
    EXPECT_EQ(state(), 20);
    link_hitter(object, 1);
    step();
    EXPECT_EQ(state(), 32);
    EXPECT_EQ(ram_read8(tally + 0x25), 0);
}

TEST(HitMover, FreesItselfOnceItsYIsBelow520) {
    FamilyRom r = mover_rom();
    FamilyTest t(r);
    put_object(object, 32, 617, 520);
    step();
    EXPECT_EQ(ram_read16(object), own_type);
    ram_write16(object + slot::y, 519);
    step();
    EXPECT_EQ(ram_read16(object), 0);
}

} // namespace
