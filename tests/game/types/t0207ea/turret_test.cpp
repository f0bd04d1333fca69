// The turret 0x02276A and the aiming steps: facing turns, hit classes, hit immunity, the
// destruction countdown, the variant, mode and step levels, the waits and the fire step.
#include "tests/game/types/t0207ea/fixture.h"

using namespace t0207ea_test;

namespace {

constexpr uint32_t turret = own_slot(0);
constexpr uint32_t variant_table = 0x02278E;
// Each of these tables holds four-byte entries, so entry n sits at base + 4 * n. The code below
// writes modes_a + 8 for mode 2 and modes_b + 12 for mode 3.
constexpr uint32_t modes_a = 0x0227CE;
constexpr uint32_t modes_b = 0x022812;
constexpr uint32_t aim_a_steps = 0x022892;
constexpr uint32_t aim_b_steps = 0x0228CA;
constexpr uint32_t pattern_a_steps = 0x022902;
constexpr uint32_t hit_mode_table = 0x02261C;
constexpr uint32_t marked_spawn_table = 0x0226B4;
constexpr uint32_t shot_record_table = 0x022CE8;
constexpr uint32_t shot_offset_table = 0x022EE2;
constexpr uint32_t facing_table = 0x0224D6;
constexpr uint32_t turret_count = 0xFF2A14;
constexpr uint32_t group_hit_index = 0xFF2A15;
constexpr uint32_t group_hit_count = 0xFF2A16;
// Spawn records that the tests tell apart by value: children(wreck_record) counts the wrecks
// alone, while children() without an argument is the check that nothing else was spawned.
constexpr uint16_t wreck_record = 0x2720;
constexpr uint16_t shot_record = 0x2810;
constexpr uint32_t nothing = 0x001028;

// Variant A with mode 0 the set-up, mode 1 the aim cycle and mode 2 the pattern, whose steps
// all do nothing until a test plants one; mode 4 (destroyed) does nothing. Variant B the same.
struct TurretRom : FamilyRom {
    TurretRom() {
        // Entry 0 leads to variant A and entry 1 to variant B. Entries 2 and up stay unset here,
        // so a test that uses a higher variant has to write its entry itself.
        rom.put32(variant_table, 0x02279E).put32(variant_table + 4, 0x0227E2);
        rom.put32(modes_a, 0x022826).put32(modes_a + 4, 0x022872).put32(modes_a + 8, 0x0228E2);
        // Entry 4 must be filled because a destroyed turret stays in mode 4 while its countdown
        // runs. Entry 3 is left out, and the spin test plants it.
        rom.put32(modes_a + 16, nothing);
        // Variant B gets modes 0 and 1 only. A test that runs it in mode 2 or 3 first plants the
        // entry at modes_b + 8 or modes_b + 12.
        rom.put32(modes_b, 0x022826).put32(modes_b + 4, 0x0228AA);
        for (uint32_t s = 0; s < 8; ++s) {
            rom.put32(aim_a_steps + 4 * s, nothing);
            rom.put32(pattern_a_steps + 4 * s, nothing);
            rom.put32(aim_b_steps + 4 * s, nothing);
        }
        // The XOR gives each of the 256 classes its own mode byte, so a lookup with the wrong
        // index cannot pass by chance. Class 1 gives 0x5B, class 7 gives 0x5D and class 0xFF gives
        // 0xA5.
        for (uint32_t h = 0; h < 256; ++h) rom.put8(hit_mode_table + h, uint8_t(h ^ 0x5A));
        record(wreck_record);
        // Every facing names the same record but has its own offset pair, so the shot's position
        // alone shows which entry was read. Facing 5 gives x + 15 and y - 5.
        for (uint32_t f = 0; f < 16; ++f) {
            rom.put16(shot_record_table + 2 * f, shot_record);
            rom.put16(shot_offset_table + 4 * f, uint16_t(f * 3));       // x offset
            rom.put16(shot_offset_table + 4 * f + 2, uint16_t(-int(f))); // y offset
        }
        // The 7 and 9 differ from the table's offset for facing 5, which lets the fire test tell
        // which of the two sources placed the shot.
        record(shot_record, 7, 9);
        // One record per variant, 0x10 apart: variant 2 gives 0x2920. Entries 0 and 3 are filled
        // as well, so a missing spawn for those variants comes from the code under test and not
        // from an empty entry.
        for (uint32_t v = 0; v < 4; ++v) {
            rom.put16(marked_spawn_table + 2 * v, uint16_t(0x2900 + 0x10 * v));
            record(uint16_t(0x2900 + 0x10 * v));
        }
    }
    // Plants a routine address as entry n of a step table. The tests here do all their ROM changes
    // before they build the FamilyTest from it; keep that order in new tests.
    void step(uint32_t table, uint32_t n, uint32_t routine) { rom.put32(table + 4 * n, routine); }
};

// A live turret in `mode`, step 0, with the given hit points, at (200, 300).
void put_turret(RamView ram, uint8_t mode, uint8_t hit_points = 10, uint8_t variant = 0) {
    // Clearing the whole slot is what puts the step, wait, hit timer, destruction countdown, mark
    // bits, partner and both facings at 0. Loops over cases rely on it to start each case without
    // remains of the last one.
    ram.fill(turret, 0x60, 0);
    ram.w16(turret + slot::handler_id, turret_type);
    ram.w8(turret + aim::turret_variant, variant);
    ram.w8(turret + slot::hit_points, hit_points);
    ram.w16(turret + slot::x, 200);
    ram.w16(turret + slot::y, 300);
    ram.w8(turret + slot::flags, slot_flag::hit_checks | slot_flag::drawn);
    // The shown attribute 0x21 and the saved one, 7, differ on purpose: a damaging hit swaps them,
    // and equal values would hide the swap.
    ram.w8(turret + slot::sprite_attr, 0x21);
    ram.w8(turret + aim::saved_attr, 7);
    ram.w8(turret + aim::turret_mode, mode);
    ram.w8(turret + aim::turret_next_mode, 1);
    ram.w8(turret + aim::muzzle_index, 4);
}

TEST(TurretAiming, FacingTurnsOneStepTheShorterWayAndOppositeTurnsDown) {
    TurretRom r;
    FamilyTest t(r);
    // The cases sit around the tie at half a ring of 16. From 3 to 10 is seven steps up, so it
    // turns up to 4; from 3 to 11 is eight either way, so it turns down to 2. From 0 to 15 and
    // from 15 to 0 cross the ring's end in one step, and 5 to 5 stays.
    struct Case {
        uint8_t facing, target, turned;
    } cases[] = {{3, 11, 2}, {3, 10, 4}, {0, 15, 15}, {15, 0, 0}, {5, 5, 5},
                 {7, 15, 6}, {8, 0, 7},  {12, 4, 11}, {2, 9, 3}};
    for (const Case& c : cases) {
        put_turret(t.h.ram, 1);
        t.h.ram.w8(turret + aim::facing, c.facing);
        // 0x0E is none of the expected results, so the copy check proves a write in each case,
        // even in the one where the facing already matches and does not turn.
        t.h.ram.w8(turret + aim::facing_copy, 0x0E);
        t.h.ram.w8(turret + aim::target_facing, c.target);
        // The low four bits of the sprite code carry the facing. The check below also requires the
        // rest, 0x04A0, to survive the turn.
        t.h.ram.w16(turret + slot::sprite_code, 0x04A0 | c.facing);
        uint32_t d0 = 0, d1 = 0;
        turn_toward_target_facing(d0, d1, turret);
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing), c.turned)
            << int(c.facing) << "->" << int(c.target);
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing_copy), c.turned);
        EXPECT_EQ(t.h.ram.r16(turret + slot::sprite_code), 0x04A0 | c.turned);
    }
}

TEST(TurretAiming, FixedTurnsStartFromTheCopyAndWrapAroundTheRing) {
    TurretRom r;
    FamilyTest t(r);
    // The facing and its copy differ in each case, so the result shows which one was the start.
    // With copy 0 and facing 9, a turn down gives 15; starting from the facing would have given 8.
    struct Case {
        bool up;
        uint8_t copy, facing, expected;
    } cases[] = {{false, 0, 9, 15}, {true, 15, 9, 0}, {false, 6, 0, 5}, {true, 6, 0, 7}};
    for (const Case& c : cases) {
        put_turret(t.h.ram, 1);
        t.h.ram.w8(turret + aim::facing, c.facing);
        t.h.ram.w8(turret + aim::facing_copy, c.copy);
        t.h.ram.w16(turret + slot::sprite_code, 0x0537);
        uint32_t d0 = 0, d1 = 0;
        if (c.up) step_facing_up(d0, d1, turret);
        else step_facing_down(d0, d1, turret);
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing), c.expected) << int(c.copy);
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing_copy), c.expected);
        EXPECT_EQ(t.h.ram.r16(turret + slot::sprite_code), 0x0530 | c.expected);
        // The low byte of d1 is part of the routine's result: it holds the low byte of the new
        // sprite code, such as 0x3F for facing 15.
        EXPECT_EQ(d1 & 0xFF, 0x30u | c.expected);
    }
}

TEST(TurretAiming, GroupCountMarksTheObjectThatReachesThirtyTwoAndThenStops) {
    TurretRom r;
    FamilyTest t(r);
    const uint32_t other = own_slot(1);
    // Starting at 30 puts the first event just below the limit and the second on it: 31 leaves its
    // object unmarked, 32 marks the turret. Bit 7 of the group count is set at the same moment and
    // blocks the third event.
    t.h.ram.w8(group_hit_index, 30);
    t.h.ram.w8(group_hit_count, 0);
    count_group_event(other);
    EXPECT_EQ(t.h.ram.r8(group_hit_index), 31);
    EXPECT_EQ(t.h.ram.r8(other + aim::mark_bits), 0);
    count_group_event(turret);
    EXPECT_EQ(t.h.ram.r8(group_hit_index), 32);
    EXPECT_EQ(t.h.ram.r8(turret + aim::mark_bits), 0x80);
    EXPECT_EQ(t.h.ram.r8(group_hit_count), 0x80);
    count_group_event(other);
    EXPECT_EQ(t.h.ram.r8(group_hit_index), 32) << "no counting once bit 7 is set";
    EXPECT_EQ(t.h.ram.r8(other + aim::mark_bits), 0);
}

// The aim runs from the turret's point moved by its muzzle entry (byte offset 4: y + 250,
// x - 30, to (170, 550)) to the target's point moved by entry 0 (y + 60, x - 35: player 2's
// (210, 500) becomes (175, 560)): both differences positive, so with an arctangent table that
// gives index 0 the angle is quadrant base 0 + 255, 0x40, and the facing entry 8 of the table.
// Without the muzzle's x offset the target would lie left of it (base 2), without the target's
// y offset above it (base 1).
TEST(TurretAiming, TargetIsTheNearestPlayerOrTheViewCentreWithCodeZero) {
    TurretRom r;
    // Table index 8 then reads facing 4. Neighbouring pairs share a value, so the index itself is
    // checked separately through d1.
    for (uint32_t i = 0; i < 32; ++i) r.rom.put8(facing_table + i, uint8_t(i / 2));
    for (uint32_t i = 0; i < 64; ++i) r.rom.put16(services::arctan_table + 2 * i, 0xFFFF);
    // The sum is kept as a byte: 0x41 + 0xFF is 0x140, which leaves 0x40. The other bases would
    // give 0x7F, 0xBF and 0x0F, and so facings 7, 11 and 0, so a wrong quadrant cannot end at the
    // expected 4.
    const uint8_t bases[] = {0x41, 0x80, 0xC0, 0x10};
    for (uint32_t q = 0; q < 4; ++q) r.rom.put8(services::quadrant_base_table + q, bases[q]);
    // Each entry is a y word followed by an x word. The second pair is at byte offset 4, the value
    // put_turret stores in muzzle_index.
    r.rom.put16(0x0224AA, 60).put16(0x0224AC, uint16_t(-35));
    r.rom.put16(0x0224AE, 250).put16(0x0224B0, uint16_t(-30));
    FamilyTest t(r);
    put_turret(t.h.ram, 1);
    // With no active player the link still has to point at something with a position. The call
    // links 0xFEC42E and copies the view centre to that address + 8 and + 12.
    t.h.ram.w8(players::active_players_mask, 0);
    t.h.ram.w16(camera::view_centre_x, 0x0123);
    t.h.ram.w16(camera::view_centre_y, 0x0456);
    // The routines take the registers by reference and leave results in them. The checks on d0, d1
    // and a1 after the aim therefore cover values a caller can go on to use, not scratch.
    M68kRegs& g = t.regs;
    choose_target_player(g.d[0], g.d[1], g.d[2], g.d[3], g.d[4], g.d[5], g.d[6], turret, g.a[1]);
    EXPECT_EQ(t.h.ram.r8(turret + aim::target_player), 0);
    EXPECT_EQ(t.h.ram.r32(turret + slot::link), 0xFEC42Eu);
    EXPECT_EQ(t.h.ram.r16(0xFEC436), 0x0123);
    EXPECT_EQ(t.h.ram.r16(0xFEC43A), 0x0456);
    // Player 2 alone: its slot and code 8. Then the aim reads the target's point.
    t.h.ram.w8(players::active_players_mask, 2);
    t.h.ram.w16(0xFEC680 + slot::handler_id, 8);
    t.h.ram.w16(0xFEC680 + slot::x, 210);
    t.h.ram.w16(0xFEC680 + slot::y, 500);
    choose_target_player(g.d[0], g.d[1], g.d[2], g.d[3], g.d[4], g.d[5], g.d[6], turret, g.a[1]);
    EXPECT_EQ(t.h.ram.r8(turret + aim::target_player), 8);
    EXPECT_EQ(t.h.ram.r32(turret + slot::link), 0xFEC680u);
    aim_at_target(g.d[0], g.d[1], g.d[2], g.d[3], g.d[4], g.d[5], g.d[6], turret, g.a[1], g.a[2]);
    EXPECT_EQ(t.h.ram.r8(turret + aim::aim_angle), 0x40);
    EXPECT_EQ(g.d[0] & 0xFF, 0x40u);
    EXPECT_EQ(g.d[1], 0x40u >> 3);
    EXPECT_EQ(g.a[1], facing_table);
    EXPECT_EQ(t.h.ram.r8(turret + aim::target_facing), 4);
}

TEST(TurretHits, ClassesEightTo0x87AndZeroChangeNothingOthersDamage) {
    TurretRom r;
    FamilyTest t(r);
    // The classes are picked at the edges of the ranges: 7 and 8, then 0x87 and 0x88. Classes 0x88
    // and 0xFF do damage yet pay player 1 nothing, although the low two bits of 0xFF are set too.
    struct Case {
        uint8_t hit_class;
        bool damages;
        uint32_t score; // a class of player bits 3 pays four times
    } cases[] = {{0, false, 0},  {8, false, 0},     {0x40, false, 0}, {0x87, false, 0},
                 {1, true, 0x100}, {7, true, 0x400}, {0x88, true, 0},  {0xFF, true, 0}};
    for (const Case& c : cases) {
        put_turret(t.h.ram, 1);
        // The score is cleared for each case because put_turret resets only the turret's slot;
        // otherwise the 0x100 of class 1 would still be there when class 7 is checked.
        t.h.ram.w32(player_record_1 + 0x10, 0);
        link_hitter(turret, c.hit_class, 3);
        t.frame();
        SCOPED_TRACE(int(c.hit_class));
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), c.damages ? 7 : 10);
        // 0xFC is -4 as a signed byte, in line with the four frames after a hit in which further
        // hits do nothing.
        EXPECT_EQ(t.h.ram.r8(turret + aim::hit_timer), c.damages ? 0xFC : 0);
        // A damaging hit uses up the partner link, while an ignored class leaves it in place.
        // Reading a word at hit_partner gives the upper half of the hitter's address.
        EXPECT_EQ(t.h.ram.r16(turret + slot::hit_partner), c.damages ? 0 : hitter >> 16);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_next_mode), c.damages ? (c.hit_class ^ 0x5A) : 1);
        EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), c.damages ? 7 : 0x21);
        EXPECT_EQ(t.h.ram.r8(turret + aim::saved_attr), c.damages ? 0x21 : 7);
        EXPECT_EQ(score_of_player_1(), c.score);
    }
}

TEST(TurretHits, AfterASurvivingHitInFrameNHitsCountAgainFromFrameNPlusFive) {
    TurretRom r;
    FamilyTest t(r);
    put_turret(t.h.ram, 1);
    // The hit pass links the same shot in every frame.
    std::vector<int> hp;
    std::vector<uint8_t> attr;
    // Eleven frames cover two full periods of five: of the hits linked in frames 0 to 10, those in
    // frames 0, 5 and 10 count, taking 10 points down to 7.
    for (int frame = 0; frame <= 10; ++frame) {
        link_hitter(turret, 1, 1);
        t.frame();
        hp.push_back(t.h.ram.r8(turret + slot::hit_points));
        attr.push_back(t.h.ram.r8(turret + slot::sprite_attr));
    }
    EXPECT_EQ(hp, (std::vector<int>{9, 9, 9, 9, 9, 8, 8, 8, 8, 8, 7}));
    // The flash attribute is in place for frame N only, then for frame N + 5.
    EXPECT_EQ(attr,
              (std::vector<uint8_t>{7, 0x21, 0x21, 0x21, 0x21, 7, 0x21, 0x21, 0x21, 0x21, 7}));
    // A hit that leaves exactly 0 does not destroy; the next damaging one does.
    put_turret(t.h.ram, 1, 2);
    // Damage 2 from 2 points gives 0 without a borrow, and the turret lives on. Only when the
    // subtraction passes below zero does the destruction start.
    link_hitter(turret, 2, 2);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r8(turret + aim::destroy_countdown), 0);
    // Ending the immunity by hand lets the next hit count at once. Without this line it would fall
    // into the four ignored frames and the countdown would stay 0.
    t.h.ram.w8(turret + aim::hit_timer, 0);
    link_hitter(turret, 2, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + aim::destroy_countdown), 0xF1);
}

TEST(TurretHits, DestroyedInFrameNTheSlotIsFreedInFrameNPlusFifteen) {
    TurretRom r;
    FamilyTest t(r);
    put_turret(t.h.ram, 1, 1);
    t.h.ram.w8(turret_count, 1);
    // The footprint has to be in the grid before the turret dies, or the later check that it was
    // cleared would pass without proving anything.
    grid_add_object(turret);
    ASSERT_EQ(grid_word_at(200, 300) & 0xFF, 0x5A);
    link_hitter(turret, 1, 2);
    t.frame(); // frame N
    t.h.ram.w32(turret + slot::hit_partner, 0); // the next hit pass clears the partner
    // 0xF1 is -15 as a signed byte. It is set in frame N, and the fifteen frames after that bring
    // it to 0, when the slot is freed.
    EXPECT_EQ(t.h.ram.r8(turret + aim::destroy_countdown), 0xF1);
    EXPECT_EQ(t.h.ram.r8(turret + aim::turret_mode), 4);
    EXPECT_EQ(t.h.ram.r8(turret + slot::flags) & slot_flag::hit_checks, 0);
    EXPECT_EQ(children(wreck_record), 1u);
    EXPECT_EQ(score_of_player_1(), 0x100u);
    for (int n = 1; n <= 14; ++n) {
        t.frame();
        ASSERT_EQ(t.h.ram.r16(turret + slot::handler_id), turret_type) << "frame N + " << n;
    }
    t.frame(); // frame N + 15
    EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r8(turret_count), 0);
    EXPECT_EQ(grid_word_at(200, 300) & 0xFF, 0) << "the footprint is cleared";
    EXPECT_EQ(children(), 1u) << "an unmarked turret spawns nothing more";
}

// Clearing the hit_checks flag does not keep the turret from reading a partner that is still
// linked. One point less 2 wraps to 0xFF, and the second hit makes it 0xFD, with a second wreck
// and a second 0x100 of score. The test above clears the partner after frame N to avoid this.
TEST(TurretHits, APartnerLeftInPlaceAfterTheDestroyingHitIsTakenAgain) {
    TurretRom r;
    FamilyTest t(r);
    put_turret(t.h.ram, 1, 1);
    link_hitter(turret, 1, 2);
    t.frame();
    t.frame(); // the partner stays: its damage is taken again, the countdown starts over
    EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 0xFD);
    EXPECT_EQ(t.h.ram.r8(turret + aim::destroy_countdown), 0xF1);
    EXPECT_EQ(children(wreck_record), 2u);
    EXPECT_EQ(score_of_player_1(), 0x200u);
}

TEST(TurretHits, AMarkedTurretSpawnsItsVariantsRecordUnlessTheVariantIsZeroOrThree) {
    TurretRom r;
    // Variants 2 and 3 name variant A too.
    r.rom.put32(variant_table + 8, 0x02279E).put32(variant_table + 12, 0x02279E);
    FamilyTest t(r);
    struct Case {
        uint8_t variant;
        bool marked;
        uint16_t spawned; // 0 for none
    } cases[] = {{2, true, 0x2920}, {1, true, 0x2910}, {3, true, 0}, {0, true, 0}, {2, false, 0}};
    for (const Case& c : cases) {
        // Emptying all 32 child slots keeps a spawn from an earlier case out of this case's count.
        t.h.ram.fill(child_first, 32 * 0x60, 0);
        put_turret(t.h.ram, 1, 1, c.variant);
        t.h.ram.w8(turret + aim::mark_bits, c.marked ? 0x80 : 0);
        // At 0xFF the countdown is one frame from its end, so a single frame frees the turret. No
        // destroying hit runs, hence no wreck is among the children counted.
        t.h.ram.w8(turret + aim::destroy_countdown, 0xFF);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), 0) << int(c.variant);
        EXPECT_EQ(children(), c.spawned ? 1u : 0u) << int(c.variant);
        if (c.spawned) {
            EXPECT_NE(child_of(c.spawned), 0u);
        }
    }
}

TEST(TurretLevels, VariantByteWrapsSoThatVariant0x41RunsEntryOne) {
    TurretRom r;
    // Entry 0 is made to do nothing so that only entry 1, variant B, can run the set-up. The index
    // is variant * 4 kept as a byte: 0x41 * 4 is 0x104, which wraps to 4, and 0x40 wraps to entry
    // 0.
    r.rom.put32(variant_table, nothing);
    r.rom.put32(variant_table + 8, 0x0DEAD0); // unknown address: nothing runs
    FamilyTest t(r);
    struct Case {
        uint8_t variant;
        bool set_up;
    } cases[] = {{0x00, false}, {0x01, true}, {0x41, true}, {0x40, false}, {0x02, false}};
    for (const Case& c : cases) {
        put_turret(t.h.ram, 0, 10, c.variant);
        t.h.ram.w8(turret + slot::flags, 0);
        t.h.ram.w8(turret_count, 5);
        t.frame();
        SCOPED_TRACE(int(c.variant));
        EXPECT_EQ(t.h.ram.r8(turret_count), c.set_up ? 6 : 5);
        // The word read covers mode and next mode together. 0x0101 means the set-up moved mode 0
        // on to 1, while 0x0001 is just what put_turret wrote.
        EXPECT_EQ(t.h.ram.r16(turret + aim::turret_mode), c.set_up ? 0x0101 : 0x0001);
    }
}

TEST(TurretLevels, SetUpDropsAnEarlierPartnerAndKeepsTheFacingCopy) {
    TurretRom r;
    FamilyTest t(r);
    put_turret(t.h.ram, 0);
    t.h.ram.w8(turret + slot::flags, 0);
    // The saved attribute and the muzzle index are zeroed so that the 7 and 4 checked below must
    // come from the set-up and not from put_turret.
    t.h.ram.w8(turret + aim::saved_attr, 0);
    t.h.ram.w8(turret + aim::muzzle_index, 0);
    t.h.ram.w16(turret + slot::sprite_code, 0x04C9);
    t.h.ram.w8(turret_count, 0xFF);
    // The partner is linked before the set-up runs. Hit points still at 10 after the frame show
    // that the set-up dropped it before the hit steps could take its damage.
    link_hitter(turret, 1, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + slot::flags), 0x60);
    // The facing comes from the low four bits of sprite code 0x04C9, while the copy keeps the 0
    // from the cleared slot.
    EXPECT_EQ(t.h.ram.r8(turret + aim::facing), 9);
    EXPECT_EQ(t.h.ram.r8(turret + aim::facing_copy), 0);
    EXPECT_EQ(t.h.ram.r8(turret + aim::saved_attr), 7);
    EXPECT_EQ(t.h.ram.r8(turret + aim::muzzle_index), 4);
    EXPECT_EQ(t.h.ram.r8(turret_count), 0) << "the count is a byte";
    EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 10) << "the hit steps ran after the set-up";
    EXPECT_EQ(t.h.ram.r16(turret + slot::draw_key), 0x2000 | 300) << "flip bits of 0x21";
    EXPECT_EQ(grid_word_at(200, 300) & 0xFF, 0x5A);
}

// Frames until turret_step leaves `from`, at most `limit`.
int frames_on_step(FamilyTest& t, uint8_t from, int limit) {
    // The frame in which the step changes is counted, so a step that passes on its first call
    // gives 1. The result is -1 if the step is still `from` after `limit` frames.
    for (int n = 1; n <= limit; ++n) {
        t.frame();
        if (t.h.ram.r8(turret + aim::turret_step) != from) return n;
    }
    return -1;
}

TEST(TurretSteps, WaitsLastByTheirEntryValue) {
    TurretRom r;
    r.step(aim_a_steps, 0, 0x022D28);
    r.step(pattern_a_steps, 0, 0x022D7A);
    FamilyTest t(r);
    // The wait in mode 1 goes down by 1 and the one in mode 2 by 2, and both subtract before they
    // test for 0. A start of 0 therefore wraps and lasts 256 or 128 calls, and an odd start in
    // mode 2 passes from 1 to 0xFF and never meets 0.
    struct Case {
        uint8_t mode, wait;
        int calls; // -1: never ends
        uint8_t next_step;
    } cases[] = {{1, 4, 4, 3}, {1, 0, 256, 3}, {1, 1, 1, 3},  {2, 4, 2, 1},
                 {2, 0, 128, 1}, {2, 2, 1, 1}, {2, 3, -1, 0}, {2, 0xFF, -1, 0}};
    for (const Case& c : cases) {
        put_turret(t.h.ram, c.mode);
        t.h.ram.w8(turret + aim::turret_wait, c.wait);
        // The limit has to stay above 256, the longest wait that ends, or that case would look
        // endless.
        int n = frames_on_step(t, 0, 300);
        EXPECT_EQ(n, c.calls) << int(c.mode) << " " << int(c.wait);
        if (c.calls > 0) {
            EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), c.next_step);
        }
    }
}

TEST(TurretSteps, FireOnlyWhileDrawnAndWithAFreeSlot) {
    struct Case {
        bool drawn;
        uint16_t free_slots;
        bool fires;
    } cases[] = {{true, 32, true}, {false, 32, false}, {true, 0, false}};
    for (const Case& c : cases) {
        TurretRom r;
        r.step(pattern_a_steps, 0, 0x022C96);
        // A full pool is built as a pool of one slot, which is then occupied below, rather than as
        // a pool of no slots.
        put_pool(r.rom, child_pool, child_first, c.free_slots ? c.free_slots : 1, 0x60);
        FamilyTest t(r);
        if (!c.free_slots) t.h.ram.w16(child_slot(0), child_type);
        put_turret(t.h.ram, 2);
        t.h.ram.w8(turret + aim::facing, 5);
        t.h.ram.w8(turret + slot::flags, c.drawn ? slot_flag::drawn : 0);
        t.h.ram.w8(group_hit_index, 0);
        // Two frames separate the outcomes. After a shot the step moves on, and the second frame
        // runs a step that does nothing, so the count is 1. Without a shot the step is tried again
        // and counts a second time.
        t.frames(2);
        SCOPED_TRACE(testing::Message() << c.drawn << " " << c.free_slots);
        EXPECT_EQ(t.h.ram.r8(group_hit_index), c.fires ? 1 : 2) << "counted in every call";
        EXPECT_EQ(sounds(0x46), c.fires ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), c.fires ? 1 : 0);
        if (!c.fires) continue;
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_wait), 4);
        uint32_t shot = child_of(0x04C1);
        ASSERT_NE(shot, 0u);
        EXPECT_EQ(t.h.ram.r16(shot + slot::x), 200 + 15) << "the table's offset, not the record's";
        EXPECT_EQ(t.h.ram.r16(shot + slot::y), 300 - 5);
        // The heading is the facing times 0x10, so 5 becomes 0x50.
        EXPECT_EQ(t.h.ram.r8(shot + slot::heading), 0x50);
        EXPECT_EQ(t.h.ram.r8(shot + 0x45), 5);
    }
}

// The aim cycle of each variant: the check jumps to step 4 on a match; the fixed turn goes down
// for variant A and up for variant B, both from the facing copy, then the mode switch.
TEST(TurretSteps, AimCheckJumpsToFourAndTurnWithSwitchRestartsInTheChosenMode) {
    struct Case {
        uint8_t variant;
        uint32_t steps, turn;
        uint8_t turned;
    } cases[] = {{0, aim_a_steps, 0x022BF0, 15}, {1, aim_b_steps, 0x022C06, 1}};
    for (const Case& c : cases) {
        TurretRom r;
        r.step(c.steps, 0, 0x022BCE);
        r.step(c.steps, 1, c.turn);
        FamilyTest t(r);
        SCOPED_TRACE(int(c.variant));
        put_turret(t.h.ram, 1, 10, c.variant);
        t.h.ram.w8(turret + aim::facing, 6);
        t.h.ram.w8(turret + aim::target_facing, 6);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), 4);
        put_turret(t.h.ram, 1, 10, c.variant);
        // put_turret has set the facing back to 0, so target 6 no longer matches and the check
        // goes on to step 1 instead of 4.
        t.h.ram.w8(turret + aim::target_facing, 6);
        t.h.ram.w8(turret + aim::facing_copy, 0);
        t.h.ram.w8(turret + aim::turret_next_mode, 2);
        // The switch must clear the wait. Planting 9 makes the later check for 0 meaningful, since
        // put_turret leaves it at 0 already.
        t.h.ram.w8(turret + aim::turret_wait, 9);
        t.frame(); // no match: step 1
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), 1);
        t.frame(); // the fixed turn from the copy, then the switch
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing), c.turned);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_mode), 2);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_next_mode), 1);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), 0);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_wait), 0);
    }
}

// The aim cycle's first two steps of each variant: the nearest player, then its facing.
TEST(TurretSteps, AimCycleChoosesThePlayerThenAimsAtIt) {
    struct Case {
        uint8_t variant;
        uint32_t steps;
    } cases[] = {{0, aim_a_steps}, {1, aim_b_steps}};
    for (const Case& c : cases) {
        TurretRom r;
        // With the same facing in all 32 entries the result does not depend on the computed angle.
        // This test checks only the order of the steps.
        for (uint32_t i = 0; i < 32; ++i) r.rom.put8(facing_table + i, 10); // facing 10
        r.step(c.steps, 0, 0x022BAA);
        r.step(c.steps, 1, 0x022BBC);
        FamilyTest t(r);
        SCOPED_TRACE(int(c.variant));
        put_turret(t.h.ram, 1, 10, c.variant);
        t.h.ram.w8(players::active_players_mask, 2); // player 2 alone
        t.h.ram.w16(0xFEC680 + slot::handler_id, 8);
        t.h.ram.w16(0xFEC680 + slot::x, 210);
        t.h.ram.w16(0xFEC680 + slot::y, 500);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), 1);
        EXPECT_EQ(t.h.ram.r8(turret + aim::target_player), 8);
        EXPECT_EQ(t.h.ram.r32(turret + slot::link), 0xFEC680u);
        // Still 0 after the first frame: choosing the player does not aim yet, and the facing
        // follows in the next step.
        EXPECT_EQ(t.h.ram.r8(turret + aim::target_facing), 0);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), 2);
        EXPECT_EQ(t.h.ram.r8(turret + aim::target_facing), 10);
    }
}

TEST(TurretSteps, TrackingTurnsOneFacingPerFrameUntilItMatches) {
    struct Case {
        uint8_t variant;
        uint32_t modes, pattern, steps;
    } cases[] = {{0, modes_a, 0x0228E2, pattern_a_steps}, {1, modes_b, 0x02294E, 0x02296E}};
    for (const Case& c : cases) {
        TurretRom r;
        for (uint32_t i = 0; i < 32; ++i) r.rom.put8(facing_table + i, 10); // facing 10
        // This is the entry for mode 2. It repeats what TurretRom wrote for variant A, but for
        // variant B it is needed, since that entry is otherwise unset.
        r.rom.put32(c.modes + 8, c.pattern);
        r.step(c.steps, 0, 0x022B82);
        FamilyTest t(r);
        SCOPED_TRACE(int(c.variant));
        put_turret(t.h.ram, 2, 10, c.variant);
        t.h.ram.w8(turret + aim::facing, 3);
        // From 3 to 10 is seven steps up, which is under half the ring. The eighth frame finds the
        // facings equal and only then leaves the step.
        EXPECT_EQ(frames_on_step(t, 0, 20), 8) << "seven turns, then the match";
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing), 10);
        EXPECT_EQ(t.h.ram.r8(turret + aim::target_facing), 10);
    }
}

// The spin turns up for variant A and down for variant B, one facing a frame, from the copy.
TEST(TurretSteps, ClicksSoundOnceForEveryTurn) {
    struct Case {
        uint8_t variant;
        uint32_t modes, spin, steps, click, turn;
        uint8_t facing;
    } cases[] = {{0, modes_a, 0x0229BA, 0x0229DA, 0x022C62, 0x022C4E, 3},
                 {1, modes_b, 0x022A9E, 0x022ABE, 0x022C30, 0x022C1C, 13}};
    for (const Case& c : cases) {
        TurretRom r;
        // Mode 3 has no entry in TurretRom for either variant, so the spin has to be planted here
        // before put_turret selects that mode.
        r.rom.put32(c.modes + 12, c.spin);
        r.step(c.steps, 0, c.click);
        r.step(c.steps, 1, c.click);
        r.step(c.steps, 2, c.turn);
        FamilyTest t(r);
        SCOPED_TRACE(int(c.variant));
        put_turret(t.h.ram, 3, 10, c.variant);
        t.frames(3);
        // Three frames turn three times, but only the two click steps make sound 0x41; the plain
        // turn in step 2 is silent. Starting from copy 0, variant A ends at 3 and variant B goes
        // 15, 14, 13.
        EXPECT_EQ(sounds(0x41), 2u);
        EXPECT_EQ(t.h.ram.r8(turret + aim::facing), c.facing);
        EXPECT_EQ(t.h.ram.r8(turret + aim::turret_step), 3);
    }
}

} // namespace
