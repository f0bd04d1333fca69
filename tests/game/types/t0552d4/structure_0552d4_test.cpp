// The two damage steps of the largest structure, called directly: the cooldown, the partner and
// its class, the damage with its borrow, the forced destruction, and the block step's attribute
// cycle, fixed sprites, footprint and kill count; and the handler's dispatch.
#include "tests/game/types/t0552d4/fixture.h"

using namespace big_test;

namespace {

constexpr uint32_t piece = own_slot(3);

struct Step {
    bool destroyed;
    uint32_t d0;
};

Step take_hit(uint32_t a, bool block = false) {
    M68kRegs r{};
    r.a[0] = a;
    r.d[0] = 0x12345678;
    bool destroyed = block ? structure_0552D4_take_block_hit(r) : structure_0552D4_take_hit(r);
    return {destroyed, r.d[0]};
}

void put_piece(FamilyTest& t, uint8_t hit_points) {
    put_object(piece, 0x10, hit_points);
    t.h.ram.w16(piece + slot::flash_source, 0x1234);
    t.h.ram.w16(piece + slot::sprite_code, 0x0100);
}

// A hit with damage equal to the hit points leaves 0 alive; the next three calls only count the
// cooldown 3, 2, 1 down with the flash shown; the fourth tests the partner again and destroys.
TEST(LargestStructureDamage, CooldownRunsThreeCallsAndTheNextDamagingHitDestroys) {
    StructureRom rom;
    FamilyTest t(rom);
    put_piece(t, 4);
    link_hitter(piece, 1, 4);
    Step s = take_hit(piece);
    EXPECT_FALSE(s.destroyed);
    EXPECT_EQ(s.d0, 0u);
    EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 0) << "0 hit points is still alive";
    EXPECT_EQ(t.h.ram.r16(piece + slot::hit_cooldown), 3);
    EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0x1234);
    EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x10);
    EXPECT_EQ(score_of_player_1(), points);
    t.h.ram.w8(hitter + slot::hit_points, 1);
    for (uint16_t left : {2, 1, 0}) {
        EXPECT_FALSE(take_hit(piece).destroyed);
        EXPECT_EQ(t.h.ram.r16(piece + slot::hit_cooldown), left);
        EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0x1234);
    }
    EXPECT_EQ(sounds(0x30), 1u);
    s = take_hit(piece);
    EXPECT_TRUE(s.destroyed);
    EXPECT_EQ(s.d0, 0xFFFFFFFFu);
    EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x10 + 0xC0);
    EXPECT_EQ(t.h.ram.r16(piece + slot::countdown), 1);
    EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x0102);
    EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 0xFF);
    EXPECT_EQ(score_of_player_1(), 2 * points);
    ASSERT_EQ(sound_log().size(), 3u);
    EXPECT_EQ(sound_log()[1].command, 0x30);
    EXPECT_EQ(sound_log()[2].command, 0x3E);
}

// Calls on which nothing is taken: no partner, a partner without a class, and a partner of no
// damage (which still flashes and scores).
TEST(LargestStructureDamage, NoPartnerOrAHarmlessOneDoesNoDamage) {
    struct Case {
        const char* what;
        bool linked;
        uint8_t hit_class, damage;
        uint16_t cooldown, flash;
        uint32_t score, hits;
    };
    const Case cases[] = {
        {"no partner", false, 1, 5, 0, 0, 0, 0},
        {"partner of class 0", true, 0, 5, 0, 0, 0, 0},
        {"partner of no damage", true, 1, 0, 2, 0x1234, points, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StructureRom rom;
        FamilyTest t(rom);
        put_piece(t, 2);
        if (c.linked) link_hitter(piece, c.hit_class, c.damage);
        for (int k = 0; k < 2; ++k)
            EXPECT_FALSE(take_hit(piece).destroyed);
        EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r16(piece + slot::hit_cooldown), c.cooldown);
        EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), c.flash);
        EXPECT_EQ(score_of_player_1(), c.score);
        EXPECT_EQ(sounds(0x30), c.hits);
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x10);
    }
}

// A destroy request waits for the running cooldown, then destroys without a score or sound
// 0x30, the object standing in as its own hitter of class 2 and owner 0x0C.
TEST(LargestStructureDamage, DestroyRequestActsWhenTheCooldownRunsOut) {
    StructureRom rom;
    FamilyTest t(rom);
    put_piece(t, 9);
    link_hitter(piece, 1, 1);
    t.h.ram.w16(piece + slot::hit_cooldown, 1);
    t.h.ram.w16(piece + slot::aux_word, 0x0001);
    EXPECT_FALSE(take_hit(piece).destroyed);
    EXPECT_EQ(t.h.ram.r16(piece + slot::aux_word), 1);
    Step s = take_hit(piece);
    EXPECT_TRUE(s.destroyed);
    EXPECT_EQ(s.d0, 0xFFFFFFFFu);
    EXPECT_EQ(t.h.ram.r16(piece + slot::aux_word), 0);
    EXPECT_EQ(t.h.ram.r32(piece + slot::hit_partner), piece);
    EXPECT_EQ(t.h.ram.r8(piece + slot::hit_class), 2);
    EXPECT_EQ(t.h.ram.r8(piece + slot::owner_players), 0x0C);
    EXPECT_EQ(t.h.ram.r16(piece + slot::hit_cooldown), 3);
    EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0xD0);
    EXPECT_EQ(t.h.ram.r16(piece + slot::countdown), 1);
    EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x0102);
    EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 9);
    EXPECT_EQ(score_of_player_1(), 0u);
    EXPECT_EQ(sounds(0x30), 0u);
    EXPECT_EQ(sounds(0x3E), 1u);
}

// The block step: the attribute from the ROM table on every call, also during the cooldown;
// the flash sprite 0x0E09 until the cooldown runs out, then 0x0E08; the destroyed sprite 0x0E0A
// with the footprint 0x10 cleared, the state 0x20 further and the kill count scored.
TEST(LargestStructureDamage, BlockStepCyclesTheAttributeAndShowsItsFixedSprites) {
    StructureRom rom;
    FamilyTest t(rom);
    t.h.ram.w16(grid::grid_origin_x, 100);
    t.h.ram.w16(grid::grid_origin_y, 50);
    put_piece(t, 1);
    t.h.ram.w8(piece + slot::flags, slot_flag::grid_level);
    M68kRegs r{};
    r.a[0] = piece;
    r.d[0] = 0x10;
    grid_stamp_footprint(r.d[0], piece);
    uint32_t cell = grid_cell_of(200, 100) + 2 + 1; // grid level 1
    ASSERT_EQ(t.h.ram.r8(cell), block_cell);
    t.h.ram.w16(t0552d4::block_kill_count, 4);
    link_hitter(piece, 1, 1);
    // attr_step 2, 4, 6, 8, 10 picks the words 1, 2, 3, 0, 1.
    const uint8_t attrs[] = {0x22, 0x33, 0x44, 0x11, 0x22};
    const uint16_t sprites[] = {0x0E08, 0x0E08, 0x0E08, 0x0E08, 0x0E08};
    const uint16_t flashes[] = {0x0E09, 0x0E09, 0x0E09, 0x0E09, 0};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        if (k == 0) {
            EXPECT_FALSE(take_hit(piece, true).destroyed);
            EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 0);
            t.h.ram.w8(hitter + slot::hit_class, 0); // no further damage until re-armed
        } else {
            EXPECT_FALSE(take_hit(piece, true).destroyed);
        }
        EXPECT_EQ(t.h.ram.r8(piece + slot::sprite_attr), attrs[k]);
        EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), sprites[k]);
        EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), flashes[k]);
    }
    t.h.ram.w8(hitter + slot::hit_class, 1);
    Step s = take_hit(piece, true);
    EXPECT_TRUE(s.destroyed);
    EXPECT_EQ(s.d0, 0xFFFFFFFFu);
    EXPECT_EQ(t.h.ram.r8(piece + slot::sprite_attr), 0x33);
    EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x0E0A);
    EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x30);
    EXPECT_EQ(t.h.ram.r16(piece + slot::countdown), 1);
    EXPECT_EQ(t.h.ram.r8(cell), 0) << "the block footprint is cleared";
    EXPECT_EQ(t.h.ram.r16(t0552d4::block_kill_count), 5);
    // Two object scores and the pieces' score of count 5.
    EXPECT_EQ(score_of_player_1(), 2 * points + 0x50000);
    ASSERT_EQ(sound_log().size(), 3u);
    EXPECT_EQ(sound_log()[2].command, 0x3E);
}

// The handler runs only routines of its set: a state naming another address leaves the slot
// as it is; the two empty states leave it too; the shared waits free a parent whose mask is 0.
TEST(LargestStructureDispatch, RunsOnlyItsOwnRoutinesAndTheSharedWaits) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        bool freed;
    };
    const Case cases[] = {
        {0x055A5C, 0, false}, {0x0552F4, 0, false}, {0x056EE4, 0, false},
        {0x056ED4, 1, false}, {0x056ED4, 0, true},  {0x056FD0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        StructureRom rom;
        rom.at(0x40, c.routine);
        FamilyTest t(rom);
        put_object(piece, 0x40, 3);
        t.h.ram.w16(piece + slot::countdown, 0);
        t.h.ram.w8(piece + 0x44, c.mask);
        std::vector<uint8_t> before(0x60);
        for (uint32_t i = 0; i < 0x60; ++i)
            before[i] = t.h.ram.r8(piece + i);
        run(piece, 2);
        EXPECT_EQ(t.h.ram.r16(piece), c.freed ? 0 : own_type);
        if (!c.freed) {
            for (uint32_t i = 0; i < 0x60; ++i)
                EXPECT_EQ(t.h.ram.r8(piece + i), before[i]) << i;
        }
    }
}

} // namespace
