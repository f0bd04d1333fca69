// The camera-started timed events 0x01C57C and 0x01C33C: each one's outcomes.
#include "board/registry.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// --- 0x01C57C -------------------------------------------------------------------------------

TEST(TimedEvent01C57C, SetUpWaitsForItsCompanionThenTheReleaseEndsWithTwoPairs) {
    EventRom rom = rom_01C57C(4);
    EventTest t(rom);
    // Every slot is taken, so the set-up's spawn fails on each of the three frames and state 0 is
    // retried, not skipped.
    t.fill_children(4);
    t.frame(3);
    EXPECT_EQ(t.state_word(), 0) << "no companion, no progress";
    // Slot 3 is now the only free one, which is why the pointer at +0x4C must name it. The 0x1234
    // is a marker: reading 0 afterwards shows that the set-up clears a trigger left over from
    // before.
    t.h.ram.w16(child_slot(3), 0);
    t.h.ram.w16(event_trigger, 0x1234);
    t.frame();
    EXPECT_EQ(t.state_word(), 4);
    EXPECT_EQ(t.h.ram.r32(event_slot + 0x4C), child_slot(3));
    EXPECT_EQ(t.h.ram.r16(event_trigger), 0);

    // The release end, with room.
    EventRom rom2 = rom_01C57C();
    EventTest u(rom2);
    // Entering state 12 by hand skips the set-up and the countdown, so what is checked below comes
    // from the release wait and the end alone.
    u.set_state(12);
    u.h.ram.w16(flow::round_music, 0x41);
    u.frame();
    EXPECT_TRUE(u.alive()) << "waits for the release signal";
    u.h.ram.w16(event_trigger, 0xFFFF);
    u.frame();
    EXPECT_FALSE(u.alive());
    for (uint32_t w : {flow::stage_event_word, camera::scroll_hold_right, camera::scroll_hold_left,
                       text::event_seconds})
        EXPECT_EQ(u.h.ram.r16(w), 0xFFFF) << std::hex << w;
    EXPECT_EQ(u.h.ram.r16(event_trigger), 0xFFFF) << "not cleared";
    // The pair is found through the published pointers, not by searching the slots, so this also
    // checks that the end stores each address in the right word.
    uint32_t b = u.h.ram.r32(flow::event_object_b), a = u.h.ram.r32(flow::event_object_a);
    EXPECT_EQ(u.h.ram.r16(b + slot::x), 2960);
    EXPECT_EQ(u.h.ram.r16(b + slot::y), 1056);
    EXPECT_EQ(u.h.ram.r16(a + slot::x), 3184);
    EXPECT_EQ(u.h.ram.r16(a + slot::state), 4);
    EXPECT_EQ(children(0x2990), 1u);
    EXPECT_EQ(children(0x29A0), 1u);
    // 1001, 2002 is where the plain spawns of the 0x01C33C tests land. This child sits 96 right of
    // and 128 above that point: 1097, 1874.
    EXPECT_EQ(u.h.ram.r16(child_of(0x29A0) + slot::x), 1000 + 1 + 96);
    EXPECT_EQ(u.h.ram.r16(child_of(0x29A0) + slot::y), 2000 + 2 - 128);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x41});
}

TEST(TimedEvent01C57C, TimeUpEndsAtOnceAndAFullPoolLosesTheRest) {
    EventRom rom = rom_01C57C(1);
    EventTest t(rom);
    t.set_state(8);
    // With the burst byte set and both the seconds and the tick at 0, the first frame goes
    // straight to the time-up end.
    t.h.ram.w8(event_slot + burst_bit, 0x80);
    t.h.ram.w16(text::event_seconds, 0);
    t.h.ram.w16(event_tick, 0);
    // Markers again: a failed spawn must leave the old pointer 0x1234 in place, while the kill
    // count of 5 must be cleared even though the pool runs out.
    t.h.ram.w32(flow::event_object_a, 0x1234);
    t.h.ram.w16(structure::event_kill_count, 5);
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(structure::event_kill_count), 0);
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
    EXPECT_EQ(children(0x29A0, 1), 1u) << "the 0x29A0 child took the one slot";
    EXPECT_EQ(t.h.ram.r32(flow::event_object_a), 0x1234u) << "no 0x3880, nothing published";
    // A goal raised after the end would set event_finished if the event's slot still ran, so this
    // extra frame shows that the slot is really released.
    t.h.ram.w16(flow::event_goal_reached, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(flow::event_finished), 0) << "gone: a later goal does nothing";
}

// --- 0x01C33C -------------------------------------------------------------------------------

TEST(TimedEvent01C33C, SuccessBringsTheLeftGroupTheTriggerTheRightAndItsReturnTheEnd) {
    EventRom rom = rom_01C33C();
    EventTest t(rom);
    t.set_state(4);
    t.h.ram.w16(text::event_seconds, 5);
    t.h.ram.w16(flow::event_goal_reached, 1);
    // All bits start set so that the zero read after the frame can only come from the success
    // step.
    t.h.ram.w32(colour_switch_bits, 0xFFFFFFFF);
    t.h.ram.w16(flow::round_music, 0x41);
    t.frame();
    EXPECT_EQ(t.state_word(), 8);
    EXPECT_EQ(t.h.ram.r32(colour_switch_bits), 0u);
    // In slot order: the two offset spawns search forwards, the plain one backwards.
    std::vector<std::pair<uint16_t, uint16_t>> left = {
        {1001 - 24, 2002 + 16}, {1001 - 48, 2002 - 16}, {1001, 2002}};
    // The comparison depends on slot order as well as position: 977, 2018, then 953, 1986, then
    // the plain spawn at 1001, 2002. Changing the search direction of either spawn service breaks
    // it.
    EXPECT_EQ(positions_of(0x3190), left);
    EXPECT_EQ(children(0x3580), 1u);
    t.h.ram.w16(event_trigger, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.state_word(), 12);
    std::vector<std::pair<uint16_t, uint16_t>> right = {
        {1001 + 24, 2002 + 16}, {1001 + 48, 2002 - 16}, {1001, 2002}};
    // The right group mirrors the left in x only: 1025, 2018 and 1049, 1986, with the plain spawn
    // again last in slot order.
    EXPECT_EQ(positions_of(0x31A0), right);
    EXPECT_EQ(children(0x3590), 2u);
    t.frame();
    EXPECT_TRUE(t.alive()) << "waits for the trigger to return to 0";
    t.h.ram.w16(event_trigger, 0);
    // The log is emptied after the success and trigger frames, so the single 0x41 expected below
    // must come from the ending frame.
    sound_log().clear();
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(event_01C33C_over), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_EQ(children(0x2990), 2u);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x41}) << "the jingle played, so the music returns";
}

// 0x01C486 on the trigger, by its instructions (none of the group's five spawns is tested):
// tst.w event_trigger 16, beq.s not taken 8; move.w #$31A0,d0 8, jsr 20; twice moveq #dx,d2 4,
// moveq #dy,d3 4, move.w #$31A0,d0 8, jsr 20; clr.l colour_switch_bits 28; move.w #$3590,d0
// 8, jsr 20; move.w #12,$40(a0) 16; rts 16: 212, with room for the group or none.
TEST(TimedEvent01C33C, TheRightGroupTakesTheTimeOfItsInstructionsWithOrWithoutRoom) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (uint16_t count : {uint16_t(32), uint16_t(1)}) {
        EventRom rom = rom_01C33C(count);
        // Each call builds a fresh event in state 8 with the trigger already set, so every run
        // handed to run_it starts from the same board. For a count of 1 the only slot is filled
        // first, and all the spawns fail.
        auto with_board = [&](auto run_it) {
            EventTest t(rom);
            t.set_state(8);
            t.h.ram.w16(event_trigger, 0xFFFF);
            if (count == 1) t.fill_children(1);
            run_it(t.h);
        };
        // The 212 cycles include each jsr but not the work of the service behind it. The replay
        // makes the same spawn calls in the same order, so that their time can be told apart from
        // the routine's own.
        auto replay = [](service_calls::Replay& calls) {
            M68kRegs& r = calls.r;
            auto offset = [&](uint16_t record, int16_t dx, int16_t dy) {
                uint32_t z = 0;
                r.d[0] = record;
                // The offsets are sign-extended to the full register, as moveq leaves them: -16
                // becomes 0xFFFFFFF0.
                r.d[2] = uint32_t(int32_t(dx));
                r.d[3] = uint32_t(int32_t(dy));
                spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2],
                                          r.a[3], z);
            };
            calls.spawn(0x31A0, event_slot);
            offset(0x31A0, 24, 16);
            offset(0x31A0, 48, -16);
            calls.spawn(0x3590, event_slot);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x01C486, event_slot, replay), 212)
            << (count == 1 ? "on a full pool" : "on a free pool");
    }
}

TEST(TimedEvent01C33C, TimeUpEndsWithoutMusicAfterNoJingle) {
    EventRom rom = rom_01C33C();
    EventTest t(rom);
    // A camera_y of 1024 is enough to start the event, so the first frame runs the real start
    // instead of a state set by hand.
    t.h.ram.w16(camera::camera_y, 1024);
    t.h.ram.w16(flow::round_music, 0x41);
    // The word is set beforehand because the start has to clear it. If it stayed at 0xFFFF, the
    // end would bring back music 0x41 and the empty sound log below would fail.
    t.h.ram.w16(event_jingle_played, 0xFFFF);
    t.frame(); // the start clears the jingle word
    t.h.ram.w16(text::event_seconds, 0);
    t.h.ram.w16(event_tick, 0);
    t.frame();
    EXPECT_FALSE(t.alive());
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0xD700);
    EXPECT_EQ(t.h.ram.r16(event_01C33C_over), 0xFFFF);
    EXPECT_EQ(children(0x2990), 2u);
    EXPECT_TRUE(sounds().empty());
}

} // namespace
