// The enemy type 0x0512F8 on a planted state table, per-contact table and spawn records: the
// score target's contacts and settle, the body and parts' hit step and periodic release, the
// body's wait and the releaser's idle removal.
#include "game/flow/flow.h"
#include "tests/game/types/t0512f8/fixture.h"

using namespace hp_test;

namespace {

constexpr uint32_t table = 0x051308;

FamilyRom enemy_rom(uint16_t child_count = 32) {
    FamilyRom r(child_count);
    const std::pair<uint16_t, uint32_t> states[] = {
        {0x00, 0x051388}, {0x04, 0x05138A}, {0x08, 0x0513A0}, {0x0C, 0x0514CA},
        {0x10, 0x051388}, {0x14, 0x051AEC}, {0x18, 0x051B24}, {0x1C, 0x051C06},
        {0x20, 0x0516CA}, {0x30, 0x051950}, {0x34, 0x051976}, {0x38, 0x051A04},
        {0x40, 0x051A1E}, {0x44, 0x051A44}, {0x48, 0x051AD2}, {0x50, 0x051388},
        {0x5C, 0x051388}, {0x60, 0x05175E}, {0x64, 0x051856}, {0x68, 0x0518AA},
        {0x6C, 0x051932},
    };
    for (auto [s, routine] : states) r.state(table, s, routine);
    for (uint16_t rec : {0x2F60, 0x2B00, 0x2B10, 0x2B20, 0x30E0, 0x41A0, 0x41B0, 0x2700, 0x3000,
                         0x2590})
        r.record(rec);
    r.record(0x34E0, 0, 0, own_type);
    r.rom.put16(0x051430, 0x2B00).put16(0x051432, 0x2B10).put16(0x051434, 0x2B20);
    // Colour lists 0, 4, 8 of target a: one group word each.
    for (uint32_t k = 0; k < 3; ++k) {
        r.rom.put32(0x0514AC + 4 * k, 0x0A9100 + 0x10 * k);
        r.rom.put16(0x0A9100 + 0x10 * k, uint16_t(0x4030 + 8 * k));
    }
    r.rom.put16(0x0514FC, 0x0E01).put16(0x0514FE, 0x0E02);
    return r;
}

void run(uint32_t s, int calls = 1) {
    for (int k = 0; k < calls; ++k) {
        uint32_t a0 = s;
        object_0512F8_update(a0);
    }
}

// The score target: three counted contacts award the indexes 3, 4 and 5 and the third ends it
// 24 pixels up; it sinks back one pixel a call and finishes on the 25th.
TEST(Enemy0512F8, ScoreTargetFallsToItsThirdContactAwardingIndexesThreeToFive) {
    FamilyRom rom = enemy_rom();
    FamilyTest t(rom);
    put_object(object, 0x04, 9, 300, 200);
    t.h.ram.w8(object + slot::heading, 5); // contacts left
    run(object);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x08);
    link_hitter(object, 2);
    const uint32_t scores[3] = {0x0300, 0x0700, 0x1200}; // BCD running totals
    for (int n = 0; n < 3; ++n) {
        run(object);
        EXPECT_EQ(score_of_player_1(), scores[n]) << n;
        EXPECT_EQ(t.h.ram.r16(object + 0x38), n == 2 ? 200 : n + 1);
        EXPECT_EQ(children(0x2F60), uint32_t(n + 1));
        uint32_t c = child_of(uint16_t(0x2B00 + 0x10 * n));
        ASSERT_NE(c, 0u);
        EXPECT_EQ(t.h.ram.r16(c + slot::hit_cooldown), 0x70);
    }
    EXPECT_EQ(sounds(0x62), 3u);
    EXPECT_EQ(t.h.ram.r16(child_of(0x2F60) + slot::y), 248);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 176);
    EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0);
    EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr) & 0x40, 0x40);
    EXPECT_EQ(t.h.ram.r8(object + slot::heading), 2);
    // The settle: colour lists 0, 4, 8, 0 on every 4th call, and all three hit-point colours.
    uint32_t lists = 0;
    for (int k = 1; k <= 24; ++k) {
        clear_palette();
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), 176 + k);
        for (uint32_t n = 0; n < 3; ++n)
            if (palette_lo_shows(uint16_t(0x4030 + 8 * n))) {
                EXPECT_EQ(n, lists % 3) << k;
                ++lists;
            }
        EXPECT_EQ(palette_lo_shows(0x801D) && palette_lo_shows(0x801A) && palette_lo_shows(0x8017),
                  (k - 1) % 4 == 0);
    }
    EXPECT_EQ(lists, 6u);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x0C);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 200);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0EB7);
}

// The contact count word (+0x38, which the settle also loads with the y) indexes the contact
// records by 2 x count as a word the board sign-extends: 0x4001 makes 0x8002, 0x7FFE below
// the table. A decoy record waits 0x8002 above it, where an index added without its sign
// lands.
TEST(Enemy0512F8, ContactCountWordIndexesTheRecordsSignExtended) {
    struct Case {
        uint16_t contacts;
        int32_t index; // 2 x count as the board adds it
    };
    const Case cases[] = {{1, 2}, {0x4001, 0x8002 - 0x10000}};
    for (const Case& c : cases) {
        FamilyRom rom = enemy_rom();
        rom.rom.put16(uint32_t(int32_t(0x051430) + c.index), 0x2B10);
        if (c.index < 0) rom.rom.put16(uint32_t(int32_t(0x051430) + c.index + 0x10000), 0x2B20);
        FamilyTest t(rom);
        put_object(object, 0x04, 9, 300, 200);
        t.h.ram.w8(object + slot::heading, 5);
        run(object);
        t.h.ram.w16(object + 0x38, c.contacts);
        link_hitter(object, 2);
        run(object);
        EXPECT_NE(child_of(0x2B10), 0u) << std::hex << c.contacts;
        EXPECT_EQ(child_of(0x2B20), 0u) << std::hex << c.contacts;
        EXPECT_EQ(t.h.ram.r16(object + 0x38), uint16_t(c.contacts + 1));
    }
}

// Score target b on its own tables: its contact child from 0x0515C2 with word +0x4A 0x6C,
// and its settle's colour list from 0x05163E, its groups 0x80FA-0x80F4 and sprite list
// 0x05168E.
TEST(Enemy0512F8, ScoreTargetBUsesItsOwnRecordsColoursAndSprites) {
    FamilyRom rom = enemy_rom();
    rom.state(table, 0x24, 0x051532).state(table, 0x28, 0x05165C);
    rom.rom.put16(0x0515C2, 0x2B10);
    rom.rom.put32(0x05163E, 0x0A9200).put16(0x0A9200, 0x4050);
    rom.rom.put16(0x05168E, 0x0E21).put16(0x051690, 0x0E22);
    FamilyTest t(rom);
    put_object(object, 0x24, 0, 300, 200);
    t.h.ram.w8(object + slot::heading, 5);
    link_hitter(object, 2);
    run(object);
    uint32_t c = child_of(0x2B10);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(t.h.ram.r16(c + slot::hit_cooldown), 0x6C);
    EXPECT_EQ(children(0x2F60), 1u);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x28) << "no hit point left: destroyed";
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 176);
    EXPECT_EQ(t.h.ram.r16(object + 0x38), 200);
    unlink_hitter(object);
    clear_palette();
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 177);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0E21);
    EXPECT_TRUE(palette_lo_shows(0x4050));
    EXPECT_TRUE(palette_lo_shows(0x80FA));
    EXPECT_TRUE(palette_lo_shows(0x80F7));
    EXPECT_TRUE(palette_lo_shows(0x80F4));
}

// Each part's set-up hangs its sub-object 48 below it, 4 to its own side, in state 0x50 with
// no cull margin, keeps it in +0x34 and moves on.
TEST(Enemy0512F8, EachPartSetUpHangsItsSubObjectToItsSide) {
    const struct {
        uint16_t state;
        int16_t dx;
    } cases[] = {{0x30, -4}, {0x40, 4}};
    for (const auto& c : cases) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(object, c.state, 3, 300, 200);
        run(object);
        uint32_t sub = t.h.ram.r32(object + 0x34);
        ASSERT_NE(sub, 0u) << std::hex << c.state;
        EXPECT_EQ(t.h.ram.r16(sub), own_type);
        EXPECT_EQ(t.h.ram.r16(sub + slot::x), 300 + c.dx) << std::hex << c.state;
        EXPECT_EQ(t.h.ram.r16(sub + slot::y), 248);
        EXPECT_EQ(t.h.ram.r16(sub + slot::state), 0x50);
        EXPECT_EQ(t.h.ram.r8(sub + slot::cull_margin), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.state + 4);
    }
}

// The plain set-up: flags bit 1, no contacts left, hit class 0x0C, sprite 0x0F87, next state.
TEST(Enemy0512F8, PlainSetUpMarksTheObjectAndMovesOn) {
    FamilyRom rom = enemy_rom();
    rom.state(table, 0x70, 0x0516AE);
    FamilyTest t(rom);
    put_object(object, 0x70, 3);
    t.h.ram.w8(object + 0x25, 5);
    run(object);
    EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn | 0x02);
    EXPECT_EQ(t.h.ram.r8(object + 0x25), 0);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0F87);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x74);
}

// The plain settle: one pixel back a call on its own list, then the ruin frame and the next
// state on the call that finds y back at +0x38.
TEST(Enemy0512F8, PlainSettleSinksBackThenShowsItsRuinFrame) {
    FamilyRom rom = enemy_rom();
    rom.state(table, 0x78, 0x051710);
    rom.rom.put16(0x05173E, 0x0E11).put16(0x051740, 0x0E12);
    FamilyTest t(rom);
    put_object(object, 0x78, 0, 300, 100);
    t.h.ram.w16(object + 0x38, 101);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 101);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0E11);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x78);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 101);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0EB7);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x7C);
}

TEST(Enemy0512F8, ContactOfAnotherClassTakesOneOffAndScoresNothing) {
    struct Case {
        uint8_t left, hit_class;
        uint8_t left_after;
        uint32_t score;
    } cases[] = {{3, 1, 2, 0}, {3, 3, 2, 0x0300}, {0, 2, 0, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(object, 0x20, 0);
        t.h.ram.w8(object + slot::heading, c.left);
        link_hitter(object, c.hit_class);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), c.left_after);
        EXPECT_EQ(score_of_player_1(), c.score);
        EXPECT_EQ(t.h.ram.r16(object + 0x38), c.score ? 1 : 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x20);
    }
}

// The body and the parts count hitters of class 0-7 at most 32 pixels below them: 20 points,
// sound 0x30, the hit's attribute and a cooldown of three calls.
TEST(Enemy0512F8, BodyAndPartsIgnoreClassEightAndHittersBelowYPlus32) {
    struct Case {
        uint16_t state;
        uint8_t hit_class;
        uint16_t dy;
        bool counts;
    } cases[] = {{0x68, 7, 32, true},  {0x68, 8, 0, false}, {0x68, 0x0F, 0, false},
                 {0x68, 1, 33, false}, {0x34, 0, 32, true}, {0x44, 8, 0, false},
                 {0x44, 2, 33, false}, {0x34, 3, 0, true}};
    for (const Case& c : cases) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(object, c.state, 5, 300, 200);
        t.h.ram.w16(object + 0x32, 5); // no release this call
        link_hitter(object, c.hit_class, 1, uint16_t(200 + c.dy));
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.counts ? 4 : 5) << c.state << " "
                                                                            << int(c.hit_class);
        EXPECT_EQ(score_of_player_1(), c.counts ? 0x20u : 0u);
        EXPECT_EQ(sounds(0x30), c.counts ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), c.counts ? 0x10 : 0x1F);
        if (!c.counts) continue;
        run(object, 3);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 4) << "three calls without a look";
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x1F);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 3);
    }
}

// One release chance every 32 calls, taken with 13 free slots of the release pool, not with
// 12; a part's release brings its extra object.
TEST(Enemy0512F8, PeriodicReleaseNeedsThirteenFreeSlots) {
    struct Case {
        uint32_t taken;
        uint32_t releases;
    } cases[] = {{19, 1}, {20, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(object, 0x34, 5);
        t.h.ram.w16(object + 0x30, 0x180);
        for (uint32_t i = 0; i < c.taken; ++i) ram_write16(child_slot(i), child_type);
        run(object);
        EXPECT_EQ(children(0x30E0), c.releases);
        EXPECT_EQ(children(0x41A0), c.releases);
        if (c.releases) {
            EXPECT_EQ(t.h.ram.r16(child_of(0x30E0) + slot::state), 0x180);
            RamView().w16(child_of(0x30E0), 0);
            RamView().w16(child_of(0x41A0), 0);
        }
        run(object, 31);
        EXPECT_EQ(children(0x30E0), 0u);
        run(object);
        EXPECT_EQ(children(0x30E0), c.releases) << "the next chance, 32 calls later";
    }
}

TEST(Enemy0512F8, BodyWaitGoesOnOnceTheCameraReaches576) {
    for (uint16_t camera : {575, 576}) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(object, 0x64, 5, 300, 200);
        t.h.ram.w16(camera::camera_y, camera);
        run(object);
        bool on = camera >= 576;
        EXPECT_EQ(t.h.ram.r16(object + slot::state), on ? 0x68 : 0x64);
        uint32_t sub = t.h.ram.r32(object + 0x34);
        EXPECT_EQ(sub != 0, on);
        if (on) {
            EXPECT_EQ(t.h.ram.r16(sub + slot::y), 236);
            EXPECT_EQ(t.h.ram.r16(sub + slot::state), 0x50);
        }
    }
}

// An idle releaser (activity 0) above y 1024 removes itself and its companion.
TEST(Enemy0512F8, IdleReleaserAtY1023GoesWithItsCompanionAt1024ItStays) {
    for (uint16_t y : {1023, 1024}) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        put_object(object, 0x14, 3, 300, y);
        run(object);
        uint32_t companion = t.h.ram.r32(object + slot::link);
        ASSERT_NE(companion, 0u);
        EXPECT_EQ(t.h.ram.r16(companion + slot::state), 0x10C);
        EXPECT_EQ(t.h.ram.r16(companion + slot::y), y - 8);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x18);
        run(object);
        bool gone = y < 1024;
        EXPECT_EQ(t.h.ram.r16(object), gone ? 0 : own_type) << y;
        EXPECT_EQ(t.h.ram.r16(companion), gone ? 0 : child_type);
        EXPECT_EQ(t.h.ram.r16(companion + 0x30), 0x1F);
    }
}

} // namespace

namespace {

// A hit on a releaser: sound 0x40, the type's points, seven calls of blinking cooldown and an
// activity count of 16 + the random step's low four bits; with no hit point left it drops
// 0x2700 16 pixels below and moves to its end state.
TEST(Enemy0512F8, ReleaserHitRestartsItsActivityAndTheLastHitEndsIt) {
    FamilyRom rom = enemy_rom();
    FamilyTest t(rom);
    put_object(object, 0x18, 1, 300, 2000);
    uint32_t companion = child_slot(0);
    t.h.ram.w16(companion, child_type);
    t.h.ram.w32(object + slot::link, companion);
    t.h.ram.w16(core::random_seed, 0x61D7 + 0x0123); // the step leaves 0x0123: activity 19
    link_hitter(object, 0x0C);
    run(object);
    EXPECT_EQ(sounds(0x40), 1u);
    EXPECT_EQ(score_of_player_1(), 0u) << "class 0x0C pays no type points";
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 7);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 19);
    EXPECT_EQ(t.h.ram.r16(companion + 0x30), 0x1F);
    // Seven calls of cooldown: the lit and dark colours alternate every second call.
    link_hitter(object, 1);
    int dark = 0;
    for (int k = 0; k < 7; ++k) {
        clear_palette();
        run(object);
        dark += palette_lo_shows(0x8074);
    }
    EXPECT_EQ(dark, 2);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
    run(object); // the cooldown has run out: the hit that finds 0 points
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
    EXPECT_EQ(score_of_player_1(), points);
    uint32_t debris = child_of(0x2700);
    ASSERT_NE(debris, 0u);
    EXPECT_EQ(t.h.ram.r16(debris + slot::y), 2016);
}

// The releaser's animation (step_animation_list on the list 0x051BF4 with the reload 1 while the
// activity left is below 16) releases a child of record 0x2590 only in the call in which the
// list starts over (its Z word set; bne.s past the release otherwise). With the list 0x0A00, 0
// and the timer at 0: call 1 shows 0x0A00, call 2 waits out the reload, call 3 reads the
// terminator and starts over. The cooldown at 0 runs out every call, so the activity is only
// counted down (5 to 2) and not drawn anew.
TEST(Enemy0512F8, TheReleaserReleasesOnlyInTheCallInWhichItsListStartsOver) {
    FamilyRom rom = enemy_rom();
    rom.rom.put16(0x051BF4, 0x0A00).put16(0x051BF6, 0);
    FamilyTest t(rom);
    put_object(object, 0x18, 1, 300, 2000);
    uint32_t companion = child_slot(0);
    t.h.ram.w16(companion, child_type);
    t.h.ram.w32(object + slot::link, companion);
    t.h.ram.w16(object + 0x30, 5);
    t.h.ram.w16(object + 0x32, 5); // the blink timer does not run out in these calls
    const uint32_t released[3] = {0, 0, 1};
    for (int call = 1; call <= 3; ++call) {
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 5 - call) << call;
        EXPECT_EQ(children(0x2590), released[call - 1]) << call;
    }
    uint32_t child = child_of(0x2590);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(t.h.ram.r16(child + 0x48), 0x20);
    EXPECT_EQ(t.h.ram.r16(child + slot::hit_cooldown), 20);
}

// The releaser's blink tests bit 0 of its count (btst #0,$34(a0)); beq.s to the dark colour,
// and the lit one ends with bra.s past it: the lit call takes the beq.s untaken (8) and the
// bra.s (10) where the dark one takes the beq.s (10). The rest of the call, the same in every
// row: the handler's jump through its state table (move.w $20(a0),d0 12; lea table,a1 12;
// movea.l (a1,d0.w),a1 18; jmp (a1) 8); movea.l $40(a0),a1 16; move.w #$1F,$30(a1) 16;
// bsr.w 18 to the idle animation (move.w $30(a0),d0 12; beq.s taken 10; move.w #0,$22(a0) 16;
// move.w $C(a0),d0 12; cmpi.w #1024,d0 8; bcc.s taken 10; rts 16); bsr.w 18 to the blink
// (subq.w #1,$32(a0) 16; bcc.s not taken 8; move.w #1,$32(a0) 16; addq.b #1,$34(a0) 16;
// btst #0,$34(a0) 16; the branches; move.w #colour,d0 8; jsr apply_palette_group_lo 20 and the
// service's own time, taken alone on the same board; rts 16); subq.w #1,$4A(a0) 16; bcc.s
// taken 10; jsr random_step 20 (move.w random_seed,d0 16; addi.w #$9E29,d0 8;
// move.w d0,random_seed 16; rts 16); andi.w #$F,d0 8; addi.w #16,d0 8; move.w d0,$30(a0) 12;
// rts 16.
TEST(Enemy0512F8, TheReleasersLitBlinkTakesItsBraPastTheDarkColour) {
    struct Case {
        uint8_t count; // the blink count before the call
        bool lit;
        uint32_t branches;
    };
    const Case cases[] = {{0x00, true, 8 + 10}, {0x01, false, 10}, {0x02, true, 8 + 10}};
    constexpr uint32_t rest = (12 + 12 + 18 + 8) + 16 + 16 +
                              18 + (12 + 10 + 16 + 12 + 8 + 10 + 16) +
                              18 + (16 + 8 + 16 + 16 + 16 + 8 + 20 + 16) + 16 + 10 +
                              (20 + 16 + 8 + 16 + 16) + 8 + 8 + 12 + 16;
    for (const Case& c : cases) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        t.h.mark();
        apply_palette_group_lo(c.lit ? 0x4074 : 0x8074);
        const uint64_t colour = t.h.cycles();
        put_object(object, 0x18, 1, 300, 2000);
        uint32_t companion = child_slot(0);
        t.h.ram.w16(companion, child_type);
        t.h.ram.w32(object + slot::link, companion);
        t.h.ram.w16(object + 0x32, 0); // the blink timer runs out this call
        t.h.ram.w8(object + 0x34, c.count);
        t.h.ram.w16(object + slot::hit_cooldown, 5);
        t.h.ram.w16(core::random_seed, 0);
        clear_palette();
        t.h.mark();
        run(object);
        uint64_t took = t.h.cycles();
        EXPECT_EQ(palette_lo_shows(0x8074), !c.lit) << int(c.count);
        EXPECT_EQ(took, rest + c.branches + colour) << int(c.count);
    }
}

} // namespace

namespace {

// The body's set-up makes its two parts at their fixed places with the body's hit points; a
// destroyed body ends on the fourth call, freeing its sub-object and setting the stage word;
// a destroyed part hands its sub-object state 0x5C.
TEST(Enemy0512F8, BodySetsUpTwoPartsAndBodyAndPartsEndOnTheFourthCall) {
    FamilyRom rom = enemy_rom();
    FamilyTest t(rom);
    put_object(object, 0x60, 7, 3072, 700);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x64);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0F);
    EXPECT_EQ(t.h.ram.r16(object + 0x16), 0x2020);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 0x184);
    const struct {
        uint16_t x, sprite, state, release;
    } parts[2] = {{3001, 0x0AB1, 0x30, 0x180}, {3143, 0x0AB2, 0x40, 0x188}};
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t p = own_slot(23 - k);
        ASSERT_EQ(t.h.ram.r16(p), own_type);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), parts[k].x);
        EXPECT_EQ(t.h.ram.r16(p + slot::y), 728);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), parts[k].sprite);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), parts[k].state);
        EXPECT_EQ(t.h.ram.r16(p + 0x30), parts[k].release);
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 7);
        EXPECT_EQ(t.h.ram.r32(p + slot::link), object);
    }
    // The first part hangs its sub-object 4 pixels left and 48 below.
    uint32_t part = own_slot(23);
    uint32_t a0 = part;
    object_0512F8_update(a0);
    uint32_t part_sub = t.h.ram.r32(part + 0x34);
    ASSERT_NE(part_sub, 0u);
    EXPECT_EQ(t.h.ram.r16(part_sub + slot::x), 2997);
    EXPECT_EQ(t.h.ram.r16(part_sub + slot::y), 776);
    // Body and part destroyed by one hit each (7 points, damage 8).
    put_object(object, 0x68, 7, 3072, 700);
    uint32_t body_sub = own_slot(10);
    t.h.ram.w16(body_sub, own_type);
    t.h.ram.w32(object + 0x34, body_sub);
    for (uint32_t s : {object, part}) {
        t.h.ram.w16(s + 0x32, 5);
        link_hitter(s, 1, 8, 700);
        a0 = s;
        object_0512F8_update(a0);
        unlink_hitter(s);
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x6C);
    EXPECT_EQ(t.h.ram.r16(part + slot::state), 0x38);
    EXPECT_EQ(children(0x2700), 2u);
    for (int k = 0; k < 3; ++k) {
        run(object);
        a0 = part;
        object_0512F8_update(a0);
    }
    EXPECT_EQ(t.h.ram.r16(object), own_type);
    EXPECT_EQ(t.h.ram.r16(part), own_type);
    run(object);
    a0 = part;
    object_0512F8_update(a0);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_EQ(t.h.ram.r16(body_sub), 0);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(part), 0);
    EXPECT_EQ(t.h.ram.r16(part_sub + slot::state), 0x5C);
}

// Both parts end alike: states 0x38 and 0x48 name the two addresses of the removal.
TEST(Enemy0512F8, EachPartRemovalEndsItsPartOnTheFourthCall) {
    for (uint16_t state : {uint16_t(0x38), uint16_t(0x48)}) {
        FamilyRom rom = enemy_rom();
        FamilyTest t(rom);
        uint32_t part = own_slot(23), sub = own_slot(10);
        put_object(part, state);
        put_object(sub, 0x50);
        t.h.ram.w32(part + 0x34, sub);
        t.h.ram.w16(part + slot::hit_cooldown, 0x0300);
        t.h.ram.w16(part + slot::draw_key, 0x0123);
        for (int call = 1; call <= 3; ++call) {
            run(part);
            ASSERT_EQ(t.h.ram.r16(part), own_type) << std::hex << state << " call " << call;
            EXPECT_EQ(t.h.ram.r16(sub + slot::state), 0x50) << std::hex << state;
        }
        EXPECT_EQ(t.h.ram.r8(part + slot::hit_cooldown), 0) << std::hex << state;
        run(part);
        EXPECT_EQ(t.h.ram.r16(part), 0) << std::hex << state;
        EXPECT_EQ(t.h.ram.r16(part + slot::draw_key), 0x0FFF) << std::hex << state;
        EXPECT_EQ(t.h.ram.r16(sub + slot::state), 0x5C) << std::hex << state;
        EXPECT_EQ(t.h.ram.r16(sub), own_type) << std::hex << state << ": the sub-object stays";
    }
}

} // namespace

namespace {

// The destroyed releaser ends through the timed removal: with the cooldown at 7 it frees its
// companion and itself on the eighth call.
TEST(Enemy0512F8, DestroyedReleaserGoesWithItsCompanionOnTheEighthCall) {
    for (uint16_t active : {0x18, 0x14}) {
        FamilyRom rom = enemy_rom();
        rom.state(table, 0x0C, 0x051C06).state(table, 0x1C, 0x051D66);
        rom.state(table, 0x14, active == 0x18 ? 0x051AEC : 0x051C4C);
        rom.state(table, 0x18, active == 0x18 ? 0x051B24 : 0x051C84);
        FamilyTest t(rom);
        put_object(object, 0x14, 0, 300, 2000);
        run(object);
        uint32_t companion = t.h.ram.r32(object + slot::link);
        ASSERT_NE(companion, 0u);
        link_hitter(object, 1);
        run(object);
        uint16_t end = active == 0x18 ? 0x0C : 0x1C;
        ASSERT_EQ(t.h.ram.r16(object + slot::state), end);
        unlink_hitter(object);
        run(object, 7);
        EXPECT_EQ(t.h.ram.r16(object), own_type);
        EXPECT_EQ(t.h.ram.r16(companion), child_type);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object), 0);
        EXPECT_EQ(t.h.ram.r16(companion), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0xFFF);
    }
}

} // namespace
