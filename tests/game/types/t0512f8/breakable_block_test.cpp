// The breakable block 0x053EE6 on planted state tables and spawn records: its set-up, the hits
// spaced by the link timer, the break on hit n + 1 and the last effect child from the freed
// slot.
#include "tests/game/types/t0512f8/fixture.h"

using namespace hp_test;

namespace {

constexpr uint32_t table = 0x053EF8;

FamilyRom block_rom(uint16_t child_count = 32) {
    FamilyRom r(child_count);
    // a: set-up 0x04, take hits 0x08, break 0x0C; b: set-up 0x14, take hits 0x18, break 0x1C.
    r.state(table, 0x04, 0x053F1C).state(table, 0x08, 0x053F54).state(table, 0x0C, 0x053FCA);
    r.state(table, 0x14, 0x054026).state(table, 0x18, 0x05405E).state(table, 0x1C, 0x0540D4);
    r.state(table, 0x00, 0x053EF6).state(table, 0x10, 0x004BFC);
    r.record(0x3000).record(0x2710).record(0x2940);
    // Flash lists of three codes each.
    r.rom.put16(0x05401C, 0x0A01).put16(0x05401E, 0x0A02).put16(0x054020, 0x0A03);
    r.rom.put16(0x054126, 0x0B01).put16(0x054128, 0x0B02).put16(0x05412A, 0x0B03);
    return r;
}

TEST(BreakableBlock053EE6, SetUpSpawnsItsEffectChildThenEntersTheGrid) {
    struct Case {
        uint16_t setup, take_hits, word_48;
    } cases[] = {{0x04, 0x08, 0x18}, {0x14, 0x18, 0x1C}};
    for (const Case& c : cases) {
        FamilyRom rom = block_rom();
        FamilyTest t(rom);
        put_object(object, c.setup, 3, 200, 420);
        t.h.ram.w16(object + 0x50, 0x0066);
        t.h.ram.w16(object + 0x32, 0x7777);
        object_053EE6_update(object);
        uint32_t child = child_of(0x3000);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(t.h.ram.r16(child + slot::state), 0x0066);
        EXPECT_EQ(t.h.ram.r16(object + 0x34), 0x0066);
        EXPECT_EQ(t.h.ram.r16(object + 0x36), 4);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.take_hits);
        EXPECT_EQ(t.h.ram.r16(object + 0x48), c.word_48);
        EXPECT_EQ(t.h.ram.r16(object + 0x32), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 420);
        EXPECT_TRUE(stamped_at(200, 420));
    }
}

TEST(BreakableBlock053EE6, SetUpWaitsOutsideTheGridWhileThePoolIsFull) {
    FamilyRom rom = block_rom();
    FamilyTest t(rom);
    put_object(object, 0x04, 3);
    fill_child_pool();
    object_053EE6_update(object);
    object_053EE6_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x04);
    EXPECT_FALSE(stamped_at(200, 100));
    ram_write16(child_slot(5), 0);
    object_053EE6_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x08);
    EXPECT_TRUE(stamped_at(200, 100));
}

// With n hit points the block breaks on hit n + 1, each hit six calls after the one before;
// 17 calls after the break it leaves the grid, frees its slot and spawns a last child with
// +0x30 = 8 from the freed slot.
TEST(BreakableBlock053EE6, BreaksOnHitNPlusOneAndFreesItselfSeventeenCallsLater) {
    struct Case {
        uint16_t take_hits, breaking;
        uint8_t hit_points;
    } cases[] = {{0x08, 0x0C, 0}, {0x08, 0x0C, 1}, {0x18, 0x1C, 4}};
    for (const Case& c : cases) {
        FamilyRom rom = block_rom();
        FamilyTest t(rom);
        put_object(object, c.take_hits - 4, c.hit_points);
        t.h.ram.w16(object + 0x50, 0x0044);
        object_053EE6_update(object); // set-up
        link_hitter(object);
        int hits = 0, call = 0, last = -100;
        while (t.h.ram.r16(object + slot::state) == c.take_hits && call < 200) {
            uint32_t before = children(0x3000);
            object_053EE6_update(object);
            ++call;
            if (children(0x3000) > before) {
                ++hits;
                if (hits > 1) {
                    EXPECT_EQ(call - last, 6);
                }
                last = call;
            }
        }
        EXPECT_EQ(hits, c.hit_points + 1);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.breaking);
        EXPECT_EQ(sounds(0x3D), uint32_t(hits));
        EXPECT_EQ(score_of_player_1(), uint32_t(hits) * points);
        EXPECT_EQ(children(0x2710), 1u);
        EXPECT_EQ(children(0x2940), 1u);
        EXPECT_EQ(t.h.ram.r16(object + 0x36), 8);
        for (uint32_t i = 0; i < 32; ++i) {
            uint32_t s = child_slot(i);
            if (ram_read16(s + slot::sprite_code) == 0x3000 && ram_read16(s + 0x30) != 0) {
                EXPECT_EQ(ram_read16(s + 0x30), 4) << "hit children";
            }
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0xFFF) << "the hit keeps the largest key";
        uint32_t before = children(0x3000);
        for (int k = 0; k < 16; ++k) object_053EE6_update(object);
        EXPECT_EQ(t.h.ram.r16(object), own_type);
        EXPECT_TRUE(stamped_at(200, 100));
        object_053EE6_update(object); // the 17th call
        EXPECT_EQ(t.h.ram.r16(object), 0);
        EXPECT_FALSE(stamped_at(200, 100));
        ASSERT_EQ(children(0x3000), before + 1);
        uint32_t last_child = child_of(0x3000);
        EXPECT_EQ(t.h.ram.r16(last_child + slot::state), 0x0044);
        EXPECT_EQ(t.h.ram.r16(last_child + 0x30), 8);
    }
}

TEST(BreakableBlock053EE6, UndrawnBlockTakesNoHitAndHoldsItsFlash) {
    FamilyRom rom = block_rom();
    FamilyTest t(rom);
    put_object(object, 0x08, 3);
    t.h.ram.w8(object + 0x44, 0x80);
    t.h.ram.w16(object + slot::sprite_code, 0x0A02);
    t.h.ram.w8(object + slot::flags, 0);
    link_hitter(object);
    object_053EE6_update(object);
    EXPECT_EQ(children(0x3000), 0u);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 3);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0A02);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 0);
}

// A hit steps the flash list from its first entry on every call; the list's end brings back
// the first code and ends the flash.
TEST(BreakableBlock053EE6, HitStartsTheFlashFromTheFirstEntry) {
    FamilyRom rom = block_rom();
    FamilyTest t(rom);
    put_object(object, 0x08, 5);
    t.h.ram.w8(object + 0x44, 0x80);
    t.h.ram.w16(object + 0x4E, 0x0104); // in the middle of a running flash
    link_hitter(object);
    object_053EE6_update(object);
    EXPECT_EQ(t.h.ram.r16(object + 0x4E), 0);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0x80);
    unlink_hitter(object);
    const uint16_t codes[] = {0x0A01, 0x0A02, 0x0A03};
    for (uint16_t code : codes) {
        object_053EE6_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), code);
        EXPECT_EQ(t.h.ram.r8(object + 0x44), 0x80);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
    }
    object_053EE6_update(object); // the terminator
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0A01);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0);
}

TEST(BreakableBlock053EE6, HitWithAFullPoolOnlyCostsAPoint) {
    FamilyRom rom = block_rom();
    FamilyTest t(rom);
    put_object(object, 0x08, 2);
    fill_child_pool();
    link_hitter(object);
    object_053EE6_update(object);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 1);
    EXPECT_EQ(sounds(0x3D), 0u);
    EXPECT_EQ(score_of_player_1(), 0u);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 5);
}

} // namespace
