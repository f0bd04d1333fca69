// The movers' movement script (velocity and acceleration entries held for a number of frames)
// and action script (frames, facing, movement cut-offs, bursts and sounds).
#include "game/types/t02df28/local.h"
#include "tests/game/types/t02df28/fixture.h"

using namespace t02df28_test;
using namespace mover;

namespace {

// Both scripts sit at fixed ROM addresses, and a test writes only the bytes it needs. The end-step
// test relies on unwritten ROM reading as zero.
constexpr uint32_t movement = 0x02E1DA;
constexpr uint32_t actions = 0x02E160;
// The two numbers are sprite bases, one per facing. A step's frame byte is added to the current
// one: frame 5 gives 0x253 + 5 = 0x258, and frame 20 after a flip gives 0x480 + 20 = 0x494.
constexpr ActionScript copy_02DF28 = {actions, 0x253, 0x480};

// A movement entry n of the script.
void put_entry(SyntheticRom& rom, uint32_t script, uint32_t n, uint8_t mode, uint8_t duration,
               uint16_t x, uint16_t y, uint8_t step) {
    // Entries are 8 bytes apart, so entry 255 starts 2040 bytes into the script. Byte 6 of an
    // entry is not written here.
    uint32_t e = script + 8 * n;
    rom.put8(e, mode).put8(e + 1, duration).put16(e + 2, x).put16(e + 4, y).put8(e + 7, step);
}

// One call stands for one frame. The registers start fresh each time, so whatever carries over
// between frames has to live in the object's RAM slot.
void move_once(uint32_t script = movement) {
    M68kRegs regs{};
    regs.a[0] = own;
    run_movement_script(regs, script);
}

void act_once() {
    M68kRegs regs{};
    regs.a[0] = own;
    run_action_script(regs, copy_02DF28);
}

// --- movement script ---------------------------------------------------------------------------

TEST(MovementScript, DurationZeroHoldsTwoHundredFiftySixFramesAndOneEndsInItsLoadingCall) {
    // Script x and y are signed 8.8 values, widened to 16.16 velocities: 0x0100 becomes 0x00010000
    // and 0xFF80 becomes 0xFFFF8000.
    SyntheticRom rom;
    put_entry(rom, movement, 0, 0, 0, 0x0100, 0xFF80, 1);
    put_entry(rom, movement, 1, 0, 1, 0x0300, 0xFFFF, 0); // repeats itself
    RoutineHarness h(rom);
    put_object(h.ram, own);
    move_once();
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00010000u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0xFFFF8000u); // half a pixel backwards
    // The loading call already counts as the first frame, so a duration of 0 drops straight to
    // 0xFF. After call n the count is 256 - n: 1 after call 255 and 0 after call 256.
    EXPECT_EQ(h.ram.r8(own + move_count), 0xFF);
    for (int call = 2; call <= 255; ++call) move_once();
    EXPECT_EQ(h.ram.r8(own + move_index), 0);
    EXPECT_EQ(h.ram.r8(own + move_count), 1);
    // Bit 0 of move_flags is set while an entry is running and clear once the next call has to
    // load one.
    EXPECT_EQ(h.ram.r8(own + move_flags) & 1, 1);
    move_once(); // call 256 ends the entry
    EXPECT_EQ(h.ram.r8(own + move_index), 1);
    EXPECT_EQ(h.ram.r8(own + move_count), 0);
    EXPECT_EQ(h.ram.r8(own + move_flags) & 1, 0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00010000u);
    for (int call = 0; call < 3; ++call) {
        // Clearing the velocity shows that the entry is loaded afresh in each call. The y value
        // 0xFFFF means "leave as it is", so y still holds what entry 0 gave it.
        h.ram.w32(own + slot::vel_x, 0);
        move_once(); // loads entry 1 and ends it again: step 0
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00030000u) << call;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0xFFFF8000u) << call;
        EXPECT_EQ(h.ram.r8(own + move_index), 1) << call;
        EXPECT_EQ(h.ram.r8(own + move_count), 0) << call;
        EXPECT_EQ(h.ram.r8(own + move_flags) & 1, 0) << call;
    }
}

TEST(MovementScript, MirroredXValuesAreNegatedUnlessTheyLeaveXAsItIs) {
    struct Case {
        uint16_t x;
        uint32_t vel_x;
    };
    // The test for 0xFFFF applies both before and after negation. That is why 0xFFFF is not turned
    // into 1, and why 0x0001, which negates to 0xFFFF, writes nothing either. Zero is a real value
    // and does overwrite the old velocity.
    const Case cases[] = {
        {0x0100, 0xFFFF0000u}, // one pixel per frame the other way
        {0xFF00, 0x00010000u},
        {0xFFFF, 0x12345678u}, // not negated: x unchanged
        {0x0001, 0x12345678u}, // becomes 0xFFFF: x unchanged
        {0x8000, 0xFF800000u}, // its own negation
        {0x0000, 0x00000000u},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_entry(rom, movement, 0, 0, 5, c.x, 0x0100, 1);
        RoutineHarness h(rom);
        put_object(h.ram, own);
        // Bit 2 is the mirror flag. The start value is 0xFC, and loading a velocity entry adds
        // only the running bit, giving 0xFD.
        h.ram.w8(own + move_flags, 0xF8 | 4); // bits 3-7 kept
        // A recognisable old velocity tells "left alone" apart from any value the script could
        // have written in these cases.
        h.ram.w32(own + slot::vel_x, 0x12345678);
        move_once();
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel_x) << std::hex << c.x;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00010000u) << "y is never negated";
        EXPECT_EQ(h.ram.r8(own + move_flags), 0xFD);
    }
    // Mirrored acceleration values are negated too.
    SyntheticRom rom;
    // Mode 1 puts the two words into the acceleration fields without widening: x 0x0010 is negated
    // to 0xFFF0, while y stays 0x0020.
    put_entry(rom, movement, 0, 1, 5, 0x0010, 0x0020, 1);
    RoutineHarness h(rom);
    put_object(h.ram, own);
    h.ram.w8(own + move_flags, 4);
    move_once();
    EXPECT_EQ(h.ram.r16(own + accel_x), 0xFFF0);
    EXPECT_EQ(h.ram.r16(own + accel_y), 0x0020);
}

// Acceleration is added to the full 32-bit velocity as a sign-extended word, in each call of an
// entry but its last. Entry 0 lasts 4 calls, so x gains 3 * 0x0100 and goes from 0x00020000 to
// 0x00020300.
TEST(MovementScript, AccelerationBendsTheVelocityUntilAVelocityEntryStopsIt) {
    SyntheticRom rom;
    put_entry(rom, movement, 0, 1, 4, 0x0100, 0xFFFF, 1);   // accel_y stays 0
    put_entry(rom, movement, 1, 3, 2, 0xFFFF, 0xFFF0, 1);   // keeps accel_x; bits 1-7 not read
    put_entry(rom, movement, 2, 0, 2, 0xFFFF, 0xFFFF, 0xFF); // a pure wait, then back one
    RoutineHarness h(rom);
    put_object(h.ram, own);
    h.ram.w32(own + slot::vel_x, 0x00020000);
    for (int call = 0; call < 4; ++call) move_once();
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00020300u); // three of the four calls add
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u);
    EXPECT_EQ(h.ram.r8(own + move_index), 1);
    // Entry 1 replaces only accel_y. Its first call adds the kept 0x0100 to x and 0xFFF0, which is
    // -16, to y.
    move_once();
    EXPECT_EQ(h.ram.r16(own + accel_x), 0x0100);
    EXPECT_EQ(h.ram.r16(own + accel_y), 0xFFF0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00020400u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0xFFFFFFF0u);
    move_once(); // the last call of entry 1 adds nothing
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00020400u);
    // Bit 1 marks acceleration as active. It outlives the end of the entry, and only loading the
    // velocity entry clears it.
    EXPECT_EQ(h.ram.r8(own + move_flags) & 2, 2);
    move_once(); // the wait: velocity kept, acceleration stopped
    move_once();
    EXPECT_EQ(h.ram.r8(own + move_flags) & 2, 0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00020400u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0xFFFFFFF0u);
    // The step is added to the index modulo 256: 2 + 0xFF = 257, which is 1.
    EXPECT_EQ(h.ram.r8(own + move_index), 1); // step 0xFF went back one
}

TEST(MovementScript, CountOfOneFromOutsideEndsTheEntryAndTheIndexWraps) {
    SyntheticRom rom;
    // Two calls of a 10-frame entry leave a count of 8. Overwriting it with 1 makes the next call
    // count down to 0 and finish the entry early, through the same path as a normal end.
    put_entry(rom, movement, 255, 0, 10, 0x0040, 0x0040, 1);
    put_entry(rom, movement, 0, 0, 10, 0x0080, 0xFFFF, 1);
    RoutineHarness h(rom);
    put_object(h.ram, own);
    h.ram.w8(own + move_index, 255);
    move_once();
    move_once();
    EXPECT_EQ(h.ram.r8(own + move_count), 8);
    h.ram.w8(own + move_count, 1); // the action script's cut-off
    move_once();
    EXPECT_EQ(h.ram.r8(own + move_index), 0); // 255 + 1 wraps
    EXPECT_EQ(h.ram.r8(own + move_count), 0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00004000u);
    move_once();
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00008000u);
    // Entry 0 is loaded with duration 10 and loses one frame in the same call.
    EXPECT_EQ(h.ram.r8(own + move_count), 9);
}

// --- action script -----------------------------------------------------------------------------

TEST(ActionScript, DelayOfFifteenRunsTheNextStepSixteenFramesLater) {
    SyntheticRom rom;
    // The low four bits of a step's first byte are the delay and the second byte is the frame. Bit
    // 0x10 keeps the command from being 0, which would end the script, and asks for nothing else
    // here.
    rom.put8(actions + 2, 0x1F).put8(actions + 3, 5);
    rom.put8(actions + 4, 0x10).put8(actions + 5, 6); // a plain step with delay 0
    rom.put8(actions + 6, 0x10).put8(actions + 7, 7);
    RoutineHarness h(rom);
    put_object(h.ram, own);
    h.ram.w16(own + action_offset, 2);
    act_once();
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 5);
    EXPECT_EQ(h.ram.r8(own + mover_timer), 15);
    // Call 1 stores 15 and these 15 calls use it up, so the next step runs in call 17. A delay of
    // d therefore puts d + 1 frames between two steps.
    for (int call = 2; call <= 16; ++call) act_once();
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 5);
    act_once();
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 6);
    act_once(); // delay 0: the next step in the next frame
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 7);
    // The offset counts bytes and a step takes two, so three steps lead from 2 to 8.
    EXPECT_EQ(h.ram.r16(own + action_offset), 8);
}

TEST(ActionScript, BurstSelectChoosesTheRecordOfTheFourObjects) {
    // The record goes down by 0x10 per select value: select 2 gives 0x25B0 - 0x20 = 0x2590.
    const std::pair<uint8_t, uint16_t> cases[] = {
        {0, 0x25B0}, {1, 0x25A0}, {2, 0x2590}, {3, 0x2580}};
    for (auto [select, record] : cases) {
        SyntheticRom rom;
        put_sound_table(rom);
        put_children(rom, 8, {0x2580, 0x2590, 0x25A0, 0x25B0}, 0, 3);
        // Bit 0x20 of the command byte asks for the burst.
        rom.put8(actions + 2, 0x20).put8(actions + 3, 1);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_object(h.ram, own);
        h.ram.w16(own + slot::y, 0x0200);
        h.ram.w16(own + action_offset, 2);
        h.ram.w8(own + burst_select, select);
        act_once();
        EXPECT_EQ(children(8, record), 4u) << int(select);
        EXPECT_EQ(children(8), 4u);
        // Slots are handed out from the end of the pool, so four children in a pool of eight
        // occupy slots 4 to 7. Each stores the mover's address at +0x4C.
        for (uint32_t i = 4; i < 8; ++i) {
            uint32_t s = pool_slot(i);
            EXPECT_EQ(h.ram.r32(s + 0x4C), own);
            EXPECT_EQ(h.ram.r16(s + 0x48), 0x20);
            EXPECT_EQ(h.ram.r16(s + 0x4A), 8);
            EXPECT_EQ(h.ram.r16(s + slot::y), 0x0200 + 3 + 0x20);
        }
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x3A});
        EXPECT_EQ(h.ram.r8(own + burst_count), 0xFF);
    }
}

// Two of the four objects fit. The failed spawn ends the burst before sound 0x3A is sent, and the
// objects already made stay. The rest of the step still happens: delay 3 is stored, the frame is
// set and the offset advances.
TEST(ActionScript, FullPoolStopsTheBurstWithoutItsSound) {
    SyntheticRom rom;
    put_sound_table(rom);
    put_children(rom, 2, {0x25B0});
    rom.put8(actions + 2, 0x23).put8(actions + 3, 1);
    RoutineHarness h(rom);
    start_game(h.ram);
    put_object(h.ram, own);
    h.ram.w16(own + action_offset, 2);
    act_once();
    EXPECT_EQ(children(2, 0x25B0), 2u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(h.ram.r8(own + mover_timer), 3); // the step goes on
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 1);
    EXPECT_EQ(h.ram.r16(own + action_offset), 4);
}

TEST(ActionScript, FlipCutOffAndFrameTwentyInOneStep) {
    SyntheticRom rom;
    put_sound_table(rom);
    put_children(rom, 8, {0x25B0});
    // 0xE0 combines three requests: 0x80 cuts the movement entry short, 0x40 flips the facing and
    // 0x20 fires the burst. Frame 20 adds sound 0x6A by itself.
    rom.put8(actions + 2, 0xE0).put8(actions + 3, 20);
    rom.put8(actions + 4, 0x50).put8(actions + 5, 20); // flip back, frame 20 again
    RoutineHarness h(rom);
    start_game(h.ram);
    put_object(h.ram, own);
    h.ram.w16(own + action_offset, 2);
    h.ram.w8(own + slot::spawn_param, 0x01);
    h.ram.w8(own + move_count, 7);
    act_once();
    // The cut-off writes 1 and not 0, because the movement script counts down before it tests for
    // the end.
    EXPECT_EQ(h.ram.r8(own + move_count), 1);
    // The flip toggles bit 7 of spawn_param and keeps the other bits. It comes before the sprite
    // code is worked out, so the frame already uses the new base.
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param), 0x81);
    EXPECT_EQ(h.ram.r8(own + mover_facing), 1);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x480 + 20); // the new facing's base
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x3A, 0x6A}));
    // A new capture keeps the first step's sounds out of the next check. The second step has no
    // burst, so only the frame's own sound remains.
    capture_sound_commands();
    act_once();
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param), 0x01);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 20);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x6A});
}

TEST(ActionScript, EndStepSendsTheMoverToItsExit) {
    SyntheticRom rom;
    rom.put8(actions + 2, 0x10).put8(actions + 3, 9);
    RoutineHarness h(rom);
    put_object(h.ram, own);
    h.ram.w16(own + action_offset, 2);
    // The nonzero frame shows that the end step resets it.
    h.ram.w16(own + mover_state, 0x14);
    h.ram.w8(own + mover_frame, 4);
    act_once();
    // The end step leaves the offset on itself and does not touch the sprite code, so frame 9
    // stays on show while the mover goes on to state 0x18.
    act_once(); // command 0 at offset 4
    EXPECT_EQ(h.ram.r16(own + mover_state), 0x18);
    EXPECT_EQ(h.ram.r8(own + mover_timer), 0);
    EXPECT_EQ(h.ram.r8(own + mover_done), 1);
    EXPECT_EQ(h.ram.r8(own + mover_frame), 0);
    EXPECT_EQ(h.ram.r16(own + action_offset), 4);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x253 + 9);
}

} // namespace
