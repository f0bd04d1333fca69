// The stage event controller: dispatch, the spawn waves at the view edge, the line-scroll wave
// and its copy, the point lights, the small set-up states and the random fork.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

constexpr uint32_t table = 0x04F770;
constexpr uint16_t controller_type = 0x0110;
constexpr uint16_t pool_count = 8;

class StageEventControllerTest : public BoardHooksTest {};

SyntheticRom controller_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x30D0, 0x2F60, 0x2CF0, 0x3A70});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

// The controller at own in state 0x10, which selects `routine`.
void place_controller(SyntheticRom& rom, RamView ram, uint32_t routine, uint16_t state = 0x10) {
    plant_state(rom, table, state, routine);
    place(ram, own, controller_type, state);
}

// One run with the given carried result register d5.
void run(uint32_t d5 = 0) {
    M68kRegs r{};
    r.a[0] = own;
    r.d[5] = d5;
    stage_event_controller_update(r);
}

TEST_F(StageEventControllerTest, FourBlockedEdgeTriesLeaveTheSlotAt576AndFlipTheSide) {
    SyntheticRom rom = controller_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04FA40);
    h.ram.w8(flow::side_spawn_mode, 0xFF); // the x edges
    h.ram.w16(cam::view_centre_x, 0x0400);
    h.ram.w16(cam::view_centre_y, 0x0300);
    h.ram.w8(core::vblank_count + 1, 0x02); // the tie says: first side
    // Every try lies outside the grid window, so each sees the carried result register, here
    // a blocked cell.
    h.ram.w16(grid::grid_origin_x, 0x8000);
    run(0x0001);
    EXPECT_EQ(h.ram.r16(own + slot::x), 0x0400 + 576);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0xFF);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0x00);
    EXPECT_EQ(children(pool_count), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    // The next wave, when its countdown runs out, takes the second side despite the tie.
    h.ram.w16(own + 0x30, 0);
    run(0x0001);
    EXPECT_EQ(h.ram.r16(own + slot::x), 0x0400 - 576);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0x00);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0xFF);
}

TEST_F(StageEventControllerTest, AFreePointGetsOneChildInState200) {
    for (bool sideways : {false, true}) {
        SyntheticRom rom = controller_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FA40);
        h.ram.w8(flow::side_spawn_mode, sideways ? 0xFF : 0);
        h.ram.w16(cam::view_centre_x, 0x0400);
        h.ram.w16(cam::view_centre_y, 0x0300);
        h.ram.w8(core::vblank_count + 1, 0x00); // second side
        h.ram.w16(grid::grid_origin_x, 0x0200); // every point inside the window, cells 0
        h.ram.w16(grid::grid_origin_y, 0x0100);
        run(0x0001);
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

TEST_F(StageEventControllerTest, TheWavesWaitForTheGaugeTheEventAndFreeSlots) {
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
        h.ram.w16(cam::view_centre_x, 0x0400);
        h.ram.w16(cam::view_centre_y, 0x0300);
        h.ram.w16(grid::grid_origin_x, 0x0200);
        h.ram.w16(grid::grid_origin_y, 0x0100);
        run();
        EXPECT_EQ(h.ram.r16(own + 0x30) != 0, c.moves_timer) << c.pool;
        EXPECT_EQ(children(c.pool), c.spawns ? 1u : 0u) << c.pool;
    }
}

TEST_F(StageEventControllerTest, TheWaveRunsFromCameraX3288AndTheCopyPlacesItsRows) {
    SyntheticRom rom = controller_rom();
    plant_state(rom, table, 0x14, 0x04FD7E);
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04FD32);
    h.ram.w16(cam::camera_x, 3287);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10) << "it waits below 3288";
    h.ram.w16(cam::camera_x, 3288);
    for (uint32_t k = 0; k < 48; ++k) h.ram.w32(wave_row_offsets + 4 * k, 0x12345678);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_NE(h.ram.r8(text::hud_job_request + 2) & 0x80, 0);
    const uint8_t phases[] = {0, 10, 21, 31, 42, 52, 63, 74, 84, 95, 105, 116, 127, 137, 148, 158,
                              169, 180, 190, 201, 211, 222, 233, 243, 254, 8, 19, 30, 40, 51, 61,
                              72, 83, 93, 104, 114, 125, 136, 146, 157, 167, 178, 189, 199, 210,
                              220, 231, 242};
    for (uint32_t k = 0; k < 48; ++k) {
        EXPECT_EQ(h.ram.r32(wave_row_offsets + 4 * k), 0u) << k;
        EXPECT_EQ(h.ram.r8(wave_row_phases + k), phases[k]) << k;
    }
    // Long k lands in entry (232 + k) mod 256 of both back-layer tables.
    for (uint32_t k = 0; k < 48; ++k) h.ram.w32(wave_row_offsets + 4 * k, (0x0100 + k) << 16);
    copy_wave_to_row_scroll();
    for (uint32_t k = 0; k < 48; ++k) {
        uint32_t entry = (232 + k) % 256;
        EXPECT_EQ(bus_read16(0x20C000 + 2 * entry), 0x0100 + k) << k;
        EXPECT_EQ(bus_read16(0x20E000 + 2 * entry), 0x0100 + k) << k;
    }
    EXPECT_EQ(bus_read16(0x20C000 + 2 * 24), 0) << "entries 24-231 are not written";
    // The step keeps the wave while the camera stays at 3288 and turns every phase by 4.
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), controller_type);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 24), uint8_t(254 + 4));
    // 3287 ends the wave: the job off, all four scroll RAMs cleared, the slot freed.
    for (uint32_t base : {0x204000u, 0x206000u, 0x20C000u, 0x20E000u}) bus_write16(base + 8, 0x55);
    h.ram.w16(cam::camera_x, 3287);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2) & 0x80, 0);
    for (uint32_t base : {0x204000u, 0x206000u, 0x20C000u, 0x20E000u}) {
        EXPECT_EQ(bus_read16(base + 8), 0) << std::hex << base;
    }
}

// A detector at second following own, the display at third.
TEST_F(StageEventControllerTest, APointLitByADetectorGoesOut33RunsLater) {
    SyntheticRom rom = controller_rom();
    // Points of light_points_a1: the second entry lies 3 px from the followed object (bit 35,
    // that is bit 3), the first 4 px away.
    rom.put16(0x04FEC6, 0x0104).put16(0x04FEC8, 0x0204).put16(0x04FECA, 1);
    rom.put16(0x04FECE, 0x0103).put16(0x04FED0, 0x0203).put16(0x04FED2, 35);
    rom.put16(0x050308 + 2 * 3, 0x0042); // the group of bit 3 of bank a
    plant_state(rom, table, 0x20, 0x04FE62);
    plant_state(rom, table, 0x24, 0x05032C);
    RoutineHarness h(rom);
    place(h.ram, own, 0x0004);
    h.ram.w16(own + slot::x, 0x0100);
    h.ram.w16(own + slot::y, 0x0200);
    place(h.ram, second, controller_type, 0x20);
    h.ram.w32(second + slot::link, own);
    place(h.ram, third, controller_type, 0x24);
    run_on(stage_event_controller_update, second);
    EXPECT_EQ(h.ram.r32(point_light_bits_a), 1u << 3);
    run_on(stage_event_controller_update, third);
    EXPECT_EQ(shown_lo(0x42), 2u) << "lit at the display's next run";
    EXPECT_EQ(h.ram.r8(third + 0x30 + 3), 0x20);
    for (int n = 1; n <= 32; ++n) {
        run_on(stage_event_controller_update, third);
        ASSERT_EQ(h.ram.r32(point_light_bits_a), 1u << 3) << n;
    }
    run_on(stage_event_controller_update, third); // the 33rd run after the one that lit it
    EXPECT_EQ(h.ram.r32(point_light_bits_a), 0u);
    EXPECT_EQ(shown_lo(0x42), 1u);
}

TEST_F(StageEventControllerTest, TheDetectorTestsThirtyOneRunsAndFreesOnTheNext) {
    for (auto [counter, freed] : {std::pair<uint16_t, bool>{30, false}, {31, true}}) {
        SyntheticRom rom = controller_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FE62);
        h.ram.w16(own + 0x30, counter);
        h.ram.w32(own + slot::link, second);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, freed) << counter;
    }
}

TEST_F(StageEventControllerTest, TheRandomForkPicksItsOwnPairOrFreesTheSlot) {
    struct Case {
        uint16_t state;
        uint16_t pool;
        uint16_t first, second; // the two outcomes
    };
    for (Case c : {Case{0x48, 5, 0x90, 0x94}, Case{0x4C, 8, 0x98, 0x9C}, Case{0x50, 8, 0xA0, 0xA4},
                   Case{0x48, 4, 0, 0}}) {
        SyntheticRom rom = controller_rom(c.pool);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x05047E, c.state);
        run();
        if (c.first == 0) {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
            continue;
        }
        uint16_t s = h.ram.r16(own + slot::state);
        // random_step subtracts 0x61D7 from the seed: bit 0 of the new seed picks.
        uint16_t seed = h.ram.r16(core::random_seed);
        EXPECT_EQ(s, (seed & 1) ? c.second : c.first) << std::hex << c.state;
    }
}

TEST_F(StageEventControllerTest, TheSmallSetUpStatesWriteTheirFields) {
    SyntheticRom rom = controller_rom();
    plant_state(rom, table, 0x64, 0x050598);
    rom.put32(0x0505C2 + 4, 0x071000);
    rom.put16(0x071000, 0x11).put16(0x071002, 0x22).put16(0x071004, 0x33).put16(0x071006, 0x44);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x64);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x80);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x11);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0x44);

    place_controller(rom, h.ram, 0x04FCB8, 0x18);
    h.ram.w32(own + slot::x, 0x0001ABCD);
    h.ram.w16(cam::view_centre_x, 0x0777);
    h.ram.w16(cam::view_centre_y, 0x0888);
    run();
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x0777ABCDu) << "only the whole part moves";
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0888);
    EXPECT_EQ(h.ram.r16(own + 0x30), 8);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
}

TEST_F(StageEventControllerTest, TheEmptyStateKeepsTheSlotAsItIs) {
    SyntheticRom rom = controller_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04F76A);
    h.ram.w16(own + 0x30, 7);
    run();
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), controller_type);
    EXPECT_EQ(h.ram.r16(own + 0x30), 7);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
}

} // namespace
