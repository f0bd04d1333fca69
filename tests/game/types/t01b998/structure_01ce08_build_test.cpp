// Structure 0x01CE08 from its build to its end: the dispatch, the layouts of every build, the
// destroyed-part steps, the hand-over to a follow-up, the breaking pieces and the companions,
// with spawns that find their pools full.
#include <tuple>

#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/t01b998/fixture.h"
#include "tests/support/routine_stand_ins.h"

using namespace t01b998_test;

namespace {

constexpr uint32_t root = pool_slot(0);
constexpr uint32_t piece = pool_slot(1);

// Every state from 0x04 to 0x150 idles; state 0 runs `build`.
StructureRom idle_rom(uint32_t build, uint16_t count = 24, uint16_t other_count = 16,
                      bool shared = false) {
    StructureRom r(count, other_count, shared);
    for (uint16_t s = 4; s <= 0x150; s += 4) r.ce08_state(s, 0x01CE28);
    r.ce08_state(0, build);
    r.rom.put16(0x01DA88, 0x0060).put16(0x01DA8A, 0x8000); // a sparse list of one colour
    return r;
}

TEST(Structure01CE08, DispatchRunsOnlyTheRoutinesOfTheSet) {
    StructureRom r;
    r.ce08_state(0x10, 0x01CE2C); // inside the table, not a routine
    r.ce08_state(0x14, 0x001704);
    r.ce08_state(0x18, 0x004BFC);
    r.ce08_state(0x1C, 0x01CE28);
    StructureTest t(r);
    put_part(root, ce08_type, 0x10);
    t.h.ram.w16(root + slot::draw_key, 0x0123);
    t.h.mark();
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0123);
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x10);
    EXPECT_GT(t.h.cycles(), 0u);
    t.h.ram.w16(root + slot::state, 0x1C);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0123);
    t.h.ram.w16(root + slot::state, 0x14);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0FFF);
    t.h.ram.w16(root + slot::state, 0x18);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(root + slot::flags), 0);
    EXPECT_EQ(t.h.ram.r8(root + slot::cull_margin), 0x10);
}

// --- builds ---------------------------------------------------------------------------------

TEST(Structure01CE08Build, EveryBuildLaysOutItsRootAndPieces) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        uint16_t root_state, flash;
        bool column, footprints;
        uint16_t states[3]; // pieces in spawn order, 0 ends
        uint32_t first_piece; // pool index of piece 1
        uint16_t palette;     // a word of the build's list, or 0
        uint32_t extras;      // objects of the other type
    } cases[] = {
        {0x01CF8A, 7, 0x64, 0x1A9, false, true, {0x68, 0x6C, 0}, 23, 0x4001, 0},
        {0x01D032, 7, 0x70, 0x1A9, false, true, {0x74, 0x78, 0}, 23, 0x4002, 0},
        {0x01D6AC, 7, 0x64, 0x1A9, false, true, {0x68, 0x6C, 0}, 23, 0x4001, 1},
        {0x01D77E, 7, 0x70, 0x1A9, false, true, {0x74, 0x78, 0}, 23, 0x4002, 1},
        {0x01D0DA, 15, 0x40, 0x1A7, false, true, {0x44, 0x48, 0x4C}, 23, 0x4003, 0},
        {0x01D2E6, 15, 0x40, 0x1A7, false, true, {0x44, 0x48, 0x4C}, 23, 0x4003, 4},
        {0x01D850, 15, 0x34, 0x1A7, false, true, {0x80, 0x84, 0x88}, 23, 0x4004, 1},
        {0x01D9B4, 3, 0x8C, 0x1A8, false, true, {0x90, 0, 0}, 23, 0x4005, 2},
        {0x01D52E, 7, 0xA0, 0x1AA, true, false, {0xA4, 0xA8, 0}, 22, 0, 0},
        {0x01D5EA, 7, 0xA0, 0x1AA, true, false, {0xA4, 0xA8, 0}, 22, 0, 0},
    };
    for (const Case& c : cases) {
        StructureRom r = idle_rom(c.routine);
        r.rom.put16(0x01D776, 0x4001).put16(0x01D848, 0x4002).put16(0x01D486, 0x4003);
        r.rom.put16(0x01D946, 0x4004).put16(0x01DA80, 0x4005);
        StructureTest t(r);
        put_part(root, ce08_type, 0, 5, 200, 100);
        t.h.ram.w16(root + slot::sprite_code, 0x0150);
        t.frame();
        const char* name = m68k_registry_name(c.routine);
        EXPECT_EQ(t.h.ram.r32(root + slot::link), root) << name;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), c.mask) << name;
        EXPECT_EQ(t.h.ram.r8(root + slot::last_published), c.mask) << name;
        EXPECT_EQ(t.h.ram.r8(root + slot::notify_event) & 0x80, 0x80) << name;
        EXPECT_EQ(t.h.ram.r16(root + slot::state), c.root_state) << name;
        EXPECT_EQ(t.h.ram.r16(root + slot::flash_source), c.flash) << name;
        EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 100) << name;
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(200, 100)) != 0, c.footprints) << name;
        EXPECT_EQ(t.h.ram.r16(root + 0x46), c.column ? 0x2002 : 0) << name;
        bool four = c.mask == 15 && c.root_state == 0x40;
        EXPECT_EQ(ram_read8(structure::structure_piece_mask), four ? 15 : 0) << name;
        EXPECT_EQ(t.h.ram.r8(root + slot::cull_margin), four ? 7 : 0) << name;
        for (uint32_t k = 0; k < 3 && c.states[k]; ++k) {
            uint32_t p = pool_slot(c.first_piece - k);
            uint16_t offset =
                uint16_t((c.routine == 0x01D9B4 ? 96 : (c.column ? 32 : 24)) * (k + 1));
            uint16_t x = c.column ? 200 : uint16_t(200 + offset);
            uint16_t y = c.column ? uint16_t(100 + offset) : 106;
            EXPECT_EQ(t.h.ram.r16(p + slot::handler_id), ce08_type) << name << k;
            EXPECT_EQ(t.h.ram.r32(p + slot::link), root) << name << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::x), x) << name << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::y), y) << name << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::state), c.states[k]) << name << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), c.flash) << name << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), c.column ? 0x0111 : 0x0150) << name << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), y) << name << k;
            EXPECT_EQ(t.h.ram.r16(grid_cell_of(x, y)) != 0, c.footprints) << name << k;
            EXPECT_EQ(t.h.ram.r8(p + slot::cull_margin), four ? 7 : 0) << name << k;
        }
        if (c.palette) { EXPECT_TRUE(palette_shows(c.palette)) << name; }
        if (c.routine == 0x01D9B4) { EXPECT_EQ(bus_read32(0x380A00 + 4 * 0x60), 1u << 16 | 0x60); }
        EXPECT_EQ(live(other_first, 16, other_type), c.extras) << name;
    }
}

TEST(Structure01CE08Build, ObjectsPlacedBesidesThePieces) {
    struct Extra {
        uint16_t x, y, state;
        uint8_t hit_points;
    };
    struct Case {
        uint32_t routine;
        Extra extras[2];
    } cases[] = {
        {0x01D6AC, {{364, 704, 0xE8, 4}, {0, 0, 0, 0}}},
        {0x01D77E, {{660, 704, 0xEC, 4}, {0, 0, 0, 0}}},
        {0x01D850, {{201, 102, 0x84, 0}, {0, 0, 0, 0}}}, // where the record puts it
        {0x01D9B4, {{364, 1376, 0x130, 8}, {660, 1376, 0x134, 8}}},
    };
    for (const Case& c : cases) {
        StructureRom r = idle_rom(c.routine);
        StructureTest t(r);
        put_part(root, ce08_type, 0, 5, 200, 100);
        t.frame();
        const char* name = m68k_registry_name(c.routine);
        for (uint32_t k = 0; k < 2 && c.extras[k].state; ++k) {
            uint32_t e = other_slot(15 - k);
            EXPECT_EQ(t.h.ram.r16(e + slot::x), c.extras[k].x) << name << k;
            EXPECT_EQ(t.h.ram.r16(e + slot::y), c.extras[k].y) << name << k;
            EXPECT_EQ(t.h.ram.r16(e + slot::state), c.extras[k].state) << name << k;
            EXPECT_EQ(t.h.ram.r8(e + slot::hit_points), c.extras[k].hit_points) << name << k;
            EXPECT_EQ(t.h.ram.r32(e + slot::link), root) << name << k;
        }
    }
}

TEST(Structure01CE08Build, RowOfFourSpawnsItsUpperRowOnlyWhileTheMarkIsClear) {
    StructureRom r = idle_rom(0x01D2E6);
    StructureTest t(r);
    put_part(root, ce08_type, 0, 5, 200, 100);
    t.h.ram.w8(root + slot::spawn_param, 0x81);
    t.frame();
    EXPECT_EQ(live(other_first, 16, other_type), 0u);
    EXPECT_EQ(t.h.ram.r8(root + slot::spawn_param), 0x80);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(t.h.ram.r8(pool_slot(23 - k) + slot::spawn_param), 0);
    t.h.ram.w16(root + slot::state, 0);
    t.frame();
    ASSERT_EQ(live(other_first, 16, other_type), 4u);
    const uint16_t xs[] = {464, 496, 528, 560};
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t e = other_slot(15 - k);
        EXPECT_EQ(t.h.ram.r16(e + slot::x), xs[k]);
        EXPECT_EQ(t.h.ram.r16(e + slot::y), 100 + 10 - 48);
        EXPECT_EQ(t.h.ram.r16(e + slot::sprite_code), 0x37C);
        EXPECT_EQ(t.h.ram.r16(e + slot::state), 0x104);
        EXPECT_EQ(t.h.ram.r32(e + slot::link), root);
    }
    // The build that marks its members: every member carries bit 0.
    StructureRom r2 = idle_rom(0x01D0DA);
    StructureTest t2(r2);
    put_part(root, ce08_type, 0, 5, 200, 100);
    t2.frame();
    EXPECT_EQ(t2.h.ram.r8(root + slot::spawn_param) & 1, 1);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(t2.h.ram.r8(pool_slot(23 - k) + slot::spawn_param) & 1, 1);
}

TEST(Structure01CE08Build, PairOfClassFFAndTheColumnThatPublishesItsTarget) {
    StructureRom r = idle_rom(0x01DA90);
    r.rom.put16(0x01DAEE, 0x4007);
    StructureTest t(r);
    put_part(root, ce08_type, 0, 9, 200, 100);
    t.h.ram.w16(root + slot::sprite_code, 0x0150);
    t.h.ram.w8(root + slot::heading, 7);
    t.frame();
    uint32_t p = pool_slot(23);
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x118);
    EXPECT_EQ(t.h.ram.r8(root + slot::hit_class), 0xFF);
    EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0);
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 0);
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0);
    EXPECT_EQ(t.h.ram.r16(p + slot::x), 296);
    EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x11C);
    EXPECT_EQ(t.h.ram.r8(p + slot::hit_class), 0xFF);
    EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 9);
    EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0150);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(200, 100)), 0);
    EXPECT_TRUE(palette_shows(0x4007));

    StructureRom r2 = idle_rom(0x01D5EA);
    StructureTest t2(r2);
    put_part(root, ce08_type, 0, 5, 200, 100);
    t2.frame();
    EXPECT_EQ(ram_read32(structure::tally_object), pool_slot(23));
    EXPECT_EQ(t2.h.ram.r16(pool_slot(23) + slot::x), 619);
    EXPECT_EQ(t2.h.ram.r16(pool_slot(23) + slot::state), 0x24);
}

TEST(Structure01CE08Build, ThreePieceRowWithFinalColours) {
    StructureRom r = idle_rom(0x01D490);
    r.rom.put16(0x01D526, 0x4009);
    StructureTest t(r);
    put_part(root, ce08_type, 0, 5, 200, 100);
    t.h.ram.w16(root + slot::sprite_code, 0x0150);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 7);
    EXPECT_EQ(t.h.ram.r8(root + slot::last_published), 7);
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0xB0);
    EXPECT_EQ(t.h.ram.r16(root + slot::aux_word), 0x80C5);
    const struct {
        uint16_t x, state, aux;
    } pieces[] = {{227, 0xB4, 0x80CA}, {254, 0xB8, 0x80D0}};
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t p = pool_slot(23 - k);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), pieces[k].x);
        EXPECT_EQ(t.h.ram.r16(p + slot::y), 106);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), pieces[k].state);
        EXPECT_EQ(t.h.ram.r16(p + slot::aux_word), pieces[k].aux);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0150);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), 0x1A7);
        EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), 0) << "no draw key";
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(pieces[k].x, 106)), 0) << "no footprint";
    }
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(200, 100)), 0);
    EXPECT_TRUE(palette_shows(0x4009));
}

TEST(Structure01CE08Build, SpawnsThatFindNoSlotLeaveTheirObjectOut) {
    // Root and two pieces fit; the third piece is left out, and no footprint is stamped for it.
    StructureRom r = idle_rom(0x01D0DA, 3);
    r.rom.put16(0x01D486, 0x4003);
    StructureTest t(r);
    put_part(root, ce08_type, 0, 5, 200, 100);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 15);
    EXPECT_EQ(t.h.ram.r16(pool_slot(2) + slot::x), 224);
    EXPECT_EQ(t.h.ram.r16(pool_slot(1) + slot::x), 248);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(248, 106)) != 0, true);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(272, 106)), 0);
    EXPECT_TRUE(palette_shows(0x4003));
    // The row of two with no room for its companions still sets up its piece.
    StructureRom r2 = idle_rom(0x01D9B4, 24, 1);
    StructureTest t2(r2);
    ram_write16(other_slot(0), 0x7C); // the only slot of the companions' pool is taken
    put_part(root, ce08_type, 0, 5, 200, 100);
    t2.frame();
    EXPECT_EQ(t2.h.ram.r16(pool_slot(23) + slot::x), 296);
    EXPECT_EQ(t2.h.ram.r16(pool_slot(23) + slot::state), 0x90);
    EXPECT_EQ(t2.h.ram.r16(other_slot(0)), 0x7C);
}

// Every build on full pools, with a non-object of this type at ROM 0 placed on the grid: a
// piece or an object whose spawn found no slot is left out, and the only grid cells that
// change are those of the members that were made (the root, and the first piece where the pool
// holds two slots). Both pools are full for the objects besides the pieces.
TEST(Structure01CE08Build, FailedSpawnsStampNoFootprintForTheObjectLeftOut) {
    struct Case {
        uint32_t routine;
        uint16_t count; // slots of the pieces' pool, the root's among them
        uint32_t stamped; // members whose footprint is stamped
    } cases[] = {
        {0x01CF8A, 2, 2}, {0x01D032, 2, 2}, {0x01D6AC, 2, 2}, {0x01D77E, 2, 2},
        {0x01D0DA, 2, 2}, {0x01D2E6, 2, 2}, {0x01D850, 2, 2}, {0x01D9B4, 1, 1},
        {0x01D52E, 1, 0}, {0x01D5EA, 2, 0}, {0x01DA90, 1, 0}, {0x01D490, 2, 0},
    };
    for (const Case& c : cases) {
        StructureRom r = idle_rom(c.routine, c.count, 1);
        failed_spawn::put_non_object(r.rom, ce08_type, 300, 300);
        StructureTest t(r);
        ram_write16(other_slot(0), 0x7C); // the only slot of the other pool is taken
        put_part(root, ce08_type, 0, 5, 200, 100);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        t.frame();
        const char* name = m68k_registry_name(c.routine);
        EXPECT_EQ(live(pool_first, c.count, ce08_type), c.count) << name;
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), c.stamped) << name;
        const auto slots = failed_spawn::pool_slots(pool_first, c.count);
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << name;
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(300, 300)), 0) << name;
    }
}

// The objects besides the pieces whose spawn finds no slot write nothing the grid shows, so
// their time shows that they are left out: on full pools (the root alone in its pool, the other
// pool taken), each costs its spawn call alone, the same for records 0x29C0 and 0x2C50 of the
// other pool. 0x01D6AC is 0x01CF8A with one such spawn before its pieces; 0x01D2E6 is 0x01D0DA
// without the root's bset #0,$10(a0) 20 and with btst #0,$10(a0) 16, bne.s not taken 8, four
// such spawns and bclr #0,$10(a0) 20.
TEST(Structure01CE08Build, ObjectsLeftOutBesidesThePiecesCostTheirSpawnCallAlone) {
    auto build_time = [](uint32_t routine) {
        StructureRom r = idle_rom(routine, 1, 1);
        StructureTest t(r);
        ram_write16(other_slot(0), 0x7C);
        put_part(root, ce08_type, 0, 5, 200, 100);
        M68kRegs regs{};
        regs.a[0] = root;
        t.h.mark();
        m68k_registry_lookup(routine)(regs);
        EXPECT_EQ(live(pool_first, 1, ce08_type), 1u) << std::hex << routine;
        return int64_t(t.h.cycles());
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const int64_t spawn_call = build_time(0x01D6AC) - build_time(0x01CF8A);
    EXPECT_GT(spawn_call, 0);
    EXPECT_EQ(build_time(0x01D77E) - build_time(0x01D032), spawn_call);
    EXPECT_EQ(build_time(0x01D2E6) - build_time(0x01D0DA), -20 + 16 + 8 + 4 * spawn_call + 20);
}

TEST(Structure01CE08Build, PairOfCompanionsWaitsForHitsAndSkipsAMissingSlot) {
    StructureRom r = idle_rom(0x01D950, 24, 1);
    StructureTest t(r);
    put_part(root, ce08_type, 0, 5, 200, 100);
    ram_write16(structure::hits_suspended, 1);
    for (int f = 0; f < 3; ++f) t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0);
    EXPECT_EQ(live(other_first, 1, other_type), 0u);
    ram_write16(structure::hits_suspended, 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x7C);
    uint32_t e = other_slot(0);
    EXPECT_EQ(t.h.ram.r16(e + slot::x), 384);
    EXPECT_EQ(t.h.ram.r16(e + slot::y), 1056);
    EXPECT_EQ(t.h.ram.r16(e + slot::state), 0x100);
    EXPECT_EQ(t.h.ram.r8(e + slot::hit_points), 16);
    EXPECT_EQ(t.h.ram.r32(e + slot::link), root);
}

// A destroyed piece of a four-part row reports to the root and the shared copy of its mask,
// then leaves two frames later.
TEST(Structure01CE08Build, DestroyedPieceOfAFourPartRow) {
    StructureRom r = idle_rom(0x01D0DA);
    r.ce08_state(0x40, 0x01DCCC);
    r.ce08_state(0x44, 0x01DCFA);
    r.ce08_state(0x48, 0x01DD2C);
    r.ce08_state(0x4C, 0x01DD5E);
    r.ce08_state(0xC4, 0x01DDB0);
    StructureTest t(r);
    put_part(root, ce08_type, 0, 5, 200, 100);
    t.h.ram.w8(root + slot::flags, 0);
    t.frame();
    uint32_t p1 = pool_slot(23);
    ASSERT_EQ(t.h.ram.r16(p1 + slot::state), 0x44);
    ASSERT_NE(t.h.ram.r16(grid_cell_of(224, 106)), 0);
    t.h.ram.w8(p1 + slot::flags, slot_flag::drawn);
    link_hitter(p1, 1, 9);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x0D);
    EXPECT_EQ(ram_read8(structure::structure_piece_mask), 0x0D);
    EXPECT_TRUE(palette_shows(0xC025));
    EXPECT_EQ(t.h.ram.r16(p1 + slot::state), 0xC4);
    t.h.ram.w32(p1 + slot::hit_partner, 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(p1), ce08_type);
    EXPECT_FALSE(palette_shows(0x8025));
    t.frame();
    EXPECT_EQ(t.h.ram.r16(p1), 0);
    EXPECT_TRUE(palette_shows(0x8025));
    EXPECT_EQ(t.h.ram.r16(p1 + slot::sprite_code), 0);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(224, 106)), 0);
    EXPECT_NE(t.h.ram.r16(grid_cell_of(248, 106)), 0);
}

// --- destroyed-part steps -----------------------------------------------------------------

TEST(Structure01CE08Ends, EveryDestroyedPartStepOnItsCountdown) {
    enum End { freed, kept };
    struct Case {
        uint32_t routine;
        uint16_t group; // 0: the part's aux_word
        int bit;        // -1 none, 0 own, 1-2 the root's
        End end;
        uint16_t next;
        bool kill, flash;
    } cases[] = {
        {0x01E0E6, 0, 0, kept, 0, false, true},          {0x01E11A, 0, 1, freed, 0, false, true},
        {0x01E154, 0, 2, freed, 0, false, true},         {0x01DC4E, 0, 0, kept, 0, false, false},
        {0x01DC74, 0, 1, freed, 0, false, false},        {0x01DCA0, 0, 2, freed, 0, false, false},
        {0x01DD90, 0x8020, -1, kept, 0x140, false, false},
        {0x01E2E6, 0x8070, -1, kept, 0x148, false, false},
        {0x01E3EC, 0x8060, -1, kept, 0x14C, false, false},
        {0x01E544, 0x8080, -1, kept, 0x150, true, false},
        {0x01E6B2, 0x80C5, -1, kept, 0, false, false},
        {0x01DDB0, 0x8025, -1, freed, 0, false, false},
        {0x01DDD0, 0x802A, -1, freed, 0, false, false},
        {0x01DDF0, 0x8030, -1, freed, 0, false, false},
        {0x01E306, 0x8075, -1, freed, 0, false, false},
        {0x01E326, 0x807A, -1, freed, 0, false, false},
        {0x01E40C, 0x8065, -1, freed, 0, false, false},
        {0x01E42C, 0x806A, -1, freed, 0, false, false},
        {0x01E56A, 0x8085, -1, freed, 0, true, false},
        {0x01E590, 0x808A, -1, freed, 0, true, false},
        {0x01E5B6, 0x8090, -1, freed, 0, true, false},
        {0x01E6D0, 0x80CA, -1, freed, 0, false, false},
        {0x01E6F0, 0x80D0, -1, freed, 0, false, false},
    };
    for (const Case& c : cases) {
        StructureRom r;
        r.ce08_state(0x00, 0x01CE28);
        r.ce08_state(0x40, c.routine);
        r.ce08_state(c.next, 0x01CE28);
        if (c.next == 0) r.ce08_state(0x00, 0x01CE28);
        r.rom.put16(0x01E0DE + 2, 0x0022).put16(0x01E0DE + 4, 0x0011);
        StructureTest t(r);
        bool in_root = c.end == kept;
        uint32_t part = in_root ? root : piece;
        put_part(root, ce08_type, in_root ? 0x40 : 0x00);
        t.h.ram.w8(root + 0x44, 0x07);
        if (!in_root) {
            put_part(piece, ce08_type, 0x40, 5, 260, 100);
            t.h.ram.w32(piece + slot::link, root);
        }
        uint16_t px = in_root ? 200 : 260;
        t.h.ram.w16(part + slot::countdown, 1);
        t.h.ram.w16(part + slot::sprite_code, 0x0151);
        t.h.ram.w16(part + slot::aux_word, 0x80CA);
        ram_write16(structure::event_kill_count, 7);
        grid_add_object(part);
        ASSERT_NE(t.h.ram.r16(grid_cell_of(px, 100)), 0);
        const char* name = m68k_registry_name(c.routine);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0x0151) << name << ": waits a frame";
        if (c.flash) { EXPECT_EQ(t.h.ram.r8(part + slot::sprite_attr), 0x22) << name; }
        t.frame();
        EXPECT_EQ(t.h.ram.r16(part + slot::countdown), 0xFFFF) << name;
        // The flashing members apply no group; the others theirs, or the part's aux_word.
        EXPECT_EQ(palette_shows(c.group ? c.group : 0x80CA), !c.flash) << name;
        if (c.flash) { EXPECT_EQ(t.h.ram.r8(part + slot::sprite_attr), 0x11) << name; }
        EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0) << name;
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(px, 100)), 0) << name;
        EXPECT_EQ(ram_read16(structure::event_kill_count), c.kill ? 8 : 7) << name;
        uint8_t mask = c.bit < 0 ? 0x07 : uint8_t(0x07 & ~(1 << c.bit));
        EXPECT_EQ(t.h.ram.r8(root + 0x44), mask) << name;
        if (c.end == freed) {
            EXPECT_EQ(t.h.ram.r16(part), 0) << name;
            EXPECT_EQ(t.h.ram.r16(part + slot::draw_key), 0x0FFF) << name;
        } else {
            EXPECT_EQ(t.h.ram.r16(part), ce08_type) << name;
            EXPECT_EQ(t.h.ram.r16(part + slot::state), c.next) << name;
        }
    }
}

TEST(Structure01CE08Ends, TheLargestStructuresCopyOfThePieceRemoval) {
    StructureRom r;
    put_type(r.rom, 0x0060, 0, 0, 0, pool_byte, 0, row_footprint);
    StructureTest t(r);
    uint32_t s = pool_slot(5);
    put_part(s, 0x0060, 0x30, 5, 300, 200);
    t.h.ram.w16(s + slot::countdown, 0);
    grid_add_object(s);
    ASSERT_EQ(t.h.ram.r8(grid_cell_of(300, 200)), 0x02);
    M68kThunk step = m68k_registry_lookup(0x056650);
    ASSERT_NE(step, nullptr);
    t.regs.a[0] = s;
    step(t.regs);
    EXPECT_EQ(t.h.ram.r16(s), 0);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(300, 200)), 0);
    EXPECT_TRUE(palette_shows(0x80CA));
}

TEST(Structure01CE08Ends, EmptyRootHandsOverToAFollowUpUnlessItsAllowanceIsFF) {
    struct Case {
        const char* name;
        uint8_t allowance;
        bool shared, other_full;
        bool follow_up;
    } cases[] = {
        {"0xFF: no follow-up", 0xFF, true, false, false},
        {"0: a follow-up in the root's own slot", 0x00, true, false, true},
        {"5: a follow-up in its own pool", 0x05, false, false, true},
        {"a full pool: freed, no follow-up", 0x05, false, true, false},
    };
    const std::pair<uint32_t, uint16_t> members[] = {
        {0x01DE10, 0x44}, {0x01E346, 0x48}, {0x01E44C, 0x4C}, {0x01E5DC, 0x68}};
    for (const Case& c : cases) {
        for (auto [routine, state] : members) {
            StructureRom r(1, 1, c.shared); // the root is the only slot of its pool
            r.ce08_state(0x40, routine);
            StructureTest t(r);
            put_part(root, ce08_type, 0x40, 5, 200, 100);
            t.h.ram.w8(root + 0x44, 0x02);
            t.h.ram.w8(root + slot::heading, c.allowance);
            if (c.other_full) ram_write16(other_slot(0), 0x7C);
            t.frame();
            ASSERT_EQ(t.h.ram.r16(root), ce08_type) << c.name << ": a part still stands";
            t.h.ram.w8(root + 0x44, 0);
            t.frame();
            uint32_t f = c.shared ? root : other_slot(0);
            if (c.follow_up) {
                EXPECT_EQ(t.h.ram.r16(f), other_type) << c.name;
                EXPECT_EQ(t.h.ram.r16(f + slot::state), state) << c.name;
                EXPECT_EQ(t.h.ram.r16(f + slot::x), 201) << c.name << ": from the root's place";
                EXPECT_EQ(t.h.ram.r16(f + slot::y), 102) << c.name;
            } else {
                EXPECT_EQ(t.h.ram.r16(root), 0) << c.name;
                EXPECT_EQ(t.h.ram.r16(other_slot(0)), c.other_full ? 0x7C : 0) << c.name;
            }
            if (!c.shared) { EXPECT_EQ(t.h.ram.r16(root), 0) << c.name; }
        }
    }
}

TEST(Structure01CE08Ends, PiecesBreakWhenTheTallyReachesTheirThreshold) {
    struct Case {
        uint32_t routine;
        uint16_t own_tally, root_tally;
        bool breaks;
    } cases[] = {
        {0x01E18E, 0, 5, false}, {0x01E18E, 1, 0, true},  {0x01E1D4, 9, 1, false},
        {0x01E1D4, 0, 2, true},  {0x01E220, 0, 2, false}, {0x01E220, 0, 3, true},
        {0x01E220, 0, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        StructureRom r(24, 16, false);
        r.ce08_state(0x00, 0x01CE28);
        r.ce08_state(0x60, c.routine);
        r.ce08_state(0x10, 0x01CE28);
        r.rom.put16(0x01E0DE + 2, 0x0042);
        StructureTest t(r);
        put_part(root, ce08_type, 0x00);
        t.h.ram.w16(root + 0x34, c.root_tally);
        put_part(piece, ce08_type, 0x60, 5, 260, 120);
        t.h.ram.w32(piece + slot::link, root);
        t.h.ram.w16(piece + 0x34, c.own_tally);
        t.frame();
        const char* name = m68k_registry_name(c.routine);
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), c.breaks ? 0x10 : 0x60) << name;
        EXPECT_EQ(live(other_first, 16, other_type), c.breaks ? 1u : 0u) << name;
        if (!c.breaks) continue;
        EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 413) << name;
        EXPECT_EQ(t.h.ram.r16(piece + slot::countdown), 1) << name;
        EXPECT_EQ(t.h.ram.r16(piece + slot::draw_key), 120) << name;
        EXPECT_NE(t.h.ram.r16(grid_cell_of(260, 120)), 0) << name;
        EXPECT_EQ(t.h.ram.r16(piece + 0x32), 2) << name;
        EXPECT_EQ(t.h.ram.r8(piece + slot::sprite_attr), 0x42) << name;
    }
}

TEST(Structure01CE08Ends, FixedCompanionRetriesUntilASlotComes) {
    for (auto [routine, x, state, next] :
         {std::tuple<uint32_t, uint16_t, uint16_t, uint16_t>{0x01DE58, 396, 0xE0, 0x5C},
          {0x01DEA4, 628, 0xE4, 0x60}}) {
        StructureRom r(24, 1, false);
        r.ce08_state(0x40, routine);
        r.ce08_state(next, 0x01CE28);
        StructureTest t(r);
        put_part(root, ce08_type, 0x40);
        t.h.ram.w8(root + slot::heading, 3);
        ram_write16(other_slot(0), 0x7C);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x40) << routine;
        ram_write16(other_slot(0), 0);
        t.frame();
        uint32_t e = other_slot(0);
        EXPECT_EQ(t.h.ram.r16(root + slot::state), next) << routine;
        EXPECT_EQ(t.h.ram.r8(root + slot::flags) & 2, 2) << routine;
        EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0) << routine;
        EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 87) << routine;
        EXPECT_EQ(t.h.ram.r16(e + slot::x), x) << routine;
        EXPECT_EQ(t.h.ram.r16(e + slot::y), 522) << routine;
        EXPECT_EQ(t.h.ram.r16(e + slot::state), state) << routine;
        EXPECT_EQ(t.h.ram.r16(e + slot::sprite_code), 739) << routine;
        EXPECT_EQ(t.h.ram.r16(e + 0x36), 0x8888) << routine;
        EXPECT_EQ(t.h.ram.r8(e + slot::flags) & 2, 2) << routine;
        EXPECT_EQ(t.h.ram.r32(e + slot::link), root) << routine;
    }
}

TEST(Structure01CE08Ends, TallySetUpArmsAHitterAndMovesOneEntryOn) {
    for (uint32_t routine : {0x01D24Au, 0x01DE3Cu}) {
        StructureRom r;
        r.ce08_state(0x40, routine);
        StructureTest t(r);
        put_part(root, ce08_type, 0x40);
        t.h.ram.w8(root + slot::heading, 9);
        t.h.ram.w8(root + slot::owner_players, 0x08);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x44);
        EXPECT_EQ(t.h.ram.r8(root + slot::hit_class), 0x0C);
        EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0);
        EXPECT_EQ(t.h.ram.r8(root + slot::owner_players), 0x08);
        EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 87);
        EXPECT_EQ(t.h.ram.r8(root + slot::flags), slot_flag::drawn | 0x02);
    }
}

} // namespace
