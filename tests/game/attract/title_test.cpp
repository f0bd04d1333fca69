#include <gtest/gtest.h>

#include <vector>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/support/harness.h"
#include "tests/support/routine_stand_ins.h"

using namespace attract;

namespace {

uint16_t title_done_count;

void title_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    run_title_phases();
    title_done_count = ram_read16(core::vblank_count);
    for (;;) m68k_stop(0x2700);
}

// Per handed-over frame: the speed of the first panel line and of line 34.
struct Sample {
    uint16_t count;
    uint32_t panel_speed, line34_speed;
};

// Runs the title on the real task; credits appear in the frame whose count is `credit_at`
// (0: never). Returns the samples taken after each board frame.
std::vector<Sample> run_title(uint16_t credit_at) {
    title_done_count = 0;
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    EXPECT_EQ(frame_harness_setup(rom, title_entry), nullptr);
    std::vector<Sample> samples;
    for (int f = 0; f < 360; ++f) {
        frame_harness_run(1);
        uint16_t count = ram_read16(core::vblank_count);
        if (credit_at && count >= credit_at)
            ram_write16(core::credits, 1); // published by the coin step
        samples.push_back({count, ram_read32(panel_positions), ram_read32(line_speed_34)});
    }
    return samples;
}

// The first frame count at which the panel speed became `speed`, after `from`.
int first_count_with_speed(const std::vector<Sample>& s, uint32_t speed, uint16_t from) {
    for (const Sample& x : s)
        if (x.count > from && x.panel_speed == speed) return x.count;
    return -1;
}

class CoreTitle : public BoardHooksTest {};

TEST_F(CoreTitle, PhasesRun32_256_32FramesWithoutCredits) {
    std::vector<Sample> s = run_title(0);
    EXPECT_EQ(title_done_count, 1 + 32 + 256 + 32);
    int intro = first_count_with_speed(s, 0x80000, 0);
    ASSERT_GT(intro, 0);
    EXPECT_LE(intro, 2);
    EXPECT_EQ(first_count_with_speed(s, 0, uint16_t(intro)), 1 + 32); // intro ends
    EXPECT_EQ(first_count_with_speed(s, 0x80000, 33), 1 + 32 + 256); // hold ends
    EXPECT_EQ(ram_read32(panel_positions + 32), 0u);                 // outro ends
    EXPECT_EQ(ram_read32(line_speed_36), 0u);
    EXPECT_EQ(ram_read8(title_credit_flag), 0u);
    EXPECT_EQ(ram_read8(panel_line_states + 8), 4u);
    EXPECT_EQ(ram_read8(line_mode_36), 4u);
    EXPECT_EQ(ram_read16(text::hud_job_request), 0x1020u); // 0x9020, the text clear served
    EXPECT_EQ(ram_read16(core::vblank_scroll_job), 4u);
    EXPECT_EQ(ram_read16(core::job_scroll_2_y), 96u);
    EXPECT_EQ(ram_read16(core::video_ctrl_request_1), 0u); // served by the vertical blank
    EXPECT_EQ(board_state.video_ctrl_a[7], 0x3101);
}

TEST_F(CoreTitle, CreditsEndTheHoldAtOnceAndTheOutroRunsFull) {
    struct Case {
        uint16_t credit_at, done;
    };
    // Credits in the intro are seen in the first hold frame: hold 1 frame, outro 32.
    const Case cases[] = {{10, 1 + 32 + 1 + 32}, {100, 100 + 1 + 32}, {300, 1 + 32 + 256 + 32}};
    for (const Case& c : cases) {
        std::vector<Sample> s = run_title(c.credit_at);
        EXPECT_EQ(title_done_count, c.done) << c.credit_at;
        bool seen_in_title = c.credit_at < 1 + 32 + 256 + 32;
        EXPECT_EQ(ram_read8(title_credit_flag), seen_in_title ? 0xFFu : 0u) << c.credit_at;
    }
}

void credit_screen_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write16(title_phase_timer, 9);
    ram_write32(scene_scroll_speed, 5);
    setup_credit_screen();
    ram_write16(0xFF9000, 1);
    launch_title_panels();
    for (;;) m68k_stop(0x2700);
}

TEST_F(CoreTitle, CreditScreenKeepsTheLinesStillUntilLaunched) {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    ASSERT_EQ(frame_harness_setup(rom, credit_screen_entry), nullptr);
    frame_harness_run(4);
    ASSERT_EQ(ram_read16(0xFF9000), 1u);
    EXPECT_EQ(ram_read16(title_phase_timer), 0u);
    EXPECT_EQ(ram_read32(scene_scroll_speed), 0u);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(ram_read32(panel_positions + 4 * i), 0x01000000u);
    EXPECT_EQ(ram_read32(line_speed_34), 0x01000000u);
    EXPECT_EQ(ram_read8(panel_line_states), 4u);
}

// One frame of a title phase on the real task: the phase entered with its timer at 1 and the
// credits given, the cycle at which it returns.
struct PhaseFrame {
    void (*phase)();
    uint16_t credits;
    uint64_t end;
    uint64_t resumed; // the cycle at which the first vertical blank returned to the wait
};
PhaseFrame* phase_frame;

void phase_frame_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write16(title_phase_timer, 1);
    ram_write16(core::total_credits, phase_frame->credits);
    phase_frame->phase();
    phase_frame->end = board_runtime.cycle_counter;
    for (;;) m68k_stop(0x2700);
}

// The vertical blank of these frames only counts the frame and acknowledges, so that every
// frame starts its work alike.
void count_the_frame(M68kRegs&) {
    ram_write16(core::vblank_count, uint16_t(ram_read16(core::vblank_count) + 1));
    bus_write16(irq_ack, 0);
    m68k_rte();
    if (phase_frame && !phase_frame->resumed) phase_frame->resumed = board_runtime.cycle_counter;
}

class TitleFrames : public BoardHooksTest {
protected:
    void SetUp() override { stand_in_routine(0x00015A, count_the_frame); }
    void TearDown() override {
        phase_frame = nullptr;
        restore_routine(0x00015A);
        BoardHooksTest::TearDown();
    }
};

// A step of the frame alone, on a board set up as the frame's.
uint64_t alone(const SyntheticRom& rom, void (*step)()) {
    RoutineHarness h(rom);
    h.ram.w16(core::vblank_count, 1);
    h.ram.w16(title_phase_timer, 1);
    h.mark();
    step();
    return h.cycles();
}

void scene_objects() {
    M68kRegs regs{};
    animate_palette_glow();
    run_object_group_0(regs);
    sort_draw_order();
    build_sprite_lists();
}

// Each path of the hold's and the outro's frame after its wait, the callees timed alone: tst.w
// total_credits 16 and its beq.s (10 taken without credits, 8 with them); without credits jsr
// print_blink_message 20; with them move.b #$FF,title_credit_flag 20 and bra.s 10, the hold's
// out of its loop, the outro's past the message; the outro's frame and the hold's without
// credits then jsr animate_palette_glow, run_object_group_0, sort_draw_order and
// build_sprite_lists (20 each), subq.w #1,title_phase_timer 20 and bne.w not taken 12; the
// phase ends in bsr.w 18 to preset_panel_positions (the hold) or reset_panel_positions (the
// outro) and rts 16. Each path is timed from the return of the frame's vertical blank into
// the wait, which ends in beq.s taken 10 (the count was read before the interrupt), cmp.w
// vblank_count,d0 16, beq.s 8, clr.w frame_ready 20 and rts 16: 70.
TEST_F(TitleFrames, EachPathOfTheHoldAndTheOutroFrameTakesItsInstructionsTime) {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    const uint64_t message = 20 + alone(rom, print_blink_message);
    const uint64_t objects = 4 * 20 + alone(rom, scene_objects) + 20 + 12;
    const uint64_t preset = 18 + alone(rom, preset_panel_positions) + 16;
    const uint64_t reset = 18 + alone(rom, reset_panel_positions) + 16;
    struct Case {
        const char* path;
        void (*phase)();
        uint16_t credits;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"hold, no credits", run_title_hold, 0, 16 + 10 + message + objects + preset},
        {"hold, credits", run_title_hold, 1, 16 + 8 + 20 + 10 + preset},
        {"outro, no credits", run_title_outro, 0, 16 + 10 + message + objects + reset},
        {"outro, credits", run_title_outro, 1, 16 + 8 + 20 + 10 + objects + reset},
    };
    const uint64_t wait_end = 10 + 16 + 8 + 20 + 16;
    for (const Case& c : cases) {
        PhaseFrame run{c.phase, c.credits, 0, 0};
        phase_frame = &run;
        ASSERT_EQ(frame_harness_setup(rom, phase_frame_entry), nullptr);
        frame_harness_run(3);
        ASSERT_NE(run.end, 0u) << c.path;
        ASSERT_NE(run.resumed, 0u) << c.path;
        EXPECT_EQ(ram_read8(title_credit_flag), c.credits ? 0xFFu : 0u) << c.path;
        EXPECT_EQ(run.end - run.resumed, wait_end + c.cycles) << c.path;
    }
}

} // namespace
