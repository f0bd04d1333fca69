/*
 * Checks the queries that objects make about players: which one is nearest, by two different
 * measures, and which one stands inside a box. Tests put the object and the three player slots at
 * chosen positions, set the mask of active players, call the routine and read its registers. The
 * nearest-player searches give an absent player the distance 0x7FFF instead of leaving it out,
 * which explains several of the expected results. Arithmetic is in 16-bit words, so large
 * distances and box edges wrap.
 */
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFED160;
constexpr uint32_t p1 = 0xFEC620, p2 = 0xFEC680, p3 = 0xFEC6E0;

void place(RamView ram, uint32_t s, uint16_t x, uint16_t y) {
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
}

// Holds the registers across calls, so a second run starts from what the first left. The high word
// of d1 is preset to show that a found player's distance replaces only the low word.
struct Nearest {
    uint32_t d0 = 0xAA, d1 = 0x12340000, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, z = 0,
             x = 0;
    void run() { find_nearest_player(d0, d1, d2, d3, d4, d5, d6, obj, a1, z, x); }
};

TEST(ObjectsPlayers, NearestPlayerTies) {
    struct Case {
        const char* name;
        uint8_t mask;
        uint16_t dist1, dist2, dist3; // x distances from the object
        uint32_t winner;
    };
    // Ties follow no single order of players: 1 and 3 together give 3, but when 2 ties with them
    // the answer is 1. In the single-player rows the absent players stand closer, so only the mask
    // can keep them from winning.
    const Case cases[] = {
        {"1 and 2 equal", 7, 10, 10, 20, 1},
        {"1 and 3 equal, below 2", 7, 10, 20, 10, 3},
        {"2 and 3 equal, below 1", 7, 20, 10, 10, 2},
        {"all equal", 7, 10, 10, 10, 1},
        {"only player 2", 2, 10, 50, 10, 2},
        {"only player 3", 4, 10, 10, 60, 3},
        {"3 nearest", 7, 30, 20, 10, 3},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w8(players::active_players_mask, c.mask);
        place(h.ram, obj, 1000, 1000);
        // Players 1 and 3 stand to the left and player 2 to the right, so both signs of the
        // difference are covered. With y equal, the distance is the x difference alone.
        place(h.ram, p1, uint16_t(1000 - c.dist1), 1000);
        place(h.ram, p2, uint16_t(1000 + c.dist2), 1000);
        place(h.ram, p3, uint16_t(1000 - c.dist3), 1000);
        Nearest r;
        r.run();
        EXPECT_EQ(r.a1, p1 + 0x60 * (c.winner - 1)) << c.name;
        // d0 returns four times the player number, so 4, 8 or 12, and 0 is left to mean that
        // nobody was found.
        EXPECT_EQ(r.d0, 4 * c.winner) << c.name;
        uint16_t dists[] = {c.dist1, c.dist2, c.dist3};
        EXPECT_EQ(r.d1, 0x12340000u | dists[c.winner - 1]) << c.name;
        EXPECT_EQ(r.d4, (c.mask & 1) ? 4u : 0u) << c.name;
        EXPECT_EQ(r.d2 & 0xFFFF, (c.mask & 2) ? c.dist2 : 0x7FFFu) << c.name;
    }
}

TEST(ObjectsPlayers, NoPlayerGivesTheViewCentre) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x0123);
    h.ram.w16(camera::view_centre_y, 0x0456);
    Nearest r;
    r.run();
    EXPECT_EQ(r.a1, no_player_target);
    EXPECT_EQ(r.d0, 0u);
    // Unlike a found distance, this clears the whole of d1, including the preset high word.
    EXPECT_EQ(r.d1, 0u);
    EXPECT_EQ(r.z, 0u);
    EXPECT_EQ(h.ram.r16(0xFEC436), 0x0123);
    EXPECT_EQ(h.ram.r16(0xFEC43A), 0x0456);
    uint32_t d0 = 9, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0;
    // This search has a target of its own, so the view centre is written to a second pair of
    // words.
    find_nearest_player_y(d0, d2, d3, d4, d5, d6, obj, a1);
    EXPECT_EQ(a1, no_player_target_y);
    EXPECT_EQ(h.ram.r16(0xFEC4BC), 0x0123);
    EXPECT_EQ(h.ram.r16(0xFEC4C0), 0x0456);
}

TEST(ObjectsPlayers, TheTwoMeasuresDiffer) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w8(players::active_players_mask, 3);
    place(h.ram, obj, 1000, 1000);
    place(h.ram, p1, 1200, 990);  // 200 to the side, 10 above
    place(h.ram, p2, 1000, 900);  // 100 straight above
    Nearest r;
    r.run();
    // Across and down together, player 1 is 200 + 10 = 210 away and player 2 only 100. The second
    // search prefers player 1, whose height differs by 10 and not by 100.
    EXPECT_EQ(r.a1, p2);
    uint32_t d0 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0;
    find_nearest_player_y(d0, d2, d3, d4, d5, d6, obj, a1);
    EXPECT_EQ(a1, p1);
}

TEST(ObjectsPlayers, DistanceSumWrapsAndAbsentPlayersCanWin) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w8(players::active_players_mask, 2);
    place(h.ram, obj, 0xFFFF, 0xFFFF);
    // Distances compare as unsigned words. Read as signed, 0xFFFE would be -2 and would beat the
    // sentinel.
    place(h.ram, p2, 0x7FFF, 0x8001); // differences 0x8000 and 0x7FFE: sum 0xFFFE
    Nearest r;
    r.run();
    EXPECT_EQ(r.d2 & 0xFFFF, 0xFFFEu);
    // At 0x7FFF or more an absent player's sentinel wins: players 1 and 3 tie at 0x7FFF below
    // player 2, so absent player 3 is returned.
    EXPECT_EQ(r.a1, p3);
    h.ram.w8(players::active_players_mask, 1);
    place(h.ram, p1, 0x7FFF, 0x8001);
    r.run();
    EXPECT_EQ(r.a1, p2); // absent player 2 at 0x7FFF is nearer than 0xFFFE
    EXPECT_EQ(r.d0, 8u);
}

TEST(ObjectsPlayers, BoxEdgesAndPlayersInTheBox) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    struct Case {
        uint16_t px, py;
        uint32_t inside;
    };
    // Box centre (100, 200), half sizes 10 and 20.
    const Case cases[] = {{110, 200, 0xFF}, {111, 200, 0}, {90, 180, 0xFF}, {89, 200, 0},
                          {100, 220, 0xFF}, {100, 221, 0}, {100, 179, 0}};
    // The edges belong to the box: x 90 to 110 and y 180 to 220 are inside, and one unit further
    // is outside.
    for (const Case& c : cases) {
        place(h.ram, p1, c.px, c.py);
        uint32_t d4 = 7, d6 = 0, d7 = 0, x = 0;
        rect_overlap(100, 200, 10, 20, d4, d6, d7, p1, x);
        EXPECT_EQ(d4, c.inside) << c.px << "," << c.py;
    }
    h.ram.w8(players::active_players_mask, 7);
    place(h.ram, p1, 100, 200);
    place(h.ram, p2, 105, 205);
    place(h.ram, p3, 500, 500);
    uint32_t d4 = 0, d5 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, x = 0;
    hit_test_players(100, 200, 10, 20, d4, d5, d6, d7, a1, a2, x);
    EXPECT_EQ(d5, 1u); // the higher-numbered player inside
    EXPECT_EQ(a1, p2);
    EXPECT_EQ(a2, 0xFF2860u);
    EXPECT_EQ(d4, 0u); // the last test made, player 3's
    // With 0x08 set in this byte, players 1 and 2 are passed over although they stand in the box,
    // and player 3 is outside it. The low word of d5 becomes -1, while a1 and hit_player_slot
    // still name player 1, so a caller must tell a miss by d5.
    h.ram.w8(p2 + 0x4E, 0x08);
    h.ram.w8(p1 + 0x4E, 0x08);
    hit_test_players(100, 200, 10, 20, d4, d5, d6, d7, a1, a2, x);
    EXPECT_EQ(int16_t(d5), -1);
    EXPECT_EQ(a1, p1);
    EXPECT_EQ(h.ram.r32(hit_player_slot), p1);
}

// A test that ends at the bottom edge leaves the X flag with the carry of y + h (add.w): none
// for a sum of 0xFFFF, one for 0x10000. The player sits on the top edge, above the bottom.
TEST(ObjectsPlayers, BoxEndingAtTheBottomEdgeLeavesTheCarryOfItsSum) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    const struct {
        uint16_t y, h;
        uint32_t x;
    } cases[] = {{0x8000, 0x7FFF, 0}, {0x8001, 0x7FFF, 1}, {0x4000, 0x4000, 0},
                   {0xC000, 0x4000, 1}};
    for (const auto& c : cases) {
        // The bottom edge is 2 * h below the player: 0xFFFE for h 0x7FFF and 0x8000 for h 0x4000.
        // Both are negative as signed words, which agrees with the player being reported outside.
        uint16_t top = uint16_t(c.y - c.h);
        place(h.ram, p1, 100, top);
        // The presets make changes visible: d4 must drop from 7 to 0, and x must leave 5 even when
        // there is no carry.
        uint32_t d4 = 7, d6 = 0, d7 = 0x1234, x = 5;
        rect_overlap(100, c.y, 10, c.h, d4, d6, d7, p1, x);
        EXPECT_EQ(d4, 0u) << std::hex << c.y;
        EXPECT_EQ(d6 & 0xFFFF, uint16_t(c.y + c.h)) << std::hex << c.y;
        EXPECT_EQ(d7, 0x1234u) << "the x edges are not reached";
        EXPECT_EQ(x, c.x) << std::hex << c.y << " + " << c.h;
    }
}

} // namespace
