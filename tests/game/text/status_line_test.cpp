// The status line: labels, scores, the top score, continue displays, drop-out messages,
// credit prompts and result labels in the two- and three-player layouts.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/players/player_record.h"
#include "game/text/text.h"
#include "tests/game/text/hud_support.h"

using namespace text_test;
using namespace hud_test;

namespace {

constexpr uint32_t digit_tables[3] = {0x070024, 0x07004C, 0x070074};
constexpr uint16_t steady_tag[3] = {0x0601, 0x0621, 0x0641},
                   blink_tag[3] = {0x0661, 0x0681, 0x06A1};
constexpr uint16_t middle_tag = 0x06C1, shared_blink_tag = 0x06E1;

// Messages: tag per kind and player.
uint16_t dropout_tag(uint32_t p) { return uint16_t(0x1000 + 0x100 * p); }
uint16_t continue_tag(uint32_t p) { return uint16_t(0x1400 + 0x100 * p); }
uint16_t no_credit_tag(uint32_t p) { return uint16_t(0x1800 + 0x100 * p); }
uint16_t start_tag(uint32_t p) { return uint16_t(0x2000 + 0x100 * p); }
uint16_t short_tag(uint32_t p) { return uint16_t(0x2400 + 0x100 * p); }
uint16_t result_tag(uint32_t p) { return uint16_t(0x2800 + 0x100 * p); }

SyntheticRom status_rom() {
    SyntheticRom rom;
    plant_number_fonts(rom);
    for (uint32_t p = 0; p < 3; ++p) {
        plant_list(rom, 0x0701EC + 0x16 * p, 10, steady_tag[p]);
        plant_list(rom, 0x07025A + 0x16 * p, 10, blink_tag[p]);
        plant_blocks(rom, digit_tables[p], 10, 2);
        plant_block(rom, 0x070306 + 0x20 * p, 16, dropout_tag(p));
        plant_block(rom, 0x070366 + 0x20 * p, 16, continue_tag(p));
        plant_block(rom, 0x0703C6 + 0x20 * p, 16, no_credit_tag(p));
        plant_block(rom, 0x070462 + 0x28 * p, 20, start_tag(p));
        plant_block(rom, 0x0704DA + 0x28 * p, 20, short_tag(p));
        plant_block(rom, 0x070552 + 0x28 * p, 20, result_tag(p));
    }
    plant_list(rom, 0x07022E, 10, middle_tag);
    plant_list(rom, 0x070244, 10, shared_blink_tag);
    return rom;
}

void present(const RoutineHarness& h, uint32_t i, uint32_t score) {
    h.ram.w16(players::slot_address(i), uint16_t(players::handler_id_of(i)));
    h.ram.w8(players::record_address(i), 0);
    h.ram.w32(players::record_address(i) + player_record::score, score);
}

void absent(const RoutineHarness& h, uint32_t i) {
    h.ram.w16(players::slot_address(i), 0);
    h.ram.w8(players::record_address(i), 0);
}

std::vector<std::string> score_chars(uint32_t row, uint16_t colour) {
    return small_chars(row, 37, 9, colour);
}

const std::vector<std::string> score_12340 = {"a24", "a30", "a30", "a31", "a32",
                                              "a33", "a34", "a30", "a30"};

bool area_blank(uint32_t first) {
    for (uint32_t row = first; row < first + 10; ++row)
        for (uint32_t column = 37; column < 39; ++column)
            if (cell(row, column) != 0x0020) return false;
    return true;
}

} // namespace

TEST(TextStatusLine, TwoPlayerLayout) {
    SyntheticRom rom = status_rom();
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    h.ram.w8(core::three_player_cabinet, 0);
    present(h, 0, 0x00012340);
    absent(h, 1);
    present(h, 2, 0x00999990); // never read in this layout
    h.ram.w8(players::record_address(2), player_flag::name_entry);
    h.ram.w32(core::top_score, 0x00012340);
    h.ram.w16(text::frames_since_score_change, 0);
    h.ram.w8(text::blink_phase_slow, 0xFF);
    h.ram.w16(core::credits, 0);
    draw_status_line();
    EXPECT_TRUE(list_at(1, 39, 10, steady_tag[0]));
    EXPECT_TRUE(list_at(11, 39, 10, middle_tag));
    EXPECT_TRUE(list_at(21, 39, 10, steady_tag[1]));
    EXPECT_EQ(score_chars(1, 0x0000), score_12340);
    EXPECT_EQ(score_chars(11, 0x2000), score_12340); // the top score
    // Player 2's area: cleared, then the no-credit message one row below its first row.
    EXPECT_TRUE(fixed_block_at(22, 37, 8, 2, no_credit_tag(1)));
    EXPECT_EQ(cell(21, 37), 0x0020u);
    EXPECT_EQ(cell(30, 38), 0x0020u);
    // Player 3's name entry does not clear the centre in this layout.
    EXPECT_EQ(cell(11, 12), 0x7777u);
    // Without a score change the scores are not printed again.
    fill_cells(0x7777);
    h.ram.w16(text::frames_since_score_change, 1);
    draw_status_line();
    EXPECT_EQ(cell(1, 37), 0x7777u);
    EXPECT_EQ(cell(11, 37), 0x7777u);
}

TEST(TextStatusLine, ThreePlayerLayout) {
    SyntheticRom rom = status_rom();
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    h.ram.w8(core::three_player_cabinet, 0xFF);
    // Player 1 counts down with the game frozen; player 2 enters a name; player 3 shows its
    // result label.
    present(h, 0, 0);
    h.ram.w8(players::record_address(0), player_flag::continue_running);
    h.ram.w16(players::record_address(0) + player_record::continue_seconds, 12);
    h.ram.w16(core::object_freeze, 1);
    present(h, 1, 0);
    h.ram.w8(players::record_address(1), player_flag::name_entry | player_flag::out_of_play);
    h.ram.w8(text::blink_phase_fast, 0xFF);
    present(h, 2, 0x00012340);
    h.ram.w8(text::hud_job_request + 3, 0x04);
    h.ram.w16(text::frames_since_score_change, 0);
    draw_status_line();
    EXPECT_TRUE(list_at(1, 39, 10, steady_tag[0]));
    EXPECT_TRUE(list_at(11, 39, 10, blink_tag[1]));
    EXPECT_TRUE(list_at(21, 39, 10, steady_tag[2]));
    // The continue display: block, then the ones digit (2 of 12) eight rows on.
    EXPECT_TRUE(fixed_block_at(1, 37, 8, 2, continue_tag(0)));
    EXPECT_TRUE(block_at(9, 37, 1, 2, digit_tables[0], 2));
    // The centre: cleared by player 2's label, drawn again by player 1's area.
    EXPECT_TRUE(fixed_block_at(11, 12, 8, 2, continue_tag(0)));
    EXPECT_TRUE(block_at(19, 12, 1, 2, digit_tables[0], 2));
    // Player 2's area is left as it was.
    EXPECT_EQ(cell(11, 37), 0x7777u);
    EXPECT_EQ(cell(20, 38), 0x7777u);
    EXPECT_TRUE(fixed_block_at(21, 37, 10, 2, result_tag(2)));
    // With the blink phase 0 the name entry's label shows the shared list.
    h.ram.w8(text::blink_phase_fast, 0);
    draw_status_line();
    EXPECT_TRUE(list_at(11, 39, 10, shared_blink_tag));
    // With the game-over text up the centre is not drawn: only cleared by the label.
    h.ram.w8(text::hud_job_request + 3, 0x08 | 0x04);
    draw_status_line();
    EXPECT_EQ(cell(11, 12), 0x0000u);
    EXPECT_EQ(cell(19, 13), 0x0000u);
}

TEST(TextStatusLine, CreditPrompts) {
    struct Case {
        const char* what;
        uint8_t dip_low, dip_high;
        uint16_t credits, chute_2;
        uint8_t slow, fast;
        int shown; // 0 nothing, 1 no credit, 2 short credit, 3 start
    } cases[] = {
        {"no credit, slow phase on", 0, 0, 0, 5, 0xFF, 0, 1},
        {"no credit, slow phase off", 0, 0, 0, 5, 0, 0xFF, 0},
        {"one credit of two needed", 0x80, 0, 1, 0, 0xFF, 0, 2},
        {"two credits of two needed", 0x80, 0, 2, 0, 0xFF, 0xFF, 3},
        {"two needed, fast phase off", 0x80, 0, 2, 0, 0xFF, 0, 0},
        {"one credit, one needed", 0, 0, 1, 0, 0, 0xFF, 3},
        {"separate chutes: chute 2 empty", 0, 0x10, 5, 0, 0xFF, 0xFF, 1},
        {"separate chutes: chute 2 has one", 0, 0x10, 0, 1, 0, 0xFF, 3},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = status_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        absent(h, 1);
        h.ram.w8(core::dip_low_inverted, c.dip_low);
        h.ram.w8(core::dip_high_inverted, c.dip_high);
        h.ram.w16(core::credits, c.credits);
        h.ram.w16(core::chute_credits_1 + core::chute_stride, c.chute_2);
        h.ram.w8(text::blink_phase_slow, c.slow);
        h.ram.w8(text::blink_phase_fast, c.fast);
        update_status_p2_right();
        switch (c.shown) {
        case 0: EXPECT_TRUE(area_blank(21)) << c.what; break;
        case 1: EXPECT_TRUE(fixed_block_at(22, 37, 8, 2, no_credit_tag(1))) << c.what; break;
        case 2: EXPECT_TRUE(fixed_block_at(21, 37, 10, 2, short_tag(1))) << c.what; break;
        case 3: EXPECT_TRUE(fixed_block_at(21, 37, 10, 2, start_tag(1))) << c.what; break;
        }
    }
}

TEST(TextStatusLine, DropOutMessageTimer) {
    SyntheticRom rom = status_rom();
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    absent(h, 0);
    h.ram.w8(core::dropout_message_bits, 0x05);
    // Both request bits: the job runs twice in the pass.
    h.ram.w16(text::hud_job_request, 0x0C00);
    run_vblank_jobs();
    EXPECT_EQ(h.ram.r8(core::dropout_message_bits), 0x04u);
    EXPECT_EQ(h.ram.r16(text::player_message_timers), 190u);
    EXPECT_TRUE(fixed_block_at(2, 37, 8, 2, dropout_tag(0)));
    EXPECT_EQ(cell(1, 37), 0x0020u);
    // A timer at 0 with the game-over text up stays 0 and the message stays.
    h.ram.w16(text::player_message_timers, 0);
    h.ram.w8(text::hud_job_request + 3, 0x08);
    fill_cells(0x7777);
    update_status_p1();
    EXPECT_EQ(h.ram.r16(text::player_message_timers), 0u);
    EXPECT_TRUE(fixed_block_at(2, 37, 8, 2, dropout_tag(0)));
}

// With the drop-out message up, game over goes straight to the message from its test (btst
// #3 20, bne.s taken 10); without it the message timer is tested first (btst 20, bne.s 8,
// tst.w message_timer 16, beq.s 8). The rest of the two runs is the same.
TEST(TextStatusLine, GameOverSkipsTheMessageTimerTest) {
    uint64_t cycles[2] = {};
    for (bool game_over : {true, false}) {
        SyntheticRom rom = status_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        absent(h, 0);
        h.ram.w16(text::player_message_timers, 5);
        h.ram.w8(text::hud_job_request + 3, game_over ? 0x08 : 0x00);
        h.mark();
        update_status_p1();
        cycles[game_over ? 0 : 1] = h.cycles();
        EXPECT_EQ(h.ram.r16(text::player_message_timers), 4u) << game_over;
        EXPECT_TRUE(fixed_block_at(2, 37, 8, 2, dropout_tag(0))) << game_over;
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t((20 + 8 + 16 + 8) - (20 + 10)));
}

// The credit word by the chutes' switch, one credit count in both words: with separate chutes
// the btst #4's beq.s goes on (8) to move.w chute_credits_1,d0 16 and the bra.s 10 past the
// shared word's load; with shared credits it is taken (10) to move.w credits,d0 16. The rest of
// the two runs is the same.
TEST(TextStatusLine, ChuteSwitchTakesTheTimeOfItsArm) {
    uint64_t cycles[2] = {};
    for (bool separate : {true, false}) {
        SyntheticRom rom = status_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        absent(h, 0);
        h.ram.w16(text::player_message_timers, 0);
        h.ram.w8(text::hud_job_request + 3, 0x00);
        h.ram.w8(core::dip_high_inverted, separate ? 0x10 : 0x00);
        h.ram.w16(core::credits, 5);
        h.ram.w16(core::chute_credits_1, 5);
        h.ram.w8(text::blink_phase_fast, 0xFF);
        h.mark();
        update_status_p1();
        cycles[separate ? 0 : 1] = h.cycles();
        EXPECT_TRUE(fixed_block_at(1, 37, 10, 2, start_tag(0))) << separate;
    }
    EXPECT_EQ(int64_t(cycles[0]) - int64_t(cycles[1]), (8 + 16 + 10) - (10 + 16));
}

// The message timer is tested as a word (tst.w message_timer; beq.s): a timer of 0x0100, whose
// low byte is 0, still shows the message and counts down; a timer of 0 goes on to the prompt.
TEST(TextStatusLine, MessageTimerIsTestedAsAWord) {
    struct Case {
        uint16_t timer;
        bool shown;
        uint16_t after;
    };
    for (const Case& c : {Case{0x0100, true, 0x00FF}, Case{0x0001, true, 0x0000},
                          Case{0x0000, false, 0x0000}}) {
        SyntheticRom rom = status_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        absent(h, 0);
        h.ram.w16(text::player_message_timers, c.timer);
        h.ram.w8(text::hud_job_request + 3, 0x00);
        update_status_p1();
        EXPECT_EQ(h.ram.r16(text::player_message_timers), c.after) << c.timer;
        EXPECT_EQ(fixed_block_at(2, 37, 8, 2, dropout_tag(0)), c.shown) << c.timer;
    }
}
