// The multi-part enemy 0x0523BE on a planted state table, layout table and spawn records: the
// set-ups of the three-, five- and nine-part sets, the members' damage and mask bits, the
// waits of destroyed parents and the cycling block.
#include "game/types/t0512f8/t0512f8.h"
#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/t0512f8/fixture.h"
#include "tests/support/registered_call.h"

using namespace hp_test;

namespace {

constexpr uint32_t table = 0x0523D6;
constexpr uint32_t parent = own_slot(0);

FamilyRom multipart_rom(uint16_t own_count = 24) {
    FamilyRom r(32, own_count);
    const std::pair<uint16_t, uint32_t> states[] = {
        {0x00, 0x0523D4}, {0x04, 0x052700}, {0x08, 0x052890}, {0x0C, 0x05297C},
        {0x10, 0x0524D6}, {0x20, 0x052C32}, {0x24, 0x052C60}, {0x28, 0x052C92},
        {0x2C, 0x052CC4}, {0x58, 0x052AE0}, {0x5C, 0x052B32}, {0x60, 0x052AE0},
        {0x64, 0x052B32}, {0x68, 0x052AE0}, {0x6C, 0x052B32}, {0x70, 0x052CF6},
        {0x74, 0x052D0A}, {0x78, 0x052B16}, {0x7C, 0x052B68}, {0x80, 0x052BBC},
        {0x84, 0x052BBC}, {0x34, 0x052BBC}, {0x38, 0x052BBC}, {0xC0, 0x052B88}, {0xC4, 0x052D3A},
        {0xD0, 0x05250E},
        {0xD4, 0x052514}, {0xD8, 0x052534}, {0xDC, 0x052562}, {0xE0, 0x052568},
        {0xE4, 0x052588}, {0xE8, 0x0525B6}, {0xEC, 0x0525BC}, {0xF0, 0x0525DE},
        {0xF4, 0x05260C}, {0xF8, 0x052612}, {0xFC, 0x052634},
    };
    for (auto [s, routine] : states) r.state(table, s, routine);
    r.record(0x2D90, 0, 6, own_type);
    for (uint16_t rec : {0x2620, 0x2630, 0x2640, 0x2650, 0x25C0, 0x3000}) r.record(rec);
    // Nine-part layout: piece k at (+8k, +k), colour 0x200 + k, state 0x30 + 4k.
    for (uint16_t k = 1; k <= 9; ++k) {
        uint32_t e = 0x052A28 + 8 * k;
        r.rom.put16(e, uint16_t(8 * k)).put16(e + 2, k).put16(e + 4, uint16_t(0x200 + k));
        r.rom.put16(e + 6, uint16_t(0x30 + 4 * k));
    }
    // The nine-part pieces' footprint 0x260: one cell, mask bit 1.
    uint32_t f = services::footprint_table + 0x260;
    r.rom.put16(f + 8, 2).put32(f + 0x0C, 0x0A0010);
    r.rom.put8(0x0A0010, 0x77);
    return r;
}

void run(uint32_t s, int calls = 1) {
    for (int k = 0; k < calls; ++k) {
        uint32_t a0 = s;
        multipart_enemy_0523BE_update(a0);
    }
}

// Slots of the own type in group 2 other than the parent, from the last slot down.
uint32_t member(uint32_t n) { return own_slot(23 - n); }

// Number of grid cells of level 0 with a footprint byte.
uint32_t stamped_cells() {
    uint32_t n = 0;
    for (uint32_t a = 0xFFC000; a < 0x1000000; a += 4) n += ram_read8(a + 1) != 0;
    return n;
}

TEST(MultipartEnemy0523BE, FivePartSetUpLinksFiveMembersAndPublishesTheFullMask) {
    FamilyRom rom = multipart_rom();
    FamilyTest t(rom);
    put_object(parent, 0x04, 3, 200, 100);
    t.h.ram.w16(parent + slot::sprite_code, 0x0444);
    run(parent);
    EXPECT_EQ(t.h.ram.r32(parent + slot::link), parent);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x3F);
    EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), 0x3F);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x58);
    EXPECT_EQ(t.h.ram.r16(parent + 0x34), 0x140);
    EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0x71E);
    const struct {
        uint16_t dx, state, palette;
    } parts[5] = {{24, 0x5C, 0x145}, {72, 0x60, 0x14A}, {96, 0x64, 0x150},
                  {144, 0x68, 0x155}, {168, 0x6C, 0x15A}};
    for (uint32_t k = 0; k < 5; ++k) {
        uint32_t p = member(k);
        ASSERT_EQ(t.h.ram.r16(p), own_type);
        EXPECT_EQ(t.h.ram.r32(p + slot::link), parent);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), 200 + parts[k].dx);
        EXPECT_EQ(t.h.ram.r16(p + slot::y), 106);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0444);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), 0x71E);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), parts[k].state);
        EXPECT_EQ(t.h.ram.r16(p + 0x34), parts[k].palette);
        EXPECT_TRUE(stamped_at(200 + parts[k].dx, 106));
    }
    EXPECT_TRUE(stamped_at(200, 100));
}

// A part spawn that finds the pool full is skipped with its steps and footprint; the parent's
// mask keeps the bit, so the destroyed parent waits hidden.
TEST(MultipartEnemy0523BE, SetUpSkipsAPartThePoolCannotHoldAndItsBitStays) {
    FamilyRom rom = multipart_rom(3); // the parent and two parts
    FamilyTest t(rom);
    put_object(parent, 0x08, 0, 200, 100);
    run(parent);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r16(own_slot(2) + slot::state), 0x24);
    EXPECT_EQ(t.h.ram.r16(own_slot(1) + slot::state), 0x28);
    EXPECT_EQ(stamped_cells(), 3u) << "the parent and two parts";
    // Destroy the parent and both parts; bit 3 stays and the parent keeps its slot.
    for (uint32_t s : {parent, own_slot(1), own_slot(2)}) {
        t.h.ram.w8(s + slot::flags, slot_flag::drawn);
        link_hitter(s, 1, 1);
        run(s, 2);
        unlink_hitter(s);
    }
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x08);
    t.h.ram.w16(parent + slot::state, 0xC0);
    run(parent, 10);
    EXPECT_EQ(t.h.ram.r16(parent), own_type);
}

// The three set-ups on a pool of the parent and two parts, with a non-object of the enemy's
// type at ROM 0 placed on the grid: the parts that find no slot are left out, and the only
// grid cells that change are those of the parent and of the parts made (the nine parts stamp
// none).
TEST(MultipartEnemy0523BE, PartsLeftOutStampNoFootprint) {
    struct Case {
        uint16_t state;
        uint32_t stamped;
    } cases[] = {{0x04, 3}, {0x08, 3}, {0x0C, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = multipart_rom(3);
        failed_spawn::put_non_object(rom.rom, own_type, 300, 300);
        FamilyTest t(rom);
        put_object(parent, c.state, 0, 200, 100);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        run(parent);
        EXPECT_EQ(t.h.ram.r16(own_slot(1)), own_type) << c.state;
        EXPECT_EQ(t.h.ram.r16(own_slot(2)), own_type) << c.state;
        const auto slots = failed_spawn::pool_slots(own_first, 3);
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), c.stamped) << c.state;
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << c.state;
        EXPECT_FALSE(stamped_at(300, 300)) << c.state;
    }
}

// The five destroyed states name the bit they clear: 0xA8 bit 0 ... 0xBC bit 5, through both
// copies of the hit state.
TEST(MultipartEnemy0523BE, FivePartDestroyedStatesClearMaskBitsZeroToFive) {
    for (uint16_t bit = 0; bit < 6; ++bit) {
        FamilyRom rom = multipart_rom();
        FamilyTest t(rom);
        uint32_t m = bit == 0 ? parent : member(bit);
        if (bit != 0) put_object(parent, 0xC0);
        put_object(m, uint16_t(0x58 + 4 * bit), 0);
        t.h.ram.w8(parent + 0x44, 0x3F);
        t.h.ram.w32(m + slot::link, parent);
        t.h.ram.w16(m + 0x34, uint16_t(0x140 + bit));
        t.h.ram.w16(m + slot::sprite_code, 0x0500);
        link_hitter(m, 1, 1);
        run(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0xA8 + 4 * bit);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), uint8_t(0x3F & ~(1u << bit))) << bit;
        EXPECT_TRUE(palette_hi_shows(uint16_t(0xC140 + bit)));
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0501);
        EXPECT_EQ(t.h.ram.r16(m + slot::countdown), 1);
        EXPECT_EQ(sounds(0x30), 1u);
        EXPECT_EQ(sounds(0x3E), 1u);
    }
}

// Hits every call count one in four; two hits whose damage sums to the hit points leave 0,
// the next destroys; an undrawn member takes none.
// The three-part hit states: the destroying hit loads the member's two colours and clears its
// bit, the parent's own bit 0 and the parts' bits 1-3 in the parent's mask.
TEST(MultipartEnemy0523BE, ThreePartHitStatesClearTheirBitWithTheirTwoColours) {
    const struct {
        uint16_t state;
        uint32_t bit;
        uint16_t a, b;
    } cases[] = {{0x20, 0, 0x81E1, 0x81E4}, {0x24, 1, 0x81E7, 0x81EA},
                 {0x28, 2, 0x81F1, 0x81F4}, {0x2C, 3, 0x81F7, 0x81FA}};
    for (const auto& c : cases) {
        FamilyRom rom = multipart_rom();
        FamilyTest t(rom);
        uint32_t m = c.bit == 0 ? parent : member(c.bit);
        if (c.bit != 0) put_object(parent, 0xC0);
        put_object(m, c.state, 0);
        t.h.ram.w8(parent + 0x44, 0x0F);
        t.h.ram.w32(m + slot::link, parent);
        link_hitter(m, 1, 1);
        run(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.state + 0x50) << std::hex << c.state;
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), uint8_t(0x0F & ~(1u << c.bit)));
        EXPECT_TRUE(palette_lo_shows(c.a));
        EXPECT_TRUE(palette_lo_shows(c.b));
    }
}

TEST(MultipartEnemy0523BE, TwoHitsSummingToTheHitPointsLeaveZeroAndTheNextDestroys) {
    FamilyRom rom = multipart_rom();
    FamilyTest t(rom);
    put_object(parent, 0xC0);
    uint32_t m = member(0);
    put_object(m, 0x24, 5);
    t.h.ram.w8(parent + 0x44, 0x0F);
    t.h.ram.w32(m + slot::link, parent);
    t.h.ram.w16(m + slot::flash_source, 0x71E);
    link_hitter(m, 1, 2);
    run(m);
    EXPECT_EQ(t.h.ram.r8(m + slot::hit_points), 3);
    EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0x71E);
    t.h.ram.w8(hitter + slot::hit_points, 3);
    run(m, 3);
    EXPECT_EQ(t.h.ram.r8(m + slot::hit_points), 3) << "three calls of cooldown";
    run(m);
    EXPECT_EQ(t.h.ram.r8(m + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x24);
    t.h.ram.w8(m + slot::flags, 0);
    run(m, 8);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x24) << "not drawn: no hit";
    t.h.ram.w8(m + slot::flags, slot_flag::drawn);
    t.h.ram.w8(hitter + slot::hit_points, 1);
    run(m, 4);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x74);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0D);
    EXPECT_TRUE(palette_lo_shows(0x81E7));
    EXPECT_TRUE(palette_lo_shows(0x81EA));
    EXPECT_EQ(score_of_player_1(), 3 * points);
    // The destroyed member frees itself on its second run.
    unlink_hitter(m);
    run(m);
    EXPECT_EQ(t.h.ram.r16(m), own_type);
    run(m);
    EXPECT_EQ(t.h.ram.r16(m), 0);
}

TEST(MultipartEnemy0523BE, DestroyedParentHidesAndWaitsForAnEmptyMask) {
    struct Case {
        uint16_t state, wait_state;
        uint8_t heading;
        uint32_t follow_ups;
    } cases[] = {{0x70, 0xC0, 0, 0}, {0x7C, 0xC4, 0, 1}, {0x7C, 0xC4, 0xFF, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = multipart_rom();
        FamilyTest t(rom);
        put_object(parent, c.state, 0, 300, 120);
        t.h.ram.w8(parent + 0x44, 0x02);
        t.h.ram.w8(parent + slot::heading, c.heading);
        t.h.ram.w16(parent + slot::countdown, 1);
        t.h.ram.w16(parent + slot::sprite_code, 0x0500);
        run(parent, 2);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), c.wait_state);
        EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0);
        run(parent, 5);
        EXPECT_EQ(t.h.ram.r16(parent), own_type);
        t.h.ram.w8(parent + 0x44, 0);
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent), 0);
        EXPECT_EQ(t.h.ram.r16(parent + slot::draw_key), 0xFFF);
        EXPECT_EQ(children(0x3000), c.follow_ups);
        if (c.follow_ups) {
            uint32_t f = child_of(0x3000);
            EXPECT_EQ(t.h.ram.r16(f + slot::state), 0xA8);
            EXPECT_EQ(t.h.ram.r16(f + slot::x), 300) << "at the freed slot's position";
            EXPECT_EQ(t.h.ram.r16(f + slot::y), 120);
        }
    }
}

// A destroyed member frees itself on the second run after its destruction, with the largest
// draw key; the fading copies first load its colour group through list 2, the others do not.
TEST(MultipartEnemy0523BE, DestroyedMemberFreesOnItsSecondRunFadingOrNot) {
    const struct {
        uint32_t routine;
        bool fades;
    } cases[] = {{0x052B16, true}, {0x052C16, true}, {0x052D0A, false},
                 {0x052D1A, false}, {0x052D2A, false}};
    for (const auto& c : cases) {
        FamilyRom rom = multipart_rom();
        rom.state(table, 0x78, c.routine);
        FamilyTest t(rom);
        uint32_t m = member(0);
        put_object(m, 0x78, 0);
        t.h.ram.w16(m + slot::countdown, 1);
        t.h.ram.w16(m + 0x34, 0x0147);
        t.h.ram.w16(m + slot::draw_key, 0x0123);
        run(m);
        EXPECT_EQ(t.h.ram.r16(m), own_type) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(m + slot::countdown), 0);
        EXPECT_FALSE(palette_hi_shows(0x8147));
        run(m);
        EXPECT_EQ(t.h.ram.r16(m), 0) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), 0xFFF);
        EXPECT_EQ(palette_hi_shows(0x8147), c.fades) << std::hex << c.routine;
    }
}

TEST(MultipartEnemy0523BE, FreeObjectWhenClearFreesAnEmptyMaskOnItsFirstRun) {
    FamilyRom rom = multipart_rom();
    FamilyTest t(rom);
    M68kRegs r{};
    r.a[0] = parent;
    put_object(parent, 0xC0);
    free_object_when_clear(r);
    EXPECT_EQ(t.h.ram.r16(parent), 0);
    put_object(parent, 0xC0);
    t.h.ram.w8(parent + 0x44, 0x80);
    free_object_when_clear(r);
    EXPECT_EQ(t.h.ram.r16(parent), own_type);
}

// The nine pieces from the layout table; each destroyed piece counts its hitter and sets the
// bit its state names.
TEST(MultipartEnemy0523BE, NinePartPiecesSetTheirDoneBitsAndCountTheirHitters) {
    FamilyRom rom = multipart_rom();
    FamilyTest t(rom);
    put_object(parent, 0x0C, 1, 400, 200);
    t.h.ram.w32(t0512f8::piece_done_bits, 0xFFFFFFFF);
    t.h.ram.w32(t0512f8::piece_kill_counts, 0x010203FF);
    run(parent);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x30);
    EXPECT_EQ(t.h.ram.r16(parent + 0x34), 0x95);
    EXPECT_EQ(t.h.ram.r32(t0512f8::piece_done_bits), 0u);
    EXPECT_EQ(t.h.ram.r32(t0512f8::piece_kill_counts), 0u);
    EXPECT_EQ(stamped_cells(), 0u) << "no footprints at set-up";
    for (uint16_t k = 1; k <= 9; ++k) {
        uint32_t p = member(k - 1);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), 400 + 8 * k);
        EXPECT_EQ(t.h.ram.r16(p + slot::y), 200 + k);
        EXPECT_EQ(t.h.ram.r16(p + 0x34), 0x200 + k);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x30 + 4 * k);
    }
    // Pieces 1 and 2 (states 0x34 and 0x38) destroyed: 0x84 sets bit 1 and 0x88 bit 2.
    for (uint16_t k = 1; k <= 2; ++k) {
        uint32_t p = member(k - 1);
        t.h.ram.w8(p + slot::flags, slot_flag::drawn);
        link_hitter(p, uint8_t(k == 1 ? 0x03 : 0x07), 5);
        run(p);
        EXPECT_EQ(t.h.ram.r8(p + slot::spawn_param) & 1, 1);
        EXPECT_EQ(t.h.ram.r8(p + slot::flags) & slot_flag::cull_x, slot_flag::cull_x);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x80 + 4 * k);
    }
    EXPECT_EQ(t.h.ram.r32(t0512f8::piece_done_bits), 0x00000006u);
    EXPECT_EQ(t.h.ram.r8(t0512f8::piece_kill_counts + 3), 2);
    EXPECT_EQ(stamped_cells(), 2u);
}

TEST(MultipartEnemy0523BE, NinePartKillCountWrapsAndTheBitIndexWrapsModuloThirtyTwo) {
    FamilyRom rom = multipart_rom();
    FamilyTest t(rom);
    uint32_t p = member(0);
    put_object(p, 0x80, 0);
    t.h.ram.w16(p + slot::state, 0x80);
    t.h.ram.w8(t0512f8::piece_kill_counts + 1, 0xFF);
    link_hitter(p, 0x01, 1);
    // State 0x80 destroyed is 0xD0: ((0xD0 - 0x80) >> 2) & 31 = 20.
    run(p);
    EXPECT_EQ(t.h.ram.r8(t0512f8::piece_kill_counts + 1), 0);
    EXPECT_EQ(t.h.ram.r32(t0512f8::piece_done_bits), 1u << 20);
}

// One cycle of the block: four heights, each with its break, hide and reappearance; the first
// drop is the one the set-up drew, later drops 0x25C0.
TEST(MultipartEnemy0523BE, CyclingBlockRunsItsFourHeightsAndRestoresItsHitPoints) {
    FamilyRom rom = multipart_rom();
    FamilyTest t(rom);
    t.h.ram.w16(grid::grid_origin_y, 2048);
    put_object(parent, 0x10, 1, 500, 0);
    t.h.ram.w16(core::random_seed, 0x61D7 + 2); // the step leaves 2: record 0x2640
    run(parent);
    EXPECT_EQ(t.h.ram.r16(parent + 0x30), 0x2640);
    EXPECT_EQ(t.h.ram.r8(parent + 0x45), 1);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0xD0);
    const uint16_t heights[5] = {2135, 2183, 2231, 2279, 2135};
    link_hitter(parent, 1, 1);
    t.h.ram.w8(parent + slot::flags, 0); // the block does not look at being drawn
    for (int h = 0; h < 4; ++h) {
        EXPECT_EQ(t.h.ram.r16(parent + slot::y), heights[h]);
        uint16_t take = uint16_t(0xD0 + 12 * h);
        int calls = 0;
        while (t.h.ram.r16(parent + slot::state) == take && calls < 50) {
            run(parent);
            ++calls;
        }
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), take + 4);
        EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0x71D);
        EXPECT_FALSE(stamped_at(500, heights[h]));
        uint32_t drop = child_of(h == 0 ? 0x2640 : 0x25C0);
        ASSERT_NE(drop, 0u);
        EXPECT_EQ(t.h.ram.r16(drop + 0x48), 0x20);
        EXPECT_EQ(t.h.ram.r16(drop + slot::hit_cooldown), 0x30);
        EXPECT_EQ(t.h.ram.r16(drop + slot::y), heights[h] + 32);
        run(parent, 2);
        EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), take + 8);
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent + slot::y), heights[h]) << "reappears on its second run";
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent + slot::y), heights[h + 1]);
        EXPECT_EQ(t.h.ram.r8(parent + slot::hit_points), 1);
        EXPECT_TRUE(stamped_at(500, heights[h + 1]));
        EXPECT_EQ(ram_read16(parent + slot::state), h == 3 ? 0xD0 : take + 12);
        ram_write16(drop, 0);
    }
    EXPECT_EQ(children(0x25C0), 0u);
    EXPECT_EQ(score_of_player_1(), 0x2000u) << "eight hits of 100 and four awards of 300, BCD";
}

// The services a set-up calls, each timed alone on a board set up as the set-up's, in the
// set-up's order: the spawns of the part record (in the pool of the parent's group), the
// parent's notify_parent, and grid_add_object and set_draw_key_from_y on the parent and on each
// member made (the member placed first where the set-up places it).
struct SetUpServices {
    uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, a3 = 0;
    uint32_t spawn() {
        uint32_t z = 0;
        d0 = 0x2D90;
        spawn_child_object(d0, d1, parent, a1, a2, a3, z);
        return z != 0 ? 0 : a1;
    }
    void notify(uint8_t mask) {
        ram_write32(parent + slot::link, parent);
        ram_write8(parent + 0x44, mask);
        notify_parent(d0, parent, a1);
    }
    void key(uint32_t s) { set_draw_key_from_y(d6, d7, s); }
    // A member of the three or five at the parent's x + dx: in the grid, with its key.
    void place(uint32_t s, uint16_t dx) {
        ram_write16(s + slot::x, uint16_t(200 + dx));
        grid_add_object(s);
        key(s);
    }
};

// The three-, five- and nine-part set-ups alone (their state routines), on a free pool (every
// part made) and on a pool of the parent alone (no part made): the set-up's own instructions
// summed by hand beside its services, timed alone. No branch follows a part's spawn: a part
// that finds no slot charges its move.w #$2D90,d0 8 and jsr spawn_child_object 20 and nothing
// of its steps.
// setup_three (0x052890): move.l a0,$40(a0) 16, move.b #$0F,$44(a0) 16, jsr notify_parent 20;
// move.w #$20,$20(a0) 16; move.w #$71E,$30(a0) 16; jsr grid_add_object 20; bsr.w 18 to
// spawn_three_parts: jsr set_draw_key_from_y 20, each part move.w #$2D90,d0 8, jsr
// spawn_child_object 20, then (made) move.l a0,$40(a1) 16, move.w 8(a0),d0 12, addi.w #dx,d0 8,
// move.w d0,8(a1) 12, move.w $26(a0),$26(a1) 20, move.w $30(a0),$30(a1) 20, move.w
// #$24/#$28/#$2C,$20(a1) 16, exg 6, jsr grid_add_object 20, jsr set_draw_key_from_y 20, exg 6
// (156 after the spawn), rts 16; lea list,a1 12, jsr apply_palette_group_list_lo 20; rts 16.
// Own: 206 + 3 x 28 + (made) 3 x 156 = 758 free, 290 with no part.
// setup_five (0x052700): 16 + 16 + 20 as above with #$3F; move.w #$58,$20(a0) 16; move.w
// #$71E,$30(a0) 16; move.w #$140,$34(a0) 16; jsr grid_add_object 20; jsr set_draw_key_from_y
// 20; each part 8 + 20, then (made) 16 + 12 + 8 + 12 + 20 + 20 as above, move.w #state,$20(a1)
// 16, move.w #palette,$34(a1) 16, exg 6, jsr grid_add_object 20, jsr set_draw_key_from_y 20,
// exg 6 (172 after the spawn); lea list,a1 12, jsr apply_palette_group_list_hi 20; rts 16.
// Own: 188 + 5 x 28 + (made) 5 x 172 = 1188 free, 328 with no part.
// setup_nine (0x05297C): each piece 8 + 20, then (made) lea entry,a2 12, move.l a0,$40(a1) 16,
// move.w $26(a0),$26(a1) 20, move.w #$71E,$30(a1) 16, move.w 8(a0),d0 12, add.w (a2)+,d0 8,
// move.w d0,8(a1) 12, move.w $C(a0),d0 12, add.w (a2)+,d0 8, move.w d0,$C(a1) 12, move.w
// (a2)+,$34(a1) 16, move.w (a2)+,$20(a1) 16, exg 6, jsr set_draw_key_from_y 20, exg 6 (192
// after the spawn); move.l #0,piece_done_bits 28, move.l #0,piece_kill_counts 28; move.w
// #$30,$20(a0) 16; move.w #$95,$34(a0) 16; move.w #$71E,$30(a0) 16; lea list,a1 12, jsr
// apply_palette_group_list_hi 20; jsr set_draw_key_from_y 20; rts 16. Own: 172 + 9 x 28 +
// (made) 9 x 192 = 2152 free, 424 with no piece. With no part made (a pool of the parent
// alone) each set-up takes the port's own time for the parts it cannot make: their spawns and
// nothing of their steps.
TEST(MultipartEnemy0523BE, SetUpsTakeTheBoardsTimeOnAFreePoolAndOnlySpawnsForMissingParts) {
    struct Case {
        uint32_t routine;
        uint16_t state;
        uint16_t own_count;
        uint64_t own;
    } cases[] = {{0x052890, 0x08, 24, 758}, {0x052890, 0x08, 1, 290},
                 {0x052700, 0x04, 24, 1188}, {0x052700, 0x04, 1, 328},
                 {0x05297C, 0x0C, 24, 2152}, {0x05297C, 0x0C, 1, 424}};
    const uint16_t three_dx[] = {24, 48, 72};
    const uint16_t five_dx[] = {24, 72, 96, 144, 168};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << std::dec << c.own_count);
        FamilyRom rom = multipart_rom(c.own_count);
        uint64_t services = 0;
        {
            FamilyTest t(rom);
            put_object(parent, c.state, 0, 200, 100);
            SetUpServices s;
            t.h.mark();
            if (c.routine == 0x052890) {
                s.notify(0x0F);
                grid_add_object(parent);
                s.key(parent);
                for (uint16_t dx : three_dx)
                    if (uint32_t m = s.spawn()) s.place(m, dx);
                apply_palette_group_list_lo(0x05296A);
            } else if (c.routine == 0x052700) {
                s.notify(0x3F);
                grid_add_object(parent);
                s.key(parent);
                for (uint16_t dx : five_dx)
                    if (uint32_t m = s.spawn()) s.place(m, dx);
                apply_palette_group_list_hi(0x052882);
            } else {
                for (uint32_t k = 1; k <= 9; ++k)
                    if (uint32_t m = s.spawn()) s.key(m);
                apply_palette_group_list_hi(0x052A12);
                s.key(parent);
            }
            services = t.h.cycles();
        }
        FamilyTest t(rom);
        put_object(parent, c.state, 0, 200, 100);
        t.h.mark();
        call_registered(c.routine, parent);
        EXPECT_EQ(t.h.cycles(), c.own + services);
        uint32_t made = 0;
        for (uint32_t n = 1; n < c.own_count; ++n) made += t.h.ram.r16(own_slot(n)) == own_type;
        EXPECT_EQ(made, c.own_count == 1 ? 0u : c.routine == 0x05297C ? 9u :
                        c.routine == 0x052700 ? 5u : 3u);
    }
}

} // namespace
