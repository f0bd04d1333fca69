// The vertical-blank handler's hand-over protocol.
#include <gtest/gtest.h>

#include "board/runtime.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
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

// The terrain step's tests, each tst.w abs.l 16 and its branch (bne.s, beq.s 10 taken, 8 not),
// then on the paths that stream the jsr abs.l 20 and the stream step with no strip asked for:
// bclr #7,abs.l 24 and its beq.s taken 10, move.w abs.l,d0 16, tst.w abs.l 16 and its beq.s
// taken 10 (no alternative table), lea 12 and jmp 0(a0,d0.w) 14 to a slot that only returns,
// rts 16.
TEST(Core2VblankTerrain, EachTestTakesTheTimeOfItsPath) {
    constexpr uint64_t stream = 20 + 24 + 10 + 16 + 16 + 10 + 12 + 14 + 16;
    struct Case {
        const char* what;
        uint16_t demo, active, shake, freeze;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"demo", 1, 0, 1, 1, 16 + 10 + stream},
        {"no game", 0, 0, 0, 0, 16 + 8 + 16 + 10},
        {"shake", 0, 1, 1, 0, 16 + 8 + 16 + 8 + 16 + 10},
        {"frozen", 0, 1, 0, 1, 16 + 8 + 16 + 8 + 16 + 8 + 16 + 10},
        {"game", 0, 1, 0, 0, 16 + 8 + 16 + 8 + 16 + 8 + 16 + 8 + stream},
    };
    SyntheticRom rom;
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        h.ram.w16(demo_mode, c.demo);
        h.ram.w16(game_active, c.active);
        h.ram.w16(shake_active, c.shake);
        h.ram.w16(object_freeze, c.freeze);
        h.ram.w8(flow::auto_scroll_mode, 0);
        h.ram.w16(grid::terrain_step, 1);
        h.ram.w16(grid::terrain_stream_alt, 0);
        h.mark();
        vblank_terrain_step();
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
    }
}

} // namespace
