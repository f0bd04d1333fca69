// The column 0x05789C on a planted state table: the build's piece states, positions and mask,
// and a segment's fall that clears its mask bit.
#include <algorithm>
#include <vector>

#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/t054130/fixture.h"
#include "tests/support/registered_call.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x0578AC;

void run(uint32_t s) {
    uint32_t a0 = s;
    structure_05789C_update(a0);
    EXPECT_EQ(a0, s);
}

// A parent built in state 0x0C by the solid column of four gives its pieces the states 0x44,
// 0x48 and 0x4C, 32 pixels apart, with its frame, flash frame and hit points; its mask 0x0F.
TEST(Column05789C, SolidColumnOfFourBuiltInStateTwelve) {
    FamilyRom rom = pods_rom();
    rom.state(table, 0x0C, 0x057F78).record(0x3660);
    FamilyTest t(rom);
    put_object(object, 0x0C, 6, 200, 100);
    t.h.ram.w16(object + slot::sprite_code, 0x0500);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x20);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r32(object + slot::link), object);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 0x0501);
    const uint16_t states[3] = {0x44, 0x48, 0x4C};
    for (int i = 0; i < 3; ++i) {
        uint32_t piece = 0;
        for (uint32_t n = 0; n < 32; ++n)
            if (t.h.ram.r16(child_slot(n)) == child_type &&
                t.h.ram.r16(child_slot(n) + slot::y) == 100 + 32 * (i + 1))
                piece = child_slot(n);
        ASSERT_NE(piece, 0u) << i;
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), states[i]);
        EXPECT_EQ(t.h.ram.r32(piece + slot::link), object);
        EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x0500);
        EXPECT_EQ(t.h.ram.r16(piece + 0x30), 0x0501);
        EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 6);
    }
}

// A piece that finds no slot is skipped and its bit stays in the mask.
TEST(Column05789C, PiecesWithoutASlotKeepTheirMaskBits) {
    FamilyRom rom = pods_rom(2);
    rom.state(table, 0x00, 0x057D64).record(0x3670);
    FamilyTest t(rom);
    put_object(object, 0x00, 1);
    run(object);
    uint32_t pieces = 0;
    for (uint32_t n = 0; n < 32; ++n)
        pieces += t.h.ram.r16(child_slot(n)) == child_type &&
                  t.h.ram.r32(child_slot(n) + slot::link) == object;
    EXPECT_EQ(pieces, 2u);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0xE0);
}

// A piece's hit state: damage equal to the points leaves it alive; the next hit destroys it,
// adds 0x40, clears the link's bit and loads list 3; its vanish frees it. The parent then
// frees itself in its wait state, leaving the follow-up object unless its heading is 0xFF.
TEST(Column05789C, SegmentFallClearsItsBitAndTheParentLeaves) {
    for (uint8_t heading : {0x00, 0xFF}) {
        FamilyRom rom = pods_rom();
        rom.state(table, 0x10, 0x057A3E).state(table, 0x50, 0x057AF2);
        rom.state(table, 0x150, 0x058244).record(0x3690);
        FamilyTest t(rom);
        uint32_t parent = own_slot(3);
        put_object(parent, 0x150);
        t.h.ram.w8(parent + 0x44, 0x02);
        t.h.ram.w8(parent + slot::heading, heading);
        t.h.ram.w32(parent + slot::link, parent);
        put_object(object, 0x10, 2);
        t.h.ram.w32(object + slot::link, parent);
        t.h.ram.w16(object + 0x30, 0x0701);
        link_hitter(object, 1, 2);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0x0701);
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent), own_type); // waits while the mask holds the piece
        for (int i = 0; i < 4; ++i) run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x50);
        EXPECT_EQ(sounds(0x3F), 1u);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0);
        EXPECT_TRUE(palette_hi_shows(0xC09A));
        run(object);
        EXPECT_EQ(t.h.ram.r16(object), 0);
        EXPECT_TRUE(palette_hi_shows(0x809A));
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent), 0);
        uint32_t follow = child_of(0x3690);
        if (heading == 0xFF) {
            EXPECT_EQ(follow, 0u);
        } else {
            ASSERT_NE(follow, 0u);
            EXPECT_EQ(t.h.ram.r16(follow + slot::state), 0x50);
        }
    }
}

} // namespace

namespace {

// The piece (own type, so the type's footprint stamps) of records 0x3660 and 0x3670: spawn
// parameter 0x34 and 5 hit points of their own.
FamilyRom column_rom() {
    FamilyRom rom = pods_rom();
    rom.record(0x3660, 0, 0, own_type, 0x3405).record(0x3670, 0, 0, own_type, 0x3405);
    rom.record(0x3690);
    return rom;
}

// The pieces linked to `parent`, from the top down.
std::vector<uint32_t> pieces_of(uint32_t parent) {
    std::vector<uint32_t> found;
    for (uint32_t n = 1; n < 24; ++n)
        if (ram_read16(own_slot(n)) == own_type && ram_read32(own_slot(n) + slot::link) == parent)
            found.push_back(own_slot(n));
    std::sort(found.begin(), found.end(), [](uint32_t a, uint32_t b) {
        return ram_read16(a + slot::y) < ram_read16(b + slot::y);
    });
    return found;
}

// Every build: the mask, the pieces below the parent at their distance with the parent's frame,
// flash frame and hit points (and spawn parameter where both bytes are copied), their states,
// the parent's next state, bit 7 of the flags or the footprints, and the column's colours.
TEST(Column05789C, EveryBuildMakesItsColumn) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        uint16_t distance;
        std::vector<uint16_t> piece_states;
        uint16_t next;
        bool both_bytes, footprints;
        uint32_t colours;
    } cases[] = {
        {0x057C90, 0x07, 16, {0xF4, 0xF8}, 0xF0, true, false, 0x057D5C},
        {0x057D64, 0x0F, 16, {0xE4, 0xE8, 0xEC}, 0xE0, true, false, 0x057E70},
        {0x057E7A, 0x03, 32, {0x44}, 0x40, true, true, 0x057EF2},
        {0x057EFA, 0x03, 32, {0x44}, 0x30, false, true, 0x057F72},
        {0x057F78, 0x0F, 32, {0x44, 0x48, 0x4C}, 0x20, false, true, 0x05807C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = column_rom();
        rom.state(table, 0x0C, c.routine);
        rom.rom.put16(c.colours, 0x4011).put16(c.colours + 2, 0);
        FamilyTest t(rom);
        put_object(object, 0x0C, 6, 200, 100);
        t.h.ram.w8(object + slot::spawn_param, 0x12);
        t.h.ram.w16(object + slot::sprite_code, 0x0500);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.next);
        EXPECT_EQ(t.h.ram.r8(object + 0x44), c.mask);
        EXPECT_EQ(t.h.ram.r32(object + slot::link), object);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 0x0501);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags) & 0x80, c.footprints ? 0 : 0x80);
        EXPECT_EQ(stamped_at(200, 100), c.footprints);
        EXPECT_TRUE(palette_hi_shows(0x4011));
        std::vector<uint32_t> pieces = pieces_of(object);
        ASSERT_EQ(pieces.size(), c.piece_states.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            uint32_t p = pieces[i];
            uint16_t y = uint16_t(100 + c.distance * (i + 1));
            EXPECT_EQ(t.h.ram.r16(p + slot::y), y);
            EXPECT_EQ(t.h.ram.r16(p + slot::x), 200);
            EXPECT_EQ(t.h.ram.r16(p + slot::state), c.piece_states[i]);
            EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0500);
            EXPECT_EQ(t.h.ram.r16(p + 0x30), 0x0501);
            EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 6);
            EXPECT_EQ(t.h.ram.r8(p + slot::spawn_param), c.both_bytes ? 0x12 : 0x34);
            EXPECT_EQ(t.h.ram.r8(p + slot::flags) & 0x80, c.footprints ? 0 : 0x80);
            EXPECT_EQ(stamped_at(200, y), c.footprints);
            EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), y);
        }
    }
}

// The builds with footprints on a pool with one free slot or none (the others taken by objects
// of no footprint), with a non-object of the column's type at ROM 0 placed on the grid: the
// pieces that find no slot are left out, and the only grid cells that change are those of the
// parent and of the piece made.
TEST(Column05789C, PiecesLeftOutStampNoFootprint) {
    struct Case {
        uint32_t routine;
        uint32_t free; // slots left free for the pieces
    } cases[] = {{0x057E7A, 0}, {0x057EFA, 0}, {0x057F78, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = column_rom();
        rom.state(table, 0x0C, c.routine);
        failed_spawn::put_non_object(rom.rom, own_type, 300, 300);
        FamilyTest t(rom);
        put_object(object, 0x0C, 6, 200, 100);
        family_test::fill_free_slots(own_first, 24, child_type);
        if (c.free) t.h.ram.w16(own_slot(23), 0);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        run(object);
        EXPECT_EQ(pieces_of(object).size(), c.free);
        const auto slots = failed_spawn::pool_slots(own_first, 24);
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), 1 + c.free);
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty());
        EXPECT_FALSE(stamped_at(300, 300));
    }
}

// Every hit state: not drawn, nothing happens (no hit, no cooldown count); drawn, the hit that
// exceeds the points destroys: state + 0x40, sounds 0x30 and 0x3F, the hit colour, the routine's
// bit cleared in its own mask (bit 0) or the parent's; the break kind shows the broken frame
// (flash frame + 1) with the cooldown cleared, the hit kind an empty frame.
TEST(Column05789C, HitStatesDestroyTheirSegment) {
    struct Case {
        uint32_t routine;
        uint16_t colour; // 0: none
        uint8_t bit;
        bool breaks;
    } cases[] = {
        {0x057A0E, 0xC095, 0, false}, {0x057A3E, 0xC09A, 1, false}, {0x057A72, 0xC0A0, 2, false},
        {0x057AA8, 0xC0A5, 3, false}, {0x057B62, 0xC0AA, 0, false}, {0x057B94, 0xC0B0, 1, false},
        {0x057BCA, 0xC0B5, 2, false}, {0x057BF4, 0, 3, false},      {0x0580E4, 0xC000, 0, true},
        {0x058118, 0xC005, 1, true},  {0x058150, 0xC00A, 2, true},  {0x058188, 0xC010, 3, true},
        {0x058270, 0xC075, 0, true},  {0x0582A4, 0xC07A, 1, true},  {0x05834C, 0xC06A, 0, true},
        {0x058380, 0xC070, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = column_rom();
        rom.state(table, 0x10, c.routine);
        FamilyTest t(rom);
        uint32_t parent = own_slot(3);
        uint32_t owner = c.bit == 0 ? object : parent;
        put_object(parent, 0x150);
        t.h.ram.w32(parent + slot::link, parent);
        put_object(object, 0x10, 0);
        t.h.ram.w32(object + slot::link, c.bit == 0 ? object : parent);
        t.h.ram.w16(object + slot::sprite_code, 0x0700);
        t.h.ram.w16(object + 0x30, 0x0701);
        t.h.ram.w8(owner + 0x44, 0x0F);
        link_hitter(object, 1, 1);
        // Not drawn: nothing, the cooldown not counted either.
        t.h.ram.w8(object + slot::flags, 0);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10);
        EXPECT_EQ(sounds(0x30), 0u);
        t.h.ram.w8(object + slot::flags, slot_flag::drawn);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x50);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0xFF);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.breaks ? 0x0702 : 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), c.breaks ? 0 : 3);
        EXPECT_EQ(t.h.ram.r8(owner + 0x44), 0x0F & ~(1 << c.bit));
        ASSERT_EQ(sound_log().size(), 2u);
        EXPECT_EQ(sound_log()[0].command, 0x30);
        EXPECT_EQ(sound_log()[1].command, 0x3F);
        if (c.colour != 0) {
            EXPECT_TRUE(palette_hi_shows(c.colour));
        }
        EXPECT_EQ(bus_read32(0x380A00 + 4 * (c.colour & 0x7F)) != 0, c.colour != 0);
    }
}

// A break-kind segment: the broken frame (build frame + 2) in the call that destroys it, then
// the one-step state raises it to + 3 and moves 0x50 on.
TEST(Column05789C, BrokenFrameThenTheNextOne) {
    FamilyRom rom = column_rom();
    rom.state(table, 0x10, 0x058118).state(table, 0x50, 0x0581E4).state(table, 0xA0, 0x0581F0);
    FamilyTest t(rom);
    uint32_t parent = own_slot(3);
    put_object(parent, 0x150);
    t.h.ram.w8(parent + 0x44, 0x02);
    put_object(object, 0x10, 0);
    t.h.ram.w32(object + slot::link, parent);
    t.h.ram.w16(object + slot::sprite_code, 0x0700);
    t.h.ram.w16(object + 0x30, 0x0701);
    link_hitter(object, 1, 1);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0702);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0703);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0xA0);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_TRUE(palette_hi_shows(0x8005));
}

// The last steps: a piece's vanish loads its last colour, leaves the grid, hides and frees its
// slot; a parent's last step (the break kinds with an empty frame) loads its colour, sets its
// wait state and leaves the grid, keeping its slot.
TEST(Column05789C, LastStepsEndASegment) {
    struct Case {
        uint32_t routine;
        uint16_t colour; // 0: none
        uint16_t wait;   // 0: the piece is freed
        bool empty_frame;
    } cases[] = {
        {0x057AF2, 0x809A, 0, false},     {0x057B12, 0x80A0, 0, false},
        {0x057B26, 0x80A5, 0, false},     {0x057C36, 0x80B0, 0, false},
        {0x057C4A, 0x80B5, 0, false},     {0x057C5E, 0, 0, false},
        {0x0581F0, 0x8005, 0, false},     {0x058210, 0x800A, 0, false},
        {0x058230, 0x8010, 0, false},     {0x05830C, 0x807A, 0, false},
        {0x0583E8, 0x8070, 0, false},     {0x057AD2, 0x8095, 0x150, false},
        {0x057C16, 0x80AA, 0x154, false}, {0x0581CC, 0x8000, 0xA0, true},
        {0x0582E8, 0x8075, 0xA4, true},   {0x0583C4, 0x806A, 0xA8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = column_rom();
        rom.state(table, 0x50, c.routine);
        FamilyTest t(rom);
        put_object(object, 0x50);
        t.h.ram.w16(object + slot::sprite_code, 0x0702);
        grid_add_object(object);
        ASSERT_TRUE(stamped_at(200, 100));
        run(object);
        EXPECT_FALSE(stamped_at(200, 100));
        if (c.colour != 0) {
            EXPECT_TRUE(palette_hi_shows(c.colour));
        }
        if (c.wait == 0) {
            EXPECT_EQ(t.h.ram.r16(object), 0);
            EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0xFFF);
        } else {
            EXPECT_EQ(t.h.ram.r16(object), own_type);
            EXPECT_EQ(t.h.ram.r16(object + slot::state), c.wait);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.empty_frame ? 0 : 0x0702);
        }
    }
}

// The waits: nothing while the mask holds a bit; then the parent hides and frees itself, and
// the spawn kinds leave the follow-up object in their state unless the heading is 0xFF.
TEST(Column05789C, WaitsFreeTheParentOnceItsMaskIsEmpty) {
    struct Case {
        uint32_t routine;
        uint16_t follow_up; // 0: none
    } cases[] = {
        {0x057B46, 0}, {0x057C74, 0}, {0x058244, 0x50}, {0x058320, 0x74}, {0x0583FC, 0x78}};
    for (const Case& c : cases) {
        for (uint8_t heading : {0x00, 0xFF}) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.routine << " " << int(heading));
            FamilyRom rom = column_rom();
            rom.state(table, 0x150, c.routine);
            FamilyTest t(rom);
            put_object(object, 0x150);
            t.h.ram.w8(object + slot::heading, heading);
            t.h.ram.w8(object + 0x44, 0x04);
            run(object);
            EXPECT_EQ(t.h.ram.r16(object), own_type);
            t.h.ram.w8(object + 0x44, 0);
            run(object);
            EXPECT_EQ(t.h.ram.r16(object), 0);
            EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0xFFF);
            uint32_t follow = child_of(0x3690);
            if (c.follow_up == 0 || heading == 0xFF) {
                EXPECT_EQ(follow, 0u);
            } else {
                ASSERT_NE(follow, 0u);
                EXPECT_EQ(t.h.ram.r16(follow + slot::state), c.follow_up);
            }
        }
    }
}

// Every build alone (its state routine), on a free pool (every piece made) and on a full one
// (none made): its own instructions summed by hand beside its services, each timed alone on a
// board set up the same, in the build's order (notify_parent once the parent links itself and
// holds its mask; grid_add_object for the parent where the build stamps;
// set_draw_key_from_y; each piece's spawn and, where it came, its grid_add_object at its y where
// the build stamps and its set_draw_key_from_y; apply_palette_group_list_hi). No branch follows a
// piece's spawn: a piece that finds no slot charges its move.w #record,d0 8 and jsr
// spawn_child_object 20 and nothing of its steps.
// Own: move.l a0,$40(a0) 16, move.b #mask,$44(a0) 16, jsr notify_parent 20; move.w $26(a0),d0
// 12, addq.w #1,d0 4, move.w d0,$30(a0) 12; without footprints move.w #next,$20(a0) 16 and
// bset #7,$24(a0) 20, with them jsr grid_add_object 20 and (after the pieces) move.w
// #next,$20(a0) 16; jsr set_draw_key_from_y 20; lea list,a1 12, jsr
// apply_palette_group_list_hi 20; rts 16: 184 either way. Each piece 8 + 20, then (made)
// move.l a0,$40(a1) 16, move.w $C(a0),d0 12, addi.w #i*distance,d0 8, move.w d0,$C(a1) 12,
// move.w $26(a0),$26(a1) 20, move.w $30(a0),$30(a1) 20, move.w $10(a0),$10(a1) or move.b
// $11(a0),$11(a1) 20, the state (move.w #state,$20(a1) 16 where the table gives it; where it
// is computed, from the parent's state word that still holds s: move.w $20(a0),d0 12, add.w
// d0,d0 4, add.w d0,d0 4, addi.w #$10+4i,d0 8, move.w d0,$20(a1) 12 = 40), bset #7,$24(a1) 20
// or jsr grid_add_object 20, exg 6, jsr set_draw_key_from_y 20, exg 6: 176 after the spawn
// with a state given, 200 computed.
// 0x057C90: 184 + 2 x 28 + (made) 2 x 176 = 592; 0x057D64: 184 + 3 x 28 + 3 x 176 = 796;
// 0x057E7A and 0x057EFA: 184 + 28 + 200 = 412; 0x057F78: 184 + 3 x 28 + 3 x 200 = 868.
// On the full pool every spawn finds no slot and the pieces' steps are left out (the port's
// own time for a piece it cannot make): 184 + 28 a piece.
TEST(Column05789C, EveryBuildTakesTheBoardsTimeOnAFreePoolAndOnlySpawnsForMissingPieces) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        uint16_t record, distance, pieces;
        bool footprints;
        uint32_t colours;
        uint64_t own_free;
    } cases[] = {
        {0x057C90, 0x07, 0x3670, 16, 2, false, 0x057D5C, 592},
        {0x057D64, 0x0F, 0x3670, 16, 3, false, 0x057E70, 796},
        {0x057E7A, 0x03, 0x3670, 32, 1, true, 0x057EF2, 412},
        {0x057EFA, 0x03, 0x3660, 32, 1, true, 0x057F72, 412},
        {0x057F78, 0x0F, 0x3660, 32, 3, true, 0x05807C, 868},
    };
    for (const Case& c : cases) {
        for (bool full : {false, true}) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.routine << " " << full);
            FamilyRom rom = column_rom();
            rom.rom.put16(c.colours, 0x4011).put16(c.colours + 2, 0);
            auto board = [&](FamilyTest& t) {
                put_object(object, 0x0C, 6, 200, 100);
                t.h.ram.w16(object + slot::sprite_code, 0x0500);
                if (full)
                    for (uint32_t n = 1; n < 24; ++n) t.h.ram.w16(own_slot(n), child_type);
            };
            uint64_t services = 0;
            {
                FamilyTest t(rom);
                board(t);
                uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, a3 = 0;
                t.h.ram.w32(object + slot::link, object);
                t.h.ram.w8(object + 0x44, c.mask);
                t.h.mark();
                notify_parent(d0, object, a1);
                if (c.footprints) grid_add_object(object);
                set_draw_key_from_y(d6, d7, object);
                for (uint16_t i = 1; i <= c.pieces; ++i) {
                    uint32_t z = 0;
                    d0 = c.record;
                    spawn_child_object(d0, d1, object, a1, a2, a3, z);
                    if (z != 0) continue;
                    ram_write16(a1 + slot::y, uint16_t(100 + i * c.distance));
                    if (c.footprints) grid_add_object(a1);
                    set_draw_key_from_y(d6, d7, a1);
                }
                apply_palette_group_list_hi(c.colours);
                services = t.h.cycles();
            }
            FamilyTest t(rom);
            board(t);
            t.h.mark();
            call_registered(c.routine, object);
            EXPECT_EQ(t.h.cycles(), (full ? 184 + 28 * c.pieces : c.own_free) + services);
            EXPECT_EQ(pieces_of(object).size(), full ? 0u : c.pieces);
        }
    }
}

} // namespace
