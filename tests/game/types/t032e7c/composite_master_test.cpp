// The composite boss master: set-up, the new-step bit seen by parts before and after it, the
// 0x40-frame phases, hits through the hit part in steps 6 and 8 with the flash, the three damage
// phases, death and the round end, the move pick, the traverse and the helpers' compares.
#include "tests/game/types/t032e7c/composite_fixture.h"

using namespace composite_test;

namespace {

// Byte offsets into the master's slot. Values are words spaced by 4, such as 4, 0x10, 0x14.
// Several tests plant 0x5C0, which has no routine, to leave just the common work of the handler to
// observe.
constexpr uint32_t state = 0x30;
constexpr uint32_t pose = 0x34;
constexpr uint32_t timer = 0x35;
// A word with two uses: the x to reach during a traverse, and 0x60, the height kept above the
// unit, while the master rides one.
constexpr uint32_t goal = 0x38;
// A word counted down by the death states. The call that finds it at 0 acts, so a load of n gives
// n quiet calls first.
constexpr uint32_t death_timer = 0x48;
// Calls left in which a new hit is refused. It is loaded with 8 by a hit in step 6 and with 16 by
// a hit in step 8.
constexpr uint32_t flash = 0x4E;
// Damage phase: 0, then 4, then 8. Phases 0 and 4 end when the hit points fall below the
// threshold, phase 8 when they run out.
constexpr uint32_t reaction = 0x50;
// Starts as half of the hit points, rounded down (41 gives 20), and is halved again on entering
// phase 4, so the second change comes at about a quarter.
constexpr uint32_t threshold = 0x56;
// Bit 0 alternates during the flash; bit 1 is set on entering the last damage phase.
constexpr uint32_t part_flags = 0x57;

// The ROM with the tables the master reads, filled with values that can be recognised in RAM
// afterwards. Tests that need further entries add them before building the harness from it.
struct Master {
    SyntheticRom rom;
    explicit Master(uint16_t pool = 8) {
        put_group_children(rom, pool);
        // Sprite code by pose, with the pose itself as byte offset: pose 8 reads the word at
        // 0x0363A6 + 8 and gives 0x908.
        for (uint32_t p = 2; p <= 14; p += 2) rom.put16(0x0363A6 + p, uint16_t(0x900 + p));
        // One x position per unit. Selector 2 takes the second word, so naming the middle unit
        // puts the master at 0xC00.
        rom.put16(0x03647E, 0xB00).put16(0x036480, 0xC00).put16(0x036482, 0xD00);
        // The 32 phase colour longs count up from 0x00100000, so checking the first and last
        // copied long shows both where the copy began and where it stopped.
        for (uint32_t i = 0; i < 32; ++i) rom.put32(0x036166 + 4 * i, 0x00100000 + i);
    }
};

// Runs the handler alone. Velocities are set but not applied to the position, so a test that needs
// the master to have moved writes x or y itself.
void run_master(int frames = 1) { step<composite_boss_master_update>(master_slot, frames); }

// A master already set up, in `s`, with `hp` hit points and the hit part's hitter planted.
void place_master(RamView ram, uint16_t s, uint8_t hp, uint8_t damage = 3, uint8_t hit_class = 1) {
    // The group goes in first, since the hit below is planted on the hit part it makes live.
    place_group(ram);
    ram.w16(master_slot + state, s);
    ram.w8(master_slot + slot::hit_points, hp);
    ram.w8(master_slot + pose, 8);
    // The low four bits start clear, so a flash toggle shows as 0x4F against 0x40.
    ram.w8(master_slot + slot::sprite_attr, 0x40);
    ram.w16(hitter + slot::handler_id, 0x4C);
    ram.w8(hitter + slot::hit_class, hit_class);
    // The hitter's own hit points are the damage it deals: 3 taken from 100 leaves 97.
    ram.w8(hitter + slot::hit_points, damage);
    // The hitter is linked to the hit part and not to the master, because the master takes its
    // damage from that part. The link stays in place from call to call, so the same hit is offered
    // again once the flash is over.
    ram.w32(hit_part + slot::hit_partner, hitter);
}

TEST(CompositeBossMaster, SetUpPublishesSpawnsTheTwoPartsAndResetsTheBlock) {
    Master m;
    // The difficulty offset is added to the table's address as it stands: offset 4 reads the 41
    // planted here.
    m.rom.put8(0x036410 + 4, 41); // difficulty offset 4
    RoutineHarness h(m.rom);
    h.ram.w16(core::difficulty_offset, 4);
    h.ram.w16(players::active_player_count, 1);
    h.ram.w16(master_slot + slot::handler_id, 0x40);
    // With every bit set beforehand, the expected 0xDF proves that set-up clears bit 0x20 and
    // leaves the others as they were.
    h.ram.w8(master_slot + slot::flags, 0xFF);
    // Left-over values in the flags and the step index, so that the zeros expected below must come
    // from set-up and not from fresh RAM.
    h.ram.w8(composite_boss_flags, 0x81);
    h.ram.w16(composite_boss_step_index, 6);
    run_master();
    EXPECT_EQ(h.ram.r32(composite_boss_master_obj), master_slot);
    EXPECT_EQ(children(8, 0x2C70), 1u);
    EXPECT_EQ(children(8, 0x2C80), 1u);
    EXPECT_EQ(h.ram.r8(master_slot + slot::hit_points), 41);
    EXPECT_EQ(h.ram.r8(master_slot + threshold), 20);
    EXPECT_EQ(h.ram.r8(composite_boss_flags), 0);
    EXPECT_EQ(h.ram.r16(composite_boss_step_index), 0);
    EXPECT_EQ(h.ram.r8(composite_boss_step), 8);
    // 0xFF means that no unit is named; state 4 waits for as long as it finds this value.
    EXPECT_EQ(h.ram.r8(composite_boss_selector), 0xFF);
    EXPECT_EQ(h.ram.r8(master_slot + pose), 8);
    EXPECT_EQ(h.ram.r8(master_slot + slot::sprite_attr) & 0x40, 0x40);
    EXPECT_EQ(h.ram.r8(master_slot + slot::flags), 0xDF) << "out of the hit checks";
    EXPECT_EQ(h.ram.r16(master_slot + state), 4);
    EXPECT_EQ(h.ram.r16(master_slot + slot::sprite_code), 0x908) << "the tail runs in set-up";
}

// Two fake parts, one updated before the master and one after it, count the frames in which
// they find the new-step bit.
TEST(CompositeBossMaster, PartsBeforeAndAfterTheMasterEachSeeTheNewStepOnce) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 4, 100);
    h.ram.w8(composite_boss_selector, 0xFF);
    int before = 0, after = 0, before_frame = 0, after_frame = 0;
    for (int frame = 1; frame <= 4; ++frame) {
        // Written ahead of the master's call, so the master acts on it in frame 2. In frame 1 the
        // selector is still 0xFF and the state must hold.
        if (frame == 2) h.ram.w8(composite_boss_selector, 2); // the sequencer names unit 2
        // Stands for a part that runs earlier in the frame than the master. The bit raised in
        // frame 2 reaches it in frame 3, just before the master's call clears it.
        if (h.ram.r8(composite_boss_flags) & 1) ++before, before_frame = frame;
        run_master();
        // Stands for a part that runs later in the frame. It sees the bit in frame 2 and must find
        // it clear in frame 3, or it would start the step twice.
        if (h.ram.r8(composite_boss_flags) & 1) ++after, after_frame = frame;
    }
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(after_frame, 2);
    EXPECT_EQ(before_frame, 3);
    EXPECT_EQ(h.ram.r16(master_slot + slot::x), 0xC00);
    EXPECT_EQ(h.ram.r16(master_slot + slot::y), 2000);
    EXPECT_EQ(h.ram.r16(unit_slot[1] + state), 0x30) << "the middle unit opens";
    EXPECT_EQ(h.ram.r16(unit_slot[0] + state), 0);
    // The master puts 0xFF back once it has used the selector, so one request opens one unit.
    EXPECT_EQ(h.ram.r8(composite_boss_selector), 0xFF);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x10);
}

TEST(CompositeBossMaster, EachPhaseTimerOf0x40ActsInItsSixtyFifthCall) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x10, 100);
    h.ram.w8(master_slot + timer, 0x40);
    // 64 calls bring the timer from 0x40 to 0 without a state change; the call that finds it at 0
    // acts.
    run_master(64);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x10);
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x14);
    EXPECT_EQ(h.ram.r16(master_slot + slot::vel_y), 0xFFFE) << "up 2 pixels a frame";
    EXPECT_EQ(h.ram.r16(composite_boss_step_index), 2);
    EXPECT_EQ(h.ram.r8(master_slot + timer), 0x3F) << "the rise counted in the same call";
    // Extra bits are planted so the mask can be seen: 0x6F must become 0x0F, which loses 0x40 and
    // 0x20 and keeps the low four bits.
    h.ram.w8(master_slot + slot::sprite_attr, 0x6F);
    // The rise has already used one count, so 63 more calls bring 0x3F to 0 and the next one acts.
    // That is again 65 calls, with the one that began the rise included.
    run_master(63);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x14);
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x18);
    EXPECT_EQ(h.ram.r16(master_slot + slot::vel_y), 1);
    EXPECT_EQ(h.ram.r16(composite_boss_step_index), 4);
    EXPECT_EQ(h.ram.r8(composite_boss_flags) & 1, 1);
    EXPECT_EQ(h.ram.r8(master_slot + slot::sprite_attr), 0x0F);
    // Unlike the rise, the following phase does not count in the call that starts it, so the full
    // 0x40 is still there.
    EXPECT_EQ(h.ram.r8(master_slot + timer), 0x40);
}

// One offered hit and what a single call makes of it. The value in flash_after includes that
// call's own count, so a refused hit with 3 calls left ends at 2.
struct HitCase {
    uint16_t step_index;
    uint8_t flash_before;
    uint8_t hit_class;
    bool taken;
    uint8_t flash_after;
};

TEST(CompositeBossMaster, HitsCountOnlyInStepsSixAndEightAndNotWhileFlashing) {
    // Steps 4 and 10 bracket the two open steps, and hit classes 1 and 7 are taken while 0 and 8
    // are refused. The row with flash 3 differs from a good hit in step 8 by its running timer
    // alone.
    const HitCase cases[] = {
        {6, 0, 1, true, 8},   {8, 0, 7, true, 16},  {4, 0, 1, false, 0}, {10, 0, 1, false, 0},
        {0, 0, 1, false, 0},  {8, 3, 1, false, 2},  {8, 0, 0, false, 0}, {8, 0, 8, false, 0},
    };
    for (const HitCase& c : cases) {
        Master m;
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x5C0, 100, 3, c.hit_class); // a state without a routine
        h.ram.w16(composite_boss_step_index, c.step_index);
        h.ram.w8(master_slot + flash, c.flash_before);
        run_master();
        SCOPED_TRACE(testing::Message() << "step " << c.step_index << " flash "
                                        << int(c.flash_before) << " class " << int(c.hit_class));
        EXPECT_EQ(h.ram.r8(master_slot + slot::hit_points), c.taken ? 97 : 100);
        EXPECT_EQ(h.ram.r8(master_slot + flash), c.flash_after);
        // The hitter is copied to the master's own partner field when the hit is taken; after a
        // refusal the field keeps its 0.
        EXPECT_EQ(h.ram.r32(master_slot + slot::hit_partner), c.taken ? hitter : 0u);
    }
}

TEST(CompositeBossMaster, TheFlashTogglesAndEndsWithThePaletteSetBeforeTheNextHit) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x5C0, 100);
    h.ram.w16(composite_boss_step_index, 6);
    run_master();
    EXPECT_EQ(h.ram.r8(master_slot + slot::sprite_attr), 0x4F);
    // The second call counts 8 down to 7 and toggles the palette back, so the colour alternates
    // from call to call.
    run_master();
    EXPECT_EQ(h.ram.r8(master_slot + slot::sprite_attr), 0x40);
    EXPECT_EQ(h.ram.r8(master_slot + part_flags), 0x01);
    // Calls 3 to 9. The ninth takes the timer from 1 to 0 but still refuses the hit, as the timer
    // was running when the call began. An odd number of toggles leaves 0x4F.
    run_master(7);
    EXPECT_EQ(h.ram.r8(master_slot + slot::sprite_attr), 0x4F);
    EXPECT_EQ(h.ram.r8(master_slot + part_flags), 0x00);
    EXPECT_EQ(h.ram.r8(master_slot + slot::hit_points), 97) << "one hit during the 8 frames";
    // The tenth call finds the timer at 0 and takes the waiting hit: 97 - 3 = 94.
    run_master();
    EXPECT_EQ(h.ram.r8(master_slot + slot::hit_points), 94);
}

// The state before one hit and after it. The threshold is listed on both sides because entering
// phase 4 halves it, while entering phase 8 leaves it alone.
struct DamageCase {
    uint8_t reaction, hp, threshold, damage;
    uint8_t hp_after, reaction_after, threshold_after;
};

TEST(CompositeBossMaster, DamageWrapsInTheFirstPhasesAndAnExactKillEndsTheLast) {
    // Hit points are an unsigned byte. In phases 0 and 4, 5 - 10 becomes 251, which is not below
    // 2, so nothing changes phase. In phase 8 the result stops at 0 instead, and reaching 0 is
    // death.
    const DamageCase cases[] = {
        {0, 5, 2, 10, 251, 0, 2},   // wraps high: no phase change
        {4, 5, 2, 10, 251, 4, 2},
        {0, 10, 5, 6, 4, 4, 2},     // below half: phase 2, threshold halved
        {4, 10, 5, 6, 4, 8, 5},     // below a quarter: the last phase
        {0, 10, 5, 5, 5, 0, 5},     // equal to the threshold is not below
        {8, 5, 2, 4, 1, 8, 2},
        {8, 5, 2, 5, 0, 8, 2},      // exactly the rest: death
        {8, 5, 2, 9, 0, 8, 2},
        {12, 5, 2, 3, 5, 12, 2},    // no such reaction: no damage
    };
    for (const DamageCase& c : cases) {
        Master m;
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x5C0, c.hp, c.damage);
        h.ram.w16(composite_boss_step_index, 8);
        h.ram.w8(master_slot + reaction, c.reaction);
        h.ram.w8(master_slot + threshold, c.threshold);
        // Distinct values for x and y, so a death that stored them in the wrong order at 0x4A and
        // 0x4C would show.
        h.ram.w16(master_slot + slot::x, 0xBBB);
        h.ram.w16(master_slot + slot::y, 0x777);
        // Player slots lie 0x60 bytes apart. Their flags start full, so death taking the players
        // out of the hit checks shows as 0xDF, with the other bits untouched.
        for (uint32_t p = 0; p < 3; ++p) h.ram.w8(player_slots + 0x60 * p + slot::flags, 0xFF);
        // The slot after the three players (the master's own here) takes part in hit checks.
        h.ram.w8(master_slot + slot::flags, uint8_t(h.ram.r8(master_slot + slot::flags) | 0x20));
        // An arbitrary running value that a hit short of death must leave alone; death replaces it
        // with 0x7FFF.
        h.ram.w16(flow::timer_frame_count, 50);
        run_master();
        SCOPED_TRACE(testing::Message() << "reaction " << int(c.reaction) << " hp " << int(c.hp)
                                        << " damage " << int(c.damage));
        EXPECT_EQ(h.ram.r8(master_slot + slot::hit_points), c.hp_after);
        EXPECT_EQ(h.ram.r8(master_slot + reaction), c.reaction_after);
        EXPECT_EQ(h.ram.r8(master_slot + threshold), c.threshold_after);
        // The colours are loaded on the change from phase 0 to 4 alone. The two addresses checked
        // are the ends of the block: 0x381380 + 4 * 31 = 0x3813FC.
        bool colours = c.reaction == 0 && c.reaction_after == 4;
        EXPECT_EQ(bus_read32(0x381380), colours ? 0x00100000u : 0u);
        EXPECT_EQ(bus_read32(0x3813FC), colours ? 0x0010001Fu : 0u);
        // The change from 4 to 8 has its own signs, one child from record 0x2740 and bit 1 of the
        // part flags, and does not load the colours again.
        bool last = c.reaction == 4 && c.reaction_after == 8;
        EXPECT_EQ(children(8, 0x2740), last ? 1u : 0u);
        EXPECT_EQ(h.ram.r8(master_slot + part_flags) & 2, last ? 2 : 0);
        bool dead = c.reaction == 8 && c.hp_after == 0;
        EXPECT_EQ(h.ram.r16(master_slot + state), dead ? 0x70 : 0x5C0);
        EXPECT_EQ(children(8, 0x2DE0), dead ? 1u : 0u);
        EXPECT_EQ(h.ram.r16(flow::timer_frame_count), dead ? 0x7FFF : 50);
        for (uint32_t p = 0; p < 3; ++p)
            EXPECT_EQ(h.ram.r8(player_slots + 0x60 * p + slot::flags), dead ? 0xDF : 0xFF);
        // Fixes the layout the next check relies on: a loop over the players that ran one slot too
        // far would clear the master's flag.
        static_assert(master_slot == player_slots + 0x60 * 3);
        EXPECT_EQ(h.ram.r8(master_slot + slot::flags) & 0x20, 0x20)
            << "the slot after the three players keeps its hit checks";
        if (dead) {
            EXPECT_EQ(h.ram.r16(master_slot + 0x4A), 0xBBB);
            EXPECT_EQ(h.ram.r16(master_slot + 0x4C), 0x777);
            // Loaded but not yet counted in the call that kills, so the blast is a full 193 calls
            // away.
            EXPECT_EQ(h.ram.r16(master_slot + death_timer), 0xC0);
        }
    }
}

TEST(CompositeBossMaster, DeathBlastsAfter193FramesAndTheRoundEndsAsTheSlotIsFreed) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x70, 0);
    h.ram.w16(master_slot + death_timer, 0xC0);
    h.ram.w16(master_slot + slot::y, 0x700);
    // 192 calls count 0xC0 down to 0 with no blast yet; the next call spawns it.
    run_master(192);
    EXPECT_EQ(children(8, 0x2460), 0u);
    run_master();
    ASSERT_EQ(children(8, 0x2460), 1u);
    EXPECT_EQ(h.ram.r16(child_of(8, 0x2460) + slot::y), 0x700 + 32) << "32 pixels lower";
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x74);
    // The blast call loads 32 without counting it, so 32 quiet calls follow and the 33rd ends the
    // round.
    run_master(32);
    EXPECT_EQ(h.ram.r8(flow::round_flags) & 1, 0);
    EXPECT_EQ(h.ram.r16(master_slot + slot::handler_id), 0x40);
    run_master();
    EXPECT_EQ(h.ram.r8(flow::round_flags) & 1, 1);
    // A handler id of 0 frees the slot. This happens in the same call that sets the round bit, so
    // the master does not run again afterwards.
    EXPECT_EQ(h.ram.r16(master_slot + slot::handler_id), 0);
    EXPECT_EQ(children(8, 0x3920), 1u);
}

TEST(CompositeBossMaster, TheDeathBlastWithAFullPoolStillAdvances) {
    // A pool of one slot, so that a single live child is enough to make the spawn fail.
    Master m(1);
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x70, 0);
    h.ram.w16(pool_slot(0) + slot::handler_id, 0x44); // the only slot is taken
    // The death timer is 0 in fresh RAM, so the first call is already the blast call.
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x74);
    // The wait after the blast is loaded although no child was made. If the advance depended on
    // the spawn, a full pool would keep the round from ending.
    EXPECT_EQ(h.ram.r16(master_slot + death_timer), 32);
}

// A pick whose index differs stores it from d0 and raises the bit: the beq.s falls through (8
// instead of 10), then move.w d0,abs.l 16 and bset #0,abs.l 24.
TEST(CompositeBossMaster, TheMovePickRaisesTheBitOnlyForANewStepIndex) {
    uint64_t same_index_cycles = 0;
    // Index 6 has to run first: it equals the picked index and gives the cycle count that the
    // second pass is measured against.
    for (uint16_t current : {uint16_t(6), uint16_t(8)}) {
        Master m;
        // A pointer to the list of picks. Its eight words are alike, so the result does not depend
        // on which one is chosen.
        m.rom.put32(0x036006 + 4, 0x0A0000);
        for (uint32_t k = 0; k < 8; ++k) m.rom.put16(0x0A0000 + 2 * k, 8); // every pick: entry 8
        // The picked value is a byte offset into pairs of words: at offset 8 lie the new step
        // index, 6, and the state that goes with it, 0x24.
        m.rom.put16(0x035FFA + 8, 6).put16(0x035FFC + 8, 0x24);
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x18, 100);
        h.ram.w16(composite_boss_step_index, current);
        h.ram.w32(master_slot + slot::vel_y, 0x00010000);
        run_master();
        EXPECT_EQ(h.ram.r16(master_slot + state), 0x24);
        EXPECT_EQ(h.ram.r32(master_slot + slot::vel_y), 0u);
        EXPECT_EQ(h.ram.r16(composite_boss_step_index), 6);
        // Picking the index already in use must not raise the new-step bit; going from 8 to 6
        // must. The extra work costs 8 - 10 + 16 + 24 = 38 cycles.
        EXPECT_EQ(h.ram.r8(composite_boss_flags) & 1, current == 6 ? 0 : 1) << current;
        if (current == 6) same_index_cycles = h.cycles();
        else EXPECT_EQ(h.cycles() - same_index_cycles, uint64_t(8 - 10 + 16 + 24));
    }
}

TEST(CompositeBossMaster, ATraverseStartingOnItsGoalMovesOnceAndArrivesNext) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x44, 100);
    h.ram.w16(master_slot + slot::x, 0xC00);
    h.ram.w16(master_slot + goal, 0xC00);
    // A byte offset into the three unit pointers: 8 is the third, so unit A is unit_slot[2].
    h.ram.w16(master_slot + 0x3A, 8);
    h.ram.w8(composite_boss_flags, 0x80);
    h.ram.w8(composite_boss_beat_counter, 5);
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x48);
    // Velocities are 16.16 fixed point, so this is 2 pixels a frame to the right.
    EXPECT_EQ(h.ram.r32(master_slot + slot::vel_x), 0x00020000u) << "goal at x counts as right";
    EXPECT_EQ(h.ram.r8(composite_boss_step), 4);
    EXPECT_EQ(h.ram.r8(composite_boss_beat_counter), 0);
    EXPECT_EQ(h.ram.r8(composite_boss_flags) & 0x80, 0);
    // The distance test leaves out the goal itself, so a master standing exactly on it is not
    // taken as arrived and moves on.
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x48) << "equal to the goal is not near";
    // Two pixels past the goal counts as near, and the next call puts x back on 0xC00 exactly.
    h.ram.w16(master_slot + slot::x, 0xC02); // the movement pass moved it
    h.ram.w16(unit_slot[2] + slot::y, 0x800);
    // The unit is 0x800 - 0x700 = 256 pixels below, more than 96, so the master waits in state
    // 0x4C for it to rise.
    h.ram.w16(master_slot + slot::y, 0x700);
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + slot::x), 0xC00);
    EXPECT_EQ(h.ram.r32(master_slot + slot::vel_y), 0xFFFE0000u);
    EXPECT_EQ(h.ram.r16(unit_slot[2] + state), 0x20) << "unit A goes up";
    EXPECT_EQ(h.ram.r32(master_slot + 0x40), unit_slot[2]);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x4C) << "the unit is more than 96 below";
}

TEST(CompositeBossMaster, BoardingWaitsElevenCallsThenRidesAndStartsUnitB) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x4C, 100);
    // The pointer to unit A that the traverse leaves behind, planted here because the test starts
    // after it.
    h.ram.w32(master_slot + 0x40, unit_slot[0]);
    // Unit B, given like unit A as a byte offset into the unit pointers: 4 is unit_slot[1].
    h.ram.w16(master_slot + 0x3C, 4);
    h.ram.w16(master_slot + slot::y, 0x700);
    // 0x760 - 0x700 = 96 exactly, the largest distance at which the master still boards.
    h.ram.w16(unit_slot[0] + slot::y, 0x760);
    h.ram.w16(unit_slot[0] + slot::x, 0xB10);
    run_master(); // within 96: boards, and the board wait counts once
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x50);
    // The wait is loaded with 10 and counted in the boarding call, which leaves 9. Nine more calls
    // reach 0 and the eleventh starts the ride.
    EXPECT_EQ(h.ram.r8(master_slot + 0x37), 9);
    run_master(9);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x50);
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x54);
    EXPECT_EQ(h.ram.r16(master_slot + goal), 0x60);
    EXPECT_EQ(h.ram.r16(master_slot + slot::x), 0xB10);
    h.ram.w16(unit_slot[0] + slot::y, 0x69F);
    run_master();
    // While riding, y follows the unit at the fixed height: 0x69F - 0x60 = 0x63F.
    EXPECT_EQ(h.ram.r16(master_slot + slot::y), 0x69F - 0x60);
    EXPECT_EQ(h.ram.r16(unit_slot[1] + state), 0x20);
    EXPECT_EQ(h.ram.r8(unit_slot[1] + 0x55) & 1, 1);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x58);
}

// Inside means that the value differs from the reference by at least 1 and by less than the
// tolerance.
struct ToleranceCase {
    uint16_t reference, tolerance, value;
    bool inside;
};

TEST(CompositeBossMaster, TheToleranceCompareExcludesTheReferenceAndTheEdges) {
    // With 100 and 8 the range is 93 to 107 without 100. The last row shows that the compare does
    // not wrap: 0xFFFF is not taken as 1 below 0.
    const ToleranceCase cases[] = {
        {100, 8, 100, false}, {100, 8, 101, true}, {100, 8, 107, true}, {100, 8, 108, false},
        {100, 8, 99, true},   {100, 8, 93, true},  {100, 8, 92, false}, {0, 8, 0xFFFF, false},
    };
    Master m;
    RoutineHarness h(m.rom);
    for (const ToleranceCase& c : cases) {
        bool inside =
            composite_boss::composite_boss_within_tolerance(c.reference, c.tolerance, c.value);
        EXPECT_EQ(inside, c.inside) << c.reference << " " << c.value;
    }
}

// An expected 0x55 means that the step was not written.
struct TowardCase {
    uint8_t target, current, after;
};

TEST(CompositeBossMaster, TheStepMovesTwoTowardItsTargetWithinFourToTwelve) {
    // Above 4 is a signed test (0x80 is not above it), below 12 an unsigned one.
    const TowardCase cases[] = {{8, 8, 0x55},   {12, 8, 10},  {14, 12, 0x55}, {12, 11, 13},
                                {2, 6, 4},      {0, 4, 0x55}, {4, 5, 3},      {0x10, 0x80, 0x55},
                                {0x10, 0x7F, 0x7D}};
    for (const TowardCase& c : cases) {
        Master m;
        RoutineHarness h(m.rom);
        // A marker that no case produces as a result, which tells a step left alone from one
        // written with its old value.
        h.ram.w8(composite_boss_step, 0x55);
        composite_boss::composite_boss_step_toward(c.target, c.current);
        EXPECT_EQ(h.ram.r8(composite_boss_step), c.after) << int(c.target) << " " << int(c.current);
    }
}

TEST(CompositeBossMaster, TheDriftBeatsAndLeavingTheWindowWaitsForASelector) {
    Master m;
    RoutineHarness h(m.rom);
    place_master(h.ram, 0x5C, 100);
    h.ram.w16(master_slot + slot::x, 0xB50);
    h.ram.w32(master_slot + slot::vel_x, 0x10000);
    h.ram.w8(composite_boss_beat_counter, 1);
    run_master();
    // Counting down to 0 and reloading are separate calls: 1 goes to 0 here, and the next call
    // turns 0 into 7, so a beat is 8 calls long.
    EXPECT_EQ(h.ram.r8(composite_boss_beat_counter), 0);
    run_master();
    EXPECT_EQ(h.ram.r8(composite_boss_beat_counter), 7);
    EXPECT_EQ(h.ram.r16(master_slot + state), 0x5C);
    // The first x beyond the window's right edge.
    h.ram.w16(master_slot + slot::x, 0xCB0);
    run_master();
    EXPECT_EQ(h.ram.r16(master_slot + state), 4);
    EXPECT_EQ(h.ram.r32(master_slot + slot::vel_x), 0u);
}

// Leaving the window 0xB50..0xCAF stops the drift: 0xB4F is outside, 0xB50 and 0xCAF inside.
TEST(CompositeBossMaster, TheDriftWindowIsB50ToCAF) {
    const struct {
        uint16_t x, state;
    } cases[] = {{0xB4F, 4}, {0xB50, 0x5C}, {0xCAF, 0x5C}, {0xCB0, 4}};
    for (const auto& c : cases) {
        Master m;
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x5C, 100);
        h.ram.w16(master_slot + slot::x, c.x);
        // A velocity other than 0, so that stopping and drifting on can be told apart.
        h.ram.w32(master_slot + slot::vel_x, 0x10000);
        h.ram.w8(composite_boss_beat_counter, 3);
        run_master();
        EXPECT_EQ(h.ram.r16(master_slot + state), c.state) << std::hex << c.x;
        EXPECT_EQ(h.ram.r32(master_slot + slot::vel_x), c.state == 4 ? 0u : 0x10000u)
            << std::hex << c.x;
    }
}

// The sway counts 18 steps: the step to 17 goes on, the step to 18 starts the cycle again at 0,
// each taking its mode byte from the table at 0x0363B6.
TEST(CompositeBossMaster, TheSwayCycleHasEighteenSteps) {
    const struct {
        uint8_t cycle, cycle_after;
    } cases[] = {{16, 17}, {17, 0}};
    for (const auto& c : cases) {
        Master m;
        // One entry more than the cycle uses, with distinct bytes: a cycle that ran on to 18 would
        // read 0x52 instead of the 0x40 of step 0.
        for (uint32_t i = 0; i < 19; ++i) m.rom.put8(0x0363B6 + i, uint8_t(0x40 + i));
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x24, 100);
        h.ram.w16(master_slot + slot::y, 0x800);
        h.ram.w8(master_slot + 0x33, 0); // the step timer runs out in this call
        h.ram.w8(master_slot + 0x32, c.cycle);
        run_master();
        EXPECT_EQ(h.ram.r8(master_slot + 0x32), c.cycle_after) << int(c.cycle);
        EXPECT_EQ(h.ram.r8(master_slot + 0x36), 0x40 + c.cycle_after) << int(c.cycle);
        // The step timer is reloaded with 8 at the wrap as well as in the middle of the cycle.
        EXPECT_EQ(h.ram.r8(master_slot + 0x33), 8) << int(c.cycle);
    }
}

// Below the threshold the first reaction copies the 32 phase colours with a dbf loop: bcc.s
// falls through (8 instead of 10), move.b #4,$50(a0) 16, the threshold halved 12 + 8 + 12, the
// loads 12 + 12 + 4, then move.l (a1)+,(a2)+ 20 and dbf d1 32 times (10 looping, 14 at the end).
TEST(CompositeBossMaster, TheFirstReactionsColourCopyEndsWithTheDbfAtFourteen) {
    uint64_t equal_cycles = 0;
    // Damage 5 leaves 5, equal to the threshold, and gives the base count; 6 leaves 4 and runs the
    // copy. Their order matters, since the second pass subtracts the first. The sum comes to 1038
    // cycles.
    for (uint8_t damage : {uint8_t(5), uint8_t(6)}) {
        Master m;
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x5C0, 10, damage);
        h.ram.w16(composite_boss_step_index, 8);
        h.ram.w8(master_slot + reaction, 0);
        h.ram.w8(master_slot + threshold, 5);
        for (uint32_t p = 0; p < 3; ++p) h.ram.w8(player_slots + 0x60 * p + slot::flags, 0xFF);
        h.ram.w16(flow::timer_frame_count, 50);
        run_master();
        EXPECT_EQ(h.ram.r8(master_slot + reaction), damage == 6 ? 4 : 0);
        if (damage == 5) equal_cycles = h.cycles();
        else
            EXPECT_EQ(h.cycles() - equal_cycles, uint64_t(8 - 10 + 16 + 12 + 8 + 12 + 12 + 12 + 4 +
                                                          32 * 20 + 31 * 10 + 14));
    }
}

} // namespace

// A hit in step 8 sets the flash timer to 16 and jumps past step 6's timer with bra.s; a hit in
// step 6 takes the beq.s to it. Step 6 runs the second compare on the way in (cmpi.w
// #8,abs.l 20 with beq.s not taken 8, cmpi.w #6,abs.l 20 with bne.s not taken 8, against
// the beq.s taken 10 of step 8), and after the hit cmpi.w #6,abs.l 20 with beq.s taken 10 and
// move.b #8,$4E(a0) 16, against beq.s not taken 8, move.b #16,$4E(a0) 16 and bra.s 10.
TEST(CompositeBossMaster, AStepEightHitJumpsPastTheFlashTimerOfStepSix) {
    uint64_t step_cycles[2] = {};
    const uint16_t steps[2] = {6, 8};
    for (int i = 0; i < 2; ++i) {
        Master m;
        RoutineHarness h(m.rom);
        place_master(h.ram, 0x5C0, 100); // a state without a routine
        h.ram.w16(composite_boss_step_index, steps[i]);
        h.mark();
        run_master();
        EXPECT_EQ(h.ram.r8(master_slot + slot::hit_points), 97) << steps[i];
        EXPECT_EQ(h.ram.r8(master_slot + flash), steps[i] == 6 ? 8 : 16);
        // Both passes take the same hit from the same set-up, so the rest of the handler's cost
        // cancels out in the difference.
        step_cycles[i] = h.cycles();
    }
    // Step 6 costs 56 on the way in and 46 after the hit, 102 together; step 8 costs 30 and 54, 84
    // together. Step 6 must therefore be 18 cycles slower.
    const uint64_t step_six_in = (20 + 8) + (20 + 8), step_eight_in = 20 + 10;
    const uint64_t step_six_out = 20 + 10 + 16, step_eight_out = 20 + 8 + 16 + 10;
    EXPECT_EQ(step_cycles[0] - step_cycles[1],
              (step_six_in + step_six_out) - (step_eight_in + step_eight_out));
}
