// Group walks: cycles of empty walks, handler calls through the table, the object register
// handed back by a handler, the fixed slots and the camera follow of group 0.
#include <gtest/gtest.h>

#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"
#include "tests/support/routine_stand_ins.h"

using namespace runner;

namespace {

constexpr uint16_t test_id = 0x40; // the handler id planted in the table

// Test handlers, stood in for table addresses of the dispatch set.
uint32_t calls = 0;
uint32_t seen_slots[64];
uint32_t seen_d7[64];
uint32_t seen_y[64];
uint32_t hand_back = 0;  // non-zero: the by-reference handler hands this slot back
uint32_t free_ahead = 0; // non-zero: the handler frees this slot
uint32_t fill_ahead = 0; // non-zero: the handler makes this slot live

void recording_handler(M68kRegs& r) {
    if (calls < 64) {
        seen_slots[calls] = r.a[object_register];
        seen_d7[calls] = r.d[runner_count_register];
        seen_y[calls] = ram_read32(r.a[object_register] + slot::y);
    }
    ++calls;
    // A handler may scribble over the count register; the walk keeps its own count.
    r.d[runner_count_register] = 0xABCD0000u | 0x1234;
    if (free_ahead) ram_write16(free_ahead, 0), free_ahead = 0;
    if (fill_ahead) ram_write16(fill_ahead, test_id), fill_ahead = 0;
    if (hand_back) r.a[object_register] = hand_back, hand_back = 0;
    cycle_charge_return();
}

// 0x0552D4 is a by-reference handler of the set; the recorder stands in for it in the routine
// registry. The registry answers for any address whose low 24 bits are the handler's, so a
// dispatch that let a long with its high byte set through would be seen calling it.
constexpr uint32_t planted_handler = 0x0552D4;

struct WalkTest : testing::Test {
    SyntheticRom rom;
    void SetUp() override {
        rom.put32(object_handler_table + test_id, planted_handler);
        calls = 0;
        hand_back = free_ahead = fill_ahead = 0;
        stand_in_routine(planted_handler, recording_handler);
    }
    void TearDown() override { restore_routine(planted_handler); }
    // A live slot that no post step removes (drawn, margin 0).
    static void plant(const RoutineHarness& h, uint32_t slot_address, uint16_t id = test_id) {
        h.ram.w16(slot_address + slot::handler_id, id);
        h.ram.w8(slot_address + slot::flags, slot_flag::drawn);
        h.ram.w8(slot_address + slot::cull_margin, 0);
    }
};

uint64_t empty_walk(uint32_t n) { return 60 * n + 36; }

TEST_F(WalkTest, EmptyWalksChargeTheirCycles) {
    constexpr uint64_t fixed_empty = 3 * (12 + 8 + 10) + 16;
    struct Case {
        const char* name;
        void (*run)(M68kRegs&);
        uint64_t cycles;
    } cases[] = {
        {"group 0", run_object_group_0, 16 + 8 + empty_walk(27)},
        {"group 2", run_object_group_2, empty_walk(24)},
        {"group 4", run_object_group_4, 36 + 28 + empty_walk(16)},
        {"group 5", run_object_group_5, empty_walk(16)},
        {"group 6", run_object_group_6, empty_walk(32)},
        {"group 7", run_object_group_7, empty_walk(32)},
        {"group 8", run_object_group_8, empty_walk(20)},
        {"group 9", run_object_group_9, empty_walk(16)},
        {"group 10", run_object_group_10, empty_walk(16)},
        {"groups 3 and 1", run_object_groups_3_and_1, empty_walk(32) - 16 + empty_walk(24)},
        {"fixed slots", update_fixed_objects, fixed_empty},
        {"run_object_groups", run_object_groups,
         7 * 18 + empty_walk(32) + 64 + empty_walk(16) + empty_walk(24) + empty_walk(16) +
             empty_walk(16) + empty_walk(32) + empty_walk(20) + 10 + fixed_empty},
    };
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        M68kRegs regs{};
        c.run(regs);
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
        EXPECT_EQ(calls, 0u) << c.name;
    }
}

TEST_F(WalkTest, LiveSlotsRunTheirHandlerWithSlotAndIdAndTheCountSurvives) {
    RoutineHarness h(rom);
    const ObjectGroup g = object_groups[2];
    uint32_t first = g.first, third = g.first + 2 * object_slot_size;
    uint32_t last = g.first + (g.count - 1) * object_slot_size;
    plant(h, first);
    plant(h, third);
    plant(h, last);
    M68kRegs regs{};
    run_object_group_2(regs);
    ASSERT_EQ(calls, 3u);
    EXPECT_EQ(seen_slots[0], first);
    EXPECT_EQ(seen_slots[1], third);
    EXPECT_EQ(seen_slots[2], last);
    EXPECT_EQ(seen_d7[0], test_id) << "the walk loads its whole count register";
    // The handler's high word carries over; the low word is the walk's id again.
    EXPECT_EQ(seen_d7[1], 0xABCD0000u | test_id);
    EXPECT_EQ(regs.a[object_register], last + object_slot_size);
}

TEST_F(WalkTest, PlantedTableEntryRunsTheRegisteredHandler) {
    SyntheticRom r = rom;
    r.put32(object_handler_table + 0x44, 0x06B730); // scene scroller
    RoutineHarness h(r);
    uint32_t s = object_groups[10].first + 4 * object_slot_size;
    plant(h, s, 0x44);
    h.ram.w32(s + slot::x, 0x00400000);
    h.ram.w32(0xFF9F7A, 0xFFF80000); // its speed: -8.0
    M68kRegs regs{};
    run_object_group_10(regs);
    EXPECT_EQ(h.ram.r32(s + slot::x), 0x00380000u);
    EXPECT_EQ(calls, 0u);
}

TEST_F(WalkTest, HandedBackSlotMovesThePostStepsAndTheWalkOn) {
    RoutineHarness h(rom);
    const ObjectGroup g = object_groups[9];
    uint32_t s0 = g.first, s5 = g.first + 5 * object_slot_size, s6 = s5 + object_slot_size;
    plant(h, s0);
    plant(h, s6);
    // The handed-back slot s5 is off the view: the group-9 post step, which spares nothing,
    // frees it. s0 stays in view.
    h.ram.w32(camera::camera_y, 0);
    h.ram.w32(camera::camera_x, 0);
    h.ram.w16(s0 + slot::y, 100);
    h.ram.w16(s0 + slot::x, 100);
    h.ram.w16(s5 + slot::handler_id, 0x99);
    h.ram.w16(s5 + slot::y, 2000);
    h.ram.w16(s6 + slot::y, 100);
    h.ram.w16(s6 + slot::x, 100);
    hand_back = s5;
    M68kRegs regs{};
    run_object_group_9(regs);
    ASSERT_EQ(calls, 2u);
    EXPECT_EQ(seen_slots[1], s6);
    EXPECT_EQ(h.ram.r16(s5 + slot::handler_id), 0) << "post step ran on the handed-back slot";
    EXPECT_EQ(h.ram.r16(s0 + slot::handler_id), test_id);
    // The count is unchanged, so the walk leaves the group by five slots.
    EXPECT_EQ(regs.a[object_register], g.first + (g.count + 5) * object_slot_size);
}

TEST_F(WalkTest, SlotsFreedOrFilledAheadDuringTheWalk) {
    RoutineHarness h(rom);
    const ObjectGroup g = object_groups[5];
    uint32_t s0 = g.first, s3 = g.first + 3 * object_slot_size, s7 = g.first + 7 * object_slot_size;
    plant(h, s0);
    plant(h, s3);
    free_ahead = s3;
    M68kRegs regs{};
    run_object_group_5(regs);
    EXPECT_EQ(calls, 1u) << "a slot freed ahead is skipped";

    calls = 0;
    plant(h, s0);
    h.ram.w8(s7 + slot::flags, slot_flag::drawn);
    fill_ahead = s7;
    run_object_group_5(regs);
    ASSERT_EQ(calls, 2u) << "a slot filled ahead runs in the same walk";
    EXPECT_EQ(seen_slots[1], s7);
}

TEST_F(WalkTest, TableEntriesOutsideTheSetRunNothingButThePostStepsRun) {
    struct Case {
        uint16_t id;
        uint32_t entry_address;
        uint32_t entry;
    } cases[] = {
        {0x44, object_handler_table + 0x44, 0x123456},                   // no handler there
        {0x48, object_handler_table + 0x48, 0x01000000 | planted_handler}, // high byte set
        {0x8000, object_handler_table + 0x8000 - 0x10000, 0x00000000},     // signed offset
    };
    for (const Case& c : cases) {
        SyntheticRom r = rom;
        r.put32(c.entry_address, c.entry);
        RoutineHarness h(r);
        uint32_t s = object_groups[9].first;
        h.ram.w16(s + slot::handler_id, c.id);
        h.ram.w32(camera::camera_y, 0);
        h.ram.w16(s + slot::y, 1000); // off the view: group 9 frees it
        M68kRegs regs{};
        run_object_group_9(regs);
        EXPECT_EQ(calls, 0u) << std::hex << c.id;
        EXPECT_EQ(h.ram.r16(s + slot::handler_id), 0) << std::hex << c.id;
    }
    // A negative id reaches below the table, as a signed offset does.
    SyntheticRom r = rom;
    r.put32(object_handler_table + 0x8000 - 0x10000, planted_handler);
    RoutineHarness h(r);
    plant(h, object_groups[9].first, 0x8000);
    M68kRegs regs{};
    run_object_group_9(regs);
    EXPECT_EQ(calls, 1u);
}

TEST_F(WalkTest, SlotFreedByItsHandlerStillGetsItsPostSteps) {
    SyntheticRom r = rom;
    r.put32(object_handler_table + 0x44, 0x00D62C); // free_current_object
    r.put32(pull_point_routines + 4, 0x00E15E);
    RoutineHarness h(r);
    uint32_t s = object_groups[4].first;
    h.ram.w16(s + slot::handler_id, 0x44);
    h.ram.w8(s + slot::flags, slot_flag::pullable | slot_flag::drawn);
    h.ram.w16(s + slot::step_xy, 0x0102);
    h.ram.w16(pull_mode, 4);
    M68kRegs regs{};
    run_object_group_4(regs);
    EXPECT_EQ(h.ram.r16(s + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r16(s + slot::step_xy), 0) << "the pull step ran on the freed slot";
}

TEST_F(WalkTest, GroupZeroFollowsTheCameraAfterEachHandler) {
    RoutineHarness h(rom);
    uint32_t s = object_groups[0].first;
    uint32_t freed = s + object_slot_size;
    plant(h, s);
    h.ram.w16(freed + slot::handler_id, 0x4C); // table entry 0: runs nothing
    h.ram.w32(freed + slot::y, 0x00100000);
    h.ram.w32(s + slot::y, 0x00500000);
    h.ram.w16(group0_follows_camera, 0xFFFF);
    h.ram.w32(group0_camera_y_prev, 0x00200000);
    h.ram.w32(camera::camera_y, 0x00238000);
    h.ram.w32(group0_camera_dy_sum, 0x00010000);
    M68kRegs regs{};
    run_object_group_0(regs);
    EXPECT_EQ(h.ram.r32(group0_camera_dy), 0x00038000u);
    EXPECT_EQ(h.ram.r32(group0_camera_dy_sum), 0x00048000u);
    EXPECT_EQ(h.ram.r32(group0_camera_y_prev), 0x00238000u);
    ASSERT_EQ(calls, 1u);
    EXPECT_EQ(seen_y[0], 0x00500000u) << "the handler sees the unshifted y";
    EXPECT_EQ(h.ram.r32(s + slot::y), 0x00538000u);
    EXPECT_EQ(h.ram.r32(freed + slot::y), 0x00138000u);

    // Group 4 takes the sum over and clears it.
    run_object_group_4(regs);
    EXPECT_EQ(h.ram.r32(group0_camera_dy_last_sum), 0x00048000u);
    EXPECT_EQ(h.ram.r32(group0_camera_dy_sum), 0u);

    // Following off: nothing moves.
    h.ram.w16(group0_follows_camera, 0);
    h.ram.w32(camera::camera_y, 0x00400000);
    run_object_group_0(regs);
    EXPECT_EQ(h.ram.r32(s + slot::y), 0x00538000u);
}

TEST_F(WalkTest, FixedSlotsRunOnAnyNonZeroIdWithoutTheTable) {
    RoutineHarness h(rom);
    h.ram.w16(fixed_slots, 0x1234);
    h.ram.w16(fixed_slots + 2 * object_slot_size, 0xFFFF);
    M68kRegs regs{};
    update_fixed_objects(regs);
    EXPECT_EQ(calls, 0u);
    // Two live slots: each costs the call of its routine in place of the skip.
    EXPECT_GE(h.cycles(), 3 * (12 + 8) + 10 + 2 * (8 + 20) + 16u);
    EXPECT_EQ(regs.a[object_register], fixed_slots + 2 * object_slot_size);
}

} // namespace

namespace {

// On the game task: every slot of run_object_groups' groups runs the scene scroller, which
// adds 1/256 to x per pass; the task walks without end, so frame ends fall inside walks.
uint32_t task_passes = 0;
constexpr uint32_t step = 0x100;

void walking_entry(M68kRegs& regs) {
    for (int g : {2, 4, 5, 6, 7, 8, 9}) {
        for (uint32_t i = 0; i < object_groups[g].count; ++i) {
            uint32_t s = object_groups[g].first + i * object_slot_size;
            ram_write16(s + slot::handler_id, 0x44);
            ram_write8(s + slot::flags, slot_flag::drawn);
            ram_write32(s + slot::x, 100u << 16);
            ram_write32(s + slot::y, 100u << 16);
        }
    }
    ram_write32(0xFF9F7A, step); // the scroller's speed
    for (;;) {
        run_object_groups(regs);
        ++task_passes;
    }
}

class RunnerWalkOnTheTask : public BoardHooksTest {};

TEST_F(RunnerWalkOnTheTask, WalksCutByFrameEndsGoOnWhereTheyStopped) {
    static SyntheticRom rom;
    rom.put32(object_handler_table + 0x44, 0x06B730);
    task_passes = 0;
    ASSERT_EQ(frame_harness_setup(rom, walking_entry), nullptr);
    frame_harness_run(4);
    ASSERT_GT(task_passes, 4u);
    // In walk order each slot has run once per finished pass, and the slots the open pass
    // has reached once more: the counts never rise along the walk and differ by at most one.
    uint32_t previous = task_passes + 1;
    for (int g : {6, 4, 2, 5, 9, 7, 8}) {
        for (uint32_t i = 0; i < object_groups[g].count; ++i) {
            uint32_t s = object_groups[g].first + i * object_slot_size;
            uint32_t runs = (ram_read32(s + slot::x) - (100u << 16)) / step;
            ASSERT_TRUE(runs == task_passes || runs == task_passes + 1) << g << " " << i;
            ASSERT_LE(runs, previous) << g << " " << i;
            previous = runs;
        }
    }
    EXPECT_EQ(ram_read16(object_groups[9].first + slot::handler_id), 0x44) << "all stay live";
}

} // namespace
