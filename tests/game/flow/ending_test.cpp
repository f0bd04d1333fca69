// The ending: the script's step lengths on the game task, the one-player result codes by score
// and the pose of a two-player code 2, and the panel tile index word that sign-extends.
#include <map>
#include <string>

#include "game/flow/results.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

std::map<uint16_t, int> passes; // script calls by step
void count_pass(const char* routine) {
    if (std::string(routine) == "run_ending_script") ++passes[ram_read16(ending::ending_step)];
}

bool finished;
uint8_t ranks[3] = {1, 0, 0}; // player 1 is present, players 2 and 3 are not
void enter_ending(M68kRegs&) {
    m68k_write_sr(0x2000);
    ram_write16(core::game_active, 0xFFFF);
    ram_write16(p1 + slot::handler_id, 4);
    ram_write8(flow::player_result_codes, 2);
    for (uint32_t k = 0; k < 3; ++k) ram_write8(results::player_ranks + k, ranks[k]);
    run_final_sequence();
    finished = true;
    for (uint32_t d0 = 0;;) wait_vblank(d0);
}

class Ending : public BoardHooksTest {
protected:
    void TearDown() override {
        watch_frame_steps(nullptr);
        ranks[0] = 1;
        ranks[1] = ranks[2] = 0;
        BoardHooksTest::TearDown();
    }
};

TEST_F(Ending, ScriptStepsKeepTheirLengths) {
    SyntheticRom rom = flow_rom();
    rom.vblank_vector(0x00015A);
    rom.put32(ending::ending_page_table, 0x076600); // a table end record (row 0, column 0)
    ASSERT_EQ(frame_harness_setup(rom, enter_ending), nullptr);
    passes.clear();
    finished = false;
    watch_frame_steps(count_pass);
    frame_harness_run(1500);
    watch_frame_steps(nullptr);
    const std::pair<uint16_t, int> lengths[] = {
        {0, 1}, {4, 1}, {8, 129}, {12, 257}, {16, 4}, {20, 513}};
    for (auto [step, n] : lengths) EXPECT_EQ(passes[step], n) << "step " << step;
    // Empty panel lists: the winner opens and closes its band in one pass each, and its scroll
    // ends in the next (it starts below the view), so the wait lasts three passes.
    EXPECT_EQ(passes[24], 3);
    EXPECT_EQ(passes[28], 1) << "an empty panel list frames the panel at once";
    EXPECT_EQ(passes[32], 1) << "the table end starts the final phase";
    EXPECT_EQ(ram_read16(ending::ending_final_phase), 0xFFFF);
    EXPECT_EQ(ram_read8(players::record_address(0) + player_record::flags) & 0x10, 0x10)
        << "the player is handed to the status step, or has left it";
}

// The panel index word indexes the panel's tile words (move.w 0(a1,d0.w),d2) sign-extended, as
// the board adds it: a tile found below the list fills the panel and the step goes on with the
// next word; none there (a 0 word) would end the step.
TEST(EndingPanel, TheTileIndexWordSignExtends) {
    struct Case {
        uint16_t index;
        int32_t signed_index;
    };
    const Case cases[] = {{0xFFFE, -2}, {0x8000, -0x8000}, {2, 2}};
    for (const Case& c : cases) {
        SyntheticRom rom = flow_rom();
        rom.put16(uint32_t(int32_t(ending::panel_open_tiles) + c.signed_index), 0x0123);
        RoutineHarness h(rom);
        h.ram.w16(ending::ending_step, 28);
        h.ram.w16(ending::ending_timer, 0);
        h.ram.w16(ending::ending_panel_index, c.index);
        run_ending_script();
        EXPECT_EQ(h.ram.r16(ending::ending_step), 28) << std::hex << c.index;
        EXPECT_EQ(h.ram.r16(ending::ending_panel_index), uint16_t(c.index + 2))
            << std::hex << c.index;
    }
}

// Only a present player of rank 1 sends the winner's signal: without one, the wait for it
// goes on at once instead of holding the ending for ever.
TEST_F(Ending, WinnerWaitWithoutAPresentPlayerOfRankOne) {
    struct Case {
        const char* what;
        uint8_t ranks[3];
        int passes;
    };
    const Case cases[] = {
        {"the present player ranked first: its scroll", {1, 0, 0}, 3},
        {"the present player ranked second", {2, 0, 0}, 1},
        {"rank 1 belongs to a player who has left", {2, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = flow_rom();
        rom.vblank_vector(0x00015A);
        rom.put32(ending::ending_page_table, 0x076600);
        for (uint32_t k = 0; k < 3; ++k) ranks[k] = c.ranks[k];
        ASSERT_EQ(frame_harness_setup(rom, enter_ending), nullptr);
        passes.clear();
        watch_frame_steps(count_pass);
        frame_harness_run(1500);
        watch_frame_steps(nullptr);
        EXPECT_EQ(passes[24], c.passes) << c.what;
        EXPECT_EQ(passes[32], 1) << c.what << ": the pages follow";
        EXPECT_EQ(ram_read16(ending::ending_final_phase), 0xFFFF) << c.what;
    }
}

// Step 24 of the script: btst #0,ending_winner_ready (20); bne.s to the end of the wait; then for
// each player tst.w slot (16); beq.s to the next player; cmpi.w #1,slot+$3A (20); beq.s out,
// waiting. A branch taken costs 10 and one not taken 8.
TEST(EndingSteps, WinnerWaitTakesEachPathsTime) {
    // move.w ending_step,d0; cmpi.w #36,d0; bhi.s (not taken); move.w table(pc,d0.w),d0;
    // jmp table(pc,d0.w)
    constexpr uint64_t dispatch = 16 + 8 + 8 + 14 + 14;
    constexpr uint64_t rts = 16;
    // move.w #0,ending_timer; addq.w #4,ending_step
    constexpr uint64_t done = 20 + 20;
    struct Case {
        const char* what;
        uint8_t ready;
        uint16_t ids[3], ranks[3];
        uint16_t step_after;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"the signal came", 1, {4, 0, 0}, {1, 0, 0}, 28, dispatch + 20 + 10 + done + rts},
        {"player 1 present and first", 0, {4, 0, 0}, {1, 0, 0}, 24,
         dispatch + 20 + 8 + 16 + 8 + 20 + 10 + rts},
        {"player 2 present and first", 0, {0, 8, 0}, {1, 1, 0}, 24,
         dispatch + 20 + 8 + (16 + 10) + (16 + 8 + 20 + 10) + rts},
        {"no present player first", 0, {4, 0, 0}, {2, 1, 1}, 28,
         dispatch + 20 + 8 + (16 + 8 + 20 + 8) + (16 + 10) + (16 + 10) + done + rts},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(ending::ending_step, 24);
        f.h.ram.w16(ending::ending_timer, 0x55);
        f.h.ram.w8(ending::ending_winner_ready, c.ready);
        for (uint32_t k = 0; k < 3; ++k) {
            f.h.ram.w16(players::slot_address(k) + slot::handler_id, c.ids[k]);
            f.h.ram.w16(players::slot_address(k) + player_ending::rank, c.ranks[k]);
        }
        f.h.mark();
        run_ending_script();
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(f.h.ram.r16(ending::ending_step), c.step_after) << c.what;
    }
}

// The band's close at the end of its tile list, where compared_rank decides: the dispatch
// (move.w $30(a0),d0 12, cmpi.w #72,d0 8, bhi.s not taken 8, move.w and jmp (d8,pc,xn) 14 +
// 14), the panel column (move.w $34(a0),d0 12, lea 12, move.w 0(a1,d0.w),d0 14), the timer
// (subq.w #1,$36(a0) 16 and its bcc.s not taken 8, move.w #7,$36(a0) 16), the cursor
// (move.w #0,abs.l 20, move.w d0,abs.l 16), the list (move.w $38(a0),d0 12, lea 12,
// move.w 0(a1,d0.w),d2 14, beq.s taken 10 at its end word), the reset (two move.w #0,d16(a0)
// 16 + 16), then cmpi.w #1,$3A(a0) 16 and its bne.s: not taken (8) for rank 1 to
// addq.w #4,$30(a0) 16, taken (10) for the others to addq.w #8,$30(a0) 16; the rts 16.
TEST(EndingSteps, BandCloseTakesTheRankTestsPath) {
    constexpr uint64_t to_rank = 12 + 8 + 8 + 14 + 14 + (12 + 12 + 14) + (16 + 8 + 16) +
                                 (20 + 16) + (12 + 12 + 14 + 10) + (16 + 16) + 16;
    struct Case {
        uint16_t rank, state_after;
        uint64_t cycles;
    };
    const Case cases[] = {{1, 56, to_rank + 8 + 16 + 16}, {2, 60, to_rank + 10 + 16 + 16},
                          {3, 60, to_rank + 10 + 16 + 16}};
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(p1 + player_ending::state, 52);
        f.h.ram.w16(p1 + player_ending::timer, 0);
        f.h.ram.w16(p1 + player_ending::list_index, 0);
        f.h.ram.w16(p1 + player_ending::panel_offset, 0);
        f.h.ram.w16(p1 + player_ending::rank, c.rank);
        f.h.mark();
        run_player_ending_step(p1);
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.rank;
        EXPECT_EQ(f.h.ram.r16(p1 + player_ending::state), c.state_after) << c.rank;
    }
}

TEST(EndingSteps, OnePlayerResultCodeByScore) {
    struct Case {
        uint32_t score;
        uint16_t code;
    };
    const Case cases[] = {
        {0x00499999, 3}, {0x00500000, 2}, {0x00749999, 2}, {0x00750000, 1}, {0x09999999, 1}};
    for (const Case& c : cases) {
        Fixture f;
        f.rom.put32(0x076AFA, 0x077000);               // one player: positions by rank
        f.rom.put16(0x077000, 0x0123).put16(0x077004, 2); // y, panel offset
        f.rom.put32(0x076B3C + 4, 0x077100);             // result blocks of panel offset 2
        f.rom.put16(0x077100, 0x11).put16(0x077102, 0x22).put16(0x077104, 0x33);
        f.rom.put32(0x076EEA, 0xFF2800);
        f.rom.put16(0x076B36, 0x0456);
        RoutineHarness h(f.rom);
        h.ram.w16(ending::ending_player_count, 1);
        h.ram.w16(p1 + slot::handler_id, 4);
        h.ram.w16(p1 + player_ending::state, 4);
        h.ram.w16(p1 + player_ending::rank, 1);
        h.ram.w16(p1 + player_ending::result_code, 7);
        h.ram.w32(0xFF2800 + 0x4C, c.score);
        run_player_ending_step(p1);
        EXPECT_EQ(h.ram.r16(p1 + player_ending::result_code), c.code) << std::hex << c.score;
        EXPECT_EQ(h.ram.r16(p1 + player_ending::result_block), 0x11 * c.code)
            << std::hex << c.score;
        EXPECT_EQ(h.ram.r16(p1 + player_ending::panel_offset), 2);
        EXPECT_EQ(h.ram.r16(p1 + slot::x), 0x950);
        EXPECT_EQ(h.ram.r16(p1 + slot::y), 0x0123);
        EXPECT_EQ(h.ram.r16(p1 + slot::sprite_code), 0x0456);
        EXPECT_EQ(h.ram.r16(p1 + player_ending::state), 8);
    }
}

TEST(EndingSteps, TwoPlayersShowCodeTwoAsThree) {
    struct Case {
        uint16_t players, code, sprite;
    };
    const Case cases[] = {{2, 2, 0x3333}, {3, 2, 0x2222}, {2, 1, 0x1111}};
    for (const Case& c : cases) {
        Fixture f;
        for (uint16_t k = 0; k < 3; ++k) {
            f.rom.put32(0x076C1A + 4 * k, 0x077200 + 0x10 * k);
            f.rom.put16(0x077200 + 0x10 * k + 2, uint16_t(0x1111 * (k + 1))); // player 2's word
        }
        RoutineHarness h(f.rom);
        h.ram.w16(ending::ending_player_count, c.players);
        h.ram.w16(p2 + slot::handler_id, 8);
        h.ram.w16(p2 + player_ending::state, 16);
        h.ram.w16(p2 + player_ending::result_code, c.code);
        h.ram.w16(p2 + slot::x, 0x950);
        h.ram.w16(p2 + slot::y, 0x100);
        run_player_ending_step(p2);
        EXPECT_EQ(h.ram.r16(p2 + slot::sprite_code), c.sprite) << c.players << " " << c.code;
        EXPECT_EQ(h.ram.r16(p2 + player_ending::result_code), c.code) << "the code stays";
        EXPECT_EQ(h.ram.r16(p2 + slot::x), 0x980);
        EXPECT_EQ(h.ram.r16(p2 + slot::y), 0xFC);
        EXPECT_EQ(h.ram.r16(p2 + player_ending::state), 20);
    }
}

// The top-score check compares the score long with 0x01000000 unsigned: 0x00FFFFFF and the
// highest BCD score below it rest in state 60 with the panel words kept; 0x01000000 and above
// clear the panel words and go on to state 68.
TEST(EndingSteps, TopScoreCheckStartsAt0x01000000) {
    const struct {
        uint32_t score;
        bool top;
    } cases[] = {{0x00999999, false}, {0x00FFFFFF, false}, {0x01000000, true},
                 {0x99999999, true}};
    for (const auto& c : cases) {
        Fixture f;
        f.rom.put32(0x076EEA, 0xFF2800); // player 1's PlayerRecord
        RoutineHarness h(f.rom);
        h.ram.w16(p1 + slot::handler_id, 4);
        h.ram.w16(p1 + player_ending::state, 64);
        h.ram.w16(p1 + player_ending::timer, 0x1234);
        h.ram.w16(p1 + player_ending::list_index, 0x5678);
        h.ram.w32(0xFF2800 + 0x4C, c.score);
        run_player_ending_step(p1);
        EXPECT_EQ(h.ram.r16(p1 + player_ending::state), c.top ? 68 : 60) << std::hex << c.score;
        EXPECT_EQ(h.ram.r16(p1 + player_ending::timer), c.top ? 0 : 0x1234) << std::hex
                                                                              << c.score;
        EXPECT_EQ(h.ram.r16(p1 + player_ending::list_index), c.top ? 0 : 0x5678) << std::hex
                                                                                   << c.score;
    }
}

} // namespace
