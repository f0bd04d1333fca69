// Structure 0x01CE08 from its build to its end: the dispatch, the layouts of every build, the
// destroyed-part steps, the hand-over to a follow-up, the breaking pieces and the companions,
// with spawns that find their pools full.
#include <tuple>

#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/service_calls.h"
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

// The column that publishes its target publishes 0 where the target found no slot, so that
// the address of an earlier target, whose slot holds another object by now, is not kept; with
// a slot, the target's address.
TEST(Structure01CE08Build, ColumnPublishesNoTargetWhereItsSpawnFoundNoSlot) {
    for (bool full : {true, false}) {
        StructureRom r = idle_rom(0x01D5EA, full ? 1 : 24);
        StructureTest t(r);
        put_part(root, ce08_type, 0, 5, 200, 100);
        ram_write32(structure::tally_object, pool_slot(5)); // an earlier build's target
        t.frame();
        EXPECT_EQ(ram_read32(structure::tally_object), full ? 0u : pool_slot(23)) << full;
    }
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

// --- build times -----------------------------------------------------------------------------

// The services of a build replayed alone (service_calls.h), with the fields the build writes
// before each written plainly: the layout of the building states, each member in spawn order,
// a member whose spawn found no slot left out.
using service_calls::Replay;
using service_calls::own_cycles;

enum SetUp : uint32_t { row = 0, column = 1, four = 2, marked = 4 };

void replay_root(Replay& c, uint8_t mask, uint16_t state, uint16_t flash, uint32_t set_up) {
    ram_write32(root + slot::link, root);
    ram_write8(root + 0x44, mask);
    c.notify(root);
    if (set_up & four) ram_write8(structure::structure_piece_mask, 15);
    ram_write16(root + slot::state, state);
    ram_write16(root + slot::flash_source, flash);
    if (set_up & column) ram_write16(root + 0x46, 0x2002);
    if (set_up & four) ram_write8(root + slot::cull_margin, 7);
    if (set_up & marked)
        ram_write8(root + slot::spawn_param, ram_read8(root + slot::spawn_param) | 1);
    if (!(set_up & column)) c.grid_add(root);
    c.key(root);
}

void replay_piece(Replay& c, uint16_t offset, uint16_t state, uint32_t set_up) {
    uint32_t p = c.spawn(0x2400, root);
    if (p == 0) return;
    ram_write32(p + slot::link, root);
    uint32_t axis = (set_up & column) ? slot::y : slot::x;
    ram_write16(p + axis, uint16_t(ram_read16(root + axis) + offset));
    if (!(set_up & column))
        ram_write16(p + slot::sprite_code, ram_read16(root + slot::sprite_code));
    ram_write16(p + slot::state, state);
    ram_write16(p + slot::flash_source, ram_read16(root + slot::flash_source));
    if (set_up & four) ram_write8(p + slot::cull_margin, 7);
    if (set_up & marked) ram_write8(p + slot::spawn_param, ram_read8(p + slot::spawn_param) | 1);
    if (!(set_up & column)) c.grid_add(p);
    c.key(p);
}

void replay_pieces(Replay& c, uint16_t s1, uint16_t s2, uint16_t s3, uint32_t set_up) {
    replay_piece(c, 24, s1, set_up);
    replay_piece(c, 48, s2, set_up);
    if (s3) replay_piece(c, 72, s3, set_up);
}

// An object of record 0x29C0 at a fixed place (its fields write nothing a service reads).
void replay_extra(Replay& c) { c.spawn(0x29C0, root); }

void replay_01CF8A(Replay& c) {
    replay_root(c, 7, 0x64, 0x1A9, row);
    replay_pieces(c, 0x68, 0x6C, 0, row);
    c.list_hi(0x01D776);
}
void replay_01D032(Replay& c) {
    replay_root(c, 7, 0x70, 0x1A9, row);
    replay_pieces(c, 0x74, 0x78, 0, row);
    c.list_hi(0x01D848);
}
void replay_01D6AC(Replay& c) {
    replay_root(c, 7, 0x64, 0x1A9, row);
    replay_extra(c);
    replay_pieces(c, 0x68, 0x6C, 0, row);
    c.list_hi(0x01D776);
}
void replay_01D77E(Replay& c) {
    replay_root(c, 7, 0x70, 0x1A9, row);
    replay_extra(c);
    replay_pieces(c, 0x74, 0x78, 0, row);
    c.list_hi(0x01D848);
}
void replay_01D0DA(Replay& c) {
    replay_root(c, 15, 0x40, 0x1A7, four | marked);
    replay_pieces(c, 0x44, 0x48, 0x4C, four | marked);
    c.list_hi(0x01D486);
}
void replay_01D2E6(Replay& c) {
    bool was_marked = ram_read8(root + slot::spawn_param) & 1;
    replay_root(c, 15, 0x40, 0x1A7, four);
    for (uint16_t x : {464, 496, 528, 560}) {
        if (was_marked) break;
        uint32_t e = c.spawn(0x2C50, root);
        if (e == 0) continue;
        ram_write16(e + slot::x, x);
        ram_write16(e + slot::y, uint16_t(ram_read16(e + slot::y) - 48));
    }
    ram_write8(root + slot::spawn_param, ram_read8(root + slot::spawn_param) & 0xFE);
    replay_pieces(c, 0x44, 0x48, 0x4C, four);
    c.list_hi(0x01D486);
}
void replay_01D850(Replay& c) {
    replay_root(c, 15, 0x34, 0x1A7, row);
    replay_pieces(c, 0x80, 0x84, 0x88, row);
    c.list_hi(0x01D946);
    replay_extra(c);
}
void replay_01D9B4(Replay& c) {
    replay_root(c, 3, 0x8C, 0x1A8, row);
    replay_extra(c);
    replay_extra(c);
    replay_piece(c, 96, 0x90, row);
    c.list_hi(0x01DA80);
    c.sparse_hi(0, 0x01DA88);
}
void replay_01DA90(Replay& c) {
    c.spawn(0x2400, root); // no service reads the piece's fields
    c.list_hi(0x01DAEE);
}
void replay_column(Replay& c) {
    uint32_t target = c.spawn(0x2400, root);
    if (target != 0) ram_write16(target + slot::y, 560);
    replay_root(c, 7, 0xA0, 0x1AA, column);
    replay_piece(c, 32, 0xA4, column);
    replay_piece(c, 64, 0xA8, column);
}
void replay_01D950(Replay& c) {
    replay_extra(c);
    replay_extra(c);
}
void replay_01D490(Replay& c) {
    ram_write32(root + slot::link, root);
    ram_write8(root + 0x44, 7);
    c.notify(root);
    c.spawn(0x2400, root);
    c.spawn(0x2400, root);
    c.list_hi(0x01D526);
}

// Every build timed on free pools (every spawn finds a slot: the pieces' pool of 24 slots,
// the other of 16) and on full ones (the root alone in its pool, the other's one slot
// taken): the run less its services replayed alone is the build's own instructions.
//
// Parent set-up, row: move.l a0,$40(a0) 16, move.b #mask,$44(a0) 16, jsr notify_parent 20,
// move.w #state,$20(a0) 16, move.w #flash,$30(a0) 16, jsr grid_add_object 20, jsr
// set_draw_key_from_y 20 = 124; a column has move.w #$2002,$46(a0) 16 for the grid jsr: 120;
// 0x01D0DA and 0x01D2E6 add move.b #15,structure_piece_mask 20 and move.b #7,$15(a0) 16
// (160), 0x01D0DA also bset #0,$10(a0) 20 (180).
// A spawn: move.w #record,d0 8, jsr spawn_child_object 20 = 28; it is tested (beq.s, 8 not
// taken, 10 taken) only as the last spawn of 0x01D850.
// Row piece: the spawn 28, move.l a0,$40(a1) 16, move.w 8(a0),d0 12, addi.w #dx,d0 8,
// move.w d0,8(a1) 12, move.w $26(a0),$26(a1) 20, move.w #state,$20(a1) 16, move.w
// $30(a0),$30(a1) 20, exg a0,a1 6, jsr grid_add_object 20, jsr set_draw_key_from_y 20,
// exg a0,a1 6 = 184; with four parts + move.b #7,$15(a1) 16 (200), 0x01D0DA + bset
// #0,$10(a1) 20 (220). Column piece: no sprite copy, no grid jsr: 184 - 20 - 20 = 144.
// Palette list: lea list,a1 12, jsr 20 = 32; rts 16.
// 0x29C0 object at a fixed place (0x01D6AC, 0x01D77E, the pair 0x01D950): the spawn 28 and
// move.l a0,$40(a1), move.b #hp,$11(a1), move.w #state,$20(a1), move.w #x,8(a1), move.w
// #y,$C(a1), 16 each = 108. 0x01D9B4's two: the spawn 28 and move.l a0,$40(a1), move.b
// #8,$11(a1), move.w #state,$20(a1), move.w #x,8(a1), move.w #1376,$C(a1), clr.b $15(a1),
// 16 each = 124; its sparse list moveq #0,d0 4, lea list,a1 12, jsr 20 = 36.
// 0x2C50 object of 0x01D2E6: the spawn 28, move.w #$37C,$26(a1) 16, move.w #$104,$20(a1) 16,
// move.l a0,$40(a1) 16, subi.w #48,$C(a1) 20, move.w #x,8(a1) 16 = 112; around the four:
// btst #0,$10(a0) 16, bne.s 8 not taken (10 taken), bclr #0,$10(a0) 20.
// Tally target of a column: the spawn 28, move.l a0,$40(a1), move.w #state,$20(a1), move.w
// #$57,$26(a1), move.b #$0C,6(a1), move.b #4,$11(a1), move.w #x,8(a1), move.w #560,$C(a1),
// 16 each = 140; 0x01D5EA then move.l a1,tally_object 20, also where no target came.
// 0x01DA90: move.l a0,$40(a0), move.w #$118,$20(a0), clr.b $25(a0), move.b #$FF,6(a0) 16
// each = 64; the piece: the spawn 28, move.l a0,$40(a1) 16, move.w 8(a0),d0 12, addi.w
// #96,d0 8, move.w d0,8(a1) 12, move.w $26(a0),$26(a1) 20, move.w #$11C,$20(a1) 16, clr.b
// $25(a1) 16, move.b #$FF,6(a1) 16, move.b $11(a0),$11(a1) 20 = 164.
// 0x01D490: move.l a0,$40(a0) 16, move.b #7,$44(a0) 16, jsr notify_parent 20, move.w
// #$B0,$20(a0), move.w #$1A7,$30(a0), move.w #$80C5,2(a0) 16 each = 100; a piece: the spawn 28,
// move.l a0,$40(a1) 16, move.w 8(a0),d0 12, addi.w #dx,d0 8, move.w d0,8(a1) 12, move.w
// #state,$20(a1) 16, move.w $26(a0),$26(a1) 20, move.w $30(a0),$30(a1) 20, move.w
// #group,2(a1) 16 = 148.
// 0x01D950: tst.w hits_suspended 16, bne.s not taken 8, move.w #$7C,$20(a0) 16, two 0x29C0
// objects, rts 16.
TEST(Structure01CE08Build, EveryBuildTakesTheTimeOfItsInstructions) {
    constexpr int64_t root_row = 124, root_column = 120, spawn = 28, list = 32, rts = 16;
    constexpr int64_t piece_row = 184, piece_four = 200, piece_marked = 220, piece_column = 144;
    constexpr int64_t extra = spawn + 5 * 16, extra_8 = spawn + 6 * 16, upper = spawn + 84;
    constexpr int64_t target = spawn + 7 * 16, pair_piece = spawn + 136, row_piece = spawn + 120;
    struct Case {
        uint32_t routine;
        bool full;
        bool upper_row_marked; // 0x01D2E6: bit 0 of the root's spawn_param set
        void (*replay)(Replay&);
        int64_t own;
    } cases[] = {
        {0x01CF8A, false, false, replay_01CF8A, root_row + 2 * piece_row + list + rts}, // 540
        {0x01D032, false, false, replay_01D032, root_row + 2 * piece_row + list + rts}, // 540
        {0x01D6AC, false, false, replay_01D6AC, root_row + extra + 2 * piece_row + list + rts},
        {0x01D77E, false, false, replay_01D77E, root_row + extra + 2 * piece_row + list + rts},
        {0x01D0DA, false, false, replay_01D0DA, 180 + 3 * piece_marked + list + rts}, // 888
        {0x01D2E6, false, false, replay_01D2E6,
         160 + 16 + 8 + 4 * upper + 20 + 3 * piece_four + list + rts}, // 1300
        {0x01D2E6, false, true, replay_01D2E6, 160 + 16 + 10 + 20 + 3 * piece_four + list + rts},
        {0x01D850, false, false, replay_01D850,
         root_row + 3 * piece_row + list + spawn + 8 + 16 + 16 + rts}, // 792
        {0x01D9B4, false, false, replay_01D9B4,
         root_row + 2 * extra_8 + piece_row + list + 36 + rts}, // 640
        {0x01DA90, false, false, replay_01DA90, 64 + pair_piece + list + rts}, // 276
        {0x01D52E, false, false, replay_column, target + root_column + 2 * piece_column + rts},
        {0x01D5EA, false, false, replay_column,
         target + 20 + root_column + 2 * piece_column + rts}, // 584
        {0x01D950, false, false, replay_01D950, 16 + 8 + 16 + 2 * extra + rts}, // 272
        {0x01D490, false, false, replay_01D490, 100 + 2 * row_piece + list + rts}, // 444
        // Full pools: every spawn but 0x01D850's last costs its 28 alone.
        {0x01CF8A, true, false, replay_01CF8A, root_row + 2 * spawn + list + rts}, // 228
        {0x01D6AC, true, false, replay_01D6AC, root_row + 3 * spawn + list + rts}, // 256
        {0x01D77E, true, false, replay_01D77E, root_row + 3 * spawn + list + rts}, // 256
        {0x01D0DA, true, false, replay_01D0DA, 180 + 3 * spawn + list + rts},      // 312
        {0x01D2E6, true, false, replay_01D2E6,
         160 + 16 + 8 + 4 * spawn + 20 + 3 * spawn + list + rts}, // 448
        {0x01D850, true, false, replay_01D850,
         root_row + 3 * spawn + list + spawn + 10 + rts}, // 294
        {0x01D9B4, true, false, replay_01D9B4, root_row + 3 * spawn + list + 36 + rts}, // 292
        {0x01DA90, true, false, replay_01DA90, 64 + spawn + list + rts},               // 140
        {0x01D52E, true, false, replay_column, spawn + root_column + 2 * spawn + rts}, // 220
        {0x01D5EA, true, false, replay_column,
         spawn + 20 + root_column + 2 * spawn + rts}, // 240: the publish of 0
        {0x01D950, true, false, replay_01D950, 16 + 8 + 16 + 2 * spawn + rts},         // 112
        {0x01D490, true, false, replay_01D490, 100 + 2 * spawn + list + rts},          // 204
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        StructureRom r = idle_rom(c.routine, c.full ? 1 : 24, c.full ? 1 : 16);
        auto board = [&] {
            if (c.full) ram_write16(other_slot(0), 0x7C); // the other pool's one slot
            put_part(root, ce08_type, 0, 5, 200, 100);
            ram_write16(root + slot::sprite_code, 0x0150);
            if (c.upper_row_marked) ram_write8(root + slot::spawn_param, 1);
        };
        auto with_board = [&](auto run) {
            StructureTest t(r);
            board();
            run(t.h);
        };
        EXPECT_EQ(own_cycles(with_board, c.routine, root, c.replay), c.own)
            << m68k_registry_name(c.routine) << (c.full ? " on full pools" : " on free pools")
            << (c.upper_row_marked ? ", marked" : "");
    }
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

// 0x01E18E, 0x01E1D4, 0x01E220 breaking, by their instructions (the 0x3A60 spawn is not tested):
// the tally test, tst.w $34(a0) 12 and beq.s not taken 8, or movea.l $40(a0),a1 16, cmpi.w
// #n,$34(a1) 16 and bcs.s not taken 8; move.w #$3A60,d0 8, jsr 20; subi.w #$50,$20(a0) 20;
// move.w #413,$26(a0) 16; move.w #1,$4C(a0) 16; two jsr 40; addq.w #2,$32(a0) 16, move.w
// $32(a0),d0 12, andi.w #6,d0 8, lea table,a1 12, move.b 1(a1,d0.w),$14(a0) 22; rts 16. The
// same with the pool full: the spawn's time is the service's alone.
TEST(Structure01CE08Ends, BreakingTakesTheTimeOfItsInstructionsWithOrWithoutASlot) {
    constexpr int64_t after_test = 8 + 20 + 20 + 16 + 16 + 40 + 16 + 12 + 8 + 12 + 22 + 16; // 206
    struct Case {
        uint32_t routine;
        bool full;
        int64_t own;
    } cases[] = {
        {0x01E18E, false, 12 + 8 + after_test},      // 226
        {0x01E18E, true, 12 + 8 + after_test},       // 226
        {0x01E1D4, false, 16 + 16 + 8 + after_test}, // 246
        {0x01E220, true, 16 + 16 + 8 + after_test},  // 246
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        StructureRom r(24, c.full ? 1 : 16, false);
        r.rom.put16(0x01E0DE + 2, 0x0042);
        auto with_board = [&](auto run) {
            StructureTest t(r);
            if (c.full) ram_write16(other_slot(0), 0x7C); // the pool's one slot
            put_part(root, ce08_type, 0x00);
            ram_write16(root + 0x34, 3);
            put_part(piece, ce08_type, 0x60, 5, 260, 120);
            ram_write32(piece + slot::link, root);
            ram_write16(piece + 0x34, 1);
            run(t.h);
        };
        auto replay = [](Replay& calls) {
            calls.spawn(0x3A60, piece);
            ram_write16(piece + slot::state, 0x10);
            ram_write16(piece + slot::sprite_code, 413);
            ram_write16(piece + slot::countdown, 1);
            calls.grid_add(piece);
            calls.key(piece);
        };
        EXPECT_EQ(own_cycles(with_board, c.routine, piece, replay), c.own)
            << m68k_registry_name(c.routine) << (c.full ? " on a full pool" : " on a free pool");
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
