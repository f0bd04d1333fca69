// The player markers and the follower marker: the lifetime, the early end when the object is
// out of play, the place 56 below it and the sprite ranges stepped every second call.
#include "game/players/player_record.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t marker_id = 0x0088;
constexpr uint32_t followed = 0xFEC860;

using Handler = void (*)(uint32_t);

// Follower ranges: 0x100-0x103, 0x200-0x201, 0x300-0x305.
SyntheticRom marker_rom() {
    SyntheticRom rom = family_rom();
    rom.put16(0x062E48, 0x100).put16(0x062E4A, 0x104);
    rom.put16(0x062E4C, 0x200).put16(0x062E4E, 0x202);
    rom.put16(0x062E50, 0x300).put16(0x062E52, 0x306);
    return rom;
}

class PlayerMarkerTest : public FamilyTest {};

TEST_F(PlayerMarkerTest, ALifetimeOfNFreesOnCallNPlusOne) {
    for (uint16_t n : {0, 1, 5}) {
        SyntheticRom rom = marker_rom();
        RoutineHarness h(rom);
        place(h.ram, players::slot_address(1), 0x0008, 0, 70, 80);
        place(h.ram, own, marker_id, n);
        for (uint16_t call = 1; call <= n; ++call) {
            player_marker_2_update(own);
            ASSERT_EQ(h.ram.r16(own), marker_id) << call;
        }
        player_marker_2_update(own);
        EXPECT_EQ(h.ram.r16(own), 0) << n;
        EXPECT_EQ(h.ram.r16(own + slot::x), 70); // still placed in the call that frees it
        EXPECT_EQ(h.ram.r16(own + slot::y), 80 + 56);
    }
}

TEST_F(PlayerMarkerTest, AMarkerGoesWhenItsPlayerIsOutOfPlay) {
    SyntheticRom rom = marker_rom();
    RoutineHarness h(rom);
    place(h.ram, players::slot_address(2), 0x000C, 0, 10, 20);
    place(h.ram, own, marker_id, 100);
    h.ram.w8(players::slot_address(2) + 0x4E, 0x08);
    player_marker_3_update(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 100); // the lifetime is not counted
    EXPECT_EQ(h.ram.r16(own + slot::y), 76);
}

TEST_F(PlayerMarkerTest, EachPlayerMarkerStepsItsOwnSixCodesEverySecondCall) {
    struct Case {
        Handler handler;
        uint32_t player;
        uint16_t first;
    };
    for (Case c : {Case{player_marker_1_update, 0, 0x7E0}, Case{player_marker_2_update, 1, 0x7E6},
                   Case{player_marker_3_update, 2, 0x7EC}}) {
        SyntheticRom rom = marker_rom();
        RoutineHarness h(rom);
        place(h.ram, players::slot_address(c.player), 0x0004, 0, 1, 2);
        place(h.ram, own, marker_id, 1000);
        h.ram.w16(own + slot::sprite_code, uint16_t(c.first + 4));
        const uint16_t want[] = {5, 5, 0, 0, 1, 1, 2};
        for (uint16_t w : want) {
            c.handler(own);
            ASSERT_EQ(h.ram.r16(own + slot::sprite_code), c.first + w) << c.player;
        }
    }
}

TEST_F(PlayerMarkerTest, TheFollowerTakesItsObjectAndRangeFromItsFields) {
    SyntheticRom rom = marker_rom();
    RoutineHarness h(rom);
    place(h.ram, followed, 0x0060, 0, 300, 0xFFF0);
    place(h.ram, own, marker_id, 3);
    h.ram.w32(own + 0x30, followed);
    h.ram.w16(own + 0x34, 4);
    h.ram.w16(own + slot::sprite_code, 0x1F0);
    follower_marker_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::x), 300);
    EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(0xFFF0 + 56));
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1F1); // below the range: it counts up
    EXPECT_EQ(h.ram.r16(own + 0x40), 1);
    h.ram.w16(own + slot::sprite_code, 0x201);
    follower_marker_update(own);
    follower_marker_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x200); // at the end: back to the first code
    follower_marker_update(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

// Player marker 1 with its frame timer running: lea player_slot,a1 12; btst #3,$4E(a1) 16;
// beq.s (not taken 8 for an object out of play: clr.w (a0) 12 and bra.s 10 over the lifetime's
// count; taken 10: subq.w #1,$20(a0) 16 and bpl.s, taken 10, or not taken 8 and clr.w (a0)
// 12); move.w 8(a1),8(a0) 20; move.w $C(a1),d0 12; addi.w #56,d0 8; move.w d0,$C(a0) 12;
// subq.w #1,$30(a0) 16; bpl.s taken 10; rts 16.
TEST_F(PlayerMarkerTest, AnObjectOutOfPlayFreesTheMarkerAndJumpsOverItsCount) {
    constexpr uint32_t place_and_timer = 20 + 12 + 8 + 12 + 16 + 10 + 16;
    struct Case {
        uint8_t status;
        uint16_t lifetime;
        bool freed;
        uint32_t cycles;
    };
    const Case cases[] = {
        {0x08, 3, true, 12 + 16 + 8 + 12 + 10 + place_and_timer},
        {0x00, 3, false, 12 + 16 + 10 + 16 + 10 + place_and_timer},
        {0x00, 0, true, 12 + 16 + 10 + 16 + 8 + 12 + place_and_timer},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = marker_rom();
        RoutineHarness h(rom);
        place(h.ram, players::slot_address(0), 0x0004, 0, 70, 80);
        h.ram.w8(players::slot_address(0) + 0x4E, c.status);
        place(h.ram, own, marker_id, c.lifetime);
        h.ram.w16(own + 0x30, 5);
        h.mark();
        player_marker_1_update(own);
        SCOPED_TRACE(testing::Message() << int(c.status) << " " << c.lifetime);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed);
        EXPECT_EQ(h.ram.r16(own + slot::state), uint16_t(c.status ? c.lifetime : c.lifetime - 1));
        EXPECT_EQ(h.ram.r16(own + slot::y), 80 + 56);
    }
}

} // namespace
