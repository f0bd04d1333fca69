// The eased hit target, the capture points and the player carriers.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

// Each test drives one object's update routine over emulated memory: it builds a synthetic ROM,
// plants the state-table entries the routine will look up, places object slots in RAM, runs the
// routine a set number of times and reads the slots back. The objects work on one another through
// slot addresses stored in RAM: a target or capture point reaches what touches it through
// hit_partner, and a carrier reaches its player through link. Positions and speeds are 32-bit
// values with the whole part in the high word, so a 16-bit read of x or y gives whole units.
constexpr uint16_t pool_count = 8;
constexpr uint32_t player = 0xFEC620; // player slot 0
// Player slots lie 0x60 bytes apart: 0xFEC620 + 0x60 = 0xFEC680.
constexpr uint32_t hitter = 0xFEC680; // player slot 1 as a shot's owner

// The three fixtures add nothing to BoardHooksTest; they only group the tests under separate suite
// names.
class EasedTargetTest : public BoardHooksTest {};
class CapturePointTest : public BoardHooksTest {};
class PlayerCarrierTest : public BoardHooksTest {};

// Holds what the tests share. State-table entries are left to each test, because every object has
// its own table; 0x3A80 in the child list is the carrier that the twins' speed test counts.
SyntheticRom family_rom() {
    SyntheticRom rom;
    put_children(rom, pool_count, {0x2920, 0x2710, 0x2CF0, 0x2D80, 0x31B0, 0x3A80, 0x3A90});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

// The target at own, set up from state 8 (the second entry of its tables).
void set_up_target(SyntheticRom& rom, RamView ram, uint8_t hp) {
    plant_state(rom, 0x04CCDA, 0x08, 0x04CD0E);
    plant_state(rom, 0x04CCDA, 0x20, 0x04CDBC);
    plant_state(rom, 0x04CCDA, 0x24, 0x04CE78);
    // The + 2 skips one 16-bit entry, so these values land in the second entry, the one state 8
    // selects.
    rom.put16(0x04CDA8 + 2, 0x0031).put16(0x04CDB2 + 2, 0x0008);
    place(ram, own, 0x0120, 0x08);
    ram.w32(own + slot::x, 0x01008000);
    ram.w32(own + slot::y, 0x02000000);
    ram.w8(own + slot::hit_points, hp);
    // This single run performs the set-up and leaves the target in state 0x20, where the hit tests
    // begin.
    run_on(object_04CCCA_update, own);
}

TEST_F(EasedTargetTest, TheSetUpKeepsThePlaceAndLoadsTheGroupOfItsEntry) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    set_up_target(rom, h.ram, 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    // The start x is 256.5 (0x0100.8000), so this also checks that the fraction survives the copy.
    EXPECT_EQ(h.ram.r32(own + slot::target_x), 0x01008000u);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 0x02000000u);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x0031);
    EXPECT_EQ(h.ram.r16(own + 0x4C), 0x0008);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0xAAAA);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x30);
    EXPECT_EQ(shown_lo(0x31), 1u);
}

// The hitter stays in contact for the whole loop, so a new hit lands whenever the cooldown has run
// out. With 3 hit points the target survives three hits and the fourth moves it to state 0x24.
TEST_F(EasedTargetTest, ATargetWithNHitPointsTakesNPlusOneHits) {
    for (uint8_t n : {0, 1, 3}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up_target(rom, h.ram, n);
        // Without the drawn flag no hit would register, as the next test shows.
        h.ram.w8(own + slot::flags, slot_flag::drawn);
        hit_by(h.ram, own, hitter, 1, 1);
        int hits = 0;
        // The bound of 100 runs ends the loop even if the target never leaves state 0x20; the hit
        // count then fails instead of the test hanging.
        for (int run = 0; run < 100 && h.ram.r16(own + slot::state) == 0x20; ++run) {
            // The cooldown has to be read before the run: zero at that point means this run takes
            // a hit.
            uint16_t before = h.ram.r16(own + slot::hit_cooldown);
            run_on(object_04CCCA_update, own);
            if (before == 0) {
                ++hits;
                // The whole part must be -4, which is upward since y grows downward; the mask
                // ignores the fraction. The cast makes n print as a number, not a character.
                EXPECT_EQ(h.ram.r32(own + slot::vel_y) & 0xFFFF0000u, 0xFFFC0000u) << int(n);
            }
        }
        EXPECT_EQ(hits, n + 1) << int(n);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x24) << int(n);
        EXPECT_EQ(children(pool_count), 2u) << int(n);
        EXPECT_EQ(sounds().size(), size_t(n + 1)) << int(n);
    }
}

// With 0 hit points a single hit would destroy the target, so staying in state 0x20 proves that
// none was taken. Four runs are more than the 3 on the timer, so a running timer would show.
TEST_F(EasedTargetTest, AnUndrawnTargetTakesNoHitAndItsTimerStands) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    set_up_target(rom, h.ram, 0);
    h.ram.w8(own + slot::flags, 0);
    h.ram.w16(own + slot::hit_cooldown, 3);
    hit_by(h.ram, own, hitter, 1, 1);
    run_on(object_04CCCA_update, own, 4);
    EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
}

TEST_F(EasedTargetTest, TheDestroyedTargetFreesItselfOnItsSeventeenthRun) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    set_up_target(rom, h.ram, 0);
    h.ram.w16(own + slot::state, 0x24);
    // A count of 0x10 lasts 16 runs with the slot still taken; the next run clears handler_id,
    // which frees it.
    h.ram.w16(own + 0x30, 0x10);
    run_on(object_04CCCA_update, own, 16);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x0120);
    run_on(object_04CCCA_update, own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

// A twin at own, with player 1 touching it.
void place_twin(RamView ram, uint32_t vel_y) {
    place(ram, own, 0x0130);
    place(ram, player, 0x0004);
    ram.w32(own + slot::hit_partner, player);
    ram.w32(player + slot::vel_x, 0x00012000);
    ram.w32(player + slot::vel_y, vel_y);
    ram.w16(cam::camera_y, 0x0500);
    ram.w16(flow::stage_script_step, 120);
}

TEST_F(CapturePointTest, ATwinsCarrierStepIsThePlayersVerticalSpeedMadePositive) {
    struct Case {
        uint32_t vel_y, step;
    };
    // The speeds are -2.5, 0 and 1.5. The first becomes 2.5, the last passes unchanged, and a
    // player with no vertical speed gets a step of 1.0, so the carrier still moves.
    for (Case c : {Case{0xFFFD8000u, 0x00028000u}, Case{0, 0x00010000u},
                   Case{0x00018000u, 0x00018000u}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_twin(h.ram, c.vel_y);
        run_on(object_050DD4_update, own);
        uint32_t carrier = last_pool_slot(pool_count);
        ASSERT_EQ(children(pool_count, 0x3A80), 1u) << std::hex << c.vel_y;
        EXPECT_EQ(h.ram.r32(carrier + 0x44), c.step) << std::hex << c.vel_y;
        EXPECT_EQ(h.ram.r32(carrier + 0x48), 0x00012000u);
        EXPECT_EQ(h.ram.r32(carrier + slot::link), player);
        // 0x7FFF is the largest positive signed word. A high positive cooldown marks a held
        // player, which the next test relies on.
        EXPECT_EQ(h.ram.r16(player + slot::hit_cooldown), 0x7FFF);
    }
}

TEST_F(CapturePointTest, TheTwinsCaptureOnlyAtScriptSteps120And124AndNoHeldPlayer) {
    struct Case {
        uint16_t step;
        uint16_t cooldown;
        uint16_t partner_id;
        bool captured;
    };
    // Steps 116 and 128 are the near misses around 120 and 124. Cooldown 0x7000 blocks the capture
    // but 0x8000, negative as a signed word, does not. Partner ids 4 and 12 are captured, 16 is
    // not.
    for (Case c : {Case{120, 0, 4, true}, Case{124, 0, 12, true}, Case{116, 0, 4, false},
                   Case{128, 0, 4, false}, Case{120, 0x7000, 4, false},
                   Case{120, 0x8000, 4, true}, Case{120, 0, 16, false}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_twin(h.ram, 0);
        // These writes must follow place_twin, which sets its own script step and partner id.
        h.ram.w16(flow::stage_script_step, c.step);
        h.ram.w16(player + slot::hit_cooldown, c.cooldown);
        h.ram.w16(player + slot::handler_id, c.partner_id);
        run_on(object_050E66_update, own);
        EXPECT_EQ(children(pool_count) == 1, c.captured) << c.step << " " << c.cooldown;
    }
}

TEST_F(CapturePointTest, TheHigherPointTurnsBackShotsBelowItsHeightOnly) {
    struct Case {
        uint16_t camera_y;
        uint8_t cls, heading;
        bool turned;
    };
    // The first case is turned back; each later one changes a single value, the class, the heading
    // or the camera, and must leave the shot alone. Camera 1383 still turns it, 1384 does not.
    for (Case c : {Case{1383, 3, 0x90, true}, Case{1383, 1, 0x90, false},
                   Case{1383, 3, 0x10, false}, Case{1384, 3, 0x90, false}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        plant_state(rom, 0x0510FA, 4, 0x051130);
        place(h.ram, own, 0x0134, 4);
        place(h.ram, second, 0x0200);
        h.ram.w8(second + slot::hit_class, c.cls);
        h.ram.w8(second + slot::heading, c.heading);
        h.ram.w32(second + slot::vel_x, 0x00020000);
        h.ram.w32(own + slot::hit_partner, second);
        h.ram.w16(cam::camera_y, c.camera_y);
        run_on(object_05110A_update, own);
        EXPECT_EQ(h.ram.r8(second + slot::heading), c.turned ? 0x10 : c.heading) << c.camera_y;
        // A turned shot has its horizontal speed negated, from 2.0 to -2.0.
        EXPECT_EQ(h.ram.r32(second + slot::vel_x), c.turned ? 0xFFFE0000u : 0x00020000u);
        EXPECT_EQ(sounds(), c.turned ? std::vector<uint8_t>{0x5F} : std::vector<uint8_t>{});
    }
}

TEST_F(CapturePointTest, TheLowerPointWaitsForCameraY704AndAPlayerInPlay) {
    // Only the first pair needs its type spelled out; the list's element type is deduced from it.
    for (auto [camera, advances] : {std::pair<uint16_t, bool>{703, false}, {704, true}}) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x050C2E, 4, 0x050C5A);
        RoutineHarness h(rom);
        place(h.ram, own, 0x0138, 4);
        // The third player slot starts at 0xFEC6E0, and the hit class is its byte 6. It is set in
        // both cases, so only the camera decides the outcome.
        h.ram.w8(0xFEC6E6, 1); // player 3's hit class
        h.ram.w16(cam::camera_y, camera);
        run_on(object_050C3E_update, own);
        EXPECT_EQ(h.ram.r16(own + slot::state), advances ? 8 : 4) << camera;
    }
}

// A carrier of `handler` at own carrying player slot 0 with the given step.
void place_carrier(RamView ram, uint16_t state, uint32_t step) {
    place(ram, own, 0x0140, state);
    place(ram, player, 0x0004);
    ram.w32(own + slot::link, player);
    ram.w32(own + 0x44, step);
}

TEST_F(PlayerCarrierTest, TheDropFreesTheCarrierWhenThePlayerReachesY1136) {
    SyntheticRom rom = family_rom();
    plant_state(rom, 0x050EF8, 8, 0x050F86);
    RoutineHarness h(rom);
    place_carrier(h.ram, 8, 0x00020000);
    // With a step of 2 the player goes from 1132 to 1134, still carried, then to 1136, where the
    // carrier lets go and hands its step over as the player's vertical speed.
    h.ram.w16(player + slot::y, 1132);
    run_on(object_050F08_update, own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x0140);
    EXPECT_EQ(h.ram.r16(player + slot::x), 4749);
    run_on(object_050F08_update, own);
    EXPECT_EQ(h.ram.r16(player + slot::y), 1136);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r32(player + slot::vel_y), 0x00020000u);
    EXPECT_EQ(h.ram.r16(player + slot::hit_cooldown), 0x800);
    EXPECT_NE(h.ram.r8(player + slot::flags) & 0x40, 0);
}

TEST_F(PlayerCarrierTest, TheDescentClampsAtTheStopAndTheLastStopSetsScriptStep120Once) {
    SyntheticRom rom = family_rom();
    plant_state(rom, 0x050EF8, 0, 0x050F16);
    RoutineHarness h(rom);
    place_carrier(h.ram, 0, 0x000A0000);
    // 1110 plus the step of 10 would be 1120, so the result has to be cut back to the stop at
    // 1116.
    h.ram.w16(player + slot::y, 1110);
    run_on(object_050F08_update, own);
    EXPECT_EQ(h.ram.r16(player + slot::y), 1116);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);

    plant_state(rom, 0x05101E, 0, 0x051034);
    place_carrier(h.ram, 0, 0x00040000);
    // The first run reaches 1198, short of the stop, and must leave the script step at 0. The
    // second would reach 1202, is held at 1200 and sets the script step.
    h.ram.w16(player + slot::y, 1194);
    run_on(object_051026_update, own);
    EXPECT_EQ(h.ram.r16(flow::stage_script_step), 0);
    run_on(object_051026_update, own);
    EXPECT_EQ(h.ram.r16(player + slot::y), 1200);
    EXPECT_EQ(h.ram.r16(flow::stage_script_step), 120);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x40);
}

// State 4 is where the descents of the last two carriers end. All four exits share the same wait
// and final player state, and differ only in the place and heading they give.
TEST_F(PlayerCarrierTest, EveryExitLowersThePriorityAndSetsTheHeading) {
    struct Case {
        uint32_t table, routine;
        uint16_t x, y;
        uint8_t heading;
        void (*handler)(M68kRegs&);
    };
    const Case cases[] = {{0x050D12, 0x050D8C, 0x6E0, 0x37D, 0x40, object_050D1A_update},
                          {0x051216, 0x05129E, 0x520, 0x5F4, 0x40, object_05121E_update},
                          {0x050EF8, 0x050FBC, 0x12E8, 0x468, 0x40, object_050F08_update},
                          {0x05101E, 0x05108E, 0x12BA, 0x4E2, 0x20, object_051026_update}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, c.table, 4, c.routine);
        RoutineHarness h(rom);
        place_carrier(h.ram, 4, 0);
        // The same count the last stop's descent leaves behind: 0x40 is 64 runs with the carrier
        // still in place, and the 65th releases the player and frees the slot.
        h.ram.w16(own + 0x30, 0x40);
        // Nonzero starting values, so the checks below prove that the exit really rewrites both
        // bytes.
        h.ram.w8(player + slot::sprite_attr, 0x01);
        h.ram.w8(player + slot::hit_class, 0x05);
        run_on(c.handler, own, 64);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x0140) << std::hex << c.routine;
        run_on(c.handler, own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(player + slot::x), c.x) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(player + slot::y), c.y) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(player + slot::sprite_attr), 0xFE) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(player + slot::hit_class), 0) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(player + slot::heading), c.heading) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(player + slot::state), 0x56) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(player + slot::vel_x), 0x00030000u) << std::hex << c.routine;
    }
}

} // namespace
