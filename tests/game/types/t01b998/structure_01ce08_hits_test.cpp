// Structure 0x01CE08 under fire: the shot damage step with its cooldown, the gates of the shot
// targets that report to the root, the class hits with a cooldown and under the allowance, the
// hidden parts and the lift of a tally target, each run through group 2's real runner.
#include <algorithm>

#include "tests/game/types/t01b998/fixture.h"
#include "tests/support/routine_stand_ins.h"

using namespace t01b998_test;

namespace {

// The tests place their own parts in the two lowest slots. In the tests whose spawns run from the
// last slot down, slots 23, 22 and 21 of the pool are therefore free to be checked as spawned
// parts.
constexpr uint32_t root = pool_slot(0);
constexpr uint32_t piece = pool_slot(1);

// --- shot damage ---------------------------------------------------------------------------

TEST(Structure01CE08Shots, DamageAgainstHitPointsFrameByFrame) {
    struct Case {
        const char* name;
        uint8_t hit_points, hit_class, damage;
        int destroyed_frame; // 0: never within nine frames
        uint8_t points_after_frame_1;
        uint32_t hit_sounds; // sound 0x30 over the frames up to the end
    } cases[] = {
        {"damage equal to the points leaves 0, the next hit destroys", 3, 1, 3, 5, 0, 2},
        {"damage above the points destroys at once", 3, 1, 4, 1, 0xFF, 1},
        {"one point a hit: frames 1, 5 and 9", 10, 1, 1, 0, 9, 3},
        {"damage 0 still counts as a hit", 3, 2, 0, 0, 3, 3},
        {"a hitter of class 0 does nothing", 3, 0, 9, 0, 3, 0},
    };
    for (const Case& c : cases) {
        StructureRom r;
        r.ce08_state(0x40, 0x01DCCC);
        r.ce08_state(0xC0, 0x01CE28);
        StructureTest t(r);
        put_part(root, ce08_type, 0x40, c.hit_points);
        // Four bits set, so that the expected 0x0E shows that exactly bit 0 was cleared.
        t.h.ram.w8(root + 0x44, 0x0F);
        t.h.ram.w16(root + slot::flash_source, 0x1A7);
        t.h.ram.w16(root + slot::sprite_code, 0x150);
        // The attribute's 0x20 must survive into the draw key of a destroyed part: its word masked
        // with 0x6000 gives 0x2000, and with 0x0FFF or-ed in that is the 0x2FFF expected below.
        t.h.ram.w8(root + slot::sprite_attr, 0x20);
        int destroyed = 0;
        for (int f = 1; f <= 9 && !destroyed; ++f) {
            // A new contact is linked before each frame, so the cooldown alone decides which
            // frames count. Without this the cases that need a second or third hit would rest on
            // what the routine leaves in the partner field.
            link_hitter(root, c.hit_class, c.damage);
            t.frame();
            if (f == 1) {
                EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), c.points_after_frame_1) << c.name;
            }
            // Leaving state 0x40 is the sign of destruction. The loop ends in that frame, so the
            // checks below see the part just as the destroying shot left it and the sound count
            // includes no later frame.
            if (t.h.ram.r16(root + slot::state) != 0x40) destroyed = f;
        }
        EXPECT_EQ(destroyed, c.destroyed_frame) << c.name;
        EXPECT_EQ(sounds(0x30), c.hit_sounds) << c.name;
        // A hitter of class 0 must not even start the cooldown. Unchanged points alone would not
        // show this, since damage 0 leaves the points unchanged too and still counts as a hit.
        if (c.hit_class == 0) { EXPECT_EQ(t.h.ram.r16(root + slot::hit_cooldown), 0) << c.name; }
        if (!destroyed) continue;
        EXPECT_EQ(t.h.ram.r16(root + slot::state), 0xC0) << c.name;
        EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 0x151) << c.name;
        EXPECT_EQ(t.h.ram.r16(root + slot::countdown), 1) << c.name;
        // The flash source was 0x1A7, so a flash code of 0 shows that the destroying shot leaves
        // no flash up, unlike a shot the part survives.
        EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), 0) << c.name;
        EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x2FFF) << c.name;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), 0x0E) << c.name;
        // The root's mask byte at 0x44 is also copied to the global piece mask, and both must
        // agree after the bit is cleared.
        EXPECT_EQ(ram_read8(structure::structure_piece_mask), 0x0E) << c.name;
        EXPECT_TRUE(palette_shows(0xC020)) << c.name;
        EXPECT_EQ(sounds(0x3E), 1u) << c.name;
    }
}

TEST(Structure01CE08Shots, FlashShowsForFourFramesAndTheCooldownRunsOnlyWhileDrawn) {
    StructureRom r;
    r.ce08_state(0x40, 0x01DCCC);
    StructureTest t(r);
    put_part(root, ce08_type, 0x40, 9);
    t.h.ram.w16(root + slot::flash_source, 0x1A9);
    link_hitter(root, 1, 1);
    t.frame(); // frame F: the hit
    // The partner is removed so that no second contact can restart the cooldown and the flash
    // while their length is being measured.
    t.h.ram.w32(root + slot::hit_partner, 0);
    for (int f = 1; f <= 3; ++f) {
        // Read before the frame is run, so the three passes look at the end of frames F, F + 1 and
        // F + 2. The check after the loop adds F + 3.
        EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), 0x1A9) << f;
        t.frame();
    }
    EXPECT_EQ(t.h.ram.r16(root + slot::hit_cooldown), 0);
    EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), 0x1A9); // still up in frame F + 3
    t.frame();                                              // F + 4 clears it
    EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), 0);
    // A hit, then off screen: the cooldown stays where it was.
    link_hitter(root, 1, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::hit_cooldown), 3);
    // Clearing the flags takes the part off the screen while its hitter stays linked. Five frames
    // would be more than enough to run down a cooldown of 3, so finding 3 afterwards shows that it
    // was held, not merely slow.
    t.h.ram.w8(root + slot::flags, 0);
    for (int f = 0; f < 5; ++f) t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::hit_cooldown), 3);
    // Two counted hits of one point each take 9 to 7. A third contact during the five frames off
    // screen would have left 6.
    EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), 7);
}

// Two separate gates are checked. Being off screen stops 0x01DCCC and 0x01E26C, and the suspend
// flag stops 0x01E478, 0x01E4A8, 0x01E4DC and 0x01E510 but not 0x01DCCC, 0x01E26C or 0x01E63E. A
// routine moved to a shared damage step must keep its own gate.
TEST(Structure01CE08Shots, GatesOfTheReportingTargets) {
    struct Case {
        uint32_t routine;
        bool drawn, suspended, damaged;
    } cases[] = {
        {0x01DCCC, false, false, false}, {0x01E26C, false, false, false},
        {0x01E478, true, true, false},   {0x01E4A8, true, true, false},
        {0x01E4DC, true, true, false},   {0x01E510, true, true, false},
        {0x01E478, true, false, true},   {0x01E510, true, false, true},
        {0x01DCCC, true, true, true},    {0x01E26C, true, true, true},
        {0x01E63E, true, true, true},
    };
    for (const Case& c : cases) {
        StructureRom r;
        r.ce08_state(0x00, 0x01CE28);
        r.ce08_state(0x40, c.routine);
        StructureTest t(r);
        put_part(root, ce08_type, 0x00);
        t.h.ram.w8(root + 0x44, 0x0F);
        put_part(piece, ce08_type, 0x40, 5);
        t.h.ram.w32(piece + slot::link, root);
        if (!c.drawn) t.h.ram.w8(piece + slot::flags, 0);
        // Written in both directions for every case, so that a suspended case cannot carry over
        // into the next one.
        ram_write16(structure::hits_suspended, c.suspended ? 1 : 0);
        link_hitter(piece, 1, 2);
        t.frame();
        // A shot that passes takes 5 points to 3 and sets the cooldown to 3. A blocked one must
        // leave both fields alone, so the gate has to come before the cooldown is set.
        EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), c.damaged ? 3 : 5) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(piece + slot::hit_cooldown), c.damaged ? 3 : 0)
            << std::hex << c.routine;
    }
}

// Each routine clears one fixed bit of the root's mask, from bit 0 to bit 3: 0x1F becomes 0x1E,
// 0x1D, 0x1B or 0x17. In the rows that clear bit 0 the target is the root itself. In the others it
// is a piece that reaches the root through its link.
TEST(Structure01CE08Shots, EachReportingTargetClearsItsBitAndShowsItsColours) {
    struct Case {
        uint32_t routine;
        uint16_t group;
        uint32_t sparse; // sparse list applied with mode 4, or 0
        uint8_t root_mask_after, own_mask_after;
        bool copies;
    } cases[] = {
        {0x01DCCC, 0xC020, 0, 0x1E, 0x1E, true},  {0x01DCFA, 0xC025, 0, 0x1D, 0, true},
        {0x01DD2C, 0xC02A, 0, 0x1B, 0, true},     {0x01DD5E, 0xC030, 0, 0x17, 0, true},
        {0x01E26C, 0xC070, 0, 0x1E, 0x1E, false}, {0x01E292, 0xC075, 0, 0x1D, 0, false},
        {0x01E2BC, 0xC07A, 0, 0x1B, 0, false},    {0x01E372, 0xC060, 0, 0x1E, 0x1E, false},
        {0x01E398, 0xC065, 0, 0x1D, 0, false},    {0x01E3C2, 0xC06A, 0, 0x1B, 0, false},
        {0x01E478, 0xC080, 0, 0x1E, 0x1E, false}, {0x01E4A8, 0xC085, 0, 0x1D, 0, false},
        {0x01E4DC, 0xC08A, 0, 0x1B, 0, false},    {0x01E510, 0xC090, 0, 0x17, 0, false},
        {0x01E608, 0xC0C5, 0x01E63A, 0x1E, 0x1E, false},
        {0x01E63E, 0xC0CA, 0x01E674, 0x1D, 0, false},
        {0x01E678, 0xC0D0, 0x01E6AE, 0x1B, 0, false},
    };
    for (const Case& c : cases) {
        StructureRom r;
        r.ce08_state(0x00, 0x01CE28);
        r.ce08_state(0x40, c.routine);
        r.ce08_state(0xC0, 0x01CE28);
        if (c.sparse) r.rom.put16(c.sparse, 0x0040).put16(c.sparse + 2, 0x8000);
        StructureTest t(r);
        // A nonzero own mask marks the routines run on the root. For the rest the root idles in
        // state 0 and the piece takes the shot.
        bool own = c.own_mask_after != 0;
        uint32_t part = own ? root : piece;
        // One point against damage 2 borrows at once, so a single frame is enough to reach the
        // destruction path.
        put_part(root, ce08_type, own ? 0x40 : 0x00, 1);
        t.h.ram.w8(root + 0x44, 0x1F);
        if (!own) {
            put_part(piece, ce08_type, 0x40, 1);
            t.h.ram.w32(piece + slot::link, root);
        }
        // The value 0xAA cannot come from clearing a bit of 0x1F. It therefore tells a routine
        // that copies the root's mask to the global byte from one that leaves that byte alone.
        ram_write8(structure::structure_piece_mask, 0xAA);
        link_hitter(part, 1, 2);
        t.frame();
        const char* name = m68k_registry_name(c.routine);
        EXPECT_EQ(t.h.ram.r16(part + slot::state), 0xC0) << name;
        EXPECT_EQ(t.h.ram.r8(root + 0x44), c.root_mask_after) << name;
        if (!own) {
            EXPECT_EQ(t.h.ram.r8(piece + 0x44), 0) << name << ": a piece leaves its own byte";
        }
        EXPECT_TRUE(palette_shows(c.group)) << name;
        // Mode 4 is list 2: the sparse list's first colour is entry 0x40 of list 2.
        if (c.sparse) { EXPECT_EQ(bus_read32(0x380A00 + 4 * 0x40), 2u << 16 | 0x40) << name; }
        EXPECT_EQ(ram_read8(structure::structure_piece_mask), c.copies ? c.root_mask_after : 0xAA)
            << name;
    }
}

TEST(Structure01CE08Shots, DelayedTargetsWaitTheirCountdownThenTakeShots) {
    for (auto [routine, sprite] : {std::pair<uint32_t, uint16_t>{0x01DC2A, 406}, {0x01E0A4, 412}}) {
        StructureRom r;
        r.ce08_state(0x40, routine);
        r.ce08_state(0xC0, 0x01CE28);
        r.rom.put16(0x01E0DE + 2, 0x0033).put16(0x01E0DE + 4, 0x0044);
        StructureTest t(r);
        // With 0 points the first shot that is let through borrows and destroys. Any shot accepted
        // during the wait would thus show up at once as a changed state and sprite code.
        put_part(root, ce08_type, 0x40, 0);
        // A countdown of 5 covers five whole frames. The sprite code stays 0 through them, and the
        // sixth frame is the first in which a contact counts.
        t.h.ram.w16(root + slot::countdown, 5);
        t.h.ram.w16(root + slot::y, 0x1234);
        for (int f = 1; f <= 5; ++f) {
            link_hitter(root, 1, 1);
            t.frame();
            ASSERT_EQ(t.h.ram.r16(root + slot::sprite_code), 0) << routine << " frame " << f;
        }
        // The draw key is the y position cut to its low 12 bits, 0x1234 to 0x0234, with no
        // priority bits because the attribute is 0 here.
        if (routine == 0x01DC2A) { EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0234); }
        else EXPECT_EQ(t.h.ram.r8(root + slot::sprite_attr), 0x33); // phase 10: entry 2
        link_hitter(root, 1, 1);
        t.frame(); // the sixth frame: the first damage check
        EXPECT_EQ(t.h.ram.r16(root + slot::countdown), 1) << "the destroying shot's countdown";
        EXPECT_EQ(t.h.ram.r16(root + slot::state), 0xC0) << routine;
        // The sixth frame both sets the routine's own sprite code and takes the shot, which raises
        // the code by one: 406 to 407, or 412 to 413.
        EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), sprite + 1) << routine;
    }
}

// --- class hits ------------------------------------------------------------------------

TEST(Structure01CE08ClassHits, CooldownStatesCountByTheClassBits) {
    struct Case {
        uint32_t routine;
        uint8_t hit_class;
        bool counts;
        uint16_t hit_group, gone_group;
    } cases[] = {
        {0x01DAF6, 6, true, 0x80D5, 0x40D5},  {0x01DAF6, 5, false, 0x80D5, 0x40D5},
        {0x01DAF6, 2, true, 0x80D5, 0x40D5},  {0x01DAF6, 3, true, 0x80D5, 0x40D5},
        {0x01DAF6, 7, true, 0x80D5, 0x40D5},  {0x01DAF6, 1, false, 0x80D5, 0x40D5},
        {0x01DAF6, 4, false, 0x80D5, 0x40D5}, {0x01DB5C, 6, true, 0x80E0, 0x40E0},
        {0x01DB5C, 4, false, 0x80E0, 0x40E0}, {0x01DB5C, 2, true, 0x80E0, 0x40E0},
    };
    for (const Case& c : cases) {
        StructureRom r;
        r.ce08_state(0x40, c.routine);
        StructureTest t(r);
        put_part(root, ce08_type, 0x40, 1);
        // Frame 1 takes the only point and sets the cooldown to 15. Frames 2 to 16 run it down to
        // 0, so frame 17 is the first that can count again, and its borrow from 0 frees the slot.
        for (int f = 1; f <= 17; ++f) {
            link_hitter(root, c.hit_class, 9);
            t.frame();
            if (f == 1) {
                EXPECT_EQ(t.h.ram.r16(root + slot::hit_cooldown), c.counts ? 15 : 0) << c.routine;
                EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), c.counts ? 0 : 1) << c.routine;
                EXPECT_EQ(palette_shows(c.hit_group), c.counts) << c.routine;
                EXPECT_EQ(sounds(0x3E), c.counts ? 1u : 0u) << c.routine;
                // Index 1 pays 0x100 for the first hit. Index 2 adds 0x200 for the one in frame
                // 17, which gives the 0x300 checked after the loop.
                EXPECT_EQ(score_of_player_1(), c.counts ? 0x100u : 0u) << c.routine;
                EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), 0) << c.routine;
            }
        }
        // Frame 17 found the cooldown run out: the hit that finds no points frees the slot.
        EXPECT_EQ(t.h.ram.r16(root + slot::handler_id), c.counts ? 0 : ce08_type) << c.routine;
        EXPECT_EQ(palette_shows(c.gone_group), c.counts) << c.routine;
        if (c.counts) { EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0FFF) << c.routine; }
        if (c.counts) { EXPECT_EQ(score_of_player_1(), 0x300u) << "indices 1 and 2"; }
    }
}

// Here the whole class is compared as a number, from 2 up to but not including 4. Class 6
// therefore fails, although its bit 1 is set and the cooldown states accept it.
TEST(Structure01CE08ClassHits, AllowanceSpentPerContactAndOnlyFullClassesTwoAndThreeCount) {
    struct Case {
        uint8_t hit_class;
        bool counts;
    } cases[] = {
        {0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {6, false}, {0x0C, false}};
    for (const Case& c : cases) {
        StructureRom r;
        r.ce08_state(0x40, 0x01D270);
        StructureTest t(r);
        put_part(root, ce08_type, 0x40, 3);
        // For these targets the heading byte holds the allowance, the number of contacts still to
        // be looked at. It is taken down before the class is tested, so a contact that does not
        // count uses it up as well.
        t.h.ram.w8(root + slot::heading, 1);
        link_hitter(root, c.hit_class, 9);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(root + slot::heading), 0) << int(c.hit_class);
        EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), c.counts ? 2 : 3) << int(c.hit_class);
        EXPECT_EQ(sounds(0x62), c.counts ? 1u : 0u) << int(c.hit_class);
        // The allowance is spent: a class 2 contact next frame is ignored too.
        link_hitter(root, 2, 9);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), c.counts ? 2 : 3) << int(c.hit_class);
    }
}

TEST(Structure01CE08ClassHits, ScoreStepThreePaysFourThenFiveAndStaysAtFour) {
    StructureRom r;
    r.ce08_state(0x40, 0x01D270);
    StructureTest t(r);
    put_part(root, ce08_type, 0x40, 9);
    t.h.ram.w8(root + slot::heading, 5);
    // The step at 0x38 is raised first and then used as the score index, and only the stored value
    // is capped. From 3 the first hit pays index 4. The second raises the stored 4 to 5, pays
    // index 5 and stores 4 again, so every later hit would pay index 5.
    t.h.ram.w16(root + 0x38, 3);
    link_hitter(root, 2, 1);
    t.frame();
    EXPECT_EQ(score_of_player_1(), 0x400u);
    EXPECT_EQ(t.h.ram.r16(root + 0x38), 4);
    t.frame(); // no cooldown: the partner counts again
    EXPECT_EQ(score_of_player_1(), 0x900u);
    EXPECT_EQ(t.h.ram.r16(root + 0x38), 4);
}

// The column build places a tally target; once armed and given an allowance, its fifth counted
// hit lifts it.
TEST(Structure01CE08ClassHits, FourPointTallyTargetLiftsOnCountedHitFive) {
    StructureRom r;
    r.ce08_state(0x00, 0x01D52E);
    r.ce08_state(0x20, 0x01D24A);
    r.ce08_state(0x24, 0x01D270);
    r.ce08_state(0xA0, 0x01CE28);
    r.ce08_state(0xA4, 0x01CE28);
    r.ce08_state(0xA8, 0x01CE28);
    r.ce08_state(0x120, 0x01CE28);
    StructureTest t(r);
    put_part(root, ce08_type, 0x00, 5, 300, 400);
    // One frame is enough for build and set-up: the root in slot 0 is walked before the high slots
    // its spawns take, so the target runs its first state in the same walk.
    t.frame();
    // Spawned from the last slot down: the target, then the two pieces.
    uint32_t target = pool_slot(23), p1 = pool_slot(22), p2 = pool_slot(21);
    // The target stands 4 right of and 160 below the root at 300, 400. The two pieces follow at
    // steps of 32, at y 432 and 464.
    EXPECT_EQ(t.h.ram.r16(target + slot::x), 404);
    EXPECT_EQ(t.h.ram.r16(target + slot::y), 560);
    EXPECT_EQ(t.h.ram.r8(target + slot::hit_points), 4);
    EXPECT_EQ(t.h.ram.r32(target + slot::link), root);
    EXPECT_EQ(t.h.ram.r16(target + slot::state), 0x24) << "set up in the same walk";
    EXPECT_EQ(t.h.ram.r8(target + slot::hit_class), 0x0C);
    EXPECT_EQ(t.h.ram.r16(target + slot::sprite_code), 0x57);
    EXPECT_EQ(t.h.ram.r8(target + slot::heading), 0);
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0xA0);
    EXPECT_EQ(t.h.ram.r16(root + 0x46), 0x2002);
    EXPECT_EQ(t.h.ram.r16(p1 + slot::y), 432);
    EXPECT_EQ(t.h.ram.r16(p2 + slot::y), 464);
    EXPECT_EQ(t.h.ram.r16(p1 + slot::x), 300);
    EXPECT_EQ(t.h.ram.r16(p1 + slot::sprite_code), 0x0111) << "columns keep the record's sprite";
    EXPECT_EQ(t.h.ram.r16(p1 + slot::draw_key), 432);
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(300, 400)), 0) << "columns stamp no footprint";
    EXPECT_EQ(t.h.ram.r16(grid_cell_of(300, 432)), 0);
    // The target leaves its set-up with an allowance of 0, which would make it ignore every
    // contact. Ten is more than the five hits need, so the points decide the lift and not the
    // allowance.
    t.h.ram.w8(target + slot::heading, 10);
    for (int hit = 1; hit <= 4; ++hit) {
        link_hitter(target, 2, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(target + slot::hit_points), 4 - hit) << hit;
        EXPECT_EQ(t.h.ram.r16(target + slot::state), 0x24) << hit;
    }
    // Nonzero flags are planted just before the last hit, so that the 0 read afterwards must have
    // been written by the lift.
    t.h.ram.w8(target + slot::flags, 0x23);
    link_hitter(target, 2, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(target + slot::state), 0x120);
    EXPECT_EQ(t.h.ram.r8(target + slot::flags), 0);
    EXPECT_EQ(t.h.ram.r8(target + slot::sprite_attr) & 0x40, 0x40);
    // The lift gives 0x38 a second use: until now it held the score step, and from here it keeps
    // the y position to come back to. The target itself rises by 24, from 560 to 536.
    EXPECT_EQ(t.h.ram.r16(target + 0x38), 560);
    EXPECT_EQ(t.h.ram.r16(target + slot::y), 536);
    // The score is in decimal digits: 100, 200, 300, 400 and 500 add up to 1500, read as 0x1500. A
    // plain binary sum of the same awards would be 0xF00.
    EXPECT_EQ(score_of_player_1(), 0x1500u) << "indices 1, 2, 3, 4 and 5";
}

TEST(Structure01CE08ClassHits, SettleSinksBackThenMovesOnWhenTheListWraps) {
    StructureRom r;
    r.ce08_state(0x120, 0x01D1F2);
    r.rom.put16(0x01D22A, 0x0A01).put16(0x01D22C, 0x0A02).put16(0x01D22E, 0);
    StructureTest t(r);
    put_part(root, ce08_type, 0x120, 1, 200, 76);
    // 0x38 holds the resting y that a lift has stored there. The root starts 4 pixels above it and
    // sinks one pixel a call, hence the limit of 4 in the last check.
    t.h.ram.w16(root + 0x38, 80);
    t.h.ram.w16(root + slot::flash_code, 0x77);
    // The frame count is capped at 20, so a list that does not wrap fails the state check instead
    // of hanging the test.
    int frames = 0;
    while (t.h.ram.r16(root + slot::state) == 0x120 && frames < 20) t.frame(), ++frames;
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x124);
    EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 0xEB7);
    EXPECT_EQ(t.h.ram.r16(root + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r16(root + slot::y), uint16_t(76 + std::min(frames, 4)));
}

// The list 0x0A01, 0x0A02, 0 with reload 1 from a timer and index of 0: the timer runs out in
// the sprite-code step of every call, so call 1 shows 0x0A01, call 2 shows 0x0A02 and call 3
// reads the terminator and starts the list over. Only that call moves on; the two before it
// sink the root by a pixel each (76 to 78) and keep the state, and the third sinks it to 79.
TEST(Structure01CE08ClassHits, SettleMovesOnOnlyInTheCallInWhichTheListWraps) {
    StructureRom r;
    r.ce08_state(0x120, 0x01D1F2);
    r.rom.put16(0x01D22A, 0x0A01).put16(0x01D22C, 0x0A02).put16(0x01D22E, 0);
    StructureTest t(r);
    put_part(root, ce08_type, 0x120, 1, 200, 76);
    // The resting y of 80 lies one pixel beyond what three calls can reach from 76. The change of
    // state can therefore not come from arriving there.
    t.h.ram.w16(root + 0x38, 80);
    const uint16_t shown[2] = {0x0A01, 0x0A02};
    for (int call = 1; call <= 2; ++call) {
        t.frame();
        EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x120) << call;
        EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), shown[call - 1]) << call;
        EXPECT_EQ(t.h.ram.r16(root + slot::y), 76 + call) << call;
    }
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x124);
    EXPECT_EQ(t.h.ram.r16(root + slot::sprite_code), 0xEB7);
    EXPECT_EQ(t.h.ram.r16(root + slot::y), 79);
}

// The hand-over once the pieces are gone (0x01DE10), called as its routine: tst.b $44(a0) 12;
// bne.s taken 10 and rts 16 while a piece stands; else bne.s not taken 8, jsr set_draw_key_max
// 20 (move.w $14(a0),d7 12; andi.w #$6000,d7 8; ori.w #$FFF,d7 8; move.w d7,$12(a0) 12; rts
// 16), clr.w (a0) 12, cmpi.b #$FF,$25(a0) 16 and, for an allowance of 0xFF, beq.s taken 10
// and rts 16: no follow-up.
TEST(Structure01CE08ClassHits, TheHandOverSkipsItsFollowUpThroughBeqOnAnAllowanceOf0xFF) {
    struct Case {
        uint8_t mask;
        bool freed;
        uint32_t cycles;
    } cases[] = {{0x01, false, 12 + 10 + 16},
                 {0x00, true, 12 + 8 + 20 + (12 + 8 + 8 + 12 + 16) + 12 + 16 + 10 + 16}};
    // The lookup below needs a built registry, and a null return means that the build reported no
    // error.
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        StructureRom r;
        StructureTest t(r);
        put_part(root, ce08_type, 0x40, 1, 200, 76);
        t.h.ram.w8(root + 0x44, c.mask);
        t.h.ram.w8(root + slot::heading, 0xFF);
        M68kRegs regs{};
        regs.a[0] = root;
        // Counting starts after the memory set-up, so only the routine's own cycles are compared.
        t.h.mark();
        m68k_registry_lookup(0x01DE10)(regs);
        EXPECT_EQ(t.h.cycles(), c.cycles) << int(c.mask);
        EXPECT_EQ(t.h.ram.r16(root) == 0, c.freed);
    }
}

// The tally of a class-2 contact (0x01D270) called as its routine, score step s raised to s + 1:
// tst.w $18(a0) 12; beq.s not taken 8; tst.b $25(a0) 12; beq.s not taken 8; subq.b #1,$25(a0)
// 16; movea.l $18(a0),a1 16; move.b 6(a1),d0 12; cmpi.b #2,d0 8; bcs.s not taken 8; cmpi.b
// #4,d0 8; bcc.s not taken 8; moveq #$62,d0 4; jsr request_sound 20; addq.w #1,$38(a0) 16;
// move.w $38(a0),d0 12; jsr award_score_by_index 20; cmpi.w #4,$38(a0) 16; below the cap bcs.s
// taken 10, at it or over bcs.s not taken 8 and move.w #4,$38(a0) 16; subq.b #1,$11(a0) 16;
// bcc.s taken 10; rts 16. The two services' own times are probed on a fresh board of the same.
TEST(Structure01CE08ClassHits, TheScoreStepCapBranchesOnTheCarryOfItsCompare) {
    // The fixed cost is 204 cycles up to and including the compare with 4, and 42 after the cap.
    // Step 2 thus costs 256 plus the services, and steps 3 and 6 cost 270 plus the services.
    constexpr uint32_t before = 12 + 8 + 12 + 8 + 16 + 16 + 12 + 8 + 8 + 8 + 8 + 4 + 20 + 16 +
                                12 + 20 + 16;
    constexpr uint32_t after = 16 + 10 + 16;
    struct Case {
        uint16_t step; // before the raise
        uint32_t cap;
        uint16_t stored;
    } cases[] = {{2, 10, 3}, {3, 8 + 16, 4}, {6, 8 + 16, 4}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        uint64_t services = 0;
        // The probe pass must run first, because the second pass adds the service time it
        // measured. Each pass builds its own board, so both start from the same sound and score
        // state.
        for (bool probe : {true, false}) {
            StructureRom r;
            StructureTest t(r);
            put_part(root, ce08_type, 0x40, 9);
            t.h.ram.w8(root + slot::heading, 5);
            t.h.ram.w16(root + 0x38, c.step);
            link_hitter(root, 2, 1);
            M68kRegs regs{};
            regs.a[0] = root;
            t.h.mark();
            if (probe) {
                uint32_t d0 = 0x62;
                request_sound(d0);
                // The award is probed with the raised step, as the routine reads 0x38 after its
                // increment and before the cap. Another index could cost a different time.
                d0 = uint16_t(c.step + 1);
                uint32_t d3 = 0;
                award_score_by_index(d0, d3, root);
                services = t.h.cycles();
                continue;
            }
            m68k_registry_lookup(0x01D270)(regs);
            EXPECT_EQ(t.h.cycles(), before + services + c.cap + after) << c.step;
            EXPECT_EQ(t.h.ram.r16(root + 0x38), c.stored) << c.step;
            // The last subtraction takes one point, 9 to 8, without a borrow. That is what selects
            // the taken branch counted in the closing sum.
            EXPECT_EQ(t.h.ram.r8(root + slot::hit_points), 8) << c.step;
        }
    }
}

// --- hidden parts ----------------------------------------------------------------------

TEST(Structure01CE08Hidden, BonusTargetCountsEveryFrameAndPaysOnTheThird) {
    StructureRom r;
    r.ce08_state(0x40, 0x01DEF0);
    r.ce08_state(0x38, 0x01CE28);
    StructureTest t(r);
    // One hit point does not limit this target: three contacts are counted in the word at 0x32,
    // and the third one decides.
    put_part(root, ce08_type, 0x40, 1);
    t.h.ram.w8(root + slot::heading, 5);
    t.h.ram.w16(root + slot::flash_source, 0x1A8);
    // An ordinary draw key is planted, so that 0x0FFF after the first frame must have been written
    // by the routine.
    t.h.ram.w16(root + slot::draw_key, 0x0123);
    for (int f = 1; f <= 3; ++f) {
        // The contacts come in three successive frames and all count, so no cooldown lies between
        // them. Each one takes the allowance down, from 5 to 2.
        link_hitter(root, 3, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(root + slot::draw_key), 0x0FFF) << f;
    }
    EXPECT_EQ(t.h.ram.r8(root + slot::heading), 2);
    EXPECT_EQ(t.h.ram.r16(root + slot::flash_source), 0x1A8 + 48);
    EXPECT_EQ(t.h.ram.r16(root + 0x32), 3);
    // Two sounds for three counted hits: the third takes the paying path and does not request
    // 0x62.
    EXPECT_EQ(sounds(0x62), 2u);
    EXPECT_EQ(score_of_player_1(), 0x100u + 0x200u + 0x500u) << "indices 1, 2, then 0x0500";
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x38);
    // Rewards from the last slot down: 0x2F60, then 0x3640 with its state's low byte 0x20.
    EXPECT_EQ(t.h.ram.r16(pool_slot(23) + slot::sprite_code), 0x0333);
    EXPECT_EQ(t.h.ram.r16(pool_slot(22) + slot::sprite_code), 0x0444);
    EXPECT_EQ(t.h.ram.r16(pool_slot(22) + slot::state), 0x0020);
}

TEST(Structure01CE08Hidden, ContactsSpendTheAllowanceWhateverTheirClass) {
    struct Case {
        uint32_t routine;
        uint8_t hit_class, allowance;
        bool counts;
    } cases[] = {
        {0x01DEF0, 1, 1, false}, {0x01DEF0, 4, 1, false}, {0x01DEF0, 2, 1, true},
        {0x01DEF0, 3, 0, false}, {0x01DF62, 1, 2, false}, {0x01DF62, 6, 2, false},
        {0x01DF62, 3, 2, true},  {0x01DF62, 2, 0, false},
    };
    for (const Case& c : cases) {
        StructureRom r(24, 16, false);
        r.ce08_state(0x00, 0x01CE28);
        r.ce08_state(0x40, c.routine);
        StructureTest t(r);
        put_part(root, ce08_type, 0x00);
        put_part(piece, ce08_type, 0x40, 1);
        t.h.ram.w32(piece + slot::link, root);
        t.h.ram.w8(piece + slot::heading, c.allowance);
        link_hitter(piece, c.hit_class, 1);
        t.frame();
        // An allowance of 0 must stay 0. Taking it down without a test first would wrap it to 0xFF
        // and open the target to 255 more contacts.
        EXPECT_EQ(t.h.ram.r8(piece + slot::heading), c.allowance ? c.allowance - 1 : 0)
            << c.routine;
        EXPECT_EQ(t.h.ram.r16(piece + 0x32), c.counts ? 1 : 0) << c.routine << int(c.hit_class);
        EXPECT_EQ(sounds(0x62), c.counts ? 1u : 0u) << c.routine << int(c.hit_class);
        EXPECT_EQ(t.h.ram.r16(piece + slot::draw_key), 0x0FFF) << "hidden in every frame";
    }
}

TEST(Structure01CE08Hidden, BonusTargetWithAFullRewardPoolStillMovesOn) {
    // The single free slot goes to the first reward, so the request for the second one fails. The
    // state change must not depend on that request.
    StructureRom r(2); // the root and one free slot
    r.ce08_state(0x40, 0x01DEF0);
    r.ce08_state(0x38, 0x01CE28);
    StructureTest t(r);
    put_part(root, ce08_type, 0x40, 1);
    t.h.ram.w8(root + slot::heading, 5);
    // Two hits are already on the count, so one contact reaches the payout.
    t.h.ram.w16(root + 0x32, 2);
    link_hitter(root, 2, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(root + slot::state), 0x38);
    EXPECT_EQ(t.h.ram.r16(pool_slot(1) + slot::sprite_code), 0x0333);
    EXPECT_EQ(t.h.ram.r16(pool_slot(1) + slot::state), 0) << "no byte through a missing slot";
}

// These pieces keep their count on the root, in the word at 0x34 reached through the link, where
// the bonus target counts in its own 0x32. The score index is the raised count plus 2, so counts
// 1, 2 and 3 pay indices 3, 4 and 5.
TEST(Structure01CE08Hidden, TallyPiecesRaiseTheRootAndLiftOnTheThird) {
    for (uint32_t routine : {0x01DF62u, 0x01DFF8u}) {
        StructureRom r(24, 16, false);
        r.ce08_state(0x00, 0x01CE28);
        r.ce08_state(0x40, routine);
        r.ce08_state(0x120, 0x01CE28);
        StructureTest t(r);
        put_part(root, ce08_type, 0x00);
        put_part(piece, ce08_type, 0x40, 1, 250, 300);
        t.h.ram.w32(piece + slot::link, root);
        // The allowance matches the three hits exactly, so the last contact still has to count
        // when it takes the allowance to 0.
        t.h.ram.w8(piece + slot::heading, 3);
        for (int f = 1; f <= 3; ++f) {
            link_hitter(piece, 2, 1);
            t.frame();
            EXPECT_EQ(t.h.ram.r16(root + 0x34), f) << routine;
            // Each counted hit spawns a reward 48 pixels further down (forwards from slot 0).
            EXPECT_EQ(t.h.ram.r16(other_slot(f - 1) + slot::y), 348) << routine;
        }
        EXPECT_EQ(score_of_player_1(), 0x1200u) << "indices 3, 4 and 5";
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x120);
        EXPECT_EQ(t.h.ram.r16(piece + slot::flash_source), 0x3FFF);
        // The lift is the same as the column target's: y rises by 24, from 300 to 276, and 0x38
        // keeps the 300 to return to.
        EXPECT_EQ(t.h.ram.r16(piece + slot::y), 276);
        EXPECT_EQ(t.h.ram.r16(piece + 0x38), 300);
    }
}

} // namespace
