// The part spawners, sprite set-ups and settle animations of the set piece 0x05887A on a planted
// state table: the companion's link, state, sprite and whole-pixel offsets, the piece's own
// steps also with the pool full, and the glide back to the rest y beside a list played once.
#include "tests/game/types/t05887a/set_piece_fixture.h"

using namespace set_piece_test;

namespace {

constexpr uint32_t own_link = own_slot(7);

FamilyRom part_rom(uint32_t routine) {
    FamilyRom r = set_piece_rom();
    r.state(set_piece_table, 0x10, routine).state(set_piece_table, 0x14, 0x058890);
    r.record(0x3D60, 4, 0xFFFC); // +4, -4 from the piece
    return r;
}

void put_piece(RamView& ram) {
    put_object(object, 0x10, 9, 200, 100);
    ram.w16(object + slot::x + 2, 0x1234);
    ram.w16(object + slot::y + 2, 0x5678);
    ram.w32(object + slot::link, own_link);
    ram.w16(object + slot::sprite_attr, 0x6000);
    ram.w8(object + slot::hit_class, 0x33);
}

// The draw key at its maximum with the flip bits kept.
constexpr uint16_t max_key = 0x6FFF;

TEST(SetPiecePartSpawner, CompanionBesideThePiece) {
    struct Case {
        uint32_t routine;
        bool to_self;
        uint16_t sprite;
        int dx, dy;
        uint8_t hp, hit_class;
    } cases[] = {{0x058BF6, false, 0x1218, 20, -20, 9, 0x33},
                 {0x058D36, true, 0x1220, 0, -24, 2, 0x33},
                 {0x058E66, false, 0x1228, -20, -20, 9, 0x33},
                 {0x058FA8, true, 0x1200, 8, -24, 2, 0x0C}};
    for (const Case& c : cases) {
        for (bool full : {false, true}) {
            FamilyRom rom = part_rom(c.routine);
            FamilyTest t(rom);
            put_piece(t.h.ram);
            if (full) fill_child_pool();
            run(object);
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14) << c.routine;
            EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn | 0x02);
            EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.hp);
            EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), c.hit_class);
            EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), max_key);
            if (full) continue;
            uint32_t m = spawned(0);
            EXPECT_EQ(t.h.ram.r16(m + slot::handler_id), child_type);
            EXPECT_EQ(t.h.ram.r32(m + slot::link), c.to_self ? object : own_link) << c.routine;
            EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x5C);
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), c.sprite);
            EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), c.sprite);
            EXPECT_EQ(t.h.ram.r16(m + slot::x), 204 + c.dx) << c.routine;
            EXPECT_EQ(t.h.ram.r16(m + slot::y), 96 + c.dy) << c.routine;
        }
    }
}

TEST(SetPieceSpriteSetUp, HitClassSpriteAndCounter) {
    struct Case {
        uint32_t routine;
        uint8_t hp;
    } cases[] = {{0x0590E0, 9}, {0x0591E6, 2}};
    for (const Case& c : cases) {
        FamilyRom rom = part_rom(c.routine);
        FamilyTest t(rom);
        put_piece(t.h.ram);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn | 0x02);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.hp) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x11D9);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), max_key);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14);
    }
}

// With frame time 1 a list of n codes restarts in update n + 1. A piece 20 pixels above its
// rest y glides down one pixel an update: a list of 30 codes lets it arrive after 20 updates
// and stay; a list of 3 ends the state four updates in with y 4 below the rest y.
TEST(SetPieceSettle, GlidesBackToTheRestYWhileTheListPlaysOnce) {
    struct Case {
        uint32_t routine, list;
        uint16_t final_sprite;
    } cases[] = {{0x058CE8, 0x058D16, 0x0EC7}, {0x058E18, 0x058E46, 0x0EC7},
                 {0x058F5A, 0x058F88, 0x0EC7}, {0x059086, 0x0590B4, 0x0EB7},
                 {0x05918C, 0x0591BA, 0x0EC7}, {0x059298, 0x0592C6, 0x0EC7}};
    for (const Case& c : cases) {
        for (uint16_t codes : {30, 3}) {
            FamilyRom rom = part_rom(c.routine);
            uint32_t a = c.list;
            for (uint16_t i = 0; i < codes; ++i, a += 2)
                rom.rom.put16(a, uint16_t(0x0E00 + i));
            rom.rom.put16(a, 0);
            FamilyTest t(rom);
            put_piece(t.h.ram);
            t.h.ram.w16(object + slot::y, 280);
            t.h.ram.w16(object + 0x38, 300);
            t.h.ram.w16(object + slot::flash_code, 0x0777);
            int updates = 0;
            while (t.h.ram.r16(object + slot::state) == 0x10 && updates < 100) {
                run(object);
                ++updates;
            }
            EXPECT_EQ(updates, codes + 1) << c.routine;
            EXPECT_EQ(t.h.ram.r16(object + slot::y), codes == 30 ? 300 : 284) << c.routine;
            EXPECT_EQ(t.h.ram.r16(object + slot::y + 2), 0x5678);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.final_sprite);
            EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        }
    }
}

} // namespace
