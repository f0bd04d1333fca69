// The view-edge spawner of 0x05BFFC: its pauses, the free-slot check, the choice of the edge,
// the tries with their random offsets and the requests that send the next attempt to the other
// edge.
#include "game/playfield/playfield.h"
#include "tests/game/types/t05887a/fixture.h"

using namespace family_05887a_test;

namespace {

constexpr uint32_t table = 0x05C010;
constexpr uint16_t record = 0x3B50;
constexpr uint16_t centre_x = 300, centre_y = 300;
constexpr uint16_t seed = 0x1234;

// The n-th value random_step hands back from the seed above.
uint16_t random_value(uint32_t n) { return uint16_t(seed - 0x61D7 * n); }
int16_t offset(uint32_t n) { return int16_t((random_value(n) & 0xFF) - 128); }

struct Spawner {
    FamilyRom rom = family_rom();
    Spawner() {
        rom.state(table, 8, 0x05CB70);
        rom.record(record);
    }
};

void put_spawner(RamView& ram, uint8_t near = 0, uint8_t far = 0) {
    put_object(object, 8, 0, 10, 10);
    ram.w8(object + 0x32, near);
    ram.w8(object + 0x33, far);
    ram.w16(camera::view_centre_x, centre_x);
    ram.w16(camera::view_centre_y, centre_y);
    ram.w16(core::random_seed, seed);
    clear_grid();
}
void occupy_child_slots(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) ram_write16(child_slot(i), child_type);
}
void run() { row_scroll_object_05BFFC_update(object); }

// With fewer than four free slots the spawner still goes to the view centre and reloads its
// countdown, and makes no try; with four it tries and releases.
TEST(EdgeSpawner05BFFC, UnderFourFreeSlotsMovesAndReloadsOnly) {
    for (uint32_t free : {3u, 4u}) {
        Spawner s;
        FamilyTest t(s.rom);
        put_spawner(t.h.ram, 0xFF, 0x00);
        occupy_child_slots(32 - free);
        run();
        EXPECT_EQ(t.h.ram.r16(object + 0x30), (random_value(1) & 7) + 8) << free;
        if (free == 3) {
            EXPECT_EQ(t.h.ram.r16(object + slot::x), centre_x);
            EXPECT_EQ(t.h.ram.r16(object + slot::y), centre_y);
            EXPECT_EQ(t.h.ram.r16(core::random_seed), random_value(1));
            EXPECT_EQ(t.h.ram.r8(object + 0x32), 0xFF);
            EXPECT_EQ(children(record), 0u);
        } else {
            EXPECT_EQ(t.h.ram.r8(object + 0x32), 0);
            EXPECT_EQ(children(record), 1u);
        }
    }
}

// While the stage script has ended or a timed event runs (high byte), nothing happens, and the
// countdown does not run.
TEST(EdgeSpawner05BFFC, RestsWhileTheScriptHasEndedOrAnEventRuns) {
    struct Case {
        uint8_t end_flag;
        uint16_t event;
        bool runs;
    } cases[] = {{0x01, 0, false}, {0, 0x0100, false}, {0, 0x00FF, true}, {0, 0, true}};
    for (const Case& c : cases) {
        Spawner s;
        FamilyTest t(s.rom);
        put_spawner(t.h.ram);
        t.h.ram.w16(object + 0x30, 1);
        t.h.ram.w8(flow::script_end_flag, c.end_flag);
        t.h.ram.w16(flow::event_running, c.event);
        run();
        EXPECT_EQ(t.h.ram.r16(object + 0x30), c.runs ? 0 : 1) << int(c.end_flag) << c.event;
        EXPECT_EQ(t.h.ram.r16(object + slot::x), 10);
    }
}

// The edge follows the requests (near first), else bit 1 of vblank_count; left and right while
// side_spawn_mode is set, top and bottom otherwise. A free first try releases the child there.
TEST(EdgeSpawner05BFFC, ChoosesTheEdgeAndReleasesOnAFreeCell) {
    struct Case {
        uint8_t sideways, near, far;
        uint16_t vblank;
        int16_t dx, dy; // step out, the random offset on the other axis
    } cases[] = {
        {0xFF, 0xFF, 0xFF, 2, -144, 0}, {0xFF, 0, 0xFF, 0, 144, 0}, {0xFF, 0, 0, 0, -144, 0},
        {0xFF, 0, 0, 2, 144, 0},        {0x00, 0xFF, 0, 2, 0, -192}, {0x00, 0, 0xFF, 0, 0, 176},
        {0x00, 0, 0, 0, 0, -192},       {0x00, 0, 0, 0x12, 0, 176},
    };
    for (const Case& c : cases) {
        Spawner s;
        FamilyTest t(s.rom);
        put_spawner(t.h.ram, c.near, c.far);
        t.h.ram.w8(flow::side_spawn_mode, c.sideways);
        t.h.ram.w16(core::vblank_count, c.vblank);
        run();
        uint16_t x = uint16_t(centre_x + c.dx + (c.sideways ? 0 : offset(2)));
        uint16_t y = uint16_t(centre_y + c.dy + (c.sideways ? offset(2) : 0));
        EXPECT_EQ(t.h.ram.r16(object + slot::x), x) << int(c.sideways) << " " << c.dx << c.dy;
        EXPECT_EQ(t.h.ram.r16(object + slot::y), y) << int(c.sideways) << " " << c.dx << c.dy;
        EXPECT_EQ(t.h.ram.r16(object + 0x32), 0);
        uint32_t child = child_of(record);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(t.h.ram.r16(child + slot::x), x);
        EXPECT_EQ(t.h.ram.r16(child + slot::y), y);
        EXPECT_EQ(t.h.ram.r16(child + slot::state), 0x200);
        EXPECT_EQ(t.h.ram.r8(child + 0x4C) & 0x10, 0x10);
    }
}

// Each choice of the edge branches straight to that edge's code: tst.b $32(a0); beq.s, then
// tst.b $33(a0); beq.s, then move.w vblank_count,d0; andi.w #2,d0; beq.s to the near edge,
// the far edge of the frame bit reached through a bra.s. Against the request of the same edge
// (its beq.s not taken 8), the same tries following:
TEST(EdgeSpawner05BFFC, TheFrameBitsEdgeCostsItsTestsAndTheFarOnesBra) {
    struct Case {
        const char* what;
        uint8_t near, far;
        uint16_t vblank;
        int64_t extra;
    } cases[] = {
        {"near request", 0xFF, 0, 0, 0},
        // beq.s taken; tst.b $33(a0); beq.s taken; move.w; andi.w; beq.s taken
        {"near by the frame bit", 0, 0, 0, 10 + 12 + 10 + 16 + 8 + 10 - 8},
        {"far request", 0, 0xFF, 2, 0},
        // beq.s taken; move.w; andi.w; beq.s not taken; bra.s
        {"far by the frame bit", 0, 0, 2, 10 + 16 + 8 + 8 + 10 - 8},
    };
    uint64_t base = 0;
    for (const Case& c : cases) {
        Spawner s;
        FamilyTest t(s.rom);
        put_spawner(t.h.ram, c.near, c.far);
        t.h.ram.w16(core::vblank_count, c.vblank);
        t.h.mark();
        run();
        uint64_t cycles = t.h.cycles();
        if (c.extra == 0) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << c.what;
        EXPECT_EQ(children(record), 1u) << c.what;
    }
}

// Four blocked tries step further out each time and send the next attempt to the other edge,
// whatever bit 1 of vblank_count says.
TEST(EdgeSpawner05BFFC, FourBlockedTriesTurnToTheOtherEdge) {
    Spawner s;
    FamilyTest t(s.rom);
    put_spawner(t.h.ram);
    t.h.ram.w8(flow::side_spawn_mode, 0xFF);
    t.h.ram.w16(core::vblank_count, 0); // the near (left) edge
    t.h.ram.fill(grid::collision_grid, 0x4000, 0x01);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::x), uint16_t(centre_x - 4 * 144));
    EXPECT_EQ(t.h.ram.r16(object + slot::y),
              uint16_t(centre_y + offset(2) + offset(3) + offset(4) + offset(5)));
    EXPECT_EQ(t.h.ram.r8(object + 0x32), 0);
    EXPECT_EQ(t.h.ram.r8(object + 0x33), 0xFF);
    EXPECT_EQ(children(record), 0u);
    // The next attempt takes the right edge and, the grid now free, releases there.
    clear_grid();
    t.h.ram.w16(object + 0x30, 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::x), centre_x + 144);
    EXPECT_EQ(t.h.ram.r8(object + 0x33), 0);
    EXPECT_EQ(children(record), 1u);
}

// Points outside the collision grid's window read no cell: the first try counts as blocked and
// the later ones keep that outcome.
TEST(EdgeSpawner05BFFC, TriesOutsideTheGridWindowCountAsBlocked) {
    Spawner s;
    FamilyTest t(s.rom);
    put_spawner(t.h.ram);
    t.h.ram.w8(flow::side_spawn_mode, 0x00);
    t.h.ram.w16(core::vblank_count, 2); // the far (bottom) edge
    t.h.ram.w16(grid::grid_origin_y, 2000);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::y), centre_y + 4 * 176);
    EXPECT_EQ(t.h.ram.r8(object + 0x32), 0xFF);
    EXPECT_EQ(t.h.ram.r8(object + 0x33), 0);
    EXPECT_EQ(children(record), 0u);
}

} // namespace
