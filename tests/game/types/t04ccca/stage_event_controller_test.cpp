// The stage event controller: dispatch, the small set-up states, the random fork, the text
// line and the one-shot animations.
#include <vector>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

class StageEventControllerTest : public BoardHooksTest {};
class ControllerTextAndSwitchTest : public BoardHooksTest {};

TEST_F(StageEventControllerTest, TheRandomForkPicksItsOwnPairOrFreesTheSlot) {
    struct Case {
        uint16_t state;
        uint16_t pool;
        uint16_t first, second; // the two outcomes
    };
    // random_step adds 0x9E29 to the seed: from seed 0 the draw is odd, from seed 1 even; its
    // bit 0 picks the second state.
    for (Case c : {Case{0x48, 5, 0x90, 0x94}, Case{0x4C, 8, 0x98, 0x9C}, Case{0x50, 8, 0xA0, 0xA4},
                   Case{0x48, 4, 0, 0}}) {
        for (uint16_t seed : {0, 1}) {
            SyntheticRom rom = controller_rom(c.pool);
            RoutineHarness h(rom);
            place_controller(rom, h.ram, 0x05047E, c.state);
            h.ram.w16(core::random_seed, seed);
            run_controller();
            if (c.first == 0) {
                EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
                continue;
            }
            EXPECT_EQ(h.ram.r16(own + slot::state), seed == 0 ? c.second : c.first)
                << std::hex << c.state << " " << seed;
        }
    }
}

TEST_F(StageEventControllerTest, TheSmallSetUpStatesWriteTheirFields) {
    SyntheticRom rom = controller_rom();
    plant_state(rom, table, 0x64, 0x050598);
    rom.put32(0x0505C2 + 4, 0x071000);
    rom.put16(0x071000, 0x11).put16(0x071002, 0x22).put16(0x071004, 0x33).put16(0x071006, 0x44);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x64);
    run_controller();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x80);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x11);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0x44);

    place_controller(rom, h.ram, 0x04FCB8, 0x18);
    h.ram.w32(own + slot::x, 0x0001ABCD);
    h.ram.w16(camera::view_centre_x, 0x0777);
    h.ram.w16(camera::view_centre_y, 0x0888);
    run_controller();
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x0777ABCDu) << "only the whole part moves";
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0888);
    EXPECT_EQ(h.ram.r16(own + 0x30), 8);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
}

// The set-up states run from state 0x10: where each moves the state word, what it writes, the
// sound it plays, and the heading each ring set-up takes from the new random seed.
TEST_F(StageEventControllerTest, EachSetUpStateWritesItsFieldsAndMovesOn) {
    struct Case {
        const char* what;
        uint32_t routine;
        uint16_t want_state;
        uint16_t want_count; // word +0x30
        bool want_sound;     // 0x3B
        bool want_heading;   // +0x25 := the low byte of the new seed
        uint8_t want_margin; // cull margin +0x15
        std::vector<uint16_t> want_groups; // +0x30, +0x32, +0x34, +0x36
        uint32_t want_lo_group; // palette group loaded in list 1 (0: none)
    };
    const Case cases[] = {
        {"empty state", 0x04F76A, 0x10, 0x0007, false, false, 0x20, {}, 0},
        {"first group list", 0x04F870, 0x14, 0x0007, false, false, 0x20, {}, 0x05},
        {"second group list", 0x04F8F4, 0x14, 0x0007, false, false, 0x20, {}, 0x40},
        {"sound and advance", 0x04F9E2, 0x14, 0x0007, true, false, 0x20, {}, 0},
        {"keep on screen", 0x04FA36, 0x14, 0x0007, false, false, 0x00, {}, 0},
        {"sound and jump", 0x04FC22, 0x3C, 0x0007, true, false, 0x20, {}, 0},
        {"long ring", 0x04FC30, 0x08, 0x7FFF, false, true, 0x20, {}, 0},
        {"short ring", 0x04FC46, 0x14, 0x001F, false, true, 0x20, {}, 0},
        {"first chase", 0x050622, 0x80, 0x00C0, false, false, 0x20, {0xC0, 0xC5, 0xCA, 0xD0}, 0},
        {"second chase", 0x050642, 0x80, 0x00D5, false, false, 0x20, {0xD5, 0xDA, 0xE0, 0xE5}, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = controller_rom();
        rom.put16(0x04F880, 0x4005).put16(0x04F882, 0);
        rom.put16(0x04F904, 0x4040).put16(0x04F906, 0);
        RoutineHarness h(rom);
        start_game(h.ram);
        place_controller(rom, h.ram, c.routine);
        h.ram.w16(own + 0x30, 7);
        h.ram.w8(own + slot::cull_margin, 0x20);
        h.ram.w8(own + slot::heading, 0x99);
        h.ram.w16(core::random_seed, 0x1234);
        run_controller();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.want_state) << c.what;
        EXPECT_EQ(h.ram.r16(own + 0x30), c.want_count) << c.what;
        EXPECT_EQ(family_test::sounds(), c.want_sound ? std::vector<uint8_t>{0x3B}
                                                      : std::vector<uint8_t>{})
            << c.what;
        EXPECT_EQ(h.ram.r8(own + slot::heading),
                  c.want_heading ? uint8_t(h.ram.r16(core::random_seed)) : 0x99)
            << c.what;
        EXPECT_EQ(h.ram.r16(core::random_seed) != 0x1234, c.want_heading) << c.what;
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), c.want_margin) << c.what;
        for (size_t k = 0; k < c.want_groups.size(); ++k)
            EXPECT_EQ(h.ram.r16(own + 0x30 + 2 * uint32_t(k)), c.want_groups[k]) << c.what;
        for (uint32_t g : {0x05u, 0x40u})
            EXPECT_EQ(shown_lo(g), g == c.want_lo_group ? 1u : 0u) << c.what << " " << g;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), controller_type) << c.what;
    }
}

TEST_F(StageEventControllerTest, TheEmptyStateKeepsTheSlotAsItIs) {
    SyntheticRom rom = controller_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04F76A);
    h.ram.w16(own + 0x30, 7);
    run_controller();
    run_controller();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), controller_type);
    EXPECT_EQ(h.ram.r16(own + 0x30), 7);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
}

TEST_F(ControllerTextAndSwitchTest, TheTextLineGoesDownColumn63AndStartsLineEffectZero) {
    SyntheticRom rom = controller_rom();
    plant_state(rom, table, 0x10, 0x05007C);
    rom.put16(0x0500B2, 0x2041)
        .put16(0x0500B4, 0x2042)
        .put16(0x0500B6, 0x0043)
        .put16(0x0500B8, 0x2100);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    h.ram.w8(own + slot::cull_margin, 0x40);
    h.ram.w16(text::text_cursor_row, 9);
    h.ram.w16(text::text_cursor_col, 5);
    run_controller();
    const uint32_t column = text::text_tilemap + 63 * 2;
    EXPECT_EQ(bus_read16(column + 0 * 128), 0x2041);
    EXPECT_EQ(bus_read16(column + 1 * 128), 0x2042);
    EXPECT_EQ(bus_read16(column + 2 * 128), 0x0043);
    EXPECT_EQ(bus_read16(column + 3 * 128), 0); // the word whose low byte is 0 ends the list
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 63);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 3);
    EXPECT_EQ(h.ram.r8(0xFEC3B6), 4);
    EXPECT_EQ(h.ram.r32(0xFEC1D6), 0x00F80000u);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(h.ram.r16(own), controller_type);
}

TEST_F(ControllerTextAndSwitchTest,
       EachOneShotAnimationPlaysItsListOnceAndItsSoundOnlyOnItsFirstRun) {
    struct Case {
        uint32_t routine, list;
        uint8_t frame_time;
        bool sound;
        uint16_t start_word; // +0x30 on entry
    } cases[] = {
        {0x04F9BC, 0x04F9D0, 0, false, 0},
        {0x04F9EE, 0x04FA14, 3, true, 0},
        {0x04F9EE, 0x04FA14, 3, false, 1}, // the sound already played
        {0x05072C, 0x050752, 3, true, 0},
        {0x05072C, 0x050752, 3, false, 0xFFFF},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = controller_rom();
        plant_state(rom, table, 0x10, c.routine);
        rom.put16(c.list, 0x0500)
            .put16(c.list + 2, 0x0501)
            .put16(c.list + 4, 0x0502)
            .put16(c.list + 6, 0);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, controller_type, 0x10);
        h.ram.w16(own + 0x30, c.start_word);
        SCOPED_TRACE(c.routine * 2 + c.start_word);
        std::vector<uint16_t> shown;
        int calls = 0;
        while (h.ram.r16(own) == controller_type && calls < 40) {
            run_controller();
            ++calls;
            if (h.ram.r16(own) == 0) break;
            shown.push_back(h.ram.r16(own + slot::sprite_code));
        }
        // A run counts the frame timer down twice: with frame time 0 the run shows one code and
        // takes the next as its flash code, so the list of three starts over on run 2; with frame
        // time 3 a code stays two runs and the list starts over on run 7.
        std::vector<uint16_t> expected =
            c.frame_time == 0
                ? std::vector<uint16_t>{0x0500}
                : std::vector<uint16_t>{0x0500, 0x0500, 0x0501, 0x0501, 0x0502, 0x0502};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(calls, c.frame_time == 0 ? 2 : 7);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(family_test::sounds(),
                  c.sound ? std::vector<uint8_t>{0x4E} : std::vector<uint8_t>{});
        EXPECT_EQ(h.ram.r16(own + 0x30), c.sound ? 0xFFFF : c.start_word);
    }
}

} // namespace
