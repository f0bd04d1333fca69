// The between-round scene set-ups: the table's choice of scene and the fixed tile blocks.
#include <algorithm>
#include <vector>

#include "game/text/text.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

TEST(SceneSetUp, TableChoosesTheScene) {
    struct Case {
        uint32_t routine;
        uint16_t x, y, step, terrain;
        uint32_t script, placement;
    };
    // The last row is a real routine address, but of a round start, so its expected values are
    // simply the ones planted before the call. The script base changes in the 0x0095CA row alone;
    // the other scenes leave 0x00E4C2.
    const Case cases[] = {
        {0x009192, 0x100, 0x800, 0x30, 0x20, 0x00E4C2, 0x016994},
        {0x00929A, 0x100, 0xA00, 0x30, 0x24, 0x00E4C2, 0x017094},
        {0x0093A2, 0x200, 0x800, 0x5C, 0x20, 0x00E4C2, 0x017E94},
        {0x0094BA, 0x200, 0xA00, 0x70, 0x28, 0x00E4C2, 0x018B14},
        {0x0095CA, 0x300, 0x800, 0x54, 0x48, 0x00E5AA, 0x0194E4},
        {0x00A080, 0x777, 0x777, 0x99, 0x04, 0x00E4C2, 0x012345}, // not a scene: nothing
    };
    for (const Case& c : cases) {
        Fixture f;
        // The index is a byte offset, so offset 8 is the third long of the table, and scene_index
        // is set to the same 8 further down. Every case reuses that one entry.
        f.rom.put32(flow::scene_setup_table + 8, c.routine);
        // Two pointers for the terrain step the scene will select: step 0x20 puts them at 0x0B00D8
        // and 0x0B00DC. They have to be in place before the set-up runs with that step.
        f.rom.put32(0x0B0098 + 2 * c.terrain, 0x0C8000).put32(0x0B009C + 2 * c.terrain, 0x0CC000);
        f.rom.put_bytes(0x0C8000, std::vector<uint8_t>(0x100, 0x1F));
        RoutineHarness h(f.rom);
        h.ram.w16(flow::scene_index, 8);
        h.ram.w32(flow::stage_script_base, 0x00E4C2);
        h.ram.w16(flow::stage_script_step, 0x99);
        // The low word is the fraction and must survive, so a set-up may store only the upper word
        // of each camera long.
        h.ram.w32(camera::camera_x, 0x0777ABCD);
        h.ram.w32(camera::camera_y, 0x07771234);
        h.ram.w16(grid::terrain_step, 0x04);
        h.ram.w32(services::placement_list_ptr, 0x012345);
        run_scene_setup();
        EXPECT_EQ(h.ram.r16(camera::camera_x), c.x) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(camera::camera_x + 2), 0xABCD) << "the fraction stays";
        EXPECT_EQ(h.ram.r16(camera::camera_y), c.y) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(flow::stage_script_step), c.step) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(flow::stage_script_base), c.script) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(grid::terrain_step), c.terrain) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(services::placement_list_ptr), c.placement) << std::hex << c.routine;
        if (c.routine != 0x00A080) {
            // The grid starts left of and above the camera: x 0x100 gives 0x80 and y 0x800 gives
            // 0x7C0. Nothing was planted in these words, so the row that runs no scene skips them.
            EXPECT_EQ(h.ram.r16(grid::grid_origin_x), c.x - 0x80);
            EXPECT_EQ(h.ram.r16(grid::grid_origin_y), c.y - 0x40);
            EXPECT_EQ(h.ram.r16(camera::scroll_limit_left), c.x);
            EXPECT_EQ(h.ram.r16(camera::scroll_limit_y), c.y);
        }
    }
}

TEST(SceneSetUp, TileBlocksFillBothBackMaps) {
    SyntheticRom rom;
    const uint32_t sources[] = {0x0E8C00, 0x0E8E00, 0x0E9200, 0x0E9600};
    // Every word tells its block and its byte offset, such as 0x2040 for offset 0x40 of the second
    // block, so a tile taken from the wrong place is identified by its value.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < 512; i += 2)
            rom.put16(sources[k] + i, uint16_t(0x1000 * (k + 1) + i));
    RoutineHarness h(rom);
    for (uint32_t map : {0x208000u, 0x20A000u})
        for (uint32_t i = 0; i < 0x1000; i += 2) m68k_write16(map + i, 0xEEEE);
    draw_scene_tile_blocks();
    // Block and row of each 64-byte row of the picture: upper left 0x0E8C00, upper right
    // 0x0E8E00, lower left 0x0E9600, lower right 0x0E9200.
    for (uint32_t map : {0x208000u, 0x20A000u}) {
        for (uint32_t row = 0; row < 32; ++row) {
            // The indices follow the order of sources, where the lower right block comes before
            // the lower left. Row 17 thus starts with 0x4020 from block 3 and ends with 0x303E
            // from block 2. Only the first and last word of each row are compared.
            uint32_t left = row < 16 ? 0 : 3, right = row < 16 ? 1 : 2;
            uint32_t r = row % 16;
            EXPECT_EQ(m68k_read16(map + 64 * row), 0x1000 * (left + 1) + 32 * r) << row;
            EXPECT_EQ(m68k_read16(map + 64 * row + 62), 0x1000 * (right + 1) + 32 * r + 30) << row;
        }
    }
}

} // namespace
