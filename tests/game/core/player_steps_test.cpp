/*
 * Steps the players' records and object slots and checks what the flag byte at the start of a
 * record lets happen. Bit 0x40 runs a countdown, with the count at +4 stepped by the timer at +6,
 * and its end puts 0x10, in play, in its place. The status steps then work on the player, and 0x20
 * together with 0x10 takes the player out.
 */
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/players/players.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

uint32_t slot(int i) {
    return player_slots + object_slot_size * i;
}
uint32_t record(int i) {
    return players::player_records + players::player_record_size * i;
}
// Writes the whole long, so the other players' presses become 0: index 2 with 0x03 gives
// 0x00030000.
void press(const RoutineHarness& h, int player, uint8_t bits) {
    h.ram.w32(player_inputs_new, uint32_t(bits) << (8 * player));
}

TEST(CorePlayerSteps, CountdownTakes65FramesPerCount) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w8(record(1), 0x40);
    h.ram.w16(record(1) + 4, 9);
    h.ram.w16(record(1) + 6, 0);
    // From 0 the timer goes below 0 in frame 1, which takes the count to 8 and sets the timer to
    // 64. It passes 0 again 65 frames later, in frame 66. A 0 in these variables means not reached
    // yet.
    int frames_to_8 = 0, frames_to_7 = 0;
    for (int f = 1; f <= 200; ++f) {
        copy_inputs_to_player_objects();
        int16_t c = int16_t(h.ram.r16(record(1) + 4));
        if (c == 8 && !frames_to_8) frames_to_8 = f;
        if (c == 7 && !frames_to_7) frames_to_7 = f;
    }
    EXPECT_EQ(frames_to_8, 1); // the timer first counts down from where it stood
    EXPECT_EQ(frames_to_7 - frames_to_8, 65);
}

TEST(CorePlayerSteps, PressesBelow7SpeedTheCountdown) {
    struct Case {
        uint8_t button;
        int16_t start;
        int16_t after_five;
    };
    // Five presses take 6 down to 1. Button 0x01 does nothing, and at 7 the presses do not count
    // yet.
    const Case cases[] = {{0x10, 6, 1}, {0x20, 6, 1}, {0x01, 6, 6}, {0x10, 7, 7}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w8(record(0), 0x40);
        h.ram.w16(record(0) + 4, uint16_t(c.start));
        // The ten frames of a case are too few to run 30 below 0, so a change of the count comes
        // from the presses.
        h.ram.w16(record(0) + 6, 30);
        for (int i = 0; i < 5; ++i) {
            press(h, 0, c.button);
            copy_inputs_to_player_objects();
            press(h, 0, 0);
            copy_inputs_to_player_objects();
        }
        EXPECT_EQ(int16_t(h.ram.r16(record(0) + 4)), c.after_five) << int(c.button);
        EXPECT_EQ(h.ram.r8(slot(0) + 0x31), 0u);
    }
}

TEST(CorePlayerSteps, CountdownRunningOutPutsThePlayerInPlay) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w8(record(2), 0x41);
    h.ram.w16(record(2) + 4, 0);
    h.ram.w16(record(2) + 6, 0);
    // The high byte is filled so that a copy of the whole word would show.
    h.ram.w16(slot(2) + 0x30, 0xAB00);
    press(h, 2, 0x03);
    copy_inputs_to_player_objects();
    EXPECT_EQ(h.ram.r8(record(2)), 0x11u);
    EXPECT_EQ(h.ram.r16(record(2) + 4), 0u);
    EXPECT_EQ(h.ram.r16(slot(2) + 0x30), 0xAB03u); // only the low byte of the input word
}

// The count step that leaves 0 keeps the player waiting; only the one that goes below 0 ends it.
TEST(CorePlayerSteps, CountdownEndsOnlyBelowZero) {
    struct Case {
        uint16_t count;
        uint8_t flags_after;
        uint16_t count_after;
    };
    // Both cases end with a count of 0, so only the flags tell them apart.
    const Case cases[] = {{1, 0x41, 0}, {0, 0x11, 0}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w8(record(2), 0x41);
        h.ram.w16(record(2) + 4, c.count);
        h.ram.w16(record(2) + 6, 0); // the timer goes below 0 in this frame
        copy_inputs_to_player_objects();
        EXPECT_EQ(h.ram.r8(record(2)), c.flags_after) << c.count;
        EXPECT_EQ(h.ram.r16(record(2) + 4), c.count_after) << c.count;
        EXPECT_EQ(h.ram.r16(record(2) + 6), 64u) << c.count;
    }
}

TEST(CorePlayerSteps, StatusStepsAndDropOut) {
    struct Case {
        uint8_t flags;
        uint8_t flags_after, joined_after, message_bits;
        uint16_t handler_after, aux;
    };
    // Only 0x30 drops the player: bit 1 leaves the mask (0x07 to 0x05) and is set for the message,
    // and the slot's first word is cleared. The status steps still run for that player, as the 8
    // in aux shows.
    const Case cases[] = {
        {0x10, 0x10, 0x07, 0x00, 0x1234, 8},
        {0x30, 0x00, 0x05, 0x02, 0x0000, 8},
        {0x50, 0x50, 0x07, 0x00, 0x1234, 8}, // waiting and in play: the status steps only
        {0x20, 0x20, 0x07, 0x00, 0x1234, 0}, // not in play: untouched
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w8(record(1), c.flags);
        h.ram.w8(players::joined_players_mask, 0x07);
        h.ram.w16(slot(1), 0x1234);
        press(h, 1, 0x30);
        run_player_status_steps();
        EXPECT_EQ(h.ram.r8(record(1)), c.flags_after) << int(c.flags);
        EXPECT_EQ(h.ram.r8(players::joined_players_mask), c.joined_after) << int(c.flags);
        EXPECT_EQ(h.ram.r8(dropout_message_bits), c.message_bits) << int(c.flags);
        EXPECT_EQ(h.ram.r16(slot(1)), c.handler_after) << int(c.flags);
        EXPECT_EQ(h.ram.r16(slot(1) + 2), c.aux) << int(c.flags);
        EXPECT_EQ(h.ram.r8(record(1) + 0x51), c.aux ? 0x30u : 0u) << int(c.flags);
    }
}

TEST(CorePlayerSteps, SecondEntryDropsTheHeldPlayerThenServesPlayers2And3) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w8(record(0), 0x30);
    h.ram.w8(record(2), 0x10);
    h.ram.w8(players::joined_players_mask, 0x05);
    // This entry takes the player's slot in a0 and record in a1, then goes on to the later players
    // itself: the 12 checked at the end is player 3's value, where player 2 gets 8 in the test
    // above.
    M68kRegs regs{};
    regs.d[0] = 0;
    regs.a[0] = slot(0);
    regs.a[1] = record(0);
    ASSERT_NE(m68k_registry_lookup(0x0003B2), nullptr);
    m68k_registry_lookup(0x0003B2)(regs);
    EXPECT_EQ(h.ram.r8(record(0)), 0u);
    EXPECT_EQ(h.ram.r8(players::joined_players_mask), 0x04u);
    EXPECT_EQ(h.ram.r16(slot(2) + 2), 12u);
}

} // namespace
