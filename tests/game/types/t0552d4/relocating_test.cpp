// The relocating blocks of the largest structure on a planted state table: the cluster at its
// fixed place, the single block set-ups, the delayed-hit states (no damage step while the
// countdown runs, the report of a destroying hit), the relocations with their footprint and
// full hit points, and the vanish.
#include <tuple>

#include "tests/game/types/t0552d4/fixture.h"

using namespace big_test;

namespace {

constexpr uint32_t block = own_slot(0);

// The attribute that the call after `attr_step` = s shows: the table's low bytes 0x11-0x44.
uint8_t attr_after(uint16_t s) { return uint8_t(0x11 * (((s + 2) & 6) / 2 + 1)); }

// A grid window that holds every fixed place of these blocks.
void grid_over_the_places(FamilyTest& t) {
    t.h.ram.w16(grid::grid_origin_x, 4600);
    t.h.ram.w16(grid::grid_origin_y, 700);
}

// The cluster stands at (4884, 800) with the reaction word 0xF940; its pieces on the diagonal
// at (4860, 824) and (4836, 848) in 0x224 and 0x228, each with its draw key; a full pool leaves
// the second piece out.
TEST(LargestStructureRelocating, ClusterSetupPlacesADiagonalAtItsFixedPlace) {
    for (uint16_t room : {24, 2}) {
        SCOPED_TRACE(room);
        StructureRom rom(room);
        rom.at(0x04, 0x056FE0);
        FamilyTest t(rom);
        put_object(block, 0x04, 1, 300, 120);
        run(block);
        EXPECT_EQ(t.h.ram.r32(block + slot::link), block);
        EXPECT_EQ(t.h.ram.r16(block + slot::reaction_select), 0xF940);
        EXPECT_EQ(t.h.ram.r8(block + 0x44), 0x07);
        EXPECT_EQ(t.h.ram.r8(block + slot::last_published), 0x07);
        EXPECT_EQ(t.h.ram.r8(block + slot::notify_event) & 0x80, 0x80);
        EXPECT_EQ(t.h.ram.r16(block + slot::x), 4884);
        EXPECT_EQ(t.h.ram.r16(block + slot::y), 800);
        EXPECT_EQ(t.h.ram.r16(block + slot::state), 0x220);
        EXPECT_EQ(t.h.ram.r16(block + slot::draw_key), 800);
        struct Piece {
            uint16_t state, x, y;
        } pieces[] = {{0x224, 4860, 824}, {0x228, 4836, 848}};
        for (const Piece& p : pieces) {
            uint32_t s = own_in_state(p.state);
            if (room == 2 && p.state == 0x228) {
                EXPECT_EQ(s, 0u);
                continue;
            }
            ASSERT_NE(s, 0u) << p.state;
            EXPECT_EQ(t.h.ram.r32(s + slot::link), block);
            EXPECT_EQ(t.h.ram.r32(s + slot::x), uint32_t(p.x) << 16);
            EXPECT_EQ(t.h.ram.r32(s + slot::y), uint32_t(p.y) << 16);
            EXPECT_EQ(t.h.ram.r16(s + slot::draw_key), p.y);
        }
    }
}

// The block set-ups: (X, 1024), sprite 0x0E0A, countdown 1, the hit points kept in +0x25, the
// hit count word 0x2002, linked to itself, flash sprite 0x0E09, the footprint stamped, state S;
// neither the attribute nor the draw key is touched.
TEST(LargestStructureRelocating, BlockSetUpsStandInTheGridWithTheirHitPointsKept) {
    const std::tuple<uint32_t, uint16_t, uint16_t> cases[] = {{0x0571FA, 4749, 0xB0},
                                                             {0x0573A4, 4789, 0xC0}};
    for (auto [routine, x, state] : cases) {
        SCOPED_TRACE(routine);
        StructureRom rom;
        rom.at(0x04, routine);
        FamilyTest t(rom);
        grid_over_the_places(t);
        put_object(block, 0x04, 7, 300, 120);
        t.h.ram.w8(block + slot::sprite_attr, 0x5A);
        t.h.ram.w16(block + slot::draw_key, 0x0123);
        run(block);
        EXPECT_EQ(t.h.ram.r16(block + slot::x), x);
        EXPECT_EQ(t.h.ram.r16(block + slot::y), 1024);
        EXPECT_EQ(t.h.ram.r16(block + slot::sprite_code), 0x0E0A);
        EXPECT_EQ(t.h.ram.r16(block + slot::countdown), 1);
        EXPECT_EQ(t.h.ram.r8(block + 0x25), 7);
        EXPECT_EQ(t.h.ram.r16(block + 0x46), 0x2002);
        EXPECT_EQ(t.h.ram.r32(block + slot::link), block);
        EXPECT_EQ(t.h.ram.r16(block + slot::flash_source), 0x0E09);
        EXPECT_TRUE(stamped_at(x, 1024));
        EXPECT_EQ(t.h.ram.r16(block + slot::state), state);
        EXPECT_EQ(t.h.ram.r8(block + slot::sprite_attr), 0x5A);
        EXPECT_EQ(t.h.ram.r16(block + slot::draw_key), 0x0123);
    }
}

// The delayed-hit states: while the countdown runs only the attribute cycles (no cooldown, hit
// point, score or sound change); from the call in which it runs out the block shows 0x0E08 and
// the damage step runs on every call; a surviving hit reports nothing, the destroying hit once.
TEST(LargestStructureRelocating, DelayedHitTakesHitsOnlyOnceTheCountdownHasRunOut) {
    const std::pair<uint32_t, bool> routines[] = {
        {0x057074, true},  {0x057108, true},  {0x057192, true},
        {0x057234, false}, {0x0572BA, false}, {0x057340, false},
        {0x0573DE, false}, {0x057464, false}, {0x0574EA, false}};
    for (auto [routine, keyed] : routines) {
        for (uint16_t entry : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << std::hex << routine << " entry " << entry);
            StructureRom rom;
            rom.at(0x10, routine);
            FamilyTest t(rom);
            put_object(block, 0x10, 1, 300, 150);
            t.h.ram.w32(block + slot::link, block);
            t.h.ram.w8(block + slot::reaction_armed, 0x40); // reports are counted in +0x47
            t.h.ram.w16(block + slot::countdown, entry);
            t.h.ram.w16(block + slot::sprite_code, 0x0E0A);
            t.h.ram.w16(block + slot::flash_source, 0x0E09);
            t.h.ram.w16(block + slot::draw_key, 0x0123);
            t.h.ram.w16(block + 0x32, 0xFFFC);
            link_hitter(block, 1, 1);
            uint16_t step = 0xFFFC;
            auto call = [&] {
                run(block);
                EXPECT_EQ(t.h.ram.r8(block + slot::sprite_attr), attr_after(step));
                step = uint16_t(step + 2);
            };
            if (entry == 1) {
                call();
                EXPECT_EQ(t.h.ram.r16(block + slot::draw_key), keyed ? 150 : 0x0123);
                EXPECT_EQ(t.h.ram.r16(block + slot::sprite_code), 0x0E0A);
                EXPECT_EQ(t.h.ram.r16(block + slot::hit_cooldown), 0);
                EXPECT_EQ(t.h.ram.r8(block + slot::hit_points), 1);
                EXPECT_EQ(sounds(0x30), 0u);
                EXPECT_EQ(score_of_player_1(), 0u);
            }
            call(); // 1 - 1: alive
            EXPECT_EQ(t.h.ram.r16(block + slot::sprite_code), 0x0E08);
            EXPECT_EQ(t.h.ram.r16(block + slot::countdown), 0);
            EXPECT_EQ(t.h.ram.r8(block + slot::hit_points), 0);
            EXPECT_EQ(t.h.ram.r16(block + slot::flash_code), 0x0E09);
            EXPECT_EQ(sounds(0x30), 1u);
            EXPECT_EQ(t.h.ram.r8(block + slot::hit_count), 0);
            for (int k = 0; k < 3; ++k) call(); // the damage step's cooldown 3, 2, 1
            EXPECT_EQ(sounds(0x30), 1u);
            EXPECT_EQ(t.h.ram.r16(block + slot::state), 0x10);
            call(); // destroyed
            EXPECT_EQ(t.h.ram.r16(block + slot::state), 0xD0);
            EXPECT_EQ(t.h.ram.r16(block + slot::countdown), 1);
            EXPECT_EQ(t.h.ram.r16(block + slot::sprite_code), 0x0E0A);
            EXPECT_EQ(sounds(0x3E), 1u);
            EXPECT_EQ(t.h.ram.r8(block + slot::hit_count), 1);
        }
    }
}

// A relocation moves the footprint to its place, restores the hit points saved in +0x25 and
// leaves countdown 1 and state S; entered with countdown 1 it acts on its second call, with 0
// on its first; only the integer words of x and y change.
TEST(LargestStructureRelocating, RelocationRestoresTheSavedHitPointsAtItsNewPlace) {
    struct Case {
        uint32_t routine;
        uint16_t x, y, state;
    } cases[] = {{0x0570BA, 4860, 824, 0xA4},
                 {0x057144, 4836, 848, 0xA8},
                 {0x05726C, 4749, 1056, 0xB4},
                 {0x0572F2, 4749, 1088, 0xB8}};
    for (const Case& c : cases) {
        for (uint16_t entry : {1, 0}) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.routine << " entry " << entry);
            StructureRom rom;
            rom.at(0x04, 0x0571FA).at(0xB0, c.routine);
            FamilyTest t(rom);
            grid_over_the_places(t);
            put_object(block, 0x04, 9);
            run(block); // set up at (4749, 1024) with 9 hit points kept
            ASSERT_TRUE(stamped_at(4749, 1024));
            t.h.ram.w8(block + slot::hit_points, 2);
            t.h.ram.w16(block + slot::countdown, entry);
            t.h.ram.w16(block + slot::sprite_code, 0x0E08);
            t.h.ram.w16(block + slot::x + 2, 0x8000);
            t.h.ram.w16(block + 0x32, 0);
            if (entry == 1) {
                run(block);
                EXPECT_EQ(t.h.ram.r8(block + slot::sprite_attr), 0x22);
                EXPECT_EQ(t.h.ram.r16(block + slot::state), 0xB0);
                EXPECT_TRUE(stamped_at(4749, 1024));
            }
            run(block);
            EXPECT_EQ(t.h.ram.r8(block + slot::sprite_attr), entry == 1 ? 0x33 : 0x22);
            EXPECT_FALSE(stamped_at(4749, 1024));
            EXPECT_TRUE(stamped_at(c.x, c.y));
            EXPECT_EQ(t.h.ram.r32(block + slot::x), uint32_t(c.x) << 16 | 0x8000);
            EXPECT_EQ(t.h.ram.r32(block + slot::y), uint32_t(c.y) << 16);
            EXPECT_EQ(t.h.ram.r16(block + slot::sprite_code), 0x0E0A);
            EXPECT_EQ(t.h.ram.r16(block + slot::countdown), 1);
            EXPECT_EQ(t.h.ram.r8(block + slot::hit_points), 9);
            EXPECT_EQ(t.h.ram.r16(block + slot::state), c.state);
        }
    }
}

// The vanish removes the footprint and frees the slot in the same call, on its second call from
// countdown 1; the slot's other fields stay as they were.
TEST(LargestStructureRelocating, VanishRemovesTheFootprintAndFreesTheSlot) {
    for (uint32_t routine : {0x0571CEu, 0x057378u}) {
        SCOPED_TRACE(routine);
        StructureRom rom;
        rom.at(0x04, 0x0573A4).at(0xC0, routine);
        FamilyTest t(rom);
        grid_over_the_places(t);
        put_object(block, 0x04, 5);
        run(block);
        ASSERT_TRUE(stamped_at(4789, 1024));
        run(block);
        EXPECT_EQ(t.h.ram.r16(block + slot::handler_id), own_type);
        EXPECT_TRUE(stamped_at(4789, 1024));
        run(block);
        EXPECT_EQ(t.h.ram.r16(block + slot::handler_id), 0);
        EXPECT_FALSE(stamped_at(4789, 1024));
        EXPECT_EQ(t.h.ram.r16(block + slot::draw_key), 0x2FFF); // attribute 0x33's band
        EXPECT_EQ(t.h.ram.r16(block + slot::state), 0xC0);
        EXPECT_EQ(t.h.ram.r8(block + slot::hit_points), 5);
        EXPECT_EQ(t.h.ram.r16(block + slot::x), 4789);
    }
}

} // namespace
