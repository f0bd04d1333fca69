// The wipes' frame counts.
#include <gtest/gtest.h>

#include "board/runtime.h"
#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

uint64_t wipe_frames;

class CoreWipes : public BoardHooksTest {};

void wipe_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write16(game_active, 1);
    // A non-zero word planted in the layer, so that the zero read after the run shows the wipe
    // cleared it.
    board_state.layer3_tilemap[6] = 0x77;
    uint16_t before = ram_read16(vblank_count);
    wipe_screen_and_clear_layers();
    // The subtraction is cut back to 16 bits, so a counter that wraps during the wipe still gives
    // the right length: 0x0010 - 0xFFF0 is 0x20.
    wipe_frames = uint16_t(ram_read16(vblank_count) - before);
    for (;;) m68k_stop(0x2500);
}

TEST_F(CoreWipes, WipeLasts37FramesAndClearsTheLayers) {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    ASSERT_EQ(frame_harness_setup(rom, wipe_entry), nullptr);
    // Eight frames more than the wipe takes, so the entry has stored its count before the checks.
    frame_harness_run(45);
    EXPECT_EQ(wipe_frames, 37u);
    EXPECT_EQ(board_state.layer3_tilemap[6], 0);
    EXPECT_EQ(ram_read16(hud_jobs_hold), 0xFFFFu); // released by the set-up that follows
    // Sprite lists hold only the empty entry.
    EXPECT_EQ(board_state.sprite_list_a[0], 0x01);
    EXPECT_EQ(board_state.sprite_list_b[1], 0x00);
}

} // namespace
