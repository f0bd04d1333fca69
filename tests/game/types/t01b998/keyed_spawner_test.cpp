// The counted spawner run through the group runner on planted state tables and spawn records.
#include "board/registry.h"
#include "tests/game/text_support.h"
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// --- counted spawner ------------------------------------------------------------------------

EventRom spawner_rom() {
    EventRom rom(0x020104, 0x0200E4, {});
    rom.rom.put32(0x0200E4 + 0, 0x020162).put32(0x0200E4 + 4, 0x0201B8);
    rom.rom.put32(0x0200E4 + 8, 0x02011A).put32(0x0200E4 + 20, 0x020266);
    // Type 0x80 = 0x140 - 0xC0: its table at 0x01FD4E - 0xC0.
    rom.rom.put32(0x01FD4E - 0xC0, 0x0B0000);
    for (uint32_t s = 0; s < 0x20; s += 4) rom.rom.put32(0x0B0000 + s, 0x0B0100 + 0x100 * s);
    for (uint32_t s = 0; s < 0x20; s += 4)
        for (uint32_t f = 0; f < 32; ++f)
            rom.rom.put16(0x0B0100 + 0x100 * s + 2 * f, uint16_t(s << 8 | f));
    for (uint16_t rec : {0x25B0, 0x25C0, 0x3FB0, 0x3FC0})
        objects_test::put_spawn_record(rom.rom, rec, 1, 2, child_type, rec, 0, 0, 0);
    return rom;
}

TEST(CountedSpawner, SpawnsEveryThirteenCallsWhileTheCountIsExactlyEleven) {
    EventRom rom = spawner_rom();
    EventTest t(rom);
    t.h.ram.w16(mark_arrivals_b, 10);
    t.frame(30);
    EXPECT_EQ(children(), 0u);
    t.h.ram.w16(mark_arrivals_b, 11);
    std::vector<int> at;
    for (int call = 1; call <= 60; ++call) {
        uint32_t before = children();
        t.frame();
        if (children() > before) at.push_back(call);
    }
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], 13);
    EXPECT_EQ(at[2] - at[1], 13);
    uint32_t s = child_of(0x25C0);
    ASSERT_NE(s, 0u) << "event_time_left 0 takes 0x25C0 first";
    EXPECT_EQ(ram_read16(s + slot::y), 2000 + 2 + 40);
    EXPECT_EQ(ram_read16(s + 0x48), 40);
    EXPECT_EQ(ram_read16(s + 0x4A), 76);
    t.h.ram.w16(mark_arrivals_b, 12);
    uint32_t n = children();
    t.frame(40);
    EXPECT_EQ(children(), n) << "past 11 no longer";
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), t.h.ram.r16(event_slot + 0x30));
}

TEST(CountedSpawner, SequenceSetsTheTriggerAtFrame29AndMovesOnInCall156) {
    for (bool full : {false, true}) {
        EventRom rom = spawner_rom();
        EventTest t(rom);
        if (full) t.fill_children(32);
        t.h.ram.w16(event_slot + slot::state, 4);
        t.h.ram.w32(event_slot + 0x48, 0x00018000);
        t.h.ram.w32(event_slot + 0x4C, 0xFFFF0000);
        for (int call = 1; call <= 156; ++call) {
            t.frame();
            if (call == 140) {
                ASSERT_EQ(t.h.ram.r16(event_trigger), 0) << "frame 28";
            }
            if (call == 141) {
                ASSERT_EQ(t.h.ram.r16(event_trigger), 0xFFFF) << "frame 29";
            }
            if (call == 155) {
                ASSERT_EQ(t.h.ram.r16(event_slot + slot::state), 4);
            }
        }
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), 20);
        EXPECT_EQ(t.h.ram.r32(event_slot + slot::vel_x), 0x00018000u);
        EXPECT_EQ(t.h.ram.r32(event_slot + slot::vel_y), 0xFFFF0000u);
        EXPECT_EQ(children(0x25B0), full ? 0u : 2u) << "frames 14 and 29";
    }
}

// The sequence step called on its own: the frame count, and at frame 32 the end with both end
// velocities copied field to field (move.l d16(a0),d16(a0), 28 each); at frame 6 only the
// frame count and the two compares that find neither spawn frame.
TEST(CountedSpawner, SequenceStepCostsItsInstructions) {
    struct Case {
        uint16_t frame_before, state_after;
        uint64_t cycles;
    } cases[] = {
        // subq.w #1,$32(a0) 16, bpl.s 8, move.w #4,$32(a0) 16, addq.w #1,$30(a0) 16,
        // move.w $30(a0),d0 12, cmpi.w #32,d0 8, blt.s 8, move.w #20,$20(a0) 16, two move.l 28,
        // move.w #0,$30(a0) 16, move.w #3,$32(a0) 16, rts 16
        {31, 20, 16 + 8 + 16 + 16 + 12 + 8 + 8 + 16 + 28 + 28 + 16 + 16 + 16},
        // the same up to blt.s taken 10, cmpi.w #29,d0 8, bne.s 10, cmpi.w #14,d0 8, bne.s 10,
        // rts 16
        {5, 4, 16 + 8 + 16 + 16 + 12 + 8 + 10 + 8 + 10 + 8 + 10 + 16},
    };
    for (const Case& c : cases) {
        EventRom rom = spawner_rom();
        RoutineHarness h(rom.rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        h.ram.w16(event_slot + slot::handler_id, event_type);
        h.ram.w16(event_slot + slot::state, 4);
        h.ram.w16(event_slot + 0x32, 0);
        h.ram.w16(event_slot + 0x30, c.frame_before);
        h.ram.w32(event_slot + 0x48, 0x00018000);
        h.ram.w32(event_slot + 0x4C, 0xFFFF0000);
        M68kRegs r{};
        r.a[0] = event_slot;
        h.mark();
        m68k_registry_lookup(0x0201B8)(r);
        EXPECT_EQ(h.cycles(), c.cycles) << c.frame_before;
        EXPECT_EQ(h.ram.r16(event_slot + slot::state), c.state_after) << c.frame_before;
    }
}

// The two spawn frames, run on boards that differ only in the frame: at 29 cmpi.w #29,d0 8,
// bne.s not taken 8, move.w #-1,event_trigger 20 and bra.s 10 past the test of frame 14; at 14
// cmpi.w #29,d0 8, bne.s taken 10, cmpi.w #14,d0 8 and bne.s not taken 8. The spawn after
// them is the same.
TEST(CountedSpawner, FrameTwentyNineJumpsPastTheTestOfFrameFourteen) {
    auto run_frame = [](uint16_t frame_before) {
        EventRom rom = spawner_rom();
        RoutineHarness h(rom.rom);
        EXPECT_EQ(m68k_registry_build(), nullptr);
        h.ram.w16(event_slot + slot::handler_id, event_type);
        h.ram.w16(event_slot + slot::state, 4);
        h.ram.w16(event_slot + 0x32, 0);
        h.ram.w16(event_slot + 0x30, frame_before);
        M68kRegs r{};
        r.a[0] = event_slot;
        h.mark();
        m68k_registry_lookup(0x0201B8)(r);
        EXPECT_EQ(h.ram.r16(event_trigger), frame_before == 28 ? 0xFFFF : 0);
        return int64_t(h.cycles());
    };
    EXPECT_EQ(run_frame(28) - run_frame(13), (8 + 8 + 20 + 10) - (8 + 10 + 8 + 8));
}

// The wait for the third count, called as its routine: bsr.w 18 to the animation
// (move.w $32(a0),d0 12; subq.w #1,$32(a0) 16; cmpi.w #1,d0 8; bgt.s taken 10 and rts 16, or not
// taken 8, move.w #3,$32(a0) 16, move.w $30(a0),d0 12, addq.w #1,d0 4, andi.w #3,d0 8,
// move.w d0,$30(a0) 12 and rts 16); bne.s on the animation's flags (taken 10 unless the frame
// index wrapped to 0, else not taken 8); cmpi.w #11,mark_arrivals_c 20; bne.s (taken 10); or
// move.w #28,$20(a0) 16, move.w #0,$30(a0) 16, move.w #4,$32(a0) 16; rts 16.
TEST(CountedSpawner, TheWaitForTheThirdCountBranchesOnTheAnimationsFlags) {
    constexpr uint32_t running = 12 + 16 + 8 + 10 + 16;
    constexpr uint32_t stepped = 12 + 16 + 8 + 8 + 16 + 12 + 4 + 8 + 12 + 16;
    struct Case {
        uint16_t timer, frame, count;
        uint16_t state_after;
        uint32_t cycles;
    } cases[] = {
        {5, 3, 11, 0x00, 18 + running + 10 + 16},
        {1, 0, 11, 0x00, 18 + stepped + 10 + 16},
        {1, 3, 10, 0x00, 18 + stepped + 8 + 20 + 10 + 16},
        {1, 3, 11, 28, 18 + stepped + 8 + 20 + 8 + 16 + 16 + 16 + 16},
    };
    for (const Case& c : cases) {
        EventRom rom = spawner_rom();
        RoutineHarness h(rom.rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        h.ram.w16(event_slot + slot::handler_id, event_type);
        h.ram.w16(event_slot + slot::state, 0);
        h.ram.w16(event_slot + 0x32, c.timer);
        h.ram.w16(event_slot + 0x30, c.frame);
        h.ram.w16(mark_arrivals_c, c.count);
        M68kRegs r{};
        r.a[0] = event_slot;
        h.mark();
        m68k_registry_lookup(0x020244)(r);
        SCOPED_TRACE(testing::Message() << c.timer << " " << c.frame << " " << c.count);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(event_slot + slot::state), c.state_after);
    }
}

// Each arrival state counts in its own counter and moves to its own state only with the whole
// x (y for the third mark) on its mark; only the first mark takes the velocity and the flip.
TEST(CountedSpawner, ArrivalCountsOnlyOnTheMarkItself) {
    struct Case {
        uint32_t routine, axis, mark, counter;
        uint16_t at, next;
        bool arrives;
    } cases[] = {{0x02011A, slot::x, 0x34, mark_arrivals_a, 500, 8, true},
                 {0x02011A, slot::x, 0x34, mark_arrivals_a, 499, 8, false},
                 {0x02011A, slot::x, 0x34, mark_arrivals_a, 501, 8, false},
                 {0x020140, slot::x, 0x36, mark_arrivals_b, 500, 12, true},
                 {0x020140, slot::x, 0x36, mark_arrivals_b, 501, 12, false},
                 {0x020222, slot::y, 0x38, mark_arrivals_c, 500, 24, true},
                 {0x020222, slot::y, 0x38, mark_arrivals_c, 499, 24, false}};
    for (const Case& c : cases) {
        EventRom rom = spawner_rom();
        rom.rom.put32(0x0200E4 + 0x10, c.routine);
        EventTest t(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << std::dec << c.at);
        t.h.ram.w16(event_slot + slot::state, 0x10);
        t.h.ram.w16(event_slot + c.axis, c.at);
        t.h.ram.w16(event_slot + c.mark, 500);
        t.h.ram.w32(event_slot + 0x44, 0x00020000);
        t.h.ram.w8(event_slot + slot::sprite_attr, 0x25);
        t.h.ram.w16(c.counter, 4);
        t.frame();
        bool first = c.routine == 0x02011A;
        EXPECT_EQ(t.h.ram.r16(c.counter), c.arrives ? 5 : 4);
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), c.arrives ? c.next : 0x10);
        EXPECT_EQ(t.h.ram.r32(event_slot + slot::vel_y), c.arrives && first ? 0x00020000u : 0u);
        EXPECT_EQ(t.h.ram.r8(event_slot + slot::sprite_attr), c.arrives && first ? 0x05 : 0x25);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 1) << "the animation steps in every case";
    }
}

// From a fresh spawn the animation wraps in the 10th call; then, with the third counter at
// exactly 11, the final animation's state.
TEST(CountedSpawner, TheThirdCountAtElevenStartsTheFinalAnimationAtTheWrap) {
    struct Case {
        uint16_t count;
        bool ends;
    } cases[] = {{11, true}, {10, false}, {12, false}};
    for (const Case& c : cases) {
        EventRom rom = spawner_rom();
        rom.rom.put32(0x0200E4 + 0x10, 0x020244);
        EventTest t(rom);
        SCOPED_TRACE(c.count);
        t.h.ram.w16(event_slot + slot::state, 0x10);
        t.h.ram.w16(mark_arrivals_c, c.count);
        t.frame(9);
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), 0x10);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 3);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(event_slot + slot::state), c.ends ? 28 : 0x10);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 0);
        EXPECT_EQ(t.h.ram.r16(event_slot + 0x32), c.ends ? 4 : 3);
    }
}

TEST(CountedSpawner, TheFinalAnimationStepsEveryFiveCallsThroughSixteenFrames) {
    EventRom rom = spawner_rom();
    EventTest t(rom);
    t.h.ram.w16(event_slot + slot::state, 20);
    t.h.ram.w16(event_slot + 0x30, 15);
    t.frame(); // the timer at 0 runs out at once: frame 15 wraps to 0
    EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 0);
    EXPECT_EQ(t.h.ram.r16(event_slot + 0x32), 4);
    t.frame(4);
    EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(event_slot + 0x30), 1);
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), 20 << 8 | 1) << "list of state 20";
}

} // namespace
