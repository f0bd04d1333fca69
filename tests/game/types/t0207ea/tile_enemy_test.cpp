// The tile-animating enemies and the players-below and immunity steps: hit points and the
// destruction test, immunity runs, the camera thresholds, the tile and sprite animations, the
// wait for the players, the event breaks and the companion.
#include "game/types/t0207ea/tile_local.h"
#include "tests/game/types/t0207ea/fixture.h"

#include "game/flow/flow.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/service_calls.h"

using namespace t0207ea_test;

namespace {

// Each test reuses this one slot, so put_enemy has to wipe it before a new case can start clean.
constexpr uint32_t enemy = own_slot(0);
// Fields of the family.
namespace tile {
// Word counted down once per run, with a step when it goes below zero. A start value of 2 gives 2,
// 1, 0, -1, so the first step falls in run 3; a start value of 0 steps in run 1.
constexpr uint32_t step_countdown = 0x32;
// Byte holding the points not yet turned into a colour step. It is 0 or 1 after a counted hit,
// because each two points are taken out as one step.
constexpr uint32_t damage_taken = 0x38;
// Word holding a byte offset into the table of damage lists, so it moves in fours: offset 12
// selects list 3.
constexpr uint32_t damage_colour = 0x3A;
// Long holding the address of the companion's slot, or 0 when there is none.
constexpr uint32_t companion = 0x4C;
} // namespace tile
// The order matters: these values index state_tables, the rows of routines and tile_types alike.
enum Member { m0218C4, m021A8A, m021B44, m021C4C, m021F54, m021E26, m0220D2 };
// ROM address of each member's table of routine pointers. The state is itself the byte offset of
// the entry, so state 12 of m021B44 is read at 0x021B28 + 12.
constexpr uint32_t state_tables[7] = {0x021866, 0x021A6E, 0x021B28, 0x021BEE,
                                      0x021F0C, 0x021DE0, 0x02208C};
// Each member's routines by state 0, 4, ... 24 (0 for none).
constexpr uint32_t routines[7][7] = {
    {0x0218D2, 0x0218F2, 0x021920, 0x0219CE, 0x021A0E, 0x021A42, 0x021A6C},
    {0x021A98, 0x021AAE, 0x021AD2, 0x0219CE, 0x021A0E, 0x021A42, 0x021A6C},
    {0x021A98, 0x021B52, 0x021B76, 0x0219CE, 0x021A0E, 0x021A42, 0x021A6C},
    {0x021C5A, 0x021C80, 0x021CA4, 0x021D1E, 0x021A0E, 0x021D74, 0x021DB2},
    {0x021F62, 0x021F7A, 0x021F9A, 0x022008, 0x021A0E, 0x022046, 0},
    {0x021A98, 0x021E48, 0x021E5E, 0x021E98, 0x021A0E, 0x021ED8, 0},
    {0x0220E0, 0x0220F8, 0x02211E, 0x02218C, 0x021A0E, 0x0221CA, 0},
};
// Seven longs, one for each damage colour offset 0, 4, ... 24, each pointing to a colour list.
constexpr uint32_t damage_colour_table = 0x021882;

// Tile block k (a byte offset 4k of the block table) writes the word 0x1000 + k at byte 2k of
// the tilemaps it draws into.
bool block_drawn(uint32_t k, uint32_t layer = 0x202000) {
    // Block 21, for example, is seen as the word 0x1015 at layer + 42. A tilemap word left by an
    // earlier case reads as drawn too, so callers that repeat blocks must clear the layer first.
    return bus_read16(layer + 2 * k) == 0x1000 + k;
}

// ROM image with just enough planted data for the members to run. Each planted word is distinct,
// so a test can tell from one tilemap or palette entry which list and which position it came from.
struct TileRom : FamilyRom {
    TileRom() {
        // An entry of 0 in routines is skipped and writes nothing, as those members have no state
        // 24.
        for (int m = 0; m < 7; ++m)
            for (int s = 0; s < 7; ++s)
                if (routines[m][s]) rom.put32(state_tables[m] + 4 * s, routines[m][s]);
        // Each record covers a single tile: block 21 has its record at 0x0B10A8, which points to
        // the word at 0x0B402A and names the tilemap offset 42.
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t rec = 0x0B1000 + 8 * k;
            rom.put32(services::tile_block_table + 4 * k, rec);
            rom.put8(rec, 1)
                .put8(rec + 1, 1)
                .put32(rec + 2, 0x0B4000 + 2 * k)
                .put16(rec + 6, uint16_t(2 * k));
            rom.put16(0x0B4000 + 2 * k, uint16_t(0x1000 + k));
        }
        // Tile lists (address, limit): the word at offset 2i names block 20 + i, the word at
        // offset 0 block 99. An opening list ends where its closing list starts: the opening's
        // words are planted last.
        for (auto [list, limit] : {std::pair<uint32_t, uint32_t>{0x021C2A, 34}, {0x021C0A, 34},
                                   {0x021F24, 24}, {0x021F3C, 24}, {0x021DF8, 22},
                                   {0x021E0E, 24}, {0x0220BA, 24}, {0x0220A4, 24}}) {
            // Block 99 is a marker: it sits where a list's unused first word would be, so seeing
            // it drawn shows that an animation started one entry too early.
            rom.put16(list, 4 * 99);
            // The limit is in bytes and is not itself included: 34 plants i = 1 to 16 (blocks 21
            // to 36), 24 plants blocks 21 to 31 and 22 plants blocks 21 to 30. The opening at
            // 0x021C0A has its last word at 0x021C2A, the first word of the closing, so planting
            // the closing later would put block 99 there.
            for (uint32_t i = 1; 2 * i < limit; ++i)
                rom.put16(list + 2 * i, uint16_t(4 * (20 + i)));
        }
        // Colour lists: one long each, at palette entry 0 of the destination.
        for (auto [list, colour] : {std::pair<uint32_t, uint32_t>{0x022210, 0x00111111},
                                    {0x022254, 0x00222222}, {0x022274, 0x00333333},
                                    {0x05E72E, 0x00444444}, {0x05E752, 0x00555555}})
            rom.put32(list, colour).put32(list + 4, 0xFF000000);
        // Damage colour lists: list n holds the group word 0x10 + n (low palette half).
        rom.put32(0x00415E, 0x0A1000);
        // The colours are reached through two pointers: the long at 0x00415E leads here, and this
        // one leads to the colour data.
        rom.put32(0x0A1000, 0x0A2000);
        // The writes for neighbouring values of j overlap, and the later one wins. For every j
        // below 0x80 the long at 4 * j therefore ends as 0x100 * j, for example 0x1600 for j =
        // 0x16, which is what damage_colour_shown expects.
        for (uint32_t j = 0; j < 0x80; ++j)
            for (uint32_t c = 0; c < 3; ++c) rom.put32(0x0A2000 + 4 * j + 4 * c, 0x000100 * j + c);
        // Each list is one group word and a zero word after it, four bytes in all, so list n
        // starts at 0x0A3000 + 4n. List 6 holds 0x4016.
        for (uint32_t n = 0; n < 7; ++n) {
            rom.put32(damage_colour_table + 4 * n, 0x0A3000 + 4 * n);
            rom.put16(0x0A3000 + 4 * n, uint16_t(0x4000 | (0x10 + n)))
                .put16(0x0A3000 + 4 * n + 2, 0);
        }
        // Records for what the members spawn: 0x29B0 for the companion, 0x2730 at the destruction,
        // 0x2980 at the end of an opening and 0x3080 at the end of a closing.
        for (uint16_t rec : {0x29B0, 0x2730, 0x2980, 0x3080}) record(rec, 0, 0);
    }
};

// An enemy of `member` in `state` with its hit points, at (300, 400).
void put_enemy(RamView ram, int member, uint16_t state, uint8_t hit_points = 12) {
    // Clearing the whole slot also resets the immunity, the hit partner, the countdown, the damage
    // fields and the companion link. A test that needs one of them nonzero must set it after this
    // call.
    ram.fill(enemy, 0x60, 0);
    ram.w16(enemy + slot::handler_id, tile_types[member]);
    ram.w16(enemy + slot::state, state);
    ram.w8(enemy + slot::hit_points, hit_points);
    ram.w16(enemy + slot::x, 300);
    ram.w16(enemy + slot::y, 400);
}

// Makes player n (0 to 2) present by giving its slot a nonzero handler id: 4, 8 or 12. Bit 3 of
// the byte at 0x4E marks a player who is present but out of play.
void put_player(RamView ram, uint32_t n, uint16_t y, bool out_of_play = false) {
    uint32_t p = 0xFEC620 + 0x60 * n;
    ram.w16(p + slot::handler_id, uint16_t(4 * (n + 1)));
    ram.w16(p + slot::y, y);
    ram.w8(p + 0x4E, out_of_play ? 0x08 : 0);
}

// The enemy stands at y = 400, so a player counts from 465 on. The routine reports both the number
// of players below, in the slot, and through z whether that number covers all the present ones.
TEST(PlayersBelow, CountsPlayersMoreThanSixtyFourBelowAgainstThePresentOnes) {
    TileRom r;
    FamilyTest t(r);
    struct Player {
        bool present;
        uint16_t y;
        bool out;
    };
    struct Case {
        Player p[3];
        uint16_t below;
        // Expected z. It is false with no player at all, although both counts are then 0. It is
        // also false when a present player is out of play: he is not counted as below but still
        // counts as present, which keeps the others waiting.
        bool all;
    } cases[] = {
        {{{false, 0, false}, {false, 0, false}, {false, 0, false}}, 0, false},
        {{{true, 465, false}, {false, 0, false}, {false, 0, false}}, 1, true},  // 65 below
        {{{true, 464, false}, {false, 0, false}, {false, 0, false}}, 0, false}, // 64: not below
        {{{true, 500, false}, {false, 0, false}, {true, 900, false}}, 2, true},
        {{{true, 500, false}, {true, 2000, true}, {false, 0, false}}, 1, false},
        {{{true, 500, false}, {true, 300, false}, {false, 0, false}}, 1, false},
    };
    for (const Case& c : cases) {
        t.h.ram.fill(0xFEC620, 3 * 0x60, 0);
        for (uint32_t n = 0; n < 3; ++n)
            if (c.p[n].present) put_player(t.h.ram, n, c.p[n].y, c.p[n].out);
        put_enemy(t.h.ram, m0218C4, 16);
        t.h.ram.w16(enemy + slot::y, 400);
        // z starts at 7, which is neither expected value, so the check fails if the call leaves it
        // unwritten.
        uint32_t d0 = 0, d1 = 0, a1 = 0, z = 7;
        count_players_below(d0, d1, enemy, a1, z);
        EXPECT_EQ(t.h.ram.r16(enemy + below::players_below), c.below);
        EXPECT_EQ(z, c.all ? 1u : 0u) << c.below;
        if (c.below == 0) {
            EXPECT_EQ(d0 & 0xFFFF, 0xFFFFu);
        }
    }
}

TEST(PlayersBelow, ImmunityClearsTheHitPartnerForItsRunsAndThenLetsItBe) {
    TileRom r;
    FamilyTest t(r);
    put_enemy(t.h.ram, m0218C4, 16);
    t.h.ram.w16(enemy + below::hit_immunity, 4);
    std::vector<uint32_t> kept;
    for (int run = 1; run <= 5; ++run) {
        // The partner is linked again before every run, because the four immune runs each clear
        // it. Only the fifth run finds the counter at 0 and leaves the link alone.
        t.h.ram.w32(enemy + slot::hit_partner, hitter);
        tick_hit_immunity(enemy);
        kept.push_back(t.h.ram.r32(enemy + slot::hit_partner));
    }
    EXPECT_EQ(kept, (std::vector<uint32_t>{0, 0, 0, 0, hitter}));
    EXPECT_EQ(t.h.ram.r16(enemy + below::hit_immunity), 0);
}

// Frames of the member in its hit state with the same shot linked before each, until the state
// leaves 8; returns the number of counted hits (hit point changes).
int hits_until_break(FamilyTest& t, uint8_t damage, int limit) {
    // Hits are counted by the change of the byte, which also catches the last one: going from 0 to
    // 0xFF is a change like any other. The immunity makes a counted hit possible only every fifth
    // run, so 128 hits need 1 + 127 * 5 = 636 runs, within the limit of 1000.
    int counted = 0;
    for (int run = 0; run < limit && t.h.ram.r16(enemy + slot::state) == 8; ++run) {
        uint8_t before = t.h.ram.r8(enemy + slot::hit_points);
        link_hitter(enemy, 1, damage);
        t.frame();
        counted += t.h.ram.r8(enemy + slot::hit_points) != before;
    }
    return counted;
}

TEST(TileEnemyHits, TwelveHitPointsFallToTheThirteenthHitAndTwoHundredAtOnce) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        int member;
        uint8_t hit_points;
        int hits;
    } cases[] = {{m021B44, 12, 13}, {m021B44, 200, 1}, {m0218C4, 12, 13}, {m021C4C, 12, 13},
                 {m021F54, 200, 1}, {m0220D2, 0, 1},   {m021C4C, 127, 128}};
    // The hit points are tested as a signed byte after the subtraction. From 12, twelve hits reach
    // 0 and the thirteenth gives 0xFF, which is negative and breaks the enemy. 200 is already
    // negative as a signed byte, so one hit leaves 199 and breaks it; 127 is the largest value
    // that lasts, with 128 hits.
    for (const Case& c : cases) {
        put_enemy(t.h.ram, c.member, 8, c.hit_points);
        int hits = hits_until_break(t, 1, 1000);
        EXPECT_EQ(hits, c.hits) << c.member << " " << int(c.hit_points);
        EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 12);
        // The break leaves 2 here, so the opening's first step comes in its third run.
        EXPECT_EQ(t.h.ram.r16(enemy + tile::step_countdown), 2);
    }
}

TEST(TileEnemyHits, HitsOfTheFourRunsAfterACountedHitAreDiscarded) {
    TileRom r;
    FamilyTest t(r);
    put_enemy(t.h.ram, m021B44, 8);
    std::vector<int> hp;
    // A hit in run 1 sets the immunity to 4, which discards the links of runs 2 to 5. Run 6 counts
    // again, and then run 11.
    for (int run = 0; run < 11; ++run) {
        link_hitter(enemy, 3, 1);
        t.frame();
        hp.push_back(t.h.ram.r8(enemy + slot::hit_points));
    }
    EXPECT_EQ(hp, (std::vector<int>{11, 11, 11, 11, 11, 10, 10, 10, 10, 10, 9}));
}

TEST(TileEnemyHits, OnlyOddClassesUpToThreeReadSignedCount) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        uint8_t hit_class;
        bool counts;
    } cases[] = {{1, true}, {3, true}, {0xFF, true}, {0x81, true}, {2, false},
                 {4, false}, {5, false}, {0, false}, {0x7F, false}, {0xFE, false}};
    // Signed, 0xFF is -1 and 0x81 is -127: both are odd and not above 3, so they count. 0x7F and 5
    // are odd but too large, and 0xFE is low enough but even.
    for (const Case& c : cases) {
        // The colour-flash member: no colour write for a partner that does not count.
        put_enemy(t.h.ram, m021C4C, 8);
        // A value found in none of the colour lists, so an unchanged entry proves that neither the
        // normal nor the hit colours were written.
        bus_write32(0x380700, 0x00ABCDEF);
        link_hitter(enemy, c.hit_class, 1);
        t.frame();
        SCOPED_TRACE(int(c.hit_class));
        EXPECT_EQ(t.h.ram.r8(enemy + slot::hit_points), c.counts ? 11 : 12);
        // The immunity starts only with a counted hit. A partner of another class leaves it at 0,
        // so it cannot shield the enemy from the next real shot.
        EXPECT_EQ(t.h.ram.r16(enemy + below::hit_immunity), c.counts ? 4 : 0);
        EXPECT_EQ(bus_read32(0x380700), c.counts ? 0x00444444u : 0x00ABCDEFu);
        // The sprite member shows 0x02EF in every run, 0x0273 with a counted hit.
        put_enemy(t.h.ram, m021B44, 8);
        t.h.ram.w16(enemy + slot::sprite_code, 0x0100);
        link_hitter(enemy, c.hit_class, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(enemy + slot::sprite_code), c.counts ? 0x0273 : 0x02EF);
    }
    // Without a partner the flash member writes its normal colours, for every member its own.
    struct Flash {
        int member;
        uint32_t destination, normal, hit;
    } flashes[] = {{m021C4C, 0x380700, 0x00111111, 0x00444444},
                   {m021F54, 0x3806A4, 0x00222222, 0x00555555},
                   {m0220D2, 0x380740, 0x00333333, 0x00444444}};
    // The slot is set up once and then run for three frames: no partner, a counted hit, and the
    // first immune run. The hit colours thus last for a single frame.
    for (const Flash& f : flashes) {
        put_enemy(t.h.ram, f.member, 8);
        t.frame();
        EXPECT_EQ(bus_read32(f.destination), f.normal) << f.member;
        link_hitter(enemy, 1, 1);
        t.frame();
        EXPECT_EQ(bus_read32(f.destination), f.hit) << f.member;
        t.frame(); // the immunity cleared the partner: normal colours again
        EXPECT_EQ(bus_read32(f.destination), f.normal) << f.member;
    }
}

// The low palette colour of the damage colour list n (group 0x10 + n, list 1).
bool damage_colour_shown(uint32_t n) {
    // List 6, for example, is read at 0x380458 and must hold 0x1600. No list gives 0 here, so a
    // cleared palette never passes as shown.
    return bus_read32(0x380400 + 4 * (0x10 + n)) == 0x000100 * (0x10 + n);
}

TEST(TileEnemyHits, DamageColourStepsEveryTwoPointsAndOffsetTwentyFourAtTheEnd) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        uint8_t damage;
        std::vector<uint16_t> colours; // damage_colour after each counted hit
        std::vector<uint8_t> stored;
    } cases[] = {{1, {0, 4, 4, 8}, {1, 0, 1, 0}}, {3, {4, 12}, {1, 0}}, {8, {16}, {0}}};
    // Each two points add 4 to the offset and the odd point is kept. Damage 3 gives 3 = one step
    // with 1 left (offset 4), then 1 + 3 = 4 = two steps with 0 left (offset 12). Damage 8 gives
    // four steps at once, offset 16.
    for (const Case& c : cases) {
        // The damage is taken off the hit points, and 40 is enough for every case here, so no hit
        // of this loop ends the state.
        put_enemy(t.h.ram, m0218C4, 8, 40);
        for (size_t i = 0; i < c.colours.size(); ++i) {
            link_hitter(enemy, 1, c.damage);
            t.frame();
            EXPECT_EQ(t.h.ram.r16(enemy + tile::damage_colour), c.colours[i])
                << int(c.damage) << " " << i;
            EXPECT_EQ(t.h.ram.r8(enemy + tile::damage_taken), c.stored[i]);
            // These four frames use up the immunity, so that the next linked hit counts.
            t.frames(4);
        }
    }
    put_enemy(t.h.ram, m0218C4, 8, 1);
    // With offset 8 stored, an ordinary step for 2 points would lead to 12 and list 3. Seeing list
    // 6 shows that the destruction selects offset 24 whatever was reached before.
    t.h.ram.w16(enemy + tile::damage_colour, 8);
    // Clears the colours the loop above left behind, so the list found below was written by the
    // destroying hit.
    for (uint32_t a = 0x380400; a < 0x380600; a += 4) bus_write32(a, 0);
    link_hitter(enemy, 1, 2);
    t.frame();
    EXPECT_TRUE(damage_colour_shown(6)) << "offset 24 at the destruction";
    EXPECT_EQ(t.h.ram.r16(enemy + slot::sprite_code), 0x02EF);
    EXPECT_EQ(sounds(0x37), 1u);
    EXPECT_NE(child_of(0x2730), 0u);
}

// The companion's end: movea.l $4C(a0),a1 16; clr.w (a1) 12 = 28 on every path, as the board
// runs both whatever the stored address holds. The type test and the link's clear are the
// port's own and charge nothing: a slot of another type, or an address of 0, is left as it is
// and still costs the clr.w.
TEST(TileEnemyHits, TheCompanionsEndTakesTheBoardsTimeOnEveryPath) {
    struct Case {
        bool stored;
        uint16_t held;
        bool ended;
        uint32_t cycles;
    };
    const Case cases[] = {{true, child_type, true, 16 + 12}, // 28
                          {true, 0x0070, false, 16 + 12},
                          {false, 0, false, 16 + 12}};
    // A new board for each case, so the cycles counted from mark belong to this one call.
    for (const Case& c : cases) {
        TileRom r;
        FamilyTest t(r);
        put_enemy(t.h.ram, m021C4C, 8, 1);
        const uint32_t comp = child_slot(3);
        t.h.ram.w16(comp + slot::handler_id, c.held);
        t.h.ram.w32(enemy + tile::companion, c.stored ? comp : 0);
        M68kRegs regs{};
        regs.a[0] = enemy;
        t.h.mark();
        tile_enemy::end_companion(regs);
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.held);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r16(comp + slot::handler_id), c.ended ? 0 : c.held);
        // The link is cleared only together with the companion. When the slot holds another type,
        // both the slot and the stored address stay as they were.
        EXPECT_EQ(t.h.ram.r32(enemy + tile::companion), c.ended || !c.stored ? 0 : comp);
    }
}

TEST(TileEnemyHits, TheBreakEndsTheCompanionOnlyWhileItsSlotHoldsTheCompanionType) {
    TileRom r;
    FamilyTest t(r);
    for (bool reused : {false, true}) {
        put_enemy(t.h.ram, m021C4C, 4, 1);
        // Empties the child slots, so the companion and the burst of the first pass cannot be
        // mistaken for those of the second.
        t.h.ram.fill(child_first, 32 * 0x60, 0);
        // The camera position is the high word of this long. 1664 is this member's threshold, so
        // the enemy arms in the next frame.
        t.h.ram.w32(camera::camera_y, 1664u << 16);
        t.frame(); // arming: the companion comes
        uint32_t c = t.h.ram.r32(enemy + tile::companion);
        ASSERT_NE(c, 0u);
        ASSERT_EQ(t.h.ram.r16(enemy + slot::state), 8);
        EXPECT_EQ(t.h.ram.r16(c + slot::y), 400 - 12);
        if (reused) t.h.ram.w16(c + slot::handler_id, 0x0070); // the slot now holds another type
        // One hit point less 2 is negative, so this single hit breaks the enemy.
        link_hitter(enemy, 1, 2);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 12);
        // Ended, its slot is the first free one for the break's own spawn.
        EXPECT_EQ(t.h.ram.r16(c + slot::handler_id), reused ? 0x0070 : child_type) << reused;
        EXPECT_EQ(t.h.ram.r16(c + slot::sprite_code), reused ? 0x29B0 : 0x2730) << reused;
        EXPECT_EQ(t.h.ram.r32(enemy + tile::companion), reused ? c : 0u);
        EXPECT_EQ(t.h.ram.r16(enemy + slot::sprite_code), 0);
        EXPECT_NE(child_of(0x2730), 0u);
        EXPECT_EQ(t.h.ram.r16(child_of(0x2730) + slot::y), 400 + 18);
    }
}

TEST(TileEnemyArming, ACameraOf0xFFFFIsShortOfEveryThreshold) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        int member;
        uint16_t state; // the state that waits for the camera
        uint16_t threshold;
    } cases[] = {{m0218C4, 4, 512},  {m021A8A, 4, 832},  {m021B44, 4, 1152}, {m021C4C, 4, 1664},
                 {m021F54, 4, 1400}, {m0220D2, 4, 3456}, {m021C4C, 24, 1976}};
    // Four positions for each threshold: 0xFFFF, one short of it, exactly on it, and far past it
    // but still positive as a signed word.
    for (const Case& c : cases) {
        for (uint16_t camera : {uint16_t(0xFFFF), uint16_t(c.threshold - 1), c.threshold,
                                uint16_t(c.threshold + 0x7000)}) {
            put_enemy(t.h.ram, c.member, c.state);
            t.h.ram.w32(camera::camera_y, uint32_t(camera) << 16);
            t.frame();
            // The difference is judged as a signed word. 0xFFFF stands for -1, so against 512 it
            // gives 0xFDFF, which is negative; an unsigned comparison would arm every member at
            // once.
            bool reached = int16_t(uint16_t(camera - c.threshold)) >= 0;
            SCOPED_TRACE(testing::Message() << c.member << " camera " << camera);
            // In state 24 reaching the threshold frees the slot, so the handler id is checked here
            // instead of the state.
            if (c.state == 24) {
                EXPECT_EQ(t.h.ram.r16(enemy + slot::handler_id),
                          reached ? 0 : tile_types[c.member]);
            } else {
                EXPECT_EQ(t.h.ram.r16(enemy + slot::state), reached ? 8 : 4);
            }
        }
    }
}

TEST(TileEnemyArming, AFullPoolKeepsArmingAndTheEventMemberWaitsForTheEventToEnd) {
    TileRom r;
    // Shrinks the pool to a single slot, so one occupied child is enough to make every spawn fail.
    put_pool(r.rom, child_pool, child_first, 1, 0x60);
    FamilyTest t(r);
    t.h.ram.w16(child_slot(0), child_type);
    put_enemy(t.h.ram, m0220D2, 4);
    t.h.ram.w32(camera::camera_y, 3456u << 16);
    t.h.ram.w16(flow::cutscene_start_flag, 0xFFFF);
    t.frames(3);
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 4);
    // The flag must stay set while the companion cannot be spawned. It is cleared only in the run
    // that really arms, below.
    EXPECT_EQ(t.h.ram.r16(flow::cutscene_start_flag), 0xFFFF);
    t.h.ram.w16(child_slot(0), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 8);
    EXPECT_EQ(t.h.ram.r32(enemy + tile::companion), child_slot(0));
    EXPECT_EQ(t.h.ram.r16(child_slot(0) + slot::y), 400) << "no extra offset";
    EXPECT_EQ(t.h.ram.r16(flow::cutscene_start_flag), 0);
    put_enemy(t.h.ram, m021A8A, 4);
    t.h.ram.w32(camera::camera_y, 832u << 16);
    // The camera is already at this member's threshold, so the running event alone holds it in
    // state 4.
    t.h.ram.w16(flow::event_running, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 4);
    t.h.ram.w16(flow::event_running, 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 8);
}

// Runs of the state until it changes; the runs in which each listed block first appeared.
std::vector<int> block_runs(FamilyTest& t, uint32_t first_block, uint32_t count, int& end_run,
                            uint32_t layer = 0x202000) {
    // A 0 in the result means that the block never appeared. Runs are numbered from 1, so the two
    // cannot be confused.
    std::vector<int> runs(count, 0);
    uint16_t state = t.h.ram.r16(enemy + slot::state);
    // Stays 0 if the state has not ended after 200 runs, which then fails the caller's check of
    // the end run.
    end_run = 0;
    for (int run = 1; run <= 200; ++run) {
        t.frame();
        for (uint32_t i = 0; i < count; ++i)
            if (!runs[i] && block_drawn(first_block + i, layer)) runs[i] = run;
        // A member that frees its slot at the end may keep its old state, so the first word of the
        // slot is checked as well. Without it the loop would go on to its limit.
        if (t.h.ram.r16(enemy + slot::state) != state || t.h.ram.r16(enemy) == 0) {
            end_run = run;
            break;
        }
    }
    return runs;
}

TEST(TileEnemyAnimation, The021C4COpeningDrawsInRunsThreeToFortyEightAndEndsInFiftyOne) {
    TileRom r;
    FamilyTest t(r);
    put_enemy(t.h.ram, m021C4C, 12);
    t.h.ram.w16(enemy + tile::step_countdown, 2); // as the break leaves it
    int end = 0;
    std::vector<int> runs = block_runs(t, 21, 17, end);
    std::vector<int> expected;
    // The countdown goes from 2 below zero in three runs and is loaded with 2 again, so block 20 +
    // i appears in run 3i. Sixteen blocks end with run 48; the step after them finds the list
    // finished and ends the state in run 51.
    for (int i = 1; i <= 16; ++i) expected.push_back(3 * i);
    expected.push_back(0); // no 17th block
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(end, 51);
    EXPECT_FALSE(block_drawn(99)) << "the word at offset 0 is never drawn";
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 16);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_NE(child_of(0x2980), 0u);
}

TEST(TileEnemyAnimation, ClosingsStepEveryRunAndTheShortListsDrawElevenOrTenBlocks) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        int member;
        uint16_t state;
        uint16_t countdown;
        uint32_t blocks;
        int end;
        uint32_t layer;
    } cases[] = {{m021C4C, 20, 0, 16, 17, 0x202000}, {m021F54, 12, 2, 11, 36, 0x202000},
                 {m021F54, 20, 0, 11, 12, 0x202000}, {m0220D2, 12, 2, 11, 36, 0x202000},
                 {m0220D2, 20, 0, 11, 12, 0x202000}, {m021E26, 12, 2, 10, 33, 0x208000},
                 {m021E26, 20, 0, 11, 12, 0x20A000}};
    // The end is one step after the last block. An opening takes 3 runs a step, so 11 blocks end
    // in 3 * 12 = 36 and 10 blocks in 33. A closing steps every run, so 11 blocks end in 12 and 16
    // in 17.
    for (const Case& c : cases) {
        // The cases draw the same blocks from 21 on, so all three layers are cleared each time;
        // otherwise old tiles would count as drawn in run 1.
        for (uint32_t a = 0; a < 0x800; a += 2) {
            bus_write16(0x202000 + a, 0);
            bus_write16(0x208000 + a, 0);
            bus_write16(0x20A000 + a, 0);
        }
        put_enemy(t.h.ram, c.member, c.state);
        t.h.ram.w16(enemy + tile::step_countdown, c.countdown);
        int end = 0;
        std::vector<int> runs = block_runs(t, 21, 16, end, c.layer);
        uint32_t drawn = 0;
        for (int run : runs) drawn += run != 0;
        EXPECT_EQ(drawn, c.blocks) << c.member << " " << c.state;
        EXPECT_EQ(end, c.end) << c.member << " " << c.state;
        if (c.countdown == 0) {
            EXPECT_EQ(runs[0], 1);
        }
    }
}

TEST(TileEnemyAnimation, EndsOfTheRunsSignalTheStageAsEachMemberDoes) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        int member;
        uint16_t state;
        // Some ends invert the word and some leave it: 0x1234 becomes 0xEDCB. The start value is
        // neither 0 nor 0xFFFF, so an inversion differs from a plain set or clear.
        uint16_t event_after; // stage_event_word from 0x1234
        bool freed;
        uint16_t spawned;
        // Not checked for a freed slot.
        uint16_t next_state;
    } cases[] = {{m021C4C, 20, 0x1234, false, 0x3080, 24}, {m021F54, 12, 0xEDCB, false, 0x2980, 16},
                 {m021F54, 20, 0xEDCB, true, 0x3080, 20},  {m0220D2, 20, 0xEDCB, true, 0x3080, 20},
                 {m021E26, 12, 0x1234, false, 0x2980, 16}, {m021E26, 20, 0x1234, true, 0x3080, 20},
                 {m0218C4, 12, 0xEDCB, false, 0x2980, 16},
                 {m0218C4, 20, 0x1234, false, 0x3080, 24}};
    for (const Case& c : cases) {
        t.h.ram.fill(child_first, 32 * 0x60, 0);
        put_enemy(t.h.ram, c.member, c.state);
        t.h.ram.w16(flow::stage_event_word, 0x1234);
        int end = 0;
        // No blocks are watched here (count 0); the call only runs the enemy to the end of its
        // state.
        block_runs(t, 21, 0, end);
        SCOPED_TRACE(testing::Message() << c.member << " " << c.state);
        EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), c.event_after);
        EXPECT_EQ(t.h.ram.r16(enemy) == 0, c.freed);
        if (!c.freed) {
            EXPECT_EQ(t.h.ram.r16(enemy + slot::state), c.next_state);
        }
        ASSERT_NE(child_of(c.spawned), 0u);
        if (c.member == m021E26 && c.state == 12) {
            // This member places its opening's effect 24 above its own position.
            EXPECT_EQ(t.h.ram.r16(child_of(c.spawned) + slot::y), 400 - 24);
        }
    }
}

TEST(TileEnemyAnimation, SpriteMembersCountTheirSpriteUpSixteenAndBackDown) {
    TileRom r;
    FamilyTest t(r);
    put_enemy(t.h.ram, m021A8A, 12);
    t.h.ram.w16(enemy + slot::sprite_code, 0x0300);
    t.h.ram.w16(enemy + tile::step_countdown, 2);
    int end = 0;
    block_runs(t, 21, 0, end);
    // Sixteen steps of three runs. Here the sixteenth step itself ends the state, so there is no
    // extra step as in the tile lists, where 16 blocks take 51 runs.
    EXPECT_EQ(end, 48);
    EXPECT_EQ(t.h.ram.r16(enemy + slot::sprite_code), 0x0310);
    // The wait for the players, then the closing.
    put_player(t.h.ram, 0, 465);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 20);
    // The camera's reach is set to the enemy's own y once all players are below.
    EXPECT_EQ(t.h.ram.r16(camera::camera_y_reach), 400);
    EXPECT_EQ(sounds(0x36), 1u);
    block_runs(t, 21, 0, end);
    // One step a run from the very first, so the countdown must already be 0 when the closing
    // starts.
    EXPECT_EQ(end, 16);
    EXPECT_EQ(t.h.ram.r16(enemy + slot::sprite_code), 0x0300);
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 24);
    t.frames(3); // the empty routine keeps it
    EXPECT_EQ(t.h.ram.r16(enemy + slot::handler_id), tile_types[m021A8A]);
}

// 0x021A42's sixteenth step, by its instructions (the 0x3080 spawn is not tested): subq.w
// #1,$32(a0) 16, bpl.s not taken 8; move.w #0,$32(a0) 16; subq.w #1,$26(a0) 16, addq.w
// #1,$34(a0) 16, cmpi.w #16,$34(a0) 16, bne.s not taken 8; move.w #24,$20(a0) 16; move.w
// #$3080,d0 8, jsr 20; rts 16: 156, with a free slot for the spawn or none.
TEST(TileEnemyAnimation, TheClosingsLastStepTakesTheTimeOfItsInstructions) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (bool full : {false, true}) {
        TileRom r;
        // Each call builds a new board and places the enemy one step before the end, so every run
        // given to it starts from the same state.
        auto with_board = [&](auto run_it) {
            FamilyTest t(r);
            put_enemy(t.h.ram, m021A8A, 20);
            t.h.ram.w16(enemy + slot::sprite_code, 0x0310);
            // The step count at 15 becomes 16 in this run, which leads to the last step. The
            // countdown is 0 from put_enemy and goes negative at once, so the step is not skipped.
            t.h.ram.w16(enemy + 0x34, 15);
            if (full)
                for (uint32_t i = 0; i < 32; ++i) t.h.ram.w16(child_slot(i), child_type);
            run_it(t.h);
        };
        auto replay = [](service_calls::Replay& calls) { calls.spawn(0x3080, enemy); };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x021A42, enemy, replay), 156)
            << (full ? "on a full pool" : "on a free pool");
    }
}

TEST(TileEnemyEvents, TheEventMemberBreaksOnEitherWordAndClearsNeither) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        uint16_t trigger, signal;
        bool breaks;
    } cases[] = {{0, 0, false}, {0xFFFF, 0, true}, {0, 0xFFFF, true}, {1, 1, true}};
    // Any nonzero value in either word breaks the enemy, not just 0xFFFF, as the last case shows.
    for (const Case& c : cases) {
        put_enemy(t.h.ram, m021A8A, 8);
        t.h.ram.w16(structure::event_trigger, c.trigger);
        t.h.ram.w16(flow::stage_event_word_2, c.signal);
        t.h.ram.w16(flow::stage_event_word, 0x00FF);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(enemy + slot::state), c.breaks ? 12 : 8);
        EXPECT_EQ(t.h.ram.r16(structure::event_trigger), c.trigger);
        EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), c.signal);
        // The break inverts the stage word, 0x00FF to 0xFF00, while the two words that caused it
        // keep their values.
        EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), c.breaks ? 0xFF00 : 0x00FF);
        if (c.breaks) {
            EXPECT_EQ(t.h.ram.r16(camera::camera_y_reach), 400);
        }
    }
    // The signal member clears the word when it arms and bursts in its first break run.
    put_enemy(t.h.ram, m021E26, 4);
    t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    t.h.ram.w16(flow::stage_event_word, 0);
    t.frame();
    // The word must be cleared on arming: the enemy still breaks in the next run, so that break
    // does not depend on the signal that was standing before.
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0);
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 8);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 12);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(enemy + tile::step_countdown), 2);
}

TEST(TileEnemySetUp, SetUpsClearTheEventWordDrawTheirBlockAndStampTheFootprint) {
    TileRom r;
    FamilyTest t(r);
    struct Case {
        int member;
        uint8_t hit_points; // 0xEE: kept from the spawn
        int block;          // -1 for none
    } cases[] = {{m0218C4, 12, -1}, {m021A8A, 12, -1}, {m021B44, 12, -1}, {m021E26, 12, -1},
                 {m021C4C, 0xEE, 16}, {m021F54, 0xEE, 33}, {m0220D2, 0xEE, 67}};
    // The values 0xEE and 0x5555 are fillers that no set-up writes, so each field shows whether
    // the member wrote it or left it alone.
    for (const Case& c : cases) {
        put_enemy(t.h.ram, c.member, 0, 0xEE);
        t.h.ram.w16(flow::stage_event_word, 0x5555);
        t.h.ram.w16(flow::stage_gate_open, 0x5555);
        // Clears the grid, so the 0x5A found at the enemy's position comes from this member's
        // set-up and not from the one before.
        t.h.ram.fill(0xFFC000, 0x4000, 0);
        t.frame();
        SCOPED_TRACE(c.member);
        EXPECT_EQ(t.h.ram.r16(enemy + slot::state), 4);
        EXPECT_EQ(t.h.ram.r8(enemy + slot::hit_points), c.hit_points);
        EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), 0);
        // Only m021C4C closes the gate in its set-up, and the same member opens it again in state
        // 24.
        EXPECT_EQ(t.h.ram.r16(flow::stage_gate_open), c.member == m021C4C ? 0 : 0x5555);
        EXPECT_EQ(grid_word_at(300, 400) & 0xFF, 0x5A);
        if (c.block >= 0) {
            EXPECT_TRUE(block_drawn(uint32_t(c.block)));
        }
    }
}

TEST(TileEnemyGate, TheGateOpensWithTheScrollHeldAndFreesTheSlot) {
    TileRom r;
    FamilyTest t(r);
    put_enemy(t.h.ram, m021C4C, 24);
    // Exactly the threshold of state 24, so the gate opens in the first run.
    t.h.ram.w32(camera::camera_y, 1976u << 16);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(enemy), 0);
    EXPECT_EQ(t.h.ram.r16(flow::stage_gate_open), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(camera::scroll_hold_y), 0xFFFF);
    // The offset 0x218 in the block table is block 134, seen as the word 0x1086. It has to appear
    // in both layers.
    EXPECT_TRUE(block_drawn(0x218 / 4, 0x208000));
    EXPECT_TRUE(block_drawn(0x218 / 4, 0x20A000));
}

} // namespace
