// The results sequencer from its first state to its done flag: the opening of 1 + 65 + 65
// frames, the tally, the judgement, the verdict with its award, the lottery and its endings, the
// final scene with its wait of 257 frames and the result codes; the coin sound command it leaves;
// the shot that cuts a tally wait short; the entries that run on into the next state.
#include <utility>
#include <vector>

#include "game/flow/results.h"
#include "game/players/player_record.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/text_support.h"

namespace {

using namespace flow_test;
using namespace text_test;

constexpr uint32_t slot = results::sequencer_slot;
constexpr uint32_t text_a = 0x0F8000;    // a one-character text
constexpr uint32_t round_line = 0x0F8100; // a one-character text, its number 8 bytes on
constexpr uint32_t required = 0x00050000;

uint32_t record(uint32_t p) { return players::record_address(p); }

// rom has to stay declared before h: members are built in declaration order, and h is constructed
// from the planted rom. The looping tests build one fixture per case, because a run changes lives,
// balls and the state word.
struct SequencerFixture {
    SyntheticRom rom;
    RoutineHarness h;
    explicit SequencerFixture(uint8_t target = 3) : rom(plant(target)), h(rom) {
        capture_sound_commands();
        h.ram.w16(core::game_active, 0xFFFF);
        h.ram.w16(flow::results_start_x, 0x100);
        h.ram.w32(flow::required_score, required);
        // A marker: 0x41 still here after a run shows that the sequencer left the word alone,
        // against the 0x6E expected where it leaves the coin sound.
        h.ram.w16(core::credit_sound_command, 0x41);
    }
    ~SequencerFixture() { board_state.sound_command_hook = nullptr; }
    static SyntheticRom plant(uint8_t target) {
        SyntheticRom rom = flow_rom();
        put_words(rom, text_a, {0x0041, 0});
        put_words(rom, round_line, {0x0042, 0, 0, 0});
        plant_small_b(rom, {0x41, 0x42});
        plant_small_a(rom, {0x41});
        plant_number_fonts(rom);
        rom.put32(round_line + 8, 0x00012345);
        // These tables hold 32-bit pointers. With 32 entries leading to the same short text, cases
        // can differ in players and scores without planting texts of their own.
        for (uint32_t i = 0; i < 32; ++i) {
            rom.put32(results::round_title_table + 4 * i, text_a);
            rom.put32(results::round_line_table + 4 * i, round_line);
            rom.put32(results::player_count_titles + 4 * i, text_a);
            rom.put32(results::category_captions + 4 * i, text_a);
            rom.put32(results::no_focus_texts + 4 * i, text_a);
        }
        for (uint32_t t : {results::final_caption, results::final_title, results::reached_text,
                           results::missed_text, results::lottery_title_text, results::board_text,
                           results::unmarked_cell_text, results::won_text, results::lost_text,
                           results::lost_text_last_round})
            put_words(rom, t, {0x0041, 0});
        // A roll of two numbers: 14 frames, the judgement in the 15th.
        rom.put32(results::roll_table, 0x11111111).put32(results::roll_table + 4, 0x22222222);
        for (uint32_t i = 0; i < 32; ++i) rom.put8(results::target_table + i, target);
        // Entry k holds k, so the ten slow steps take 1 + 2 + ... + 10 = 55 frames, and a skipped
        // or repeated entry would change the count expected for state 104.
        for (uint32_t k = 1; k <= 10; ++k) rom.put8(results::slow_delay_table + k, uint8_t(k));
        for (uint32_t p = 0; p < 3; ++p) {
            rom.put32(results::award_records + 4 * p, record(p));
            rom.put32(results::ball_stock_records + 4 * p, players::slot_address(p));
        }
        // Entry r reads 0xC0 + r, so an expected code names the entry it came from: 0xC1 is entry
        // 1.
        for (uint32_t r = 0; r < 4; ++r)
            rom.put8(results::result_code_table + r, uint8_t(0xC0 + r));
        return rom;
    }
    uint16_t state() const { return h.ram.r16(slot + results::sequencer_field::state); }
    bool done() const { return h.ram.r8(slot + results::sequencer_field::done) == 1; }
    // The states in the order entered, each with the frames the sequencer spent in it; the last
    // is the state in which it set its done flag.
    std::vector<std::pair<uint16_t, int>> run() {
        std::vector<std::pair<uint16_t, int>> out;
        // The limit of 5000 calls ends a run whose done flag stays clear, so a stuck sequencer
        // shows up as a wrong path and not as a hanging test.
        for (int n = 0; n < 5000 && !done(); ++n) {
            // The state is read before the call, so a frame counts for the state it began in, and
            // a state passed through within one call leaves no entry. The tally's return to 16
            // starts a new pair, since frames are merged with the last pair alone.
            uint16_t s = state();
            if (out.empty() || out.back().first != s || n == 0) out.push_back({s, 0});
            results_sequencer(slot);
            ++out.back().second;
        }
        return out;
    }
};

using Path = std::vector<std::pair<uint16_t, int>>;

// The opening, the three categories and the round total, the judgement after a roll of two.
Path opening_and_tally() {
    // A wait loaded with 64 takes 65 frames: 64 calls bring the counter to 0, and one more finds
    // it there and moves on.
    Path p = {{0, 1}, {4, 65}, {8, 65}};
    for (int k = 0; k < 3; ++k) p.insert(p.end(), {{16, 1}, {20, 1}, {24, 65}});
    p.insert(p.end(), {{28, 1}, {32, 15}});
    return p;
}
// The lottery with its target 3: the spin leaves the cursor on 129 mod 10 = 9, four seek steps,
// then the slow round of ten steps, step k + 1 coming k + 1 frames after step k.
Path lottery(bool won) {
    // The seek goes from 9 over 0, 1 and 2 to 3, which is the target. The ten slow steps then go
    // once round the ten digits and stop on 3 again. The 4 frames of state 100 hold for target 3
    // alone.
    Path p = {{80, 1}, {84, 49}, {88, 65}, {92, 33}, {96, 129}, {100, 4},
              {104, 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10}, {108, 65}};
    if (won) p.insert(p.end(), {{112, 1}, {116, 65}, {120, 65}, {124, 129}});
    else p.insert(p.end(), {{128, 1}, {132, 65}, {136, 65}});
    return p;
}
Path join(std::initializer_list<Path> parts) {
    Path out;
    for (const Path& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ResultsSequencer, RoundScenesFromOpeningToTheLotterysEnd) {
    // players is a mask with bit p for the player counted from 0, so 2 is player 2 alone and 7 is
    // three players. focus counts from 1 and uses 0 for nobody, so focus 3 belongs to record(2).
    struct Case {
        const char* what;
        uint8_t players;
        uint32_t totals[3];
        bool three_player_cabinet;
        Path path;
        uint16_t focus;
        bool won;
    };
    // The paths split after 48: a total at or above the required score goes through 52, a lower
    // one through 56, and both meet again in 60. With nobody in focus, 36 leads to 144 and the
    // award states are not entered.
    const Path verdict_reached = {{36, 65}, {48, 65}, {52, 65}, {60, 65}};
    const Path verdict_missed = {{36, 65}, {48, 65}, {56, 65}, {60, 65}};
    const Path no_focus = {{36, 65}, {144, 1}, {148, 65}};
    // The lottery is won when the last digit of a total matches the target 3. In the third case
    // player 1's total ends in 0, but player 2's 0x00010003 ends in 3, and that one match wins
    // although player 1 has the focus.
    const Case cases[] = {
        {"one player on the required total: a life, the lottery won on digit 3", 1,
         {required + 3, 0, 0}, false, join({opening_and_tally(), verdict_reached, lottery(true)}),
         1, true},
        {"one player one below the required total: failed, nobody in focus, the lottery lost", 2,
         {0, required - 1, 0}, false, join({opening_and_tally(), no_focus, lottery(false)}), 0,
         false},
        {"two players, player 1 ahead on the required total: player 1's life", 3,
         {required, 0x00010003, 0}, false,
         join({opening_and_tally(), verdict_reached, lottery(true)}), 1, true},
        {"two players level: nobody in focus, no award, the lottery still runs", 3,
         {0x00040003, 0x00040003, 0}, false,
         join({opening_and_tally(), no_focus, lottery(true)}), 0, true},
        {"three players, player 3 ahead: the verdict is player 3's", 7,
         {0x100, 0x200, 0x300}, true, join({opening_and_tally(), verdict_missed, lottery(false)}),
         3, false},
    };
    for (const Case& c : cases) {
        SequencerFixture f;
        f.h.ram.w8(core::three_player_cabinet, c.three_player_cabinet);
        f.h.ram.w8(results::players, c.players);
        for (uint32_t p = 0; p < 3; ++p) {
            f.h.ram.w32(record(p) + player_record::round_points, c.totals[p]);
            // The starting values make each award show by itself: a life takes 2 to 3, while a
            // ball takes the stock from 7 to 8 and wraps the record's 0xFFFF to 0.
            f.h.ram.w16(record(p) + player_record::lives, 2);
            f.h.ram.w16(record(p) + player_record::balls, 0xFFFF);
            f.h.ram.w16(players::slot_address(p) + player_slot::ball_stock, 7);
        }
        f.h.ram.w16(flow::between_round_enable, 0);
        EXPECT_EQ(f.run(), c.path) << c.what;
        EXPECT_EQ(f.h.ram.r16(results::focus_player), c.focus) << c.what;
        for (uint32_t p = 0; p < 3; ++p) {
            // The award follows the focus and not the mask: with two players and player 1 ahead,
            // player 2's record has to stay as planted. Focus 0 makes this false for the three
            // records.
            bool awarded = c.focus == p + 1;
            bool reached = awarded && c.totals[p] >= required;
            bool missed = awarded && !reached;
            EXPECT_EQ(f.h.ram.r16(record(p) + player_record::lives), reached ? 3 : 2) << c.what;
            EXPECT_EQ(f.h.ram.r16(record(p) + player_record::balls), missed ? 0 : 0xFFFF)
                << c.what << ": a plain 16-bit increment";
            EXPECT_EQ(f.h.ram.r16(players::slot_address(p) + player_slot::ball_stock),
                      missed ? 8 : 7)
                << c.what;
            // The three bytes are expected to agree, also for players not taking part: 1 after a
            // win, 2 after a loss.
            EXPECT_EQ(f.h.ram.r8(slot + results::sequencer_field::result + p), c.won ? 1 : 2)
                << c.what;
        }
        // Focus 0 has to be tested first, since c.focus - 1 would then index totals at -1.
        uint16_t anim = c.focus == 0 ? 0 : c.totals[c.focus - 1] >= required ? 4 : 8;
        EXPECT_EQ(f.h.ram.r16(results::anim_select), anim) << c.what;
        EXPECT_EQ(f.h.ram.r16(core::credit_sound_command), c.won ? 0x6E : 0x41) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::between_round_enable), c.won ? 0x7FFF : 0) << c.what;
        EXPECT_EQ(f.h.ram.r32(flow::player_result_codes), 0u) << c.what << ": final scene only";
    }
}

TEST(ResultsSequencer, FinalSceneJudgesTheScoresAndSetsTheResultCodes) {
    // The final scene judges player_record::score and not the round points. In the cases with one
    // player the focus is 1 although mask 2 stands for player 2, and the three codes come out
    // equal.
    struct Case {
        const char* what;
        uint8_t players;
        uint32_t scores[3];
        bool three_player_cabinet;
        uint16_t sound_3b_command; // what request_sound leaves for sound 0x3B
        uint16_t focus;
        uint8_t codes[3];
    };
    // The codes are not a ranking by score: in the third case player 1 with 0x100 gets entry 2 and
    // player 3 with 0x200 gets entry 3. In the second case player 3's 0x900 is the highest score,
    // but mask 3 leaves that player out.
    const Case cases[] = {
        {"one player: passed whatever the score", 2, {0, 0x10, 0}, false, 0x3B, 1,
         {0xC1, 0xC1, 0xC1}},
        {"two players level on a two-player cabinet", 3, {0x500, 0x500, 0x900}, false, 0x3B, 1,
         {0xC1, 0xC1, 0xC3}},
        {"three players, player 2 ahead", 7, {0x100, 0x300, 0x200}, true, 0x3B, 2,
         {0xC2, 0xC1, 0xC3}},
        {"the sound's command word lends the table index its high byte", 2, {0, 0x10, 0}, false,
         0x013B, 1, {0xD1, 0xD1, 0xD1}},
    };
    for (const Case& c : cases) {
        SequencerFixture f;
        f.rom.put16(core::sound_command_table + 2 * 0x3B, c.sound_3b_command);
        // A second set of codes, 0x100 higher. Command word 0x013B keeps its high byte when the
        // low byte becomes the entry number, so entry 1 is read at index 0x0101 and gives 0xD1,
        // where 0x003B leads to index 0x0001 and 0xC1.
        for (uint32_t r = 0; r < 4; ++r)
            f.rom.put8(results::result_code_table + 0x100 + r, uint8_t(0xD0 + r));
        // This harness is made after the ROM changes. f.run() still reads the state through f.h,
        // so the test depends on both harnesses reaching the same RAM; the 0x41 checked at the end
        // was planted through the fixture as well.
        RoutineHarness h(f.rom);
        h.ram.w16(core::game_active, 0xFFFF);
        // This start position turns the sequencer from state 8 to 160; the fixture's 0x100 leads
        // to the tally in 16 instead.
        h.ram.w16(flow::results_start_x, results::final_start_x);
        h.ram.w8(core::three_player_cabinet, c.three_player_cabinet);
        h.ram.w8(results::players, c.players);
        for (uint32_t p = 0; p < 3; ++p) h.ram.w32(record(p) + player_record::score, c.scores[p]);
        // The roll in 164 takes the same 14 + 1 frames as the one in the tally. State 176 sets the
        // done flag at the end of its wait without moving to another state.
        const Path path = {{0, 1}, {4, 65}, {8, 65}, {160, 1}, {164, 15},
                           {168, 65}, {172, 65}, {176, 257}};
        EXPECT_EQ(f.run(), path) << c.what;
        EXPECT_EQ(h.ram.r16(slot + results::sequencer_field::state), 176) << c.what;
        EXPECT_EQ(h.ram.r16(results::focus_player), c.focus) << c.what;
        for (uint32_t p = 0; p < 3; ++p)
            EXPECT_EQ(h.ram.r8(flow::player_result_codes + p), c.codes[p]) << c.what << p;
        EXPECT_EQ(h.ram.r16(core::credit_sound_command), 0x41) << c.what;
        EXPECT_EQ(h.ram.r32(results::player_values), c.scores[0]) << c.what;
    }
}

TEST(ResultsSequencer, ShotOfAPlayerTakingPartCutsATallyWaitShort) {
    struct Case {
        const char* what;
        uint8_t players;
        uint32_t inputs;
        int frames_in_24;
    };
    // The inputs hold one byte per player: 0x00001000 is bit 4 of player 2's byte, 0x00100000 the
    // same bit for player 3, and 0x00002000 is bit 5 for player 2. Mask 2 admits player 2 alone,
    // so just the first case ends early.
    const Case cases[] = {
        {"player 2 taking part shoots in the third frame", 2, 0x00001000, 3},
        {"player 3 not taking part", 2, 0x00100000, 65},
        {"another button", 2, 0x00002000, 65},
    };
    for (const Case& c : cases) {
        SequencerFixture f;
        f.h.ram.w8(results::players, c.players);
        f.h.ram.w16(slot + results::sequencer_field::state, 20);
        results_sequencer(slot);
        ASSERT_EQ(f.state(), 24);
        int n = 0;
        while (f.state() == 24 && n < 100) {
            // n is 2 before the third call, so the shot is seen in the third frame. The test does
            // not take the input back afterwards, and the other two cases still have to last their
            // 65 frames.
            if (n == 2) f.h.ram.w32(core::player_inputs_new, c.inputs);
            results_sequencer(slot);
            ++n;
        }
        EXPECT_EQ(n, c.frames_in_24) << c.what;
        EXPECT_EQ(f.state(), 16) << c.what;
        // Two frames counted 64 down to 62, and the shot left the state before a third count.
        // Whatever follows a cut wait therefore cannot take the timer to be 0.
        if (c.frames_in_24 < 65) {
            EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::timer_c), 64 - 2)
                << "the counter is left";
        }
    }
}

// Loading a category clears the three result bytes and not the lottery's step count after them.
TEST(ResultsSequencer, CategoryLoadClearsOnlyTheThreeResults) {
    SequencerFixture f;
    f.h.ram.w8(results::players, 7);
    f.h.ram.w16(slot + results::sequencer_field::state, 16);
    f.h.ram.w16(slot + results::sequencer_field::category, 4);
    // Memory is big-endian, so the long covers the result bytes 0x01, 0x02 and 0x03 and then 0x99,
    // which belongs to the next field. Clearing a whole long here would lose it.
    f.h.ram.w32(slot + results::sequencer_field::result, 0x01020399);
    results_sequencer(slot);
    EXPECT_EQ(f.h.ram.r32(slot + results::sequencer_field::result), 0x00000099u);
}

// The category word indexes the player records (adda.w d0,a1 from 0xFF2800, then $10(a1),
// $70(a1) and $D0(a1)) sign-extended, as the board adds it: 0xFFF0 and 0xFF00 read below the
// category at 0, 4 the long after it.
TEST(ResultsSequencer, CategoryWordIndexesTheRecordsSignExtended) {
    struct Case {
        uint16_t category;
        int32_t index; // the word as the board adds it
    };
    // 0xFFF0 is -0x10 as a signed word, so each player's value is read at the very start of the
    // record; taken unsigned it would be read 0x10000 higher. For 4 both readings agree.
    const Case cases[] = {{0xFFF0, -0x10}, {0xFF00, -0x100}, {4, 4}};
    for (const Case& c : cases) {
        SequencerFixture f;
        f.h.ram.w8(results::players, 7);
        for (uint32_t p = 0; p < 3; ++p)
            f.h.ram.w32(uint32_t(int32_t(record(p) + 0x10) + c.index), 0x01000000u + p);
        f.h.ram.w16(slot + results::sequencer_field::state, 16);
        f.h.ram.w16(slot + results::sequencer_field::category, c.category);
        results_sequencer(slot);
        for (uint32_t p = 0; p < 3; ++p)
            EXPECT_EQ(f.h.ram.r32(results::player_values + 4 * p), 0x01000000u + p)
                << std::hex << c.category << " player " << p;
    }
}

// The focus player word indexes the values and the ROM record tables by (focus - 1) x 4 as a
// word the board sign-extends: focus 0x3001 makes 0xC000, 0x4000 below each table. A decoy
// waits 0xC000 above, where an index added without its sign would land.
TEST(ResultsSequencer, FocusWordIndexesTheTablesSignExtended) {
    struct Case {
        uint16_t focus;
        int32_t index; // (focus - 1) x 4 as the board adds it
    };
    const Case cases[] = {{1, 0}, {3, 8}, {0x3001, -0x4000}};
    for (const Case& c : cases) {
        // State 48: the verdict on the focus player's value.
        SequencerFixture f;
        f.h.ram.w16(results::focus_player, c.focus);
        // The required score goes where the signed index lands. With its timer at 0, state 48
        // judges in one call: this value leads to 52, while a lower one read elsewhere would lead
        // to 56.
        f.h.ram.w32(uint32_t(int32_t(results::player_values) + c.index), required);
        f.h.ram.w16(slot + results::sequencer_field::state, 48);
        f.h.ram.w16(slot + results::sequencer_field::timer_c, 0);
        results_sequencer(slot);
        EXPECT_EQ(f.state(), 48 + 4) << std::hex << c.focus << ": the value reached";
    }
    for (const Case& c : cases) {
        // State 56: one more ball on the focus player's stock and record.
        constexpr uint32_t stock = 0xFF3000, record = 0xFF3100, decoy = 0xFF3200;
        SequencerFixture f;
        auto at = [&](uint32_t table) { return uint32_t(int32_t(table) + c.index); };
        f.rom.put32(at(results::ball_stock_records), stock);
        f.rom.put32(at(results::award_records), record);
        // Without its sign the index would be 0xC000, which is -0x4000 + 0x10000. The decoy
        // pointer there catches such a read, and the ball is then missing from stock and record.
        // For the indexes 0 and 8 both readings give the same address, so no decoy is needed.
        if (c.index < 0) {
            f.rom.put32(at(results::ball_stock_records) + 0x10000, decoy);
            f.rom.put32(at(results::award_records) + 0x10000, decoy);
        }
        f.h.ram.w16(results::focus_player, c.focus);
        f.h.ram.w16(slot + results::sequencer_field::state, 56);
        f.h.ram.w16(slot + results::sequencer_field::timer_c, 0);
        results_sequencer(slot);
        EXPECT_EQ(f.h.ram.r16(stock + player_slot::ball_stock), 1u) << std::hex << c.focus;
        EXPECT_EQ(f.h.ram.r16(record + player_record::balls), 1u) << std::hex << c.focus;
    }
}

TEST(ResultsSequencer, TallyShowsOnlyThePlayersTakingPart) {
    SequencerFixture f;
    // Mask 5 is players 1 and 3; the gap in the middle shows that the mask is tested bit by bit
    // and not taken as a count.
    f.h.ram.w8(results::players, 5);
    for (uint32_t p = 0; p < 3; ++p)
        f.h.ram.w32(record(p) + player_record::round_bonus_points, 0x1000 * (p + 1));
    f.h.ram.w16(slot + results::sequencer_field::state, 16);
    f.h.ram.w16(slot + results::sequencer_field::category, 4);
    f.h.ram.w32(slot + results::sequencer_field::result, 0x01020300);
    results_sequencer(slot);
    EXPECT_EQ(f.h.ram.r32(results::player_values + 4), 0x2000u) << "loaded for all three";
    EXPECT_EQ(f.h.ram.r32(slot + results::sequencer_field::result) >> 8, 0u);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::roll_index), 6);
    // This call runs state 20. State 16 loaded the values of the three players, and the mask takes
    // effect here, when they are passed on to be shown. The redraw mask still covers the three,
    // with 0 for player 2.
    results_sequencer(slot);
    EXPECT_EQ(f.h.ram.r32(results::shown_values), 0x1000u);
    EXPECT_EQ(f.h.ram.r32(results::shown_values + 4), 0u) << "player 2 not taking part";
    EXPECT_EQ(f.h.ram.r32(results::shown_values + 8), 0x3000u);
    EXPECT_EQ(f.h.ram.r8(results::redraw_mask), 7);
    EXPECT_EQ(f.h.ram.r8(results::display_flags) & 1, 1);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::category), 8);
    EXPECT_EQ(f.h.ram.r16(core::credit_sound_command), 0x6E);
    ASSERT_FALSE(sound_commands().empty());
    EXPECT_EQ(sound_commands().back(), 0x5E);
}

TEST(ResultsSequencer, OpeningPlacesTheDisplayObjectsAndPrintsTheRoundLine) {
    struct Case {
        const char* what;
        std::vector<uint16_t> list; // (id, word) pairs, the end not included
        uint32_t slots_written;
    };
    // slots_written counts the slots whose first word changes, the ending 0 included. The last
    // case offers 20 pairs to a pool of 15 slots.
    const Case cases[] = {
        {"three objects, the 0 that ends the list written too", {0x14, 0, 0x18, 4, 0x1C, 8}, 4},
        {"no objects", {}, 1},
        {"a list that does not end within the pool stops at its last slot",
         std::vector<uint16_t>(2 * 20, 0x14), 15},
    };
    for (const Case& c : cases) {
        SequencerFixture f;
        for (size_t i = 0; i < c.list.size(); ++i)
            f.rom.put16(results::object_list + 2 * uint32_t(i), c.list[i]);
        RoutineHarness h(f.rom);
        // 0xEEEE marks untouched slots, and k = 16 lies one past the pool to catch a write over
        // its end.
        for (uint32_t k = 1; k <= 16; ++k) h.ram.w16(slot + 0x60 * k, 0xEEEE);
        h.ram.w16(flow::results_start_x, 0x300);
        fill_cells(0);
        results_sequencer(slot);
        EXPECT_EQ(h.ram.r16(slot + results::sequencer_field::state), 4) << c.what;
        EXPECT_EQ(h.ram.r16(slot + results::sequencer_field::timer_a), 64) << c.what;
        EXPECT_EQ(h.ram.r16(camera::camera_x), 0x300) << c.what;
        EXPECT_EQ(h.ram.r16(camera::camera_y), 0x0DC0) << c.what;
        for (uint32_t k = 1; k <= 16; ++k) {
            uint32_t s = slot + 0x60 * k;
            // With three objects, k = 3 expects list[4] = 0x1C, k = 4 expects the ending 0 because
            // index 6 is past the list, and k = 5 still has 0xEEEE.
            uint16_t expected = k > c.slots_written ? 0xEEEE
                                : 2 * (k - 1) < c.list.size() ? c.list[2 * (k - 1)]
                                                              : 0;
            EXPECT_EQ(h.ram.r16(s), expected) << c.what << " slot " << k;
            // The second word of a pair goes to offset 0x30. The slot with the ending 0 has no
            // such word, and reading one would run past the list.
            if (k <= c.slots_written && expected != 0) {
                EXPECT_EQ(h.ram.r16(s + 0x30), c.list[2 * (k - 1) + 1]) << c.what;
            }
        }
        // The round line at (16, 32), one cell left free after it, then the mark character;
        // its number at (19, 32).
        EXPECT_NE(cell(16, 32), 0) << c.what;
        EXPECT_EQ(cell(17, 32), 0) << c.what;
        EXPECT_NE(cell(18, 32), 0) << c.what << ": the mark";
        EXPECT_NE(cell(19, 32), 0) << c.what << ": the number";
    }
}

TEST(ResultsSequencer, EntriesThatRunOnAndStatesBeyondTheTable) {
    struct Case {
        const char* what;
        uint16_t state, after;
    };
    // The next state is the current one plus 4 and not a fixed number: 16 loads a category and
    // goes to 20, but 12 runs the same load and goes to 16. 0xFFFC would be -4 as a signed word,
    // yet it has to count as above 176.
    const Case cases[] = {
        {"12 loads a category as 16 does", 12, 16},
        {"140 shows the no-focus text as 144 does", 140, 144},
        {"152 opens the final scene as 160 does", 152, 156},
        {"a state above 176 does nothing", 180, 180},
        {"a state word far beyond", 0xFFFC, 0xFFFC},
    };
    for (const Case& c : cases) {
        SequencerFixture f;
        f.h.ram.w16(slot + results::sequencer_field::state, c.state);
        uint64_t before = sound_commands().size();
        results_sequencer(slot);
        EXPECT_EQ(f.state(), c.after) << c.what;
        if (c.state > 176) {
            EXPECT_EQ(sound_commands().size(), before) << c.what;
        }
    }
}

} // namespace
