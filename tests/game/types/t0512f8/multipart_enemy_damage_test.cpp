// The damage steps of the multi-part enemy's members and of the multi-part structure's parts
// leave their answer in d0 on each way out, for the hit state's tst.w d0.
#include "board/registry.h"
#include "tests/game/types/t0512f8/fixture.h"

using namespace hp_test;

namespace {

// A member's (0x052C60, three-part member 1) or a part's (0x05305C, piece 1) hit state on a
// drawn slot: btst #0,$24(a0) 16; beq.s not taken 8; bsr.w 18 to the damage step; subq.w
// #1,$4A(a0) 16 and bcc.s: taken 10 while the cooldown runs; else not taken 8, move.w
// #0,$4A(a0) 16, move.w #0,$22(a0) 16, tst.w $18(a0) 12 and beq.s (taken 10 with no partner;
// else not taken 8, movea.l $18(a0),a1 16, move.b 6(a1),d0 12 and beq.s taken 10 for a partner
// of class 0). Each way out: moveq #0,d0 4; rts 16. Then tst.w d0 4; beq.s taken 10; rts 16.
TEST(MultipartDamageSteps, EachWayOutOfTheDamageStepLoadsItsAnswerIntoD0) {
    struct Case {
        const char* what;
        uint16_t cooldown;
        bool partner;
        uint64_t step; // the damage step up to its way out
    };
    const Case cases[] = {
        {"cooldown running", 1, false, 16 + 10},
        {"no partner", 0, false, (16 + 8) + 16 + 16 + (12 + 10)},
        {"partner of class 0", 0, true, (16 + 8) + 16 + 16 + (12 + 8 + 16) + (12 + 10)},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (uint32_t routine : {0x052C60u, 0x05305Cu}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << routine << " " << c.what);
            FamilyRom rom;
            FamilyTest t(rom);
            const uint32_t s = own_slot(3);
            put_object(s, 0x28, 5);
            t.h.ram.w16(s + slot::hit_cooldown, c.cooldown);
            if (c.partner) link_hitter(s, 0, 1);
            M68kRegs r{};
            r.a[0] = s;
            r.d[0] = 0x12345678;
            t.h.mark();
            m68k_registry_lookup(routine)(r);
            EXPECT_EQ(t.h.cycles(), (16 + 8) + 18 + c.step + (4 + 16) + (4 + 10) + 16);
            EXPECT_EQ(r.d[0], 0u);
            EXPECT_EQ(t.h.ram.r8(s + slot::hit_points), 5);
        }
    }
}

} // namespace
