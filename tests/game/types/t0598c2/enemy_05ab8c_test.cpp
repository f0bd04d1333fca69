// The composite enemy 0x05AB8C on a planted state table: the eight phase builders with their
// side pieces and columns, a column member that finds no slot, the member states and expiries
// with their footprints and revival flags, the waiting members that revive, the group-gone
// ends, and the handler's small states.
#include "tests/game/types/t0598c2/fixture.h"
#include "tests/support/registered_call.h"

using namespace composite_test;

namespace {

constexpr uint32_t parent = own_slot(0);
constexpr uint32_t flags = structure::piece_flags;
constexpr uint32_t member_bits = slot::published_state;

CompositeRom enemy_rom() {
    CompositeRom r;
    r.record(0x3D60, 6, 7).record(0x3D50, 3, 5, own_type, 0x0909);
    // Where a spawn that found no slot would place its object: x and y read from ROM at 0.
    r.rom.put16(0x000008, 300).put16(0x00000C, 60);
    return r;
}

void put_parent(uint16_t state, uint8_t hit_points = 4) {
    put_object(parent, state, hit_points, 200, 100);
    ram_write16(parent + slot::sprite_code, 0x0C43);
    ram_write8(parent + slot::spawn_param, 0x21);
    ram_write8(parent + slot::aux_word, 0x66);
}

struct Phase {
    uint32_t routine;
    int side_dx;
    uint16_t side_sprite, parent_state;
    uint32_t members;
    uint8_t mask;
    bool stamps, aux;
};
const Phase phases[] = {
    {0x05ADC4, -34, 0x0C20, 0x40, 3, 0x0F, true, false},
    {0x05AF1A, -34, 0x0C30, 0xB0, 3, 0x0F, true, false},
    {0x05B19E, -34, 0x0C10, 0x50, 3, 0x0F, true, false},
    {0x05B3DE, 12, 0x0C00, 0x60, 3, 0x0F, true, false},
    {0x05B5FA, 12, 0x0C00, 0x70, 3, 0x0F, true, false},
    {0x05B816, -34, 0x0C20, 0x80, 3, 0x0F, false, false},
    {0x05BA0A, 12, 0x0C60, 0x90, 3, 0x0F, false, true},
    {0x05BD62, -34, 0x0C70, 0xA0, 2, 0x07, false, true},
};

// Each phase: the side piece at its record's place plus (dx, -8) in 0x50 with its sprite; the
// parent its own group with the phase's mask (replaced, not combined), flash sprite S + 1, cull
// margin 0x50 and its state; the members 16 pixels apart below it on their record's x, with the
// parent's sprite, word +0x10 and flash sprite, stamped where the phase stamps.
TEST(Composite05AB8CPhases, EachPhaseBuildsItsColumnAndSidePiece) {
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.routine);
        CompositeRom rom = enemy_rom();
        rom.at(table_05ab8c, 0x04, p.routine);
        FamilyTest t(rom);
        put_parent(0x04);
        t.h.ram.w8(parent + 0x44, 0x30);
        run_05ab8c(parent);
        uint32_t side = linked_in_state(parent, 0x50, parent);
        ASSERT_NE(side, 0u);
        EXPECT_EQ(t.h.ram.r16(side + slot::handler_id), child_type);
        EXPECT_EQ(t.h.ram.r32(side + slot::x), uint32_t(206 + p.side_dx) << 16);
        EXPECT_EQ(t.h.ram.r32(side + slot::y), uint32_t(107 - 8) << 16);
        EXPECT_EQ(t.h.ram.r16(side + slot::sprite_code), p.side_sprite);
        EXPECT_EQ(t.h.ram.r16(side + slot::flash_source), p.side_sprite);
        EXPECT_EQ(t.h.ram.r32(parent + slot::link), parent);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), p.mask);
        EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), p.mask);
        EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0x0C44);
        EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0x0C43);
        EXPECT_EQ(t.h.ram.r8(parent + slot::cull_margin), 0x50);
        EXPECT_EQ(t.h.ram.r8(parent + slot::aux_word), p.aux ? 5 : 0x66);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), p.parent_state);
        EXPECT_EQ(stamped_at(200, 100), p.stamps);
        for (uint32_t k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            uint32_t m = linked_in_state(parent, uint16_t(p.parent_state + 4 * k), parent);
            if (k > p.members) {
                EXPECT_EQ(m, 0u);
                continue;
            }
            ASSERT_NE(m, 0u);
            uint16_t y = uint16_t(100 + 16 * k);
            EXPECT_EQ(t.h.ram.r32(m + slot::x), 203u << 16);
            EXPECT_EQ(t.h.ram.r32(m + slot::y), uint32_t(y) << 16);
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0C43);
            EXPECT_EQ(t.h.ram.r16(m + slot::spawn_param), 0x2104);
            EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), 0x0C44);
            EXPECT_EQ(t.h.ram.r8(m + slot::aux_word), p.aux ? 5 : 0);
            EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), y);
            EXPECT_EQ(stamped_at(203, y), p.stamps);
        }
    }
}

// Without a slot for the side piece nothing of the parent changes and nothing is stamped.
TEST(Composite05AB8CPhases, NoSidePieceNoPhase) {
    CompositeRom rom = enemy_rom();
    rom.at(table_05ab8c, 0x04, 0x05ADC4);
    FamilyTest t(rom);
    put_parent(0x04);
    fill_child_pool();
    run_05ab8c(parent, 2);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x04);
    EXPECT_EQ(t.h.ram.r32(parent + slot::link), 0u);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0);
    EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0);
    EXPECT_EQ(t.h.ram.r8(parent + slot::cull_margin), 0);
    EXPECT_FALSE(stamped_at(200, 100));
}

// A column member that finds no free slot is left out: the others are built, the mask keeps
// its bit, and no footprint appears where a missing object's ROM x and y would put it.
TEST(Composite05AB8CPhases, MissingColumnMemberIsSkipped) {
    CompositeRom rom = enemy_rom();
    rom.at(table_05ab8c, 0x04, 0x05ADC4);
    FamilyTest t(rom);
    put_parent(0x04);
    for (uint32_t i = 1; i < 23; ++i) t.h.ram.w16(own_slot(i), own_type);
    run_05ab8c(parent);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x40);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
    EXPECT_NE(linked_in_state(parent, 0x44, parent), 0u);
    EXPECT_EQ(linked_in_state(parent, 0x48, parent), 0u);
    EXPECT_EQ(linked_in_state(parent, 0x4C, parent), 0u);
    EXPECT_TRUE(stamped_at(203, 116));
    EXPECT_FALSE(stamped_at(203, 132));
    EXPECT_FALSE(stamped_at(300, 60));
    EXPECT_FALSE(stamped_at(300, 60 + 32));
}

// Each phase alone (its routine), with every column member made and with none (the members'
// pool taken, the side piece's free): its own instructions summed by hand beside its services,
// each timed alone on a board set up the same, in the phase's order (the side piece's spawn,
// notify_parent once the parent links itself and holds its mask, the parent's
// grid_stamp_footprint where the phase stamps, set_draw_key_from_y, each member's spawn and,
// where it came, its footprint at its y where the phase stamps and its set_draw_key_from_y). The
// side piece's spawn is tested, the members' are not: a member that finds no slot charges its
// move.w #$3D50,d0 8 and jsr spawn_child_object 20 and nothing of its steps.
// Own: move.w #$3D60,d0 8, jsr spawn_child_object 20, beq.s not taken 8; addi.w #dx,8(a1) 20,
// subq.w #8,$C(a1) 16, move.l a0,$40(a1) 16, move.w #sprite,$30(a1) 16, move.w #sprite,$26(a1)
// 16, move.w #$50,$20(a1) 16; move.l a0,$40(a0) 16, move.b #mask,$44(a0) 16, jsr notify_parent
// 20; move.w $26(a0),d0 12, addq.w #1,d0 4, move.w d0,$30(a0) 12; move.b #$50,$15(a0) 16;
// (aux) move.b #5,2(a0) 16; move.w #state,$20(a0) 16; (stamps) move.w #$100,d0 8, jsr
// grid_stamp_footprint 20; jsr set_draw_key_from_y 20; rts 16: 284, + 16 with aux, + 28 where
// it stamps. Each member 8 + 20, then (made) move.l a0,$40(a1) 16, move.w $10(a0),$10(a1) 20,
// move.w $30(a0),$30(a1) 20, move.w $C(a0),d0 12, addi.w #16*k,d0 8, move.w d0,$C(a1) 12,
// move.w $26(a0),$26(a1) 20, then the state made from the parent's (d0 holds the member's y):
// move.w $20(a0),d0 12, addi.w #4*k,d0 8 and move.w d0,$20(a1) 12, (aux) move.b 2(a0),2(a1)
// 20, (stamps) move.w #$100,d0 8 and jsr grid_stamp_footprint 20, exg 6, jsr
// set_draw_key_from_y 20, exg 6: 172, + 20 with aux, + 28 where it stamps.
// Stamping phases: 312 + 3 x 28 + (made) 3 x 200 = 996; 0x05B816: 284 + 3 x 28 + 3 x 172 =
// 884; 0x05BA0A: 300 + 3 x 28 + 3 x 192 = 960; 0x05BD62: 300 + 2 x 28 + 2 x 192 = 740. With
// the members' pool full the port's time: each missing member's steps are left out.
TEST(Composite05AB8CPhases, EachPhaseTakesTheBoardsTimeWithItsMembersAndThePortsWithoutThem) {
    const uint64_t own_free[] = {996, 996, 996, 996, 996, 884, 960, 740};
    for (size_t i = 0; i < std::size(phases); ++i) {
        const Phase& p = phases[i];
        for (bool full : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << p.routine << " " << full);
            CompositeRom rom = enemy_rom();
            auto board = [&](FamilyTest& t) {
                put_parent(0x04);
                if (full)
                    for (uint32_t n = 1; n < 24; ++n) t.h.ram.w16(own_slot(n), own_type);
            };
            uint64_t services = 0;
            {
                FamilyTest t(rom);
                board(t);
                uint32_t d0 = 0x3D60, d1 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
                t.h.mark();
                spawn_child_object(d0, d1, parent, a1, a2, a3, z);
                t.h.ram.w32(parent + slot::link, parent);
                t.h.ram.w8(parent + member_bits, p.mask);
                notify_parent(d0, parent, a1);
                if (p.stamps) grid_stamp_footprint(0x100, parent);
                set_draw_key_from_y(d6, d7, parent);
                for (uint32_t k = 1; k <= p.members; ++k) {
                    d0 = 0x3D50;
                    spawn_child_object(d0, d1, parent, a1, a2, a3, z);
                    if (z != 0) continue;
                    ram_write16(a1 + slot::y, uint16_t(100 + 16 * k));
                    if (p.stamps) grid_stamp_footprint(0x100, a1);
                    set_draw_key_from_y(d6, d7, a1);
                }
                services = t.h.cycles();
            }
            FamilyTest t(rom);
            board(t);
            t.h.mark();
            call_registered(p.routine, parent);
            const uint64_t fixed = 284 + (p.aux ? 16 : 0) + (p.stamps ? 28 : 0);
            EXPECT_EQ(t.h.cycles(), (full ? fixed + 28 * p.members : own_free[i]) + services);
            EXPECT_EQ(t.h.ram.r16(parent + slot::state), p.parent_state);
            EXPECT_EQ(linked_in_state(parent, uint16_t(p.parent_state + 4), parent) != 0, !full);
        }
    }
}

// A member destroyed by a partner whose damage exceeds its hit points clears its bit in the
// owner's mask, sets it in the destroyed bits and reports in that call; two calls later the
// expiry shows the wreck (the sprite before the destruction + 3), gives up its footprint, clears
// the revival flag of its phase and writes the next state.
TEST(Composite05AB8CMembers, DestroyedMemberReportsAndExpires) {
    struct Case {
        uint32_t hit, expire;
        uint32_t bit;
        bool type_footprint;
        int flag;
        uint16_t state, next;
    } cases[] = {
        {0x05B070, 0x05B0F0, 0, false, -1, 0x40, 0x140},
        {0x05B096, 0x05B118, 1, false, -1, 0x44, 0},
        {0x05B0B4, 0x05B132, 2, false, -1, 0x48, 0},
        {0x05B0D2, 0x05B156, 3, false, -1, 0x4C, 0},
        {0x05B2E8, 0x05B35C, 0, false, -1, 0x50, 0x144},
        {0x05B302, 0x05B378, 1, false, -1, 0x54, 0},
        {0x05B320, 0x05B392, 2, false, -1, 0x58, 0},
        {0x05B33E, 0x05B3AC, 3, false, -1, 0x5C, 0},
        {0x05B504, 0x05B578, 0, false, -1, 0x60, 0x148},
        {0x05B51E, 0x05B594, 1, false, -1, 0x64, 0},
        {0x05B53C, 0x05B5AE, 2, false, -1, 0x68, 0},
        {0x05B55A, 0x05B5C8, 3, false, -1, 0x6C, 0},
        {0x05B720, 0x05B794, 0, false, -1, 0x70, 0x14C},
        {0x05B73A, 0x05B7B0, 1, false, -1, 0x74, 0},
        {0x05B758, 0x05B7CA, 2, false, -1, 0x78, 0},
        {0x05B776, 0x05B7E4, 3, false, -1, 0x7C, 0},
        {0x05B91C, 0x05B990, 0, false, -1, 0x80, 0x150},
        {0x05B936, 0x05B9BE, 1, false, -1, 0x84, 0},
        {0x05B954, 0x05B9D8, 2, false, -1, 0x88, 0},
        {0x05B972, 0x05B9BE, 3, false, -1, 0x8C, 0},
        {0x05BB42, 0x05BBBC, 1, true, 0, 0x94, 0x94 + 0x80 + 0x60},
        {0x05BB60, 0x05BBDC, 2, true, 0, 0x98, 0x98 + 0x80 + 0x60},
        {0x05BE5A, 0x05BEB6, 1, true, 1, 0xA4, 0xA4 + 0x80 + 0x60},
        {0x05BB28, 0x05BB9C, 0, true, 0, 0x90, 0x154},
        {0x05BB7E, 0x05BBFC, 3, true, 0, 0x9C, 0x9C + 0x80 + 0x60},
        {0x05BE40, 0x05BE96, 0, true, 1, 0xA0, 0x158},
        {0x05BE78, 0x05BED6, 2, true, 1, 0xA8, 0xA8 + 0x80 + 0x60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        CompositeRom rom = enemy_rom();
        rom.at(table_05ab8c, c.state, c.hit).at(table_05ab8c, uint16_t(c.state + 0x80), c.expire);
        FamilyTest t(rom);
        put_parent(0x40);
        uint32_t m = c.bit == 0 ? parent : own_slot(3);
        put_member(m, c.state, parent, 1, 0x0C43, 0x0C44);
        t.h.ram.w8(parent + 0x44, 0x0F);
        t.h.ram.w8(parent + slot::reaction_armed, 0x10);
        t.h.ram.w16(m + slot::x, 150);
        if (c.type_footprint) grid_add_object(m);
        else grid_stamp_footprint(0x100, m);
        ASSERT_TRUE(stamped_at(150, 100));
        t.h.ram.w8(flags, 0xFF);
        link_hitter(m, 1, 3);
        run_05ab8c(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.state + 0x80);
        EXPECT_EQ(t.h.ram.r8(m + slot::hit_points), 0xFE);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), uint8_t(0x0F & ~(1u << c.bit)));
        EXPECT_EQ(t.h.ram.r8(parent + 0x4C), uint8_t(1u << c.bit));
        EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), uint8_t(0x0F & ~(1u << c.bit)));
        unlink_hitter(m);
        run_05ab8c(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.state + 0x80);
        EXPECT_EQ(t.h.ram.r8(flags), 0xFF);
        run_05ab8c(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.next);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0C43 + 3);
        EXPECT_FALSE(stamped_at(150, 100));
        EXPECT_EQ(t.h.ram.r8(flags), c.flag < 0 ? 0xFF : uint8_t(0xFF & ~(1u << c.flag)));
        EXPECT_EQ(t.h.ram.r8(parent + 0x4C), uint8_t(1u << c.bit)) << "kept until a revival";
    }
}

// The expiries after the phase 0x05B816 clear the footprint 0x100 although that phase stamps
// none: for a member never stamped the clear acts at grid cell 0, where every spawn leaves it.
TEST(Composite05AB8CMembers, ExpiryClearsAFootprintNeverStampedAtCellZero) {
    CompositeRom rom = enemy_rom();
    rom.at(table_05ab8c, 0x104, 0x05B9BE);
    FamilyTest t(rom);
    uint32_t m = own_slot(3);
    put_member(m, 0x104, parent);
    t.h.ram.w8(0xFFC000, 0x03);
    t.h.ram.w8(0xFFC001, 0x77);
    run_05ab8c(m);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0);
    EXPECT_EQ(t.h.ram.r8(0xFFC000), 0x02);
    EXPECT_EQ(t.h.ram.r8(0xFFC001), 0);
}

struct Wait {
    uint32_t routine;
    int flag;
    uint32_t bit;
    int revived; // the state on revival, or -1 for the state - 0xE0
};
const Wait waits[] = {
    {0x05BC1C, 0, 0, 0x90}, {0x05BC66, 0, 0, -1}, {0x05BCA2, 0, 1, -1},
    {0x05BCE2, 0, 2, -1},   {0x05BD22, 0, 3, -1}, {0x05BEF6, 1, 0, 0xA0},
    {0x05BF40, 1, 0, -1},   {0x05BF7C, 1, 1, -1}, {0x05BFBC, 1, 2, -1},
};

// A waiting member does nothing while its revival flag is clear; once the flag is set it shows
// 0x0DF8 with 2 hit points in its revival state, takes its bit back (mask set, destroyed bit
// clear), reports, and the parent's heading and hit count start again. Its flash sprite stays;
// nothing is stamped or spawned.
TEST(Composite05AB8CMembers, WaitingMemberRevivesWhenItsFlagIsSet) {
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.routine);
        CompositeRom rom = enemy_rom();
        rom.at(table_05ab8c, 0x1F0, w.routine);
        FamilyTest t(rom);
        put_parent(0x60);
        t.h.ram.w8(parent + 0x44, 0x10);
        t.h.ram.w8(parent + 0x4C, 0x0F);
        t.h.ram.w16(parent + 0x46, 0x3003);
        t.h.ram.w8(parent + slot::heading, 0x44);
        uint32_t m = w.bit == 0 ? parent : own_slot(3);
        put_member(m, 0x1F0, parent, 0xFE, 0x0C46, 0x0C44);
        if (w.bit == 0) {
            t.h.ram.w8(m + 0x44, 0x10);
            t.h.ram.w8(m + 0x4C, 0x0F);
            t.h.ram.w16(m + 0x46, 0x3003);
        }
        t.h.ram.w8(m + slot::heading, 0x44);
        t.h.ram.w16(m + slot::y, 0x0123);
        t.h.ram.w8(flags, uint8_t(0xFF & ~(1u << w.flag)));
        uint32_t live = live_slots();
        run_05ab8c(m, 2);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x1F0);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0C46);
        t.h.ram.w8(flags, uint8_t(1u << w.flag));
        run_05ab8c(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), w.revived >= 0 ? w.revived : 0x1F0 - 0xE0);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0DF8);
        EXPECT_EQ(t.h.ram.r8(m + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), 0x0C44);
        uint8_t mask = uint8_t(0x10 | 1u << w.bit);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), mask);
        EXPECT_EQ(t.h.ram.r8(parent + 0x4C), uint8_t(0x0F & ~(1u << w.bit)));
        EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), mask);
        EXPECT_EQ(t.h.ram.r8(parent + slot::heading), 0);
        EXPECT_EQ(t.h.ram.r16(parent + 0x46), 0);
        EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), 0x0123);
        EXPECT_EQ(live_slots(), live);
        EXPECT_FALSE(stamped_at(200, 0x0123));
        EXPECT_EQ(t.h.ram.r8(flags), uint8_t(1u << w.flag)) << "the flag is only read";
    }
}

// The parents' waits end the group once it is gone: 0x05BC1C writes 0x170 and 0x05BEF6 0x180
// while their flag is clear and their mask 0; with any bit of the mask set they wait; with the
// flag set the revival wins over the end.
TEST(Composite05AB8CMembers, ParentWaitEndsWhenTheGroupIsGone) {
    struct Case {
        uint32_t routine;
        int flag;
        uint16_t gone, revived;
    } cases[] = {{0x05BC1C, 0, 0x170, 0x90}, {0x05BEF6, 1, 0x180, 0xA0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom = enemy_rom();
        rom.at(table_05ab8c, 0x1F0, c.routine);
        FamilyTest t(rom);
        put_member(parent, 0x1F0, parent);
        t.h.ram.w8(parent + 0x44, 0x40);
        run_05ab8c(parent);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1F0);
        t.h.ram.w8(parent + 0x44, 0);
        run_05ab8c(parent);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), c.gone);
        t.h.ram.w16(parent + slot::state, 0x1F0);
        t.h.ram.w8(flags, uint8_t(1u << c.flag));
        run_05ab8c(parent);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), c.revived);
    }
}

// Destruction (+ 0x80), the expiry of the last phases (+ 0x60) and the revival (- 0xE0) bring
// a member back to the state it held, with its bit back in the mask.
TEST(Composite05AB8CMembers, DestroyedMemberComesBackToItsState) {
    CompositeRom rom = enemy_rom();
    rom.at(table_05ab8c, 0x98, 0x05BB60).at(table_05ab8c, 0x118, 0x05BBDC);
    rom.at(table_05ab8c, 0x178, 0x05BCE2);
    FamilyTest t(rom);
    put_parent(0x90);
    t.h.ram.w8(parent + 0x44, 0x0F);
    uint32_t m = own_slot(3);
    put_member(m, 0x98, parent, 0, 0x0C43, 0x0C44);
    link_hitter(m, 1, 1);
    run_05ab8c(m);
    unlink_hitter(m);
    run_05ab8c(m, 2);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x178);
    EXPECT_EQ(t.h.ram.r8(flags), 0);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0B);
    run_05ab8c(m, 2);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x178);
    t.h.ram.w8(flags, 0xFF); // a screen shake sets every flag
    run_05ab8c(m);
    EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x98);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r8(parent + 0x4C), 0);
}

// The handler's small states and shared waits, each followed by the draw key from y.
TEST(Composite05AB8CMembers, SmallStatesAndTheDrawKey) {
    struct Case {
        uint32_t routine;
        uint8_t mask;
        uint16_t state_after;
        uint8_t flags_after;
    } cases[] = {
        {0x05ABA8, 0, 0x30, 0x21}, {0x05ABAA, 0x01, 0x30, 0},   {0x05B17A, 0x01, 0x30, 0x21},
        {0x05B17A, 0, 0, 0x21},    {0x05B3C6, 0, 0, 0x21},      {0x05B9F2, 0x80, 0x30, 0x21},
        {0x05B9F2, 0, 0, 0x21},    {0x05ABAC, 0, 0x30, 0x21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom = enemy_rom();
        rom.at(table_05ab8c, 0x30, c.routine);
        FamilyTest t(rom);
        put_member(parent, 0x30, parent);
        t.h.ram.w8(parent + 0x44, c.mask);
        t.h.ram.w8(parent + slot::flags, 0x21);
        t.h.ram.w16(parent + slot::y, 0x2345);
        run_05ab8c(parent);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), c.state_after);
        EXPECT_EQ(t.h.ram.r8(parent + slot::flags), c.flags_after);
        EXPECT_EQ(t.h.ram.r16(parent + slot::draw_key), 0x0345);
    }
}

// A waiting member without its revival flag, called as its routine: btst #0,piece_flags 20;
// bne.s not taken 8; the wait that ends with its group then reads move.b $44(a0),d0 12 and
// takes beq.s (not taken 8 while its group stands; taken 10 and move.w #$170,$20(a0) 16 once it
// is gone); rts 16.
TEST(Composite05AB8CMembers, AWaitWithoutItsRevivalFlagBranchesOnItsBtst) {
    const struct {
        uint32_t routine;
        uint8_t bits;
        uint16_t state_after;
        uint32_t cycles;
    } cases[] = {{0x05BC66, 0x00, 0x100, 20 + 8 + 16},
                 {0x05BC1C, 0x01, 0x100, 20 + 8 + 12 + 8 + 16},
                 {0x05BC1C, 0x00, 0x170, 20 + 8 + 12 + 10 + 16 + 16}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        CompositeRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(parent, 0x100, 2, 200, 100);
        t.h.ram.w8(parent + member_bits, c.bits);
        t.h.ram.w8(flags, 0x02); // another phase's flag only
        M68kRegs r{};
        r.a[0] = parent;
        t.h.mark();
        m68k_registry_lookup(c.routine)(r);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.bits));
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), c.state_after);
    }
}

} // namespace
