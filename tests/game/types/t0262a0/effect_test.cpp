// The animated effect object: thrown paths, the falling speed, the child spawns, the count-out,
// the list choices and the draw key, each run frame by frame by the object runner.
#include "tests/game/types/t0262a0/fixture.h"

using namespace t0262a0_test;

namespace {

constexpr uint32_t state_table = 0x0262B8;
constexpr uint32_t variant_lists = 0x02636C;
constexpr uint32_t state_lists = 0x026442;
constexpr uint32_t list_a = 0x050000;
constexpr uint32_t list_b = 0x050100;

// The state routines by name.
constexpr uint32_t widen_margins = 0x026308, sound_pick_list = 0x026316,
                   animate_spawning = 0x026330, pick_drift = 0x0263E0, animate_list = 0x026408,
                   animate_by_state = 0x026422, count_out = 0x0264A6, pick_throw = 0x0264B8,
                   fly = 0x0265D8, fly_out = 0x026608, throw_random_side = 0x026628,
                   idle = 0x02668A;
constexpr uint32_t throws[4] = {0x026560, 0x02657E, 0x02659C, 0x0265BA};

// A ROM whose state table holds `entries` from state 0 on, 4 bytes apart.
SyntheticRom effect_rom(std::initializer_list<uint32_t> entries) {
    SyntheticRom rom;
    uint32_t s = 0;
    for (uint32_t e : entries) rom.put32(state_table + 4 * s++, e);
    put_handlers(rom);
    put_sound_table(rom);
    put_list(rom, list_a, {0x0101, 0x0102, 0x0103});
    put_list(rom, list_b, {0x0201});
    return rom;
}

void put_effect(RamView ram, uint16_t state, uint16_t y = 0x0400) {
    ram.fill(own, 0x60, 0);
    ram.w16(own + slot::handler_id, effect_type);
    ram.w16(own + slot::y, y);
    ram.w16(own + slot::state, state);
}

bool live() { return ram_read16(own + slot::handler_id) != 0; }

TEST(EffectObject, ThrownPathFliesSeventeenFramesThenBlinksAndIsFreedInTheNinthAfter) {
    struct Case {
        uint32_t routine;
        uint32_t vel_x, vel_y;
    } cases[] = {{throws[0], 0xFFFD0000, 0x00040000},
                 {throws[1], 0x00030000, 0x00040000},
                 {throws[2], 0xFFFD8000, 0x00030000},
                 {throws[3], 0x00028000, 0x00030000},
                 {throw_random_side, 0xFFFD0000, 0x00040000}};
    for (const Case& c : cases) {
        // State 0 throws; 0x10 flies; 0x14 flies out.
        SyntheticRom rom = effect_rom({c.routine, 0, 0, 0, fly, fly_out});
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(0x0001)); // bit 0 set: the side throw goes left
        put_effect(h.ram, 0);
        h.ram.w32(own + 0x40, list_a);
        run_frame();
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x10) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel_x) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), c.vel_y) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x36), 16);
        for (int frame = 1; frame <= 16; ++frame) {
            run_frame();
            ASSERT_EQ(h.ram.r16(own + slot::state), 0x10) << frame;
        }
        EXPECT_EQ(h.ram.r8(own + slot::spawn_param) & 0x20, 0);
        run_frame(); // the 17th flying frame finds the countdown at 0
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        EXPECT_EQ(h.ram.r16(own + 0x36), 8);
        EXPECT_EQ(h.ram.r8(own + slot::spawn_param) & 0x20, 0x20);
        for (int frame = 1; frame <= 8; ++frame) {
            run_frame();
            ASSERT_TRUE(live()) << frame;
        }
        run_frame();
        EXPECT_FALSE(live()) << std::hex << c.routine;
        // Every flying frame, the last included, took 0x2000 off vel_y: 26 frames.
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), c.vel_y - 26 * 0x2000) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel_x);
    }
}

TEST(EffectObject, FallingSpeedIsNotClampedAtZero) {
    SyntheticRom rom = effect_rom({throws[2], 0, 0, 0, fly});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_effect(h.ram, 0);
    h.ram.w32(own + 0x40, list_a);
    h.ram.w16(own + 0x36, 100);
    run_frame(); // the throw: vel_y 3.0
    h.ram.w16(own + 0x36, 100);
    for (int frame = 1; frame <= 24; ++frame) run_frame();
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00030000u - 24 * 0x2000);
    run_frame();
    EXPECT_EQ(int32_t(h.ram.r32(own + slot::vel_y)), -0x2000);
    run_frame();
    EXPECT_EQ(int32_t(h.ram.r32(own + slot::vel_y)), -0x4000);
}

TEST(EffectObject, ThrowPicksItsStateFromOneDrawAndItsListFromTheNext) {
    struct Case {
        uint16_t r1, r2;
        uint16_t state;
        uint32_t list;
    } cases[] = {{0x0000, 0x000C, 0x00, 0x0264E0}, {0x0003, 0x002C, 0x0C, 0x026500},
                 {0xFFFE, 0x004C, 0x08, 0x026520}, {0x1235, 0x00FF, 0x04, 0x026540}};
    for (const Case& c : cases) {
        SyntheticRom rom = effect_rom({pick_throw});
        RoutineHarness h(rom);
        // The second draw follows the first: choose r1 so that its successor is r2.
        uint16_t r1 = uint16_t((c.r1 & 3) | (uint16_t(c.r2 + 0x61D7) & ~3u));
        ASSERT_EQ(next_draw(r1) & 0x60, c.r2 & 0x60);
        start_game(h.ram, seed_for(r1));
        put_effect(h.ram, 0);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.r1;
        EXPECT_EQ(h.ram.r32(own + 0x40), c.list) << c.r1;
        EXPECT_EQ(h.ram.r16(core::random_seed), next_draw(r1));
    }
}

TEST(EffectObject, SideThrowGoesLeftOnAnOddDrawAndRightOnAnEvenOne) {
    for (uint16_t r : {0x0001, 0x8000, 0xFFFF, 0x0002}) {
        SyntheticRom rom = effect_rom({throw_random_side});
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(r));
        put_effect(h.ram, 0);
        run_frame();
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), (r & 1) ? 0xFFFD0000u : 0x00030000u) << r;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00040000u);
        EXPECT_EQ(h.ram.r32(own + 0x40), 0x026664u);
        EXPECT_EQ(h.ram.r16(own + 0x36), 16);
    }
}

// List of three codes at frame time 2: by the animation steps, the list restarts in the 10th
// call for six codes; a child comes every second frame from the first.
TEST(EffectObject, ChildrenComeEverySecondFrameFromTheFirstWhetherOrNotOneWasMade) {
    struct Case {
        uint16_t pool;
        std::vector<int> child_frames; // frames that made a child
    } cases[] = {{8, {1, 3, 5, 7, 9}}, {3, {1, 3, 5}}, {0, {}}};
    for (const Case& c : cases) {
        SyntheticRom rom = effect_rom({animate_spawning});
        rom.put32(variant_lists, list_a);
        put_list(rom, list_a, {0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106});
        put_child_pool(rom, c.pool == 0 ? 1 : c.pool);
        put_record(rom, 0x3DD0, 0x0004);
        RoutineHarness h(rom);
        start_game(h.ram);
        if (c.pool == 0) h.ram.w16(pool_slot(0), 0x0008); // the only slot is taken
        uint16_t capacity = c.pool == 0 ? 1 : c.pool;
        put_effect(h.ram, 0);
        uint32_t made = 0;
        for (int frame = 1; frame <= 10; ++frame) {
            run_frame();
            bool expected = false;
            for (int f : c.child_frames) expected |= f == frame;
            if (expected) ++made;
            ASSERT_EQ(live_children(capacity), made + (c.pool == 0 ? 1 : 0)) << frame;
            ASSERT_EQ(h.ram.r16(own + 0x32), 4 * made) << frame;
            // Odd frames try a spawn and leave the delay at 1; even frames count it to 0.
            ASSERT_EQ(h.ram.r16(own + 0x34), (frame & 1) ? 1 : 0) << frame;
            ASSERT_EQ(live(), frame < 10) << frame;
        }
        for (uint32_t i = 0; i < made; ++i) {
            uint32_t child = pool_slot(capacity - 1 - i); // the pool fills from its last slot
            EXPECT_EQ(h.ram.r16(child + slot::state), 0x48);
            EXPECT_EQ(h.ram.r16(child + slot::handler_id), child_type);
        }
    }
}

TEST(EffectObject, SpawningObjectIsFreedAtItsListEndEvenInAFrameThatMadeAChild) {
    SyntheticRom rom = effect_rom({animate_spawning});
    rom.put32(variant_lists, list_a); // three codes at frame time 2: the list ends in frame 5
    put_child_pool(rom, 8);
    put_record(rom, 0x3DD0);
    RoutineHarness h(rom);
    start_game(h.ram);
    put_effect(h.ram, 0);
    for (int frame = 1; frame <= 4; ++frame) run_frame();
    ASSERT_TRUE(live());
    ASSERT_EQ(live_children(8), 2u);
    run_frame();
    EXPECT_FALSE(live());
    EXPECT_EQ(live_children(8), 3u);
}

TEST(EffectObject, CountOutFreesInTheFrameThatBringsItsCounterToSeven) {
    struct Case {
        uint16_t start; // word +0x30 before the first frame
        int frames;
    } cases[] = {{0x0000, 7}, {0x0004, 7}, {0x0600, 1}, {0x0700, 1}, {0xFF00, 8}, {0x0300, 4}};
    for (const Case& c : cases) {
        SyntheticRom rom = effect_rom({count_out});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_effect(h.ram, 0);
        h.ram.w16(own + 0x30, c.start);
        int frames = 0;
        while (live() && frames < 20) {
            run_frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << std::hex << c.start;
    }
}

TEST(EffectObject, OneShotListsComeFromTheVariantOrTheStateAndFreeAtTheirEnd) {
    struct Case {
        uint32_t routine;
        uint16_t variant;
        uint16_t state;
        uint16_t first_code;
        int frames; // the frame that frees the slot
    } cases[] = {
        {animate_list, 0, 0x00, 0x0101, 5}, // three codes at frame time 2
        {animate_list, 4, 0x00, 0x0201, 2}, // one code at frame time 2
        {animate_by_state, 0, 0x24, 0x0201, 2},  // one code at frame time 1
        {animate_by_state, 0, 0x28, 0x0101, 4},  // three codes at frame time 1
    };
    for (const Case& c : cases) {
        SyntheticRom rom = effect_rom({});
        rom.put32(state_table + c.state, c.routine);
        rom.put32(variant_lists, list_a).put32(variant_lists + 4, list_b);
        rom.put32(state_lists, list_b).put32(state_lists + 4, list_a);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_effect(h.ram, c.state);
        h.ram.w16(own + 0x30, c.variant);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.first_code) << std::hex << c.routine;
        int frames = 1;
        while (live() && frames < 20) {
            run_frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << std::hex << c.routine << " " << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
    }
}

TEST(EffectObject, SoundAndDriftPickTheirListFromBitZeroOfADraw) {
    for (uint16_t r : {0x0000, 0x0001, 0xFFFF}) {
        SyntheticRom rom = effect_rom({sound_pick_list, idle, pick_drift, idle});
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(r));
        put_effect(h.ram, 0);
        run_frame();
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x68});
        EXPECT_EQ(h.ram.r16(own + 0x30), (r & 1) * 4) << r;
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        run_frame(); // idle: nothing changes
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(h.ram.r16(core::random_seed), r);
        // The drift: first draw the variant, second the direction.
        h.ram.w16(core::random_seed, seed_for(r));
        h.ram.w16(own + slot::state, 8);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + 0x30), (r & 1) * 4) << r;
        EXPECT_EQ(h.ram.r16(own + slot::state), 12);
        EXPECT_EQ(h.ram.r16(core::random_seed), next_draw(r));
    }
}

TEST(EffectObject, WidenMarginsRewritesItsFieldsEveryFrameAndKeepsItsState) {
    SyntheticRom rom = effect_rom({widen_margins});
    RoutineHarness h(rom);
    start_game(h.ram);
    h.ram.w32(camera::camera_y, 0x03000000); // the object lies inside the view: no cull
    put_effect(h.ram, 0);
    for (int frame = 1; frame <= 3; ++frame) {
        h.ram.w8(own + slot::cull_margin, 0);
        h.ram.w16(own + 0x16, 0x1234);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x7F);
        EXPECT_EQ(h.ram.r16(own + 0x16), 0x8080);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        EXPECT_TRUE(live());
    }
}

TEST(EffectObject, DrawKeyIs32AboveTheYAfterEveryRoutineAlsoWhenItFreedTheSlot) {
    struct Case {
        uint32_t routine;
        uint16_t y;
        uint8_t attr;
        uint16_t key;
    } cases[] = {{idle, 0x0400, 0x00, 0x03E0},
                 {idle, 0x1410, 0x60, 0x63F0},
                 {idle, 0x0010, 0x20, 0xFFF0}, // not masked again
                 {count_out, 0x0400, 0x40, 0x43E0}};
    for (const Case& c : cases) {
        SyntheticRom rom = effect_rom({c.routine});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_effect(h.ram, 0, c.y);
        h.ram.w8(own + slot::sprite_attr, c.attr);
        h.ram.w8(own + 0x30, 6); // the count-out frees in this frame
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), c.key) << std::hex << c.y;
    }
}

} // namespace
