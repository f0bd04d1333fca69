// The two scripted movers: their spots, doors, emerge and exit frames, followers and the
// performance, and the twin type's third object.
#include "game/types/t02df28/local.h"
#include "tests/game/types/t02df28/fixture.h"

using namespace t02df28_test;
using namespace mover;

namespace {

// The tests write a slot's state by hand in RAM, call one of the two handlers on it a counted
// number of times, and read back the slot and its children. Control passes through the slots: a
// set-up state places the mover and spawns a door, the door counts down and moves its linked mover
// to state 0x10, and the mover then emerges, spawns a follower and goes on to its script. Doors
// and followers run on the first handler here, even for movers of the twin type. State numbers
// therefore depend on the handler: 0x20 is the twin's wait for its door, but a follower under the
// first handler.
constexpr uint16_t mover_type = 0x0048;
void mover_a(uint32_t slot_address, int frames = 1) {
    run<scripted_mover_02DF28_update>(slot_address, frames);
}
void mover_b(uint32_t slot_address, int frames = 1) {
    run<scripted_mover_02E300_update>(slot_address, frames);
}

// The mover records and ROM frames of both types; door and follower come from 0x29E0 with
// offsets (2, 3).
SyntheticRom mover_rom(uint16_t pool) {
    SyntheticRom rom;
    put_sound_table(rom);
    put_children(rom, pool, {0x29E0, 0x3A40}, 2, 3);
    // The high byte of these sprite codes tells which table a frame came from: 0x0A and 0x0B are
    // the first type's emerge and exit frames, 0x0C and 0x0D the twin's. The low byte is the
    // frame's place in its table, so a read from the wrong table or entry shows up in the expected
    // value.
    rom.put16(0x02E06C, 0x0A01).put16(0x02E06E, 0x0A02);
    rom.put16(0x02E246, 0x0B01).put16(0x02E248, 0x0B02).put16(0x02E24A, 0x0B03);
    rom.put16(0x02E426, 0x0C01).put16(0x02E428, 0x0C02);
    rom.put16(0x02E5C6, 0x0D01).put16(0x02E5C8, 0x0D02).put16(0x02E5CA, 0x0D03);
    return rom;
}

// Clears the whole slot before setting the state, so timers and flags start at 0 and a slot can be
// reused between cases. A test that enters a state midway must set the timer that an earlier state
// would have left.
void put_mover(RamView ram, uint16_t state) {
    put_object(ram, own, mover_type);
    ram.w16(own + mover_state, state);
}

TEST(ScriptedMover, SpotsAndMirroredSetUp) {
    struct Case {
        bool twin;
        uint16_t state, x, y;
        bool mirrored;
    };
    // The spots mirror in pairs about a centre line: 0x170 and 0x290 both lie 0x90 from 0x200, and
    // the twin's 0x14A0 and 0x1560 both lie 0x60 from 0x1500.
    const Case cases[] = {
        {false, 0x00, 0x170, 0x2A0, false}, {false, 0x04, 0x1C0, 0x2CC, false},
        {false, 0x08, 0x290, 0x2A0, true},  {false, 0x0C, 0x240, 0x2CC, true},
        {true, 0x00, 0x14A0, 0x770, false}, {true, 0x04, 0x14D0, 0x7B0, false},
        {true, 0x08, 0x1560, 0x770, true},  {true, 0x0C, 0x1530, 0x7B0, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = mover_rom(8);
        RoutineHarness h(rom);
        put_mover(h.ram, c.state);
        // A marker value: set-up must leave the sprite alone while a door is pending, because the
        // door writes the first sprite on release.
        h.ram.w16(own + slot::sprite_code, 0x0777);
        if (c.twin) mover_b(own); else mover_a(own);
        SCOPED_TRACE(testing::Message() << c.twin << " " << c.state);
        EXPECT_EQ(h.ram.r16(own + slot::x), c.x);
        EXPECT_EQ(h.ram.r16(own + slot::y), c.y);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), c.y & 0xFFF);
        // The wait states differ because the first type uses 0x20 for its follower.
        EXPECT_EQ(h.ram.r16(own + mover_state), c.twin ? 0x20 : 0x24);
        EXPECT_EQ(h.ram.r8(own + mover_timer), 3);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0777);
        EXPECT_EQ(h.ram.r8(own + move_flags), c.mirrored ? 4 : 0);
        EXPECT_EQ(h.ram.r8(own + mover_facing), c.mirrored ? 1 : 0);
        EXPECT_EQ(h.ram.r8(own + slot::spawn_param), c.mirrored && !c.twin ? 0x80 : 0);
        // The door: the first slot, at the spot plus the record's offsets and the type's own.
        uint32_t door = pool_slot(0);
        EXPECT_EQ(h.ram.r16(door + slot::sprite_code), 0x29E0);
        EXPECT_EQ(h.ram.r16(door + mover_state), 0x28);
        EXPECT_EQ(h.ram.r32(door + mover::link), own);
        // For the first type in state 0 the door stands at 0x170 + 2 = 0x172 and 0x2A0 + 3 + 4 =
        // 0x2A7; for the twin at 0x14A0 + 2 - 1 = 0x14A1 and 0x770 + 3 = 0x773.
        EXPECT_EQ(h.ram.r16(door + slot::x), c.x + 2 + (c.twin ? -1 : 0));
        EXPECT_EQ(h.ram.r16(door + slot::y), c.y + 3 + (c.twin ? 0 : 4));
        // The twin's third object: the last slot.
        EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::sprite_code), c.twin ? 0x11D8 : 0);
    }
}

// The door is what ends the wait, so a mover that fails to spawn one would stay in its wait state
// for good. Set-up has to go straight to 0x10 and write the sprite itself.
TEST(ScriptedMover, WithoutADoorTheMoverEmergesAtOnce) {
    for (bool twin : {false, true}) {
        SyntheticRom rom = mover_rom(1);
        RoutineHarness h(rom);
        put_object(h.ram, pool_slot(0)); // the pool is full
        put_mover(h.ram, 0x08);
        if (twin) mover_b(own); else mover_a(own);
        EXPECT_EQ(h.ram.r16(own + mover_state), 0x10) << twin;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), twin ? 0xB59 : 0x3F1) << twin;
        EXPECT_EQ(h.ram.r8(own + mover_timer), 3);
    }
}

TEST(ScriptedMover, TwinWaitsForItsDoorAlsoWhenTheThirdObjectFindsNoSlot) {
    SyntheticRom rom = mover_rom(1); // room for the door only
    RoutineHarness h(rom);
    put_mover(h.ram, 0x00);
    mover_b(own);
    EXPECT_EQ(h.ram.r16(own + mover_state), 0x20);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r16(pool_slot(0) + mover_state), 0x28);
    // The door releases it later with the other type's sprite.
    uint32_t door = pool_slot(0);
    // Puts the door at the end of its opening slide with the timer run out, so that a single call
    // releases the mover.
    h.ram.w16(door + mover_state, 0x30);
    h.ram.w16(door + door_timer, 0);
    mover_a(door);
    EXPECT_EQ(h.ram.r16(own + mover_state), 0x10);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x3F1);
    // The timer still holds 3 from set-up: three calls count it down and the fourth shows the
    // twin's own first frame, replacing the sprite the door wrote.
    mover_b(own, 4);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0C01);
}

TEST(ScriptedMover, DoorOpensOnItsSeventeenthCallReleasesFortyNineLaterAndClosesOnAFreeSlot) {
    SyntheticRom rom = mover_rom(8);
    RoutineHarness h(rom);
    put_mover(h.ram, 0x0C); // mirrored: the door still opens toward +x
    mover_a(own);
    uint32_t door = pool_slot(0);
    mover_a(door); // state 0x28
    EXPECT_EQ(h.ram.r16(door + slot::sprite_code), 0xFF4);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x2C);
    for (int call = 1; call <= 16; ++call) mover_a(door);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x2C);
    EXPECT_EQ(h.ram.r32(door + slot::vel_x), 0u);
    mover_a(door); // the 17th call
    EXPECT_EQ(h.ram.r16(door + slot::sprite_code), 0xFF5);
    // Speeds are 16.16 fixed point, so 0x8000 is half a pixel per step; the closing speed
    // 0xFFFF8000 is the same amount negative.
    EXPECT_EQ(h.ram.r32(door + slot::vel_x), 0x00008000u);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x30);
    for (int call = 1; call <= 48; ++call) mover_a(door);
    EXPECT_EQ(h.ram.r16(own + mover_state), 0x24);
    mover_a(door); // 49 calls later
    EXPECT_EQ(h.ram.r32(door + slot::vel_x), 0u);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x34);
    EXPECT_EQ(h.ram.r16(own + mover_state), 0x10);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x3F1);
    mover_a(door, 5); // the mover is still there
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x34);
    // A handler id of 0 marks a slot as free, and that is what the door watches for through its
    // link.
    h.ram.w16(own + slot::handler_id, 0);
    mover_a(door);
    EXPECT_EQ(h.ram.r32(door + slot::vel_x), 0xFFFF8000u);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x38);
    // Closing takes 49 calls, as opening did at the same speed, which brings the door back to
    // where it began.
    mover_a(door, 48);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x38);
    mover_a(door);
    EXPECT_EQ(h.ram.r32(door + slot::vel_x), 0u);
    EXPECT_EQ(h.ram.r16(door + slot::sprite_code), 0xFF4);
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x3C);
    mover_a(door, 3); // stays shut
    EXPECT_EQ(h.ram.r16(door + mover_state), 0x3C);
    EXPECT_EQ(h.ram.r16(door + slot::handler_id), child_type);
}

TEST(ScriptedMover, EmergeFramesFollowerAndSound) {
    for (bool twin : {false, true}) {
        SyntheticRom rom = mover_rom(8);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_mover(h.ram, 0x10);
        // Stands in for the value set-up leaves. With 3 loaded, a frame change falls on the fourth
        // call, hence the frames on calls 4 and 8.
        h.ram.w8(own + mover_timer, 3);
        h.ram.w16(own + slot::x, 0x300);
        h.ram.w16(own + slot::y, 0x400);
        auto step = [&] { if (twin) mover_b(own); else mover_a(own); };
        for (int call = 1; call <= 3; ++call) step();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
        step(); // call 4
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), twin ? 0x0C01 : 0x0A01);
        for (int call = 5; call <= 7; ++call) step();
        EXPECT_EQ(children(8), 0u);
        EXPECT_TRUE(sounds().empty());
        step(); // call 8
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), twin ? 0x0C02 : 0x0A02);
        EXPECT_EQ(h.ram.r16(own + mover_state), 0x14);
        EXPECT_EQ(h.ram.r16(own + action_offset), 2);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x4B});
        // The follower is taken from the end of the pool, unlike the door, which takes the first
        // slot.
        uint32_t f = pool_slot(7);
        EXPECT_EQ(h.ram.r16(f + mover_state), 0x20);
        EXPECT_EQ(h.ram.r16(f + slot::sprite_code), twin ? 0xB47 : 0x3F0);
        EXPECT_EQ(h.ram.r32(f + mover::link), own);
        // The follower sits on the mover, one pixel further in y, until the script ends.
        h.ram.w32(own + slot::x, 0x0310ABCD);
        mover_a(f);
        EXPECT_EQ(h.ram.r16(f + slot::x), 0x310);
        EXPECT_EQ(h.ram.r16(f + slot::y), 0x401);
        EXPECT_EQ(h.ram.r16(f + slot::x + 2), 0); // only the whole words
        EXPECT_EQ(h.ram.r16(f + slot::draw_key), 0x401);
        h.ram.w8(own + mover_done, 1);
        mover_a(f);
        EXPECT_EQ(h.ram.r16(f + slot::handler_id), 0);
    }
}

TEST(ScriptedMover, ExitFramesLastTwoCallsEachAndTheThirdFreesTheSlot) {
    for (bool twin : {false, true}) {
        SyntheticRom rom = mover_rom(8);
        RoutineHarness h(rom);
        put_mover(h.ram, 0x18);
        auto step = [&] { if (twin) mover_b(own); else mover_a(own); };
        const uint16_t base = twin ? 0x0D00 : 0x0B00;
        // The cleared timer makes the first frame appear on the first call. The third frame is
        // still written on the call that frees the slot, so its sprite code can be read
        // afterwards.
        const uint16_t shown[] = {1, 1, 2, 2, 3};
        for (int call = 0; call < 5; ++call) {
            step();
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), base + shown[call]) << call;
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), call == 4 ? 0 : mover_type) << call;
        }
    }
}

TEST(ScriptedMover, PerformanceRunsBothScriptsAndOtherStatesOnlyRefreshTheDrawKey) {
    SyntheticRom rom = mover_rom(8);
    rom.put8(0x02E160 + 2, 0x80).put8(0x02E160 + 3, 4);           // cut the entry short
    // The second script's entry holds a duration of 9 and a speed of 0x0100 in 8.8 form, which
    // becomes 0x00010000, one pixel, in the 16.16 velocity. The twin's 0x0200 gives two pixels.
    rom.put8(0x02E1DA, 0).put8(0x02E1DA + 1, 9).put16(0x02E1DA + 2, 0x0100).put8(0x02E1DA + 7, 1);
    rom.put8(0x02E51C + 2, 0x10).put8(0x02E51C + 3, 4);
    rom.put8(0x02E564, 0).put8(0x02E564 + 1, 9).put16(0x02E564 + 2, 0x0200).put8(0x02E564 + 7, 1);
    for (uint16_t state : {0x14, 0x1C}) {
        RoutineHarness h(rom);
        put_mover(h.ram, state);
        // The byte offset of the current entry in the first script, matching the + 2 and + 3
        // patched above; emerging leaves the same value.
        h.ram.w16(own + action_offset, 2);
        mover_a(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 4) << state;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00010000u);
        // The cut-off came before the entry was loaded: the load's duration stands.
        EXPECT_EQ(h.ram.r8(own + move_count), 8);
        put_mover(h.ram, state);
        h.ram.w16(own + action_offset, 2);
        mover_b(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0xB54 + 4) << state;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00020000u);
    }
    RoutineHarness h(rom);
    // One state that is no multiple of four, one past the states in use and one near the top of
    // the 16-bit range: none may start a routine or change the state.
    for (uint16_t state : {0x02, 0x40, 0xFFFC}) {
        put_mover(h.ram, state);
        h.ram.w16(own + slot::y, 0x1234);
        mover_a(own);
        // The draw key keeps the low 12 bits of y, so 0x1234 gives 0x234.
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x234) << state;
        EXPECT_EQ(h.ram.r16(own + mover_state), state);
        EXPECT_EQ(children(8), 0u);
    }
    for (uint16_t state : {0x24, 0x28, 0x2C, 0x3C, 0x22}) { // door states belong to the other type
        put_mover(h.ram, state);
        mover_b(own);
        EXPECT_EQ(h.ram.r16(own + mover_state), state);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
        EXPECT_EQ(h.ram.r16(own + door_timer), 0);
    }
}

} // namespace
