// The vertical-blank handler's hand-over protocol, and the wipes' frame counts.
#include <gtest/gtest.h>

#include "board/runtime.h"
#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

bool hand_over;
uint64_t wipe_frames;

void vblank_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write16(game_active, 1);
    ram_write16(video_ctrl_request_1, 0xFFFF);
    board_state.sprite_list_a[0] = 0x5A;
    if (!hand_over)
        for (;;) m68k_stop(0x2500);
    for (uint32_t d0 = 0;;) wait_frame_and_check_start(d0);
}

class Core2Vblank : public BoardHooksTest {};

TEST_F(Core2Vblank, OnlyHandedOverFramesRunTheServices) {
    for (bool h : {false, true}) {
        hand_over = h;
        SyntheticRom rom;
        rom.vblank_vector(0x00015A);
        ASSERT_EQ(frame_harness_setup(rom, vblank_entry), nullptr);
        frame_harness_run(10);
        uint32_t irqs = ram_read32(vblank_irq_count);
        EXPECT_GE(irqs, 8u) << h;
        // Every run counts the interrupt; only handed-over frames count for the waits.
        EXPECT_EQ(ram_read16(vblank_count), h ? irqs : 0u) << h;
        // The video request is served, and the sprite list latched, only in handed-over frames.
        EXPECT_EQ(ram_read16(video_ctrl_request_1), h ? 0u : 0xFFFFu) << h;
        EXPECT_EQ(board_state.sprite_latched_a[0], h ? 0x5A : 0) << h;
    }
}

void wipe_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write16(game_active, 1);
    board_state.layer3_tilemap[6] = 0x77;
    uint16_t before = ram_read16(vblank_count);
    wipe_screen_and_clear_layers();
    wipe_frames = uint16_t(ram_read16(vblank_count) - before);
    for (;;) m68k_stop(0x2500);
}

TEST_F(Core2Vblank, WipeLasts37FramesAndClearsTheLayers) {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    ASSERT_EQ(frame_harness_setup(rom, wipe_entry), nullptr);
    frame_harness_run(45);
    EXPECT_EQ(wipe_frames, 37u);
    EXPECT_EQ(board_state.layer3_tilemap[6], 0);
    EXPECT_EQ(ram_read16(hud_jobs_hold), 0xFFFFu); // released by the set-up that follows
    // Sprite lists hold only the empty entry.
    EXPECT_EQ(board_state.sprite_list_a[0], 0x01);
    EXPECT_EQ(board_state.sprite_list_b[1], 0x00);
}

} // namespace
