// The aiming steps: the cycles of each way through the facing turn toward the target facing.
#include "tests/game/types/t0207ea/fixture.h"

using namespace t0207ea_test;

namespace {

constexpr uint32_t turret = own_slot(0);
constexpr uint32_t group_hit_count = 0xFF2A16;

// Every row: the group count, stopped (bit 7 of group_hit_count set): bsr.w 18, tst.b abs.l 16,
// bmi.s taken 10, rts 16; then move.b $32(a0),d0 12, move.b $46(a0),d1 12, sub.b d0,d1 4. The
// tail after the join: andi.b #$0F,d0 8, move.b d0,$32(a0) 12, move.b d0,$33(a0) 12, andi.b
// #$F0,$27(a0) 20, or.b d0,$27(a0) 16, rts 16.
constexpr uint64_t lead = (18 + 16 + 10 + 16) + 12 + 12 + 4;
constexpr uint64_t tail = 8 + 12 + 12 + 20 + 16 + 16;

TEST(TurretAiming, EachWayOfTheFacingTurnTakesItsBranchesAndTheTurnDownItsBraS) {
    FamilyRom r;
    FamilyTest t(r);
    struct Case {
        const char* way;
        uint8_t facing, target, turned;
        uint64_t cycles;
    } cases[] = {
        // beq.s taken 10.
        {"equal", 5, 5, 5, lead + 10 + tail},
        // beq.s not taken 8; cmpi.b #8,d1 8; bcs.s taken 10; addq.b #1,d0 4.
        {"1 to 7", 3, 10, 4, lead + 8 + 8 + 10 + 4 + tail},
        // ... bcs.s not taken 8; tst.b d1 4; bpl.s taken 10; subq.b #1,d0 4; bra.s 10.
        {"8 to 15", 3, 11, 2, lead + 8 + 8 + 8 + 4 + 10 + 4 + 10 + tail},
        // ... bpl.s not taken 8; neg.b d1 4; cmpi.b #9,d1 8; bcc.s taken 10; addq.b #1,d0 4.
        {"-15 to -9", 15, 0, 0, lead + 8 + 8 + 8 + 4 + 8 + 4 + 8 + 10 + 4 + tail},
        // ... bcc.s not taken 8; subq.b #1,d0 4; bra.s 10.
        {"-8 to -1", 8, 0, 7, lead + 8 + 8 + 8 + 4 + 8 + 4 + 8 + 8 + 4 + 10 + tail},
    };
    for (const Case& c : cases) {
        t.h.ram.fill(turret, 0x60, 0);
        t.h.ram.w8(group_hit_count, 0x80);
        t.h.ram.w8(turret + aim::facing, c.facing);
        t.h.ram.w8(turret + aim::target_facing, c.target);
        t.h.ram.w16(turret + slot::sprite_code, 0x04A0 | c.facing);
        uint32_t d0 = 0, d1 = 0;
        t.h.mark();
        turn_toward_target_facing(d0, d1, turret);
        EXPECT_EQ(t.h.cycles(), c.cycles) << c.way;
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing), c.turned) << c.way;
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing_copy), c.turned) << c.way;
    }
}

} // namespace
