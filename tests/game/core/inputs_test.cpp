/*
 * Sets the board's active-low port words and checks how the input steps turn them into active-high
 * longs with one byte per player, player 1 lowest. New presses are found against the previous
 * read, so the reads within a test depend on their order. In the demo the controls come from a
 * stream in ROM instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

// Active-high presses as the board words show them (active low).
void set_ports(uint16_t inputs_pressed, uint8_t dsw3_pressed) {
    // Player 1 is the low byte and player 2 the high byte; player 3 sits in the other word.
    board_state.inputs_word = uint16_t(~inputs_pressed);
    board_state.dsw3_word = uint16_t(0x00FF & ~dsw3_pressed);
}

struct StartCase {
    const char* name;
    uint8_t dip_high;
    uint16_t inputs_pressed;
    uint8_t dsw3_pressed;
    uint32_t held;
};

TEST(CoreInputs, StartButtonsByCabinet) {
    // Whichever button starts, it shows as bit 7 of the player's byte: player 2's shot arrives as
    // 0x1000 and is held as 0x008000.
    const StartCase cases[] = {
        {"two players: start 1 and 2", 0x00, 0x8080, 0x00, 0x008080},
        {"two players: player 3 has no start", 0x00, 0x0000, 0x90, 0x000000},
        {"two players: shots do not start", 0x00, 0x1010, 0x10, 0x000000},
        {"three players: shots start", 0x20, 0x1010, 0x10, 0x808080},
        {"three players: starts do nothing", 0x20, 0x8080, 0x80, 0x000000},
        {"shot starts: player 2's shot", 0x40, 0x1000, 0x00, 0x008000},
    };
    for (const StartCase& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w8(dip_high_inverted, c.dip_high);
        set_ports(c.inputs_pressed, c.dsw3_pressed);
        uint32_t d0 = 0;
        read_start_buttons(d0);
        // Bit 22 is masked out because it follows a line of its own, tested below.
        EXPECT_EQ(d0 & 0xFFBFFFFFu, c.held) << c.name;
        EXPECT_EQ(h.ram.r32(start_held) & 0xFFBFFFFFu, c.held) << c.name;
        EXPECT_EQ(h.ram.r32(start_pressed) & 0xFFBFFFFFu, c.held) << c.name;
        // Held on: no new press.
        read_start_buttons(d0);
        EXPECT_EQ(h.ram.r32(start_pressed), 0u) << c.name;
    }
}

TEST(CoreInputs, TwoPlayerBit22FollowsTheUnconnectedLine) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    board_state.dsw3_word = 0x00BF; // bit 6 reads 0 only if something pulls it
    uint32_t d0 = 0;
    read_start_buttons(d0);
    EXPECT_EQ(d0, 0x400000u);
}

TEST(CoreInputs, NewPressesOnlyInTheirFirstFrame) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // Frame by frame: player 1 holds right and shot, player 3 taps the second button.
    struct Frame {
        uint16_t inputs;
        uint8_t dsw3;
        uint32_t raw_low, new_presses;
    };
    // Right (0x08) stays among the new presses while it is held, but a button shows for one frame:
    // in the second frame shot 0x10 drops out as player 3's 0x20 comes in. The release in the
    // fourth frame makes shot new again in the fifth.
    const Frame frames[] = {
        {0x0018, 0x00, 0x000018, 0x000018},
        {0x0018, 0x20, 0x200018, 0x200008},
        {0x0018, 0x20, 0x200018, 0x000008},
        {0x0008, 0x00, 0x000008, 0x000008},
        {0x0018, 0x00, 0x000018, 0x000018},
    };
    for (const Frame& f : frames) {
        set_ports(f.inputs, f.dsw3);
        decode_player_inputs();
        EXPECT_EQ(h.ram.r32(raw_player_inputs) & 0xFFFFFF, f.raw_low);
        EXPECT_EQ(h.ram.r32(player_inputs_new), f.new_presses);
        EXPECT_EQ(h.ram.r32(player_inputs), h.ram.r32(raw_player_inputs));
    }
}

TEST(CoreInputs, DemoStreamPlaysEachEntryItsCount) {
    SyntheticRom rom;
    const uint32_t stream = 0x07C000;
    const uint32_t entries[][2] = {{0x000001, 3}, {0x000002, 0}, {0x000004, 2}, {0x000008, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        rom.put32(stream + 8 * i, entries[i][0]);
        rom.put32(stream + 8 * i + 4, entries[i][1]);
    }
    RoutineHarness h(rom);
    h.ram.w16(demo_mode, 1);
    h.ram.w32(demo_input_ptr, stream);
    set_ports(0x00FF, 0xFF); // the board's controls are ignored in the demo
    std::vector<uint32_t> played;
    // The counts 3 + 0 + 2 + 1 make six reads. The entry with count 0 is passed over within a
    // read, so 4 follows 1 directly, and the pointer ends past all four 8-byte entries.
    for (int i = 0; i < 6; ++i) {
        read_player_inputs();
        played.push_back(h.ram.r32(raw_player_inputs));
    }
    EXPECT_EQ(played, (std::vector<uint32_t>{1, 1, 1, 4, 4, 8}));
    EXPECT_EQ(h.ram.r32(demo_input_ptr), stream + 32);
    EXPECT_EQ(h.ram.r32(demo_input_frames), 0u);
}

} // namespace
