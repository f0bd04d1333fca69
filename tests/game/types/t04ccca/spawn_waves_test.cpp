// The stage event controller's spawn waves at the view edge: blocked tries, a free point and
// the waits for the gauge, the event and free slots.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

class SpawnWaveTest : public BoardHooksTest {};

TEST_F(SpawnWaveTest, FourBlockedEdgeTriesLeaveTheSlotAt576AndFlipTheSide) {
    SyntheticRom rom = controller_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04FA40);
    h.ram.w8(flow::side_spawn_mode, 0xFF); // the x edges
    h.ram.w16(camera::view_centre_x, 0x0400);
    h.ram.w16(camera::view_centre_y, 0x0300);
    h.ram.w8(core::vblank_count + 1, 0x02); // the tie says: first side
    // Every try lies outside the grid window, so each sees the carried result register, here
    // a blocked cell.
    h.ram.w16(grid::grid_origin_x, 0x8000);
    run_controller(0x0001);
    EXPECT_EQ(h.ram.r16(own + slot::x), 0x0400 + 576);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0xFF);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0x00);
    EXPECT_EQ(children(pool_count), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    // The next wave, when its countdown runs out, takes the second side despite the tie.
    h.ram.w16(own + 0x30, 0);
    run_controller(0x0001);
    EXPECT_EQ(h.ram.r16(own + slot::x), 0x0400 - 576);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0x00);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0xFF);
}

TEST_F(SpawnWaveTest, AFreePointGetsOneChildInState200) {
    for (bool sideways : {false, true}) {
        SyntheticRom rom = controller_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FA40);
        h.ram.w8(flow::side_spawn_mode, sideways ? 0xFF : 0);
        h.ram.w16(camera::view_centre_x, 0x0400);
        h.ram.w16(camera::view_centre_y, 0x0300);
        h.ram.w8(core::vblank_count + 1, 0x00); // second side
        h.ram.w16(grid::grid_origin_x, 0x0200); // every point inside the window, cells 0
        h.ram.w16(grid::grid_origin_y, 0x0100);
        run_controller(0x0001);
        ASSERT_EQ(children(pool_count), 1u) << sideways;
        EXPECT_EQ(h.ram.r16(last_pool_slot(pool_count) + slot::state), 0x200);
        // The second side's fixed step from the view centre.
        if (sideways) {
            EXPECT_EQ(h.ram.r16(own + slot::x), 0x0400 - 144);
        } else {
            EXPECT_EQ(h.ram.r16(own + slot::y), 0x0300 - 192);
        }
        uint16_t timer = h.ram.r16(own + 0x30);
        EXPECT_GE(timer, 16);
        EXPECT_LE(timer, 31);
    }
}

TEST_F(SpawnWaveTest, TheWavesWaitForTheGaugeTheEventAndFreeSlots) {
    struct Case {
        uint8_t gauge_bits, event;
        uint16_t pool;
        bool moves_timer, spawns;
    };
    for (Case c : {Case{0x02, 0, pool_count, false, false}, Case{0, 1, pool_count, false, false},
                   Case{0, 0, 4, true, false}, Case{0, 0, 5, true, true}}) {
        SyntheticRom rom = controller_rom(c.pool);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FA40);
        h.ram.w8(text::hud_job_request + 1, c.gauge_bits);
        h.ram.w8(flow::event_running, c.event);
        h.ram.w16(camera::view_centre_x, 0x0400);
        h.ram.w16(camera::view_centre_y, 0x0300);
        h.ram.w16(grid::grid_origin_x, 0x0200);
        h.ram.w16(grid::grid_origin_y, 0x0100);
        run_controller();
        EXPECT_EQ(h.ram.r16(own + 0x30) != 0, c.moves_timer) << c.pool;
        EXPECT_EQ(children(c.pool), c.spawns ? 1u : 0u) << c.pool;
    }
}

} // namespace
