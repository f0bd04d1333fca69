// The launch pieces and followers: the hatches' set-up, wait, opening (one block every third
// call, then the pull, the children's state and the objects in the opening), hold and closing;
// the piece that takes launch_signal and erases itself; the two followers.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

// Equals own_first + 24 * 0x60, the address just past the own pool, so these slots overlap neither
// object and other nor the group 6 children that the tests count.
constexpr uint32_t stage_child_first = 0xFEE360;

// Block b: one tile word 0x4000 + b at the layer cell offset 2 b.
void put_block(SyntheticRom& rom, uint16_t b) {
    uint32_t record = 0x0A8000 + 16u * b;
    rom.put32(services::tile_block_table + b, record);
    rom.put8(record, 1).put8(record + 1, 1).put32(record + 2, record + 8);
    rom.put16(record + 6, uint16_t((2 * b) & 0x7FE)).put16(record + 8, uint16_t(0x4000 + b));
}
bool block_drawn(uint16_t b) {
    return bus_read16(0x202000 + ((2 * b) & 0x7FE)) == uint16_t(0x4000 + b);
}

// Writes the block words followed by the end mark 0x8000, so an empty list is the mark alone.
void put_list(SyntheticRom& rom, uint32_t list, std::initializer_list<uint16_t> blocks) {
    uint32_t a = list;
    for (uint16_t b : blocks) {
        rom.put16(a, b);
        a += 2;
    }
    rom.put16(a, 0x8000);
}

// The two hatch tables share their wait (0x07106E) and hold (0x071128) routines and differ in
// set-up, opening and closing. Each hatch has an opening list followed by a closing list; the
// erased piece has a single list.
FamilyRom pieces_rom() {
    FamilyRom r;
    r.table(0x071020, {0x071056, 0x07106E, 0x071090, 0x071128, 0x07114A});
    r.table(0x07117C, {0x0711B2, 0x07106E, 0x0711CA, 0x071128, 0x071262});
    r.table(0x071294, {0x0712B8, 0x0712C8, 0x0712DE});
    for (uint16_t b : {0x220, 0x234, 0x100, 0x104, 0x108, 0x10C, 0x110}) put_block(r.rom, b);
    put_list(r.rom, 0x071034, {0x100, 0x104});
    put_list(r.rom, 0x07103E, {0x108});
    put_list(r.rom, 0x071190, {0x10C});
    put_list(r.rom, 0x07119A, {});
    put_list(r.rom, 0x0712A0, {0x110, 0x104});
    for (uint16_t record : {0x3CC0, 0x3CD0, 0x3C00, 0x3C10, 0x3080}) r.record(record);
    return r;
}

// What differs between the two hatches: pull is the value left in runner::pull_mode, while x, y
// and heading are those given to the objects of records 0x3C00 and 0x3C10, not the hatch's own.
struct Hatch {
    void (*update)(uint32_t);
    uint16_t setup_block;
    uint16_t pull, first_record, x, y;
    uint8_t heading;
};
constexpr Hatch hatch_a = {object_071048_update, 0x220, 4, 0x3CC0, 0x14E0, 0x250, 0xC0};
constexpr Hatch hatch_b = {object_0711A4_update, 0x234, 8, 0x3CD0, 0x1520, 0x380, 0x40};

uint16_t state() { return ram_read16(object + slot::state); }

// With the grid origin at (100, 0), the default position (200, 100) lies 100 to the right and 100
// down in the window, where stamped_at looks.
void place(uint16_t state) {
    put_object(object, state);
    put_grid_origin(100, 0);
}

// The three launcher children.
uint32_t stage_child(uint32_t n) { return stage_child_first + 0x60 * n; }
// They start in state 0x14, so finding 8 there later proves that the opening wrote it.
void put_children() {
    for (uint32_t n = 0; n < 3; ++n) {
        put_object(stage_child(n), 0x14);
        ram_write32(launch::launcher_child_slots + 4 * n, stage_child(n));
    }
}

// Calls of `update` until the state changes (or the slot is freed).
int calls_in_state(void (*update)(uint32_t)) {
    uint16_t s = state();
    int calls = 0;
    while (state() == s && ram_read16(object) != 0 && calls < 100) {
        update(object);
        ++calls;
    }
    return calls;
}

TEST(LaunchHatches, SetUpDrawsTheClosedHatchAndStampsTheFootprint) {
    for (Hatch h : {hatch_a, hatch_b}) {
        FamilyRom r = pieces_rom();
        FamilyTest t(r);
        place(0);
        // A signal already set before set-up must be cleared, or the wait state would open the
        // hatch at once.
        ram_write16(timed_event::launch_signal, 0xFFFF);
        h.update(object);
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(ram_read16(timed_event::launch_signal), 0);
        EXPECT_TRUE(block_drawn(h.setup_block));
        EXPECT_TRUE(stamped_at(200, 100));
    }
}

TEST(LaunchHatches, OpenOnTheLaunchSignalAndLeaveItSet) {
    FamilyRom r = pieces_rom();
    FamilyTest t(r);
    place(4);
    object_071048_update(object);
    EXPECT_EQ(state(), 4);
    ram_write16(timed_event::launch_signal, 0xFFFF);
    // A leftover end signal would close the hatch as soon as it reached its hold, so opening has
    // to clear it.
    ram_write16(launch::launch_end_signal, 0xFFFF);
    object_071048_update(object);
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(ram_read16(object + 0x32), 2);
    EXPECT_EQ(ram_read16(launch::launch_end_signal), 0);
    EXPECT_EQ(ram_read16(timed_event::launch_signal), 0xFFFF);
    EXPECT_EQ(sounds(0x63), 1u);
}

TEST(LaunchHatches, TheOpeningDrawsABlockEveryThirdCallThenPullsAndPlacesItsObjects) {
    for (Hatch h : {hatch_a, hatch_b}) {
        FamilyRom r = pieces_rom();
        FamilyTest t(r);
        place(8);
        put_children();
        // From a countdown of 2, a list step comes in calls 3, 6 and 9. Hatch A draws 0x100, then
        // 0x104, and meets the end mark in call 9; hatch B draws 0x10C in call 3 and ends in call
        // 6.
        ram_write16(object + 0x32, 2);
        grid_add_object(object);
        int calls = calls_in_state(h.update);
        // Hatch A's list has two blocks, B's one; the end mark is read one step later.
        EXPECT_EQ(calls, h.update == hatch_a.update ? 9 : 6);
        if (h.update == hatch_a.update) {
            EXPECT_TRUE(block_drawn(0x100));
            EXPECT_TRUE(block_drawn(0x104));
        } else {
            EXPECT_TRUE(block_drawn(0x10C));
        }
        EXPECT_EQ(state(), 12);
        // The list offset returns to 0 so that the closing reads its own list from the start.
        EXPECT_EQ(ram_read16(object + 0x34), 0);
        EXPECT_EQ(ram_read16(runner::pull_mode), h.pull);
        for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(ram_read16(stage_child(n) + slot::state), 8);
        EXPECT_EQ(children(h.first_record), 1u);
        for (uint16_t record : {0x3C00, 0x3C10}) {
            uint32_t c = child_of(record);
            ASSERT_NE(c, 0u);
            EXPECT_EQ(ram_read16(c + slot::x), h.x);
            EXPECT_EQ(ram_read16(c + slot::y), h.y);
            EXPECT_EQ(ram_read8(c + slot::heading), h.heading);
        }
        // The hatch keeps both addresses because the hold state frees these objects through them.
        EXPECT_EQ(ram_read32(object + 0x48), child_of(0x3C00));
        EXPECT_EQ(ram_read32(object + 0x4C), child_of(0x3C10));
        EXPECT_FALSE(stamped_at(200, 100));
    }
}

TEST(LaunchHatches, AnOpeningObjectThatFindsNoSlotLeavesTheFootprintStamped) {
    FamilyRom r = pieces_rom();
    FamilyTest t(r);
    place(8);
    put_children();
    grid_add_object(object);
    // Hatch A's blocks lie at offsets 0 and 2, so 4 is the mark; with the countdown at 0 a single
    // call reaches it.
    ram_write16(object + 0x34, 4); // at the end mark
    fill_child_pool();
    // The objects are spawned in the order 0x3CC0, 0x3C00, 0x3C10, so two free slots leave only
    // the last without one. The state still advances, but the footprint is not removed.
    ram_write16(child_slot(30), 0);
    ram_write16(child_slot(31), 0); // room for 0x3CC0 and 0x3C00
    object_071048_update(object);
    EXPECT_EQ(state(), 12);
    EXPECT_NE(ram_read32(object + 0x48), 0u);
    EXPECT_EQ(ram_read32(object + 0x4C), 0u);
    EXPECT_TRUE(stamped_at(200, 100));
}

TEST(LaunchHatches, HoldUntilTheEndSignalThenCloseRestoreTheFootprintAndGo) {
    for (Hatch h : {hatch_a, hatch_b}) {
        FamilyRom r = pieces_rom();
        FamilyTest t(r);
        place(12);
        put_object(other);
        put_object(other + 0x60);
        // Plain slots of group 2 stand in for the opening objects, since the hold frees whatever
        // slots these two fields name.
        ram_write32(object + 0x48, other);
        ram_write32(object + 0x4C, other + 0x60);
        h.update(object);
        EXPECT_EQ(state(), 12);
        ram_write16(launch::launch_end_signal, 0xFFFF);
        h.update(object);
        EXPECT_EQ(state(), 16);
        EXPECT_EQ(ram_read16(other), 0);
        EXPECT_EQ(ram_read16(other + 0x60), 0);
        // The countdown was 0 in the hold, so these counts also show that the end signal reloads
        // it to 2: hatch A draws in call 3 and ends in call 6. Without the reload it would take 4.
        int calls = calls_in_state(h.update);
        EXPECT_EQ(calls, h.update == hatch_a.update ? 6 : 3); // B's close list is empty
        EXPECT_EQ(ram_read16(object), 0);
        // The test never put the hatch in the grid, so this stamp comes from the closing itself
        // and outlasts the freed slot.
        EXPECT_TRUE(stamped_at(200, 100));
        EXPECT_EQ(children(0x3080), 1u);
    }
}

// Both object fields are 0 here, and the hatch must still go on to its closing.
TEST(LaunchHatches, AMissingOpeningObjectFreesNothingOnTheEndSignal) {
    FamilyRom r = pieces_rom();
    FamilyTest t(r);
    place(12);
    ram_write16(launch::launch_end_signal, 0xFFFF);
    object_071048_update(object);
    EXPECT_EQ(state(), 16);
}

TEST(ErasedPiece, TakesTheLaunchSignalAndErasesItselfBlockByBlock) {
    FamilyRom r = pieces_rom();
    FamilyTest t(r);
    place(0);
    ram_write16(timed_event::launch_signal, 0xFFFF);
    object_0712AA_update(object);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(ram_read16(timed_event::launch_signal), 0);
    EXPECT_TRUE(stamped_at(200, 100));
    object_0712AA_update(object);
    EXPECT_EQ(state(), 4);
    ram_write16(timed_event::launch_signal, 0xFFFF);
    object_0712AA_update(object);
    EXPECT_EQ(state(), 8);
    // Unlike the hatches, which leave the launch signal set when they open, this piece clears it.
    EXPECT_EQ(ram_read16(timed_event::launch_signal), 0);
    object_0712AA_update(object); // the countdown of 0: the first block at once
    EXPECT_TRUE(block_drawn(0x110));
    int calls = 1;
    while (ram_read16(object) != 0 && calls < 100) {
        object_0712AA_update(object);
        ++calls;
    }
    // Steps fall in calls 1, 4 and 7: block 0x110, block 0x104, then the end mark, which frees the
    // slot and removes the footprint.
    EXPECT_EQ(calls, 7);
    EXPECT_TRUE(block_drawn(0x104));
    EXPECT_FALSE(stamped_at(200, 100));
}

TEST(Followers, TheVelocityFollowerCopiesItsLeadersVelocity) {
    FamilyRom r = pieces_rom();
    FamilyTest t(r);
    put_object(object);
    put_object(other);
    ram_write32(object + 0x4C, other);
    // This is -7.5 in 16.16 fixed point, so both the sign and the fraction must be carried over.
    ram_write32(other + slot::vel_x, 0xFFF88000);
    follow_velocity_update(object);
    EXPECT_EQ(ram_read32(object + slot::vel_x), 0xFFF88000u);
    EXPECT_EQ(ram_read16(object), own_type);
}

TEST(Followers, TheXFollowerCopiesTheWholeXAndGoesWhenItsLeaderStops) {
    FamilyRom r = pieces_rom();
    FamilyTest t(r);
    put_object(object);
    put_object(other, 0, 0x1234);
    // The two fraction words differ, which shows that only the integer word of x is copied: the
    // follower keeps its 0x5555 and the leader's half is not rounded in.
    ram_write16(object + slot::x + 2, 0x5555);
    ram_write16(other + slot::x + 2, 0x8000);
    ram_write32(object + 0x4C, other);
    ram_write32(other + slot::vel_x, 0x00080000);
    follow_x_until_stop_update(object);
    EXPECT_EQ(ram_read16(object + slot::x), 0x1234);
    EXPECT_EQ(ram_read16(object + slot::x + 2), 0x5555);
    EXPECT_EQ(ram_read16(object), own_type);
    ram_write32(other + slot::vel_x, 0);
    follow_x_until_stop_update(object);
    EXPECT_EQ(ram_read16(object), 0);
}

} // namespace
