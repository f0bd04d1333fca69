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
    ram.w16(cam::camera_y, 0x0500);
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
        h.ram.w16(cam::camera_y, c.camera_y);
        run_on(object_05110A_update, own);
        EXPECT_EQ(h.ram.r8(second + slot::heading), c.turned ? 0x10 : c.heading) << c.camera_y;
        EXPECT_EQ(h.ram.r32(second + slot::vel_x), c.turned ? 0xFFFE0000u : 0x00020000u);
        EXPECT_EQ(sounds(), c.turned ? std::vector<uint8_t>{0x5F} : std::vector<uint8_t>{});
    }
}

TEST_F(CapturePointTest, TheLowerPointWaitsForCameraY704AndAPlayerInPlay) {
    for (auto [camera, advances] : {std::pair<uint16_t, bool>{703, false}, {704, true}}) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x050C2E, 4, 0x050C5A);
        RoutineHarness h(rom);
        place(h.ram, own, 0x0138, 4);
        h.ram.w8(0xFEC6E6, 1); // player 3's hit class
        h.ram.w16(cam::camera_y, camera);
        run_on(object_050C3E_update, own);
        EXPECT_EQ(h.ram.r16(own + slot::state), advances ? 8 : 4) << camera;
    }
}

} // namespace
