// The ease-and-release carriers: the set-ups, the hits that release, the end seventeen updates
// later, the shed children, the suspended hits and the periodic feeding step.
#include "board/registry.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/support/routine_stand_ins.h"
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint32_t table_004302 = 0x004312;
constexpr uint32_t table_004612 = 0x004622;
constexpr uint16_t carrier_id = 0x40;

// The state table of 0x004302: 0 the main routine `main`, 0x14 the end `end`.
SyntheticRom carrier_rom(uint32_t table, uint32_t main, uint32_t end, uint16_t count = 16) {
    SyntheticRom rom = family_rom(count);
    put_state(rom, table, 0, main);
    put_state(rom, table, 0x14, end);
    put_state(rom, table, 0x20, end); // the releases that add 0x0C to state 0x14
    put_state(rom, table, 0x04, end); // the release that adds 4
    return rom;
}

void drawn_carrier(RamView ram, uint8_t hit_points) {
    place(ram, own, carrier_id, 0, 100, 100);
    ram.w32(own + slot::target_x, 100u << 16);
    ram.w32(own + slot::target_y, 100u << 16);
    ram.w8(own + slot::flags, slot_flag::drawn);
    ram.w8(own + slot::hit_points, hit_points);
    ram.w8(own + 0x4C, hit_points);
}

class CarrierTest : public FamilyTest {};

TEST_F(CarrierTest, HitPointsNReleaseOnHitNPlusOneWithTheStartingPointsInTheChild) {
    for (uint8_t hp : {0, 2}) {
        SyntheticRom rom = carrier_rom(table_004302, 0x004340, 0x0044E8);
        RoutineHarness h(rom);
        start_game(h.ram);
        drawn_carrier(h.ram, hp);
        hit_by(h.ram, own, 1);
        // A hit every sixth update while the partner stays set.
        int released_on = 0;
        for (int update = 1; update <= 6 * 3 + 1 && released_on == 0; ++update) {
            run<ease_release_004302_update>(own);
            if (h.ram.r16(own + slot::state) == 0x14) released_on = update;
        }
        int hits = hp + 1;
        EXPECT_EQ(released_on, 1 + 6 * (hits - 1)) << int(hp);
        EXPECT_EQ(h.ram.r16(own + 0x30), 16);
        EXPECT_EQ(sounds(), std::vector<uint8_t>(hits, 0x3C));
        uint32_t effect = child(16, 0x2710);
        ASSERT_NE(effect, 0u);
        EXPECT_EQ(h.ram.r16(effect + slot::y), 100 + 32) << "32 below the carrier";
        uint32_t released = child(16, 0x2920);
        ASSERT_NE(released, 0u);
        EXPECT_EQ(h.ram.r8(released + slot::hit_points), hp);
    }
}

TEST_F(CarrierTest, TheEndComesOnTheSeventeenthUpdateAfterTheRelease) {
    SyntheticRom rom = carrier_rom(table_004302, 0x004340, 0x0044E8);
    RoutineHarness h(rom);
    drawn_carrier(h.ram, 0);
    h.ram.w8(own + slot::flags, slot_flag::drawn | slot_flag::hit_checks | slot_flag::grid_level);
    hit_by(h.ram, own, 4);
    run<ease_release_004302_update>(own);
    ASSERT_EQ(h.ram.r16(own + slot::state), 0x14);
    h.ram.w16(own + slot::sprite_code, 0x0180);
    for (int update = 1; update <= 16; ++update) {
        run<ease_release_004302_update>(own);
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x14) << update;
    }
    run<ease_release_004302_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), carrier_id); // the slot is not freed
}

TEST_F(CarrierTest, AnUndrawnCarrierNeitherEasesNorCountsItsCooldownTheQuietOneDoes) {
    struct Case {
        uint32_t main;
        bool acts;
    };
    for (Case c : {Case{0x004340, false}, Case{0x00451C, true}}) {
        SyntheticRom rom = carrier_rom(table_004302, c.main, 0x0044E8);
        RoutineHarness h(rom);
        start_game(h.ram);
        drawn_carrier(h.ram, 5);
        h.ram.w8(own + slot::flags, 0);
        h.ram.w16(own + slot::hit_cooldown, 3);
        hit_by(h.ram, own, 1);
        run<ease_release_004302_update>(own, 4);
        // 3, 2, 1, 0, then the hit of the fourth call sets 5.
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), c.acts ? 5 : 3) << std::hex << c.main;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.acts ? 4 : 5);
        EXPECT_TRUE(sounds().empty()); // the quiet kind neither scores nor sounds
    }
}

TEST_F(CarrierTest, SetUpsStampTargetCountAndLinkTheirCompanion) {
    struct Case {
        uint32_t table, routine;
        uint16_t sprite, state, piece_word, setup_word, companion_sprite, companion_dy;
        bool suspends;
    };
    const Case cases[] = {
        {table_004302, 0x0043AE, 0x180, 8, 0, 0x30, 0x2E4, 1, false},
        {table_004302, 0x004410, 0x181, 4, 0, 0x30, 0x2E4, 1, false},
        {table_004612, 0x004656, 0x181, 4, 0x7777, 0x28, 0x2E6, 0, false},
        {table_004612, 0x004702, 0x181, 12, 4, 0x28, 0x2E6, 0, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        put_state(rom, c.table, 0, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, carrier_id, 0, 300, 200);
        h.ram.w16(own + 0x0A, 0x8000);
        h.ram.w8(own + slot::hit_points, 7);
        h.ram.w16(own + 0x48, 0x7777);
        if (c.table == table_004302) run<ease_release_004302_update>(own);
        else run<ease_release_004612_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.sprite) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        EXPECT_EQ(h.ram.r16(own + 0x48), c.piece_word);
        EXPECT_EQ(h.ram.r16(own + 0x32), c.setup_word);
        EXPECT_EQ(h.ram.r8(own + 0x4C), 7);
        EXPECT_EQ(h.ram.r32(own + slot::target_x), 0x012C8000u);
        EXPECT_EQ(h.ram.r32(own + slot::target_y), 200u << 16);
        uint32_t comp = child(16, c.companion_sprite);
        ASSERT_NE(comp, 0u);
        EXPECT_EQ(h.ram.r16(comp + slot::state), 0x108);
        EXPECT_EQ(h.ram.r32(comp + slot::link), own);
        EXPECT_EQ(h.ram.r16(comp + slot::y), 200 + c.companion_dy);
        EXPECT_EQ(h.ram.r16(structure::hits_suspended), c.suspends ? 0xFFFF : 0);
    }
}

TEST_F(CarrierTest, ASetUpWithAFullPoolStillAdvances) {
    SyntheticRom rom = family_rom(2);
    put_state(rom, table_004302, 0, 0x0043AE);
    RoutineHarness h(rom);
    fill_pool(h.ram, 2);
    place(h.ram, own, carrier_id);
    run<ease_release_004302_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 8);
}

TEST_F(CarrierTest, SuspendedHitsLeaveTheEasingAndTheReleasesOf004612AddTwelve) {
    for (bool suspended : {true, false}) {
        SyntheticRom rom = carrier_rom(table_004612, 0x004764, 0x0047D2);
        RoutineHarness h(rom);
        start_game(h.ram);
        drawn_carrier(h.ram, 0);
        h.ram.w16(own + slot::x, 90); // off its target: the easing steers it
        h.ram.w16(structure::hits_suspended, suspended ? 1 : 0);
        hit_by(h.ram, own, 2);
        run<ease_release_004612_update>(own);
        EXPECT_NE(h.ram.r32(own + slot::vel_x), 0u);
        EXPECT_EQ(h.ram.r16(own + slot::state), suspended ? 0 : 0x0C) << suspended;
        if (!suspended) {
            uint32_t effect = child(16, 0x2710);
            ASSERT_NE(effect, 0u);
            EXPECT_EQ(h.ram.r16(effect + slot::y), 100 + 40);
            EXPECT_NE(child(16, 0x2930), 0u);
            EXPECT_EQ(sounds(), std::vector<uint8_t>{0x3C});
        }
    }
}

// Every end routine acts in the update that finds its countdown at 0: state, sprite and flags
// cleared, the slot kept; those of 0x004612 count one more event kill.
TEST_F(CarrierTest, EveryEndClearsTheCarrierWhenItsCountdownRunsOut) {
    struct Case {
        uint32_t table, end;
        void (*handler)(uint32_t);
        uint16_t kills;
    } cases[] = {{table_004302, 0x0044E8, ease_release_004302_update, 0},
                 {table_004302, 0x00456A, ease_release_004302_update, 0},
                 {table_004612, 0x0047D2, ease_release_004612_update, 1},
                 {table_004612, 0x004802, ease_release_004612_update, 1},
                 {table_004612, 0x00483C, ease_release_004612_update, 1}};
    for (const Case& c : cases) {
        SyntheticRom rom = carrier_rom(c.table, 0x00433E, c.end);
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.end);
        drawn_carrier(h.ram, 0);
        h.ram.w16(own + slot::state, 0x14);
        h.ram.w16(own + slot::sprite_code, 0x0181);
        h.ram.w16(own + 0x30, 1);
        h.ram.w8(own + slot::flags, slot_flag::drawn | slot_flag::hit_checks);
        c.handler(own); // 1 to 0: not yet
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0181);
        EXPECT_EQ(h.ram.r16(structure::event_kill_count), 0);
        c.handler(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
        EXPECT_EQ(h.ram.r8(own + slot::flags), 0);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), carrier_id);
        EXPECT_EQ(h.ram.r16(structure::event_kill_count), c.kills);
    }
}

TEST_F(CarrierTest, TheEndsOf004612CountAKillAndTheShedderShedsOnEveryHit) {
    SyntheticRom rom = carrier_rom(table_004612, 0x0046A8, 0x004802);
    RoutineHarness h(rom);
    drawn_carrier(h.ram, 0);
    h.ram.w16(own + 0x50, 0x1234);
    hit_by(h.ram, own, 1);
    run<ease_release_004612_update>(own, 7); // hits on updates 1 and 7
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(children(16, 0x25B0), 2u);
    uint32_t shed = child(16, 0x25B0);
    EXPECT_EQ(h.ram.r16(shed + slot::hit_cooldown), 0x1234);
    EXPECT_EQ(h.ram.r16(shed + 0x48), 16);
    EXPECT_EQ(h.ram.r16(shed + slot::y), 116);

    h.ram.w16(own + slot::state, 0x14);
    h.ram.w16(own + 0x30, 0);
    run<ease_release_004612_update>(own);
    EXPECT_EQ(h.ram.r16(structure::event_kill_count), 1);
}

TEST_F(CarrierTest, ShedChildrenFallBackToTheSecondRecordOnce) {
    SyntheticRom rom = carrier_rom(table_004612, 0x0046A8, 0x004802, 4);
    constexpr uint16_t second_type = 0x0048;
    constexpr uint32_t second_first = 0xFF1360; // group 8
    put_type(rom, second_type, 0, 0, 0, 0x18, 0);
    put_pool(rom, 0x18, second_first, 1, 0x60);
    put_spawn_record(rom, 0x3FB0, 0, 0, second_type, 0x3FB0, 0, 0, 0);
    RoutineHarness h(rom);
    fill_pool(h.ram, 4);
    drawn_carrier(h.ram, 0);
    hit_by(h.ram, own, 1);
    run<ease_release_004612_update>(own);
    EXPECT_EQ(h.ram.r16(second_first + slot::sprite_code), 0x3FB0);
    EXPECT_EQ(h.ram.r16(second_first + 0x48), 16);
    run<ease_release_004612_update>(own, 6); // both pools full: nothing, no fault
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
}

// The feeding step on its own.
struct Feed {
    uint32_t d0, z;
};
Feed feed() {
    uint32_t d0 = 0x55, z = 9;
    periodic_spawn_if_clear(d0, own, z);
    return {d0, z};
}

TEST_F(CarrierTest, FeedingReloads33To64CallsEvenWhenBlocked) {
    SyntheticRom rom = family_rom(16);
    RoutineHarness h(rom);
    place(h.ram, own, carrier_id);
    put_grid(h.ram, 0x0001); // every cell blocked
    h.ram.w16(core::random_seed, 0);
    Feed f = feed();
    EXPECT_EQ(f.z, 1u);
    EXPECT_EQ(f.d0, 0u);
    // random_step gives 0x9E29: reload (0x09) + 0x20.
    EXPECT_EQ(h.ram.r16(own + 0x34), 0x29);
    for (int call = 1; call <= 0x29; ++call) feed();
    EXPECT_EQ(h.ram.r16(own + 0x34), 0);
    EXPECT_EQ(h.ram.r16(core::random_seed), 0x9E29);
    feed(); // the 0x2A-th call after the reload steps again
    EXPECT_EQ(h.ram.r16(core::random_seed), uint16_t(2 * 0x9E29));
    EXPECT_EQ(h.ram.r16(own + 0x34), uint16_t((2 * 0x9E29) & 0x1F) + 0x20);
    EXPECT_EQ(children(16), 0u);
}

TEST_F(CarrierTest, FeedingNeedsFreeSlotsTwoClearPointsInsideTheWindowAndASlot) {
    struct Case {
        uint16_t free_slots;
        uint8_t piece_mask;
        uint16_t blocked_x; // a cell blocked at this x (0: none)
        uint16_t origin_x;  // grid window origin
        bool spawns;
    };
    const Case cases[] = {
        {12, 0, 0, 0x100, true},      {11, 0, 0, 0x100, false},
        {12, 15, 0, 0x100, false},    {13, 15, 0, 0x100, true},
        {16, 0, 0x1F4, 0x100, false}, {16, 0, 0x20C, 0x100, false},
        {16, 0, 0, 0x0D, true},       // 0x20C is the last column inside the window
        {16, 0, 0, 0x0C, false},      // 0x20C lies right of the window: blocked
        {16, 0, 0, 0x1F5, false},     // 0x1F4 lies left of it
        {16, 0, 0, 0xFF00, false},    // both outside
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom(16);
        rom.put16(0x004BF0 + 2 * 3, 0x0123);
        RoutineHarness h(rom);
        place(h.ram, own, carrier_id, 0, 100, 100);
        put_grid(h.ram, 0, c.origin_x);
        if (c.blocked_x != 0) h.ram.w16(grid_cell(c.blocked_x, 0x200), 0x0010);
        fill_pool(h.ram, 16 - c.free_slots);
        h.ram.w8(structure::structure_piece_mask, c.piece_mask);
        h.ram.w16(camera::camera_y, 256 + 3 * 64 + 10);
        Feed f = feed();
        EXPECT_EQ(f.z, c.spawns ? 0u : 1u)
            << c.free_slots << " " << int(c.piece_mask) << " " << c.blocked_x << " " << c.origin_x;
        EXPECT_EQ(f.d0, c.spawns ? 0xFFFFFFFFu : 0u);
        uint32_t fed = child(16, 0x30C0);
        EXPECT_EQ(fed != 0, c.spawns);
        if (fed != 0) {
            EXPECT_EQ(h.ram.r16(fed + slot::y), 100 - 24);
            EXPECT_EQ(h.ram.r16(fed + slot::state), 0x0123);
        }
    }
}

// The count of 12 (any other piece mask) lies before the count of 13 (mask 15, beq.s taken) and
// jumps over it when enough slots are free. With the same pool, each pair of runs differs only
// there: beq.s taken 10; not taken 8, then the bra.s 10 past the count of 13 unless the bcs.s to
// the result 0 was taken.
TEST_F(CarrierTest, FeedingsCountOfTwelveJumpsOverTheCountOfThirteen) {
    struct Case {
        uint16_t free_slots;
        uint8_t piece_mask;
        bool base;
        int64_t extra; // cycles beyond those of the pair's base row
    };
    const Case cases[] = {
        {13, 15, true, 0}, {13, 0, false, 8 + 10 - 10}, // both spawn
        {11, 15, true, 0}, {11, 0, false, 8 - 10},      // both refused: no bra.s
    };
    uint64_t base = 0;
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom(16);
        RoutineHarness h(rom);
        place(h.ram, own, carrier_id, 0, 100, 100);
        put_grid(h.ram, 0, 0x100);
        fill_pool(h.ram, 16 - c.free_slots);
        h.ram.w8(structure::structure_piece_mask, c.piece_mask);
        h.ram.w16(camera::camera_y, 256);
        h.mark();
        feed();
        uint64_t cycles = h.cycles();
        if (c.base) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << c.free_slots << " " << int(c.piece_mask);
    }
}

TEST_F(CarrierTest, FeedingBelowCameraHeight256WrapsTheIndex) {
    SyntheticRom rom = family_rom(16);
    rom.put16(0x004BF0 + 2 * 0x3FC, 0x0ABC);
    RoutineHarness h(rom);
    place(h.ram, own, carrier_id);
    put_grid(h.ram, 0);
    h.ram.w16(camera::camera_y, 0); // (0 - 256) mod 65536 >> 6 = 0x3FC
    EXPECT_EQ(feed().z, 0u);
    EXPECT_EQ(h.ram.r16(child(16, 0x30C0) + slot::state), 0x0ABC);
}

TEST_F(CarrierTest, TheFeedingCarrierSpawnsAnUnlinkedCompanionWithEachFedObject) {
    for (bool full_after_checks : {false, true}) {
        SyntheticRom rom = carrier_rom(table_004302, 0x00446E, 0x0044E8, 16);
        if (full_after_checks) {
            // 16 free slots of the 0x2C50 pool, but 0x30C0 lives in a full pool of its own.
            put_type(rom, 0x004C, 0, 0, 0, 0x20, 0);
            put_pool(rom, 0x20, 0xFF1AE0, 1, 0x60);
            put_spawn_record(rom, 0x30C0, 0, 0, 0x004C, 0x30C0, 0, 0, 0);
        }
        RoutineHarness h(rom);
        drawn_carrier(h.ram, 3);
        put_grid(h.ram, 0);
        if (full_after_checks) h.ram.w16(0xFF1AE0, 0x0099);
        run<ease_release_004302_update>(own);
        uint32_t comp = child(16, 0x29C0);
        EXPECT_EQ(comp != 0, !full_after_checks);
        if (comp != 0) {
            EXPECT_EQ(h.ram.r16(comp + slot::state), 4);
            EXPECT_EQ(h.ram.r32(comp + slot::link), 0u);
        }
    }
}

// The one bare return is registered at every address of the family whose routine is a bare
// return: the two carriers', the chasing enemy's, the wave generator's, the turning mover's,
// the homing enemy's and the delayed movers'.
TEST(FamilyEmptyState, EveryEmptyAddressRunsTheOneEmptyRoutine) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (uint32_t address :
         {0x00433Eu, 0x004700u, 0x004DC2u, 0x067D04u, 0x068B28u, 0x06900Eu, 0x06A18Eu}) {
        const char* name = m68k_registry_name(address);
        ASSERT_NE(name, nullptr) << std::hex << address;
        EXPECT_STREQ(name, "object_idle_update") << std::hex << address;
    }
}

} // namespace
