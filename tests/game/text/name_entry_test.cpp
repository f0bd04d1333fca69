// The ranking name entry: the search at the start, the insertion at the end, the stick and
// button steps, the timer, and the refusal of a player who only ties the last entries.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/players/player_record.h"
#include "game/text/text.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

constexpr uint32_t record = 0xFF2800, slot = 0xFEC620;
// Table 0 (six entries) is the first of ranking_table and ranks the score; tables 1-5 (three
// entries each) follow and rank round result longs.
constexpr uint32_t table_address(uint32_t i) {
    return core::ranking_table + (i == 0 ? 0 : 96 + 48 * (i - 1));
}
constexpr uint32_t entries(uint32_t i) { return i == 0 ? 6 : 3; }
constexpr uint16_t value_offset(uint32_t i) {
    return uint16_t(i == 0 ? player_record::score : player_record::round_results + 4 * (i - 1));
}

SyntheticRom entry_rom() {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 6; ++i) {
        rom.put32(0x06AE88 + 4 * i, table_address(i));
        rom.put16(0x06AEA2 + 4 * i, value_offset(i));
    }
    for (uint32_t c = 0; c < 31; ++c) rom.put8(0x06A42A + c, uint8_t(0x41 + c));
    rom.put8(0x06A42A + 26, 0x10); // the blank code's character is below 0x20
    return rom;
}

// Table 0: 0x500000, 0x400000, 0x300000, 0x200000, 0x100000, 0x050000 under names "N0".."N5";
// the other tables 0x900000 and down, beyond the player's values.
void fill_tables(const RoutineHarness& h) {
    static const uint32_t table0[6] = {0x500000, 0x400000, 0x300000, 0x200000, 0x100000, 0x050000};
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t k = 0; k < entries(i); ++k) {
            uint32_t e = table_address(i) + 16 * k;
            h.ram.w16(e, uint16_t(0x2030 + k));
            h.ram.w16(e + 2, uint16_t(0x2040 + i));
            h.ram.w16(e + 4, 0x2020);
            h.ram.w16(e + 6, 0);
            h.ram.w32(e + 8, i == 0 ? table0[k] : 0x900000 - 0x100000 * k);
            h.ram.w32(e + 12, 0xABCD0000 + 16 * i + k);
        }
}

void start_player(const RoutineHarness& h, uint32_t score) {
    h.ram.w16(slot, 4);
    h.ram.w16(slot + 0x02, 4);
    h.ram.w8(record, player_flag::name_entry);
    h.ram.w32(record + player_record::score, score);
    for (uint32_t r = 0; r < 5; ++r) h.ram.w32(record + player_record::round_results + 4 * r, 0);
}

void call(const RoutineHarness& h, uint8_t input) {
    h.ram.w8(record + player_record::entry_input, input);
    update_player_status(slot, record);
}

} // namespace

TEST(TextNameEntry, ABetterScoreIsEnteredAndInserted) {
    SyntheticRom rom = entry_rom();
    RoutineHarness h(rom, false);
    fill_tables(h);
    start_player(h, 0x350000);
    call(h, 0);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_rank_code), 6u);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_flags), 0x03u);
    EXPECT_EQ(h.ram.r16(record + player_record::entry_timer), 0x0800u);
    EXPECT_EQ(h.ram.r32(record + player_record::entry_codes), 0x001A1A00u);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2) & 1, 1u);
    EXPECT_EQ(h.ram.r8(record) & player_flag::drop_out, 0u);
    // Stick down held from the start: 0 steps to 30 on the 6th call and to 29 on the 14th.
    for (int n = 1; n <= 14; ++n) {
        call(h, 0x04);
        uint8_t want = n < 6 ? 0 : n < 14 ? 30 : 29;
        ASSERT_EQ(h.ram.r8(record + player_record::entry_letter), want) << n;
    }
    EXPECT_EQ(h.ram.r8(record + player_record::entry_codes), 29u);
    // A button on code 29 ends the entry in this call and stores the values.
    call(h, 0x10);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_flags), 0u);
    EXPECT_EQ(h.ram.r8(record) & player_flag::drop_out, player_flag::drop_out);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2) & 1, 0u);
    // Entries 2-4 moved to 3-5, the old last lost, the player at 2.
    static const uint32_t after[6] = {0x500000, 0x400000, 0x350000, 0x300000, 0x200000, 0x100000};
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(h.ram.r32(core::ranking_table + 16 * k + 8), after[k]) << k;
    uint32_t e = core::ranking_table + 32;
    EXPECT_EQ(h.ram.r16(e), 0x2000u | (0x41 + 29));
    EXPECT_EQ(h.ram.r16(e + 2), 0x0020u); // the blank's character below 0x20
    EXPECT_EQ(h.ram.r16(e + 4), 0x0020u);
    EXPECT_EQ(h.ram.r16(e + 6), 0u);
    EXPECT_EQ(h.ram.r32(e + 12), 0xABCD0002u); // the moved entry's last bytes stay
    EXPECT_EQ(h.ram.r16(core::ranking_table + 48), 0x2032u); // old entry 2, now 3
    EXPECT_EQ(h.ram.r32(core::ranking_table + 48 + 12), 0xABCD0002u);
    EXPECT_EQ(h.ram.r16(core::ranking_table + 80), 0x2034u); // old entry 4, now the last
    // The other tables are untouched.
    EXPECT_EQ(h.ram.r32(table_address(1) + 8), 0x900000u);
}

TEST(TextNameEntry, TiesWithTheLastEntriesAreRefusedAndDropOutInTheSameFrame) {
    SyntheticRom rom = entry_rom();
    RoutineHarness h(rom, false);
    fill_tables(h);
    start_player(h, 0x050000);
    for (uint32_t r = 0; r < 5; ++r)
        h.ram.w32(record + player_record::round_results + 4 * r, 0x700000);
    fill_cells(0x7777);
    h.ram.w8(players::joined_players_mask, 0x01);
    run_player_status_steps();
    EXPECT_EQ(h.ram.r8(record + player_record::entry_rank_code), 0xFFu);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_flags), 0u);
    EXPECT_EQ(h.ram.r8(record), 0u);               // dropped out in this frame
    EXPECT_EQ(h.ram.r16(slot), 0u);                // the character slot freed
    EXPECT_EQ(h.ram.r8(players::joined_players_mask), 0u);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2), 0u);
    EXPECT_EQ(cells_not(0x7777), 0); // no title
    EXPECT_EQ(h.ram.r32(core::ranking_table + 80 + 8), 0x050000u);
}

TEST(TextNameEntry, ATieIsStoredWhereAnotherTableTookTheValue) {
    SyntheticRom rom = entry_rom();
    RoutineHarness h(rom, false);
    fill_tables(h);
    start_player(h, 0x450000);                               // takes table 0 at entry 1
    h.ram.w32(record + player_record::round_results, 0x700000);         // ties table 1's last entry
    h.ram.w32(record + player_record::round_results + 4, 0x750000);     // beats table 2's last only
    call(h, 0);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_rank_code), 9u - 4u);
    // No input: the entry ends on the 2,049th call after the first.
    for (int n = 1; n <= 2048; ++n) call(h, 0);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_flags), 0x01u);
    call(h, 0);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_flags), 0u);
    EXPECT_EQ(h.ram.r32(core::ranking_table + 16 + 8), 0x450000u);
    // Table 1's last entry gets the name, its value unchanged; table 2's last is replaced.
    uint32_t last1 = table_address(1) + 32, last2 = table_address(2) + 32;
    EXPECT_EQ(h.ram.r16(last1), 0x2041u); // code 0
    EXPECT_EQ(h.ram.r32(last1 + 8), 0x700000u);
    EXPECT_EQ(h.ram.r16(table_address(1) + 16), 0x2031u); // nothing moved
    EXPECT_EQ(h.ram.r32(last2 + 8), 0x750000u);
    EXPECT_EQ(h.ram.r32(table_address(2) + 16 + 8), 0x800000u);
}

TEST(TextNameEntry, ButtonsAcceptDeleteAndEnd) {
    struct Case {
        const char* what;
        uint8_t place, letter;
        uint32_t codes_before;
        uint32_t codes_after;
        uint8_t place_after, finished;
    } cases[] = {
        {"delete at place 0", 0, 30, 0x1E1A1A00, 0x001A1A00, 0, 0},
        {"delete at place 2", 2, 30, 0x0305 << 16 | 0x1E00, 0x0300'1A00, 1, 0},
        {"accept at place 0", 0, 7, 0x071A1A00, 0x07001A00, 1, 0},
        {"accept at place 2 ends", 2, 9, 0x03040900, 0x03040900, 2, 1},
        {"end code at place 0", 0, 29, 0x1D1A1A00, 0x1D1A1A00, 0, 1},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = entry_rom();
        RoutineHarness h(rom, false);
        h.ram.w8(record + player_record::entry_position, c.place);
        h.ram.w8(record + player_record::entry_letter, c.letter);
        h.ram.w32(record + player_record::entry_codes, c.codes_before);
        h.ram.w8(record + player_record::entry_flags, 0x01);
        h.ram.w8(record + player_record::entry_input, 0x20);
        handle_name_button(record, c.place);
        EXPECT_EQ(h.ram.r32(record + player_record::entry_codes), c.codes_after) << c.what;
        EXPECT_EQ(h.ram.r8(record + player_record::entry_position), c.place_after) << c.what;
        EXPECT_EQ(h.ram.r8(record + player_record::entry_flags), c.finished ? 0x07u : 0x03u)
            << c.what;
    }
}

// Up steps through the codes 0-30: 29 goes to the delete code 30, and only 30 wraps to 0.
TEST(TextNameEntry, UpReachesTheDeleteCodeBeforeItWraps) {
    const struct {
        uint8_t letter, after;
    } cases[] = {{29, 30}, {30, 0}};
    for (const auto& c : cases) {
        SyntheticRom rom = entry_rom();
        RoutineHarness h(rom, false);
        h.ram.w8(record + player_record::entry_repeat, 15); // the next call steps
        h.ram.w8(record + player_record::entry_letter, c.letter);
        h.ram.w8(record + player_record::entry_input, 0x08); // up
        uint32_t place = 0;
        step_name_letter(record, place);
        EXPECT_EQ(h.ram.r8(record + player_record::entry_letter), c.after) << int(c.letter);
        EXPECT_EQ(h.ram.r8(record + player_record::entry_repeat), 8u) << int(c.letter);
    }
}

TEST(TextNameEntry, StickRepeatAndWrap) {
    SyntheticRom rom = entry_rom();
    RoutineHarness h(rom, false);
    h.ram.w8(record + player_record::entry_repeat, 11); // at rest
    h.ram.w8(record + player_record::entry_letter, 30);
    h.ram.w8(record + player_record::entry_input, 0x08); // up
    uint32_t place = 0;
    for (int n = 1; n <= 5; ++n) step_name_letter(record, place);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_letter), 0u); // 30 wraps to 0 on the 5th call
    EXPECT_EQ(h.ram.r8(record + player_record::entry_repeat), 8u);
    h.ram.w8(record + player_record::entry_input, 0x0C); // both: down wins
    for (int n = 1; n <= 8; ++n) step_name_letter(record, place);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_letter), 30u);
    h.ram.w8(record + player_record::entry_input, 0);
    step_name_letter(record, place);
    EXPECT_EQ(h.ram.r8(record + player_record::entry_repeat), 11u);
}

TEST(TextNameEntry, StickStepsWrapAtBothEnds) {
    struct Case {
        uint8_t input, letter, want;
    } cases[] = {
        {0x04, 1, 0}, {0x04, 0, 30}, // down: below 0 becomes 30
        {0x08, 29, 30}, {0x08, 30, 0}, // up: above 30 becomes 0
    };
    for (const Case& c : cases) {
        SyntheticRom rom = entry_rom();
        RoutineHarness h(rom, false);
        h.ram.w8(record + player_record::entry_repeat, 15); // the step comes in this call
        h.ram.w8(record + player_record::entry_letter, c.letter);
        h.ram.w8(record + player_record::entry_input, c.input);
        uint32_t place = 0;
        step_name_letter(record, place);
        EXPECT_EQ(h.ram.r8(record + player_record::entry_letter), c.want)
            << int(c.input) << " " << int(c.letter);
        EXPECT_EQ(h.ram.r8(record + player_record::entry_codes), c.want)
            << int(c.input) << " " << int(c.letter);
    }
}

TEST(TextNameEntry, TheSearchComparesUnsigned) {
    // Entry 0 with bit 31 set stays above the value; entry 1 is below it.
    struct Case {
        uint32_t first;
        uint32_t left;
    } cases[] = {{0x90000000, 0}, {0x70000000, 0}, {0x00100000, 1}};
    for (const Case& c : cases) {
        SyntheticRom rom = entry_rom();
        RoutineHarness h(rom, false);
        const uint32_t table = core::ranking_table;
        h.ram.w32(table + 8, c.first);
        h.ram.w32(table + 16 + 8, 0x00100000);
        uint32_t count = 1;
        EXPECT_TRUE(search_ranking_table(count, 0x00200000, table)) << std::hex << c.first;
        EXPECT_EQ(count & 0xFFFF, c.left) << std::hex << c.first;
    }
}

TEST(TextNameEntry, AllSixTablesAreStored) {
    // Round results 4 and 5 beat the first entries of tables 4 and 5.
    SyntheticRom rom = entry_rom();
    RoutineHarness h(rom, false);
    fill_tables(h);
    start_player(h, 0x010000);
    h.ram.w32(record + player_record::round_results + 12, 0x950000);
    h.ram.w32(record + player_record::round_results + 16, 0x960000);
    store_player_rankings(record);
    EXPECT_EQ(h.ram.r32(table_address(4) + 8), 0x950000u);
    EXPECT_EQ(h.ram.r32(table_address(5) + 8), 0x960000u);
    EXPECT_EQ(h.ram.r32(table_address(5) + 16 + 8), 0x900000u); // moved down one place
    EXPECT_EQ(h.ram.r8(record + player_record::entry_rank_code), 9u - 2u);
}
