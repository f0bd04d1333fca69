// The stage event controller's timed spawners: the camera bands and the counts with borrow.
#include "game/playfield/playfield.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

class ControllerSpawnerTest : public BoardHooksTest {};

void run(int times = 1) { run_on(stage_event_controller_update, own, times); }

TEST_F(ControllerSpawnerTest, TheBandSpawnerEndsAtItsCameraLimitBeforeItsCountdown) {
    for (auto [camera, freed] : {std::pair<uint16_t, bool>{575, false}, {576, true}}) {
        SyntheticRom rom = states_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x050860);
        h.ram.w16(cam::camera_y, camera);
        h.ram.w16(own + 0x32, 5);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, freed) << camera;
        if (!freed) {
            EXPECT_EQ(h.ram.r16(own + 0x32), 4);
        }
    }
}

TEST_F(ControllerSpawnerTest, TheBandIndexStepsOneWordPer64Pixels) {
    for (auto [camera, word] : {std::pair<uint16_t, uint16_t>{224, 0x0201}, {287, 0x0201},
                                {288, 0x0202}, {351, 0x0202}}) {
        SyntheticRom rom = states_rom();
        rom.put16(0x0508C6, 0x0201).put16(0x0508C8, 0x0202);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x050860);
        h.ram.w16(cam::camera_y, camera);
        h.ram.w8(own + slot::hit_points, 3);
        run();
        EXPECT_EQ(h.ram.r16(last_pool_slot(pool_count) + slot::state), word) << camera;
    }
}

TEST_F(ControllerSpawnerTest, ACountOfNGivesNPlusOneSpawns) {
    for (uint8_t n : {0, 2}) {
        SyntheticRom rom = states_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04F978);
        h.ram.w8(own + slot::hit_points, n);
        run(4 * (n + 1));
        EXPECT_EQ(children(pool_count), n + 1u) << int(n);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << int(n);
    }
}

TEST_F(ControllerSpawnerTest, TheSecondRingCountsItsRunsEvenWithAFullPool) {
    SyntheticRom rom = states_rom(0);
    put_pool(rom, child_pool, pool_first, 1, 0x60);
    RoutineHarness h(rom);
    place(h.ram, pool_slot(0), 0x0004); // the one slot of the pool is taken
    place_controller(rom, h.ram, 0x04FCE2);
    h.ram.w16(own + 0x30, 2);
    run(8 * 2 + 1);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

} // namespace
