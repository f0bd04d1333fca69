#include <gtest/gtest.h>

#include <vector>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t frame_table = 0x082E20;
constexpr uint32_t table_slot = 0xFEC740; // entry 3 of the draw order table after a build

struct Piece {
    uint8_t flags, select, size, colour;
    uint16_t tile, off_x, off_y;
};

// Sprite code `code` as a frame of the given pieces at `at`.
void put_frame(SyntheticRom& rom, uint16_t code, uint32_t at, const std::vector<Piece>& pieces) {
    rom.put32(frame_table + 4 * code, at);
    rom.put16(at, uint16_t(pieces.size() - 1));
    for (size_t i = 0; i < pieces.size(); ++i) {
        uint32_t p = at + 2 + 10 * uint32_t(i);
        rom.put8(p, pieces[i].flags).put8(p + 1, pieces[i].select).put8(p + 2, pieces[i].size);
        rom.put8(p + 3, pieces[i].colour).put16(p + 4, pieces[i].tile);
        rom.put16(p + 6, pieces[i].off_x).put16(p + 8, pieces[i].off_y);
    }
}

// Camera at (0x100, 0x200), view centre matching; a live object at screen (100, 50).
void place(const RoutineHarness& h, uint32_t s, uint16_t code) {
    h.ram.w32(camera::camera_x, 0x01000000);
    h.ram.w32(camera::camera_y, 0x02000000);
    h.ram.w16(camera::view_centre_x, 0x100 + 128);
    h.ram.w16(camera::view_centre_y, 0x200 + 160);
    h.ram.w16(s + slot::handler_id, 0x10);
    h.ram.w32(s + slot::x, (0x100 + 100) << 16);
    h.ram.w32(s + slot::y, (0x200 + 50) << 16);
    h.ram.w16(s + slot::sprite_code, code);
}

struct Entry {
    uint16_t w[4];
};
Entry entry_a(uint32_t i) {
    Entry e;
    for (uint32_t k = 0; k < 4; ++k)
        e.w[k] = bus_read16(0x340000 + 8 * i + 2 * k);
    return e;
}
Entry entry_b(uint32_t i) {
    Entry e;
    for (uint32_t k = 0; k < 4; ++k)
        e.w[k] = bus_read16(0x360000 + 8 * i + 2 * k);
    return e;
}
bool empty(const Entry& e) {
    return e.w[0] == 0x0100 && e.w[1] == 0 && e.w[2] == 0xFF00 && e.w[3] == 0;
}

struct EntryCase {
    uint8_t spawn_param, sprite_attr;
    Piece piece;
    uint16_t w0, w1, w2; // expected words of the single entry in list A
};

TEST(PlayfieldSprites, EntryWordsFromPieceAndSlot) {
    const EntryCase cases[] = {
        {0x00, 0x00, {0x00, 0, 0x11, 0x07, 0x1234, 0, 0}, 100, 50, 0x1107},
        {0xC0, 0x00, {0x40, 0, 0x11, 0x07, 0x1234, 0, 0}, 0x8000 | 100, 50, 0x1107},
        {0x20, 0x00, {0x00, 0, 0x11, 0x07, 0x1234, 0, 0}, 0x2000 | 100, 50, 0x1107},
        {0x00, 0x00, {0xE0, 0, 0x11, 0x07, 0x1234, 0, 0}, 0xE000 | 100, 50, 0x1107},
        {0x00, 0x2A, {0x00, 0, 0x22, 0x00, 0x1234, 0, 0}, 100, 50, 0x222A},
        {0x00, 0xA3, {0x00, 0, 0x22, 0x05, 0x1234, 0, 0}, 100, 50, 0x22A5},
        {0x00, 0x00, {0x00, 0, 0x11, 0x07, 0x1234, 0x201 - 100, 0xFFCE}, 0x001, 0, 0x1107},
        {0x00, 0x00, {0x1F, 0, 0x11, 0x07, 0x1234, 0xFF9C, 0xFFCD}, 0x000, 0xFFFF, 0x1107},
    };
    for (const EntryCase& c : cases) {
        SyntheticRom rom;
        put_frame(rom, 1, 0x090000, {c.piece});
        RoutineHarness h(rom, false);
        clear_sprite_lists();
        build_draw_order_table();
        place(h, table_slot, 1);
        h.ram.w8(table_slot + slot::spawn_param, c.spawn_param);
        h.ram.w8(table_slot + slot::sprite_attr, c.sprite_attr);
        build_sprite_lists();
        Entry e = entry_a(0);
        EXPECT_EQ(e.w[0], c.w0);
        EXPECT_EQ(e.w[1], c.w1);
        EXPECT_EQ(e.w[2], c.w2);
        EXPECT_EQ(e.w[3], 0x1234);
        EXPECT_TRUE(empty(entry_a(1)));
        EXPECT_EQ(h.ram.r8(table_slot + slot::flags) & 1, 1);
    }
}

TEST(PlayfieldSprites, ListSelectAndCount) {
    SyntheticRom rom;
    put_frame(rom, 1, 0x090000,
              {{0, 0, 1, 1, 0xA, 0, 0}, {0, 1, 1, 1, 0xB, 0, 0}, {0, 0x80, 1, 1, 0xC, 0, 0}});
    put_frame(rom, 2, 0x090100, {{0, 0, 1, 1, 0xD, 0, 0}});
    RoutineHarness h(rom, false);
    clear_sprite_lists();
    build_draw_order_table();
    place(h, table_slot, 1);
    place(h, table_slot + 0x60, 2);
    build_sprite_lists();
    // the table pass draws entry 3 before entry 4 (equal keys keep their order)
    EXPECT_EQ(entry_a(0).w[3], 0xA);
    EXPECT_EQ(entry_a(1).w[3], 0xD);
    EXPECT_TRUE(empty(entry_a(2)));
    EXPECT_EQ(entry_b(0).w[3], 0xB);
    EXPECT_EQ(entry_b(1).w[3], 0xC);
    EXPECT_TRUE(empty(entry_b(2)));
    EXPECT_EQ(h.ram.r32(sprite_list_end_a), 0x340010u);
    EXPECT_EQ(h.ram.r32(sprite_list_end_b), 0x360010u);
}

TEST(PlayfieldSprites, TableVisibilityAndCodes) {
    struct Case {
        uint16_t sprite_code, flash_code;
        int16_t dy, dx; // object's distance from the view centre
        uint8_t extent_x, extent_y;
        bool half_step;
        uint16_t expect_tile; // 0: nothing drawn
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, false, 0},       {1, 0, 0, 0, 0, 0, false, 0xA},
        {1, 2, 0, 0, 0, 0, false, 0xB},  // flash frame in the full build
        {1, 2, 0, 0, 0, 0, true, 0xA},   // normal frame in the half-step build
        {0, 2, 0, 0, 0, 0, true, 0},     // half-step ignores the flash code
        {1, 0, 170, 0, 0, 10, false, 0}, // dy = extent + 160: not drawn
        {1, 0, 169, 0, 0, 10, false, 0xA},  {1, 0, -170, 0, 0, 10, false, 0},
        {1, 0, -169, 0, 0, 10, false, 0xA}, {1, 0, 0, 138, 10, 0, false, 0}, // dx = extent + 128
        {1, 0, 0, -137, 10, 0, false, 0xA},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_frame(rom, 1, 0x090000, {{0, 0, 1, 1, 0xA, 0, 0}});
        put_frame(rom, 2, 0x090100, {{0, 0, 1, 1, 0xB, 0, 0}});
        RoutineHarness h(rom, false);
        clear_sprite_lists();
        build_draw_order_table();
        place(h, table_slot, c.sprite_code);
        h.ram.w16(table_slot + slot::flash_code, c.flash_code);
        h.ram.w16(table_slot + slot::x, uint16_t(0x100 + 128 + c.dx));
        h.ram.w16(table_slot + slot::y, uint16_t(0x200 + 160 + c.dy));
        h.ram.w8(table_slot + slot::view_extent_x, c.extent_x);
        h.ram.w8(table_slot + slot::view_extent_y, c.extent_y);
        h.ram.w8(table_slot + slot::flags, 0x01);
        if (c.half_step)
            build_sprite_lists_half_step();
        else
            build_sprite_lists();
        if (c.expect_tile) {
            EXPECT_EQ(entry_a(0).w[3], c.expect_tile);
            EXPECT_EQ(h.ram.r8(table_slot + slot::flags), 0x01);
        } else {
            EXPECT_TRUE(empty(entry_a(0)));
            EXPECT_EQ(h.ram.r8(table_slot + slot::flags), 0x00);
        }
    }
}

TEST(PlayfieldSprites, HalfStepMovesBackByHalfTheVelocity) {
    struct Case {
        uint8_t flags;
        uint16_t mode_word;
        uint32_t vel_x;
        bool half_step;
        uint16_t expect_x;
    };
    const Case cases[] = {
        {0x02, 0, 0x00030000, true, 98},  {0x02, 0, 0x00030000, false, 100},
        {0x02, 1, 0x00030000, true, 100}, {0x00, 0, 0x00030000, true, 100},
        {0x02, 0, 0xFFFD0000, true, 101}, // -3.0: 100 + 1.5
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_frame(rom, 1, 0x090000, {{0, 0, 1, 1, 0xA, 0, 0}});
        RoutineHarness h(rom, false);
        clear_sprite_lists();
        build_draw_order_table();
        place(h, table_slot, 1);
        h.ram.w8(table_slot + slot::flags, c.flags);
        h.ram.w16(table_slot + slot::mode_word, c.mode_word);
        h.ram.w32(table_slot + slot::vel_x, c.vel_x);
        if (c.half_step)
            build_sprite_lists_half_step();
        else
            build_sprite_lists();
        EXPECT_EQ(entry_a(0).w[0] & 0x1FF, c.expect_x);
        EXPECT_EQ(entry_a(0).w[1], 50);
    }
}

TEST(PlayfieldSprites, VisitingOrderAroundTheTable) {
    SyntheticRom rom;
    for (uint16_t c = 1; c <= 7; ++c)
        put_frame(rom, c, 0x090000 + 0x40 * c, {{0, 0, 1, 1, c, 0, 0}});
    RoutineHarness h(rom, false);
    clear_sprite_lists();
    build_draw_order_table();
    place(h, 0xFF1360 + 0x60, 1); // group 8, late pass
    h.ram.w8(0xFF1360 + 0x60 + slot::spawn_param, 0x10);
    place(h, 0xFF1360, 2);   // group 8, early pass
    place(h, table_slot, 3); // the table
    place(h, 0xFF1AE0, 4);   // group 9
    place(h, 0xFF2140, 5);   // fixed slot, in view vertically
    place(h, 0xFF21A0, 6);   // fixed slot, out of view vertically
    h.ram.w16(0xFF21A0 + slot::y, 0x200 + 160 + 200);
    h.ram.w8(0xFF21A0 + slot::flags, 0x01);
    place(h, 0xFF2200, 7); // group 10: never drawn
    place(h, 0xFF20E0, 3); // fixed slot far away horizontally: still drawn
    h.ram.w16(0xFF20E0 + slot::x, 0x7000);
    build_sprite_lists();
    const uint16_t order[] = {2, 3, 1, 4, 3, 5};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(entry_a(i).w[3], order[i]) << i;
    EXPECT_TRUE(empty(entry_a(6)));
    EXPECT_EQ(h.ram.r8(0xFF21A0 + slot::flags), 0x01); // kept from its last build
    EXPECT_EQ(h.ram.r8(0xFF2200 + slot::flags), 0x00);
}

TEST(PlayfieldSprites, ListTailsAndOverflow) {
    // frames of 10, 20, 30 and 300 pieces, all to list A
    SyntheticRom rom;
    const uint16_t sizes[] = {10, 20, 30, 300};
    for (uint16_t k = 0; k < 4; ++k) {
        std::vector<Piece> pieces(sizes[k], Piece{0, 0, 1, 1, uint16_t(0x100 + k), 0, 0});
        put_frame(rom, uint16_t(k + 1), 0x090000 + 0x1000 * k, pieces);
    }
    RoutineHarness h(rom, false);
    clear_sprite_lists();
    build_draw_order_table();
    place(h, table_slot, 2);
    build_sprite_lists(); // 20 entries
    h.ram.w16(table_slot + slot::sprite_code, 1);
    build_sprite_lists(); // 10 entries
    for (uint32_t i = 10; i < 20; ++i)
        EXPECT_TRUE(empty(entry_a(i))) << i;
    EXPECT_EQ(h.ram.r32(sprite_list_end_a), 0x340000u + 8 * 10);
    for (uint32_t i = 31; i < 40; ++i)
        bus_write16(0x340000 + 8 * i, 0x5555);
    h.ram.w16(table_slot + slot::sprite_code, 3);
    build_sprite_lists(); // 30 entries: only entry 30 is emptied
    EXPECT_EQ(entry_a(29).w[3], 0x102);
    EXPECT_TRUE(empty(entry_a(30)));
    EXPECT_EQ(entry_a(31).w[0], 0x5555);

    // entries past the 256th are lost; the saved end lies past the list
    h.ram.w16(table_slot + slot::sprite_code, 4);
    build_sprite_lists();
    EXPECT_EQ(entry_a(255).w[3], 0x103);
    EXPECT_EQ(h.ram.r32(sprite_list_end_a), 0x340000u + 8 * 300);
    EXPECT_TRUE(empty(entry_b(0)));
    // the next build empties the whole list, writing nothing outside it
    h.ram.w16(table_slot + slot::handler_id, 0);
    build_sprite_lists();
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_TRUE(empty(entry_a(i))) << i;
    EXPECT_EQ(h.ram.r32(sprite_list_end_a), 0x340000u);
}

TEST(PlayfieldSprites, ClearEmptiesBothLists) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    for (uint32_t i = 0; i < 0x800; i += 2) {
        bus_write16(0x340000 + i, 0x1234);
        bus_write16(0x360000 + i, 0x1234);
    }
    clear_sprite_lists();
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_TRUE(empty(entry_a(i)));
        ASSERT_TRUE(empty(entry_b(i)));
    }
    EXPECT_EQ(h.ram.r32(sprite_list_end_a), 0x340800u);
    EXPECT_EQ(h.ram.r32(sprite_list_end_b), 0x360800u);
}

} // namespace

namespace {

// A build over free slots only, every draw-order entry naming the same free slot: move.w
// #0,sprite_build_mark 20; lea sprite_list_a,a4 and lea sprite_list_b,a5 12 each; each pool
// walk lea first,a0 12 and per slot tst.w (a0) 8, beq.s taken 10, lea $60(a0),a0 8,
// cmpa.l #end,a0 14, bcs.s taken 10 and 8 after the last (group 8 twice with 20 slots, group
// 9 with 16, the 3 fixed slots); the draw-order walk lea draw_order_table,a2 12 and per entry
// move.l (a2)+,a0 12, bclr #0,$24(a0) 20, tst.w (a0) 8, beq.s taken 10, cmpa.l #end,a2 14,
// bcs.s; each list's close move.l end,a1 20, move.l a0,end 20, one empty entry (four move.w
// #imm,(a0)+ 12), cmpa.l a1,a0 6 and bcs.s not taken 8; move.w #3,sprite_build_mark 20; rts
// 16. A live group-9 slot with sprite code 0 takes its beq.s not taken (8, not 10), the bsr.w
// 18 and draw_object_sprites' bclr #0,$24(a0) 20, move.w $26(a0),d0 12, beq.s taken 10 and
// rts 16.
TEST(PlayfieldSprites, TheBuildTakesItsWalksTimes) {
    auto walk = [](uint64_t slots) {
        return 12 + slots * (8 + 10 + 8 + 14) + (slots - 1) * 10 + 8;
    };
    const uint64_t order = 12 + 206 * (12 + 20 + 8 + 10 + 14) + 205 * 10 + 8;
    const uint64_t close = 20 + 20 + 4 * 12 + 6 + 8;
    const uint64_t idle =
        20 + 12 + 12 + walk(20) + order + walk(20) + walk(16) + walk(3) + 2 * close + 20 + 16;
    const struct {
        bool live_slot;
        uint64_t cycles;
    } cases[] = {{false, idle}, {true, idle - 10 + 8 + 18 + 20 + 12 + 10 + 16}};
    for (const auto& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        for (uint32_t i = 0; i < draw_order_count; ++i)
            h.ram.w32(draw_order_table + 4 * i, table_slot);
        if (c.live_slot) h.ram.w16(object_groups[9].first + slot::handler_id, 0x10);
        h.mark();
        build_sprite_lists();
        EXPECT_EQ(h.cycles(), c.cycles) << c.live_slot;
    }
}

} // namespace
