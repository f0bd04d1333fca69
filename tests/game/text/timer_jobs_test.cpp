// The big-digit time jobs, the time-out text, the boss gauge, the credit display and the
// palette fade and scroll-table jobs.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/text/text.h"
#include "game/types/t04ccca/t04ccca.h"
#include "tests/game/text/hud_support.h"

using namespace text_test;
using namespace hud_test;

namespace {

constexpr uint32_t big_digits = 0x06FFFC;

SyntheticRom timer_rom() {
    SyntheticRom rom;
    plant_blocks(rom, big_digits, 10, 6);
    plant_list(rom, 0x06D650, 2, 0x0101); // the gauge head
    plant_small_a(rom, {0x41});
    put_words(rom, 0x06E59E, {0x1041, 0x1041, 0}); // the time-out text
    return rom;
}

bool big_digit_at(uint32_t row, uint32_t digit) {
    return block_at(row, 34, 2, 3, big_digits, digit);
}

} // namespace

TEST(TextTimerJobs, BigDigits) {
    SyntheticRom rom = timer_rom();
    RoutineHarness h(rom, false);
    h.ram.w16(flow::time_left, 0x0150);
    draw_time_left_3_digits();
    EXPECT_TRUE(big_digit_at(23, 1));
    EXPECT_TRUE(big_digit_at(25, 5));
    EXPECT_TRUE(big_digit_at(27, 0));
    draw_time_left_2_digits();
    EXPECT_TRUE(big_digit_at(14, 5));
    EXPECT_TRUE(big_digit_at(16, 0));
    h.ram.w16(flow::time_left, 0x0007);
    draw_time_left_3_digits();
    EXPECT_TRUE(big_digit_at(23, 0)); // no leading blanks
    EXPECT_TRUE(big_digit_at(25, 0));
    EXPECT_TRUE(big_digit_at(27, 7));
    // The event seconds are binary, converted first, and share rows 14-17.
    h.ram.w16(text::event_seconds, 38);
    draw_event_seconds();
    EXPECT_TRUE(big_digit_at(14, 3));
    EXPECT_TRUE(big_digit_at(16, 8));
    EXPECT_EQ(h.ram.r32(text::bcd_print_value), 0x00000038u);
}

TEST(TextTimerJobs, TimeOutTextOnlyWhileTheFlagIsSet) {
    SyntheticRom rom = timer_rom();
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    set_cursor(h, 3, 4);
    show_time_out_text();
    EXPECT_EQ(cells_not(0x7777), 0);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 3u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 4u);
    h.ram.w16(flow::time_out_flag, 0xFF00);
    show_time_out_text();
    EXPECT_EQ(small_chars(12, 12, 2, 0x1000), (std::vector<std::string>{"a41", "a41"}));
}

TEST(TextTimerJobs, BossGaugeCells) {
    struct Case {
        uint16_t tiles, eighths;
        uint16_t partial; // the cell at index `tiles`
    } cases[] = {{15, 8, 0x237C}, {3, 5, 0x2379}, {0, 0, 0x2374}};
    for (const Case& c : cases) {
        SyntheticRom rom = timer_rom();
        RoutineHarness h(rom, false);
        h.ram.w16(core::boss_gauge_tiles, c.tiles);
        h.ram.w16(core::boss_gauge_eighths, c.eighths);
        draw_boss_gauge();
        EXPECT_TRUE(list_at(1, 36, 2, 0x0101));
        for (uint16_t k = 0; k < 16; ++k) {
            uint16_t want = k < c.tiles ? 0x237C : k == c.tiles ? c.partial : 0x2374;
            EXPECT_EQ(cell(3 + k, 36), want) << c.tiles << " cell " << k;
        }
        EXPECT_EQ(cell(19, 36), 0x236Au);
    }
}

TEST(TextCreditDisplay, CountsInTheCabinetsLayout) {
    struct Case {
        const char* what;
        uint32_t routine, labels; // the display routine the table names, its label list
        bool three, separate;
        std::vector<std::pair<uint32_t, uint32_t>> places; // row, column of each label
    } cases[] = {
        {"shared, two players", 0x06DD9A, 0x06DE10, false, false, {{12, 1}}},
        {"shared, three players", 0x06DD9A, 0x06DE10, true, false, {{12, 4}}},
        {"chutes, two players", 0x06DD9A, 0x06DE10, false, true, {{2, 4}, {22, 4}}},
        {"chutes, three players", 0x06DD9A, 0x06DE10, true, true, {{2, 4}, {12, 4}, {22, 4}}},
        {"second labels, chutes", 0x06DF10, 0x06DF86, true, true, {{2, 4}, {12, 4}, {22, 4}}},
        {"second labels, shared", 0x06DF10, 0x06DF86, false, false, {{12, 1}}},
        {"the fixed label alone", 0x06DD6A, 0x06DD86, true, true, {{20, 32}}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        rom.put32(0x06DD5A + 4, c.routine);
        plant_list(rom, c.labels, 3, 0x0501);
        rom.put32(0x005C52 + 8, 0x005E06);
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        h.ram.w8(core::three_player_cabinet, c.three ? 0xFF : 0);
        h.ram.w8(core::dip_high_inverted, c.separate ? 0x10 : 0);
        h.ram.w16(core::credits, 0x42);
        for (uint32_t i = 0; i < 3; ++i)
            h.ram.w16(core::chute_credits_1 + core::chute_stride * i, uint16_t(0x11 * (i + 1)));
        draw_credit_display();
        int drawn = 0;
        for (size_t n = 0; n < c.places.size(); ++n) {
            auto [row, column] = c.places[n];
            EXPECT_TRUE(list_at(row, column, 3, 0x0501)) << c.what;
            drawn += 3;
            if (c.routine == 0x06DD6A) continue; // a label without a count
            uint32_t value = c.separate ? 0x11 * (n + 1) : 0x42;
            uint16_t attribute = uint16_t(c.separate ? 0x1000 * n : 0x1000);
            EXPECT_EQ(cell(row + 3, column), 0x30 + (value >> 4) + attribute) << c.what;
            EXPECT_EQ(cell(row + 4, column), 0x30 + (value & 15) + attribute) << c.what;
            drawn += 2;
        }
        EXPECT_EQ(cells_not(0x7777), drawn) << c.what;
        EXPECT_EQ(bus_read16(0x204408), 0u) << c.what; // one credit per start: left alone
    }
}

TEST(TextCreditDisplay, TwoCreditsSettingAndTheHold) {
    SyntheticRom rom;
    rom.put32(0x06DD5A + 8, 0x06E59C); // draws nothing
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    h.ram.w8(core::dip_low_inverted, 0x80);
    h.ram.w16(core::hud_jobs_hold, 0xFFFF);
    draw_credit_display();
    EXPECT_EQ(bus_read16(0x204408), 0xFFFCu); // written even while the jobs are held
    h.ram.w16(core::hud_jobs_hold, 0);
    bus_write16(0x204408, 0x1234);
    draw_credit_display();
    EXPECT_EQ(bus_read16(0x204408), 0xFFFCu);
    EXPECT_EQ(cells_not(0x7777), 0);
}

TEST(TextFade, ComponentsLoseAThirtySecondDownToThirtyOne) {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 4; ++i) rom.put32(0x06CE9E + 4 * i, 0x06CEAE); // every step: one bank
    rom.put32(0x06CE9E + 4 * 1, 0x000100); // no known step
    RoutineHarness h(rom, false);
    bus_write16(0x380400, 0x00FF);            // components 255,
    bus_write16(0x380402, 0x1F64);            // 31 and 100
    bus_write16(0x3807FC, 0x0020);            // the block's last entry
    bus_write16(0x3807FE, 0x4000);
    bus_write16(0x380800, 0x00FF);            // the next block is not faded
    bus_write16(0x380C00, 0x0012);
    bus_write16(0x380C02, 0x3456);
    h.ram.w16(text::hud_anim_counter, 0);
    fade_palette_step();
    EXPECT_EQ(bus_read16(0x380400), 0x00F8u); // 255 - 7
    EXPECT_EQ(bus_read16(0x380402), 0x1F61u); // 31 stays, 100 - 3
    EXPECT_EQ(bus_read16(0x3807FC), 0x001Fu); // 32 - 1
    EXPECT_EQ(bus_read16(0x3807FE), 0x3E00u);
    EXPECT_EQ(bus_read16(0x380800), 0x00FFu);
    EXPECT_EQ(bus_read16(0x380C00), 0u);
    EXPECT_EQ(bus_read16(0x380C02), 0u);
    for (int i = 0; i < 200; ++i) fade_palette_bank(0x380400);
    EXPECT_EQ(bus_read16(0x380400), 0x001Fu);
    // A step address the table does not know fades nothing but still clears entry 768.
    bus_write16(0x380C00, 0x0012);
    bus_write16(0x380404, 0x00FF);
    h.ram.w16(text::hud_anim_counter, 1);
    fade_palette_step();
    EXPECT_EQ(bus_read16(0x380404), 0x00FFu);
    EXPECT_EQ(bus_read16(0x380C00), 0u);
}

TEST(TextFade, EachStepFadesItsBlocks) {
    // The first entry of every 1 KB block of the palette, faded blocks and the never-faded ones.
    constexpr uint32_t blocks[] = {0x380000, 0x380400, 0x380800, 0x381000,
                                   0x381400, 0x381800, 0x381C00};
    struct Case {
        uint32_t step;
        bool faded[7];
    } cases[] = {
        {0x06CEAE, {false, true, false, false, false, false, false}},
        {0x06CEBA, {false, false, true, false, false, false, false}},
        {0x06CEC6, {false, false, false, true, true, false, false}},
        {0x06CEDC, {false, false, false, false, false, true, false}},
        {0x06CEB0, {false, false, false, false, false, false, false}}, // no step there
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        rom.put32(0x06CE9E + 4 * 2, c.step);
        RoutineHarness h(rom, false);
        for (uint32_t b : blocks) bus_write16(b, 0x00FF);
        h.ram.w16(text::hud_anim_counter, 6); // AND 3: the third step of the table
        fade_palette_step();
        for (uint32_t i = 0; i < 7; ++i)
            EXPECT_EQ(bus_read16(blocks[i]), c.faded[i] ? 0x00F8u : 0x00FFu)
                << std::hex << c.step << " block " << blocks[i];
    }
}

// Each column entry costs move.b -(a2),d0 10, the two addq.l 8 + 8 and its dbf (10, 14 the
// last); an enabled entry goes on past the beq.s (8) to move.w (a0),(a1) 12 and jumps past the
// clear (bra.s 10), a disabled one takes the beq.s (10) to clr.w (a1) 12. Each layer loads its
// three lea 12 and moveq #23,d7 4; one rts 16 ends the job.
TEST(TextScrollTables, ColumnCopyChargesTheJumpPastTheClear) {
    constexpr uint64_t enabled = 8 + 12 + 10, disabled = 10 + 12;
    constexpr uint64_t entry = 10 + 8 + 8;
    constexpr uint64_t loop = 23 * 10 + 14;
    struct Case {
        const char* name;
        uint32_t enabled_entries;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"all enabled", 24, 2 * (12 + 12 + 12 + 4 + 24 * (entry + enabled) + loop) + 16},
        {"none enabled", 0, 2 * (12 + 12 + 12 + 4 + 24 * (entry + disabled) + loop) + 16},
        {"first five enabled", 5,
         2 * (12 + 12 + 12 + 4 + 24 * entry + 5 * enabled + 19 * disabled + loop) + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        for (uint32_t i = 0; i < 24; ++i)
            h.ram.w8(text::column_wave_enables + 23 - i, i < c.enabled_entries ? 1 : 0);
        h.mark();
        copy_wave_to_column_scroll();
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
    }
}

TEST(TextScrollTables, ColumnAndRowCopies) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    for (uint32_t i = 0; i < 48; ++i)
        h.ram.w32(wave_row_offsets + 4 * i, 0x01000000u * (i + 1) + 0x5555);
    for (uint32_t i = 0; i < 24; ++i) h.ram.w8(text::column_wave_enables + 23 - i, i % 3 ? 1 : 0);
    for (uint32_t layer : {0x20C000u, 0x20E000u})
        for (uint32_t i = 0; i < 24; ++i) bus_write16(layer + 0x450 + 2 * i, 0x7777);
    copy_wave_to_column_scroll();
    for (uint32_t layer : {0x20C000u, 0x20E000u})
        for (uint32_t i = 0; i < 24; ++i)
            EXPECT_EQ(bus_read16(layer + 0x450 + 2 * i), i % 3 ? 0x0100u * (i + 1) : 0u) << i;
    copy_row_scroll_table();
    for (uint32_t layer : {0x20C000u, 0x20E000u})
        for (uint32_t i = 0; i < 32; ++i)
            EXPECT_EQ(bus_read16(layer + 2 * i), h.ram.r16(wave_row_offsets + 2 * i)) << i;
}
