// The ranking screen: one ranking line, the hold, roll and final hold of the frame steps, the
// sprites and the colour script, and the whole screen in the attract cycle.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/game/attract_rom.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

constexpr uint32_t fixed_scroll_1_y = core::fixed_scroll_1_x + 2;

// Planted font_big_c entries: code c holds 0x0600 + c, 0x0700 + c, 0x0800 + c, 0x0900 + c.
void plant_big_c(SyntheticRom& rom, std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes)
        put_words(rom, text::font_big_c + 8u * c,
                  {uint16_t(0x0600 + c), uint16_t(0x0700 + c), uint16_t(0x0800 + c),
                   uint16_t(0x0900 + c)});
}

bool big_c_at(uint32_t row, uint32_t column, uint8_t code, uint16_t colour) {
    return cell(row, column) == ((0x0600 + code) | colour) &&
           cell(row, column + 1) == ((0x0700 + code) | colour) &&
           cell(row + 1, column) == ((0x0800 + code) | colour) &&
           cell(row + 1, column + 1) == ((0x0900 + code) | colour);
}

} // namespace

TEST(TextRanking, OneLineReadsRankTilesNameAndScore) {
    SyntheticRom rom;
    plant_number_fonts(rom);
    plant_big_c(rom, {0x31, 0x33, 0x41, 0x42, 0x43});
    rom.put8(0x06A844 + 8 * 2, 5).put8(0x06A845 + 8 * 2, 40);
    put_words(rom, 0x06A846 + 8 * 2, {0x0111, 0x0112, 0x0000});
    RoutineHarness h(rom, false);
    uint32_t entry = core::ranking_table + 16 * 2;
    for (uint16_t w : {0x1041, 0x2042, 0x3043, 0x0000}) {
        h.ram.w16(entry, w);
        entry += 2;
    }
    h.ram.w32(core::ranking_table + 16 * 2 + 8, 0x00123450);
    h.ram.w16(text::ranking_line_index, 2);
    h.ram.w16(text::ranking_rank_number, 0);
    draw_ranking_line();
    EXPECT_EQ(h.ram.r16(text::ranking_line_index), 3u);
    EXPECT_EQ(h.ram.r16(text::ranking_rank_number), 1u);
    EXPECT_TRUE(big_c_at(5, 40, 0x31, 0x1000)); // the rank digit 1
    EXPECT_EQ(cell(7, 40), 0x0111u);
    EXPECT_EQ(cell(8, 40), 0x0112u);
    EXPECT_TRUE(big_c_at(11, 40, 0x41, 0x1000));
    EXPECT_TRUE(big_c_at(13, 40, 0x42, 0x2000));
    EXPECT_TRUE(big_c_at(15, 40, 0x43, 0x3000));
    // The mark, then the score shifted one digit: 01234500.
    EXPECT_EQ(small_chars(19, 40, 9, 0x1000),
              (std::vector<std::string>{"a24", "a30", "a31", "a32", "a33", "a34", "a35", "a30",
                                        "a30"}));
    // The rank counts on within a group.
    h.ram.w16(text::ranking_line_index, 2);
    h.ram.w16(text::ranking_rank_number, 2);
    draw_ranking_line();
    EXPECT_TRUE(big_c_at(5, 40, 0x33, 0x1000));
}

// The line index word scales into word indexes the board sign-extends: line 0x1802 reads its
// layout at 8 x 0x1802 (the word 0xC010) 0x3FF0 below the layout table and its entry at
// 16 x 0x1802 (the word 0x8020) 0x7FE0 below the ranking table.
TEST(TextRanking, LineIndexWordsReachBelowTheTables) {
    constexpr uint32_t layout = 0x06A844 - 0x3FF0;
    constexpr uint32_t entry = core::ranking_table - 0x7FE0;
    SyntheticRom rom;
    plant_number_fonts(rom);
    plant_big_c(rom, {0x31, 0x41, 0x42, 0x43});
    rom.put8(layout, 5).put8(layout + 1, 40);
    put_words(rom, layout + 2, {0x0111, 0x0112, 0x0000});
    RoutineHarness h(rom, false);
    const uint16_t name[] = {0x1041, 0x2042, 0x3043, 0x0000};
    for (uint32_t k = 0; k < 4; ++k) h.ram.w16(entry + 2 * k, name[k]);
    h.ram.w32(entry + 8, 0x00123450);
    h.ram.w16(text::ranking_line_index, 0x1802);
    h.ram.w16(text::ranking_rank_number, 0);
    draw_ranking_line();
    EXPECT_EQ(h.ram.r16(text::ranking_line_index), 0x1803u);
    EXPECT_TRUE(big_c_at(5, 40, 0x31, 0x1000));
    EXPECT_EQ(cell(7, 40), 0x0111u);
    EXPECT_EQ(cell(8, 40), 0x0112u);
    EXPECT_TRUE(big_c_at(11, 40, 0x41, 0x1000));
    EXPECT_TRUE(big_c_at(13, 40, 0x42, 0x2000));
    EXPECT_TRUE(big_c_at(15, 40, 0x43, 0x3000));
}

TEST(TextRanking, HoldRollAndFinalHold) {
    SyntheticRom rom;
    // Roll entries: texts at even offsets, 0 (a further ranking line) at odd ones.
    for (uint32_t i = 0; i < 20; ++i) rom.put32(0x06A8EC + 4 * i, i % 2 ? 0 : 0x06B000);
    for (uint32_t i = 20; i < 40; ++i) rom.put32(0x06A8EC + 4 * i, 0x06B000); // never reached
    put_words(rom, 0x06B000, {0x0041, 0x0000});
    rom.put8(0x06AC52, 9); // one colour step of 10 frames, repeated
    RoutineHarness h(rom, false);
    h.ram.w16(fixed_scroll_1_y, 0x06BF);
    h.ram.w16(text::ranking_timer, 64);
    h.ram.w8(text::ranking_phase, 0);
    h.ram.w16(text::ranking_roll_offset, 0);
    h.ram.w16(text::ranking_roll_column, 62);
    h.ram.w16(text::ranking_line_index, 15);
    h.ram.w16(text::ranking_rank_number, 0);
    int roll_start = 0, roll_end = 0, boundaries = 0, first_print = 0;
    uint16_t last = 0x06BF;
    for (int frame = 1; frame <= 576 + 128; ++frame) {
        step_ranking_screen();
        uint8_t phase = h.ram.r8(text::ranking_phase);
        if ((phase & 1) && !roll_start) roll_start = frame;
        if ((phase & 2) && !roll_end) roll_end = frame;
        uint16_t y = h.ram.r16(fixed_scroll_1_y);
        if ((y & 0xFFF0) != (last & 0xFFF0)) ++boundaries;
        last = y;
        if (!first_print && h.ram.r16(text::ranking_roll_offset) == 4) first_print = frame;
    }
    EXPECT_EQ(roll_start, 65);             // a hold of 64 frames, the roll in the 65th
    EXPECT_EQ(roll_end - roll_start, 511); // one pixel a frame from 0x6BF to 0x4C0
    EXPECT_EQ(h.ram.r16(fixed_scroll_1_y), 0x04C0u);
    EXPECT_EQ(boundaries, 31);
    EXPECT_EQ(first_print, roll_start + 15); // 0x6B0 to 0x6AF
    EXPECT_EQ(h.ram.r16(text::ranking_roll_offset), 0x50u); // 20 of them print
    EXPECT_EQ(h.ram.r16(text::ranking_roll_column), 62u - 40u);
    EXPECT_EQ(h.ram.r16(text::ranking_line_index), 25u); // ten zero entries drew lines
    EXPECT_EQ(h.ram.r16(text::ranking_rank_number), 10u);
    // The final hold: 128 frames so far, the wipe comes on the 129th.
    EXPECT_EQ(h.ram.r16(text::ranking_timer), 0u);
    EXPECT_EQ(h.ram.r8(text::ranking_done), 0u);
    // The colour script's one step of 10 frames.
    EXPECT_EQ(h.ram.r8(text::ranking_colour_pos), 2u);
}

TEST(TextRanking, SpritesFromTheListAndAtLeastOne) {
    for (bool empty : {false, true}) {
        SyntheticRom rom;
        if (!empty) {
            rom.put16(0x06AA66, 0x0123).put16(0x06AA68, 40);
            rom.put16(0x06AA6A, 0x0456).put16(0x06AA6C, 80);
        }
        RoutineHarness h(rom, false);
        place_ranking_sprites();
        EXPECT_EQ(h.ram.r16(0xFEE360), 0x320u);
        EXPECT_EQ(h.ram.r16(0xFEE360 + 0x08), 128u);
        EXPECT_EQ(h.ram.r8(0xFEE360 + 0x17), 0x20u);
        EXPECT_EQ(h.ram.r16(0xFEE360 + 0x26), empty ? 0u : 0x0123u);
        EXPECT_EQ(h.ram.r16(0xFEE360 + 0x60), empty ? 0u : 0x320u);
        EXPECT_EQ(h.ram.r16(0xFEE360 + 0x60 + 0x0C), empty ? 0u : 80u);
        EXPECT_EQ(h.ram.r16(0xFEE360 + 0xC0), 0u);
    }
}

// In the attract cycle the ranking screen follows the demos, runs its phases and hands back
// to the next pass of the attract sequence.
TEST(TextRanking, RunsInTheAttractCycle) {
    SyntheticRom rom = attract_rom();
    ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
    int started = -1, rolling = -1, held = -1, done = -1, next_page = -1;
    uint16_t count_rolling = 0, count_held = 0, line_at_roll = 0;
    for (int frame = 0; frame < 8000 && next_page < 0; ++frame) {
        frame_harness_run(1);
        uint8_t phase = ram_read8(text::ranking_phase);
        if (started < 0 && ram_read16(fixed_scroll_1_y) == 0x06BF &&
            ram_read16(core::fixed_scroll_mode) == 0xFFFF)
            started = frame;
        if (started >= 0 && rolling < 0 && (phase & 1)) {
            rolling = frame;
            count_rolling = ram_read16(core::vblank_count);
            line_at_roll = ram_read16(text::ranking_line_index);
        }
        if (rolling >= 0 && held < 0 && (phase & 2)) {
            held = frame;
            count_held = ram_read16(core::vblank_count);
        }
        if (held >= 0 && done < 0 && (ram_read8(text::ranking_done) & 1)) done = frame;
        if (done >= 0 && ram_read16(text::hud_job_request) == 0xD020) next_page = frame;
    }
    ASSERT_GE(started, 0);
    ASSERT_GT(rolling, started);
    EXPECT_GE(rolling - started, 64);
    EXPECT_LE(rolling - started, 66);
    EXPECT_EQ(line_at_roll, 15u); // the five groups drew lines 0-14, each group to its end
    ASSERT_GT(held, rolling);
    EXPECT_EQ(uint16_t(count_held - count_rolling), 511u); // handed-over frames of the roll
    ASSERT_GT(done, held);
    EXPECT_GE(done - held, 128 + 37); // the final hold and the wipe
    EXPECT_LE(done - held, 128 + 37 + 4);
    EXPECT_GT(next_page, done);
    EXPECT_EQ(ram_read16(fixed_scroll_1_y), 0u); // the scroll registers were reset
}
