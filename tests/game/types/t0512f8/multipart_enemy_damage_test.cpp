// The damage steps of the multi-part enemy's members and of the multi-part structure's parts
// leave their answer in d0 on each way out, for the hit state's tst.w d0.
#include "board/registry.h"
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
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

// The destroying hit of three-part member 1 (0x052C60), its hit points 1 against a damage of
// 2, its parent with no reaction armed: btst #0,$24(a0) 16; beq.s not taken 8; bsr.w 18;
// subq.w #1,$4A(a0) 16; bcc.s not taken 8; move.w #0,$4A(a0) 16; move.w #0,$22(a0) 16; tst.w
// $18(a0) 12; beq.s not taken 8; movea.l $18(a0),a1 16; move.b 6(a1),d0 12; beq.s not taken
// 8; jsr award_object_score 20; moveq #$30,d0 4; jsr request_sound 20; move.w #3,$4A(a0) 16;
// move.w $30(a0),$22(a0) 20; move.b $11(a1),d0 12; sub.b d0,$11(a0) 16; bcs.s taken 10;
// moveq #$3E,d0 4; jsr request_sound 20; move.w #0,$22(a0) 16; addi.w #$50,$20(a0) 20;
// move.w #1,$4C(a0) 16; addq.w #1,$26(a0) 16; jsr grid_remove_object 20; moveq #-1,d0 4; rts
// 16; tst.w d0 4; beq.s not taken 8; move.w #$81E7,d0 8; jsr apply_palette_group_lo 20;
// move.w #$81EA,d0 8; jsr apply_palette_group_lo 20; movea.l $40(a0),a1 16; bclr #1,$44(a1)
// 20; jsr notify_parent_hit 20 (movea.l $40(a0),a1 16; move.b $51(a1),d1 12; andi.b #$F0,d1
// 8; beq.s taken 10; rts 16); rts 16. The services' own times are probed alone on a board of
// the same.
TEST(MultipartDamageSteps, TheDestroyingHitGoesOnPastItsTestOfD0) {
    const uint32_t member = own_slot(3), parent = own_slot(0);
    auto board = [&] {
        put_object(parent, 0x20, 5);
        ram_write8(parent + 0x44, 0x0F);
        put_object(member, 0x28, 1);
        ram_write32(member + slot::link, parent);
        link_hitter(member, 1, 2);
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    uint64_t services = 0;
    {
        FamilyRom rom;
        FamilyTest t(rom);
        board();
        auto probe = [&](auto&& service) {
            t.h.mark();
            service();
            services += t.h.cycles();
        };
        probe([&] { award_object_score(member); });
        probe([] { uint32_t d0 = 0x30; request_sound(d0); });
        probe([] { uint32_t d0 = 0x3E; request_sound(d0); });
        probe([&] { grid_remove_object(member); });
        probe([] { apply_palette_group_lo(0x81E7); });
        probe([] { apply_palette_group_lo(0x81EA); });
    }
    FamilyRom rom;
    FamilyTest t(rom);
    board();
    M68kRegs r{};
    r.a[0] = member;
    t.h.mark();
    m68k_registry_lookup(0x052C60)(r);
    const uint64_t step = (16 + 8) + 16 + 16 + (12 + 8 + 16) + (12 + 8) + 20 + (4 + 20) + 16 +
                          20 + (12 + 16 + 10) + (4 + 20) + 16 + 20 + 16 + 16 + 20;
    const uint64_t after = (8 + 20) + (8 + 20) + 16 + 20 + (20 + (16 + 12 + 8 + 10 + 16)) + 16;
    EXPECT_EQ(t.h.cycles(), (16 + 8) + 18 + step + services + (4 + 16) + (4 + 8) + after);
    EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x28 + 0x50);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0D);
}

// The same for piece 1 of the structure (0x05305C), its colour word 0x0123: btst #0,$24(a0) 16;
// beq.s not taken 8; bsr.w 18; the cooldown, clears and partner as above (16 + 8, 16, 16, 12 +
// 8 + 16, 12 + 8); bsr.w 18; jsr award_object_score 20; moveq #$30,d0 4; jsr request_sound 20;
// move.w #3,$4A(a0) 16; move.w $30(a0),$22(a0) 20; move.b $11(a1),d0 12; sub.b d0,$11(a0) 16;
// bcs.s taken 10; move.w #0,$22(a0) 16; move.w #0,$26(a0) 16; moveq #$3F,d0 4; jsr
// request_sound 20; addi.w #$C0,$20(a0) 20; rts 16; moveq #-1,d0 4; rts 16; tst.w d0 4; beq.s
// not taken 8; move.w $34(a0),d0 12; ori.w #$C000,d0 8; jsr apply_palette_group_hi 20;
// movea.l $40(a0),a1 16; bclr #1,$44(a1) 20; jsr notify_parent_hit 20 (62 as above); rts 16.
TEST(MultipartDamageSteps, TheStructuresDestroyingHitGoesOnPastItsTestOfD0) {
    const uint32_t piece = own_slot(3), parent = own_slot(0);
    auto board = [&] {
        put_object(parent, 0x80, 5);
        ram_write8(parent + 0x44, 0x07);
        put_object(piece, 0x84, 1);
        ram_write32(piece + slot::link, parent);
        ram_write16(piece + 0x34, 0x0123);
        link_hitter(piece, 1, 2);
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    uint64_t services = 0;
    {
        FamilyRom rom;
        FamilyTest t(rom);
        board();
        for (int k = 0; k < 4; ++k) {
            t.h.mark();
            uint32_t d0 = k == 1 ? 0x30 : 0x3F;
            if (k == 0) award_object_score(piece);
            else if (k < 3) request_sound(d0);
            else apply_palette_group_hi(0xC123);
            services += t.h.cycles();
        }
    }
    FamilyRom rom;
    FamilyTest t(rom);
    board();
    M68kRegs r{};
    r.a[0] = piece;
    t.h.mark();
    m68k_registry_lookup(0x05305C)(r);
    const uint64_t apply = 18 + 20 + (4 + 20) + 16 + 20 + (12 + 16 + 10) + 16 + 16 + (4 + 20) +
                           20 + 16;
    const uint64_t check = 18 + (16 + 8) + 16 + 16 + (12 + 8 + 16) + (12 + 8) + apply + (4 + 16);
    const uint64_t after = (12 + 8 + 20) + 16 + 20 + (20 + 62) + 16;
    EXPECT_EQ(t.h.cycles(), (16 + 8) + check + services + (4 + 8) + after);
    EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x84 + 0xC0);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x05);
}

} // namespace
