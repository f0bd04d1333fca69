// The blinking message and the game-over text.
#include <gtest/gtest.h>

#include "game/playfield/playfield.h"
#include "game/core/core.h"
#include "game/text/text.h"
#include "game/types/t04ccca/t04ccca.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

TEST(TextMessages, BlinkMessageFollowsTheSlowPhase) {
    // The ROM and harness are fresh in each test, so no cell, cursor or request carries over from
    // another case.
    SyntheticRom rom = hud_rom();
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    // Each phase has its own text: 0xFF gives two characters under attribute 0x1000, and 0 gives
    // one under 0x2000. The cursor row ends just below the text, at 7 + 2 = 9 and then 7 + 1 = 8.
    h.ram.w8(text::blink_phase_slow, 0xFF);
    print_blink_message();
    EXPECT_EQ(small_chars(7, 9, 2, 0x1000), (std::vector<std::string>{"a41", "a41"}));
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 9u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 9u);
    h.ram.w8(text::blink_phase_slow, 0x00);
    print_blink_message();
    EXPECT_EQ(small_chars(7, 9, 1, 0x2000), (std::vector<std::string>{"a42"}));
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 8u);

    fill_cells(0xEEEE);
    h.ram.w16(core::hud_jobs_hold, 1);
    // The cursor starts away from the message's column 9, so a held call that still moved it would
    // show.
    set_cursor(h, 1, 2);
    print_blink_message();
    EXPECT_EQ(cells_not(0xEEEE), 0);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 1u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 2u);
    show_timer_message(); // no hold test
    EXPECT_EQ(small_chars(7, 9, 1, 0x2000), (std::vector<std::string>{"a42"}));
}

TEST(TextMessages, BlinkMessageAsAJobLeavesTheCursor) {
    SyntheticRom rom = hud_rom();
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    // Bit 0 of the request word selects the message. It is still set after the run, so the request
    // is not used up by being served.
    h.ram.w16(text::hud_job_request, 0x0001);
    set_cursor(h, 30, 60);
    run_vblank_jobs();
    EXPECT_EQ(small_chars(7, 9, 1, 0x2000), (std::vector<std::string>{"a42"}));
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 30u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 60u);
    EXPECT_EQ(h.ram.r16(text::hud_job_request), 0x0001u);
}

TEST(TextMessages, GameOverText) {
    SyntheticRom rom = hud_rom();
    // A big glyph is four words, 8 bytes, indexed by the low byte of the text word: 0x3047 selects
    // glyph 0x47 and adds attribute 0x3000, so tile 0x0801 is laid as 0x3801.
    put_words(rom, text::font_big_c + 8 * 0x47, {0x0801, 0x0802, 0x0803, 0x0804});
    put_words(rom, text::game_over_text, {0x3047, 0x0000});
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    // Each request byte starts with an unrelated bit set. The call must add its own and keep
    // these: 0x01 becomes 0x11 and 0x40 becomes 0x48.
    h.ram.w8(text::hud_job_request + 2, 0x01);
    h.ram.w8(text::hud_job_request + 3, 0x40);
    show_game_over_text();
    for (uint32_t r = 11; r <= 19; ++r)
        for (uint32_t k = 12; k <= 13; ++k) EXPECT_EQ(cell(r, k), 0u) << r << "," << k;
    EXPECT_EQ(cell(7, 16), 0x3801);
    EXPECT_EQ(cell(7, 17), 0x3802);
    EXPECT_EQ(cell(8, 16), 0x3803);
    EXPECT_EQ(cell(8, 17), 0x3804);
    // Nine rows of two cleared cells make 18, and the one glyph adds its 2 by 2 tiles; no other
    // cell may change.
    EXPECT_EQ(cells_not(0xEEEE), 18 + 4);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(h.ram.r16(text::player_message_timers + 2 * i), 1023u);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2), 0x11u);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 3), 0x48u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 9u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 16u);
}

} // namespace
