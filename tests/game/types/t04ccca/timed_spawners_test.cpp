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
        h.ram.w16(camera::camera_y, camera);
        h.ram.w16(own + 0x32, 5);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, freed) << camera;
        if (!freed) {
            EXPECT_EQ(h.ram.r16(own + 0x32), 4);
        }
    }
}

// The three band spawners on an acting run, each 64 px into its band (the second word of its
// own table): the child's state from there, the y of the two that follow the view centre, the
// flags of the third.
TEST_F(ControllerSpawnerTest, EachBandSpawnerGivesItsChildTheStateOfItsOwnBand) {
    const struct {
        uint32_t routine;
        uint16_t camera_x, camera_y;
        uint32_t table;
        uint16_t reload;
        bool centre_y;
        uint8_t child_flags;
    } cases[] = {{0x050860, 0, 288, 0x0508C6, 7, true, 0},
                 {0x0508DE, 1280, 0, 0x050940, 32, false, 0},
                 {0x050950, 0, 1344, 0x0509AC, 32, true, 0x60}};
    for (const auto& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put16(c.table, 0x0301).put16(c.table + 2, 0x0302).put16(c.table + 4, 0x0303);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, c.routine);
        h.ram.w16(camera::camera_x, c.camera_x);
        h.ram.w16(camera::camera_y, c.camera_y);
        h.ram.w16(camera::view_centre_y, 0x0123);
        h.ram.w16(own + slot::y, 0x0050);
        h.ram.w8(own + slot::hit_points, 3);
        run();
        uint32_t child = last_pool_slot(pool_count);
        ASSERT_EQ(children(pool_count), 1u) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(child + slot::state), 0x0302) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(child + slot::flags) & 0x60, c.child_flags) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::y), c.centre_y ? 0x0123 : 0x0050) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x32), c.reload) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2) << std::hex << c.routine;
    }
}

// Each band spawner keeps its slot just below its camera_y limit and frees it at the limit.
TEST_F(ControllerSpawnerTest, EachBandSpawnerEndsAtItsOwnCameraLimit) {
    const std::pair<uint32_t, uint16_t> limits[] = {
        {0x050860, 576}, {0x0508DE, 1056}, {0x050950, 1408}};
    for (auto [routine, limit] : limits) {
        for (uint16_t camera : {uint16_t(limit - 1), limit}) {
            SyntheticRom rom = states_rom();
            RoutineHarness h(rom);
            place_controller(rom, h.ram, routine);
            h.ram.w16(camera::camera_y, camera);
            h.ram.w16(own + 0x32, 5);
            run();
            EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, camera == limit)
                << std::hex << routine << " " << std::dec << camera;
        }
    }
}

// The pincer's patterns, by the long of its camera_y band: children 160 below and above the
// view centre, one of them, or none; at camera_y 1600 it ends.
TEST_F(ControllerSpawnerTest, ThePincerSpawnsAtTheViewEdgesByItsPattern) {
    const struct {
        uint32_t pattern;
        uint16_t camera_y;
        bool below, above, freed;
    } cases[] = {{0x050802, 992, true, true, false}, {0x05080C, 992, true, false, false},
                 {0x050836, 992, false, true, false}, {0x000000, 992, false, false, false},
                 {0x050802, 1600, false, false, true}};
    for (const auto& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(0x0507AE, c.pattern);
        rom.put32(0x0507AE + 0x4C, c.pattern); // the band of camera_y 1600
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x05076C);
        h.ram.w16(camera::camera_y, c.camera_y);
        h.ram.w16(camera::view_centre_y, 0x0400);
        h.ram.w8(own + slot::hit_points, 5);
        run();
        std::string what = std::to_string(c.pattern) + "/" + std::to_string(c.camera_y);
        EXPECT_EQ(h.ram.r16(own + slot::y), 0x0400) << what;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, c.freed) << what;
        uint32_t made = uint32_t(c.below) + uint32_t(c.above);
        EXPECT_EQ(children(pool_count, 0x2DF0), made) << what;
        if (c.freed) continue;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 5 - made) << what;
        std::vector<uint16_t> ys;
        for (uint32_t k = 0; k < pool_count; ++k) {
            if (h.ram.r16(pool_slot(k)) != 0) ys.push_back(h.ram.r16(pool_slot(k) + slot::y));
        }
        for (uint16_t y : ys) {
            EXPECT_TRUE((c.below && y == 0x0400 + 160) || (c.above && y == 0x0400 - 160))
                << what << " " << y;
        }
    }
}

// The pincer called as its state routine on an acting run: subq.w #1,$32(a0) 16; bcc.s not
// taken 8; move.w #15,$32(a0) 16; move.w view_centre_y,$C(a0) 24; move.w camera_y,d0 16;
// cmpi.w #1600,d0 8; then either blt.s not taken 8, clr.w (a0) 12 and rts 16, or blt.s taken
// 10; subi.w #992,d0 8; lsr.w #3,d0 12; andi.w #$1FFC,d0 8; lea $0507AE,a1 12;
// movea.l 0(a1,d0.w),a1 18; jmp (a1) 8 and the pattern's rts 16 (a pattern of no address of
// the three runs nothing else).
TEST_F(ControllerSpawnerTest, ThePincerJumpsThroughItsPatternsAddress) {
    const struct {
        uint16_t camera_y;
        uint32_t cycles;
    } cases[] = {{992, 16 + 8 + 16 + 24 + 16 + 8 + 10 + 8 + 12 + 8 + 12 + 18 + 8 + 16},
                 {1600, 16 + 8 + 16 + 24 + 16 + 8 + 8 + 12 + 16}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk pincer = m68k_registry_lookup(0x05076C);
    ASSERT_NE(pincer, nullptr);
    for (const auto& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(0x0507AE, 0x000000);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x05076C);
        h.ram.w16(camera::camera_y, c.camera_y);
        h.ram.w16(camera::view_centre_y, 0x0400);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        pincer(r);
        EXPECT_EQ(h.cycles(), c.cycles) << c.camera_y;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, c.camera_y >= 1600);
    }
}

// The pincer's time on an acting run at camera_y 992, summed from the instructions it runs.
// Up to the jump: subq.w #1,$32(a0) 16; bcc.s not taken 8; move.w #15,$32(a0) 16;
// move.w view_centre_y,$C(a0) 24; move.w camera_y,d0 16; cmpi.w #1600,d0 8; blt.s taken 10;
// subi.w #992,d0 8; lsr.w #3,d0 12; andi.w #$1FFC,d0 8; lea $0507AE,a1 12;
// movea.l 0(a1,d0.w),a1 18; jmp (a1) 8 = 164.
constexpr uint32_t to_jump = 16 + 8 + 16 + 24 + 16 + 8 + 10 + 8 + 12 + 8 + 12 + 18 + 8;
// A step (0x05080C or 0x050836) up to its spawn: jsr random_step 20; move.w random_seed,d0 16;
// addi.w #$9E29,d0 8; move.w d0,random_seed 16; rts 16; andi.w #$1F,d0 8; subi.w #16,d0 8;
// move.w d0,d2 4; move.w #dy,d3 8; move.w #$2DF0,d0 8; jsr spawn_child_object_offset 20
// = 132.
constexpr uint32_t to_spawn = 20 + 16 + 8 + 16 + 16 + 8 + 8 + 4 + 8 + 8 + 20;
// The spawn up to its slot search: lea spawn_record_table,a2 12; adda.w d0,a2 8;
// move.w 6(a2),d1 12; lsl.w #2,d1 10; lea object_type_table,a4 12; adda.w d1,a4 8;
// moveq #0,d1 4; move.b 6(a4),d1 12; add.w d1,d1 4; move.w d1,spawn_pool_offset 16;
// lea pool_table,a3 12; adda.w d1,a3 8; move.w 4(a3),d1 12; move.w 6(a3),d2 12;
// movea.l (a3),a1 12 = 154.
constexpr uint32_t to_search = 12 + 8 + 12 + 10 + 12 + 8 + 4 + 12 + 4 + 16 + 12 + 8 + 12 + 12 + 12;
// One taken slot passed: tst.w (a1) 8; beq.s not taken 8; adda.w d2,a1 8 = 24, and its dbf
// d1 10 while slots are left (14 on the last of the pool's eight).
constexpr uint32_t passed = 8 + 8 + 8;
// The free slot found: tst.w (a1) 8; beq.s taken 10 = 18; then the position:
// move.w 8(a0),d0 12; add.w 2(a2),d0 12; add.w d2,d0 4; move.w $C(a0),d1 12;
// add.w 4(a2),d1 12; add.w d3,d1 4 = 56; the fill: move.w 6(a2),(a1) 16; clr.l 2(a1) 24;
// move.b 7(a4),6(a1) 20; move.b 7(a0),7(a1) 20; move.w d0,8(a1) 12; clr.w $A(a1) 16;
// move.w d1,$C(a1) 12; clr.w $E(a1) 16; move.w $A(a2),$10(a1) 20; move.w 4(a4),d0 12;
// move.w $14(a0),d1 12; andi.w #$6000,d1 8; or.w d1,d0 4; move.w d0,$14(a1) 12;
// move.w 2(a4),$16(a1) 20; clr.l $18(a1) 24; clr.l $1C(a1) 24; move.w $E(a2),$20(a1) 20;
// clr.w $22(a1) 16; move.w (a4),d0 8; move.w $24(a0),d1 12; andi.w #$8000,d1 8; or.w d1,d0 4;
// move.w d0,$24(a1) 12; move.w 8(a2),$26(a1) 20; moveq #0,d0 4; ten move.l d0,d16(a1) 16
// (+0x28 to +0x4F); move.w $C(a2),$50(a1) 20; move.w d0,$52(a1) 12; move.l d0,$54(a1) 16
// = 584; bsr.w finish_spawn 18; addq.w #1,spawn_serial 20; move.w spawn_serial,$5E(a1) 24;
// move.w spawn_pool_offset,d0 16; lsr.w #2,d0 10; lea post_spawn_routine_table,a4 12;
// movea.l 0(a4,d0.w),a4 18; jsr (a4) 16; the rts at 0x0015F4 16; rts 16 = 166; moveq #-1,d0
// 4; rts 16 = 20.
constexpr uint32_t found = 8 + 10 + (12 + 12 + 4 + 12 + 12 + 4) +
                           (16 + 24 + 20 + 20 + 12 + 16 + 12 + 16 + 20 + 12 + 12 + 8 + 4 + 12 +
                            20 + 24 + 24 + 20 + 16 + 8 + 12 + 8 + 4 + 12 + 20 + 4 + 10 * 16 +
                            20 + 12 + 16) +
                           (18 + 20 + 24 + 16 + 10 + 12 + 18 + 16 + 16 + 16) + (4 + 16);
// No slot of the eight free: eight passed, seven dbf 10 and the last 14; suba.l a1,a1 8;
// moveq #0,d0 4; rts 16.
constexpr uint32_t none_free = 8 * passed + 7 * 10 + 14 + 8 + 4 + 16;
// After the spawn, with a child: beq.s not taken 8; subq.b #1,$11(a0) 16; then bcc.s taken 10
// (the count goes on) or not taken 8 and clr.w (a0) 12 (it borrowed, the slot is freed); the
// step's rts 16. Without one: beq.s taken 10; rts 16.
constexpr uint32_t counted = 8 + 16 + 10 + 16;
constexpr uint32_t counted_out = 8 + 16 + 8 + 12 + 16;
constexpr uint32_t not_counted = 10 + 16;
// A step that takes the pool's first slot, its second slot, or finds no room.
constexpr uint32_t first_slot = to_spawn + to_search + found + counted;            // 1,180
constexpr uint32_t second_slot = to_spawn + to_search + passed + 10 + found + counted; // 1,214
constexpr uint32_t no_slot = to_spawn + to_search + none_free + not_counted;      // 616
// 0x050802 is bsr.w 0x05080C 18; bsr.w 0x050836 18; rts 16: both steps and its own return. The
// steps 0x05080C and 0x050836 are jumped to, and their rts ends the pincer.
constexpr uint32_t both = 18 + 18 + 16;

static_assert(first_slot == 1180 && second_slot == 1214 && no_slot == 616);

// One acting run of the pincer, called as its state routine at camera_y 992 on `pattern`, with
// the count byte +0x11 at `count` and every slot of the pool taken when `full`; `check` looks at
// the board after it, with the run's cycles.
template <class Check> void run_pincer(uint32_t pattern, uint8_t count, bool full, Check check) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk pincer = m68k_registry_lookup(0x05076C);
    ASSERT_NE(pincer, nullptr);
    SyntheticRom rom = states_rom();
    rom.put32(0x0507AE, pattern);
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x05076C);
    if (full) {
        for (uint32_t k = 0; k < pool_count; ++k) place(h.ram, pool_slot(k), 0x0004);
    }
    h.ram.w16(camera::camera_y, 992);
    h.ram.w16(camera::view_centre_y, 0x0400);
    h.ram.w8(own + slot::hit_points, count);
    M68kRegs r{};
    r.a[0] = own;
    h.mark();
    pincer(r);
    check(h, h.cycles());
}

// Each pattern with a free pool and with a full one: the board's time of the whole run.
TEST_F(ControllerSpawnerTest, ThePincerTakesTheBoardsTimeOnEachPattern) {
    const struct {
        uint32_t pattern;
        bool full;
        uint32_t made;
        uint32_t cycles;
    } cases[] = {
        {0x050802, false, 2, to_jump + both + first_slot + second_slot}, // 2,610
        {0x05080C, false, 1, to_jump + first_slot},                      // 1,344
        {0x050836, false, 1, to_jump + first_slot},                      // 1,344
        {0x050802, true, 0, to_jump + both + 2 * no_slot},               // 1,448
        {0x05080C, true, 0, to_jump + no_slot},                          // 780
        {0x050836, true, 0, to_jump + no_slot},                          // 780
    };
    for (const auto& c : cases) {
        run_pincer(c.pattern, 5, c.full, [&](RoutineHarness& h, uint64_t cycles) {
            std::string what = std::to_string(c.pattern) + (c.full ? " full" : " free");
            EXPECT_EQ(cycles, c.cycles) << what;
            EXPECT_EQ(children(pool_count, 0x2DF0), c.made) << what;
            EXPECT_EQ(h.ram.r8(own + slot::hit_points), 5 - c.made) << what;
        });
    }
}

// The pattern of both edges runs its second step also when the first one's count borrowed and
// freed the slot: the freed slot spawns again from its place and counts on (0 - 1 - 1 = 0xFE),
// in the whole time of both steps; a first step that frees the slot takes 10 more than one
// whose count goes on (bcc.s not taken 8 and clr.w (a0) 12 for bcc.s taken 10).
TEST_F(ControllerSpawnerTest, ASlotItsFirstEdgeFreedStillSpawnsAtTheSecond) {
    constexpr uint32_t first_freeing = first_slot - counted + counted_out; // 1,190
    const struct {
        uint32_t pattern;
        uint8_t count, count_after;
        uint32_t made;
        bool freed;
        uint32_t cycles;
    } cases[] = {{0x05080C, 5, 4, 1, false, to_jump + first_slot},
                 {0x050802, 5, 3, 2, false, to_jump + both + first_slot + second_slot},
                 {0x05080C, 0, 0xFF, 1, true, to_jump + first_freeing},
                 {0x050802, 0, 0xFE, 2, true, to_jump + both + first_freeing + second_slot}};
    for (const auto& c : cases) {
        run_pincer(c.pattern, c.count, false, [&](RoutineHarness& h, uint64_t cycles) {
            std::string what = std::to_string(c.pattern) + "/" + std::to_string(c.count);
            EXPECT_EQ(cycles, c.cycles) << what;
            EXPECT_EQ(children(pool_count, 0x2DF0), c.made) << what;
            EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.count_after) << what;
            EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, c.freed) << what;
        });
    }
}

TEST_F(ControllerSpawnerTest, TheBandIndexStepsOneWordPer64Pixels) {
    for (auto [camera, word] : {std::pair<uint16_t, uint16_t>{224, 0x0201}, {287, 0x0201},
                                {288, 0x0202}, {351, 0x0202}}) {
        SyntheticRom rom = states_rom();
        rom.put16(0x0508C6, 0x0201).put16(0x0508C8, 0x0202);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x050860);
        h.ram.w16(camera::camera_y, camera);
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

// The first ring: every fourth run a spoke of the next of the records 0x2700-0x2770 on the
// heading turned by 0x20; its count in +0x30 runs only with a spawn and frees the slot when it
// borrows.
TEST_F(ControllerSpawnerTest, TheFirstRingStepsThroughItsRecordsAndEndsOnItsCount) {
    for (uint16_t count : {uint16_t(1), uint16_t(0)}) {
        SyntheticRom rom = states_rom();
        for (uint16_t rec = 0x2700; rec <= 0x2770; rec += 0x10) {
            put_spawn_record(rom, rec, 0, 0, child_type, rec, 0, 0, 0);
        }
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FC5A);
        h.ram.w16(own + 0x30, count);
        h.ram.w16(own + 0x34, 0x70);
        h.ram.w8(own + slot::heading, 0xF0);
        run();
        EXPECT_EQ(children(pool_count, 0x2770), 1u) << count;
        EXPECT_EQ(h.ram.r16(own + 0x34), 0x80) << count;
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x10) << count;
        EXPECT_EQ(h.ram.r16(own + 0x32), 3) << count;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, count == 0) << count;
        if (count == 0) continue;
        EXPECT_EQ(h.ram.r16(own + 0x30), 0);
        run(3);
        EXPECT_EQ(children(pool_count), 1u) << "three runs of its countdown";
        run();
        EXPECT_EQ(children(pool_count, 0x2700), 1u) << "the record index wraps";
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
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
