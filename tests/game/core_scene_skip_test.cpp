/*
 * Checks which new presses make poll_scene_skip set scene_abort. For each case the test selects a
 * row through skip_case and runs an entry routine that feeds the input ports and polls once; the
 * outcome is then read from work RAM and skip_returned.
 */
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

struct SkipCase {
    const char* name;
    uint8_t three_player;
    // One byte per player, player 1 lowest: the low four bits are the stick, 0x10 the shot and
    // 0x20 the ball.
    uint32_t new_presses;
    uint8_t abort;
};
const SkipCase* skip_case;
bool skip_returned;

void skip_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write8(three_player_cabinet, skip_case->three_player);
    // The presses arrive through the input ports; the wait's vertical blank decodes them.
    board_state.inputs_word = uint16_t(~skip_case->new_presses);
    // The ports read 0 for a pressed button. Player 3's byte comes from bits 16 to 23: 0x100000
    // gives 0x10, so the port holds 0xEF.
    board_state.dsw3_word = uint16_t(~(skip_case->new_presses >> 16) & 0xFF);
    poll_scene_skip();
    skip_returned = true;
    // Mask level 7 holds off later vertical blanks, so the remaining frames leave the results
    // alone.
    for (;;) m68k_stop(0x2700);
}

class CoreSceneSkip : public BoardHooksTest {};

TEST_F(CoreSceneSkip, NewButtonPressesEndTheScene) {
    const SkipCase cases[] = {
        {"player 1 shot", 0x00, 0x000010, 0xFF},
        {"player 2 ball", 0x00, 0x002000, 0xFF},
        {"players 1 and 2 together", 0x00, 0x003030, 0xFF},
        {"stick only", 0x00, 0x0F0F0F, 0x00},
        {"player 3 on a two-player cabinet", 0x00, 0x100000, 0x00},
        {"player 3 on a three-player cabinet", 0xFF, 0x200000, 0xFF},
    };
    for (const SkipCase& c : cases) {
        skip_case = &c;
        skip_returned = false;
        SyntheticRom rom;
        rom.vblank_vector(0x00015A);
        ASSERT_EQ(frame_harness_setup(rom, skip_entry), nullptr);
        frame_harness_run(3);
        EXPECT_TRUE(skip_returned) << c.name;
        EXPECT_EQ(ram_read8(scene_abort), c.abort) << c.name;
        EXPECT_EQ(ram_read16(vblank_count), 1u) << c.name; // one frame waited
    }
}

} // namespace
