/*
 * Runs the stage placement list against a synthetic ROM and checks which entries become objects
 * and how far the list pointer moves. The scroll mode selects a trigger routine, which compares
 * the current entry's trigger word with one camera axis; a due entry goes to the spawn step, which
 * looks for a free slot in the pool of the entry's type. The pointer advances 16 bytes for each
 * entry placed or dropped, and processing goes on until an entry is not due or must wait. Tests
 * therefore need the ROM, the occupied slots and the values written by start in place before they
 * call.
 */
#include "game/flow/flow.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t list = 0x60000;
constexpr uint32_t camera_x_word = 0xFEC5BA;
constexpr uint32_t camera_y_word = 0xFEC5BE;

// Scroll-mode indexes: 0 y rising, 4 x falling, 8 x rising, 12 returns at once.
SyntheticRom placement_rom() {
    // Sets up three object types. Types 12 and 16 have the same fields apart from their pool, so a
    // different outcome when both pools are full comes from the pool and not from the type. Type 8
    // has four slots to itself, which lets tests see the order in which slots are filled.
    SyntheticRom rom;
    rom.put32(placement_trigger_table + 0, 0x00143C).put32(placement_trigger_table + 4, 0x001460);
    rom.put32(placement_trigger_table + 8, 0x001484).put32(placement_trigger_table + 12, 0x0015F4);
    put_type(rom, 8, 0x4280, 0x1020, 0x1F30, 0x10, 0x03);
    put_pool(rom, 0x10, group6, 4, 0x60);
    put_type(rom, 12, 0, 0, 0, 0x08, 0); // a pool whose full entries are dropped
    put_pool(rom, 0x08, 0xFEC740, 1, 0x60);
    put_type(rom, 16, 0, 0, 0, 0x20, 0); // a pool whose full entries wait
    put_pool(rom, 0x20, 0xFED160, 1, 0x60);
    return rom;
}

// Writes one 16-byte entry: trigger, x, y, type, sprite, parameter, reaction select and state,
// each a word. In the trigger, bit 15 holds the entry back, bit 14 chooses x over y, and the low
// 14 bits are the position, so 0x4100 means x at 0x0100.
void put_entry(SyntheticRom& rom, uint32_t n, uint16_t trigger, uint16_t type, uint16_t sprite,
               uint16_t param = 0x0200, uint16_t x = 0x0500, uint16_t y = 0x0600) {
    uint32_t e = list + 16 * n;
    rom.put16(e, trigger).put16(e + 2, x).put16(e + 4, y).put16(e + 6, type);
    rom.put16(e + 8, sprite).put16(e + 0x0A, param).put16(e + 0x0C, 0x1122).put16(e + 0x0E, 4);
}

// The pointer starts at entry 0. Only bits 2 and 3 of the mode choose the routine, so 0x88 acts
// like 0x08.
void start(RamView ram, uint8_t mode, uint16_t cx, uint16_t cy) {
    ram.w32(placement_list_ptr, list);
    ram.w8(flow::auto_scroll_mode, mode);
    ram.w16(camera_x_word, cx);
    ram.w16(camera_y_word, cy);
}

TEST(ObjectsPlacement, ThreeDueEntriesInOneCallAndAFourthWaits) {
    SyntheticRom rom = placement_rom();
    for (uint32_t n = 0; n < 3; ++n) put_entry(rom, n, 0x4100, 8, uint16_t(n + 1));
    put_entry(rom, 3, 0x4101, 8, 4);
    RoutineHarness h(rom);
    start(h.ram, 0x88, 0x0100, 0);
    run_stage_placement();
    EXPECT_EQ(h.ram.r32(placement_list_ptr), list + 48);
    for (uint32_t n = 0; n < 3; ++n) {
        // The sprite codes were numbered in list order, so a match shows that the entries fill the
        // pool from its first slot upward.
        EXPECT_EQ(h.ram.r16(slot_n(group6, n) + slot::sprite_code), n + 1);
        EXPECT_EQ(h.ram.r16(slot_n(group6, n) + slot::serial), n + 1);
    }
    EXPECT_EQ(h.ram.r16(slot_n(group6, 3)), 0);
    uint64_t c = h.cycles();
    h.mark();
    run_stage_placement(); // nothing due: only the test is charged
    // A call with nothing due must cost less than a third of the call that placed three objects.
    EXPECT_LT(h.cycles(), c / 3);
    // One more step of the camera reaches the fourth trigger, 0x4101, and its object takes the
    // last free slot.
    h.ram.w16(camera_x_word, 0x0101);
    run_stage_placement();
    EXPECT_EQ(h.ram.r16(slot_n(group6, 3) + slot::sprite_code), 4);
}

TEST(ObjectsPlacement, TriggersByScrollMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint16_t trigger, cx, cy;
        bool placed;
    };
    // Equality counts as due in all three directions. Where an entry must stay for its axis or its
    // hold bit, the camera is at 0x3000, far past the position, so that the comparison alone would
    // have let it through.
    const Case cases[] = {
        {"x rising, equal", 0x08, 0x4100, 0x0100, 0, true},
        {"x rising, ahead", 0x08, 0x4101, 0x0100, 0, false},
        {"x falling, equal", 0x04, 0x4100, 0x0100, 0, true},
        {"x falling, behind", 0x04, 0x40FF, 0x0100, 0, false},
        {"y rising, equal", 0x00, 0x0100, 0, 0x0100, true},
        {"y rising, ahead", 0x00, 0x0101, 0, 0x0100, false},
        {"y entry under an x routine", 0x08, 0x0010, 0x3000, 0x3000, false},
        {"x entry under the y routine", 0x00, 0x4010, 0x3000, 0x3000, false},
        {"bits 14-15 are not position", 0x08, 0x4010, 0x0010, 0, true},
        {"hold bit", 0x08, 0xC010, 0x3000, 0, false},
        {"hold bit, y", 0x00, 0x8010, 0, 0x3000, false},
        {"returns at once", 0x0C, 0x4010, 0x3000, 0x3000, false},
        {"other mode bits ignored", 0xF3 | 0x08, 0x4010, 0x0010, 0, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = placement_rom();
        put_entry(rom, 0, c.trigger, 8, 7);
        // The hold bit keeps this entry from becoming due, so the pointer can advance by one entry
        // at most.
        put_entry(rom, 1, 0x8000, 8, 8);
        RoutineHarness h(rom);
        start(h.ram, c.mode, c.cx, c.cy);
        run_stage_placement();
        EXPECT_EQ(h.ram.r16(group6) != 0, c.placed) << c.name;
        EXPECT_EQ(h.ram.r32(placement_list_ptr), c.placed ? list + 16 : list) << c.name;
    }
}

TEST(ObjectsPlacement, FullPools) {
    SyntheticRom rom = placement_rom();
    put_entry(rom, 0, 0x4000, 12, 1); // pool 8, full: dropped
    put_entry(rom, 1, 0x4000, 8, 2);  // placed in the same call
    put_entry(rom, 2, 0x4000, 16, 3); // pool 0x20, full: waits
    put_entry(rom, 3, 0x4000, 8, 4);
    RoutineHarness h(rom);
    // Each of these pools has a single slot, so one nonzero word fills it.
    h.ram.w16(0xFEC740, 4);
    h.ram.w16(0xFED160, 4);
    start(h.ram, 0x08, 0x0100, 0);
    run_stage_placement();
    // Entry 0 is passed without an object, entry 1 is placed and entry 2 waits. Entry 3 is held up
    // behind it although its own pool has room, because the list is worked strictly in order.
    EXPECT_EQ(h.ram.r32(placement_list_ptr), list + 32);
    EXPECT_EQ(h.ram.r16(group6 + slot::sprite_code), 2);
    EXPECT_EQ(h.ram.r16(slot_n(group6, 1)), 0);
    EXPECT_EQ(h.ram.r16(spawn_pool_offset), 0x40);
    // Freeing the slot lets entries 2 and 3 both go through in the next call, which takes the
    // pointer to the end of the four entries, 4 * 16 = 64 bytes on.
    h.ram.w16(0xFED160, 0);
    run_stage_placement();
    EXPECT_EQ(h.ram.r32(placement_list_ptr), list + 64);
}

TEST(ObjectsPlacement, NewObjectFields) {
    SyntheticRom rom = placement_rom();
    put_entry(rom, 0, 0x4000, 8, 9, 0x0133, 0x1234, 0x0FED); // bit 0 of +0x0A: downward
    put_entry(rom, 1, 0x4000, 8, 10, 0x0200);
    RoutineHarness h(rom);
    uint32_t last = slot_n(group6, 3);
    // Spawning must leave this field as it finds it, so a reused slot keeps its old draw key.
    h.ram.w16(last + slot::draw_key, 0x5555);
    start(h.ram, 0x08, 0x0100, 0);
    run_stage_placement();
    // The parameter 0x0133 has bit 0 set, so the search begins at the last slot; 0x0200 has it
    // clear and begins at the first.
    EXPECT_EQ(h.ram.r16(last + slot::sprite_code), 9);
    EXPECT_EQ(h.ram.r16(group6 + slot::sprite_code), 10);
    EXPECT_EQ(h.ram.r8(last + slot::owner_players), 0);
    // The position is a long with the entry's word in its upper half, and the lower half is
    // cleared.
    EXPECT_EQ(h.ram.r32(last + slot::x), 0x12340000u);
    EXPECT_EQ(h.ram.r32(last + slot::y), 0x0FED0000u);
    EXPECT_EQ(h.ram.r16(last + slot::spawn_param), 0x0133);
    EXPECT_EQ(h.ram.r16(last + slot::sprite_attr), 0x1F30);
    EXPECT_EQ(h.ram.r16(last + slot::flags), 0x4280);
    EXPECT_EQ(h.ram.r16(last + slot::reaction_select), 0x1122);
    EXPECT_EQ(h.ram.r16(last + slot::state), 4);
    EXPECT_EQ(h.ram.r16(last + slot::draw_key), 0x5555);
}

TEST(ObjectsPlacement, LongRunOfDueEntriesDoesNotNest) {
    // Thousands of due entries into a full dropping pool are all passed in one call.
    SyntheticRom rom = placement_rom();
    const uint32_t n = 4000;
    // No slot ever frees up, so each entry is dropped and the pointer covers 4000 * 16 = 0xFA00
    // bytes. Handling each entry in a nested call would go thousands of levels deep here.
    for (uint32_t i = 0; i < n; ++i) put_entry(rom, i, 0x4000, 12, 1);
    RoutineHarness h(rom);
    h.ram.w16(0xFEC740, 4);
    start(h.ram, 0x08, 0x0100, 0);
    run_stage_placement();
    EXPECT_EQ(h.ram.r32(placement_list_ptr), list + 16 * n);
}

// The trigger routines and spawn_placement_entry called on their own: a due entry is placed and
// the list pointer moves on (true: placement runs again), an entry that is not due or waits for
// a slot stays; a trigger tests its own axis and comparison whatever the scroll mode says.
TEST(ObjectsPlacement, NamedRoutinesOnTheirOwn) {
    struct Case {
        const char* name;
        bool (*trigger)(); // null: spawn_placement_entry on the entry
        uint16_t trigger_word, type, cx, cy;
        // The two flags differ for a dropped entry: nothing is placed, yet the pointer moves and
        // the result is true.
        bool placed, moved;
    };
    const Case cases[] = {
        {"y rising, due", placement_trigger_y_rising, 0x0100, 8, 0, 0x0100, true, true},
        {"y rising, ahead", placement_trigger_y_rising, 0x0101, 8, 0, 0x0100, false, false},
        {"y rising, an x entry", placement_trigger_y_rising, 0x4010, 8, 0x3000, 0x3000, false,
         false},
        {"x falling, due", placement_trigger_x_falling, 0x4100, 8, 0x0100, 0, true, true},
        {"x falling, behind", placement_trigger_x_falling, 0x40FF, 8, 0x0100, 0, false, false},
        {"x rising, due", placement_trigger_x_rising, 0x4100, 8, 0x0100, 0, true, true},
        {"x rising, ahead", placement_trigger_x_rising, 0x4101, 8, 0x0100, 0, false, false},
        {"x rising, held", placement_trigger_x_rising, 0xC010, 8, 0x3000, 0, false, false},
        {"spawn, a free slot", nullptr, 0x8000, 8, 0, 0, true, true},
        {"spawn, full pool that drops", nullptr, 0x8000, 12, 0, 0, false, true},
        {"spawn, full pool that waits", nullptr, 0x8000, 16, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = placement_rom();
        put_entry(rom, 0, c.trigger_word, c.type, 7);
        put_entry(rom, 1, 0x4000, 8, 8); // due for every x routine, never reached here
        RoutineHarness h(rom);
        h.ram.w16(0xFEC740, 4);
        h.ram.w16(0xFED160, 4);
        start(h.ram, 0x0C, c.cx, c.cy); // the mode's own routine returns at once
        // The extra top byte must not matter, since a 68000 address has 24 bits. The spawn rows
        // use trigger 0x8000 to show that this routine does not test the hold bit itself.
        bool again = c.trigger ? c.trigger() : spawn_placement_entry(0xAB000000 | list);
        EXPECT_EQ(again, c.moved) << c.name;
        EXPECT_EQ(h.ram.r16(group6 + slot::sprite_code), c.placed ? 7 : 0) << c.name;
        // A second object here would mean that the routine had gone on to the next entry by itself
        // instead of returning to its caller.
        EXPECT_EQ(h.ram.r16(slot_n(group6, 1)), 0) << c.name;
        EXPECT_EQ(h.ram.r32(placement_list_ptr), c.moved ? list + 16 : list) << c.name;
    }
}

} // namespace
