// The column and pair groups of the composite enemy 0x0598C2 on a planted state table: the
// builders with their pieces, companions, masks and footprints, the waiting column pieces, the
// member states that report a destroyed member, and the expiry.
#include "tests/game/types/t0598c2/fixture.h"

using namespace composite_test;

namespace {

constexpr uint32_t parent = own_slot(0);

CompositeRom group_rom(uint16_t child_count = 32) {
    CompositeRom r(child_count);
    r.record(0x3DB0, 3, 5, own_type, 0x0909).record(0x3D60, 6, 7);
    return r;
}

void put_parent(uint16_t state) {
    put_object(parent, state, 4, 200, 100);
    ram_write16(parent + slot::sprite_code, 0x0C40);
    ram_write8(parent + slot::spawn_param, 0x21);
}

// The column: the parent in 0x40 with mask 0x0F, its footprint and flash sprite S + 1; three
// pieces 16, 32 and 48 pixels below it on the x of their record, waiting in 0x1A4, 0x1A8 and
// 0x1AC with sprite 0xDF3, the parent's word +0x10 and flash sprite, each with its draw key.
TEST(Composite0598C2Groups, ColumnBuilderMakesThreeWaitingPiecesBelow) {
    CompositeRom rom = group_rom();
    rom.at(table_0598c2, 0x04, 0x059AFE);
    FamilyTest t(rom);
    put_parent(0x04);
    run_0598c2(parent);
    EXPECT_EQ(t.h.ram.r32(parent + slot::link), parent);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), 0x0F) << "reported to itself";
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x40);
    EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0x0C41);
    EXPECT_TRUE(stamped_at(200, 100));
    for (uint16_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        uint32_t p = linked_in_state(parent, uint16_t(0x1A0 + 4 * k));
        ASSERT_NE(p, 0u);
        EXPECT_EQ(t.h.ram.r32(p + slot::x), 203u << 16);
        EXPECT_EQ(t.h.ram.r32(p + slot::y), uint32_t(100 + 16 * k) << 16);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0DF3);
        EXPECT_EQ(t.h.ram.r16(p + slot::spawn_param), 0x2104);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), 0x0C41);
        EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), 100 + 16 * k);
        EXPECT_FALSE(stamped_at(203, uint16_t(100 + 16 * k)));
    }
}

// The pairs: the companion 40 pixels to the side of where its record puts it, in 0x50 with its
// sprite; the parent with mask 0x07 (0x059DEA) or 0x0F (0x059F68); two pieces on the diagonal
// with the parent's sprite; no footprints. With no slot for the companion nothing changes.
TEST(Composite0598C2Groups, PairBuildersNeedTheirCompanion) {
    struct Case {
        uint32_t routine;
        int side;
        uint16_t companion_sprite;
        uint8_t mask;
        uint16_t parent_state;
    } cases[] = {{0x059DEA, 1, 0x1268, 0x07, 0x60}, {0x059F68, -1, 0x1270, 0x0F, 0x70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        {
            CompositeRom rom = group_rom();
            rom.at(table_0598c2, 0x04, c.routine);
            FamilyTest t(rom);
            put_parent(0x04);
            run_0598c2(parent);
            uint32_t comp = linked_in_state(parent, 0x50);
            ASSERT_NE(comp, 0u);
            EXPECT_EQ(t.h.ram.r16(comp + slot::handler_id), child_type);
            EXPECT_EQ(t.h.ram.r32(comp + slot::x), uint32_t(206 + 40 * c.side) << 16);
            EXPECT_EQ(t.h.ram.r32(comp + slot::y), 107u << 16);
            EXPECT_EQ(t.h.ram.r16(comp + slot::sprite_code), c.companion_sprite);
            EXPECT_EQ(t.h.ram.r16(comp + slot::flash_source), c.companion_sprite);
            EXPECT_EQ(t.h.ram.r8(parent + 0x44), c.mask);
            EXPECT_EQ(t.h.ram.r16(parent + slot::state), c.parent_state);
            EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0x0C41);
            EXPECT_EQ(t.h.ram.r16(parent + slot::draw_key), 100);
            for (int k = 1; k <= 2; ++k) {
                uint32_t p = linked_in_state(parent, uint16_t(c.parent_state + 4 * k));
                ASSERT_NE(p, 0u);
                EXPECT_EQ(t.h.ram.r32(p + slot::x), uint32_t(200 + 16 * k * c.side) << 16);
                EXPECT_EQ(t.h.ram.r32(p + slot::y), uint32_t(100 + 16 * k) << 16);
                EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0C40);
                EXPECT_EQ(t.h.ram.r16(p + slot::spawn_param), 0x2104);
                EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), 0x0C41);
                EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), 100 + 16 * k);
            }
            EXPECT_FALSE(stamped_at(200, 100));
        }
        {
            CompositeRom rom = group_rom();
            rom.at(table_0598c2, 0x04, c.routine);
            FamilyTest t(rom);
            put_parent(0x04);
            fill_child_pool();
            run_0598c2(parent, 2);
            EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x04);
            EXPECT_EQ(t.h.ram.r32(parent + slot::link), 0u);
            EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0);
            EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0);
            EXPECT_EQ(linked_in_state(parent, uint16_t(c.parent_state + 4)), 0u);
        }
    }
}

// A waiting piece does nothing while its bit of the parent's mask is set; when it is clear it
// stands in the grid with sprite 0xDF2 and the state 0x160 lower. Its first damage step only
// ends the cooldown 1; the next shows flash_source - 1 and takes the hit.
TEST(Composite0598C2Groups, WaitingPieceTakesItsTurnWhenItsBitClears) {
    struct Case {
        uint32_t routine;
        uint8_t bit;
    } cases[] = {{0x059C0C, 0x01}, {0x059C40, 0x02}, {0x059C74, 0x04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom = group_rom();
        rom.at(table_0598c2, 0x1A8, c.routine).at(table_0598c2, 0x48, 0x059CF4);
        FamilyTest t(rom);
        put_parent(0x40);
        t.h.ram.w8(parent + 0x44, 0x0F);
        uint32_t p = own_slot(2);
        put_member(p, 0x1A8, parent, 1, 0x0DF3, 0x0C41);
        t.h.ram.w16(p + slot::x, 150);
        run_0598c2(p, 2);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x1A8);
        EXPECT_FALSE(stamped_at(150, 100));
        t.h.ram.w8(parent + 0x44, uint8_t(0x0F & ~c.bit));
        run_0598c2(p);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x48);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0DF2);
        EXPECT_EQ(t.h.ram.r16(p + 0x3C), 1);
        EXPECT_TRUE(stamped_at(150, 100));
        link_hitter(p, 1, 1);
        run_0598c2(p);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0DF2);
        EXPECT_EQ(sounds(0x30), 0u);
        run_0598c2(p);
        EXPECT_EQ(sounds(0x30), 1u);
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 0);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_code), 0x0C41);
    }
}

// A destroyed member clears its bit in the owner's mask and sets it in the owner's destroyed
// bits in the same call: the parent's through the link for bits 1 to 3, its own bytes for bit 0
// even when its link names another slot. Then it expires on the second call: the next sprite,
// the footprint lifted and the final state.
TEST(Composite0598C2Groups, DestroyedMemberReportsAndExpiresOnTheSecondCall) {
    struct Case {
        uint32_t hit, expire;
        uint8_t bit;
        uint16_t final_state;
    } cases[] = {
        {0x059CA8, 0x059D40, 0x01, 0x100}, {0x059CCC, 0x059D66, 0x02, 0},
        {0x059CF4, 0x059D8A, 0x04, 0},     {0x059D1A, 0x059DAE, 0x08, 0},
        {0x059EC2, 0x059D66, 0x01, 0},     {0x05A05A, 0x059D66, 0x02, 0},
        {0x05A220, 0x059D66, 0x04, 0},     {0x059EDC, 0x059D66, 0x02, 0},
        {0x059EFA, 0x059D66, 0x04, 0},     {0x05A040, 0x059D66, 0x01, 0},
        {0x05A078, 0x059D66, 0x04, 0},     {0x05A1E8, 0x059D66, 0x01, 0},
        {0x05A202, 0x059D66, 0x02, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        CompositeRom rom = group_rom();
        rom.at(table_0598c2, 0x44, c.hit).at(table_0598c2, 0xC4, c.expire);
        FamilyTest t(rom);
        put_parent(0x40);
        t.h.ram.w8(parent + 0x44, 0x0F);
        uint32_t m = own_slot(3);
        put_member(m, 0x44, parent, 0, 0x0DF2, 0x0C41);
        t.h.ram.w8(m + 0x44, 0x0F);
        t.h.ram.w8(m + 0x4C, 0x30);
        t.h.ram.w16(m + slot::x, 150);
        t.h.ram.w8(m + slot::reaction_armed, 0x10);
        t.h.ram.w8(parent + slot::reaction_armed, 0x10);
        grid_stamp_footprint(0xE0, m);
        link_hitter(m, 1, 2);
        run_0598c2(m);
        uint32_t owner = c.bit == 0x01 ? m : parent;
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0xC4);
        EXPECT_EQ(t.h.ram.r8(owner + 0x44), uint8_t(0x0F & ~c.bit));
        EXPECT_EQ(t.h.ram.r8(owner + 0x4C) & c.bit, c.bit);
        EXPECT_EQ(t.h.ram.r8(parent + slot::last_published),
                  c.bit == 0x01 ? 0x0F : uint8_t(0x0F & ~c.bit))
            << "reported to the parent in the same call";
        if (c.bit != 0x01) EXPECT_EQ(t.h.ram.r8(m + 0x44), 0x0F);
        else EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
        unlink_hitter(m);
        run_0598c2(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0xC4);
        EXPECT_TRUE(stamped_at(150, 100));
        run_0598c2(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.final_state);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0C40 + 2 + 1);
        EXPECT_FALSE(stamped_at(150, 100));
    }
}

} // namespace
