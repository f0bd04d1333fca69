// The cut-scene's sliding pair 0x066C36 / 0x066CEE on planted state tables, moved by their
// velocity after each update, and the carrier's companion 0x066BF4.
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t left_table = 0x066C22, right_table = 0x066CDA;

FamilyRom pair_rom() {
    FamilyRom r = family_rom({}, {0x37});
    put_states(r, left_table, {0x066C48, 0x066C6C, 0x066C88, 0x066C9E, 0x066CD8});
    put_states(r, right_table, {0x066D00, 0x066D18, 0x066C88, 0x066D2C, 0x066CD8});
    return r;
}

uint16_t word(uint32_t a) {
    return ram_read16(a);
}

// One update of the piece, then the movement pass's x step.
void step(void (*update)(uint32_t)) {
    update(object);
    ram_write32(object + slot::x, ram_read32(object + slot::x) + ram_read32(object + slot::vel_x));
}

// The piece that slides toward smaller x: open in 16 updates, report, count down, close in 16
// and clear the requests it served; the sliding-back word stays until a new opening.
TEST(SlidingPair, LeftPieceOpensReportsAndClosesAgain) {
    FamilyRom rom = pair_rom();
    FamilyTest t(rom);
    put_object(object, 0, 3, 4336, 1700);
    t.h.ram.w16(cutscene::sliding_back, 0xFFFF);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 0);
    t.h.ram.w16(cutscene::open_request, 0xFFFF);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 4);
    EXPECT_EQ(word(cutscene::sliding_back), 0);
    EXPECT_EQ(sounds(0x37), 1u);
    EXPECT_EQ(word(object + slot::x), 4334);
    for (int k = 0; k < 15; ++k)
        step(object_066C36_update);
    EXPECT_EQ(word(object + slot::x), 4304);
    EXPECT_EQ(word(cutscene::slid_open), 0);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 8);
    EXPECT_EQ(word(cutscene::slid_open), 0xFFFF);
    EXPECT_EQ(word(object + slot::x), 4304);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 8);
    t.h.ram.w16(cutscene::close_request, 0xFFFF);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 0x0C);
    EXPECT_EQ(word(cutscene::slid_open), 0);
    for (int k = 0; k < 3; ++k)
        step(object_066C36_update);
    EXPECT_EQ(word(cutscene::sliding_back), 0) << "countdown 3: three updates still";
    EXPECT_EQ(word(object + slot::x), 4304);
    step(object_066C36_update);
    EXPECT_EQ(word(cutscene::sliding_back), 0xFFFF);
    for (int k = 0; k < 15; ++k)
        step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 0x0C);
    EXPECT_EQ(word(object + slot::x), 4336);
    t.h.ram.w16(cutscene::slid_open, 0xFFFF);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::state), 0x10);
    EXPECT_EQ(word(object + slot::x), 4336);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
    EXPECT_EQ(word(cutscene::close_request), 0);
    EXPECT_EQ(word(cutscene::slid_open), 0);
    EXPECT_EQ(word(cutscene::sliding_back), 0xFFFF);
    step(object_066C36_update);
    EXPECT_EQ(word(object + slot::x), 4336);
}

// The partner opens to 4400 or more and closes exactly at 4368; a countdown of 0 slides back
// on the first update.
TEST(SlidingPair, RightPieceOpensAndClosesExactlyAtItsStop) {
    FamilyRom rom = pair_rom();
    FamilyTest t(rom);
    put_object(object, 0, 0, 4369, 1700);
    t.h.ram.w16(cutscene::open_request, 0xFFFF);
    step(object_066CEE_update);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00020000u);
    for (int k = 0; k < 15; ++k)
        step(object_066CEE_update);
    EXPECT_EQ(word(object + slot::state), 4);
    step(object_066CEE_update);
    EXPECT_EQ(word(object + slot::state), 8);
    EXPECT_EQ(word(object + slot::x), 4401);
    t.h.ram.w16(cutscene::close_request, 0xFFFF);
    t.h.ram.w16(cutscene::slid_open, 0xFFFF);
    step(object_066CEE_update);
    EXPECT_EQ(word(cutscene::slid_open), 0);
    step(object_066CEE_update);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0xFFFE0000u);
    for (int k = 0; k < 15; ++k)
        step(object_066CEE_update);
    EXPECT_EQ(word(object + slot::state), 0x0C);
    EXPECT_EQ(word(object + slot::x), 4369);
    step(object_066CEE_update);
    EXPECT_EQ(word(object + slot::state), 0x0C) << "4369 is short of the stop";
    EXPECT_EQ(word(object + slot::x), 4367);
    step(object_066CEE_update);
    EXPECT_EQ(word(object + slot::state), 0x10);
    EXPECT_EQ(word(object + slot::x), 4368);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
    EXPECT_EQ(word(cutscene::close_request), 0xFFFF) << "only the other piece clears it";
}

// A piece placed at or past its opening stop leaves its sliding state on the first update.
TEST(SlidingPair, APiecePastItsStopStopsAtOnce) {
    struct Case {
        void (*update)(uint32_t);
        uint16_t x;
        bool stops;
    } cases[] = {{object_066C36_update, 4304, true},
                 {object_066C36_update, 4200, true},
                 {object_066C36_update, 4305, false},
                 {object_066CEE_update, 4400, true},
                 {object_066CEE_update, 4399, false}};
    for (const Case& c : cases) {
        FamilyRom rom = pair_rom();
        FamilyTest t(rom);
        put_object(object, 4, 0, c.x, 1700);
        c.update(object);
        EXPECT_EQ(word(object + slot::state), c.stops ? 8 : 4) << c.x;
        EXPECT_EQ(word(object + slot::x), c.x);
        EXPECT_EQ(word(object + slot::draw_key), 0);
    }
}

// The companion takes the y of whatever holds its link and a sprite by that y.
TEST(CarrierCompanion, FollowsItsLinkAndChangesItsSpriteWithY) {
    struct Case {
        uint16_t y, sprite;
    } cases[] = {{3000, 3484}, {3455, 3484}, {3456, 3485}, {3503, 3485}, {3504, 0}, {0x9000, 3484}};
    FamilyRom rom = family_rom();
    FamilyTest t(rom);
    uint32_t led = child_slot(3);
    for (const Case& c : cases) {
        put_object(object, 0, 0, 500, 100);
        t.h.ram.w32(object + 0x4C, led);
        t.h.ram.w32(led + slot::y, uint32_t(c.y) << 16 | 0x4000);
        object_066BF4_update(object);
        EXPECT_EQ(t.h.ram.r32(object + slot::y), uint32_t(c.y) << 16 | 0x4000);
        EXPECT_EQ(word(object + slot::sprite_code), c.sprite) << c.y;
        EXPECT_EQ(word(object + slot::x), 500);
        EXPECT_EQ(word(object + slot::draw_key), c.y & 0xFFF);
    }
}

// The slide-outs called as their routines: move.w 8(a0),d0 12; cmpi.w #limit,d0 8; the signed
// branch past the stop (taken 10, rts 16), or not taken 8, move.w #8,$20(a0) 16,
// move.l #0,$28(a0) 24 (the left piece also move.w #$FFFF,slid_open 20) and rts 16. A whole x
// of 0x9000 is negative and so below 4304.
TEST(SlidingPair, TheSlideOutsBranchOnTheFlagsOfTheirSignedCompare) {
    struct Case {
        uint32_t routine;
        uint16_t x;
        bool stops;
        uint32_t cycles;
    } cases[] = {
        {0x066C6C, 4305, false, 12 + 8 + 10 + 16},
        {0x066C6C, 4304, true, 12 + 8 + 8 + 16 + 24 + 20 + 16},
        {0x066C6C, 0x9000, true, 12 + 8 + 8 + 16 + 24 + 20 + 16},
        {0x066D18, 4399, false, 12 + 8 + 10 + 16},
        {0x066D18, 4400, true, 12 + 8 + 8 + 16 + 24 + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        FamilyRom rom = pair_rom();
        FamilyTest t(rom);
        put_object(object, 4, 3, c.x, 1700);
        t.h.ram.w32(object + slot::vel_x, 0x00020000);
        M68kRegs r{};
        r.a[0] = object;
        t.h.mark();
        m68k_registry_lookup(c.routine)(r);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.x);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(word(object + slot::state), c.stops ? 8 : 4);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), c.stops ? 0u : 0x00020000u);
    }
}

} // namespace
