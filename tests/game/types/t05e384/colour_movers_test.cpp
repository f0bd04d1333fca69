// The colour-script states that move the object: the edge spawner and the drifter.
#include "game/flow/flow.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourMoversTest : public FamilyTest {};

const std::initializer_list<uint16_t> records = {0x30E0, 0x3410, 0x41C0, 0x41D0, 0x41E0,
                                                 0x41F0, 0x3310};

// The random step gives `value` next.
void next_random(RamView ram, uint16_t value) {
    ram.w16(core::random_seed, uint16_t(value + 0x61D7));
}

// The edge spawner at the view centre (1000, 1000), spawning beyond the x edges, with the
// collision grid from (800, 800) unless moved.
struct Edge {
    SyntheticRom rom = family_rom(16, records);
    Edge() { put_colour_states(rom, {{0x08, 0x061980}}); }
};
void edge_spawner(RamView ram, uint16_t cell_word, uint16_t origin = 800) {
    colour_object(ram, 0x08);
    ram.w16(camera::view_centre_x, 1000);
    ram.w16(camera::view_centre_y, 1000);
    ram.w16(flow::side_spawn_mode, 0x0100);
    ram.w16(core::vblank_count, 2);
    ram.w8(own + slot::heading, 0x33);
    put_grid(ram, cell_word, origin, origin);
}

TEST_F(ColourMoversTest, TheEdgeSpawnerTriesWithFiveFreeSlotsAndNotWithFour) {
    for (uint16_t free : {4, 5}) {
        Edge e;
        RoutineHarness h(e.rom);
        edge_spawner(h.ram, 0);
        fill_pool(h.ram, uint16_t(16 - free));
        next_random(h.ram, 0x0080 + 0x61D7); // the second draw gives a scatter of 0
        colour_update();
        uint32_t c = child(16, 0x3410);
        EXPECT_EQ(c != 0, free == 5) << free;
        EXPECT_EQ(h.ram.r16(own + slot::x), free == 5 ? 1128 : 1000) << free;
        EXPECT_EQ(h.ram.r16(own + slot::y), 1000) << free;
        if (c) {
            EXPECT_EQ(h.ram.r16(c + slot::state), 8);
            EXPECT_EQ(h.ram.r8(c + slot::heading), 0x33);
            EXPECT_EQ(h.ram.r16(c + slot::x), 1128);
        }
    }
}

TEST_F(ColourMoversTest, TheEdgeSpawnerTurnsToTheOtherSideAfterFourBlockedTries) {
    Edge e;
    RoutineHarness h(e.rom);
    edge_spawner(h.ram, 0x0001);
    colour_update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 0xFF);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0);
    EXPECT_EQ(h.ram.r16(own + slot::x), 1000 + 4 * 128);
    h.ram.w16(own + 0x30, 0);
    colour_update(); // vblank bit 1 still set, but the plus side failed
    EXPECT_EQ(h.ram.r8(own + 0x32), 0);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0xFF);
    EXPECT_EQ(h.ram.r16(own + slot::x), 1000 - 4 * 128);
    EXPECT_EQ(children(16, 0x3410), 0u);
}

TEST_F(ColourMoversTest, AnEdgeTryOffTheGridIsBlocked) {
    Edge e;
    RoutineHarness h(e.rom);
    edge_spawner(h.ram, 0, 4000); // every cell free, but the grid lies far away
    colour_update();
    EXPECT_EQ(children(16, 0x3410), 0u);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0xFF);
}

TEST_F(ColourMoversTest, TheEdgeSpawnerWaitsWhileTheScriptHasEnded) {
    Edge e;
    RoutineHarness h(e.rom);
    edge_spawner(h.ram, 0);
    h.ram.w16(own + 0x30, 3);
    h.ram.w8(flow::script_end_flag, 1);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 3);
}

TEST_F(ColourMoversTest, TheDrifterGoesHomeAtY464AndNotAt463) {
    for (uint16_t y : {463, 464}) {
        SyntheticRom rom = family_rom(16, records);
        put_colour_states(rom, {{0x08, 0x06169E}, {0x0C, 0x0616CA}, {0x10, 0x0616D8}});
        for (uint32_t d = 0; d < 8; ++d) rom.put32(0x061740 + 4 * d, 0x0B0000);
        rom.put16(0x0B0000, 0x0300).put16(0x0B0002, 0);
        for (uint32_t k = 0; k < 8; ++k) rom.put8(0x061738 + k, 0x60);
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08, 200, 300);
        h.ram.w8(own + 0x50, 0); // no start delay
        h.ram.w8(own + 0x51, 0x2F); // direction 0x20
        colour_update();
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x4FFF); // with the bit 6 it set
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x7F);
        colour_update();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
        h.ram.w16(own + slot::x, 250);
        h.ram.w16(own + slot::y, y);
        colour_update();
        EXPECT_EQ(h.ram.r16(own + slot::x), y == 464 ? 200 : 250) << y;
        EXPECT_EQ(h.ram.r16(own + slot::y), y == 464 ? 300 : y) << y;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), entry(8)) << y; // direction 0x20, speed 0x60
    }
}

} // namespace
