// The attract cycle from reset on a small synthetic program: the boot notice page, the logo,
// the title, the wipe and the demos keep their frame counts, the demos end on their timers,
// coins break in, and a long run keeps the native stack flat.
#include <gtest/gtest.h>

#include <vector>

#include "board/runtime.h"
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/game/attract_rom.h"
#include "tests/support/harness.h"

using namespace core;
using text::hud_job_request;

namespace {

constexpr uint32_t demo_index = 0xFF9DDC;

// Board frames at which a condition first holds, sampled after every frame.
struct Timeline {
    std::vector<uint16_t> hud, demo_mode, demo_index, count, difficulty;
};

Timeline run_frames(uint32_t n) {
    Timeline t;
    for (uint32_t f = 0; f < n; ++f) {
        frame_harness_run(1);
        t.hud.push_back(ram_read16(hud_job_request));
        t.demo_mode.push_back(ram_read16(demo_mode));
        t.demo_index.push_back(ram_read16(demo_index));
        t.count.push_back(ram_read16(vblank_count));
        t.difficulty.push_back(ram_read16(difficulty_offset));
    }
    return t;
}

int first_at(const std::vector<uint16_t>& v, uint16_t value, int from = 0) {
    for (int i = from; i < int(v.size()); ++i)
        if (v[i] == value) return i;
    return -1;
}

class Core2Attract : public BoardHooksTest {};

TEST_F(Core2Attract, MilestonesOfOnePass) {
    SyntheticRom rom = attract_rom();
    ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
    Timeline t = run_frames(6000);
    int page = first_at(t.hud, 0xD020);
    ASSERT_GE(page, 0);
    int logo = first_at(t.hud, 0xC000, page);
    EXPECT_EQ(logo - page, 258); // the boot notice page
    int title = first_at(t.hud, 0x9020, logo);
    // The logo waits 195 frames; its set-up frame runs long, so it may take a board frame more.
    EXPECT_EQ(t.count[title] - t.count[logo], 195);
    EXPECT_LE(title - logo, 196);
    int demo = first_at(t.demo_mode, 0xFFFF, title);
    // Title (321 frames without credits), the single wait, the 37-frame wipe, the demo start.
    ASSERT_GT(demo, title);
    // (Counted in handed-over frames: a set-up that runs long takes one board frame more.)
    // The demo's own set-up clears the count in the frame it starts, so count to the one before.
    int waited = t.count[demo - 1] - t.count[title] + 1;
    EXPECT_EQ(waited, 321 + 1 + 37 + 1); // no credits: the full title
    // Demo 1 opens with the 37-frame wipe and the 258-frame round start phase, then ends on
    // its 1000-step timer, a step a frame; after 8 frames and the closing wipe demo 2 runs.
    int second = first_at(t.demo_index, 4, demo);
    ASSERT_GT(second, demo);
    EXPECT_GE(second - demo, 36 + 258 + 1001 + 8);
    EXPECT_LE(second - demo, 37 + 258 + 1001 + 8 + 37 + 60);
    // After demo 2 the pass ends through end_game: demo mode off, the next boot page.
    int over = first_at(t.demo_mode, 0, second);
    ASSERT_GT(over, second);
    EXPECT_GE(over - second, 36 + 258 + 997 + 8);
    int next_page = first_at(t.hud, 0xD020, over);
    EXPECT_GT(next_page, over);
    // The game's difficulty is back by the next pass (its demos change it again later).
    EXPECT_EQ(t.difficulty[next_page], ram_read16(difficulty_offset_saved));
}

// Coins during the boot page, the title hold and a demo start a game at the next frame wait
// that may start one; the title's waits only end its hold.
TEST_F(Core2Attract, ACoinStartsAGame) {
    struct Case {
        const char* name;
        uint32_t coin_frame;
    };
    const Case cases[] = {{"boot page", 100}, {"title hold", 258 + 195 + 80}, {"demo", 1500}};
    for (const Case& c : cases) {
        SyntheticRom rom = attract_rom();
        ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
        frame_harness_run(c.coin_frame);
        ASSERT_EQ(ram_read16(game_active), 0u) << c.name;
        board_state.system_word = 0x0006; // coin 1 down
        frame_harness_run(1);
        board_state.system_word = 0x0007;
        frame_harness_run(400);
        // The new-game set-up ran: the demo is off and the credit screen's layer control is set.
        EXPECT_EQ(ram_read16(demo_mode), 0u) << c.name;
        EXPECT_EQ(board_state.video_ctrl_a[7], 0x3101) << c.name;
        EXPECT_EQ(ram_read16(credits), 1u) << c.name; // no start pressed yet
    }
}

// The native stack at each interrupt acknowledge, over a long attract run: its own frame
// address, since the sanitizer build may keep a local whose address is taken on a stack of its
// own (to find uses after return), away from the native one.
uintptr_t stack_low, stack_high;
void note_stack(uint32_t, uint64_t) {
    uintptr_t p = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (!stack_low || p < stack_low) stack_low = p;
    if (p > stack_high) stack_high = p;
}

TEST_F(Core2Attract, LongRunKeepsAFlatStack) {
    SyntheticRom rom = attract_rom();
    ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
    frame_harness_run(20000);
    ASSERT_GT(ram_read32(vblank_irq_count), 19900u); // the vertical blank runs in every frame
    stack_low = stack_high = 0;
    board_runtime.irq_hook = note_stack;
    frame_harness_run(10000);
    uintptr_t depth = stack_high - stack_low;
    frame_harness_run(220000); // 250,000 frames of attract in all
    EXPECT_EQ(stack_high - stack_low, depth); // no deeper than in any earlier pass
    EXPECT_LT(depth, 64u * 1024);
    board_runtime.irq_hook = nullptr;
    EXPECT_GT(ram_read32(vblank_irq_count), 249000u);
}

} // namespace
