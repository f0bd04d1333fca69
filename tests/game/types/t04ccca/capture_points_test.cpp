// The player capture points: the twins' step and script steps, the shots turned back below
// the higher point's height and the lower point's wait.
#include "tests/game/types/t04ccca/carrier_fixture.h"

using namespace carrier_test;

namespace {

class CapturePointTest : public BoardHooksTest {};

// A twin at own, with player 1 touching it.
void place_twin(RamView ram, uint32_t vel_y) {
    place(ram, own, 0x0130);
    place(ram, player, 0x0004);
    ram.w32(own + slot::hit_partner, player);
    ram.w32(player + slot::vel_x, 0x00012000);
    ram.w32(player + slot::vel_y, vel_y);
    ram.w16(camera::camera_y, 0x0500);
    ram.w16(flow::stage_script_step, 120);
}

TEST_F(CapturePointTest, ATwinsCarrierStepIsThePlayersVerticalSpeedMadePositive) {
    struct Case {
        uint32_t vel_y, step;
    };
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
    for (Case c : {Case{120, 0, 4, true}, Case{124, 0, 12, true}, Case{116, 0, 4, false},
                   Case{128, 0, 4, false}, Case{120, 0x7000, 4, false},
                   Case{120, 0x8000, 4, true}, Case{120, 0, 16, false}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_twin(h.ram, 0);
        h.ram.w16(flow::stage_script_step, c.step);
        h.ram.w16(player + slot::hit_cooldown, c.cooldown);
        h.ram.w16(player + slot::handler_id, c.partner_id);
        run_on(object_050E66_update, own);
        EXPECT_EQ(children(pool_count) == 1, c.captured) << c.step << " " << c.cooldown;
    }
}

// The twin's rules are a chain of compares, each with its own branch, charged only on the
// paths that reach it: move.w camera_y,d0; cmpi.w #$438,d0; bpl.s, then move.w 8(a1),d1;
// cmp.w 8(a0),d1; ble.s, then btst #7,$25(a1); beq.s (no capture), and the script rule
// move.w stage_script_step,d0; cmpi.w #120,d0; beq.s; cmpi.w #124,d0; bne.s. Against the first
// row of its group (a branch taken 10, not taken 8):
TEST_F(CapturePointTest, TheTwinsRulesAreChargedOnlyOnThePathsThatReachThem) {
    struct Case {
        const char* what;
        uint16_t camera_y, player_x;
        uint8_t heading;
        uint16_t step;
        bool base;
        int64_t extra;
        bool captured;
    };
    const Case cases[] = {
        {"above the height, step 116", 0x0500, 0, 0x00, 116, true, 0, false},
        // bpl.s not taken; the x compare; ble.s taken
        {"below, not left of the player", 0x0400, 0, 0x00, 116, false, -10 + 8 + 12 + 12 + 10,
         false},
        // bpl.s not taken; the x compare; ble.s not taken; btst; beq.s taken; no script rule
        {"below, left, heading clear", 0x0400, 16, 0x00, 116, false,
         -10 + 8 + 12 + 12 + 8 + 16 + 10 - (16 + 8 + 8 + 8 + 10), false},
        // as above with beq.s not taken, then the script rule
        {"below, left, heading set", 0x0400, 16, 0x80, 116, false,
         -10 + 8 + 12 + 12 + 8 + 16 + 8, false},
        {"step 120", 0x0500, 0, 0x00, 120, true, 0, true},
        // beq.s not taken; cmpi.w #124,d0; bne.s not taken in place of beq.s taken
        {"step 124", 0x0500, 0, 0x00, 124, false, 8 + 8 + 8 - 10, true},
    };
    uint64_t base = 0;
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_twin(h.ram, 0);
        h.ram.w16(camera::camera_y, c.camera_y);
        h.ram.w16(player + slot::x, c.player_x);
        h.ram.w8(player + slot::heading, c.heading);
        h.ram.w16(flow::stage_script_step, c.step);
        h.mark();
        run_on(object_050DD4_update, own);
        uint64_t cycles = h.cycles();
        if (c.base) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << c.what;
        EXPECT_EQ(children(pool_count) == 1, c.captured) << c.what;
    }
}

TEST_F(CapturePointTest, TheHigherPointTurnsBackShotsBelowItsHeightOnly) {
    struct Case {
        uint16_t camera_y;
        uint8_t cls, heading;
        bool turned;
    };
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
        h.ram.w16(camera::camera_y, c.camera_y);
        run_on(object_05110A_update, own);
        EXPECT_EQ(h.ram.r8(second + slot::heading), c.turned ? 0x10 : c.heading) << c.camera_y;
        EXPECT_EQ(h.ram.r32(second + slot::vel_x), c.turned ? 0xFFFE0000u : 0x00020000u);
        EXPECT_EQ(sounds(), c.turned ? std::vector<uint8_t>{0x5F} : std::vector<uint8_t>{});
    }
}

// The shot's class is tested by cmpi.b #3,d0; beq.s and then cmpi.b #2,d0; bne.s, each
// charged only on the paths that reach it; a class 3 or 2 shot goes on to move.b $25(a1),d0
// and the heading's beq.s. Against a class 3 shot of heading 0x10 (beq.s taken 10 twice):
TEST_F(CapturePointTest, TheHigherPointTestsTheShotsClassAgainstThreeThenTwo) {
    struct Case {
        uint8_t cls;
        int64_t extra;
    };
    const Case cases[] = {{3, 0},
                          {1, 8 + 8 + 10 - (10 + 12 + 10)},
                          {2, 8 + 8 + 8 + 12 + 10 - (10 + 12 + 10)}};
    uint64_t base = 0;
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        plant_state(rom, 0x0510FA, 4, 0x051130);
        place(h.ram, own, 0x0134, 4);
        place(h.ram, second, 0x0200);
        h.ram.w8(second + slot::hit_class, c.cls);
        h.ram.w8(second + slot::heading, 0x10);
        h.ram.w32(own + slot::hit_partner, second);
        h.ram.w16(camera::camera_y, 1383);
        h.mark();
        run_on(object_05110A_update, own);
        uint64_t cycles = h.cycles();
        if (c.cls == 3) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << int(c.cls);
        EXPECT_EQ(h.ram.r8(second + slot::heading), 0x10);
    }
}

// The higher point's wait compares the camera once (move.w camera_y,d0; cmpi.w #1384,d0;
// blt.s) and at or above the height goes straight to the players' tst.b player_slot+6; beq.s.
// Against a run below the height with no partner (blt.s taken 10, move.l $18(a0),a1 16,
// beq.s taken 10):
TEST_F(CapturePointTest, TheHigherPointsWaitComparesTheCameraOnce) {
    struct Case {
        const char* what;
        uint16_t camera_y;
        uint8_t player_class;
        int64_t extra;
        uint16_t state;
    };
    const Case cases[] = {
        {"below, no partner", 1383, 1, 0, 4},
        // blt.s not taken; tst.b; beq.s not taken; move.w #8,$20(a0); move.w #3,$30(a0)
        {"at the height, player 1 in play", 1384, 1, 8 + 16 + 8 + 16 + 16 - (10 + 16 + 10), 8},
        // blt.s not taken; three tst.b with beq.s taken
        {"at the height, nobody in play", 1384, 0, 8 + 3 * (16 + 10) - (10 + 16 + 10), 4},
    };
    uint64_t base = 0;
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        plant_state(rom, 0x0510FA, 4, 0x051130);
        place(h.ram, own, 0x0134, 4);
        h.ram.w8(player + slot::hit_class, c.player_class);
        h.ram.w16(camera::camera_y, c.camera_y);
        h.mark();
        run_on(object_05110A_update, own);
        uint64_t cycles = h.cycles();
        if (c.extra == 0) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << c.what;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.what;
    }
}

// The four-state points on their state tables: which point, its table and one routine.
struct Point {
    void (*update)(M68kRegs&);
    uint32_t table;
    uint16_t type;
};
constexpr Point lower = {object_050C3E_update, 0x050C2E, 0x0138};
constexpr Point higher = {object_05110A_update, 0x0510FA, 0x0134};

// The set-ups: each point's low group and state 4; the higher one also flags bit 7 and the
// largest draw key.
TEST_F(CapturePointTest, EachSetUpLoadsItsGroupAndWaitsNext) {
    const struct {
        const Point* point;
        uint32_t routine;
        uint16_t group;
        bool higher_point;
    } cases[] = {{&lower, 0x050C4C, 0x06D, false}, {&higher, 0x051118, 0x10D, true}};
    for (const auto& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, c.point->table, 0, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, c.point->type, 0);
        h.ram.w16(own + slot::draw_key, 0x0123);
        run_on(c.point->update, own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4) << std::hex << c.routine;
        EXPECT_EQ(shown_lo(c.group), 1u) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x80, c.higher_point ? 0x80 : 0);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), c.higher_point ? 0xFFF : 0x0123);
    }
}

// The unfolding: a frame every fourth run up to the point's limit, then state 0x0C; only the
// lower point keeps its draw key at the maximum.
TEST_F(CapturePointTest, TheUnfoldingStepsAFrameEveryFourthRunUpToItsLimit) {
    const struct {
        const Point* point;
        uint32_t routine;
        uint16_t limit;
        bool key_max;
    } cases[] = {{&lower, 0x050C8C, 0x6E3, true}, {&higher, 0x05119C, 0x73F, false}};
    for (const auto& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, c.point->table, 8, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, c.point->type, 8);
        h.ram.w16(own + slot::sprite_code, uint16_t(c.limit - 2));
        h.ram.w16(own + slot::draw_key, 0x0123);
        run_on(c.point->update, own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.limit - 1) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x30), 3);
        EXPECT_EQ(h.ram.r16(own + slot::state), 8);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), c.key_max ? 0xFFF : 0x0123);
        run_on(c.point->update, own, 3);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.limit - 1) << std::hex << c.routine;
        run_on(c.point->update, own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.limit) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C) << std::hex << c.routine;
        // The compare is signed: a frame 0x8000 lies below the limit.
        h.ram.w16(own + slot::state, 8);
        h.ram.w16(own + slot::sprite_code, 0x7FFF);
        h.ram.w16(own + 0x30, 0);
        run_on(c.point->update, own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x8000) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), 8) << std::hex << c.routine;
    }
}

// The captures: each point takes only a player that passes its heading rule, onto a carrier
// of its record whose step is the player's speed along its axis.
TEST_F(CapturePointTest, EachGrabTakesOnlyAPlayerThatPassesItsHeadingRule) {
    const struct {
        const Point* point;
        uint32_t routine;
        uint8_t heading;
        bool captured;
        uint16_t record;
    } cases[] = {{&lower, 0x050CAE, 0x00, true, 0x2D80}, {&lower, 0x050CAE, 0x80, false, 0x2D80},
                 {&higher, 0x0511BC, 0x80, true, 0x31B0}, {&higher, 0x0511BC, 0x00, false, 0x31B0}};
    for (const auto& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, c.point->table, 0x0C, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, c.point->type, 0x0C);
        place(h.ram, player, 0x0004);
        h.ram.w32(own + slot::hit_partner, player);
        h.ram.w8(player + slot::heading, c.heading);
        h.ram.w32(player + slot::vel_x, 0x00012000);
        h.ram.w32(player + slot::vel_y, 0xFFFD8000);
        h.ram.w8(player + slot::flags, 0xFF);
        h.ram.w16(player + 0x1E, 0x1234);
        run_on(c.point->update, own);
        std::string what = std::to_string(c.routine) + "/" + std::to_string(c.heading);
        ASSERT_EQ(children(pool_count, c.record), c.captured ? 1u : 0u) << what;
        EXPECT_EQ(h.ram.r16(player + slot::hit_cooldown), c.captured ? 0x7FFF : 0) << what;
        EXPECT_EQ(h.ram.r16(player + 0x1E), c.captured ? 0 : 0x1234) << what;
        if (!c.captured) continue;
        uint32_t carrier = last_pool_slot(pool_count);
        EXPECT_EQ(h.ram.r32(carrier + slot::link), player);
        bool higher_point = c.point == &higher;
        EXPECT_EQ(h.ram.r32(carrier + 0x44), higher_point ? 0x00012000u : 0xFFFD8000u);
        EXPECT_EQ(h.ram.r8(player + slot::flags), higher_point ? 0x9F : 0xBF);
        EXPECT_EQ(h.ram.r8(player + 0x4E) & 0x10, higher_point ? 0x10 : 0);
    }
}

// The lower point's capture state blinks its last two frames every fourth run and steps its
// draw key down by 0x100 in 12 bits each run, the flip bits kept.
TEST_F(CapturePointTest, TheLowerGrabBlinksAndStepsItsDrawKeyDown) {
    SyntheticRom rom = family_rom();
    plant_state(rom, lower.table, 0x0C, 0x050CAE);
    RoutineHarness h(rom);
    place(h.ram, own, lower.type, 0x0C);
    h.ram.w16(own + slot::sprite_code, 0x06E3);
    h.ram.w16(own + slot::draw_key, 0x6123);
    run_on(lower.update, own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x06E2);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6023);
    run_on(lower.update, own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x06E2);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6D23);
    run_on(lower.update, own, 12);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6123) << "back after 16 runs";
}

TEST_F(CapturePointTest, TheLowerPointWaitsForCameraY704AndAPlayerInPlay) {
    for (auto [camera, advances] : {std::pair<uint16_t, bool>{703, false}, {704, true}}) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x050C2E, 4, 0x050C5A);
        RoutineHarness h(rom);
        place(h.ram, own, 0x0138, 4);
        h.ram.w8(0xFEC6E6, 1); // player 3's hit class
        h.ram.w16(camera::camera_y, camera);
        run_on(object_050C3E_update, own);
        EXPECT_EQ(h.ram.r16(own + slot::state), advances ? 8 : 4) << camera;
    }
}

} // namespace
