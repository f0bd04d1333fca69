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
    for (Case c : {Case{0x48, 5, 0x90, 0x94}, Case{0x4C, 8, 0x98, 0x9C}, Case{0x50, 8, 0xA0, 0xA4},
                   Case{0x48, 4, 0, 0}}) {
        SyntheticRom rom = controller_rom(c.pool);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x05047E, c.state);
        run_controller();
        if (c.first == 0) {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
            continue;
        }
        uint16_t s = h.ram.r16(own + slot::state);
        // random_step subtracts 0x61D7 from the seed: bit 0 of the new seed picks.
        uint16_t seed = h.ram.r16(core::random_seed);
        EXPECT_EQ(s, (seed & 1) ? c.second : c.first) << std::hex << c.state;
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
    h.ram.w16(cam::view_centre_x, 0x0777);
    h.ram.w16(cam::view_centre_y, 0x0888);
    run_controller();
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x0777ABCDu) << "only the whole part moves";
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0888);
    EXPECT_EQ(h.ram.r16(own + 0x30), 8);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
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
    rom.put16(0x0500B2, 0x2041).put16(0x0500B4, 0x2042).put16(0x0500B6, 0x0043).put16(0x0500B8, 0x2100);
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

TEST_F(ControllerTextAndSwitchTest, EachOneShotAnimationPlaysItsListOnceAndItsSoundOnlyOnItsFirstRun) {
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
        rom.put16(c.list, 0x0500).put16(c.list + 2, 0x0501).put16(c.list + 4, 0x0502).put16(c.list + 6, 0);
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
            c.frame_time == 0 ? std::vector<uint16_t>{0x0500}
                              : std::vector<uint16_t>{0x0500, 0x0500, 0x0501, 0x0501, 0x0502, 0x0502};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(calls, c.frame_time == 0 ? 2 : 7);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(family_test::sounds(), c.sound ? std::vector<uint8_t>{0x4E} : std::vector<uint8_t>{});
        EXPECT_EQ(h.ram.r16(own + 0x30), c.sound ? 0xFFFF : c.start_word);
    }
}

} // namespace
