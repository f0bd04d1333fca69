// The footprint blocks 0x0377C2 and 0x0377E2.
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

constexpr uint16_t grid_x = 0x1000, grid_y = 0x2000;
constexpr uint32_t cell = 0xFFC108; // the cell of a block at (grid_x + 17, grid_y + 9)

// One-cell footprints whose cell byte names them: 0x200 -> 1, 0x250 -> 2, 0x280 -> 3,
// 0x2A0 -> 4, 0x2B0 -> 5.
struct Blocks {
    SyntheticRom rom;
    Blocks() {
        const std::pair<uint16_t, uint8_t> prints[] = {
            {0x200, 1}, {0x250, 2}, {0x280, 3}, {0x2A0, 4}, {0x2B0, 5}};
        // Each record has four zero words, the word 0x40 at +8 and at +0x0C a pointer to its one
        // cell byte. A stamp puts 0x40 in the cell's high byte and the id in its low byte, so the
        // byte at cell + 1 names the footprint used.
        for (auto [offset, id] : prints) {
            uint32_t r = services::footprint_table + offset;
            rom.put16(r, 0).put16(r + 2, 0).put16(r + 4, 0).put16(r + 6, 0).put16(r + 8, 0x40);
            rom.put32(r + 0x0C, 0x0A4000 + id).put8(0x0A4000 + id, id);
        }
    }
};

// The word at +0x50 chooses the lasting block's footprint: 0 takes the one at 0x200 and 1 the one
// at 0x250. The draw key is a marker that must survive, since these blocks write none.
void place_block(RamView ram, uint16_t state, uint16_t choice = 0) {
    ram.w16(grid::grid_origin_x, grid_x);
    ram.w16(grid::grid_origin_y, grid_y);
    ram.w16(own + slot::handler_id, 0x5C);
    ram.w16(own + slot::state, state);
    ram.w16(own + slot::x, grid_x + 17);
    ram.w16(own + slot::y, grid_y + 9);
    ram.w16(own + 0x50, choice);
    ram.w16(own + slot::draw_key, 0x0ABC);
}

TEST_F(LayerBossTest, LastingBlockStampsItsFootprintEveryFrame) {
    for (uint16_t choice : {0, 1}) {
        Blocks b;
        RoutineHarness h(b.rom);
        place_block(h.ram, 0, choice);
        run<object_0377C2_update>(own);
        EXPECT_EQ(h.ram.r8(cell + 1), choice ? 2 : 1);
        EXPECT_EQ(h.ram.r8(cell), 0x40);
        EXPECT_EQ(h.ram.r16(own + slot::grid_cell), 0x108);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0xE76);
        EXPECT_EQ(h.ram.r8(own + slot::flags), 0x20);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        // The stamp repeats (a filled cell is left as it is); the state word only grows.
        h.ram.w8(cell + 1, 0);
        // Two more frames take the state from 4 to 12, and the cleared byte is filled again. The
        // lasting block therefore stamps whatever its state word holds.
        run<object_0377C2_update>(own, 2);
        EXPECT_EQ(h.ram.r8(cell + 1), choice ? 2 : 1);
        EXPECT_EQ(h.ram.r16(own + slot::state), 12);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC) << "no draw key";
    }
}

TEST_F(LayerBossTest, LiftingBlocksReleaseAtTheirOwnTerrainStepOnly) {
    struct Case {
        uint16_t start, step;
        uint8_t print;
        bool freed; // in the second frame
    };
    // A block stamps in its start state and waits in the next one, start + 4. The wait asks for an
    // exact step: the block started at 8 goes at 24 but stays at 28, although 28 is past it. The
    // block started at 0 stays at 24, where two of the others leave.
    const Case cases[] = {
        {0, 24, 1, false},  {8, 24, 3, true},  {8, 28, 3, false}, {16, 28, 4, true},
        {16, 24, 4, false}, {24, 24, 5, true}, {24, 20, 5, false},
    };
    for (const Case& c : cases) {
        Blocks b;
        RoutineHarness h(b.rom);
        place_block(h.ram, c.start);
        // The step is set before the first frame, yet the block stamps then and goes in the
        // second, because the stamping state does not test it. Release also empties both bytes of
        // the cell.
        h.ram.w16(grid::terrain_step, c.step);
        run<object_0377E2_update>(own);
        std::string at = std::to_string(c.start) + " at step " + std::to_string(c.step);
        EXPECT_EQ(h.ram.r8(cell + 1), c.print) << at;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.start + 4) << at;
        run<object_0377E2_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.freed ? 0 : 0x5C) << at;
        EXPECT_EQ(h.ram.r8(cell + 1), c.freed ? 0 : c.print) << at;
        EXPECT_EQ(h.ram.r8(cell), c.freed ? 0 : 0x40) << at;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC) << at;
    }
}

TEST_F(LayerBossTest, LiftingBlockIgnoresStatesItHasNoStepFor) {
    // State 4 is where the block started at 0 waits, 32 lies past the last wait at 28, and 0xFFFC
    // is -4 as a signed word. In these three the block neither stamps, sets a sprite nor changes
    // state, even over two frames at step 24, which releases other blocks.
    for (uint16_t state : {0, 4, 32, 0xFFFC}) {
        Blocks b;
        RoutineHarness h(b.rom);
        place_block(h.ram, state);
        h.ram.w16(grid::terrain_step, 24);
        run<object_0377E2_update>(own, 2);
        if (state == 0) { // a state with a step: it stamps and moves on, then waits
            EXPECT_EQ(h.ram.r16(own + slot::state), 4);
            EXPECT_EQ(h.ram.r8(cell + 1), 1);
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x5C);
            continue;
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), state);
        EXPECT_EQ(h.ram.r8(cell + 1), 0);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x5C);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    }
}

} // namespace
