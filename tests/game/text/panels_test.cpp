// The per-player panels and the fixed player 1 panel: cells in both cabinet layouts, the
// wipe once per clear request, the weapon time, the ball icon and the quarter-rate redraw.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/players/player_record.h"
#include "game/text/text.h"
#include "tests/game/text/hud_support.h"

using namespace text_test;
using namespace hud_test;

namespace {

constexpr uint32_t digit_tables[3] = {0x070024, 0x07004C, 0x070074};
constexpr uint32_t state_icons[3] = {0x0700C4, 0x070104, 0x070144};
constexpr uint32_t ball_icons[3] = {0x0701B0, 0x0701C4, 0x0701D8};
constexpr uint32_t weapon_icons = 0x070184;
constexpr uint32_t zero_texts[3] = {0x0702AC, 0x0702B2, 0x0702B8};

SyntheticRom panel_rom() {
    SyntheticRom rom;
    plant_two_digit_entry(rom);
    for (uint32_t p = 0; p < 3; ++p) {
        plant_blocks(rom, digit_tables[p], 10, 2);
        plant_blocks(rom, state_icons[p], 16, 4);
        plant_blocks(rom, ball_icons[p], 5, 4);
        put_words(rom, zero_texts[p], {uint16_t(0x0041 + p), uint16_t(0x0044 + p), 0});
    }
    plant_blocks(rom, weapon_icons, 11, 8);
    plant_small_a(rom, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46});
    return rom;
}

void player(const RoutineHarness& h, uint32_t i, uint16_t lives, uint16_t balls, uint16_t count,
            uint16_t state, uint16_t weapon) {
    uint32_t slot = players::slot_address(i), record = players::record_address(i);
    h.ram.w16(slot, uint16_t(players::handler_id_of(i)));
    h.ram.w16(slot + 0x20, state);
    h.ram.w16(slot + player_slot::weapon_kind, weapon);
    h.ram.w8(record + player_record::flags, 0);
    h.ram.w16(record + player_record::lives, lives);
    h.ram.w16(record + player_record::balls, balls);
    h.ram.w16(record + player_record::panel_count, count);
}

// A panel at base row b: picture, weapon icon, ball icon, digits of lives and balls and the
// weapon time's two digit blocks.
void expect_panel(uint32_t p, uint32_t b, uint32_t attribute, uint32_t lives, uint32_t balls,
                  uint32_t tens, uint32_t ones, uint32_t state, uint32_t weapon,
                  uint32_t ball_entry) {
    EXPECT_TRUE(block_at(b, 0, 2, 2, state_icons[p], state)) << p;
    EXPECT_TRUE(block_at(b + 2, 0, 4, 2, weapon_icons, weapon)) << p;
    EXPECT_TRUE(block_at(b + 6, 0, 2, 2, ball_icons[p], ball_entry)) << p;
    EXPECT_EQ(cell(b, 2), 0x30 + lives / 10 + attribute) << p;
    EXPECT_EQ(cell(b + 1, 2), 0x30 + lives % 10 + attribute) << p;
    EXPECT_EQ(cell(b + 6, 2), 0x30 + balls / 10 + attribute) << p;
    EXPECT_EQ(cell(b + 7, 2), 0x30 + balls % 10 + attribute) << p;
    EXPECT_TRUE(block_at(b + 3, 2, 1, 2, digit_tables[p], tens)) << p;
    EXPECT_TRUE(block_at(b + 4, 2, 1, 2, digit_tables[p], ones)) << p;
}

} // namespace

TEST(TextPanels, BothLayouts) {
    for (bool three : {false, true}) {
        SyntheticRom rom = panel_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        h.ram.w8(core::three_player_cabinet, three ? 0xFF : 0);
        h.ram.w16(text::hud_anim_counter, 8);
        player(h, 0, 3, 2, 15, 0, 1);
        player(h, 1, 12, 0, 123, 13, 10);
        player(h, 2, 7, 1, 7, 89, 2);
        h.ram.w8(text::hud_job_request + 3, 0x70);
        update_player_panels();
        expect_panel(0, 2, 0x0000, 3, 2, 1, 5, 0, 1, 1);
        // 123 shows as 2 and 3; state 13 shows entry 13; no balls: entry 0.
        expect_panel(1, three ? 12 : 22, 0x1000, 12, 0, 2, 3, 13, 10, 0);
        if (three) {
            expect_panel(2, 22, 0x2000, 7, 1, 0, 7, 9, 2, 1); // state 89: entry 9
        } else {
            // Player 3 has no panel: the middle rows stay as they were.
            for (uint32_t row = 12; row < 20; ++row)
                for (uint32_t column = 0; column < 4; ++column)
                    EXPECT_EQ(cell(row, column), 0x7777u) << row << "," << column;
        }
        // Column 3 of the picture rows is the wipe's only.
        EXPECT_EQ(cell(2, 3), 0x7777u);
        // Present players keep their clear requests.
        EXPECT_EQ(h.ram.r8(text::hud_job_request + 3), 0x70u) << three;
    }
}

TEST(TextPanels, AbsentOrOutOfPlayIsWipedOncePerRequest) {
    struct Case {
        const char* what;
        bool character;
        uint8_t flags;
    } cases[] = {{"no character", false, 0}, {"out of play", true, player_flag::out_of_play}};
    for (const Case& c : cases) {
        SyntheticRom rom = panel_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        player(h, 1, 3, 3, 3, 0, 0);
        if (!c.character) h.ram.w16(players::slot_address(1), 0);
        h.ram.w8(players::record_address(1), c.flags);
        h.ram.w8(text::hud_job_request + 3, 0x20);
        update_panel_p2_right();
        for (uint32_t row = 22; row < 30; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                EXPECT_EQ(cell(row, column), 0x0020u) << c.what;
        EXPECT_EQ(cells_not(0x7777), 32) << c.what;
        EXPECT_EQ(h.ram.r8(text::hud_job_request + 3), 0x00u) << c.what;
        fill_cells(0x7777);
        update_panel_p2_right();
        EXPECT_EQ(cells_not(0x7777), 0) << c.what;
    }
}

// A panel with no character takes tst.w slot 16 and its beq.s (10) to the wipe; one out of
// play goes on (8) to btst #3,flags 20 and its bne.s (10). The wipe with no clear request is
// btst #bit,abs 20 and its beq.s (10); the routine's rts 16.
TEST(TextPanels, AbsentAndOutOfPlayBranchToTheWipe) {
    struct Case {
        const char* what;
        bool character;
        uint8_t flags;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"no character", false, 0, 16 + 10 + 20 + 10 + 16},
        {"out of play", true, player_flag::out_of_play, 16 + 8 + 20 + 10 + 20 + 10 + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = panel_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        player(h, 1, 3, 3, 3, 0, 0);
        if (!c.character) h.ram.w16(players::slot_address(1), 0);
        h.ram.w8(players::record_address(1), c.flags);
        h.ram.w8(text::hud_job_request + 3, 0x00);
        h.mark();
        update_panel_p2_right();
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(cells_not(0x7777), 0) << c.what;
    }
}

// The job with every player absent and no clear request, so that each panel routine's time is
// its tests: move.w abs.l,d0 16 and andi.w #3,d0 8, then bne.s (10 taken to the rts 16, 8 on);
// bsr.w 18 to player 1's routine: tst.w 16, beq.s taken 10, bsr.w 18 to clear_panel_p1, whose
// btst 20 and beq.s 10 find no request, its rts 16 and the routine's rts 16; tst.b abs.l 16 and
// its beq.s; each other panel a bsr.w 18, tst.w 16, beq.s 10, btst 20, beq.s 10 and rts 16; the
// job's rts 16. On the three-player cabinet the beq.s goes on (8) to players 2 and 3 and their
// arm's own rts; on the two-player one it is taken (10) to player 2's right-hand panel.
TEST(TextPanels, EachCabinetArmTakesTheTimeOfItsCalls) {
    constexpr uint64_t p1 = 18 + 16 + 10 + 18 + 20 + 10 + 16 + 16;
    constexpr uint64_t other = 18 + 16 + 10 + 20 + 10 + 16;
    struct Case {
        const char* what;
        uint8_t three;
        uint16_t anim;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"three players", 0xFF, 8, 16 + 8 + 8 + p1 + 16 + 8 + other + other + 16},
        {"two players", 0x00, 8, 16 + 8 + 8 + p1 + 16 + 10 + other + 16},
        {"not this blank", 0x00, 9, 16 + 8 + 10 + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = panel_rom();
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        h.ram.w8(core::three_player_cabinet, c.three);
        h.ram.w16(text::hud_anim_counter, c.anim);
        h.ram.w8(text::hud_job_request + 3, 0x00);
        for (uint32_t i = 0; i < 3; ++i) h.ram.w16(players::slot_address(i), 0);
        h.mark();
        update_player_panels();
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(cells_not(0x7777), 0) << c.what;
    }
}

// The weapon time's two arms, on one board that differs only in panel_count: the difference
// of the two runs is the arms' own instructions, published times, and the three callees that
// only one arm calls, each timed alone on the same board (bin_to_bcd of the count, the digit
// block copy, text_print of the zero text). With a count: beq.s not taken 8; moveq #0,d0 4,
// move.w abs.l,d0 16, jsr abs.l 20 and bin_to_bcd; move.b abs.l,d0 16, move.b d0,d1 4,
// lsr.b #4,d0 14; for each digit the cursor's two move.w #imm,abs.l 20 + 20, add.w d0,d0
// twice 4 + 4, lea 12, movea.l 0(a0,d0.w),a0 18, two moveq 4 + 4, jsr abs.l 20 and the
// block copy, andi.w #$F,d1 8 between the digits; the bra.s 10 past the zero text. Without:
// beq.s taken 10, the cursor 20 + 20, lea 12, jsr abs.l 20 and text_print.
TEST(TextPanels, WeaponTimeArmsTakeTheTimeOfTheirInstructions) {
    constexpr uint64_t digit = 20 + 20 + 4 + 4 + 12 + 18 + 4 + 4 + 20;
    constexpr uint16_t count = 42;
    SyntheticRom rom = panel_rom();
    uint64_t with_count = 0, without = 0, bcd = 0, tens_block = 0, ones_block = 0, zero_text = 0;
    for (uint16_t c : {count, uint16_t(0)}) {
        RoutineHarness h(rom, false);
        fill_cells(0x7777);
        player(h, 0, 4, 9, c, 3, 6);
        h.mark();
        draw_player1_panel();
        (c ? with_count : without) = h.cycles();
    }
    {
        RoutineHarness h(rom, false);
        h.mark();
        bin_to_bcd(count);
        bcd = h.cycles();
        h.ram.w16(text::text_cursor_row, 15);
        h.ram.w16(text::text_cursor_col, 2);
        h.mark();
        text_copy_block_at_cursor(0, 1, rom_read32(digit_tables[0] + 4 * 4));
        tens_block = h.cycles();
        h.ram.w16(text::text_cursor_row, 16);
        h.mark();
        text_copy_block_at_cursor(0, 1, rom_read32(digit_tables[0] + 4 * 2));
        ones_block = h.cycles();
        h.ram.w16(text::text_cursor_row, 15);
        h.mark();
        text_print(zero_texts[0]);
        zero_text = h.cycles();
    }
    const uint64_t count_arm = 8 + 4 + 16 + 20 + bcd + 16 + 4 + 14 + digit + tens_block + 8 +
                               digit + ones_block + 10;
    const uint64_t zero_arm = 10 + 20 + 20 + 12 + 20 + zero_text;
    EXPECT_EQ(int64_t(with_count) - int64_t(without), int64_t(count_arm) - int64_t(zero_arm));
}

// The ball icon's three arms, on boards that differ only in the state and the balls: the
// states 5 and 0x15 show the same picture (entry 5), and the balls' number is converted and
// printed by callees timed alone on the same board (bin_to_bcd, print_bcd_digits_at_cursor),
// so each run less those callees differs from another only by its arm's own instructions.
// cmpi.w #5,abs.l 20, then: with a ball in use, bne.s not taken 8, move.w abs.l,d0 16,
// lsr.w #2,d0 10, andi.w #3,d0 8, addq.w #1,d0 4 and bra.s 10 past the balls' test; else
// bne.s taken 10, tst.w abs.l 16 and either (balls) beq.s not taken 8, moveq #1,d0 4 and
// bra.s 10 past the moveq #0, or (no balls) beq.s taken 10 and moveq #0,d0 4. Every arm
// meets the others at the copy of entry 1 (the animation's first frame, and the balls' icon)
// or 0.
TEST(TextPanels, BallIconArmsTakeTheTimeOfTheirInstructions) {
    struct Case {
        const char* what;
        uint16_t state, balls;
        uint32_t entry;
        int64_t arm;
    };
    const Case cases[] = {
        {"ball in use", 5, 9, 1, 20 + 8 + 16 + 10 + 8 + 4 + 10},
        {"balls", 0x15, 9, 1, 20 + 10 + 16 + 8 + 4 + 10},
        {"no balls", 0x15, 0, 0, 20 + 10 + 16 + 10 + 4},
    };
    SyntheticRom rom = panel_rom();
    int64_t first_rest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t run = 0, balls_number = 0;
        {
            RoutineHarness h(rom, false);
            fill_cells(0x7777);
            h.ram.w16(text::hud_anim_counter, 0);
            player(h, 0, 4, c.balls, 42, c.state, 6);
            h.mark();
            draw_player1_panel();
            run = int64_t(h.cycles());
            EXPECT_TRUE(block_at(18, 0, 2, 2, ball_icons[0], c.entry));
        }
        {
            RoutineHarness h(rom, false);
            h.ram.w16(text::text_cursor_row, 18);
            h.ram.w16(text::text_cursor_col, 2);
            uint32_t a1 = 0;
            h.mark();
            bin_to_bcd(c.balls);
            print_bcd_digits_at_cursor(8, 0x0000, a1);
            balls_number = int64_t(h.cycles());
        }
        const int64_t rest = run - balls_number - c.arm;
        if (&c == &cases[0]) first_rest = rest;
        EXPECT_EQ(rest, first_rest);
    }
}

TEST(TextPanels, WeaponTimeZeroBallAnimationAndQuarterRate) {
    SyntheticRom rom = panel_rom();
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    player(h, 0, 1, 0, 0, 5, 0);
    for (uint16_t anim : {0, 4, 8, 12}) {
        h.ram.w16(text::hud_anim_counter, anim);
        update_player_panels();
        // A ball in use animates entries 1-4 whatever the balls hold.
        EXPECT_TRUE(block_at(8, 0, 2, 2, ball_icons[0], 1 + anim / 4)) << anim;
    }
    // The zero text covers rows 5 and 6 of columns 2-3.
    EXPECT_EQ(small_chars(5, 2, 2, 0), (std::vector<std::string>{"a41", "a44"}));
    fill_cells(0x7777);
    for (uint16_t anim : {1, 2, 3, 0x7FFF}) {
        h.ram.w16(text::hud_anim_counter, anim);
        update_player_panels();
    }
    EXPECT_EQ(cells_not(0x7777), 0);
}

TEST(TextPanels, FixedPlayerOnePanelIsDrawnWithoutACharacter) {
    SyntheticRom rom = panel_rom();
    RoutineHarness h(rom, false);
    fill_cells(0x7777);
    player(h, 0, 4, 9, 42, 3, 6);
    h.ram.w16(players::slot_address(0), 0);
    h.ram.w8(players::record_address(0), player_flag::out_of_play);
    draw_player1_panel();
    expect_panel(0, 12, 0x0000, 4, 9, 4, 2, 3, 6, 1);
}
