// The fourth intro scene: the placement routine that the joined players choose, the wings
// moving apart, its 160 frames, skips that leave the objects alive, and full pools.
#include <gtest/gtest.h>

#include <vector>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/attract/scene_run.h"

using namespace attract;
using namespace scene_test;

namespace {

// Checks which actors and wings the fourth scene creates, how far the wings travel and when the
// scene ends. One test calls the set-up by itself and inspects the pool slots it filled. The
// others run the whole scene through run_scene, whose prepare hook sets the joined mask that picks
// a placement routine, and then follow the object addresses the scene left in RAM.
constexpr uint32_t routines[] = {0x06C782, 0x06C78E, 0x06C7A4, 0x06C7BA,
                                 0x06C7D8, 0x06C7EE, 0x06C80C, 0x06C828};

// Index 8 stays unplanted and index 9 gets an address outside the list, for mask 0x09. Eight slots
// hold the largest case, three actors and two wings, with room to spare.
SyntheticRom group_rom(uint16_t slots = 8) {
    SyntheticRom rom = scene_rom(slots);
    for (uint32_t i = 0; i < 8; ++i) rom.put32(group_scene_routine_table + 4 * i, routines[i]);
    rom.put32(group_scene_routine_table + 4 * 9, 0x06C900); // no placement routine
    return rom;
}

struct Actor {
    int player; // 1-3
    uint16_t x;
};

TEST(GroupScene, PlacementByTheJoinedPlayers) {
    struct Case {
        uint8_t mask;
        std::vector<Actor> actors; // in spawn order
    };
    // Positions are centred on x 88: a pair stands 48 to each side, a trio 72 apart. The order of
    // a row decides the slots: for mask 7, player 2 takes slot 7, player 1 slot 6 and player 3
    // slot 5.
    const Case cases[] = {
        {0x00, {}},
        {0x01, {{1, 88}}},
        {0x02, {{2, 88}}},
        {0x03, {{1, 40}, {2, 136}}},
        {0x04, {{3, 88}}},
        {0x05, {{1, 40}, {3, 136}}},
        {0x06, {{2, 40}, {3, 136}}},
        {0x07, {{2, 88}, {1, 16}, {3, 160}}},
        {0x41, {{1, 88}}}, // bits 6-7 do not count in the index
        {0x09, {}},        // a table entry that names no placement routine
    };
    constexpr uint32_t variables[] = {scene_actor_1, scene_actor_2, scene_actor_3};
    SyntheticRom rom = group_rom();
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << "mask " << int(c.mask));
        h.ram.w8(players::joined_players_mask, c.mask);
        set_up_intro_scene_4();
        // Each spawn takes the highest free slot: the actors first, then the two wings.
        uint32_t n = 7;
        bool placed[3] = {};
        for (const Actor& a : c.actors) {
            uint32_t s = pool_slot(n--);
            placed[a.player - 1] = true;
            EXPECT_EQ(h.ram.r32(variables[a.player - 1]), s) << a.player;
            EXPECT_EQ(h.ram.r16(s + slot::handler_id), actor_type) << a.player;
            EXPECT_EQ(h.ram.r16(s + slot::sprite_code), 0x0DB8 + a.player) << a.player;
            EXPECT_EQ(h.ram.r16(s + slot::x), a.x) << a.player;
            EXPECT_EQ(h.ram.r16(s + slot::y), 119u) << a.player;
            EXPECT_EQ(h.ram.r8(s + slot::sprite_attr) & 0x60, 0x20) << a.player;
        }
        for (int p = 0; p < 3; ++p)
            if (!placed[p]) {
                EXPECT_EQ(h.ram.r32(variables[p]), 0u) << p + 1;
            }
        // n now names the slot below the last actor. With two actors the wings are in slots 5 and
        // 4, and slot 3 must be empty; with three, n - 2 is still 2, so the unsigned index cannot
        // wrap.
        uint32_t left = pool_slot(n), right = pool_slot(n - 1);
        EXPECT_EQ(h.ram.r32(scene_4_wing_left), left);
        EXPECT_EQ(h.ram.r32(scene_4_wing_right), right);
        EXPECT_EQ(h.ram.r16(left + slot::x), 0u);
        EXPECT_EQ(h.ram.r16(right + slot::x), 0x80u);
        EXPECT_EQ(h.ram.r16(left + slot::y), 0x78u);
        EXPECT_EQ(h.ram.r16(right + slot::y), 0x78u);
        EXPECT_EQ(h.ram.r16(pool_slot(n - 2) + slot::handler_id), 0u) << "nothing more spawned";
        EXPECT_EQ(h.ram.r16(scene_4_timer), 20u);
    }
}

class GroupSceneRun : public BoardHooksTest {};

TEST_F(GroupSceneRun, WingsOpenOver120FramesOf160) {
    struct Case {
        const char* what;
        int skip_frame, frames;
        uint16_t left_x, right_x, timer;
    };
    // The scene is a 20-frame pause, 120 frames moving each wing 2 pixels outward, then 20 more
    // frames of pause. A skip leaves before that frame's step: at frame 50 there have been 50 - 1
    // - 20 = 29 steps, so the wings are at -58 and 128 + 58 = 186 and the timer at 120 - 29 = 91.
    const Case cases[] = {
        {"no skip", 0, 160, uint16_t(-240), 368, 0},
        {"skip in the pause: the wings stay", 5, 5, 0, 128, 16},
        {"skip in the opening", 50, 50, uint16_t(-58), 186, 91},
        {"skip in the final pause", 150, 150, uint16_t(-240), 368, 11},
    };
    SyntheticRom rom = group_rom();
    for (const Case& c : cases) {
        SceneRun run;
        run.scene = run_intro_scene_4;
        run.prepare = [] {
            ram_write8(players::joined_players_mask, 3);
            // With a credit available, an accepted start would show as a spent credit and a
            // pending bit.
            ram_write16(core::credits, 1);
        };
        run_scene(rom, run, c.skip_frame, 400, {}, 10);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run.frames(), c.frames);
        uint32_t left = ram_read32(scene_4_wing_left), right = ram_read32(scene_4_wing_right);
        EXPECT_EQ(RamView().r16(left + slot::x), c.left_x);
        EXPECT_EQ(RamView().r16(right + slot::x), c.right_x);
        EXPECT_EQ(ram_read16(scene_4_timer), c.timer);
        for (uint32_t o : {left, right, ram_read32(scene_actor_1), ram_read32(scene_actor_2)})
            EXPECT_EQ(RamView().r16(o + slot::handler_id), actor_type) << "left alive";
        EXPECT_EQ(RamView().r16(RamView().r32(scene_actor_1) + slot::x), 40u) << "the actors stay";
        EXPECT_EQ(ram_read32(draw_order_table), 0xFEC620u) << "slot order";
        EXPECT_EQ(ram_read32(draw_order_table + 4), 0xFEC680u);
        EXPECT_EQ(ram_read8(players::pending_players_mask), 0u) << "no joining in this scene";
        EXPECT_EQ(ram_read16(core::credits), 1u);
    }
}

TEST_F(GroupSceneRun, FullPoolsWriteOnlyToRom) {
    SyntheticRom rom = group_rom(1);
    for (uint32_t a = 8; a < 0x28; ++a) rom.put8(a, uint8_t(0x5A ^ a)); // where the writes fall
    std::vector<uint8_t> before;
    SceneRun run;
    run.scene = run_intro_scene_4;
    run.prepare = [&before] {
        ram_write8(players::joined_players_mask, 7);
        // A non-zero handler word marks the pool's single slot as taken, so the three actors and
        // two wings of mask 7 all get address 0.
        ram_write16(pool_first + slot::handler_id, 0x44);
        for (uint32_t a = 0; a < 0x28; ++a) before.push_back(bus_read8(a));
    };
    run_scene(rom, run);
    EXPECT_EQ(run.frames(), 160);
    for (uint32_t v :
         {scene_actor_1, scene_actor_2, scene_actor_3, scene_4_wing_left, scene_4_wing_right})
        EXPECT_EQ(ram_read32(v), 0u) << std::hex << v;
    // Stops here unless the hook ran exactly once, because the loop below indexes before up to
    // 0x27. It also compares bytes 0 to 7, the 68000's reset vectors, which the pattern above
    // leaves alone.
    ASSERT_EQ(before.size(), 0x28u);
    for (uint32_t a = 0; a < 0x28; ++a) EXPECT_EQ(bus_read8(a), before[a]) << a;
}

} // namespace
