// The tile reveal scene on the real task: a block every four frames from the list's second
// word, the text band, the one object update of its first frame, and skips.
#include <gtest/gtest.h>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "tests/game/attract/scene_run.h"

using namespace attract;
using namespace scene_test;

namespace {

// Block b draws the tile word 0x1100 + b at byte offset `offset` of the layer-2 tilemap.
void put_block(SyntheticRom& rom, uint16_t b, uint16_t offset) {
    uint32_t record = 0x070000 + 16u * b, source = record + 8;
    rom.put32(services::tile_block_table + b, record);
    rom.put8(record, 1).put8(record + 1, 1).put32(record + 2, source).put16(record + 6, offset);
    rom.put16(source, uint16_t(0x1100 + b));
}

constexpr uint16_t blocks[] = {0x10, 0x14, 0x18};

SyntheticRom reveal_rom(bool with_blocks) {
    SyntheticRom rom = scene_rom();
    // The list's first word names a block of its own, which must never be drawn.
    rom.put16(reveal_block_list, 0x20);
    put_block(rom, 0x20, 0x40);
    for (int i = 0; i < 3; ++i) {
        put_block(rom, blocks[i], uint16_t(2 * i));
        if (with_blocks) rom.put16(reveal_block_list + 2 + 2 * i, blocks[i]);
    }
    rom.put16(reveal_column_tiles, 0x0101).put16(reveal_column_tiles + 2, 0x0102);
    // Group 0's objects of the scene type drift one pixel right per run.
    rom.put32(0x00D630 + actor_type, 0x06B75C);
    return rom;
}

constexpr uint32_t drifter = pool_first;

SceneRun reveal_run() {
    SceneRun run;
    run.scene = run_tile_reveal_scene;
    run.prepare = [] {
        ram_write16(drifter + slot::handler_id, actor_type);
        ram_write32(runner::scene_drift_speed_x, 0x10000);
        ram_write16(drifter + slot::x, 100);
        ram_write16(core::credits, 1);
        for (uint32_t a = 0x202000; a < 0x202080; a += 2) bus_write16(a, 0xEEEE);
    };
    return run;
}

int blocks_drawn() {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += bus_read16(0x202000 + 2 * i) == 0x1100 + blocks[i];
    return n;
}

class TileReveal : public BoardHooksTest {};

TEST_F(TileReveal, BlocksEveryFourFramesUntilTheListEnds) {
    struct Case {
        const char* what;
        bool with_blocks;
        int skip_frame, frames, drawn;
        uint16_t step_index;
        bool objects_ran;
    };
    const Case cases[] = {
        {"three blocks: 1 + 4 x 4 frames", true, 0, 17, 3, 8, true},
        {"a list whose second word is 0", false, 0, 5, 0, 2, true},
        {"skip in the first frame: only the band", true, 1, 1, 0, 0, false},
        {"skip in the frame of the second block", true, 9, 9, 1, 2, true},
        {"skip after the second block", true, 10, 10, 2, 4, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = reveal_rom(c.with_blocks);
        SceneRun run = reveal_run();
        run_scene(rom, run, c.skip_frame, 100, {}, 3);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run.frames(), c.frames);
        EXPECT_EQ(blocks_drawn(), c.drawn);
        EXPECT_EQ(bus_read16(0x202040), 0xEEEEu) << "the list's first word is no block";
        if (c.drawn < 3) {
            EXPECT_EQ(bus_read16(0x202000 + 2 * c.drawn), 0xEEEEu) << "not drawn yet";
        }
        EXPECT_EQ(ram_read16(reveal_step_index), c.step_index);
        EXPECT_EQ(ram_read16(drifter + slot::x), c.objects_ran ? 101u : 100u)
            << "objects run in the first frame only";
        for (uint32_t column = 8; column <= 13; ++column) {
            uint32_t cell = 0x200000 + 7 * 128 + 2 * column;
            EXPECT_EQ(bus_read16(cell), 0x0101u) << column;
            EXPECT_EQ(bus_read16(cell + 128), 0x0102u) << column;
            EXPECT_EQ(bus_read16(cell + 256), 0u) << column;
        }
        EXPECT_EQ(bus_read16(0x200000 + 7 * 128 + 2 * 14), 0u);
        EXPECT_EQ(ram_read8(players::pending_players_mask), c.frames >= 3 ? 1u : 0u)
            << "a start in the third frame joins";
    }
}

} // namespace
