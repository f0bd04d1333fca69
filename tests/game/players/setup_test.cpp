// Player set-ups: the request handlers, the steps, the entry positions, the partner and kept
// positions, the free-spot searches on a planted grid and the entry effects.
#include "tests/game/players/players_fixture.h"
#include "game/text/text.h"

namespace {

using namespace players_test;

constexpr uint32_t partner_a = 0xFEFB60, partner_b = 0xFEFBC0;

// Player 1's partner records at partner_a and partner_b; the searches by mode entry.
void put_partners_and_searches(SyntheticRom& rom) {
    // The partner table holds two longs for each player, first and second choice. The search table
    // is indexed by mode entry: 0 goes along plus y, 1 along minus x, 2 along plus x. Entry 3 has
    // no routine, so a test must not select it.
    rom.put32(partner_record_table, partner_a).put32(partner_record_table + 4, partner_b);
    rom.put32(spot_seek_table + 0, 0x01AB80);
    rom.put32(spot_seek_table + 4, 0x01ABC8);
    rom.put32(spot_seek_table + 8, 0x01AC26);
    rom.put32(spot_seek_table + 12, 0x000000);
}

// A non-zero handler id makes a partner count as used. A non-zero mark goes into its hit class and
// sends the player to the search instead.
void put_partner(const RoutineHarness& h, uint32_t p, uint16_t x, uint16_t y, uint8_t mark = 0) {
    h.ram.w16(p + slot::handler_id, 0x44);
    h.ram.w8(p + slot::hit_class, mark);
    h.ram.w16(p + slot::x, x);
    h.ram.w16(p + slot::y, y);
}

// Mode entry e of the searches: auto_scroll_mode bits 2-3.
void search_mode(const RoutineHarness& h, uint32_t e) {
    // The routine masks the mode with 0xC and uses the result directly as a byte offset into a
    // table of longs, so entry 2 is stored as 8.
    h.ram.w8(flow::auto_scroll_mode, uint8_t(e << 2));
}

struct Placed {
    uint16_t x, y;
};
Placed placed(const RoutineHarness& h) {
    return {h.ram.r16(p1 + slot::x), h.ram.r16(p1 + slot::y)};
}

// An unused first partner leads to the second, a marked one straight to the search. With the
// camera at 0,0, x 15 and 241 and y 16 and 305 are refused, while x 16 and y 304 are taken, so the
// top limit is stricter than the left one. player_entry_hold skips these tests but still needs a
// used partner.
TEST(PlayerSetUp, PartnerPlacement) {
    struct Case {
        const char* what;
        bool a_used;
        uint8_t a_mark;
        uint16_t ax, ay;
        bool b_used;
        uint16_t bx, by;
        uint16_t hold;
        uint16_t want_x, want_y;
    };
    // camera (0, 0); the search of entry 2 (plus x) starts at x 48, y 112 on a free grid
    const Case cases[] = {
        {"first partner", true, 0, 100, 120, true, 60, 60, 0, 100, 120},
        {"first marked: search, second not tried", true, 1, 100, 120, true, 60, 60, 0, 48, 112},
        {"second partner", false, 0, 0, 0, true, 60, 70, 0, 60, 70},
        {"none usable", false, 0, 0, 0, false, 60, 70, 0, 48, 112},
        {"x 0 is unusable", true, 0, 0, 120, false, 0, 0, 0, 48, 112},
        {"y 0 is unusable", true, 0, 100, 0, false, 0, 0, 0, 48, 112},
        {"left of the window", true, 0, 15, 120, false, 0, 0, 0, 48, 112},
        {"at the left limit", true, 0, 16, 120, false, 0, 0, 0, 16, 120},
        {"right of the window", true, 0, 241, 120, false, 0, 0, 0, 48, 112},
        {"at the top limit", true, 0, 100, 16, false, 0, 0, 0, 48, 112},
        {"at the bottom limit", true, 0, 100, 304, false, 0, 0, 0, 100, 304},
        {"below the window", true, 0, 100, 305, false, 0, 0, 0, 48, 112},
        {"held: taken untested", true, 0, 241, 400, false, 0, 0, 0xFFFF, 241, 400},
        {"held without a partner still searches", false, 0, 0, 0, false, 0, 0, 0xFFFF, 48, 112},
    };
    for (const Case& c : cases) {
        Fixture f;
        put_partners_and_searches(f.rom);
        search_mode(f.h, 2);
        if (c.a_used) put_partner(f.h, partner_a, c.ax, c.ay, c.a_mark);
        if (c.b_used) put_partner(f.h, partner_b, c.bx, c.by);
        f.h.ram.w16(player_entry_hold, c.hold);
        // Works as a marker: the search path clears it, and a placement at a partner leaves it.
        f.h.ram.w16(p1 + slot::aux_word, 0x5555);
        place_player_at_partner(p1);
        EXPECT_EQ(placed(f.h).x, c.want_x) << c.what;
        EXPECT_EQ(placed(f.h).y, c.want_y) << c.what;
        // No partner in the table stands at 48,112, so this position means that the search ran.
        bool searched = c.want_x == 48 && c.want_y == 112;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::aux_word), searched ? 0 : 0x5555) << c.what;
    }
}

// Both ways to the search with their own times: a marked first partner goes on past its beq.s
// (8) and jumps to the search (bra.s 10); with no first partner the beq.s (10) reaches the
// second's test, whose beq.s (10) goes to the search. lea partner_record_table,a1 12; the two
// movea.l 0(a1,d0.w) 18 + 18; tst.w (a2) 8. The search: move.b auto_scroll_mode,d0 16; andi.w
// #$C,d0 8; lea 12; movea.l (a1,d0.w),a1 18; jsr (a1) 16 and the seek routine (measured alone
// on the same board); clr.w 2(a0) 16; clr.w $1E(a0) 16; rts 16.
TEST(PlayerSetUp, PartnerArmsChargeTheirWayToTheSearch) {
    struct Case {
        const char* what;
        bool a_used;
        uint64_t arm;
    };
    const Case cases[] = {
        {"first marked", true, 8 + 12 + 8 + 10},
        {"none usable", false, 10 + 8 + 10},
    };
    // The common parts are 56 cycles before the arms, 70 for choosing and calling the search and
    // 48 after it. The arms are 38 and 28, so a marked partner comes to 212 and none usable to
    // 202, both plus the seek itself.
    constexpr uint64_t head = 12 + 18 + 18 + 8;
    constexpr uint64_t search = 16 + 8 + 12 + 18 + 16, tail = 16 + 16 + 16;
    for (const Case& c : cases) {
        uint64_t seek = 0;
        {
            // The seek is timed in its own scope, so this fixture is gone before the next is built
            // and both runs start from a fresh board.
            Fixture f;
            put_partners_and_searches(f.rom);
            search_mode(f.h, 2);
            f.h.mark();
            seek_spot_plus_x(p1);
            seek = f.h.cycles();
        }
        Fixture f;
        put_partners_and_searches(f.rom);
        search_mode(f.h, 2);
        if (c.a_used) put_partner(f.h, partner_a, 100, 120, 1);
        f.h.mark();
        place_player_at_partner(p1);
        EXPECT_EQ(f.h.cycles(), head + c.arm + search + seek + tail) << c.what;
        EXPECT_EQ(placed(f.h).x, 48) << c.what;
    }
}

TEST(PlayerSetUp, PartnerOnABlockedCellSearches) {
    Fixture f;
    put_partners_and_searches(f.rom);
    search_mode(f.h, 2);
    put_partner(f.h, partner_a, 100, 120);
    // Positions map to cells after taking off one pixel: (99 >> 3, 119 >> 3) is column 12, row 14,
    // and column 12 covers x 97 to 104. The partner is inside the window, so only the blocked cell
    // can refuse it.
    block_cell(f.h, (100 - 1) >> 3, (120 - 1) >> 3);
    place_player_at_partner(p1);
    EXPECT_EQ(placed(f.h).x, 48);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::mode_word), 0) << "the search leaves the probe cell 0";
}

TEST(PlayerSetUp, SearchesFindTheFirstFreeCell) {
    // Entry 2, plus x: from x 48 on line y 112; cells of columns 5-8 blocked (x 41-72).
    {
        Fixture f;
        // x 48 lies in column 47 >> 3 = 5, the first blocked one. Four steps of 8 reach x 80 in
        // column 9.
        for (uint32_t c = 5; c <= 8; ++c) block_cell(f.h, c, (112 - 1) >> 3);
        seek_spot_plus_x(p1);
        EXPECT_EQ(placed(f.h).x, 48 + 4 * 8) << "x 80, the first free cell";
        EXPECT_EQ(placed(f.h).y, 112);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::mode_word), 0);
        // The search leaves its probe set-up in the slot: flag bit 6 and a speed of 1/65536 pixel,
        // too small for one probe to shift a whole-pixel position.
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 1u);
        EXPECT_EQ(f.h.ram.r8(p1 + slot::flags) & 0x40, 0x40);
    }
    // Entry 1, minus x: from x 208 on line y 136; ends 8 pixels past the free cell.
    {
        Fixture f;
        // x 208 is in column 25. Three steps back reach x 184 in column 22, which is free, and the
        // further 8 give 176.
        for (uint32_t c = 23; c <= 25; ++c) block_cell(f.h, c, (136 - 1) >> 3);
        seek_spot_minus_x(p1);
        EXPECT_EQ(placed(f.h).x, 208 - 3 * 8 - 8);
        EXPECT_EQ(placed(f.h).y, 136);
    }
    // Entry 0, plus y: from y camera_y_max + 48 in the centre column.
    {
        Fixture f;
        // The start is 40 + 48 = 88, in row 87 >> 3 = 10, and the first free row, 13, is reached
        // at y 112.
        f.h.ram.w16(camera::camera_y_reach, 40);
        for (uint32_t row = 10; row <= 12; ++row) block_cell(f.h, (128 - 1) >> 3, row);
        seek_spot_plus_y(p1);
        EXPECT_EQ(placed(f.h).x, 128);
        EXPECT_EQ(placed(f.h).y, 88 + 3 * 8) << "rows 10-12 blocked: y 112";
    }
    // placement_min_x moves the start of the x searches when it is larger.
    {
        Fixture f;
        f.h.ram.w16(camera::placement_min_x, 60);
        seek_spot_plus_x(p1);
        EXPECT_EQ(placed(f.h).x, 60);
        // The comparison is signed: 0xFF00 is -256 and loses to the camera edge. Taken as unsigned
        // it would win.
        f.h.ram.w16(camera::placement_min_x, 0xFF00); // negative: the camera edge is larger
        seek_spot_minus_x(p1);
        EXPECT_EQ(placed(f.h).x, 208 - 8);
    }
}

// The search of entry 2 (plus x) from x 48 on line y 112, its cell free or the first blocked:
// move.w camera_x,d0 16; addi.w #48,d0 8; move.w placement_min_x,d1 16; move.w d0,d2 4; sub.w
// d1,d2 4; bpl.s taken 10; move.w view_centre_y,d0 16; subi.w #48,d0 8 (82); move.w d2,8(a0)
// 12; move.w d3,$C(a0) 12; bset #6,$24(a0) 20; move.l #1,$28(a0) 24; move.l #1,$2C(a0) 24;
// clr.w $1C(a0) 16 (108); per probe jsr move_player_on_grid 20 (the pass timed alone on the
// same position), move.w $1E(a0),d0 12, tst.b d0 4 and beq.s (taken 10 on the free cell; else
// 8, addq.w #8,8(a0) 16 and bra.s 10 back); rts 16. The step bound is the port's own and costs
// nothing.
TEST(PlayerSetUp, SearchTakesTheBoardsTimePerProbe) {
    for (uint32_t blocked : {0u, 1u}) {
        SCOPED_TRACE(blocked);
        // The grid pass has a cost of its own, so it is measured with the slot in the state the
        // search gives it: position, flag bit 6, both speeds 1, step 0. A free first cell takes
        // one pass, a blocked one two, the second 8 pixels further on.
        uint64_t passes = 0;
        {
            Fixture f;
            if (blocked) block_cell(f.h, 5, (112 - 1) >> 3);
            f.h.ram.w16(p1 + slot::x, 48);
            f.h.ram.w16(p1 + slot::y, 112);
            f.h.ram.w8(p1 + slot::flags, uint8_t(f.h.ram.r8(p1 + slot::flags) | 0x40));
            f.h.ram.w32(p1 + slot::vel_x, 1);
            f.h.ram.w32(p1 + slot::vel_y, 1);
            f.h.ram.w16(p1 + slot::step_xy, 0);
            for (uint32_t k = 0; k <= blocked; ++k) {
                if (k > 0) f.h.ram.w16(p1 + slot::x, uint16_t(f.h.ram.r16(p1 + slot::x) + 8));
                f.h.mark();
                move_player_on_grid(p1);
                passes += f.h.cycles();
            }
        }
        Fixture f;
        if (blocked) block_cell(f.h, 5, (112 - 1) >> 3);
        f.h.mark();
        seek_spot_plus_x(p1);
        // 82 + 108 + 20 + 12 + 4 + 10 + 16 = 252; a blocked first cell adds 20 + 12 + 4 + 8 +
        // 16 + 10 = 70
        EXPECT_EQ(f.h.cycles(), 82 + 108 + (20 + 12 + 4 + 10) + 16 +
                                    blocked * (20 + 12 + 4 + 8 + 16 + 10) + passes);
        EXPECT_EQ(placed(f.h).x, 48 + 8 * blocked);
    }
}

// Only a free cell ends a search in the normal way, so with all 4096 grid entries blocked the step
// bound must stop it. The player is then left at the start of the search; for minus x this is 208
// itself, without the 8 pixels taken off after a found cell.
TEST(PlayerSetUp, SearchWithoutAFreeCellStopsAfterATurnOfTheRing) {
    for (uint32_t e : {0u, 1u, 2u}) {
        Fixture f;
        for (uint32_t i = 0; i < 4096; ++i) f.h.ram.w16(grid::collision_grid + 4 * i, 0x0001);
        if (e == 0) seek_spot_plus_y(p1);
        if (e == 1) seek_spot_minus_x(p1);
        if (e == 2) seek_spot_plus_x(p1);
        const Placed start[] = {{128, 48}, {208, 136}, {48, 112}};
        EXPECT_EQ(placed(f.h).x, start[e].x) << e;
        EXPECT_EQ(placed(f.h).y, start[e].y) << e;
    }
}

// A position that passes the tests is kept, else the partner at 200,200 is used; that spot differs
// from the search's 48,112, so the way taken is visible. The x limit is inclusive (with
// placement_min_x 51, x 50 fails and 51 passes), but y must lie past the furthest camera + 16
// (with 100, y 116 fails and 117 passes).
TEST(PlayerSetUp, KeptPosition) {
    struct Case {
        const char* what;
        uint16_t x, y, min_x, y_max, hold;
        bool blocked;
        bool kept;
    };
    const Case cases[] = {
        {"usable", 100, 120, 0, 0, 0, false, true},
        {"left of camera + 16", 15, 120, 0, 0, 0, false, false},
        {"left of placement_min_x", 50, 120, 51, 0, 0, false, false},
        {"at placement_min_x", 51, 120, 51, 0, 0, false, true},
        {"above the furthest camera + 16", 100, 116, 0, 100, 0, false, false},
        {"below the furthest camera + 16", 100, 117, 0, 100, 0, false, true},
        {"right of the window", 241, 120, 0, 0, 0, false, false},
        {"below the window", 100, 305, 0, 0, 0, false, false},
        {"on a blocked cell", 100, 120, 0, 0, 0, true, false},
        {"held: the partner's position", 100, 120, 0, 0, 0xFFFF, false, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        put_partners_and_searches(f.rom);
        search_mode(f.h, 2);
        put_partner(f.h, partner_a, 200, 200);
        f.h.ram.w16(p1 + slot::x, c.x);
        f.h.ram.w16(p1 + slot::y, c.y);
        f.h.ram.w16(camera::placement_min_x, c.min_x);
        f.h.ram.w16(camera::camera_y_reach, c.y_max);
        f.h.ram.w16(player_entry_hold, c.hold);
        f.h.ram.w32(p1 + 0x30, 0xFFFFFFFF);
        if (c.blocked) block_cell(f.h, (c.x - 1) >> 3, (c.y - 1) >> 3);
        place_player_keep_position(p1);
        EXPECT_EQ(placed(f.h).x, c.kept ? c.x : 200) << c.what;
        EXPECT_EQ(placed(f.h).y, c.kept ? c.y : 200) << c.what;
        EXPECT_EQ(f.h.ram.r32(p1 + 0x30), 0u) << c.what;
    }
}

// The formation list is chosen by the number of players pending or active, and player 3 is left
// out unless the cabinet takes three: mask 0x05 counts as one on a two-player cabinet.
TEST(PlayerSetUp, EntryPositions) {
    struct Case {
        const char* what;
        uint8_t pending, active, cabinet;
        uint32_t count;
    };
    const Case cases[] = {
        {"one", 0x01, 0x00, 0x00, 1},
        {"two, one active", 0x01, 0x02, 0x00, 2},
        {"player 3 on a two-player cabinet", 0x05, 0x00, 0x00, 1},
        {"three on a three-player cabinet", 0x03, 0x04, 0xFF, 3},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (uint32_t n = 0; n <= 3; ++n) {
            uint32_t list = 0x040000 + 0x100 * n;
            f.rom.put32(entry_offset_lists + 4 * n, list);
            // Each count gets its own values, so a wrong list is seen. The x offsets are negative
            // words, 0xFFF0 being -16: with two players, entry 1 gives x 1000 - 16 + 2 + 1 = 987
            // and y 2000 + 20 + 1 = 2021.
            for (uint32_t e = 0; e < 3; ++e) {
                f.rom.put16(list + 4 * e, uint16_t(10 * n + e));
                f.rom.put16(list + 4 * e + 2, uint16_t(0xFFF0 + n + e));
            }
        }
        set_camera(f.h, 1000, 2000);
        f.h.ram.w8(pending_players_mask, c.pending);
        f.h.ram.w8(active_players_mask, c.active);
        f.h.ram.w8(core::three_player_cabinet, c.cabinet);
        // Only the pixel word is replaced; the fraction 0xABCD in the low word must survive.
        f.h.ram.w32(p1 + slot::x, 0x1234ABCD);
        for (uint32_t e = 0; e < 3; ++e) {
            set_entry_position(p1);
            EXPECT_EQ(f.h.ram.r16(p1 + slot::x), uint16_t(1000 - 16 + c.count + e)) << c.what;
            EXPECT_EQ(f.h.ram.r16(p1 + slot::y), uint16_t(2000 + 10 * c.count + e)) << c.what;
            EXPECT_EQ(f.h.ram.r16(p1 + slot::x + 2), 0xABCD) << c.what;
        }
        EXPECT_EQ(f.h.ram.r16(entry_index), 12) << c.what;
    }
}

// Player 2 gets the words 0x0711 and 0x0008: the high byte 0x07 goes to the sprite attribute, the
// low byte 0x11 to cull_margin and the second word to hit_class.
void put_attributes(SyntheticRom& rom) {
    for (uint32_t i = 0; i < 3; ++i) {
        rom.put16(player_attribute_table + 4 * i, uint16_t(0x0710 + i));
        rom.put16(player_attribute_table + 4 * i + 2, uint16_t(0x0004 << i));
    }
}

// A player slot and record with every field of the set-ups dirty.
void dirty_player(const RoutineHarness& h, uint32_t i) {
    uint32_t s = slot_address(i), r = record_address(i);
    for (uint32_t k = 0; k < 0x60; k += 2) {
        h.ram.w16(s + k, 0xA5A5);
        h.ram.w16(r + k, 0x5A5A);
    }
    h.ram.w16(s + slot::x, 100);
    h.ram.w16(s + slot::y, 120);
}

// The five set-ups share one signature: handler id, slot, record. fresh_record stands for score
// and results set to 0, clears_flags for leaving the continue state, effects for the entry sound
// and the timer. Place and respawn reload the lives, while restore leaves those in the record.
TEST(PlayerSetUp, PlaceRespawnRestore) {
    struct Case {
        const char* what;
        void (*set_up)(uint32_t, uint32_t, uint32_t);
        bool fresh_record, keeps_position, immunity, effects, clears_flags;
        uint8_t state_bits;
    };
    const Case cases[] = {
        {"place", player_place, true, false, true, true, false, 0x00},
        {"place for the next round", place_player_for_next_round, true, false, false, false,
         false, 0x00},
        {"respawn", player_respawn, false, true, true, true, true, 0x00},
        {"respawn between rounds", player_respawn_between_rounds, false, true, false, false, true,
         0x00},
        {"restore", player_restore, false, true, true, true, false, 0xA5 & 0x05},
    };
    for (const Case& c : cases) {
        Fixture f;
        put_partners_and_searches(f.rom);
        put_attributes(f.rom);
        // The inverted switches are set to 0x02 below, which selects word 2 of the lives table.
        f.rom.put16(lives_table + 2 * 2, 5);
        search_mode(f.h, 2);
        dirty_player(f.h, 1);
        f.rom.put32(partner_record_table + 8, partner_a);
        f.rom.put32(partner_record_table + 12, partner_b);
        put_partner(f.h, partner_a, 200, 200);
        f.h.ram.w16(player_entry_hold, 0);
        f.h.ram.w8(core::dip_high_inverted, 0x02);
        f.h.ram.w16(flow::round_attr_bits, 0x0040);
        f.h.ram.w16(flow::round_time_start, 0x0150);
        f.h.ram.w16(flow::time_left, 0x0003);
        // Round play must be on for the entry sound 0x79; otherwise the cases with effects would
        // be silent.
        f.h.ram.w16(flow::round_in_progress, 0xFFFF);
        f.h.ram.w16(text::frames_since_score_change, 9);
        c.set_up(8, p2, r2);
        const RamView& r = f.h.ram;
        EXPECT_EQ(r.r16(p2 + slot::handler_id), 8) << c.what;
        EXPECT_EQ(r.r16(p2 + slot::state), 87) << c.what;
        EXPECT_EQ(r.r16(p2 + slot::sprite_code), 0x10) << c.what;
        EXPECT_EQ(r.r8(p2 + slot::hit_points), 1) << c.what;
        EXPECT_EQ(r.r16(p2 + slot::view_extent_x), 0x2030) << c.what;
        EXPECT_EQ(r.r8(p2 + slot::flags), 0x68) << c.what;
        EXPECT_EQ(r.r16(p2 + player_slot::weapon_kind), 0) << c.what;
        EXPECT_EQ(r.r16(p2 + player_slot::ball_stock), 2) << c.what;
        EXPECT_EQ(r.r16(r2 + player_record::balls), 2) << c.what;
        EXPECT_EQ(r.r16(r2 + player_record::panel_count), 0) << c.what;
        // The table's 0x07 together with the 0x40 of round_attr_bits gives 0x47.
        EXPECT_EQ(r.r8(p2 + slot::sprite_attr), uint8_t((0x07 | 0x40) & (c.immunity ? 0x7F : 0xFF)))
            << c.what;
        EXPECT_EQ(r.r8(p2 + slot::cull_margin), 0x11) << c.what;
        EXPECT_EQ(r.r16(p2 + slot::hit_class), 0x0008) << c.what;
        EXPECT_EQ(r.r16(p2 + player_slot::countdown), c.immunity ? 168 : 0) << c.what;
        EXPECT_EQ(r.r16(text::frames_since_score_change), 0) << c.what;
        EXPECT_EQ(r.r16(p2 + slot::x), c.keeps_position ? 100 : 200) << c.what;
        EXPECT_EQ(r.r16(p2 + slot::y), c.keeps_position ? 120 : 200) << c.what;
        bool fresh_lives = c.fresh_record || c.clears_flags;
        EXPECT_EQ(r.r16(r2 + player_record::lives), fresh_lives ? 5 : 0x5A5A) << c.what;
        EXPECT_EQ(r.r32(r2 + player_record::score), c.fresh_record ? 0 : 0x5A5A5A5Au) << c.what;
        EXPECT_EQ(r.r32(r2 + player_record::round_results), c.fresh_record ? 0 : 0x5A5A5A5Au)
            << c.what;
        EXPECT_EQ(r.r32(r2 + player_record::points_counter), 0x5A5A5A5Au) << c.what;
        // 0xB7 takes out bits 6 and 3, so 0x5A becomes 0x12.
        EXPECT_EQ(r.r8(r2 + player_record::flags), c.clears_flags ? 0x5A & 0xB7 : 0x5A) << c.what;
        EXPECT_EQ(r.r16(r2 + player_record::continue_seconds), c.clears_flags ? 0 : 0x5A5A)
            << c.what;
        EXPECT_EQ(r.r8(p2 + player_slot::player_state_bits), c.state_bits) << c.what;
        EXPECT_EQ(r.r16(flow::time_left), c.effects ? 0x0150 : 0x0003) << c.what;
        EXPECT_EQ(sound_commands(), c.effects ? std::vector<uint8_t>{0x79} : std::vector<uint8_t>{})
            << c.what;
    }
}

// A respawn request counts only while flag bit 6, the continue countdown, is set: players 1 and 3
// have it, player 2 does not. The mask is cleared whole, dropped requests included, so none waits
// for a later call. The handler ids are 4, 8 and 12 by player.
TEST(PlayerSetUp, RequestHandlers) {
    Fixture f;
    f.h.ram.w8(respawn_request_mask, 0x07);
    f.h.ram.w8(r1 + player_record::flags, 0x48);
    f.h.ram.w8(r2 + player_record::flags, 0x08);
    f.h.ram.w8(r3 + player_record::flags, 0x40);
    respawn_players_on_request();
    EXPECT_EQ(f.h.ram.r8(respawn_request_mask), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::handler_id), 4);
    EXPECT_EQ(f.h.ram.r16(p2 + slot::handler_id), 0) << "no continue countdown: dropped";
    EXPECT_EQ(f.h.ram.r16(p3 + slot::handler_id), 12);
    EXPECT_EQ(f.h.ram.r8(r1 + player_record::flags), 0x00);

    f.h.ram.w8(place_request_mask, 0x02);
    f.h.ram.w8(restore_request_mask, 0x04);
    // The respawn above has set this to 12, so it is zeroed to make the later 12 prove the
    // restore.
    f.h.ram.w16(p3 + slot::handler_id, 0);
    place_players_on_request();
    restore_players_on_request();
    EXPECT_EQ(f.h.ram.r8(place_request_mask), 0);
    EXPECT_EQ(f.h.ram.r8(restore_request_mask), 0);
    EXPECT_EQ(f.h.ram.r16(p2 + slot::handler_id), 8);
    EXPECT_EQ(f.h.ram.r16(p3 + slot::handler_id), 12);
}

// With a setting of 0 lives, respawn stores 0 and sets bit 0 of player_life_bits. Place leaves the
// bits at 0 although the setting is the same.
TEST(PlayerSetUp, LivesSettingWithoutLives) {
    Fixture f;
    f.h.ram.w8(core::dip_high_inverted, 0x01); // lives_table word 1 is 0
    f.h.ram.w8(r1 + player_record::flags, 0x48);
    player_respawn(4, p1, r1);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::lives), 0);
    EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_life_bits), 0x01);
    player_place(4, p1, r1);
    EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_life_bits), 0x00);
}

TEST(PlayerSetUp, EnterFromTheTop) {
    Fixture f;
    put_attributes(f.rom);
    f.rom.put32(entry_offset_lists + 4, 0x040000);
    f.rom.put16(0x040000, 30).put16(0x040002, 90);
    dirty_player(f.h, 0);
    f.h.ram.w8(pending_players_mask, 0x00);
    f.h.ram.w8(active_players_mask, 0x01);
    enter_player_from_top(4, p1, r1, core::forced_input_words);
    const RamView& r = f.h.ram;
    EXPECT_EQ(r.r16(p1 + slot::x), 90);
    EXPECT_EQ(r.r16(p1 + slot::y), 0xFFB0);
    EXPECT_EQ(r.r16(core::forced_input_words), 1);
    EXPECT_EQ(r.r8(p1 + slot::flags), 0);
    EXPECT_EQ(r.r16(regroup_request), 0xFFFF);
    EXPECT_EQ(r.r8(p1 + slot::sprite_attr), 0x07 & 0x9F);
    EXPECT_EQ(r.r8(p1 + player_slot::player_state_bits), 0x10);
    EXPECT_EQ(r.r8(p1 + player_slot::player_life_bits), 0);
    EXPECT_EQ(r.r16(p1 + player_slot::countdown), 0);
    EXPECT_EQ(r.r32(r1 + player_record::score), 0u);
    EXPECT_TRUE(sound_commands().empty());
}

// Between rounds nothing happens. Otherwise the timer is reloaded and the time-out words are
// cleared, whatever the sounds. 0x79 needs round play; low-time music gives way to round_music, or
// to 0x18 when the script has ended.
TEST(PlayerSetUp, EntryEffects) {
    struct Case {
        const char* what;
        uint16_t between, started, warning;
        uint8_t script_end;
        std::vector<uint8_t> sounds;
        bool timer;
    };
    const Case cases[] = {
        {"between rounds", 0xFFFF, 0xFFFF, 0xFFFF, 0, {}, false},
        {"before round play", 0, 0, 0, 0, {}, true},
        {"in play", 0, 0xFFFF, 0, 0, {0x79}, true},
        {"warning music back to the round's", 0, 0xFFFF, 0xFFFF, 0, {0x79, 0x33}, true},
        {"warning music at the script's end", 0, 0, 0xFFFF, 1, {0x18}, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Numbered words make the drawing order visible: two go to a row, so word 19 (0x113) must
        // land in the tenth row, second column.
        for (uint32_t k = 0; k < 20; ++k) f.rom.put16(entry_block + 2 * k, uint16_t(0x100 + k));
        f.h.ram.w16(flow::between_round_active, c.between);
        f.h.ram.w16(flow::round_in_progress, c.started);
        f.h.ram.w16(flow::low_time_music_on, c.warning);
        f.h.ram.w8(flow::script_end_flag, c.script_end);
        f.h.ram.w16(flow::round_music, 0x33);
        f.h.ram.w16(flow::round_time_start, 0x0240);
        f.h.ram.w16(flow::time_out_flag, 0xFF00);
        f.h.ram.w16(flow::time_out_done, 0xFFFF);
        apply_player_entry_effects();
        EXPECT_EQ(sound_commands(), c.sounds) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::time_left), c.timer ? 0x0240 : 0) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::time_out_flag), c.timer ? 0 : 0xFF00) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::time_out_done), c.timer ? 0 : 0xFFFF) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::low_time_music_on), c.timer ? 0 : c.warning) << c.what;
        // the entry block: rows 12-21, columns 12-13
        uint32_t first = text::text_tilemap + 12 * 128 + 12 * 2;
        EXPECT_EQ(bus_read16(first), c.timer ? 0x100 : 0) << c.what;
        EXPECT_EQ(bus_read16(first + 2), c.timer ? 0x101 : 0) << c.what;
        EXPECT_EQ(bus_read16(first + 9 * 128 + 2), c.timer ? 0x113 : 0) << c.what;
    }
}

} // namespace
