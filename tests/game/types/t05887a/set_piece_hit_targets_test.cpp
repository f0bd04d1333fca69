// The hit targets of the set piece 0x05887A on a planted state table: scoring hits by classes 2
// and 3 only, the hit allowance, a counter of n destroyed by hit n + 1 with the jump away, the
// goal targets' indices 3 to 8 and the shared counter of a group, suspended hits and the event
// time-out, the children of the releasing and the counted target, and the releasing target's
// list read with its index held at the last entry.
#include "tests/support/registered_call.h"
#include "tests/game/types/t05887a/set_piece_fixture.h"

using namespace set_piece_test;

namespace {

constexpr uint32_t holder = own_slot(6);  // the linked object of a group or a count
constexpr uint32_t second = own_slot(1);  // a second target of a group
constexpr uint32_t child_list = 0x05907E; // the releasing target's four records

// 0x10 the target under test (planted per test), 0x14 the state after the jump.
FamilyRom target_rom(uint32_t routine) {
    FamilyRom r = set_piece_rom();
    r.state(set_piece_table, 0x10, routine).state(set_piece_table, 0x14, 0x058890);
    r.record(0x2F60).record(0x3A20);
    const uint16_t listed[] = {0x3100, 0x3110, 0x3120, 0x3130};
    for (uint32_t i = 0; i < 4; ++i) {
        r.rom.put16(child_list + 2 * i, listed[i]);
        r.record(listed[i]);
    }
    return r;
}

// A target in state 0x10 at y 300 with counter `hp`, allowance 0xFF and `link` to the holder.
void put_target(uint32_t s, uint8_t hp, uint32_t link = holder) {
    put_object(s, 0x10, hp, 200, 300);
    ram_write16(s + slot::y + 2, 0x4000);
    ram_write8(s + slot::heading, 0xFF);
    ram_write32(s + slot::link, link);
    ram_write8(s + slot::flags, slot_flag::drawn | slot_flag::hit_checks);
}
void put_holder(uint8_t hp) {
    put_object(holder, 0x14, hp);
    ram_write16(holder + 0x38, 0);
    ram_write16(holder + 0x34, 0);
}

// The jumped-away target: out of the hit checks, sprite_attr bit 5, rest y kept, y 20 (or 28)
// less with its fraction, the next state.
void expect_jumped(RamView& ram, uint32_t s, int rise) {
    EXPECT_EQ(ram.r16(s + slot::state), 0x14);
    EXPECT_EQ(ram.r8(s + slot::flags), 0);
    EXPECT_EQ(ram.r8(s + slot::sprite_attr) & 0x20, 0x20);
    EXPECT_EQ(ram.r16(s + 0x38), 300);
    EXPECT_EQ(ram.r16(s + slot::y), 300 - rise);
    EXPECT_EQ(ram.r16(s + slot::y + 2), 0x4000);
}

// A counter of n falls to scoring hit n + 1 (the partner stays linked, so every update counts
// it again); indices: goal targets 3, 4, 5, 6, 7, 8, 8, the others 3, 4, 5, ... uncapped.
TEST(SetPieceHitTarget, CounterOfNFallsToScoringHitNPlusOne) {
    struct Case {
        uint32_t routine;
        bool linked, capped;
        uint8_t hp;
        int rise;
    } cases[] = {{0x058C34, true, true, 7, 20},   {0x058EA4, true, true, 0, 20},
                 {0x058D70, false, true, 6, 20},  {0x058FEE, false, false, 3, 28},
                 {0x0590FC, false, false, 4, 20}, {0x059208, false, false, 0, 20}};
    for (const Case& c : cases) {
        FamilyRom rom = target_rom(c.routine);
        FamilyTest t(rom);
        t.h.ram.w16(structure::hits_suspended, 0);
        t.h.ram.w16(flow::event_timeout_flag, 0);
        t.h.ram.w16(flow::event_goal_reached, 0);
        put_holder(c.linked ? c.hp : 9);
        put_target(object, c.linked ? 9 : c.hp);
        link_hitter(object, 2);
        uint32_t total = 0;
        for (uint32_t k = 0; k <= c.hp; ++k) {
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10) << c.routine << " " << k;
            run(object);
            uint32_t index = 3 + (c.capped && k > 5 ? 5 : k);
            total += index;
            EXPECT_EQ(score_of_player_1(), hundreds_bcd(total)) << c.routine << " " << k;
        }
        expect_jumped(t.h.ram, object, c.rise);
        EXPECT_EQ(sounds(0x62), c.hp + 1u);
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), 0xFF - c.hp - 1);
        bool goal = c.routine != 0x058FEE && c.routine != 0x0590FC && c.routine != 0x059208;
        EXPECT_EQ(t.h.ram.r16(flow::event_goal_reached), goal ? 0xFFFF : 0) << c.routine;
        EXPECT_EQ(children(0x2F60), goal ? 1u : c.hp + 1u) << c.routine;
        if (c.linked) {
            EXPECT_EQ(t.h.ram.r8(holder + slot::hit_points), 0xFF);
            EXPECT_EQ(t.h.ram.r16(holder + 0x38), c.hp + 1u);
        }
        if (c.routine == 0x0590FC || c.routine == 0x059208) {
            EXPECT_EQ(t.h.ram.r16(holder + 0x34), c.hp + 1u);
        }
        run(object, 3); // the state after the jump waits
        EXPECT_EQ(sounds(0x62), c.hp + 1u);
    }
}

// Classes other than 2 and 3 use a unit of the allowance and change nothing else; an allowance
// of 0 ignores every contact and stays 0.
TEST(SetPieceHitTarget, OnlyClassesTwoAndThreeScoreAndEachContactUsesTheAllowance) {
    for (uint32_t routine : {0x058D70u, 0x058FEEu, 0x0590FCu}) {
        FamilyRom rom = target_rom(routine);
        FamilyTest t(rom);
        t.h.ram.w16(structure::hits_suspended, 0);
        t.h.ram.w16(flow::event_timeout_flag, 0);
        put_holder(9);
        put_target(object, 0);
        t.h.ram.w8(object + slot::heading, 5);
        for (uint8_t k : {0, 1, 4, 8}) {
            link_hitter(object, k);
            run(object);
        }
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), 1) << routine;
        EXPECT_EQ(sounds(0x62), 0u);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
        link_hitter(object, 3);
        run(object); // the last unit scores and destroys
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14) << routine;
        put_target(object, 0);
        t.h.ram.w8(object + slot::heading, 0);
        run(object, 2);
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10);
        EXPECT_EQ(sounds(0x62), 1u);
    }
}

// Two targets of one group share the holder's counter of 2: the third scoring hit, on the
// second target, destroys it and reaches the goal; the first target then jumps away on its
// next update without a score, a sound or a child.
TEST(SetPieceHitTarget, GroupTargetsShareTheLinkedCounter) {
    FamilyRom rom = target_rom(0x058C34);
    FamilyTest t(rom);
    t.h.ram.w16(structure::hits_suspended, 0);
    t.h.ram.w16(flow::event_timeout_flag, 0);
    t.h.ram.w16(flow::event_goal_reached, 0);
    put_holder(2);
    put_target(object, 9);
    put_target(second, 9);
    link_hitter(object, 2);
    run(object, 2);
    unlink_hitter(object);
    link_hitter(second, 3);
    run(second);
    expect_jumped(t.h.ram, second, 20);
    EXPECT_EQ(t.h.ram.r16(flow::event_goal_reached), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(holder + 0x38), 3);
    uint32_t score = score_of_player_1();
    t.h.ram.w16(flow::event_goal_reached, 0);
    run(object);
    expect_jumped(t.h.ram, object, 20);
    EXPECT_EQ(score_of_player_1(), score);
    EXPECT_EQ(sounds(0x62), 3u);
    EXPECT_EQ(children(0x2F60), 1u);
    EXPECT_EQ(t.h.ram.r16(flow::event_goal_reached), 0);
}

// While hits are suspended a goal target only clears its allowance; afterwards it takes no hit
// but still jumps away on the event's time-out. The time-out makes it jump at once even with a
// contact pending; the plain targets ignore both words.
TEST(SetPieceHitTarget, SuspendedHitsAndTheTimeOut) {
    {
        FamilyRom rom = target_rom(0x058D70);
        FamilyTest t(rom);
        t.h.ram.w16(structure::hits_suspended, 0xFFFF);
        t.h.ram.w16(flow::event_timeout_flag, 0xFFFF);
        put_target(object, 0);
        t.h.ram.w8(object + slot::hit_class, 0x33);
        link_hitter(object, 2);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), 0);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x33);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), 300);
        t.h.ram.w16(structure::hits_suspended, 0);
        t.h.ram.w16(flow::event_timeout_flag, 0);
        run(object, 2);
        EXPECT_EQ(sounds(0x62), 0u);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
        t.h.ram.w16(flow::event_timeout_flag, 0xFFFF);
        run(object);
        expect_jumped(t.h.ram, object, 20);
    }
    struct Case {
        uint32_t routine;
        bool jumps;
    } cases[] = {{0x058C34, true}, {0x058D70, true}, {0x058FEE, false}, {0x0590FC, false}};
    for (const Case& c : cases) {
        FamilyRom rom = target_rom(c.routine);
        FamilyTest t(rom);
        t.h.ram.w16(structure::hits_suspended, 0);
        t.h.ram.w16(flow::event_timeout_flag, 0xFFFF);
        put_holder(5);
        put_target(object, 5);
        link_hitter(object, 2);
        run(object);
        EXPECT_EQ(sounds(0x62), c.jumps ? 0u : 1u) << c.routine;
        if (c.jumps)
            expect_jumped(t.h.ram, object, 20);
        else
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10);
    }
}

// A holder's counter of 0x80 or more makes the group targets jump away at once.
TEST(SetPieceHitTarget, ExhaustedGroupCounterJumpsAtOnce) {
    for (uint8_t hp : {0x80, 0xFF}) {
        FamilyRom rom = target_rom(0x058EA4);
        FamilyTest t(rom);
        t.h.ram.w16(structure::hits_suspended, 0);
        t.h.ram.w16(flow::event_timeout_flag, 0);
        put_holder(hp);
        put_target(object, 9);
        link_hitter(object, 2);
        run(object);
        expect_jumped(t.h.ram, object, 20);
        EXPECT_EQ(sounds(0x62), 0u);
    }
}

// Each scoring hit of the releasing target spawns the child of list entry (count of hits) with
// cooldown 112; a counter of 5 lasts six hits, and hits five and six read the last entry.
TEST(SetPieceHitTarget, ReleasingTargetHoldsItsListIndexAtTheLastEntry) {
    FamilyRom rom = target_rom(0x058FEE);
    FamilyTest t(rom);
    put_target(object, 5);
    link_hitter(object, 3);
    run(object, 6);
    expect_jumped(t.h.ram, object, 28);
    EXPECT_EQ(children(0x3100), 1u);
    EXPECT_EQ(children(0x3110), 1u);
    EXPECT_EQ(children(0x3120), 1u);
    EXPECT_EQ(children(0x3130), 3u);
    EXPECT_EQ(children(0x2F60), 6u);
    uint32_t c = child_of(0x3130);
    EXPECT_EQ(t.h.ram.r16(c + slot::hit_cooldown), 112);
    EXPECT_EQ(score_of_player_1(), hundreds_bcd(3 + 4 + 5 + 6 + 7 + 8));
}

// A scoring hit on the releasing target 0x058FEE, called alone, with hit points left: tst.w
// $18(a0) 12; beq.s 8; movea.l $18(a0),a1 16; move.b $25(a0),d0 12; beq.s 8; subq.b #1,$25(a0)
// 16; move.b 6(a1),d0 12; cmpi.b #2,d0 8; bcs.s 8; cmpi.b #3,d0 8; bhi.s 8 (116); moveq #$62,d0
// 4, jsr request_sound 20; move.w #$2F60,d0 8, moveq #0,d2 4, moveq #48,d3 4, jsr
// spawn_child_object_offset 20, its result not tested; move.w $38(a0),d0 12, addq.w #3,d0 4, jsr
// award_score_by_index 20; move.w $38(a0),d0 12; add.w d0,d0 4; lea list,a1 12; move.w
// (a1,d0.w),d0 14; jsr spawn_child_object 20; beq.s 8; move.w #$70,$4A(a1) 16; addq.w
// #1,$38(a0) 16; subq.b #1,$11(a0) 16; bcs.s 8; rts 16: 354, and the four services timed alone
// in the same order on a board set up the same. The index held at the list's last entry once
// the count passes 3 is the port's own and costs nothing: a count of 5 takes the time of 2.
TEST(SetPieceHitTarget, ReleasingTargetTakesTheBoardsTimeWithItsIndexHeldOrNot) {
    struct Case {
        uint16_t count, record;
    };
    for (Case c : {Case{2, 0x3120}, Case{5, 0x3130}}) {
        SCOPED_TRACE(c.count);
        FamilyRom rom = target_rom(0x058FEE);
        auto board = [&]() {
            put_target(object, 9);
            ram_write16(object + 0x38, c.count);
            link_hitter(object, 3);
        };
        uint64_t services = 0;
        {
            FamilyTest t(rom);
            board();
            uint32_t d0 = 0x62, d1 = 0, d2 = 0, d3 = 48, a1 = 0, a2 = 0, a3 = 0, z = 0;
            t.h.mark();
            request_sound(d0);
            d0 = 0x2F60;
            d2 = 0;
            spawn_child_object_offset(d0, d1, d2, d3, object, a1, a2, a3, z);
            d0 = uint32_t(c.count + 3);
            award_score_by_index(d0, d3, object);
            d0 = c.record;
            spawn_child_object(d0, d1, object, a1, a2, a3, z);
            services = t.h.cycles();
        }
        FamilyTest t(rom);
        board();
        t.h.mark();
        call_registered(0x058FEE, object);
        EXPECT_EQ(t.h.cycles(), 116 + 24 + 36 + 36 + 12 + 30 + 44 + 16 + 40 + services);
        EXPECT_EQ(children(c.record), 1u);
        EXPECT_EQ(t.h.ram.r16(object + 0x38), c.count + 1);
    }
}

// The 0x2F60 children lie 48 pixels below the target; the counted target leaves a 0x3A20 child
// with its spawn_param and sprite 0x11D9, or none when the pool is full, and jumps either way.
TEST(SetPieceHitTarget, CountedTargetLeavesItsChildWhenDestroyed) {
    for (bool full : {false, true}) {
        FamilyRom rom = target_rom(0x0590FC);
        FamilyTest t(rom);
        put_holder(0);
        put_target(object, 0);
        t.h.ram.w8(object + slot::spawn_param, 0x5A);
        if (full) fill_child_pool();
        link_hitter(object, 2);
        run(object);
        expect_jumped(t.h.ram, object, 20);
        EXPECT_EQ(t.h.ram.r16(holder + 0x34), 1);
        if (full) continue;
        uint32_t marker = child_of(0x2F60);
        ASSERT_NE(marker, 0u);
        EXPECT_EQ(t.h.ram.r16(marker + slot::y), 348);
        uint32_t left = 0;
        for (uint32_t i = 0; i < 32; ++i)
            if (ram_read16(child_slot(i)) == child_type &&
                ram_read16(child_slot(i) + slot::sprite_code) == 0x11D9)
                left = child_slot(i);
        ASSERT_NE(left, 0u);
        EXPECT_EQ(t.h.ram.r8(left + slot::spawn_param), 0x5A);
    }
}

} // namespace
