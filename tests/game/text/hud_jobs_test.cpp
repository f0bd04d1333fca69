/*
 * Runs the per-frame HUD pass, run_vblank_jobs, against work RAM prepared by each test and checks
 * what it leaves behind. Bits of the request words choose the jobs: some are cleared once served,
 * others stay set and run again in the next pass. The blink timers and the animation counter
 * advance without a request, and a hold word stops the whole pass.
 */
#include <gtest/gtest.h>

#include "game/playfield/playfield.h"
#include "game/core/core.h"
#include "game/text/text.h"
#include "game/types/t04ccca/t04ccca.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

// The request 0x8800 joins 0x8000, the clear, with 0x0800, the status line; only the second is
// still set afterwards. The timers and counters start from odd values so that the reset shows: the
// animation counter ends at 1, not 0x1235. Printing the status line must not move the cursor for
// other code, so its position is put back.
TEST(TextHudJobs, ClearPassResetsTheTimersAndRestoresTheCursor) {
    SyntheticRom rom = hud_rom();
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    h.ram.w16(text::hud_job_request, 0x8800); // clear the text layer, the status line
    h.ram.w16(text::hud_job_request + 2, 0x0102);
    h.ram.w8(text::blink_timer_slow, 7);
    h.ram.w8(text::blink_phase_slow, 0x00);
    h.ram.w8(text::blink_timer_fast, 3);
    h.ram.w8(text::blink_phase_fast, 0x00);
    h.ram.w16(text::hud_anim_counter, 0x1234);
    h.ram.w16(text::frames_since_score_change, 99);
    set_cursor(h, 17, 33);
    h.ram.w16(0xFEC620, 4); // player 1 has a character: the status line prints the score
    run_vblank_jobs();
    // Only the status line, drawn after the clear, leaves cells in columns 37-39; the score
    // is printed in the same pass.
    int outside = 0;
    // The layer was filled with 0xEEEE, so a cell the clear missed counts here as not zero.
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t column = 0; column < 37; ++column) outside += cell(row, column) != 0;
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(small_chars(1, 37, 9, 0),
              (std::vector<std::string>{"a24", "a30", "a30", "a30", "a30", "a30", "a30", "a30",
                                        "a30"}));
    EXPECT_EQ(h.ram.r16(text::hud_job_request), 0x0800u); // the clear is one-shot
    EXPECT_EQ(h.ram.r16(text::hud_job_request + 2), 0x0102u);
    EXPECT_EQ(h.ram.r8(text::blink_timer_slow), 31u);
    EXPECT_EQ(h.ram.r8(text::blink_phase_slow), 0xFFu);
    EXPECT_EQ(h.ram.r8(text::blink_timer_fast), 15u);
    EXPECT_EQ(h.ram.r8(text::blink_phase_fast), 0xFFu);
    EXPECT_EQ(h.ram.r16(text::hud_anim_counter), 1u);
    EXPECT_EQ(h.ram.r16(text::frames_since_score_change), 1u);
    EXPECT_EQ(h.ram.r16(core::hud_jobs_hold), 0u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 17u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 33u);
    EXPECT_EQ(h.ram.r16(text::saved_cursor_row), 17u);
    EXPECT_EQ(h.ram.r16(text::saved_cursor_col), 33u);
}

// The request asks for the clear and both line wipe changes, and a slow timer of 0 would flip its
// phase in a running pass. The saved cursor row keeps 0x55 instead of taking 3, so not even the
// cursor is saved under hold.
TEST(TextHudJobs, HoldStopsEverything) {
    SyntheticRom rom = hud_rom();
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    h.ram.w16(core::hud_jobs_hold, 0xFFFF);
    h.ram.w16(text::hud_job_request, 0xE001);
    h.ram.w8(line_wipe::line_wipe_state, 8);
    h.ram.w8(text::blink_timer_slow, 0);
    h.ram.w16(text::hud_anim_counter, 5);
    set_cursor(h, 3, 4);
    h.ram.w16(text::saved_cursor_row, 0x55);
    run_vblank_jobs();
    EXPECT_EQ(cells_not(0xEEEE), 0);
    EXPECT_EQ(h.ram.r16(text::hud_job_request), 0xE001u);
    EXPECT_EQ(h.ram.r8(line_wipe::line_wipe_state), 8u);
    EXPECT_EQ(h.ram.r8(text::blink_timer_slow), 0u);
    EXPECT_EQ(h.ram.r8(text::blink_phase_slow), 0u);
    EXPECT_EQ(h.ram.r16(text::hud_anim_counter), 5u);
    EXPECT_EQ(h.ram.r16(text::saved_cursor_row), 0x55u);
}

// Bit 0x4000 sets the wipe state to 0 and bit 0x2000 sets it to 12; with both, 12 wins. Both bits
// are consumed, while 0x1000 stays and leaves the state alone: 0x7000 becomes 0x1000.
TEST(TextHudJobs, LineWipeRequests) {
    struct Case {
        uint16_t request;
        uint8_t state_before, state_after;
        uint16_t request_after;
    } cases[] = {
        {0x4000, 8, 0, 0x0000}, {0x2000, 4, 12, 0x0000}, {0x6000, 4, 12, 0x0000},
        {0x7000, 4, 12, 0x1000}, {0x1000, 4, 4, 0x1000},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = hud_rom();
        RoutineHarness h(rom, false);
        h.ram.w16(text::hud_job_request, c.request);
        h.ram.w8(line_wipe::line_wipe_state, c.state_before);
        run_vblank_jobs();
        EXPECT_EQ(h.ram.r8(line_wipe::line_wipe_state), c.state_after) << std::hex << c.request;
        EXPECT_EQ(h.ram.r16(text::hud_job_request), c.request_after) << std::hex << c.request;
    }
}

TEST(TextHudJobs, BlinkPhasesFlipEvery32And16Runs) {
    SyntheticRom rom = hud_rom();
    RoutineHarness h(rom, false);
    // With full timers the slow phase stays 0x00 for runs 1 to 31, flips to 0xFF in run 32 and
    // back in run 64, where the timer is reloaded with 31.
    h.ram.w8(text::blink_timer_slow, 31);
    h.ram.w8(text::blink_timer_fast, 15);
    for (int run = 1; run <= 64; ++run) {
        run_vblank_jobs();
        uint8_t slow = ((run / 32) & 1) ? 0xFF : 0x00;
        uint8_t fast = ((run / 16) & 1) ? 0xFF : 0x00;
        EXPECT_EQ(h.ram.r8(text::blink_phase_slow), slow) << run;
        EXPECT_EQ(h.ram.r8(text::blink_phase_fast), fast) << run;
    }
    EXPECT_EQ(h.ram.r8(text::blink_timer_slow), 31u);
    EXPECT_EQ(h.ram.r16(text::hud_anim_counter), 64u);
    // From 0 the first run flips.
    h.ram.w8(text::blink_timer_slow, 0);
    h.ram.w8(text::blink_timer_fast, 0);
    // After 64 runs both phases are back at 0x00, so one flip reads 0xFF.
    run_vblank_jobs();
    EXPECT_EQ(h.ram.r8(text::blink_phase_slow), 0xFFu);
    EXPECT_EQ(h.ram.r8(text::blink_phase_fast), 0xFFu);
    EXPECT_EQ(h.ram.r8(text::blink_timer_slow), 31u);
    EXPECT_EQ(h.ram.r8(text::blink_timer_fast), 15u);
}

// Only the high word of each long is the scroll; 0xBEEF must not show. Rows 0 to 23 go to words
// 232 to 255 (0x1D0 / 2 = 232) and rows 24 to 47 to words 0 to 23, so word 0 holds 0x0100 + 24 =
// 0x0118. The tables at 0x20C000 and 0x20E000 get the same values.
TEST(TextHudJobs, WaveRowsReachTheBackLayerScroll) {
    SyntheticRom rom = hud_rom();
    RoutineHarness h(rom, false);
    for (uint32_t k = 0; k < 48; ++k)
        h.ram.w32(wave_row_offsets + 4 * k, uint32_t(0x0100 + k) << 16 | 0xBEEF);
    h.ram.w8(text::hud_job_request + 2, 0x80);
    run_vblank_jobs();
    for (uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(bus_read16(0x20C000 + 2 * i), 0x0118 + i) << i;
        EXPECT_EQ(bus_read16(0x20E000 + 2 * i), 0x0118 + i) << i;
        EXPECT_EQ(bus_read16(0x20C1D0 + 2 * i), 0x0100 + i) << i;
        EXPECT_EQ(bus_read16(0x20E1D0 + 2 * i), 0x0100 + i) << i;
    }
    // Word 24, just past the last row, must stay untouched.
    EXPECT_EQ(bus_read16(0x20C030), 0u);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2), 0x80u); // the job keeps running
}

} // namespace
