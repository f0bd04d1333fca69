// The credit screen's prompts for each coin setting, credit count and blink phase, the intro
// timing set-up and the 32-frame opening slide.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/players/players.h"
#include "game/text/text.h"
#include "tests/support/harness.h"

using namespace attract;

namespace {

// Every prompt text, planted as one character whose code is its place in this list + 1.
constexpr uint32_t texts[] = {
    0x06D26C, 0x06D22E, 0x06D2AA, 0x06D2E8, 0x06D326,  // player 1
    0x06D3A2, 0x06D364, 0x06D3E0, 0x06D41E, 0x06D45C,  // player 2
    0x06D4D8, 0x06D49A, 0x06D516, 0x06D554, 0x06D592,  // player 3
    0x06E242, 0x06E21E, 0x06E1FA, 0x06E266,            // shared line
};

uint16_t code_of(uint32_t text) {
    for (uint16_t i = 0; i < sizeof texts / sizeof texts[0]; ++i)
        if (texts[i] == text) return uint16_t(i + 1);
    return 0;
}

SyntheticRom prompt_rom() {
    SyntheticRom rom;
    for (uint32_t t : texts) {
        uint16_t c = code_of(t);
        rom.put16(t, c).put16(t + 2, 0);
        rom.put16(text::font_small_a + 4u * c, uint16_t(0x0400 + c));
        rom.put16(text::font_small_a + 4u * c + 2, uint16_t(0x0500 + c));
    }
    return rom;
}

// The text printed at a line (its first cell and the one beside it), 0 when nothing was.
uint32_t text_at(uint32_t row, uint32_t column) {
    uint32_t cell = 0x200000 + row * 128 + column * 2;
    uint16_t w = bus_read16(cell);
    if (w == 0xFFFF) return 0;
    uint16_t c = w & 0xFF;
    if (w != 0x0400 + c || bus_read16(cell + 2) != 0x0500 + c || c == 0 || c > 19) return 0xBAD;
    return texts[c - 1];
}

struct PromptCase {
    const char* name;
    uint8_t dip_high, dip_low, three_player;
    uint16_t credits, chutes[3];
    uint8_t slow, fast;
    uint32_t p1, p2, p3, shared; // the texts printed on each line, 0 for none
};

TEST(CreditPrompts, TextForEachSettingCreditAndBlinkPhase) {
    constexpr uint8_t chutes = 0x10, three = 0x20, shot = 0x40, two = 0x80;
    const PromptCase cases[] = {
        // Shared credits: the start text blinks at the fast rate, whatever the count.
        {"shared, no credits, fast on: start form B", 0, 0, 0, 0, {}, 0, 0xFF, 0, 0, 0, 0x06E266},
        {"shared, fast off: blank", 0, 0, 0, 5, {}, 0xFF, 0, 0, 0, 0, 0x06E242},
        {"shared, shot to start: form A", shot, 0, 0, 1, {}, 0, 0xFF, 0, 0, 0, 0x06E1FA},
        {"shared, three players: form A", three, 0, 0xFF, 1, {}, 0, 0xFF, 0, 0, 0, 0x06E1FA},
        {"shared, two needed, one there, slow on", 0, two, 0, 1, {}, 0xFF, 0xFF, 0, 0, 0, 0x06E21E},
        {"shared, two needed, one there, slow off", 0, two, 0, 1, {}, 0, 0xFF, 0, 0, 0, 0x06E242},
        {"shared, two needed, none there, slow on", 0, two, 0, 0, {}, 0xFF, 0, 0, 0, 0, 0x06E21E},
        {"shared, two needed, two there, fast on", 0, two, 0, 2, {}, 0, 0xFF, 0, 0, 0, 0x06E266},
        {"shared, two needed, two there, fast off", 0, two, 0, 2, {}, 0xFF, 0, 0, 0, 0, 0x06E242},
        {"shared, two needed, ten there (BCD)", 0, two, 0, 0x10, {}, 0, 0xFF, 0, 0, 0, 0x06E266},
        // Separate chutes: one line per player, the shared line left alone.
        {"chutes, credit in 2 only, slow on", chutes, 0, 0, 3, {0, 1, 0}, 0xFF, 0, 0x06D26C,
         0x06D45C, 0, 0},
        {"chutes, credit in 2 only, slow off", chutes, 0, 0, 3, {0, 1, 0}, 0, 0xFF, 0x06D22E,
         0x06D45C, 0, 0},
        {"chutes, two needed, one in 1, fast on", chutes, two, 0, 0, {1, 0, 0}, 0, 0xFF, 0x06D2AA,
         0x06D364, 0, 0},
        {"chutes, two needed, one in 1, fast off", chutes, two, 0, 0, {1, 0, 0}, 0xFF, 0, 0x06D22E,
         0x06D3A2, 0, 0},
        {"chutes, two needed, two in 1: steady start", chutes, two, 0, 0, {2, 0, 0}, 0, 0,
         0x06D326, 0x06D364, 0, 0},
        {"chutes, one credit each without the two-credit setting", chutes, 0, 0, 0, {1, 1, 1}, 0, 0,
         0x06D326, 0x06D45C, 0, 0},
        {"chutes, three players, credit in 3", chutes | three, 0, 0xFF, 0, {0, 0, 1}, 0xFF, 0,
         0x06D26C, 0x06D3A2, 0x06D554, 0},
        {"chutes, three players, two needed, one in 3", chutes | three, two, 0xFF, 0, {0, 0, 1}, 0,
         0xFF, 0x06D22E, 0x06D364, 0x06D516, 0},
        {"chutes, three-player cabinet, nothing in 3, slow off", chutes | three, 0, 0xFF, 0,
         {2, 2, 0}, 0, 0, 0x06D2E8, 0x06D41E, 0x06D49A, 0},
        {"chutes, shot to start", chutes | shot, 0, 0, 0, {1, 1, 0}, 0, 0, 0x06D2E8, 0x06D41E, 0,
         0},
        {"chutes, three players, shot to start, player 3 start", chutes | three | shot, 0, 0xFF, 0,
         {0, 0, 4}, 0, 0, 0x06D22E, 0x06D364, 0x06D554, 0},
    };
    SyntheticRom rom = prompt_rom();
    for (const PromptCase& c : cases) {
        RoutineHarness h(rom);
        for (uint32_t a = 0x200000; a < 0x201000; a += 2) bus_write16(a, 0xFFFF);
        h.ram.w8(core::dip_high_inverted, c.dip_high);
        h.ram.w8(core::dip_low_inverted, c.dip_low);
        h.ram.w8(core::three_player_cabinet, c.three_player);
        h.ram.w16(core::credits, c.credits);
        for (uint32_t i = 0; i < 3; ++i)
            h.ram.w16(core::chute_credits_1 + core::chute_stride * i, c.chutes[i]);
        h.ram.w8(text::blink_phase_slow, c.slow);
        h.ram.w8(text::blink_phase_fast, c.fast);
        print_credit_prompts();
        EXPECT_EQ(text_at(1, 13), c.p1) << c.name;
        EXPECT_EQ(text_at(1, 11), c.p2) << c.name;
        EXPECT_EQ(text_at(1, 9), c.p3) << c.name;
        EXPECT_EQ(text_at(7, 9), c.shared) << c.name;
        int written = 0;
        for (uint32_t a = 0x200000; a < 0x201000; a += 2) written += bus_read16(a) != 0xFFFF;
        EXPECT_EQ(written, 2 * ((c.p1 != 0) + (c.p2 != 0) + (c.p3 != 0) + (c.shared != 0)))
            << c.name << ": one character of two cells per line, nothing else";
        EXPECT_GT(h.cycles(), 0u) << c.name;
    }
}

// The paths of a prompt, timed against each other: every text is one character, so the text
// routine's cursor, print and return take one time on every path, and the difference of two
// paths is the difference of their own instructions. A row's `path` is those instructions:
// move.w abs.l,d0 16; bne.s 10 taken / 8 not; tst.b abs.l 16; btst #n,abs.l 20; beq.s and
// bpl.s 10 / 8; subq.w #2,d0 4; bsr.w 18 and the arm's rts 16; a start text's form tests
// (btst #6 20 and its bne.s, then btst #5 20 and its bne.s), its lea 12 and bra.s 10.
// For the shared line: btst #4 20 and its bne.w not taken 12, btst #7 20, the credits'
// move.w 16 and subq.w 4, the blink test, each text's lea 12 and a bra.s 10 from every text
// but the blank one laid before the print.
TEST(CreditPrompts, EachPathTakesTheTimeOfItsTests) {
    constexpr uint8_t chutes = 0x10, shot = 0x40, two = 0x80;
    constexpr uint64_t form_b = 20 + 8 + 20 + 8, form_a = 20 + 10, start = 12 + 10;
    constexpr uint64_t call = 18 + 16;
    struct Case {
        const char* name;
        bool player_line; // print_player1_prompt, else print_credit_prompts on shared credits
        uint8_t dip_high, dip_low;
        uint16_t credits;
        uint8_t slow, fast;
        uint32_t text;
        uint64_t path;
    };
    const Case cases[] = {
        // The first row of each line is the one the others are timed against.
        {"player, none, slow off", true, chutes, 0, 0, 0, 0, 0x06D22E, 16 + 8 + 16 + 10 + call},
        {"player, none, slow on", true, chutes, 0, 0, 0xFF, 0, 0x06D26C, 16 + 8 + 16 + 8 + call},
        {"player, one, two off", true, chutes, 0, 1, 0, 0, 0x06D326,
         16 + 10 + 20 + 10 + call + form_b + start},
        {"player, one, two off, shot", true, chutes | shot, 0, 1, 0, 0, 0x06D2E8,
         16 + 10 + 20 + 10 + call + form_a + start},
        {"player, two, two on", true, chutes, two, 2, 0, 0, 0x06D326,
         16 + 10 + 20 + 8 + 4 + 10 + call + form_b + start},
        {"player, one, two on, fast off", true, chutes, two, 1, 0, 0, 0x06D22E,
         16 + 10 + 20 + 8 + 4 + 8 + 16 + 10 + call},
        {"player, one, two on, fast on", true, chutes, two, 1, 0, 0xFF, 0x06D2AA,
         16 + 10 + 20 + 8 + 4 + 8 + 16 + 8 + call},
        {"shared, two off, fast off", false, 0, 0, 5, 0, 0, 0x06E242,
         20 + 12 + 20 + 10 + 16 + 10 + 12},
        {"shared, two off, fast on", false, 0, 0, 5, 0, 0xFF, 0x06E266,
         20 + 12 + 20 + 10 + 16 + 8 + form_b + 12 + 10},
        {"shared, two off, fast on, shot", false, shot, 0, 5, 0, 0xFF, 0x06E1FA,
         20 + 12 + 20 + 10 + 16 + 8 + form_a + 12 + 10},
        {"shared, one of two, slow on", false, 0, two, 1, 0xFF, 0, 0x06E21E,
         20 + 12 + 20 + 8 + 16 + 4 + 8 + 16 + 8 + 12 + 10},
        {"shared, one of two, slow off", false, 0, two, 1, 0, 0xFF, 0x06E242,
         20 + 12 + 20 + 8 + 16 + 4 + 8 + 16 + 10 + 12},
        {"shared, two of two, fast on", false, 0, two, 2, 0, 0xFF, 0x06E266,
         20 + 12 + 20 + 8 + 16 + 4 + 10 + 16 + 8 + form_b + 12 + 10},
    };
    SyntheticRom rom = prompt_rom();
    uint64_t first_cycles = 0, first_path = 0;
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        for (uint32_t a = 0x200000; a < 0x201000; a += 2) bus_write16(a, 0xFFFF);
        h.ram.w8(core::dip_high_inverted, c.dip_high);
        h.ram.w8(core::dip_low_inverted, c.dip_low);
        h.ram.w16(c.player_line ? core::chute_credits_1 : core::credits, c.credits);
        h.ram.w8(text::blink_phase_slow, c.slow);
        h.ram.w8(text::blink_phase_fast, c.fast);
        h.mark();
        if (c.player_line) print_player1_prompt();
        else print_credit_prompts();
        uint64_t cycles = h.cycles();
        EXPECT_EQ(text_at(c.player_line ? 1 : 7, c.player_line ? 13 : 9), c.text) << c.name;
        if (&c == &cases[0] || &c == &cases[7]) {
            first_cycles = cycles;
            first_path = c.path;
            continue;
        }
        EXPECT_EQ(int64_t(cycles) - int64_t(first_cycles), int64_t(c.path) - int64_t(first_path))
            << c.name;
    }
}

// The intro timing's own instructions: tst.b abs.l 16 and its beq.s (8 on, 10 taken), three
// move.w #imm,abs.l and a move.b #imm,abs.l of 20 each on a three-player cabinet, two move.w
// otherwise, and the rts 16 of either arm.
TEST(CreditPrompts, IntroTimingTakesTheTimeOfItsArm) {
    struct Case {
        uint8_t three_player;
        uint64_t cycles;
    };
    const Case cases[] = {{0xFF, 16 + 8 + 3 * 20 + 20 + 16}, {0x00, 16 + 10 + 2 * 20 + 16}};
    SyntheticRom rom;
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        h.ram.w8(core::three_player_cabinet, c.three_player);
        h.mark();
        setup_intro_durations();
        EXPECT_EQ(h.cycles(), c.cycles) << int(c.three_player);
    }
}

TEST(CreditPrompts, IntroTimingByCabinet) {
    struct Case {
        uint8_t three_player;
        uint16_t frames[3];
        uint8_t enabled;
    };
    const Case cases[] = {
        {0xFF, {66, 66, 66}, 0xFF},
        {0x00, {120, 120, 0x1234}, 0x5A}, // the third scene's values are not written
    };
    SyntheticRom rom;
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        h.ram.w8(core::three_player_cabinet, c.three_player);
        for (uint32_t v : {scene_1_frames, scene_2_frames, scene_3_frames}) h.ram.w16(v, 0x1234);
        h.ram.w8(third_scene_enabled, 0x5A);
        setup_intro_durations();
        EXPECT_EQ(h.ram.r16(scene_1_frames), c.frames[0]);
        EXPECT_EQ(h.ram.r16(scene_2_frames), c.frames[1]);
        EXPECT_EQ(h.ram.r16(scene_3_frames), c.frames[2]);
        EXPECT_EQ(h.ram.r8(third_scene_enabled), c.enabled);
    }
}

// The opening slide on the real task: frames from its start to its end, and a start pressed
// during it.
uint16_t slide_start, slide_end;

void slide_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    preset_panel_positions();
    slide_start = ram_read16(core::vblank_count);
    run_opening_slide();
    slide_end = ram_read16(core::vblank_count);
    for (;;) m68k_stop(0x2700);
}

class OpeningSlide : public BoardHooksTest {};

TEST_F(OpeningSlide, Lasts32FramesAndTakesStarts) {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    slide_start = slide_end = 0xFFFF;
    ASSERT_EQ(frame_harness_setup(rom, slide_entry), nullptr);
    frame_harness_run(3);
    ASSERT_NE(slide_start, 0xFFFF);
    ram_write16(core::credits, 1);
    EXPECT_EQ(ram_read32(panel_positions), 0x80000u) << "the slide speed is set";
    board_state.inputs_word = 0xFF7F; // start 1 down
    frame_harness_run(2);
    board_state.inputs_word = 0xFFFF;
    frame_harness_run(40);
    EXPECT_EQ(slide_end - slide_start, 32);
    EXPECT_EQ(ram_read16(title_phase_timer), 0u);
    EXPECT_EQ(ram_read32(panel_positions), 0u) << "the panels stop at its end";
    EXPECT_EQ(ram_read32(scene_scroll_speed), 0u);
    EXPECT_EQ(ram_read8(players::pending_players_mask), 1u) << "player 1 joined during the slide";
    EXPECT_EQ(ram_read16(core::credits), 0u);
}

} // namespace
