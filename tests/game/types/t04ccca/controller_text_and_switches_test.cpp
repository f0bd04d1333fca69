// The stage event controller's text line, its one-shot animations and the colour switches it
// mirrors into palette groups.
#include <vector>

#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

constexpr uint32_t table = 0x04F770;
constexpr uint16_t controller_type = 0x0110;
constexpr uint32_t colour_switch_bits = 0xFF2B00;
constexpr uint32_t colour_switch_groups = 0x050218;

class ControllerTextAndSwitchTest : public BoardHooksTest {};

SyntheticRom controller_rom() {
    SyntheticRom rom;
    put_children(rom, 8, {0x30D0});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

void run() { run_on(stage_event_controller_update, own); }

TEST_F(ControllerTextAndSwitchTest, TheTextLineGoesDownColumn63AndStartsLineEffectZero) {
    SyntheticRom rom = controller_rom();
    plant_state(rom, table, 0x10, 0x05007C);
    rom.put16(0x0500B2, 0x2041).put16(0x0500B4, 0x2042).put16(0x0500B6, 0x0043).put16(0x0500B8, 0x2100);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    h.ram.w8(own + slot::cull_margin, 0x40);
    h.ram.w16(text::text_cursor_row, 9);
    h.ram.w16(text::text_cursor_col, 5);
    run();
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
            run();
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

// Group words of the switch bits: bit n even names lo group 0x40 + 2n, odd the hi group
// 0x100 + 4(n - 1) (a word of 0x100 or more goes through the hi window). A lo group fills three
// colours of its window and a hi group five, so these never overlap.
uint16_t switch_group(uint32_t n) { return uint16_t(n % 2 == 0 ? 0x40 + 2 * n : 0x100 + 4 * (n - 1)); }
void put_switch_groups(SyntheticRom& rom) {
    for (uint32_t n = 0; n < 32; ++n) rom.put16(colour_switch_groups + 2 * n, switch_group(n));
}
// The list a switch bit's group shows now: 0 when none was applied.
uint32_t switch_shows(uint32_t n) {
    uint16_t g = switch_group(n);
    return n % 2 == 0 ? shown_lo(g) : shown_hi(g);
}
void clear_windows() {
    for (uint32_t a = 0x380000; a < 0x382000; a += 2) bus_write16(a, 0);
}

TEST_F(ControllerTextAndSwitchTest, TheSwitchFollowerShowsEachChangedBitInItsGroupsWindow) {
    SyntheticRom rom = controller_rom();
    put_switch_groups(rom);
    plant_state(rom, table, 0x10, 0x050258);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    clear_windows();
    h.ram.w32(colour_switch_bits, 0x80000005); // bits 0, 2 and 31; seen bits 0 after a spawn
    run();
    for (uint32_t n = 0; n < 32; ++n) {
        bool lit = n == 0 || n == 2 || n == 31;
        EXPECT_EQ(switch_shows(n), lit ? 2u : 0u) << n;
        EXPECT_EQ(h.ram.r8(own + 0x30 + n), lit ? 1 : 0) << n;
    }
    EXPECT_EQ(h.ram.r16(own + 0x02), 0x8000);
    EXPECT_EQ(h.ram.r16(own + 0x04), 0x0005);
    // Bits 0 and 31 go out, bit 1 comes on; bit 2 keeps its value and is not applied again.
    clear_windows();
    h.ram.w32(colour_switch_bits, 0x00000006);
    run();
    EXPECT_EQ(switch_shows(0), 1u);
    EXPECT_EQ(switch_shows(31), 1u);
    EXPECT_EQ(switch_shows(1), 2u);
    EXPECT_EQ(switch_shows(2), 0u);
    EXPECT_EQ(h.ram.r8(own + 0x30 + 31), 0);
    EXPECT_EQ(h.ram.r8(own + 0x30 + 1), 1);
    // Changed and changed back between two runs: nothing applied. A run with no change at all
    // applies nothing either.
    clear_windows();
    h.ram.w32(colour_switch_bits, 0x00000016);
    h.ram.w32(colour_switch_bits, 0x00000006);
    run();
    for (uint32_t n = 0; n < 32; ++n) EXPECT_EQ(switch_shows(n), 0u) << n;
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
}

TEST_F(ControllerTextAndSwitchTest, TheSwitchResetShowsEveryGroupAtRestAndClearsTheBank) {
    SyntheticRom rom = controller_rom();
    put_switch_groups(rom);
    plant_state(rom, table, 0x10, 0x0501D8);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    clear_windows();
    h.ram.w32(colour_switch_bits, 0xFFFF00FF);
    h.ram.w16(own + 0x02, 0x1234);
    h.ram.w8(own + 0x30 + 5, 1);
    h.ram.w8(own + slot::flags, 0x01);
    run();
    for (uint32_t n = 0; n < 32; ++n) EXPECT_EQ(switch_shows(n), 1u) << n;
    EXPECT_EQ(h.ram.r32(colour_switch_bits), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0x11);
    EXPECT_EQ(h.ram.r16(own + 0x02), 0x1234); // seen bits and per-bit bytes stay
    EXPECT_EQ(h.ram.r8(own + 0x30 + 5), 1);
}

} // namespace
