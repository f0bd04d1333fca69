// The first three intro scenes on the real task: their lengths for both budgets, the hold that
// takes the rest of the budget, the actors' paths and sprite codes, the skips in each kind of
// loop, and a scene whose spawn found no slot.
#include <gtest/gtest.h>

#include <vector>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/attract/scene_run.h"

using namespace attract;
using namespace scene_test;

namespace {

struct SceneInfo {
    void (*scene)();
    uint32_t frames, step_timer, actor;
    uint16_t first_code, x, y;
};
const SceneInfo scenes[3] = {
    {run_intro_scene_1, scene_1_frames, scene_1_step_timer, scene_actor_1, 0x0DB0, 88, 79},
    {run_intro_scene_2, scene_2_frames, scene_2_step_timer, scene_actor_2, 0x0DB3, 248, 119},
    {run_intro_scene_3, scene_3_frames, scene_3_step_timer, scene_actor_3, 0x0DB6, 0xFFB8, 119},
};

// A backdrop object in a slot of its own, the budget of the scene, the scroll value changed.
SceneRun scene_run(const SceneInfo& s, uint16_t budget) {
    SceneRun run;
    run.scene = s.scene;
    run.prepare = [&s, budget] {
        ram_write32(title_object_b_slot, 0xFEC740 + 0x60 * 20);
        ram_write16(0xFEC740 + 0x60 * 20 + slot::y, 0x1234);
        ram_write32(runner::scene_drift_speed_y, 0x7777);
        ram_write16(core::job_scroll_2_y, 0x4444);
        ram_write16(s.frames, budget);
    };
    return run;
}

uint16_t actor_word(const SceneInfo& s, uint32_t field) {
    return ram_read16(ram_read32(s.actor) + field);
}

class IntroScenes : public BoardHooksTest {};

TEST_F(IntroScenes, LastTheBudgetAnd40FramesWithTheHoldTakingTheRest) {
    struct Case {
        int scene;
        uint16_t budget;
        int frames, hold;
        uint16_t x_after, code_after, step_timer_after;
    };
    // The enter and step loops take 50, 40 and 20 frames of the budget; exit and last hold 20.
    const Case cases[] = {
        {0, 66, 106, 16, 248, 0x0DB2, 10},  {0, 120, 160, 70, 248, 0x0DB2, 10},
        {1, 66, 106, 26, 0xFFB8, 0x0DB3, 5}, {1, 120, 160, 80, 0xFFB8, 0x0DB3, 5},
        {2, 66, 106, 46, 248, 0x0DB6, 0},   {2, 120, 160, 100, 248, 0x0DB6, 0},
    };
    SyntheticRom rom = scene_rom();
    for (const Case& c : cases) {
        const SceneInfo& s = scenes[c.scene];
        SceneRun run = scene_run(s, c.budget);
        // Frames whose work left the actor at x 88 (the place it holds at) and the frame of
        // the last step of the enter loop.
        int at_88 = 0, entered = -1;
        run_scene(rom, run, 0, 400, [&](int k) {
            if (k < 1 || k > run.frames() || run.end != 0xFFFF) return;
            if (actor_word(s, slot::x) == 88) ++at_88;
            if (entered < 0 && ram_read16(core::job_scroll_2_y) == 0x88) entered = k;
        });
        SCOPED_TRACE(testing::Message() << "scene " << c.scene + 1 << ", budget " << c.budget);
        EXPECT_EQ(run.frames(), c.frames);
        EXPECT_EQ(entered, 20);
        // At 88 from the end of the enter loop (scenes 2 and 3) or from the set-up (scene 1)
        // through the hold.
        int expected_at_88 = c.scene == 0 ? 50 + c.hold : c.scene == 1 ? 21 + c.hold : 1 + c.hold;
        EXPECT_EQ(at_88, expected_at_88);
        uint32_t actor = ram_read32(s.actor);
        EXPECT_EQ(actor, pool_slot(5)) << "the pool's last slot";
        EXPECT_EQ(ram_read16(actor + slot::handler_id), 0u) << "the actor is freed";
        EXPECT_EQ(ram_read16(actor + slot::x), c.x_after);
        EXPECT_EQ(ram_read16(actor + slot::y), c.scene == 0 ? 119 : 119);
        EXPECT_EQ(ram_read16(actor + slot::x + 2), 0u) << "fractions stay";
        EXPECT_EQ(ram_read16(actor + slot::sprite_code), c.code_after);
        EXPECT_EQ(ram_read16(s.step_timer), c.step_timer_after);
        EXPECT_EQ(ram_read16(s.frames), 20u) << "the last hold re-arms the budget";
        EXPECT_EQ(ram_read16(core::job_scroll_2_y), 0x88u);
        EXPECT_EQ(ram_read32(runner::scene_drift_speed_y), 0u);
        EXPECT_EQ(ram_read16(0xFEC740 + 0x60 * 20 + slot::y), 0xA0u) << "the backdrop reset";
        EXPECT_EQ(ram_read16(actor + slot::draw_key) & 0x0FFF, 0x0FFFu);
        EXPECT_EQ(ram_read8(core::scene_abort), 0u);
    }
}

// The sprite codes the actor shows frame by frame.
TEST_F(IntroScenes, SpriteCodesStepBetweenTheLoops) {
    struct Case {
        int scene;
        std::vector<uint16_t> codes;
        std::vector<int> changes; // the scene frames whose work shows the next code
    };
    const Case cases[] = {
        {0, {0x0DB0, 0x0DB1, 0x0DB2}, {40, 50}},
        {1, {0x0DB3, 0x0DB4, 0x0DB5, 0x0DB4, 0x0DB3}, {25, 30, 35, 40}},
        {2, {0x0DB6}, {}},
    };
    SyntheticRom rom = scene_rom();
    for (const Case& c : cases) {
        const SceneInfo& s = scenes[c.scene];
        SceneRun run = scene_run(s, 120);
        std::vector<uint16_t> codes;
        std::vector<int> changes;
        run_scene(rom, run, 0, 400, [&](int k) {
            if (run.end != 0xFFFF) return;
            uint16_t code = actor_word(s, slot::sprite_code);
            if (codes.empty() || codes.back() != code) {
                if (!codes.empty()) changes.push_back(k);
                codes.push_back(code);
            }
        });
        EXPECT_EQ(codes, c.codes) << c.scene + 1;
        EXPECT_EQ(changes, c.changes) << c.scene + 1;
    }
}

TEST_F(IntroScenes, SkipEndsTheSceneInTheFrameOfThePress) {
    struct Case {
        const char* what;
        int scene, skip_frame;
        uint16_t budget_after, step_timer_after, x_after, y_after, code_after;
    };
    const Case cases[] = {
        // The first frame: left before the frame's steps, the step timer as the set-up left it.
        {"scene 1, first frame of the enter loop", 0, 1, 120, 20, 88, 79, 0x0DB0},
        {"scene 1, enter loop", 0, 11, 110, 10, 88, 99, 0x0DB0},
        {"scene 1, step loop: nothing re-armed", 0, 25, 96, 6, 88, 119, 0x0DB0},
        {"scene 1, hold loop", 0, 60, 61, 10, 88, 119, 0x0DB2},
        {"scene 1, exit loop", 0, 125, 16, 10, 120, 119, 0x0DB2},
        {"scene 1, last hold", 0, 150, 11, 10, 248, 119, 0x0DB2},
        {"scene 2, first frame", 1, 1, 120, 20, 248, 119, 0x0DB3},
        {"scene 2, second step loop", 1, 28, 93, 3, 88, 119, 0x0DB4},
        {"scene 3, enter loop", 2, 5, 116, 16, 0xFFB8 + 32, 119, 0x0DB6},
        {"scene 3, hold: counts on from the enter loop", 2, 30, 91, 0, 88, 119, 0x0DB6},
    };
    SyntheticRom rom = scene_rom();
    for (const Case& c : cases) {
        const SceneInfo& s = scenes[c.scene];
        SceneRun run = scene_run(s, 120);
        uint16_t glow_before = 0;
        run.prepare = [p = run.prepare, &glow_before] {
            p();
            glow_before = ram_read16(glow_phase);
        };
        run_scene(rom, run, c.skip_frame);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run.frames(), c.skip_frame);
        EXPECT_EQ(ram_read8(core::scene_abort), 0xFFu);
        uint32_t actor = ram_read32(s.actor);
        EXPECT_EQ(ram_read16(actor + slot::handler_id), 0u) << "freed on a skip too";
        EXPECT_EQ(ram_read16(s.frames), c.budget_after);
        EXPECT_EQ(ram_read16(s.step_timer), c.step_timer_after);
        EXPECT_EQ(ram_read16(actor + slot::x), c.x_after);
        EXPECT_EQ(ram_read16(actor + slot::y), c.y_after);
        EXPECT_EQ(ram_read16(actor + slot::sprite_code), c.code_after);
        EXPECT_EQ(ram_read32(runner::scene_drift_speed_y), 0u);
        if (c.skip_frame == 1) {
            EXPECT_EQ(ram_read16(glow_phase), glow_before) << "no glow step in that frame";
            EXPECT_EQ(ram_read16(core::job_scroll_2_y), 0x60u) << "no scroll step";
        }
    }
}

TEST_F(IntroScenes, PlayersJoinDuringAScene) {
    SyntheticRom rom = scene_rom();
    SceneRun run = scene_run(scenes[1], 66);
    run.prepare = [p = run.prepare] {
        p();
        ram_write16(core::credits, 1);
    };
    run_scene(rom, run, 0, 400, {}, 30);
    EXPECT_EQ(run.frames(), 106) << "the scene goes on unchanged";
    EXPECT_EQ(ram_read8(players::pending_players_mask), 1u);
    EXPECT_EQ(ram_read16(core::credits), 0u);
}

// A full pool: the actor's address is 0 and its writes fall on program ROM, which keeps its
// bytes; the scene keeps its timing.
TEST_F(IntroScenes, AnActorOfAddressZeroWritesOnlyToRom) {
    SyntheticRom rom = scene_rom(1);
    for (uint32_t a = 8; a < 0x28; ++a) rom.put8(a, uint8_t(0xA5 ^ a)); // where the writes fall
    rom.vblank_vector(0x00015A);
    std::vector<uint8_t> before;
    for (int i = 0; i < 3; ++i) {
        SceneRun run = scene_run(scenes[i], 66);
        run.prepare = [p = run.prepare, &before] {
            p();
            ram_write16(pool_first + slot::handler_id, 0x44); // the pool's one slot is taken
            before.clear();
            for (uint32_t a = 0; a < 0x28; ++a) before.push_back(bus_read8(a));
        };
        run_scene(rom, run);
        EXPECT_EQ(run.frames(), 106) << i + 1;
        EXPECT_EQ(ram_read32(scenes[i].actor), 0u) << i + 1;
        for (uint32_t a = 0; a < 0x28; ++a) EXPECT_EQ(bus_read8(a), before[a]) << i + 1 << " " << a;
        EXPECT_EQ(ram_read16(pool_first + slot::handler_id), 0x44u)
            << "the taken slot is untouched";
    }
}

} // namespace
