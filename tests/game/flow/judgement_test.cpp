// The judgement of the results scene: the number roll and its shot skip, the single player's
// verdict against the required score, the two- and three-player rankings, the shot test and the
// marks of the lottery field.
#include "game/flow/results.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/text_support.h"

namespace {

using namespace flow_test;
using namespace text_test;

constexpr uint32_t slot = results::sequencer_slot;

struct JudgeFixture {
    SyntheticRom rom;
    RoutineHarness h;
    explicit JudgeFixture(std::initializer_list<uint32_t> roll = {0x11111111, 0x22222222})
        : rom(plant(roll)), h(rom) {
        capture_sound_commands();
        h.ram.w16(core::game_active, 0xFFFF);
        h.ram.w16(slot + results::sequencer_field::roll_index, 6); // index 0, 6 passes left
        h.ram.w16(slot + results::sequencer_field::state, 32);
        h.ram.w16(slot + results::sequencer_field::category, 8);
        h.ram.w16(flow::results_start_x, 0x100);
        h.ram.w32(flow::required_score, 0x00050000);
    }
    ~JudgeFixture() { board_state.sound_command_hook = nullptr; }
    static SyntheticRom plant(std::initializer_list<uint32_t> roll) {
        SyntheticRom rom = flow_rom();
        uint32_t a = results::roll_table;
        for (uint32_t e : roll) rom.put32(a, e), a += 4;
        rom.put32(a, 0);
        return rom;
    }
    void play(uint8_t mask, uint32_t v1, uint32_t v2, uint32_t v3) {
        h.ram.w8(results::players, mask);
        h.ram.w32(results::player_values, v1);
        h.ram.w32(results::player_values + 4, v2);
        h.ram.w32(results::player_values + 8, v3);
    }
    std::vector<uint8_t> bytes() const {
        return {h.ram.r8(slot + 0x40), h.ram.r8(slot + 0x41), h.ram.r8(slot + 0x42)};
    }
    std::vector<uint8_t> ranks() const {
        return {h.ram.r8(results::player_ranks), h.ram.r8(results::player_ranks + 1),
                h.ram.r8(results::player_ranks + 2)};
    }
    // Judges at once through a shot press of the first player taking part.
    void judge_now() {
        uint8_t mask = h.ram.r8(results::players);
        uint32_t p = mask & 1 ? 0 : mask & 2 ? 1 : 2;
        h.ram.w8(core::player_inputs_new + 3 - p, 0x10);
        results_judgement_step(slot);
    }
};

using Bytes = std::vector<uint8_t>;

TEST(ResultsJudgement, VerdictsAndRanks) {
    struct Case {
        const char* what;
        bool three_cabinet;
        uint16_t start_x;
        uint8_t mask;
        uint32_t v1, v2, v3;
        Bytes bytes;
        Bytes ranks; // empty: not touched (planted as 0xEE)
    };
    const Case cases[] = {
        {"one player on the required score passes", false, 0x100, 2, 0, 0x00050000, 0, {3, 1, 3},
         {}},
        {"one player one below fails", false, 0x100, 2, 0, 0x00049999, 0, {3, 2, 3}, {}},
        {"one player with 0 points: all fail", false, 0x200, 1, 0, 0, 0, {2, 2, 2}, {}},
        {"one player with low digits zero is compared", false, 0x100, 4, 0, 0, 0x00010000,
         {3, 3, 2}, {}},
        {"one player, high value passes", false, 0x100, 4, 0, 0, 0x00123456, {3, 3, 1}, {}},
        {"one player in the final scene", false, 0x600, 1, 0x10, 0, 0, {1, 1, 1}, {1, 1, 1}},
        {"two players, player 1 higher", false, 0x100, 3, 0x300, 0x200, 0, {1, 2, 3}, {}},
        {"two players, player 2 higher", false, 0x100, 3, 0x200, 0x300, 0, {2, 1, 3}, {}},
        {"two players tied", false, 0x100, 3, 0x200, 0x200, 0, {3, 3, 3}, {}},
        {"two players tied, final", false, 0x600, 3, 0x200, 0x200, 0, {1, 1, 3}, {1, 2, 0xEE}},
        {"two players, player 2 higher, final", false, 0x600, 3, 0x100, 0x200, 0, {3, 1, 3},
         {2, 1, 0xEE}},
        {"two-player cabinet ignores player 3", false, 0x100, 7, 0x100, 0x200, 0x900, {2, 1, 3},
         {}},
        {"three rising", true, 0x100, 7, 0x100, 0x200, 0x300, {2, 3, 1}, {}},
        {"tie at the top", true, 0x100, 7, 0x200, 0x200, 0x100, {3, 3, 2}, {}},
        {"tie at the bottom", true, 0x100, 7, 0x300, 0x100, 0x100, {1, 3, 3}, {}},
        {"player 3 not in counts as zero", true, 0x100, 3, 0x100, 0x200, 0, {3, 1, 2}, {}},
        {"all equal", true, 0x100, 7, 0x500, 0x500, 0x500, {3, 3, 3}, {}},
        {"all equal, final", true, 0x600, 7, 0x500, 0x500, 0x500, {1, 1, 1}, {1, 2, 3}},
        {"tie at the top, final", true, 0x600, 7, 0x100, 0x200, 0x200, {2, 1, 1}, {3, 1, 2}},
        {"three falling, final", true, 0x600, 7, 0x900, 0x500, 0x100, {1, 3, 2}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        JudgeFixture f;
        f.h.ram.w8(core::three_player_cabinet, c.three_cabinet ? 1 : 0);
        f.h.ram.w16(flow::results_start_x, c.start_x);
        f.h.ram.w32(results::player_ranks, 0xEEEEEEEE);
        f.play(c.mask, c.v1, c.v2, c.v3);
        f.judge_now();
        EXPECT_EQ(f.bytes(), c.bytes) << c.what;
        Bytes ranks = c.ranks.empty() ? Bytes{0xEE, 0xEE, 0xEE} : c.ranks;
        EXPECT_EQ(f.ranks(), ranks) << c.what;
        uint8_t pad = c.three_cabinet && c.start_x == 0x600 ? 0 : 0xEE;
        EXPECT_EQ(f.h.ram.r8(results::ranks_pad), pad) << c.what;
    }
}

// The verdict of one player writes the three result bytes and nothing past them: the byte +0x43
// that follows them keeps its value, both when all fail and when one player passes.
TEST(ResultsJudgement, OnePlayerVerdictWritesOnlyTheThreeResultBytes) {
    const struct {
        uint8_t mask;
        uint32_t v1;
        Bytes bytes;
    } cases[] = {{1, 0, {2, 2, 2}}, {1, 0x00050000, {1, 3, 3}}};
    for (const auto& c : cases) {
        JudgeFixture f;
        f.h.ram.w8(core::three_player_cabinet, 0);
        f.h.ram.w8(slot + 0x43, 0x5A);
        f.play(c.mask, c.v1, 0, 0);
        f.judge_now();
        EXPECT_EQ(f.bytes(), c.bytes) << std::hex << c.v1;
        EXPECT_EQ(f.h.ram.r8(slot + 0x43), 0x5A) << std::hex << c.v1;
    }
}

TEST(ResultsJudgement, JudgementLoadsValuesDigitsAndMovesTheSequencerOn) {
    JudgeFixture f;
    f.h.ram.w8(core::three_player_cabinet, 1);
    f.play(5, 0x00012345, 0x77777777, 0x00000908);
    f.h.ram.w8(results::display_flags, 0x80);
    f.h.ram.w8(results::redraw_mask, 0);
    f.h.ram.w8(results::mark_hide_mask, 0);
    f.h.ram.w16(core::credit_sound_command, 0x41);
    f.judge_now();
    EXPECT_EQ(sound_commands(), (std::vector<uint8_t>{0x02, 0x5E}));
    EXPECT_EQ(f.h.ram.r16(results::lottery_digits), 5);
    EXPECT_EQ(f.h.ram.r16(results::lottery_digits + 2), 0xFFFF);
    EXPECT_EQ(f.h.ram.r16(results::lottery_digits + 4), 8);
    EXPECT_EQ(f.h.ram.r32(results::shown_values), 0x00012345u);
    EXPECT_EQ(f.h.ram.r32(results::shown_values + 4), 0u);
    EXPECT_EQ(f.h.ram.r32(results::shown_values + 8), 0x00000908u);
    EXPECT_EQ(f.h.ram.r8(results::display_flags), 0x81);
    EXPECT_EQ(f.h.ram.r8(results::redraw_mask), 7);
    EXPECT_EQ(f.h.ram.r8(results::mark_hide_mask), 7);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::state), 36);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::category), 12);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::timer_c), 0x80);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::timer_b), 0x40);
    EXPECT_EQ(f.h.ram.r16(core::credit_sound_command), 0x6E);
    // A skip leaves the roll where it was.
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::roll_index), 6);
}

// The verdict's three arms, each run judged at once by player 1's shot: the run's time less the
// verdict routine's own (timed alone on a board alike) differs between the arms by the players'
// value loads and the arms' own instructions. A player taking part: btst #p 20, beq.s not
// taken 8, move.l 20, move.w 4, andi.w 8, move.w 16, addq.w 4 and the bra.s 10 past the other
// arm; one not taking part: btst 20, beq.s taken 10, moveq 4, move.w #$FFFF 20. The arms after
// cmpi.w #1,d7: one player, bne.s not taken 8, jsr abs.l 20 and the bra.s 10 to the tail; three
// players' cabinet, bne.s taken 10, tst.b abs.l 16, beq.s not taken 8, jsr 20, bra.s 10;
// two-player cabinet, bne.s taken 10, tst.b 16, beq.s taken 10, jsr 20.
TEST(ResultsJudgement, EachVerdictArmTakesTheTimeOfItsInstructions) {
    constexpr int64_t in = 20 + 8 + 20 + 4 + 8 + 16 + 4 + 10, out = 20 + 10 + 4 + 20;
    enum Verdict { single, three, two };
    struct Case {
        const char* what;
        uint8_t mask, cabinet;
        Verdict verdict;
        int64_t own; // the players' loads and the arm
    };
    const Case cases[] = {
        {"one player", 1, 0x00, single, in + 2 * out + 8 + 20 + 10},
        {"two players, three-player cabinet", 3, 0xFF, three, 2 * in + out + 10 + 16 + 8 + 20 + 10},
        {"two players, two-player cabinet", 3, 0x00, two, 2 * in + out + 10 + 16 + 10 + 20},
    };
    int64_t first = 0;
    for (const Case& c : cases) {
        const uint32_t v1 = 0x00060000, v2 = c.mask & 2 ? 0x00040000 : 0;
        int64_t verdict = 0;
        {
            JudgeFixture f;
            f.play(c.mask, v1, v2, 0);
            f.h.mark();
            if (c.verdict == single) judge_single_player(v1, v2, 0, slot);
            else if (c.verdict == three) rank_three_players(v1, v2, 0, slot);
            else rank_two_players(v1, v2, slot);
            verdict = int64_t(f.h.cycles());
        }
        JudgeFixture f;
        f.play(c.mask, v1, v2, 0);
        f.h.ram.w8(core::three_player_cabinet, c.cabinet);
        f.h.mark();
        f.judge_now();
        const int64_t rest = int64_t(f.h.cycles()) - verdict;
        if (&c == &cases[0]) {
            first = rest - c.own;
            continue;
        }
        EXPECT_EQ(rest - c.own, first) << c.what;
    }
}

TEST(ResultsJudgement, RollOfTwoEntriesJudgesInFrameFifteen) {
    JudgeFixture f({0x11111111, 0x22222222});
    f.play(1, 0x00060000, 0, 0);
    for (int frame = 1; frame <= 14; ++frame) {
        results_judgement_step(slot);
        uint32_t want = frame % 2 ? 0x11111111 : 0x22222222;
        for (uint32_t p = 0; p < 3; ++p)
            EXPECT_EQ(f.h.ram.r32(results::shown_values + 4 * p), want) << "frame " << frame;
        EXPECT_EQ(f.h.ram.r8(results::display_flags) & 1, 0) << "frame " << frame;
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::state), 32) << "frame " << frame;
        EXPECT_TRUE(sound_commands().empty()) << "frame " << frame;
    }
    results_judgement_step(slot);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::state), 36);
    EXPECT_EQ(f.h.ram.r32(results::shown_values), 0x00060000u);
    EXPECT_EQ(f.bytes(), (Bytes{1, 3, 3}));
    EXPECT_EQ(sound_commands(), (std::vector<uint8_t>{0x02, 0x5E}));
}

TEST(ResultsJudgement, OnlyTheShotOfAPlayerTakingPartSkipsTheRoll) {
    struct Case {
        const char* what;
        uint8_t mask;
        uint32_t inputs; // player_inputs_new, player 1 in the lowest byte
        bool skips;
    };
    const Case cases[] = {
        {"player 1 shot", 1, 0x00000010, true},
        {"player 3 shot", 4, 0x00100000, true},
        {"player 2 shot, player 2 not in", 1, 0x00001000, false},
        {"other buttons", 7, 0xEFEFEFEF, false},
        {"no press", 7, 0, false},
    };
    for (const Case& c : cases) {
        JudgeFixture f;
        f.play(c.mask, 0x100, 0x100, 0x100);
        f.h.ram.w32(core::player_inputs_new, c.inputs);
        results_judgement_step(slot);
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::state), c.skips ? 36 : 32) << c.what;
        uint32_t d0 = 0xDEAD;
        results_shot_pressed(d0);
        EXPECT_EQ(d0, c.skips ? 1u : 0u) << c.what;
    }
}

TEST(ResultsJudgement, RollThatOpensWithItsEndJudgesAtOnce) {
    JudgeFixture f({});
    f.play(1, 0x00060000, 0, 0);
    results_judgement_step(slot);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::state), 36);
    EXPECT_EQ(f.bytes(), (Bytes{1, 3, 3}));
}

TEST(ResultsJudgement, LotteryMarksTakeTwoRowsOfTheField) {
    for (uint32_t d : {0u, 4u, 9u}) {
        JudgeFixture f;
        fill_cells(0xEEEE);
        lottery_mark_digit(d, slot);
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::marked_digit), d);
        EXPECT_NE(cell(2 * d + 6, 5), 0xEEEE) << d;
        EXPECT_NE(cell(2 * d + 7, 5), 0xEEEE) << d;
        EXPECT_EQ(cells_not(0xEEEE), 4) << d << ": two cells per digit, nothing else";
    }
}

// The choice of the rule: cmpi.w #1,d7 8 and bne.s; on one player jsr judge_single_player 20
// and bra.s 10 past the rankings; else tst.b three_player_cabinet 16 and beq.s, on a
// three-player cabinet jsr rank_three_players 20 and bra.s 10 past the two-player ranking, on
// a two-player one jsr rank_two_players 20. Each run less its rule run alone on the same board
// and less its pass over the players (per player btst #n,results_players 20 and beq.s; playing:
// move.l 20, move.w 4, andi.w 8, move.w 16, addq.w 4 and bra.s 10; not: moveq 4 and move.w 20)
// leaves the choice and the rest of the judgement, which the three runs share.
TEST(ResultsJudgement, TheRuleLaidFirstJumpsPastTheOthers) {
    struct Case {
        const char* what;
        bool three_cabinet;
        uint8_t mask;
        uint32_t choice;
    };
    const uint32_t playing = 20 + 8 + (20 + 4 + 8 + 16 + 4) + 10, absent = 20 + 10 + (4 + 20);
    const Case cases[] = {
        {"one player", false, 1, 8 + 8 + 20 + 10},
        {"two players, two-player cabinet", false, 3, 8 + 10 + 16 + 10 + 20},
        {"two players, three-player cabinet", true, 3, 8 + 10 + 16 + 8 + 20 + 10},
    };
    int64_t shared = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t v1 = 0x00060000, v2 = c.mask & 2 ? 0x00040000 : 0;
        uint64_t rule_alone;
        {
            JudgeFixture f;
            f.h.ram.w8(core::three_player_cabinet, c.three_cabinet ? 1 : 0);
            f.play(c.mask, v1, v2, 0);
            f.h.mark();
            if (c.mask == 1) judge_single_player(v1, v2, 0, slot);
            else if (c.three_cabinet) rank_three_players(v1, v2, 0, slot);
            else rank_two_players(v1, v2, slot);
            rule_alone = f.h.cycles();
        }
        JudgeFixture f;
        f.h.ram.w8(core::three_player_cabinet, c.three_cabinet ? 1 : 0);
        f.play(c.mask, v1, v2, 0);
        f.h.mark();
        f.judge_now();
        const uint32_t pass = c.mask == 1 ? playing + 2 * absent : 2 * playing + absent;
        const int64_t rest = int64_t(f.h.cycles()) - int64_t(rule_alone) - pass - c.choice;
        if (shared < 0) shared = rest;
        EXPECT_EQ(rest, shared);
    }
}

} // namespace
