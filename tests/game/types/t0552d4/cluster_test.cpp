// The three-piece cluster of the largest structure on a planted state table: the set-up, the
// hit states, the event states and the ends by time of the parent and its pieces.
#include "tests/game/types/t0552d4/fixture.h"
#include "tests/support/registered_call.h"

using namespace big_test;

namespace {

constexpr uint32_t parent = own_slot(0);
constexpr uint32_t other = own_slot(5);

// The set-up: the parent linked to itself with mask 7 and the reaction word 0xF640 in state
// 0x220; two pieces in a row to its left, linked to it, in 0x224 and 0x228; no countdown written.
TEST(LargestStructureCluster, SetupPlacesTwoPiecesToTheLeftOfTheParent) {
    for (uint16_t room : {24, 2}) {
        SCOPED_TRACE(room);
        StructureRom rom(room);
        rom.at(0x04, 0x055A5E);
        FamilyTest t(rom);
        put_object(parent, 0x04, 1, 300, 120);
        t.h.ram.w16(parent + slot::countdown, 9);
        run(parent);
        EXPECT_EQ(t.h.ram.r32(parent + slot::link), parent);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07);
        EXPECT_EQ(t.h.ram.r16(parent + slot::reaction_select), 0xF640);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x220);
        EXPECT_EQ(t.h.ram.r16(parent + slot::countdown), 9);
        EXPECT_EQ(t.h.ram.r32(parent + slot::x), 300u << 16);
        const std::pair<uint16_t, uint16_t> pieces[] = {{0x224, 276}, {0x228, 252}};
        for (auto [state, x] : pieces) {
            uint32_t p = own_in_state(state);
            if (room == 2 && state == 0x228) {
                EXPECT_EQ(p, 0u) << "no slot, no piece";
                continue;
            }
            ASSERT_NE(p, 0u);
            EXPECT_EQ(t.h.ram.r32(p + slot::link), parent);
            EXPECT_EQ(t.h.ram.r32(p + slot::x), uint32_t(x) << 16);
            EXPECT_EQ(t.h.ram.r16(p + slot::y), 120);
            EXPECT_EQ(t.h.ram.r16(p + slot::countdown), 0);
            EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), 120 & 0x0FFF);
        }
    }
}

// The set-up 0x055A5E alone: move.l a0,$40(a0) 16; move.b #7,$44(a0) 16; move.w #$F640,$50(a0)
// 16; jsr notify_parent 20; move.w #$220,$20(a0) 16; jsr set_draw_key_from_y 20, whose move.w
// $C(a0),d6 12, andi.w #$0FFF,d6 8, move.w $14(a0),d7 12, andi.w #$6000,d7 8, or.w d6,d7 4,
// move.w d7,$12(a0) 12 and rts 16 make 72 (176 so far); then for each piece move.w #$38F0,d0 8
// and jsr spawn_child_object 20, the spawn untested, and with a slot move.l a0,$40(a1) 16,
// move.w 8(a0),d0 12, addi.w #dx,d0 8, move.w d0,8(a1) 12, move.w #state,$20(a1) 16, exg
// a0,a1 6, jsr set_draw_key_from_y 20 + 72 and exg a0,a1 6 (168); rts 16. With room for both
// pieces 176 + 2 x (28 + 168) + 16 = 584; with room for one 176 + 28 + 168 + 28 + 16 = 416: the
// piece that finds no slot is left out, with nothing charged past its spawn. notify_parent and
// the spawns are timed alone on a board set up the same.
TEST(LargestStructureCluster, SetupTakesTheBoardsTimeWithRoomAndThePortsForAMissingPiece) {
    struct Case {
        uint16_t room;
        uint64_t cycles;
    };
    const Case cases[] = {{24, 176 + 2 * (28 + 168) + 16}, {2, 176 + 28 + 168 + 28 + 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        StructureRom rom(c.room);
        rom.at(0x04, 0x055A5E);
        uint64_t callees = 0;
        {
            FamilyTest t(rom);
            put_object(parent, 0x04, 1, 300, 120);
            t.h.ram.w32(parent + slot::link, parent);
            t.h.ram.w8(parent + 0x44, 0x07);
            t.h.ram.w16(parent + slot::reaction_select, 0xF640);
            uint32_t d0 = 0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            t.h.mark();
            notify_parent(d0, parent, a1);
            for (int k = 0; k < 2; ++k) {
                d0 = 0x38F0;
                spawn_child_object(d0, d1, parent, a1, a2, a3, z);
            }
            callees = t.h.cycles();
        }
        FamilyTest t(rom);
        put_object(parent, 0x04, 1, 300, 120);
        t.h.mark();
        call_registered(0x055A5E, parent);
        EXPECT_EQ(t.h.cycles(), c.cycles + callees);
        EXPECT_EQ(own_in_state(0x228) != 0, c.room == 24);
    }
}

// The hit states: a destroyed member clears its own bit 0, or bit 1 or 2 of its parent.
TEST(LargestStructureCluster, DestroyedMembersClearTheirBit) {
    const std::pair<uint32_t, uint8_t> cases[] = {{0x055B84, 0}, {0x055B98, 1}, {0x055BB0, 2}};
    for (auto [routine, bit] : cases) {
        SCOPED_TRACE(bit);
        StructureRom rom;
        rom.at(0x60, routine);
        FamilyTest t(rom);
        uint32_t member = bit == 0 ? parent : other;
        put_object(parent, 0x60, 5);
        t.h.ram.w32(parent + slot::link, parent);
        t.h.ram.w8(parent + 0x44, 0x07);
        if (member != parent) {
            put_object(member, 0x60, 0);
            t.h.ram.w32(member + slot::link, parent);
        }
        t.h.ram.w8(member + slot::hit_points, 0);
        link_hitter(member, 1, 1);
        run(member);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x80);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07 & ~(1 << bit));
    }
}

// The event states: nothing while the tested bit of byte +0x45 is clear; once set, the member's
// footprint, an effect child, sound 0x3B, sprite 0x0E0A, cooldown 1 and the state 0x10 further.
TEST(LargestStructureCluster, EventStatesActOnceTheirBitIsSet) {
    struct Case {
        uint32_t routine;
        uint8_t bit;
        bool own;
    };
    const Case cases[] = {{0x055AD6, 2, true}, {0x055B0A, 1, false}, {0x055B42, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        StructureRom rom;
        rom.at(0x70, c.routine);
        FamilyTest t(rom);
        uint32_t member = c.own ? parent : other;
        put_object(parent, 0x70);
        t.h.ram.w32(parent + slot::link, parent);
        if (!c.own) {
            put_object(member, 0x70);
            t.h.ram.w32(member + slot::link, parent);
        }
        // The other bits set: the routine tests only its own.
        t.h.ram.w8(parent + 0x45, uint8_t(0x07 & ~(1 << c.bit)));
        run(member, 2);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x70);
        EXPECT_EQ(children(0x3A60), 0u);
        EXPECT_EQ(level1_cell_at(200, 100), 0);
        EXPECT_EQ(ram_read8(grid_cell_of(200, 100) + 1), 0);
        t.h.ram.w8(parent + 0x45, uint8_t(1 << c.bit));
        run(member);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x80);
        EXPECT_EQ(ram_read8(grid_cell_of(200, 100) + 1), block_cell);
        EXPECT_EQ(children(0x3A60), 1u);
        EXPECT_EQ(sounds(0x3B), 1u);
        EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code), 0x0E0A);
        EXPECT_EQ(t.h.ram.r16(member + slot::hit_cooldown), 1);
    }
}

// The parent's end: after its countdown it clears bit 0 and waits for its pieces (countdown and
// sprite held at 0); then sound 0x3B and state 0x30, freed only when bit 0 of +0x10 is set.
TEST(LargestStructureCluster, ParentEndWaitsForItsPiecesAndFreesOnRequest) {
    for (uint8_t param : {0x00, 0x01}) {
        SCOPED_TRACE(param);
        StructureRom rom;
        rom.at(0x22C, 0x055C70);
        FamilyTest t(rom);
        put_object(parent, 0x22C);
        t.h.ram.w8(parent + slot::spawn_param, param);
        t.h.ram.w16(parent + slot::countdown, 1);
        t.h.ram.w16(parent + slot::sprite_code, 0x0E08);
        t.h.ram.w8(parent + 0x44, 0x05);
        run(parent);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x05) << "bit 0 stays until the time is up";
        run(parent, 2);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x04);
        EXPECT_EQ(t.h.ram.r16(parent + slot::countdown), 0);
        EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x22C);
        t.h.ram.w8(parent + 0x44, 0);
        run(parent);
        EXPECT_EQ(sounds(0x3B), 1u);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x30);
        EXPECT_EQ(t.h.ram.r16(parent), param ? 0 : own_type);
    }
}

// The pieces' ends: after the countdown the piece clears its bit of the parent and is freed.
TEST(LargestStructureCluster, PieceEndsClearTheirBitAndFreeTheSlot) {
    const std::pair<uint32_t, uint8_t> cases[] = {{0x055CC0, 1}, {0x055CDA, 2}};
    for (auto [routine, bit] : cases) {
        SCOPED_TRACE(bit);
        StructureRom rom;
        rom.at(0x230, routine);
        FamilyTest t(rom);
        put_object(parent, 0x220);
        t.h.ram.w8(parent + 0x44, 0x07);
        put_object(other, 0x230);
        t.h.ram.w32(other + slot::link, parent);
        t.h.ram.w16(other + slot::countdown, 2);
        run(other, 2);
        EXPECT_EQ(t.h.ram.r16(other), own_type);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07);
        run(other);
        EXPECT_EQ(t.h.ram.r16(other), 0);
        EXPECT_EQ(t.h.ram.r16(other + slot::draw_key), 0x0FFF);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07 & ~(1 << bit));
        EXPECT_EQ(sounds(0x3B), 0u);
    }
}

} // namespace
