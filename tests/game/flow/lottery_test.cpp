// The number lottery: its frame counts, the stop on the target after one more round, the won
// and lost endings with their coin sound commands, the shot that cuts the spin short, the cell
// redraws and the recolouring of the players' fields.
#include "game/flow/results.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/text_support.h"

namespace {

using namespace flow_test;
using namespace text_test;

constexpr uint32_t slot = results::sequencer_slot;

struct LotteryFixture {
    SyntheticRom rom;
    RoutineHarness h;
    explicit LotteryFixture(uint8_t target) : rom(plant(target)), h(rom) {
        capture_sound_commands();
        h.ram.w16(core::game_active, 0xFFFF);
        h.ram.w16(flow::results_start_x, 0x100);
        h.ram.w16(slot + results::sequencer_field::state, 80);
        h.ram.w8(results::players, 1);
        set_digits(0xFFFF, 0xFFFF, 0xFFFF);
    }
    ~LotteryFixture() { board_state.sound_command_hook = nullptr; }
    // Every random number gives the same target; the delay of slow step k is k frames.
    static SyntheticRom plant(uint8_t target) {
        SyntheticRom rom = flow_rom();
        for (uint32_t i = 0; i < 32; ++i) rom.put8(results::target_table + i, target);
        for (uint32_t k = 1; k <= 10; ++k) rom.put8(results::slow_delay_table + k, uint8_t(k));
        rom.put16(results::field_rows_two, 6);
        rom.put16(results::field_rows_two + 2, 14);
        rom.put16(results::field_rows_two + 4, 22);
        return rom;
    }
    void set_digits(uint16_t d1, uint16_t d2, uint16_t d3) {
        h.ram.w16(results::lottery_digits, d1);
        h.ram.w16(results::lottery_digits + 2, d2);
        h.ram.w16(results::lottery_digits + 4, d3);
    }
    uint16_t state() const { return h.ram.r16(slot + results::sequencer_field::state); }
    // One frame of the lottery's states, as the sequencer dispatches them.
    void frame() {
        switch (state()) {
        case 80: results_lottery_title(slot); break;
        case 84: results_lottery_fields(slot); break;
        case 88: results_lottery_setup(slot); break;
        case 92: results_lottery_mark(slot); break;
        case 96: results_lottery_spin(slot); break;
        case 100: results_lottery_seek(slot); break;
        case 104: results_lottery_slow(slot); break;
        case 108: results_lottery_check(slot); break;
        case 112: results_lottery_won(slot); break;
        case 116: results_won_sound_a(slot); break;
        case 120: results_won_sound_b(slot); break;
        case 124: results_won_finish(slot); break;
        case 128: results_lottery_lost(slot); break;
        case 132: results_lost_text(slot); break;
        default: FAIL() << "state " << state();
        }
    }
    // Frames until the state first becomes `until` (or the done byte is set); -1 after 5000.
    int frames_to(uint16_t until) {
        for (int n = 1; n <= 5000; ++n) {
            frame();
            if (state() == until || h.ram.r8(slot + results::sequencer_field::done) == 1) return n;
        }
        return -1;
    }
};

// Set-up 1 + 49 + 65 + 33 frames and a spin of 129.
constexpr int setup_frames = 148, spin_frames = 129;
// The slow round: the first step at once, then step k + 1 comes k + 1 frames after step k.
constexpr int slow_frames = 1 + (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10);

TEST(ResultsLottery, StopsOnTheTargetAfterOneMoreRound) {
    struct Case {
        const char* what;
        uint8_t target;
        int seek_frames; // the spin leaves the cursor on cell 129 mod 10 = 9
    };
    const Case cases[] = {
        {"target a few cells on", 3, 4},
        {"spin ends on the target: a full round of seeking", 9, 10},
        {"target cell 0", 0, 1},
    };
    for (const Case& c : cases) {
        LotteryFixture f(c.target);
        EXPECT_EQ(f.frames_to(96), setup_frames) << c.what;
        EXPECT_EQ(f.frames_to(100), spin_frames) << c.what;
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::cursor), 9) << c.what;
        EXPECT_EQ(f.frames_to(104), c.seek_frames) << c.what;
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::cursor), c.target) << c.what;
        EXPECT_EQ(f.frames_to(108), slow_frames) << c.what;
        EXPECT_EQ(f.h.ram.r8(slot + results::sequencer_field::slow_steps), 10) << c.what;
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::cursor), c.target) << c.what;
    }
}

TEST(ResultsLottery, WonAndLostEndings) {
    struct Case {
        const char* what;
        uint16_t start_x;
        uint16_t d1, d2, d3;
        uint8_t players;
        bool won;
        uint8_t last_sound;
    };
    const Case cases[] = {
        {"player 1's digit", 0x100, 7, 0xFFFF, 0xFFFF, 1, true, 0x72},
        {"player 3's digit", 0x100, 1, 2, 7, 7, true, 0x72},
        {"no digit matches", 0x100, 1, 2, 3, 7, false, 0x74},
        {"not taking part never matches", 0x200, 0xFFFF, 0xFFFF, 0xFFFF, 0, false, 0x74},
        {"the last round's lost ending", 0x500, 6, 0xFFFF, 0xFFFF, 1, false, 0x78},
    };
    for (const Case& c : cases) {
        LotteryFixture f(7);
        f.h.ram.w16(flow::results_start_x, c.start_x);
        f.h.ram.w8(results::players, c.players);
        f.set_digits(c.d1, c.d2, c.d3);
        f.h.ram.w16(flow::between_round_enable, 0x1234);
        f.frames_to(108);
        EXPECT_EQ(f.frames_to(c.won ? 112 : 128), 65) << c.what;
        if (c.won) {
            EXPECT_EQ(f.frames_to(0xFFFF), 1 + 65 + 65 + 129) << c.what;
            EXPECT_EQ(f.state(), 124) << c.what;
            EXPECT_EQ(f.h.ram.r16(flow::between_round_enable), 0x7FFF) << c.what;
            EXPECT_EQ(f.h.ram.r16(core::credit_sound_command), 0x6E) << c.what;
        } else {
            EXPECT_EQ(f.frames_to(136), 1 + 65) << c.what;
            EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::timer_b), 64) << c.what;
            EXPECT_EQ(f.h.ram.r16(flow::between_round_enable), 0x1234) << c.what;
            EXPECT_EQ(f.h.ram.r16(core::credit_sound_command), 0x41) << c.what;
        }
        uint8_t r = c.won ? 1 : 2;
        for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(f.h.ram.r8(slot + 0x40 + p), r) << c.what;
        EXPECT_EQ(f.h.ram.r8(results::mark_hide_mask), 0) << c.what;
        EXPECT_EQ(sound_commands().back(), c.last_sound) << c.what;
    }
}

// The seek's target test and the lost text's last-round test, each timed as two runs on one
// board that differ only in the decision, so that the callees of both runs cancel. On the
// target: cmp.w d1,d0's bne.s not taken 8 and move.w #104,$30(a0) 16; off it, the bne.s taken
// 10. The last round's text: cmpi.w #$500 then its bne.s not taken 8 and the bra.s 10 past the
// other text; any other round's: the bne.s taken 10. The two texts are planted alike and the two
// sound ids take one time, so the prints and the sounds cancel.
TEST(ResultsLottery, TargetAndLastRoundTestsTakeTheTimeOfTheirPaths) {
    struct Case {
        const char* what;
        uint16_t state;
        uint8_t target_a, target_b;  // the seek: the cursor steps from 4 to 5
        uint16_t start_x_a, start_x_b;
        int64_t difference; // run a less run b
    };
    const Case cases[] = {
        {"seek: on the target, and off it", 100, 5, 6, 0x100, 0x100, (8 + 16) - 10},
        {"lost text: the last round, and another", 132, 5, 5, 0x500, 0x100, (8 + 10) - 10},
    };
    for (const Case& c : cases) {
        uint64_t cycles[2] = {};
        uint16_t state_after[2] = {};
        for (int run = 0; run < 2; ++run) {
            SyntheticRom rom = LotteryFixture::plant(7);
            for (uint32_t text : {results::lost_text, results::lost_text_last_round})
                rom.put16(text, 0x0041).put16(text + 2, 0x0042).put16(text + 4, 0);
            RoutineHarness h(rom);
            capture_sound_commands();
            h.ram.w16(core::game_active, 0xFFFF);
            h.ram.w16(flow::results_start_x, run ? c.start_x_b : c.start_x_a);
            h.ram.w16(slot + results::sequencer_field::state, c.state);
            h.ram.w16(slot + results::sequencer_field::cursor, 4);
            h.ram.w8(slot + results::sequencer_field::target, run ? c.target_b : c.target_a);
            h.ram.w16(slot + results::sequencer_field::timer_b, 0);
            h.mark();
            if (c.state == 100) results_lottery_seek(slot);
            else results_lost_text(slot);
            cycles[run] = h.cycles();
            state_after[run] = h.ram.r16(slot + results::sequencer_field::state);
            board_state.sound_command_hook = nullptr;
        }
        EXPECT_EQ(int64_t(cycles[0]) - int64_t(cycles[1]), c.difference) << c.what;
        if (c.state == 100) {
            EXPECT_EQ(state_after[0], 104) << c.what;
            EXPECT_EQ(state_after[1], 100) << c.what;
        } else {
            EXPECT_EQ(state_after[0], 136) << c.what;
            EXPECT_EQ(state_after[1], 136) << c.what;
        }
    }
}

TEST(ResultsLottery, ShotCutsTheSpinShortAndTheStopIsStillTheTarget) {
    struct Case {
        const char* what;
        uint8_t players;
        uint32_t inputs;
        int spin_frames;
    };
    const Case cases[] = {
        {"player 2 shoots in the fifth frame", 2, 0x00001000, 5},
        {"a player not taking part", 1, 0x00001000, 129},
        {"another button", 2, 0x00002000, 129},
    };
    for (const Case& c : cases) {
        LotteryFixture f(3);
        f.h.ram.w8(results::players, c.players);
        f.frames_to(96);
        for (int n = 0; n < 4; ++n) f.frame();
        f.h.ram.w32(core::player_inputs_new, c.inputs);
        EXPECT_EQ(4 + f.frames_to(100), c.spin_frames) << c.what;
        f.h.ram.w32(core::player_inputs_new, 0);
        f.frames_to(108);
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::cursor), 3) << c.what;
    }
}

TEST(ResultsLottery, StepRedrawsTheCellLeftBehindMarkedOrUnmarked) {
    LotteryFixture f(3);
    f.set_digits(0xFFFF, 0, 0xFFFF);
    fill_cells(0xEEEE);
    results_lottery_step(slot);
    EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::cursor), 1);
    EXPECT_EQ(cell(6, 5) & 0xF000, 0x1000) << "cell 0 is player 2's digit: marked";
    EXPECT_EQ(cell(7, 5) & 0xF000, 0x1000);
    EXPECT_EQ(cell(8, 5) & 0xF000, 0) << "the cursor cell";
    EXPECT_EQ(cell(9, 5) & 0xF000, 0);
    EXPECT_EQ(f.h.ram.r16(core::credit_sound_command), 0x41);
    EXPECT_EQ(sound_commands(), (std::vector<uint8_t>{0x2C}));
    fill_cells(0xEEEE);
    results_lottery_step(slot); // leaves cell 1, nobody's digit: the unmarked text at row 8
    EXPECT_NE(cell(8, 5), 0xEEEE);
    EXPECT_EQ(cell(6, 5), 0xEEEE);
    EXPECT_EQ(cell(10, 5) & 0xF000, 0);
}

TEST(ResultsLottery, RecolourKeepsTheTilesAndGoesDownTheRows) {
    LotteryFixture f(3);
    fill_cells(0xEABC);
    uint32_t d3 = 0xAAAA0013; // column 19
    recolour_text_run(6, 0x5000, 4, d3);
    EXPECT_EQ(d3, 0xAAAA0026u);
    for (uint32_t row = 4; row <= 10; ++row) EXPECT_EQ(cell(row, 19), 0x5ABC) << row;
    EXPECT_EQ(cell(3, 19), 0xEABC);
    EXPECT_EQ(cell(11, 19), 0xEABC);
    EXPECT_EQ(cells_not(0xEABC), 7);
}

// The row word goes into the text layer as a word index the board sign-extends (lsl.w #7;
// adda.w): row 0x1FF makes 0xFF80, one row above the layer, whose cell nothing holds; the
// six after it are rows 0-5.
TEST(ResultsLottery, RecolourRowWordIndexesTheLayerSignExtended) {
    struct Case {
        uint16_t row;
        uint32_t first_row; // the first row of the layer recoloured
        int cells;
    };
    const Case cases[] = {{4, 4, 7}, {0x1FF, 0, 6}};
    for (const Case& c : cases) {
        LotteryFixture f(3);
        fill_cells(0xEABC);
        uint32_t d3 = 0; // column 0
        recolour_text_run(6, 0x5000, c.row, d3);
        for (uint32_t k = 0; k < uint32_t(c.cells); ++k)
            EXPECT_EQ(cell(c.first_row + k, 0), 0x5ABC) << std::hex << c.row << " " << k;
        EXPECT_EQ(cells_not(0xEABC), c.cells) << std::hex << c.row;
    }
}

TEST(ResultsLottery, FieldsTakeThePlayersColours) {
    LotteryFixture f(3);
    f.h.ram.w8(results::players, 5);
    f.frames_to(84);
    fill_cells(0x0ABC);
    f.frames_to(88);
    EXPECT_EQ(f.h.ram.r32(slot + results::sequencer_field::field_rows), results::field_rows_two);
    for (uint32_t col : {19u, 20u}) {
        EXPECT_EQ(cell(6, col), 0x5ABC);
        EXPECT_EQ(cell(12, col), 0x5ABC);
        EXPECT_EQ(cell(14, col), 0x0ABC) << "player 2 not taking part";
        EXPECT_EQ(cell(22, col), 0x7ABC);
        EXPECT_EQ(cell(28, col), 0x7ABC);
    }
    EXPECT_EQ(cells_not(0x0ABC), 2 * 7 * 2);
}

// A lottery step onto each cell kind, with no player's digit anywhere, in cycles: the cell left
// behind is the position less 1 by the flags of the subq, or cell 9 when that went below 0.
// text_print, the two text_print_digit calls and request_sound are timed alone on a board set
// up the same. The row: move.w $3A(a0),d0 12, addq.w #1,d0 4, cmpi.w #10,d0 8; bne.s taken 10,
// or not taken 8 and moveq #0,d0 4; move.w d0,$3A(a0) 12; move.w d0,d4 4, subq.w #1,d4 4;
// bpl.s taken 10, or not taken 8 and moveq #9,d4 4; cmp.w lottery_digits,d4 16 and beq.s not
// taken 8 for each of the three players; move.w d4,d0 4, add.w d0,d0 4, addq.w #6,d0 4, move.w
// d0,text_cursor_row 16, move.w #5,text_cursor_col 20, lea 12, jsr 20; the cursor's cell:
// 12 + 4 + 4 + 4 + 4 + 4 and jsr 20, 4 + 4 + 12 + 4 + 4 + 4 and jsr 20; moveq #$2C,d0 4, jsr
// 20; move.w #$41,credit_sound_command 20; rts 16.
TEST(ResultsLottery, TheCellLeftBehindIsTakenFromTheFlagsOfTheSubq) {
    struct Case {
        uint16_t cursor, at, left;
        uint64_t wrap, cell;
    } cases[] = {
        {9, 0, 9, 8 + 4, 8 + 4},
        {0, 1, 0, 10, 10},
        {4, 5, 4, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        uint64_t alone = 0;
        {
            LotteryFixture f(3);
            f.h.ram.w16(text::text_cursor_row, uint16_t(2 * c.left + 6));
            f.h.ram.w16(text::text_cursor_col, 5);
            uint32_t a0 = results::unmarked_cell_text, a1 = 0;
            f.h.mark();
            text_print(a0, a1);
            text_print_digit(c.at, 0, 2 * c.at + 6, 5);
            text_print_digit(0, 0, 2 * c.at + 7, 5);
            uint32_t d0 = 0x2C;
            request_sound(d0);
            alone = f.h.cycles();
        }
        LotteryFixture f(3);
        f.h.ram.w16(slot + results::sequencer_field::cursor, c.cursor);
        fill_cells(0xEEEE);
        f.h.mark();
        results_lottery_step(slot);
        const uint64_t unmarked = 4 + 4 + 4 + 16 + 20 + 12 + 20;
        const uint64_t cursor_cell = (12 + 4 + 4 + 4 + 4 + 4 + 20) + (4 + 4 + 12 + 4 + 4 + 4 + 20);
        EXPECT_EQ(f.h.cycles(), 12 + 4 + 8 + c.wrap + 12 + 4 + 4 + c.cell + 3 * (16 + 8) +
                                    unmarked + cursor_cell + (4 + 20) + 20 + 16 + alone);
        EXPECT_EQ(f.h.ram.r16(slot + results::sequencer_field::cursor), c.at);
        EXPECT_NE(cell(uint16_t(2 * c.left + 6), 5), 0xEEEE) << "the cell left behind";
    }
}

} // namespace
