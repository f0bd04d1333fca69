// Structure 0x01E710: the three builds, the damage step and the hit states, the destroyed-part
// states with their rebuild count and release, the waits and rebuilds under piece_flags, and
// what a root does when every part is gone; frames run group 2 through the real runner.
#include <vector>

#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t01b998/fixture.h"
#include "tests/support/routine_stand_ins.h"

using namespace t01b998_test;

namespace {

constexpr uint32_t root = pool_slot(0);
constexpr uint32_t piece = pool_slot(1);

// A state table in the numbering the routines write: builds at 0x04, 0x08 and 0x0C, the
// stored palette at 0x20; per variant the standing states H, H + 0x80 destroyed, the root's
// wait and H + 0x100 rebuilds.
StructureRom e710_rom(uint16_t count = 24, uint16_t other_count = 16, bool shared = false) {
    StructureRom r(count, other_count, shared);
    const std::pair<uint16_t, uint32_t> table[] = {
        {0x00, 0x01E720},  {0x04, 0x01E8CE},  {0x08, 0x01EA12},  {0x0C, 0x01EB22},
        {0x20, 0x01EE56},  {0x60, 0x01EC2E},  {0x64, 0x01EC58},  {0x68, 0x01EC82},
        {0x6C, 0x01ECAC},  {0x70, 0x01ECD6},  {0xE0, 0x01ED00},  {0xE4, 0x01ED42},
        {0xE8, 0x01ED84},  {0xEC, 0x01EDC6},  {0xF0, 0x01EE08},  {0x148, 0x01EE66},
        {0x160, 0x01EEE0}, {0x164, 0x01EF28}, {0x168, 0x01EF6E}, {0x16C, 0x01EFB4},
        {0x170, 0x01EFFA}, {0x74, 0x01F040},  {0x78, 0x01F06A},  {0x7C, 0x01F094},
        {0x80, 0x01F0BE},  {0xF4, 0x01F0E8},  {0xF8, 0x01F12A},  {0xFC, 0x01F16C},
        {0x100, 0x01F1AE}, {0x14C, 0x01F1F0}, {0x174, 0x01F268}, {0x178, 0x01F2AC},
        {0x17C, 0x01F2FA}, {0x180, 0x01F346}, {0x84, 0x01F392},  {0x88, 0x01F3BA},
        {0x8C, 0x01F3E2},  {0x90, 0x01F416},  {0x104, 0x01F43E}, {0x108, 0x01F474},
        {0x10C, 0x01F4AA}, {0x110, 0x01F4EC}, {0x150, 0x01F522}, {0x184, 0x01F57A},
        {0x188, 0x01F5B0}, {0x18C, 0x01F5EA}, {0x190, 0x01F624},
    };
    for (auto [state, routine] : table) r.e710_state(state, routine);
    r.rom.put16(0x01EA06, 0x40F0).put16(0x01EB18, 0x410A);
    return r;
}

// Draws every part of the pool and links the hitter to the given parts.
void draw_all(uint32_t count = 24) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = pool_slot(i);
        if (ram_read16(s) == e710_type) ram_write8(s + slot::flags, slot_flag::drawn);
    }
}

TEST(Structure01E710Build, ColumnsAndTheRowPlaceTheirPieces) {
    struct Case {
        uint16_t build;
        uint8_t mask;
        uint16_t root_state, flash;
        uint32_t pieces;
        bool row;
        uint16_t palette; // the first word of the build's list, or 0
    } cases[] = {
        {0x04, 0x1F, 0x60, 0x017C, 4, false, 0x40F0},
        {0x08, 0x0F, 0x74, 0x017D, 3, false, 0x410A},
        {0x0C, 0x0F, 0x84, 0x0178, 3, true, 0},
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        StructureTest t(r);
        put_part(root, e710_type, c.build, 9, 200, 100);
        t.h.ram.w8(root + slot::flags, 0);
        t.h.ram.w16(root + slot::sprite_code, 0x01A3);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(root + 0x44), c.mask) << c.build;
        EXPECT_EQ(t.h.ram.r8(root + slot::last_published), c.mask) << c.build;
        EXPECT_EQ(t.h.ram.r8(root + slot::notify_event) & 0x80, 0x80) << c.build;
        EXPECT_EQ(t.h.ram.r16(root + slot::state), c.root_state) << c.build;
        EXPECT_EQ(t.h.ram.r16(root + slot::flash_source), c.flash) << c.build;
        EXPECT_EQ(t.h.ram.r16(root + slot::aux_word), 5) << c.build;
        EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 100) << c.build;
        EXPECT_EQ(t.h.ram.r8(grid_cell_of(200, 100)), c.row ? 0x02 : 0x01) << c.build;
        EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), 9) << c.build;
        for (uint32_t k = 1; k <= c.pieces; ++k) {
            uint32_t p = pool_slot(24 - k);
            uint16_t x = c.row ? uint16_t(200 + 24 * k) : 203;
            uint16_t y = c.row ? 105 : uint16_t(100 + 16 * k);
            EXPECT_EQ(t.h.ram.r16(p + slot::x), x) << c.build << " piece " << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::y), y) << c.build << " piece " << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::state), c.root_state + 4 * k) << c.build << k;
            EXPECT_EQ(t.h.ram.r32(p + slot::link), root) << c.build << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::aux_word), 5) << c.build << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), c.row ? 0x019E + k : 0x01A3) << c.build;
            EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), c.row ? 0x0178 + k : c.flash) << c.build;
            EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 6) << c.build << k;
            EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), y) << c.build << k;
            EXPECT_EQ(t.h.ram.r8(grid_cell_of(x, y)), c.row ? 0x02 : 0x01) << c.build << k;
        }
        if (c.palette) { EXPECT_TRUE(palette_shows(c.palette)) << c.build; }
    }
}

TEST(Structure01E710Build, APieceWithoutASlotIsLeftOut) {
    StructureRom r = e710_rom(3);
    StructureTest t(r);
    put_part(root, e710_type, 0x04, 9, 200, 100);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x1F);
    EXPECT_EQ(t.h.ram.r16(pool_slot(2) + slot::y), 116);
    EXPECT_EQ(t.h.ram.r16(pool_slot(1) + slot::y), 132);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(203, 148)), 0);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(203, 164)), 0);
    EXPECT_TRUE(palette_shows(0x40F0));
}

// The three builds on a pool of two slots, with a non-object of this type at ROM 0 placed on
// the grid: the first piece is made, the others are left out, and the only grid cells that
// change are those of the root and of that piece.
TEST(Structure01E710Build, PiecesLeftOutStampNoFootprint) {
    for (uint16_t build : {0x04, 0x08, 0x0C}) {
        StructureRom r = e710_rom(2);
        failed_spawn::put_non_object(r.rom, e710_type, 300, 300);
        StructureTest t(r);
        put_part(root, e710_type, build, 9, 200, 100);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        t.frame();
        EXPECT_EQ(live(pool_first, 2, e710_type), 2u) << build;
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), 2u) << build;
        const auto slots = failed_spawn::pool_slots(pool_first, 2);
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << build;
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(300, 300)), 0) << build;
    }
}

// The services of a build replayed alone (service_calls.h), with the fields the build writes
// before each written plainly; a piece whose spawn found no slot is left out.
using service_calls::Replay;
using service_calls::own_cycles;

void replay_root(Replay& c, uint8_t mask) {
    ram_write32(root + slot::link, root);
    ram_write8(root + 0x44, mask);
    c.notify(root);
}

template <uint8_t Mask, uint32_t Pieces, uint32_t List> void replay_column(Replay& c) {
    replay_root(c, Mask);
    c.grid_add(root);
    c.key(root);
    for (uint32_t k = 1; k <= Pieces; ++k) {
        uint32_t p = c.spawn(0x2430, root);
        if (p == 0) continue;
        ram_write16(p + slot::y, uint16_t(ram_read16(root + slot::y) + 16 * k));
        c.grid_add(p);
        c.key(p);
    }
    c.list_hi(List);
}

void replay_row(Replay& c) {
    replay_root(c, 0x0F);
    c.stamp(row_footprint, root);
    c.key(root);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t p = c.spawn(0x2420, root);
        if (p == 0) continue;
        ram_write16(p + slot::x, uint16_t(ram_read16(root + slot::x) + 24 * k));
        c.stamp(row_footprint, p);
        c.key(p);
    }
}

// The three builds on a free pool (24 slots) and on a full one (the root alone): the run less
// its services replayed alone is the build's own instructions.
// Root: move.l a0,$40(a0) 16, move.b #mask,$44(a0) 16, jsr notify_parent 20, move.w
// #flash,$30(a0) 16, move.w #state,$20(a0) 16, move.w #5,2(a0) 16, then a column's jsr
// grid_add_object 20 or the row's moveq #$10,d0 4 and jsr grid_stamp_footprint 20, and jsr
// set_draw_key_from_y 20: 140 (column), 144 (row).
// A spawn: move.w #record,d0 8, jsr spawn_child_object 20 = 28, untested.
// Column piece: the spawn 28, move.l a0,$40(a1) 16, move.w $C(a0),d0 12, addi.w #dy,d0 8,
// move.w d0,$C(a1) 12, move.w $26(a0),$26(a1) 20, move.w #state,$20(a1) 16, move.w
// 2(a0),2(a1) 20, move.w $30(a0),$30(a1) 20, exg a0,a1 6, jsr grid_add_object 20, jsr
// set_draw_key_from_y 20, exg a0,a1 6 = 204.
// Row piece: the spawn 28, move.l a0,$40(a1) 16, move.w 8(a0),d0 12, addi.w #dx,d0 8, move.w
// d0,8(a1) 12, move.w #sprite,$26(a1) 16, move.w #flash,$30(a1) 16, move.w 2(a0),2(a1) 20,
// move.w #state,$20(a1) 16, exg a0,a1 6, moveq #$10,d0 4, jsr grid_stamp_footprint 20, jsr
// set_draw_key_from_y 20, exg a0,a1 6 = 200.
// The columns' palette list: lea list,a1 12, jsr 20 = 32; rts 16.
TEST(Structure01E710Build, EveryBuildTakesTheTimeOfItsInstructions) {
    constexpr int64_t spawn = 28, list = 32, rts = 16;
    struct Case {
        uint32_t routine;
        bool full;
        void (*replay)(Replay&);
        int64_t own;
    } cases[] = {
        {0x01E8CE, false, replay_column<0x1F, 4, 0x01EA06>, 140 + 4 * 204 + list + rts}, // 1004
        {0x01EA12, false, replay_column<0x0F, 3, 0x01EB18>, 140 + 3 * 204 + list + rts}, // 800
        {0x01EB22, false, replay_row, 144 + 3 * 200 + rts},                               // 760
        {0x01E8CE, true, replay_column<0x1F, 4, 0x01EA06>, 140 + 4 * spawn + list + rts}, // 300
        {0x01EA12, true, replay_column<0x0F, 3, 0x01EB18>, 140 + 3 * spawn + list + rts}, // 272
        {0x01EB22, true, replay_row, 144 + 3 * spawn + rts},                               // 244
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom(c.full ? 1 : 24);
        auto board = [] { put_part(root, e710_type, 0x04, 9, 200, 100); };
        auto with_board = [&](auto run) {
            StructureTest t(r);
            board();
            run(t.h);
        };
        EXPECT_EQ(own_cycles(with_board, c.routine, root, c.replay), c.own)
            << m68k_registry_name(c.routine) << (c.full ? " on a full pool" : " on a free pool");
    }
}

TEST(Structure01E710Build, IdleAndTheStoredPaletteState) {
    StructureRom r = e710_rom();
    r.e710_state(0x24, 0x00165E);
    r.e710_state(0x28, 0x01E722); // not a routine
    StructureTest t(r);
    put_part(root, e710_type, 0x00, 5, 200, 0x1100);
    t.h.ram.w16(root + slot::draw_key, 0x0777);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0777);
    t.h.ram.w16(root + slot::state, 0x28);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0777);
    t.h.ram.w16(root + slot::state, 0x24);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0100);
    t.h.ram.w16(root + slot::state, 0x20);
    t.h.ram.w16(root + slot::flash_source, 0x410A);
    t.h.ram.w16(root + slot::draw_key, 0x0777);
    t.frame();
    EXPECT_TRUE(palette_shows(0x410A));
    EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0100);
}

// --- hits ----------------------------------------------------------------------------------

TEST(Structure01E710Hits, DamageStepFrameByFrame) {
    struct Case {
        const char* name;
        uint8_t hit_points, hit_class, damage;
        std::vector<int> damaging; // frames that took damage within nine
        int destroyed_frame;
        uint8_t points_left;
    } cases[] = {
        {"a hitter linked every run damages on runs 1, 5 and 9", 10, 1, 1, {1, 5, 9}, 0, 7},
        {"damage equal to the points stands, the next destroys", 3, 1, 3, {1, 5}, 5, 0xFD},
        {"0 - 1 wraps to 0xFF on destruction", 1, 1, 1, {1, 5}, 5, 0xFF},
        {"damage 0 counts but never destroys", 3, 2, 0, {1, 5, 9}, 0, 3},
        {"class 0 does nothing", 3, 0, 5, {}, 0, 3},
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        r.e710_state(0xE4, 0x01E720); // keep the destroyed piece still
        StructureTest t(r);
        put_part(root, e710_type, 0x00);
        t.h.ram.w8(root + 0x44, 0x1F);
        put_part(piece, e710_type, 0x64, c.hit_points);
        t.h.ram.w32(piece + slot::link, root);
        t.h.ram.w16(piece + slot::flash_source, 0x0179);
        t.h.ram.w16(piece + slot::sprite_code, 0x01A3);
        std::vector<int> damaging;
        int destroyed = 0;
        for (int f = 1; f <= 9 && !destroyed; ++f) {
            uint8_t before = t.h.ram.r8(piece + slot::hit_points);
            uint32_t hits = sounds(0x30);
            link_hitter(piece, c.hit_class, c.damage);
            t.frame();
            if (sounds(0x30) != hits) damaging.push_back(f);
            if (c.damage == 0 && sounds(0x30) != hits) {
                EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), before);
            }
            if (t.h.ram.r16(piece + slot::state) != 0x64) destroyed = f;
        }
        EXPECT_EQ(damaging, c.damaging) << c.name;
        EXPECT_EQ(destroyed, c.destroyed_frame) << c.name;
        EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), c.points_left) << c.name;
        EXPECT_EQ(score_of_player_1(), 0u) << c.name; // the type's points are 0
        if (c.hit_class == 0) {
            EXPECT_EQ(t.h.ram.r16(piece + slot::hit_cooldown), 0) << c.name;
            EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0) << c.name;
        }
        if (!destroyed) continue;
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0xE4) << c.name;
        EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0) << c.name;
        EXPECT_EQ(t.h.ram.r16(piece + slot::flash_code), 0) << c.name;
        EXPECT_EQ(t.h.ram.r16(piece + slot::draw_key), 0x0FFF) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x1D) << c.name;
        EXPECT_TRUE(palette_shows(0xC0F5)) << c.name;
        // The destroying hit plays 0x30 and then 0x3F in the same call.
        ASSERT_GE(sound_log().size(), 2u);
        EXPECT_EQ(sound_log()[sound_log().size() - 2].command, 0x30) << c.name;
        EXPECT_EQ(sound_log().back().command, 0x3F) << c.name;
    }
}

TEST(Structure01E710Hits, EveryHitStateClearsItsBitAndShowsItsLook) {
    struct Case {
        uint16_t state;
        uint32_t bit;
        uint16_t group; // 0: sprite 0x1A2
    } cases[] = {
        {0x60, 0, 0xC0F0}, {0x64, 1, 0xC0F5}, {0x68, 2, 0xC0FA}, {0x6C, 3, 0xC100},
        {0x70, 4, 0xC105}, {0x74, 0, 0xC10A}, {0x78, 1, 0xC110}, {0x7C, 2, 0xC115},
        {0x80, 3, 0xC11A}, {0x84, 0, 0},      {0x88, 1, 0},      {0x8C, 2, 0},
        {0x90, 3, 0},
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        r.e710_state(uint16_t(c.state + 0x80), 0x01E720);
        StructureTest t(r);
        bool own = c.bit == 0;
        uint32_t part = own ? root : piece;
        put_part(root, e710_type, own ? c.state : 0x00, 1);
        t.h.ram.w8(root + 0x44, 0x1F);
        t.h.ram.w8(root + 0x48, 0x66);
        if (!own) {
            put_part(piece, e710_type, c.state, 1);
            t.h.ram.w32(piece + slot::link, root);
        }
        link_hitter(part, 1, 2);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(part + slot::state), c.state + 0x80) << c.state;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), uint8_t(0x1F & ~(1u << c.bit))) << c.state;
        EXPECT_EQ(t.h.ram.r8(root + 0x48), own ? 0 : 0x66) << c.state;
        if (c.group) {
            EXPECT_TRUE(palette_shows(c.group)) << c.state;
            EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0) << c.state;
        } else {
            EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0x1A2) << c.state;
        }
    }
}

// A part off screen neither counts its cooldown nor takes damage; the same part drawn counts
// its cooldown of 2 down, and the third run takes the hit of damage 9 that destroys it.
TEST(Structure01E710Hits, OnlyADrawnPartCountsAndTakesTheHit) {
    struct Case {
        const char* name;
        bool drawn;
        uint16_t cooldown, flash, state;
        uint8_t hit_points, byte_48, mask;
        uint32_t hit_sounds, destroy_sounds;
    } cases[] = {
        {"undrawn: untouched", false, 2, 0x0178, 0x60, 5, 0x66, 0x1F, 0, 0},
        {"drawn: destroyed on the third run", true, 3, 0, 0xE0, 0xFC, 0x00, 0x1E, 1, 1},
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        r.e710_state(0xE0, 0x01E720); // keep the destroyed part still
        StructureTest t(r);
        put_part(root, e710_type, 0x60, 5);
        t.h.ram.w8(root + 0x44, 0x1F);
        t.h.ram.w16(root + slot::hit_cooldown, 2);
        t.h.ram.w16(root + slot::flash_code, 0x0178);
        t.h.ram.w8(root + 0x48, 0x66);
        for (int f = 0; f < 4; ++f) {
            t.h.ram.w8(root + slot::flags, c.drawn ? slot_flag::drawn : 0);
            link_hitter(root, 1, 9);
            t.frame();
        }
        EXPECT_EQ(t.h.ram.r16(root + slot::hit_cooldown), c.cooldown) << c.name;
        EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), c.flash) << c.name;
        EXPECT_EQ(t.h.ram.r16(root + slot::state), c.state) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), c.hit_points) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + 0x48), c.byte_48) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), c.mask) << c.name;
        EXPECT_EQ(sounds(0x30), c.hit_sounds) << c.name;
        EXPECT_EQ(sounds(0x3F), c.destroy_sounds) << c.name;
    }
}

// --- destruction, rebuilds and release ----------------------------------------------------

// Destroys the part with one hit of damage 9 and runs its destroyed-part state.
void destroy(StructureTest& t, uint32_t part) {
    ram_write8(part + slot::flags, slot_flag::drawn);
    ram_write16(part + slot::hit_cooldown, 0);
    link_hitter(part, 1, 9);
    t.frame();
    ram_write32(part + slot::hit_partner, 0);
    t.frame();
}

TEST(Structure01E710Life, PieceIsRebuiltFiveTimesAndReleasedOnTheSixthDestruction) {
    StructureRom r = e710_rom();
    StructureTest t(r);
    put_part(root, e710_type, 0x04, 9, 200, 100);
    t.frame();
    uint32_t p2 = pool_slot(22); // piece 2, at y 132
    ASSERT_EQ(t.h.ram.r16(p2 + slot::state), 0x68);
    ASSERT_EQ(t.h.ram.r8(grid_cell_of(203, 132)), 0x01);
    for (int n = 1; n <= 5; ++n) {
        ram_write8(structure::piece_flags, 0x07); // a permission before the destruction
        destroy(t, p2);
        EXPECT_EQ(t.h.ram.r16(p2 + slot::state), 0x168) << n;
        EXPECT_EQ(t.h.ram.r16(p2 + slot::aux_word), 5 - n) << n;
        EXPECT_EQ(ram_read8(structure::piece_flags), 0x06) << n << ": only its variant's bit";
        EXPECT_TRUE(palette_shows(0x80FA)) << n;
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(203, 132)), 0) << n;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x1B) << n;
        // The permission given before the destruction was withdrawn by it: the piece waits.
        for (int f = 0; f < 3; ++f) t.frame();
        EXPECT_EQ(t.h.ram.r16(p2 + slot::state), 0x168) << n;
        EXPECT_EQ(t.h.ram.r16(p2 + slot::draw_key), 0x0FFF) << n;
        // Another object grants every permission with a word write, shake request included.
        ram_write16(structure::piece_flags, 0xFFFF);
        clear_palette();
        t.h.ram.w16(root + 0x46, 0x3203);
        t.h.ram.w8(root + slot::heading, 0x44);
        t.frame();
        EXPECT_EQ(ram_read8(core::shake_request), 0xFF) << n;
        EXPECT_EQ(t.h.ram.r16(p2 + slot::state), 0x68) << n;
        EXPECT_EQ(t.h.ram.r8(p2 + slot::hit_points), 2) << n;
        EXPECT_EQ(t.h.ram.r16(p2 + slot::sprite_code), 0x1A3) << n;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x1F) << n;
        EXPECT_EQ(t.h.ram.r8(root + slot::last_published), 0x1F) << n;
        EXPECT_EQ(t.h.ram.r16(root + 0x46), 0) << n;
        EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0) << n;
        EXPECT_TRUE(palette_shows(0x40FA)) << n;
        EXPECT_EQ(t.h.ram.r16(p2 + slot::draw_key), 132) << n;
        EXPECT_EQ(t.h.ram.r16(grid_cell_of(203, 132)), 0) << n << ": no footprint";
        EXPECT_EQ(t.h.ram.r16(p2 + slot::hit_cooldown), 3) << n;
    }
    destroy(t, p2);
    EXPECT_EQ(t.h.ram.r16(p2 + slot::aux_word), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(p2 + slot::sprite_code), 0xFBC);
    EXPECT_EQ(t.h.ram.r16(p2 + slot::flash_source), 0x40FA);
    EXPECT_EQ(t.h.ram.r16(p2 + slot::state), 0x20);
    EXPECT_TRUE(palette_shows(0x80FA)) << "list 2 still applied";
    // The release effect: the record's offsets (2, 4) and 32 further in y.
    EXPECT_EQ(t.h.ram.r16(other_slot(0) + slot::x), 205);
    EXPECT_EQ(t.h.ram.r16(other_slot(0) + slot::y), 168);
    EXPECT_EQ(t.h.ram.r16(other_slot(0) + slot::sprite_code), 0x0999);
}

TEST(Structure01E710Life, DestroyedStatesOfEveryMember) {
    struct Case {
        uint16_t standing;
        bool own;
        uint32_t variant;
        uint16_t group; // list 2 code, 0 for variant 2
        uint16_t next;
        uint16_t wreck;
    } cases[] = {
        {0x60, true, 0, 0x80F0, 0x148, 0xFBC},  {0x64, false, 0, 0x80F5, 0x164, 0xFBC},
        {0x68, false, 0, 0x80FA, 0x168, 0xFBC}, {0x6C, false, 0, 0x8100, 0x16C, 0xFBC},
        {0x70, false, 0, 0x8105, 0x170, 0xFBC}, {0x74, true, 1, 0x810A, 0x14C, 0xFBD},
        {0x78, false, 1, 0x8110, 0x178, 0xFBD}, {0x7C, false, 1, 0x8115, 0x17C, 0xFBD},
        {0x80, false, 1, 0x811A, 0x180, 0xFBD}, {0x84, true, 2, 0, 0x150, 0xFBA},
        {0x88, false, 2, 0, 0x188, 0xFBA},      {0x8C, false, 2, 0, 0x18C, 0xFBA},
        {0x90, false, 2, 0, 0x190, 0xFBA},
    };
    for (const Case& c : cases) {
        for (uint16_t left : {uint16_t(3), uint16_t(0)}) {
            StructureRom r = e710_rom();
            r.e710_state(c.next, 0x01E720);
            r.e710_state(0x20, 0x01E720);
            r.e710_state(0x00, 0x01E720);
            StructureTest t(r);
            uint32_t part = c.own ? root : piece;
            put_part(root, e710_type, c.own ? uint16_t(c.standing + 0x80) : 0x00, 5, 200, 100);
            if (!c.own) {
                put_part(piece, e710_type, uint16_t(c.standing + 0x80), 5, 240, 100);
                t.h.ram.w32(piece + slot::link, root);
            }
            uint16_t px = c.own ? 200 : 240;
            t.h.ram.w16(part + slot::aux_word, left);
            t.h.ram.w16(part + slot::flash_source, 0x0179);
            t.h.ram.w16(part + slot::sprite_code, 0x1A2);
            t.h.ram.w16(part + slot::draw_key, 0x0FFF);
            if (c.variant == 2) grid_stamp_footprint(row_footprint, part);
            else grid_add_object(part);
            ASSERT_NE(t.h.ram.r16(grid_cell_of(px, 100)), 0);
            ram_write8(structure::piece_flags, 0xFF);
            t.frame();
            uint16_t s = c.standing;
            EXPECT_EQ(ram_read8(structure::piece_flags), uint8_t(0xFF & ~(1u << c.variant))) << s;
            EXPECT_EQ(t.h.ram.r16(grid_cell_of(px, 100)), 0) << s;
            EXPECT_EQ(t.h.ram.r16(part + slot::aux_word), uint16_t(left - 1)) << s;
            EXPECT_EQ(t.h.ram.r16(part + slot::draw_key), 0x0FFF) << s;
            if (c.group) { EXPECT_TRUE(palette_shows(c.group)) << s; }
            if (left) {
                EXPECT_EQ(t.h.ram.r16(part + slot::state), c.next) << s;
                EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), c.variant == 2 ? 0 : 0x1A2) << s;
                EXPECT_EQ(t.h.ram.r16(other_slot(0)), 0) << s;
                continue;
            }
            EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), c.wreck) << s;
            EXPECT_EQ(t.h.ram.r16(part + slot::state), c.variant == 2 ? 0 : 0x20) << s;
            EXPECT_EQ(t.h.ram.r16(part + slot::flash_source),
                      c.variant == 2 ? 0x0179 : uint16_t(c.group - 0x4000)) << s;
            // Variant 2 spawns backwards at the record's offsets; the columns forwards, 32 lower.
            uint32_t e = c.variant == 2 ? other_slot(15) : other_slot(0);
            EXPECT_EQ(t.h.ram.r16(e + slot::x), px + 2) << s;
            EXPECT_EQ(t.h.ram.r16(e + slot::y), c.variant == 2 ? 104 : 136) << s;
        }
    }
}

// The rebuild of every piece (not a parent) that waits in H + 0x100: only with its variant's
// bit of piece_flags it stands again in H with its sprite, 2 hit points, its bit in the
// parent's mask and its colours; the columns' variant 0 also clears its own words.
TEST(Structure01E710Life, EveryPieceRebuildsOnlyWithItsVariantsPermission) {
    struct Case {
        uint16_t standing;
        uint32_t variant;
        uint8_t bit;
        uint16_t sprite, colour;
        bool allowed;
    } cases[] = {
        {0x64, 0, 0x02, 0x1A3, 0x40F5, true}, {0x64, 0, 0x02, 0x1A3, 0x40F5, false},
        {0x68, 0, 0x04, 0x1A3, 0x40FA, true}, {0x6C, 0, 0x08, 0x1A3, 0x4100, true},
        {0x70, 0, 0x10, 0x1A3, 0x4105, true}, {0x78, 1, 0x02, 0x1A4, 0x4110, true},
        {0x78, 1, 0x02, 0x1A4, 0x4110, false}, {0x7C, 1, 0x04, 0x1A4, 0x4115, true},
        {0x80, 1, 0x08, 0x1A4, 0x411A, true}, {0x88, 2, 0x02, 0x19F, 0, true},
        {0x8C, 2, 0x04, 0x1A0, 0, true},      {0x90, 2, 0x08, 0x1A1, 0, true},
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        StructureTest t(r);
        SCOPED_TRACE(testing::Message() << std::hex << c.standing << " " << c.allowed);
        put_part(root, e710_type, 0x00, 5, 200, 100);
        put_part(piece, e710_type, uint16_t(c.standing + 0x100), 0, 240, 132);
        t.h.ram.w32(piece + slot::link, root);
        t.h.ram.w16(piece + slot::sprite_code, 0x0FBC);
        t.h.ram.w16(piece + slot::draw_key, 0x0FFF);
        t.h.ram.w16(piece + 0x44, 0x1234);
        t.h.ram.w16(piece + 0x46, 0x5678);
        t.h.ram.w8(root + 0x44, 0x01);
        t.h.ram.w16(root + 0x46, 0x3203);
        t.h.ram.w8(root + slot::heading, 0x44);
        uint8_t others = uint8_t(0x07 & ~(1u << c.variant));
        ram_write8(structure::piece_flags, c.allowed ? uint8_t(1u << c.variant) : others);
        clear_palette();
        t.frame();
        if (!c.allowed) {
            EXPECT_EQ(t.h.ram.r16(piece + slot::state), c.standing + 0x100);
            EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x0FBC);
            EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 0);
            EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x01);
            EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0x44);
            EXPECT_EQ(t.h.ram.r16(piece + slot::draw_key), 0x0FFF);
            continue;
        }
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), c.standing);
        EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), c.sprite);
        EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x01 | c.bit);
        EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0);
        EXPECT_EQ(t.h.ram.r16(root + 0x46), 0);
        EXPECT_EQ(t.h.ram.r16(piece + 0x44), c.variant == 0 ? 0 : 0x1234);
        EXPECT_EQ(t.h.ram.r16(piece + 0x46), c.variant == 0 ? 0 : 0x5678);
        if (c.colour) { EXPECT_TRUE(palette_shows(c.colour)); }
        EXPECT_EQ(t.h.ram.r16(piece + slot::draw_key), 132) << "drawn again";
    }
}

TEST(Structure01E710Life, RowStructureWhollyDownSetsStructureReady) {
    StructureRom r = e710_rom();
    StructureTest t(r);
    put_part(root, e710_type, 0x0C, 5, 200, 100);
    t.frame();
    ASSERT_EQ(t.h.ram.r8(root + 0x44), 0x0F);
    draw_all();
    for (uint32_t p : {root, pool_slot(23), pool_slot(22), pool_slot(21)}) link_hitter(p, 1, 9);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 0);
    for (uint32_t p : {pool_slot(23), pool_slot(22), pool_slot(21)})
        ram_write32(p + slot::hit_partner, 0);
    ram_write32(root + slot::hit_partner, 0);
    t.frame(); // the destroyed-part states; the root reaches its wait
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x150);
    EXPECT_EQ(t.h.ram.r16(pool_slot(23) + slot::state), 0x188);
    EXPECT_EQ(t.h.ram.r16(pool_slot(23) + slot::sprite_code), 0);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(224, 105)), 0);
    EXPECT_EQ(ram_read8(structure::structure_ready), 0);
    t.frame();
    EXPECT_EQ(ram_read8(structure::structure_ready), 0xFF);
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x184);
    EXPECT_EQ(live(other_first, 16, other_type), 0u);
    ram_write8(structure::piece_flags, 0x04);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x84);
    EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 0x19E);
    EXPECT_EQ(t.h.ram.r16(pool_slot(21) + slot::sprite_code), 0x1A1);
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x0F);
    EXPECT_EQ(ram_read8(structure::structure_ready), 0xFF);
}

TEST(Structure01E710Life, ColumnRootWaitsRecordsItsFollowUpAndFreesItAtTheRebuild) {
    enum Recorded { kept, replaced, none };
    struct Case {
        const char* name;
        uint32_t variant;
        uint8_t heading;
        Recorded recorded;
        uint16_t follow_up_state;
    } cases[] = {
        {"variant 0 frees its follow-up", 0, 0x00, kept, 0x6C},
        {"variant 1 frees its follow-up", 1, 0x00, kept, 0x70},
        {"a heading of 0xFF keeps the record's state", 0, 0xFF, kept, 0x10},
        {"a slot taken by another type is not freed", 0, 0x00, replaced, 0x6C},
        {"no follow-up recorded writes nothing", 1, 0x00, none, 0x70},
    };
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        StructureTest t(r);
        uint16_t wait = c.variant == 0 ? 0x148 : 0x14C, loss = c.variant == 0 ? 0x160 : 0x174;
        uint16_t standing = c.variant == 0 ? 0x60 : 0x74;
        put_part(root, e710_type, wait);
        t.h.ram.w8(root + slot::heading, c.heading);
        t.h.ram.w8(root + 0x44, 0);
        t.h.ram.w32(root + 0x34, 0);
        ram_write8(structure::piece_flags, 0);
        if (c.recorded == none) ram_write16(other_slot(15), 0x7C); // the follow-up pool is full
        for (uint32_t i = 0; i < 15 && c.recorded == none; ++i) ram_write16(other_slot(i), 0x7C);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(root + slot::state), loss) << c.name;
        uint32_t f = other_slot(15);
        if (c.recorded != none) {
            EXPECT_EQ(t.h.ram.r32(root + 0x34), f) << c.name;
            EXPECT_EQ(t.h.ram.r16(f + slot::state), c.follow_up_state) << c.name;
        } else {
            EXPECT_EQ(t.h.ram.r32(root + 0x34), 0u) << c.name;
        }
        if (c.recorded == replaced) ram_write16(f, 0x7C);
        ram_write8(structure::piece_flags, 0x03);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(root + slot::state), standing) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), 2) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x01) << c.name;
        EXPECT_EQ(t.h.ram.r32(root + 0x34), 0u) << c.name;
        EXPECT_EQ(t.h.ram.r16(f), c.recorded == kept ? 0 : 0x7C) << c.name;
    }
}

TEST(Structure01E710Life, RootRebuiltAtOnceWhilePartsStandLeavesItsRecordAlone) {
    StructureRom r = e710_rom();
    StructureTest t(r);
    put_part(root, e710_type, 0x14C, 0);
    t.h.ram.w8(root + 0x44, 0x04);
    t.h.ram.w32(root + 0x34, other_slot(3));
    ram_write16(other_slot(3), other_type);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x14C) << "waits while the bit is clear";
    ram_write8(structure::piece_flags, 0x02);
    t.h.ram.w16(root + 0x46, 0x1234);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x74);
    EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 0x1A4);
    EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x05);
    EXPECT_EQ(t.h.ram.r16(root + 0x46), 0);
    EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), 2);
    EXPECT_TRUE(palette_shows(0x410A));
    EXPECT_EQ(t.h.ram.r32(root + 0x34), other_slot(3));
    EXPECT_EQ(ram_read16(other_slot(3)), other_type);
}

// The waits and rebuilds without their variant's permission, called as their routines:
// btst #variant,piece_flags 20; beq.s taken 10; then the rebuild's rts 16, or the wait's
// tst.b $44(a0) 12 and bne.s (taken 10 while a part stands, rts 16; not taken 8 for the row
// root, which sets structure_ready with st.b 20, writes its total-loss state with
// move.w #$184,$20(a0) 16 and returns, rts 16).
TEST(Structure01E710Life, AWaitOrRebuildWithoutPermissionTakesItsBeq) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        uint32_t cycles;
    } cases[] = {
        {0x01EEE0, 0x01, 20 + 10 + 16},
        {0x01EE66, 0x01, 20 + 10 + 12 + 10 + 16},
        {0x01F522, 0x00, 20 + 10 + 12 + 8 + 20 + 16 + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        StructureRom r = e710_rom();
        StructureTest t(r);
        put_part(root, e710_type, 0x150, 2);
        t.h.ram.w8(root + 0x44, c.mask);
        ram_write8(structure::piece_flags, 0x00);
        ram_write8(structure::structure_ready, 0x00);
        M68kRegs regs{};
        regs.a[0] = root;
        t.h.mark();
        m68k_registry_lookup(c.routine)(regs);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(ram_read8(structure::structure_ready), c.routine == 0x01F522 ? 0xFF : 0x00);
        EXPECT_EQ(t.h.ram.r16(root + slot::state), c.routine == 0x01F522 ? 0x184 : 0x150);
    }
}

// The column root's rebuild (0x01EEE0) with its permission, on three boards that differ only in
// the root's record +0x34 of its follow-up: movea.l $34(a0),a1 16 and clr.w (a1) 12 on each of
// them. The follow-up's slot is freed only while it still holds the follow-up's type, and +0x34
// is cleared after it, a look and a clear that charge nothing: the three boards take the same
// time, that of the rest of the rebuild plus 16 + 12.
TEST(Structure01E710Life, TheRebuildFreesOnlyItsFollowUpInTheTimeOfOneClear) {
    enum Record { none, replaced, kept };
    uint64_t cycles[3] = {};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (Record c : {none, replaced, kept}) {
        StructureRom r = e710_rom();
        StructureTest t(r);
        put_part(root, e710_type, 0x160);
        t.h.ram.w8(root + 0x44, 0);
        ram_write8(structure::piece_flags, 0x01);
        M68kRegs regs{};
        regs.a[0] = root;
        ASSERT_TRUE(spawn_record(regs, 0x29C0));
        const uint32_t f = regs.a[1];
        t.h.ram.w32(root + 0x34, c == none ? 0 : f);
        const uint16_t follow_up_type = t.h.ram.r16(f);
        if (c == replaced) t.h.ram.w16(f, 0x7C);
        regs = M68kRegs{};
        regs.a[0] = root;
        t.h.mark();
        m68k_registry_lookup(0x01EEE0)(regs);
        cycles[c] = t.h.cycles();
        EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x60) << c;
        EXPECT_EQ(t.h.ram.r32(root + 0x34), 0u) << c;
        EXPECT_EQ(t.h.ram.r16(f), c == kept ? 0 : c == replaced ? 0x7C : follow_up_type) << c;
    }
    EXPECT_EQ(cycles[replaced], cycles[none]);
    EXPECT_EQ(cycles[kept], cycles[none]);
}

// The column root's total loss, called as its wait (0x01EE66): btst #0,piece_flags 20; beq.s
// taken 10; tst.b $44(a0) 12; bne.s not taken 8; move.w #$160,$20(a0) 16; the follow-up's
// spawn (move.w #$29C0,d0, jsr spawn_child_object, beq.s: its time taken alone on a board
// set up the same way); move.l a1,$34(a0) 16; cmpi.b #$FF,$25(a0) 16; beq.s (taken 10 for an
// allowance of 0xFF; else not taken 8 and move.w #$6C,$20(a1) 16); rts 16.
TEST(Structure01E710Life, TheTotalLossSkipsTheFollowUpsStateThroughBeqOnAllowance0xFF) {
    struct Case {
        uint8_t heading;
        uint16_t follow_up_state;
        uint32_t tail;
    } cases[] = {{0x00, 0x6C, 8 + 16}, {0xFF, 0x10, 10}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        uint64_t spawn = 0;
        for (bool probe : {true, false}) {
            StructureRom r = e710_rom();
            StructureTest t(r);
            put_part(root, e710_type, 0x148);
            t.h.ram.w8(root + slot::heading, c.heading);
            t.h.ram.w8(root + 0x44, 0);
            t.h.ram.w32(root + 0x34, 0);
            ram_write8(structure::piece_flags, 0);
            M68kRegs regs{};
            regs.a[0] = root;
            t.h.mark();
            if (probe) {
                ASSERT_TRUE(spawn_record(regs, 0x29C0));
                spawn = t.h.cycles();
                continue;
            }
            m68k_registry_lookup(0x01EE66)(regs);
            EXPECT_EQ(t.h.cycles(), 20 + 10 + 12 + 8 + 16 + spawn + 16 + 16 + c.tail + 16)
                << int(c.heading);
            uint32_t f = t.h.ram.r32(root + 0x34);
            ASSERT_NE(f, 0u);
            EXPECT_EQ(t.h.ram.r16(f + slot::state), c.follow_up_state);
        }
    }
}

} // namespace
