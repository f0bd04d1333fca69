/*
 * Checks how points reach a player's record: from a hit object, as a given amount, for all active
 * players at once, and one decimal byte at a time. A test builds a small ROM of score tables,
 * starts a harness on it, plants the starting longs and the hit in RAM, calls one scoring routine
 * and reads the longs back. The routines take only addresses and amounts and find the rest in that
 * memory, so the harness and the planted values must come first. Scores are packed decimal, one
 * digit per hex digit, so 0x00012340 is 12340 points.
 */
#include <gtest/gtest.h>

#include "game/players/players.h"
#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t type_table = 0x01024E;
constexpr uint32_t target = 0xFEC740; // the object that was hit
constexpr uint32_t shot = 0xFEC7A0;   // its hit partner

// Type ids step by 4 and are scaled by 4 again into the type table, which gives entries of 16
// bytes: 0x40 lands at offset 0x100 and 0x44 at 0x110.
constexpr uint16_t type_a = 0x40, type_b = 0x44, type_none = 0x48, type_unknown = 0x4C;

uint32_t record(uint32_t player) { return players::record_address(player); }

SyntheticRom scoring_rom() {
    SyntheticRom rom;
    // Owner indexes 0-2 name the three records; index 3 names player 1's again.
    for (uint32_t i = 0; i < 4; ++i) rom.put32(text::player_record_pointers + 4 * i, record(i % 3));
    // Pools 0x08, 0x10, 0x18, 0x20 score through routines a, b, none and an unknown address.
    rom.put32(text::score_routine_table + 4, 0x0032B8);
    rom.put32(text::score_routine_table + 8, 0x003472);
    rom.put32(text::score_routine_table + 12, 0x002DFE);
    // This address is 2 past routine b, so it matches none of the three entries above and must add
    // no points.
    rom.put32(text::score_routine_table + 16, 0x003474);
    const std::pair<uint16_t, uint8_t> types[] = {
        {type_a, 0x08}, {type_b, 0x10}, {type_none, 0x18}, {type_unknown, 0x20}};
    for (auto [id, pool] : types) {
        // The pool byte picks the routine at half its value: pool 0x08 reads the long at offset 4
        // of the routine table, pool 0x20 the one at 16.
        rom.put8(type_table + 4u * id + 6, pool);
        rom.put32(type_table + 4u * id + 8, 0x00000150);
    }
    return rom;
}

// The six longs of a record that scoring can change. The field order matters, because the tests
// fill it by position.
struct Longs {
    uint32_t a, bonus, b, round, counter, score;
};

Longs read_longs(const RamView& ram, uint32_t player) {
    uint32_t r = record(player);
    return {
        ram.r32(r + player_record::round_points_a), ram.r32(r + player_record::round_bonus_points),
        ram.r32(r + player_record::round_points_b), ram.r32(r + player_record::round_points),
        ram.r32(r + player_record::points_counter), ram.r32(r + player_record::score)};
}

void write_longs(const RamView& ram, uint32_t player, const Longs& v) {
    uint32_t r = record(player);
    ram.w32(r + player_record::round_points_a, v.a);
    ram.w32(r + player_record::round_bonus_points, v.bonus);
    ram.w32(r + player_record::round_points_b, v.b);
    ram.w32(r + player_record::round_points, v.round);
    ram.w32(r + player_record::points_counter, v.counter);
    ram.w32(r + player_record::score, v.score);
}

// EXPECT_EQ needs this comparison, and it has to stand in the namespace of Longs to be found.
bool operator==(const Longs& x, const Longs& y) {
    return x.a == y.a && x.bonus == y.bonus && x.b == y.b && x.round == y.round &&
           x.counter == y.counter && x.score == y.score;
}
// Prints in hex so that a failure shows the packed decimal digits as they are read.
std::ostream& operator<<(std::ostream& o, const Longs& v) {
    return o << std::hex << "{a " << v.a << " bonus " << v.bonus << " b " << v.b << " round "
             << v.round << " counter " << v.counter << " score " << v.score << "}";
}

// The hit object of `type`, hit by player `player`'s shot of `hit_class`.
void set_hit(const RamView& ram, uint16_t type, uint32_t player, uint8_t hit_class) {
    // The target's long at 0x18 links to the shot, and the shot's byte at 0x07 names the owner as
    // index times 4, the spacing of the record pointers: player 2 is stored as 8.
    ram.w16(target, type);
    ram.w32(target + 0x18, shot);
    ram.w8(shot + 0x07, uint8_t(player * 4));
    ram.w8(shot + 0x06, hit_class);
}

TEST(TextScoring, TypePointsTimesTheHitMultiplier) {
    struct Case {
        const char* what;
        uint16_t type;
        uint8_t hit_class;
        Longs expected; // player 2's longs, from score 0x00012340 and the rest 0
    } cases[] = {
        {"code 3: four passes", type_a, 3, {0x600, 0, 0, 0x600, 0x600, 0x00012940}},
        {"code 2: two passes", type_a, 2, {0x300, 0, 0, 0x300, 0x300, 0x00012640}},
        {"code 1: one pass", type_a, 1, {0x150, 0, 0, 0x150, 0x150, 0x00012490}},
        {"class 9 scores nothing", type_a, 9, {0, 0, 0, 0, 0, 0x00012340}},
        {"class 8 scores nothing", type_a, 8, {0, 0, 0, 0, 0, 0x00012340}},
        {"code 0 scores nothing", type_a, 4, {0, 0, 0, 0, 0, 0x00012340}},
        {"a high class with code 1", type_a, 0x41, {0, 0, 0, 0, 0, 0x00012340}},
        {"routine b adds to its own long", type_b, 2, {0, 0, 0x300, 0x300, 0x300, 0x00012640}},
        {"a pool that scores nothing", type_none, 3, {0, 0, 0, 0, 0, 0x00012340}},
        {"an unknown routine runs nothing", type_unknown, 3, {0, 0, 0, 0, 0, 0x00012340}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = scoring_rom();
        RoutineHarness h(rom, false);
        write_longs(h.ram, 1, {0, 0, 0, 0, 0, 0x00012340});
        // Starts below the score of 12340, so the top score must rise even in the cases that add
        // nothing.
        h.ram.w32(core::top_score, 0x00012000);
        // A count other than zero, so that reading 0 afterwards proves the routine reset it.
        h.ram.w16(text::frames_since_score_change, 77);
        set_hit(h.ram, c.type, 1, c.hit_class);
        award_object_score(target);
        // With 150 points for the type, code 3 adds them four times: 600 goes to long a, the round
        // and the counter, and the score goes from 12340 to 12940.
        EXPECT_EQ(read_longs(h.ram, 1), c.expected) << c.what;
        EXPECT_EQ(read_longs(h.ram, 0), (Longs{})) << c.what;
        // The closing steps run in every case.
        EXPECT_EQ(h.ram.r32(core::top_score), c.expected.score) << c.what;
        EXPECT_EQ(h.ram.r16(text::frames_since_score_change), 0u) << c.what;
    }
}

// The score stops at 9999999 while the counter still takes the full amount: 9999998 plus 5 gives a
// score of 9999999 and a counter of 5. At the cap the top score is overwritten even when it was
// higher, as with 0x20000000.
TEST(TextScoring, ScoreCapAndTopScore) {
    struct Case {
        const char* what;
        uint32_t score, top, amount;
        uint32_t score_after, top_after, counter_after;
    } cases[] = {
        {"the cap", 0x09999998, 0x00500000, 0x05, 0x09999999, 0x09999999, 0x00000005},
        {"at the cap the top score is rewritten", 0x09999999, 0x20000000, 0, 0x09999999,
         0x09999999, 0},
        {"below the top score", 0x00001000, 0x00100000, 0x20, 0x00001020, 0x00100000, 0x20},
        {"equal raises", 0x00099980, 0x00100000, 0x20, 0x00100000, 0x00100000, 0x20},
        {"decimal order", 0x00090000, 0x00089999, 0x01, 0x00090001, 0x00090001, 0x01},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = scoring_rom();
        RoutineHarness h(rom, false);
        write_longs(h.ram, 0, {0, 0, 0, 0, 0, c.score});
        h.ram.w32(core::top_score, c.top);
        // Only the owner matters here: the amount is passed in directly, and hit class 0 does not
        // scale it.
        set_hit(h.ram, type_a, 0, 0);
        add_player_score(c.amount, target);
        EXPECT_EQ(h.ram.r32(record(0) + player_record::score), c.score_after) << c.what;
        EXPECT_EQ(h.ram.r32(core::top_score), c.top_after) << c.what;
        EXPECT_EQ(h.ram.r32(record(0) + player_record::points_counter), c.counter_after) << c.what;
        EXPECT_EQ(h.ram.r32(text::points_to_add), c.amount) << c.what;
    }
}

TEST(TextScoring, LongsWrapAndOnlyTheScoreIsCapped) {
    SyntheticRom rom = scoring_rom();
    RoutineHarness h(rom, false);
    // Adding 20 carries out of the eighth digit in three longs, and the carry is dropped: 99999999
    // becomes 19, 99999990 becomes 10 and 99999985 becomes 5.
    write_longs(h.ram, 2, {0x99999999, 0, 0, 0x99999990, 0x99999985, 0});
    set_hit(h.ram, type_a, 2, 0);
    add_player_score(0x00000020, target);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(read_longs(h.ram, 2), (Longs{0x00000019, 0, 0, 0x00000010, 0x00000005, 0x20}));
}

TEST(TextScoring, AllActivePlayers) {
    // Bit p stands for player index p, so 0x05 pays the first and third players. Mask 0 pays
    // nobody, yet the frame count must still be reset.
    for (uint8_t mask : {0x00, 0x05, 0x07}) {
        SyntheticRom rom = scoring_rom();
        RoutineHarness h(rom, false);
        h.ram.w8(players::active_players_mask, mask);
        h.ram.w16(text::frames_since_score_change, 5);
        h.ram.w32(core::top_score, 0x00100000);
        add_score_all_players(0x00001000);
        for (uint32_t p = 0; p < 3; ++p) {
            uint32_t v = (mask >> p & 1) ? 0x1000 : 0;
            EXPECT_EQ(read_longs(h.ram, p), (Longs{v, 0, 0, v, v, v})) << int(mask) << " " << p;
        }
        EXPECT_EQ(h.ram.r16(text::frames_since_score_change), 0u);
        EXPECT_EQ(h.ram.r32(core::top_score), 0x00100000u);
    }
}

TEST(TextScoring, PointsBComeFromTheObjectsOwnOwner) {
    SyntheticRom rom = scoring_rom();
    RoutineHarness h(rom, false);
    set_hit(h.ram, type_a, 0, 3); // the partner would name player 1
    h.ram.w8(target + 0x07, 8);   // the touching player: 3
    award_object_points_b(target);
    // The points land in the bonus long and the totals, not in long b. They are added once, 150,
    // although the shot's class 3 would give four passes in award_object_score.
    EXPECT_EQ(read_longs(h.ram, 2), (Longs{0, 0x150, 0, 0x150, 0x150, 0x150}));
    EXPECT_EQ(read_longs(h.ram, 0), (Longs{}));
}

// The third operand is the incoming carry: 45 + 45 + 1 gives 91, and 99 + 99 + 1 gives 99 with a
// carry out. Digits above 9 are adjusted too: 0x0A plus 0 becomes 0x10, and 0xFA plus 0 becomes
// 0x60 with a carry.
TEST(TextScoring, DecimalByteStep) {
    struct Case {
        uint32_t dst, src, x, byte, carry;
    } cases[] = {
        {0x45, 0x45, 1, 0x91, 0}, {0x99, 0x01, 0, 0x00, 1}, {0x99, 0x99, 1, 0x99, 1},
        {0x0A, 0x00, 0, 0x10, 0}, {0xFA, 0x00, 0, 0x60, 1}, {0x50, 0x50, 0, 0x00, 1},
        {0x00, 0x00, 0, 0x00, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bcd_add_byte(c.dst, c.src, c.x), c.byte) << std::hex << c.dst << "+" << c.src;
        EXPECT_EQ(bcd_add_carry(c.dst, c.src, c.x), c.carry) << std::hex << c.dst << "+" << c.src;
    }
}

} // namespace
