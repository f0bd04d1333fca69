// The vertical-blank handler's hand-over protocol.
#include <gtest/gtest.h>

#include "board/runtime.h"
#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

bool hand_over;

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

} // namespace
