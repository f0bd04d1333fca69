// The background spawners and the deferred spawn: the set-ups (and the retry after a full
// pool), the attached child, hits with flash and immunity, destruction, break-up debris and
// final children, the tile blocks, the ends and their signals, and the periodic children.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

// The update functions are called directly, so the tests read the type word back mainly to tell a
// living object, which still shows its id, from a freed one, which shows 0.
constexpr uint16_t first_id = 0x0078, second_id = 0x007C;
constexpr uint16_t pool = 16;
// Shared by all the objects here. Both set-ups clear it, a destroying hit sets it to 0xFFFF, and
// the periodic and deferred spawns test it. Tests that count children in other states write 0xFFFF
// first, so that no periodic child joins the count.
constexpr uint32_t flag = background_spawner::spawner_destroyed_flag;
// Both types sit in state 0x18 until this reaches 2, and the last step of the break-up clears it,
// so a value left from earlier cannot end that wait.
constexpr uint32_t count = background_spawner::spawner_child_count;

using Handler = void (*)(uint32_t);

// Both state tables with each routine at the state it is written for; colour lists of one entry
// each: 0x00111111 normal, 0x00222222 flash.
SyntheticRom spawner_rom(uint16_t pool_size = pool) {
    SyntheticRom rom = family_rom(pool_size, {0x2440, 0x2730, 0x2980, 0x29B0, 0x2F20, 0x2F30,
                                              0x2F40, 0x2F50, 0x31D0, 0x3240, 0x3250, 0x3340,
                                              0x3350});
    // The state word is a byte offset into its table, four bytes an entry, so the order of these
    // lists is the state numbering. The eighth routine, for instance, lands at offset 0x1C, the
    // flash state. The second table has one entry more, state 0x20, where that type waits for the
    // stage script.
    const uint32_t first[] = {0x05E3B0, 0x05E402, 0x05E426, 0x05E488,
                              0x05E500, 0x05E50C, 0x05E518, 0x05E536};
    const uint32_t second[] = {0x05E596, 0x05E5B2, 0x05E5C8, 0x05E622, 0x05E69A,
                               0x05E6A6, 0x05E6B2, 0x05E6CC, 0x05E6D6};
    for (uint16_t i = 0; i < 8; ++i) put_routine(rom, 0x05E364, uint16_t(4 * i), first[i]);
    for (uint16_t i = 0; i < 9; ++i) put_routine(rom, 0x05E540, uint16_t(4 * i), second[i]);
    // Each list is one colour longword followed by the longword that closes it. The two colours
    // differ so that a test can tell which list was shown last.
    rom.put32(0x05E6EA, 0x00111111).put32(0x05E6EE, 0x80000000);
    rom.put32(0x05E72E, 0x00222222).put32(0x05E732, 0x80000000);
    return rom;
}

// Puts the object straight into any state, skipping the set-up, so a test must itself write the
// links, counters and flag that earlier states would have left. The expected child positions are
// offsets from (500, 600), such as 524 = 500 + 24 and 618 = 600 + 18.
void spawner(RamView ram, uint16_t id, uint16_t state) {
    place(ram, own, id, state, 500, 600);
    ram.w8(own + slot::hit_points, 12);
}

// Reads two colour words as one longword, the form in which the colour lists hold an entry.
uint32_t colour() { return bus_read32(0x380600); }

class BackgroundSpawnerTest : public FamilyTest {};

// The flag, the stage word and the hit points start with wrong values, so the values read
// afterwards can only come from the set-up. The child 0x31D0 is merely looked up in the pool,
// while the addresses of the other two are also kept at 0x48 and 0x4C.
TEST_F(BackgroundSpawnerTest, TheFirstSetUpPlacesItsChildrenAndStartsThePeriodicSpawns) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    spawner(h.ram, first_id, 0);
    h.ram.w8(own + slot::hit_points, 0);
    h.ram.w16(flag, 0xFFFF);
    h.ram.w16(flow::stage_event_word, 0x1234);
    background_spawner_05E384_update(own);
    EXPECT_TRUE(lo_shows(0x4067));
    EXPECT_TRUE(lo_shows(0x406A));
    EXPECT_EQ(children(pool), 3u);
    EXPECT_EQ(h.ram.r32(own + 0x48), child(pool, 0x3340));
    EXPECT_EQ(h.ram.r32(own + 0x4C), child(pool, 0x3350));
    EXPECT_NE(child(pool, 0x31D0), 0u);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 12);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(flow::stage_event_word), 0);
    EXPECT_EQ(h.ram.r16(flag), 0);
    // The flag was 0xFFFF on entry, so a count of 1 shows that the set-up clears it before the
    // periodic step looks at it within the same call.
    EXPECT_EQ(h.ram.r16(own + 0x42), 1); // the periodic counter runs once the flag is clear
}

// With one slot free 0x31D0 takes it and 0x3340 fails; with two, 0x3350 fails. Either way the
// object stays in state 0 and runs the whole set-up again on a later call, so whatever it has
// spawned must be freed first or the retry would double it.
TEST_F(BackgroundSpawnerTest, ASetUpThatMeetsAFullPoolLeavesNoChildrenForTheRetry) {
    for (uint16_t free_slots : {1, 2}) {
        SyntheticRom rom = spawner_rom(3);
        RoutineHarness h(rom);
        fill_pool(h.ram, uint16_t(3 - free_slots));
        spawner(h.ram, first_id, 0);
        h.ram.w16(flag, 0xFFFF);
        background_spawner_05E384_update(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        EXPECT_EQ(children(3, 0x31D0) + children(3, 0x3340), 0u) << free_slots;
        // With two slots free the address of 0x3340 had already been stored when 0x3350 failed, so
        // the link has to be cleared along with the freed child.
        EXPECT_EQ(h.ram.r32(own + 0x48), 0u);
        fill_pool(h.ram, 0);
        // A zero type word frees a slot, which gives the retry exactly the three slots it needs.
        for (uint32_t i = 0; i < 3; ++i) h.ram.w16(pool_slot(i), 0);
        background_spawner_05E384_update(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(children(3, 0x31D0), 1u);
        EXPECT_EQ(children(3, 0x3340), 1u);
        EXPECT_EQ(children(3, 0x3350), 1u);
    }
}

// The first set-up (0x05E3B0) alone on a pool of three with one, two and three slots free.
// move.w #$4067,d0 8, jsr apply_palette_group_lo 20, the same for $406A (56); move.w
// #$31D0,d0 8, jsr spawn_child_object 20, no branch after it (28); move.w #$3340,d0 8, jsr 20,
// beq.s (10 taken, 8 not); a full pool: rts 16 (138). Else move.l a1,$48(a0) 16; move.w
// #$3350,d0 8, jsr 20, beq.s; a full pool: rts 16 (190). Else move.l a1,$4C(a0) 16, move.b
// #12,$11(a0) 16, move.w #4,$20(a0) 16, clr.w stage_event_word 20, clr.w
// spawner_destroyed_flag 20, jsr grid_add_object 20, rts 16 (296). The port's frees of what a
// failed set-up spawned are no instructions of the board's and charge nothing.
TEST_F(BackgroundSpawnerTest, TheFirstSetUpTakesTheBoardsTimeWithAndWithoutRoom) {
    struct Case {
        uint16_t free_slots;
        int64_t own;
    } cases[] = {{1, 138}, {2, 190}, {3, 296}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free_slots);
        // Builds a new ROM, board and pool on each call, so every run handed to it starts with the
        // same free slots and children spawned by one run cannot change the next.
        auto with_board = [&](auto run) {
            SyntheticRom rom = spawner_rom(3);
            RoutineHarness h(rom);
            fill_pool(h.ram, uint16_t(3 - c.free_slots));
            spawner(h.ram, first_id, 0);
            run(h);
        };
        // Repeats the set-up's service calls in its own order and stops where it returns. The
        // result of 0x31D0 is ignored because no branch follows that spawn. With one slot free
        // 0x3340 returns 0, so the && skips 0x3350 and the grid call.
        auto replay = [](service_calls::Replay& calls) {
            apply_palette_group_lo(0x4067);
            apply_palette_group_lo(0x406A);
            calls.spawn(0x31D0, own);
            if (calls.spawn(0x3340, own) != 0 && calls.spawn(0x3350, own) != 0)
                grid_add_object(own);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x05E3B0, own, replay), c.own);
    }
}

TEST_F(BackgroundSpawnerTest, TheAttachedChildWaitsForTheCameraOnlyInTheFirstType) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    h.ram.w16(flag, 0xFFFF);
    spawner(h.ram, first_id, 4);
    // One short of the limit: at 703 the first type stays in state 4, and at 704 the same call
    // spawns the child and moves on to state 8.
    h.ram.w16(camera::camera_y, 703);
    background_spawner_05E384_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    h.ram.w16(camera::camera_y, 704);
    background_spawner_05E384_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 8);
    uint32_t c = h.ram.r32(own + 0x44);
    // The break-up debris fills the pool from its last slot downwards, so finding this child in
    // slot 0 proves the other search direction.
    EXPECT_EQ(c, pool_slot(0)); // searched forwards
    EXPECT_EQ(h.ram.r16(c + slot::y), 616);

    // The board is reused and slot 0 may still hold the first type's child, so the second child is
    // reached through its link. That link is at 0x4C, not 0x44, and the child sits level with the
    // spawner, not 16 below it.
    spawner(h.ram, second_id, 4);
    h.ram.w16(camera::camera_y, 0);
    background_spawner_05E564_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 8);
    EXPECT_EQ(h.ram.r16(h.ram.r32(own + 0x4C) + slot::y), 600);
}

// Damage is subtracted as a byte and the sign of the result decides. 12 - 12 = 0 survives, 12 - 13
// = 0xFF is negative and destroys, and 12 - 141 = -129 wraps to 0x7F, which is positive and
// survives.
TEST_F(BackgroundSpawnerTest, TwelveHitPointsSurviveTwelveFallToThirteenAndSurviveOneFortyOne) {
    struct Case {
        uint8_t cls, damage;
        bool counts, destroyed;
    };
    for (Handler handler : {background_spawner_05E384_update, background_spawner_05E564_update}) {
        // The classes 0, 1, 7 and 0x80 count while 8 and 0x7F do not, which fits a signed compare
        // with 8: 0x80 is -128 and so lies below it.
        for (Case c : {Case{1, 12, true, false}, Case{1, 13, true, true},
                       Case{1, 141, true, false}, Case{0, 13, true, true},
                       Case{0x80, 13, true, true}, Case{7, 1, true, false},
                       Case{8, 13, false, false}, Case{0x7F, 13, false, false}}) {
            SyntheticRom rom = spawner_rom();
            RoutineHarness h(rom);
            // Cleared so that a case without a flash can expect 0 here.
            bus_write16(0x380600, 0);
            bus_write16(0x380602, 0);
            h.ram.w16(flag, 0);
            uint16_t id = handler == background_spawner_05E384_update ? first_id : second_id;
            uint32_t attached = id == first_id ? 0x44 : 0x4C;
            spawner(h.ram, id, 8);
            place(h.ram, pool_slot(5), child_type);
            h.ram.w32(own + attached, pool_slot(5));
            hit_by(h.ram, own, c.cls);
            h.ram.w8(hitter + slot::hit_points, c.damage);
            handler(own);
            uint8_t hp = c.counts ? uint8_t(12 - c.damage) : 12;
            EXPECT_EQ(h.ram.r8(own + slot::hit_points), hp) << int(c.cls) << " " << int(c.damage);
            EXPECT_EQ(h.ram.r32(own + slot::hit_partner), hitter); // only the immunity clears it
            // A hit that does not count leaves state 8, a destroying hit goes to the break-up at
            // 0x0C, and a hit that is survived goes to the flash at 0x1C.
            uint16_t state = !c.counts ? 8 : c.destroyed ? 0x0C : 0x1C;
            EXPECT_EQ(h.ram.r16(own + slot::state), state);
            // The immunity count is loaded by each hit that counts, the destroying one included.
            EXPECT_EQ(h.ram.r16(own + 0x36), c.counts ? 4 : 0);
            EXPECT_EQ(colour(), state == 0x1C ? 0x00222222u : 0u);
            EXPECT_EQ(h.ram.r16(flag), c.destroyed ? 0xFFFF : 0);
            EXPECT_EQ(h.ram.r16(pool_slot(5)), c.destroyed ? 0 : child_type);
            if (!c.destroyed) continue;
            // Starts the countdown of the break-up, which shows its next debris on the fifth call
            // from here.
            EXPECT_EQ(h.ram.r16(own + 0x30), 4);
            uint32_t d = child(pool, 0x2730);
            ASSERT_NE(d, 0u);
            EXPECT_EQ(h.ram.r16(d + slot::y), 618);
        }
    }
}

// The link at 0x44 is only an address, and its slot may have been freed and taken by another
// object since. The type word there has to be checked before the slot is cleared, or an unrelated
// object would vanish.
TEST_F(BackgroundSpawnerTest, DestructionLeavesAnAttachedSlotThatNowHoldsAnotherObject) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    spawner(h.ram, first_id, 8);
    place(h.ram, pool_slot(5), 0x0099);
    h.ram.w32(own + 0x44, pool_slot(5));
    hit_by(h.ram, own, 1);
    h.ram.w8(hitter + slot::hit_points, 13);
    background_spawner_05E384_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
    EXPECT_EQ(h.ram.r16(pool_slot(5)), 0x0099);
}

// Destroyed, either type frees its attached child while the slot holds the attached record's
// type; a slot taken again by another type is left as it is.
TEST_F(BackgroundSpawnerTest, DestructionFreesTheAttachedSlotOnlyWhileItHoldsTheChild) {
    for (Handler handler : {background_spawner_05E384_update, background_spawner_05E564_update}) {
        for (uint16_t held : {child_type, uint16_t(0x0099)}) {
            bool first = handler == background_spawner_05E384_update;
            SCOPED_TRACE(testing::Message() << (first ? "first" : "second") << " " << held);
            SyntheticRom rom = spawner_rom();
            RoutineHarness h(rom);
            spawner(h.ram, first ? first_id : second_id, 8);
            place(h.ram, pool_slot(5), held);
            h.ram.w32(own + (first ? 0x44 : 0x4C), pool_slot(5));
            hit_by(h.ram, own, 1);
            h.ram.w8(hitter + slot::hit_points, 13);
            handler(own);
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
            EXPECT_EQ(h.ram.r16(pool_slot(5)), held == child_type ? 0 : held);
        }
    }
}

// The destroying hit takes the same time whatever the attached slot holds: the board runs its
// movea.l $44(a0),a1 and clr.w (a1) there in either case, and the look at the slot's type (and
// the port's clear of the stored address) charges nothing.
TEST_F(BackgroundSpawnerTest, DestructionTakesTheBoardsTimeWhateverTheAttachedSlotHolds) {
    uint64_t held_time = 0;
    // The child's type must come first: that pass records the time which the pass with the foreign
    // type is compared with.
    for (uint16_t held : {child_type, uint16_t(0x0099)}) {
        SCOPED_TRACE(held);
        SyntheticRom rom = spawner_rom();
        RoutineHarness h(rom);
        spawner(h.ram, first_id, 8);
        place(h.ram, pool_slot(5), held);
        h.ram.w32(own + 0x44, pool_slot(5));
        hit_by(h.ram, own, 1);
        h.ram.w8(hitter + slot::hit_points, 13);
        // Restarts the count here, so that only the update is timed and not the set-up of the
        // board.
        h.mark();
        background_spawner_05E384_update(own);
        if (held == child_type) held_time = h.cycles();
        EXPECT_EQ(h.cycles(), held_time);
        EXPECT_EQ(h.ram.r16(pool_slot(5)), held == child_type ? 0 : held);
    }
}

TEST_F(BackgroundSpawnerTest, TheFlashLastsOneCallAndTheImmunityFourCalls) {
    for (Handler handler : {background_spawner_05E384_update, background_spawner_05E564_update}) {
        SyntheticRom rom = spawner_rom();
        RoutineHarness h(rom);
        h.ram.w16(flag, 0xFFFF);
        uint16_t id = handler == background_spawner_05E384_update ? first_id : second_id;
        spawner(h.ram, id, 8);
        hit_by(h.ram, own, 1);
        h.ram.w8(hitter + slot::hit_points, 1);
        handler(own);
        EXPECT_EQ(colour(), 0x00222222u);
        handler(own); // the flash call: only the second type counts its immunity here
        EXPECT_EQ(colour(), 0x00111111u);
        EXPECT_EQ(h.ram.r16(own + slot::state), 8);
        EXPECT_EQ(h.ram.r16(own + 0x36), id == first_id ? 4 : 3);
        // The first type leaves its count at 4 during the flash call, so four more calls ignore
        // hits. The second has already counted down to 3 there, so three do.
        int ignored = id == first_id ? 4 : 3;
        for (int call = 0; call < ignored; ++call) {
            // The hit is made afresh on each pass because an immune call clears the hit partner.
            hit_by(h.ram, own, 1);
            handler(own);
            ASSERT_EQ(h.ram.r8(own + slot::hit_points), 11) << call;
        }
        // The immunity has run down to 0, so this hit lands and takes 11 to 10.
        hit_by(h.ram, own, 1);
        handler(own);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 10);
    }
}

TEST_F(BackgroundSpawnerTest, TheBreakUpShowsDebrisThenTheFinalChildren) {
    for (Handler handler : {background_spawner_05E384_update, background_spawner_05E564_update}) {
        bool first = handler == background_spawner_05E384_update;
        SyntheticRom rom = spawner_rom();
        RoutineHarness h(rom);
        h.ram.w16(flag, 0xFFFF);
        spawner(h.ram, first ? first_id : second_id, 0x0C);
        h.ram.w16(own + 0x30, 4);
        h.ram.w16(count, 5);
        // The countdown starts at 4 and runs out on every fifth call. Calls 5 and 10 each add two
        // pieces of debris, and call 15 adds the two final children, which makes six.
        for (int call = 1; call <= 15; ++call) {
            handler(own);
            uint32_t n = call < 5 ? 0 : call < 10 ? 2 : 4;
            ASSERT_EQ(children(pool), call < 15 ? n : 6u) << call;
            if (call == 5) {
                // The pool is searched from its end, so the right piece, spawned first, has the
                // last slot and the left piece the one before it.
                uint32_t right = pool_slot(pool - 1), left = pool_slot(pool - 2);
                EXPECT_EQ(h.ram.r16(right + slot::sprite_code), 0x2730);
                EXPECT_EQ(h.ram.r16(right + slot::x), 524);
                EXPECT_EQ(h.ram.r16(right + slot::y), 618);
                EXPECT_EQ(h.ram.r16(left + slot::sprite_code), first ? 0x2440 : 0x2730);
                EXPECT_EQ(h.ram.r16(left + slot::x), 476);
            }
            if (call == 10) {
                // The second pair lies twice as far out as the first: 500 + 48 against 500 + 24.
                EXPECT_EQ(h.ram.r16(pool_slot(pool - 3) + slot::x), 548);
            }
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
        EXPECT_EQ(h.ram.r16(count), 0);
        EXPECT_EQ(children(pool, first ? 0x2F20 : 0x2F40), 1u);
        EXPECT_EQ(children(pool, first ? 0x2F30 : 0x2F50), 1u);
        // The next call runs state 0x10, which erases the tile block and steps on to 0x14.
        handler(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    }
}

// With one completion the object stays as it is. With two, a single call spawns 0x2980, writes the
// stage word and frees the object.
TEST_F(BackgroundSpawnerTest, TheFirstTypeEndsOnceTwoCompletionsAreCounted) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    h.ram.w16(flag, 0xFFFF);
    spawner(h.ram, first_id, 0x18);
    h.ram.w16(count, 1);
    background_spawner_05E384_update(own);
    EXPECT_EQ(h.ram.r16(own), first_id);
    h.ram.w16(count, 2);
    background_spawner_05E384_update(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_EQ(children(pool, 0x2980), 1u);
}

// Two completions do not free this type. They spawn 0x2980 and lead to state 0x20, where the
// object stays until the script step reaches 24.
TEST_F(BackgroundSpawnerTest, TheSecondTypeEndsAtScriptStepTwentyFour) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    h.ram.w16(flag, 0xFFFF);
    spawner(h.ram, second_id, 0x18);
    h.ram.w16(count, 2);
    h.ram.w16(flow::stage_event_word, 0x00F0);
    background_spawner_05E564_update(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    EXPECT_EQ(children(pool, 0x2980), 1u);
    h.ram.w16(flow::stage_script_step, 23);
    background_spawner_05E564_update(own);
    EXPECT_EQ(h.ram.r16(own), second_id);
    h.ram.w16(flow::stage_script_step, 0x8000); // below 24 as a signed word
    background_spawner_05E564_update(own);
    EXPECT_EQ(h.ram.r16(own), second_id);
    h.ram.w16(flow::stage_script_step, 24);
    background_spawner_05E564_update(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    // 0xFF0F is 0x00F0 with every bit inverted. Starting from a value other than 0 tells an
    // inversion from a plain store of 0xFFFF.
    EXPECT_EQ(h.ram.r16(flow::stage_event_word), 0xFF0F);
}

TEST_F(BackgroundSpawnerTest, TheBlocksAreErasedAndDrawnOverTwoCalls) {
    struct Case {
        uint16_t id;
        Handler update;
        uint32_t erased, drawn;
    } cases[] = {
        {first_id, background_spawner_05E384_update, 0x38, 0x30},
        {second_id, background_spawner_05E564_update, 0x3C, 0x34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SyntheticRom rom = spawner_rom();
        // The table at 0x003798 holds block pointers at the offset each type uses. The word at the
        // end of a block places it: 0 leads to 0x202000 and 2 to 0x202002. Separate places let
        // each of the two calls be checked by itself.
        rom.put32(0x003798 + c.erased, 0x0B4000).put8(0x0B4000, 1).put8(0x0B4001, 1);
        rom.put32(0x0B4002, 0x0B4100).put16(0x0B4006, 0);
        rom.put32(0x003798 + c.drawn, 0x0B4010).put8(0x0B4010, 1).put8(0x0B4011, 1);
        rom.put32(0x0B4012, 0x0B4100).put16(0x0B4016, 2).put16(0x0B4100, 0x5555);
        RoutineHarness h(rom);
        h.ram.w16(flag, 0xFFFF);
        // Each word starts unlike its expected result: 0x1111 has to become 0 by the erase, and 0
        // has to become 0x5555 by the draw.
        bus_write16(0x202000, 0x1111);
        bus_write16(0x202002, 0);
        spawner(h.ram, c.id, 0x10);
        c.update(own);
        EXPECT_EQ(bus_read16(0x202000), 0);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        c.update(own);
        EXPECT_EQ(bus_read16(0x202002), 0x5555);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
    }
}

// The second type's set-up takes its hit points, clears the flag and the stage signal and
// joins the grid, with no children.
TEST_F(BackgroundSpawnerTest, TheSecondSetUpTakesTwelveHitPointsAndJoinsTheGrid) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    spawner(h.ram, second_id, 0);
    h.ram.w8(own + slot::hit_points, 0);
    h.ram.w16(flag, 0xFFFF);
    h.ram.w16(flow::stage_event_word, 0x1234);
    background_spawner_05E564_update(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 12);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(flow::stage_event_word), 0);
    EXPECT_EQ(h.ram.r16(flag), 0);
    EXPECT_EQ(children(pool), 0u);
}

TEST_F(BackgroundSpawnerTest, APeriodicChildEveryThirtyTwoCallsWhileNoSpawnerIsDestroyed) {
    for (Handler handler : {background_spawner_05E384_update, background_spawner_05E564_update}) {
        bool first = handler == background_spawner_05E384_update;
        SyntheticRom rom = spawner_rom();
        RoutineHarness h(rom);
        spawner(h.ram, first ? first_id : second_id, 8);
        for (int call = 1; call <= 64; ++call) {
            handler(own);
            // Integer division gives the expected count: 0 up to call 31, 1 from call 32 and 2 at
            // call 64.
            ASSERT_EQ(children(pool, first ? 0x3240 : 0x3250), uint32_t(call / 32)) << call;
        }
        // The value 1, not the 0xFFFF of a destroyed spawner, shows that another nonzero value
        // stops the spawns too. Forty calls exceed the period of 32, so a counter still running
        // would have added a third child.
        h.ram.w16(flag, 1);
        for (int call = 0; call < 40; ++call) handler(own);
        EXPECT_EQ(children(pool), 2u);
    }
}

// While the flag is clear the object stays and spawns nothing. Once it is set, one call spawns the
// child at the object's own x and frees the object.
TEST_F(BackgroundSpawnerTest, TheDeferredSpawnWaitsForADestroyedSpawner) {
    SyntheticRom rom = spawner_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x0080, 0, 300, 400);
    deferred_spawn_update(own);
    EXPECT_EQ(h.ram.r16(own), 0x0080);
    EXPECT_EQ(children(pool), 0u);
    h.ram.w16(flag, 0xFFFF);
    deferred_spawn_update(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    uint32_t c = child(pool, 0x2730);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(h.ram.r16(c + slot::x), 300);
}

} // namespace
