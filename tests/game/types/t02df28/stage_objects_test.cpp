// The small stage objects: the gun carrier and its gun, the video-mode object, the escort and
// strafer, and the preset animation.
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t02df28/stage_local.h"
#include "tests/game/types/t02df28/fixture.h"

using namespace t02df28_test;

namespace {

constexpr uint16_t own_type = 0x0048;
constexpr uint32_t carrier_slot = 0xFEC7A0; // group 0, next to the slot under test
constexpr uint32_t second_pool = 0xFF0760;  // group 7: the pool of record 0x3FC0
constexpr uint16_t second_type = 0x004C;

void carrier(uint32_t s, int calls = 1) { run<object_02E7C0_update>(s, calls); }
void video(uint32_t s, int calls = 1) { run<video_mode_object_update>(s, calls); }
void escort(uint32_t s, int calls = 1) { run<object_02EB1A_update>(s, calls); }
void preset(uint32_t s, int calls = 1) { run<object_02ECD4_update>(s, calls); }

// Pools: `first` slots of group 6 for every record but 0x3FC0, `second` slots of group 7 for
// 0x3FC0.
SyntheticRom stage_rom(uint16_t first = 8, uint16_t second = 4) {
    SyntheticRom rom;
    put_sound_table(rom);
    put_children(rom, first, {0x34B0, 0x34A0, 0x25C0});
    put_type(rom, second_type, 0, 0, 0, 0x18, 0);
    put_pool(rom, 0x18, second_pool, second, 0x60);
    put_spawn_record(rom, 0x3FC0, 0, 0, second_type, 0x3FC0, 0, 0, 0);
    return rom;
}

// A carrier at (0x200, 0x300) in `state` whose gun is the slot under test in gun mode.
void put_pair(RamView ram, uint16_t carrier_state, uint16_t gun_state) {
    put_object(ram, carrier_slot, own_type);
    ram.w16(carrier_slot + slot::x, 0x200);
    ram.w16(carrier_slot + slot::y, 0x300);
    ram.w16(carrier_slot + 0x30, carrier_state);
    ram.w32(carrier_slot + slot::link, own);
    put_object(ram, own, own_type);
    ram.w8(own + stage::gun_flags, 1);
    ram.w16(own + 0x30, gun_state);
    ram.w32(own + slot::link, carrier_slot);
}

// --- gun carrier -------------------------------------------------------------------------------

TEST_F(StageObjectTest, CarrierSpawnsItsGunWhichBlinksSixtyFiveCallsAndRidesOnIt) {
    SyntheticRom rom = stage_rom();
    RoutineHarness h(rom);
    put_object(h.ram, carrier_slot, own_type);
    h.ram.w16(carrier_slot + slot::x, 0x200);
    h.ram.w16(carrier_slot + slot::y, 0x300);
    h.ram.w8(carrier_slot + slot::sprite_attr, 0x60);
    carrier(carrier_slot);
    uint32_t gun = pool_slot(7);
    EXPECT_EQ(h.ram.r16(gun + slot::sprite_code), 0x34B0);
    EXPECT_EQ(h.ram.r32(gun + slot::link), carrier_slot);
    EXPECT_EQ(h.ram.r32(carrier_slot + slot::link), gun);
    EXPECT_EQ(h.ram.r8(gun + stage::gun_flags), 1);
    EXPECT_EQ(h.ram.r8(carrier_slot + slot::sprite_attr), 0x10);
    EXPECT_EQ(h.ram.r16(carrier_slot + slot::sprite_code), 0x992);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x34), 3);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 4);
    EXPECT_EQ(h.ram.r16(carrier_slot + slot::draw_key), 0x0FFF);
    carrier(carrier_slot, 3); // state 4 waits
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 4);

    carrier(gun); // set-up: +24 from the carrier and +6
    EXPECT_EQ(h.ram.r16(gun + slot::x), 0x200);
    EXPECT_EQ(h.ram.r16(gun + slot::y), 0x300 + 24 + 6);
    EXPECT_EQ(h.ram.r16(gun + slot::sprite_code), 0x978);
    EXPECT_EQ(h.ram.r16(gun + slot::draw_key), 0x6000 | (0x300 + 30)); // the flip bits at spawn
    for (int call = 1; call <= 64; ++call) {
        carrier(gun);
        ASSERT_EQ(h.ram.r16(gun + slot::sprite_code), call % 2 ? 0 : 0x978) << call;
        ASSERT_EQ(h.ram.r16(gun + 0x30), 4) << call;
    }
    EXPECT_EQ(h.ram.r16(gun + slot::y), 0x300 + 24 + 6); // rebuilt every call
    carrier(gun); // the 65th blink call
    EXPECT_EQ(h.ram.r16(gun + slot::sprite_code), 0x978);
    EXPECT_EQ(h.ram.r16(gun + 0x30), 8);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 8);
}

TEST_F(StageObjectTest, CarrierMovesOnlyOnItsRoutesCueAndPausesTwentyFiveCalls) {
    struct Case {
        uint16_t state, cue, route;
        uint32_t vel_x;
        uint16_t pause_state, gun_after, next;
    };
    const Case cases[] = {
        {8, 0x97D, 1, 0x00020000, 12, 8, 16},  {8, 0x97D, 0, 0, 12, 8, 16},
        {8, 0x97D, 2, 0, 12, 8, 16},           {16, 0x983, 2, 0xFFFE0000, 20, 16, 24},
        {16, 0x983, 1, 0, 20, 16, 24},         {16, 0x983, 0, 0, 20, 16, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " route " << c.route);
        SyntheticRom rom = stage_rom();
        RoutineHarness h(rom);
        put_pair(h.ram, c.state, 8);
        h.ram.w16(carrier_slot + 0x38, c.route);
        h.ram.w16(own + slot::sprite_code, uint16_t(c.cue + 1));
        carrier(carrier_slot, 3);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.state); // waits for the cue
        h.ram.w16(own + slot::sprite_code, c.cue);
        carrier(carrier_slot);
        EXPECT_EQ(h.ram.r32(carrier_slot + slot::vel_x), c.vel_x);
        EXPECT_EQ(h.ram.r16(own + 0x30), 12);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.pause_state);
        carrier(carrier_slot, 24);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.pause_state);
        EXPECT_EQ(h.ram.r16(own + 0x30), 12);
        carrier(carrier_slot); // the 25th call
        EXPECT_EQ(h.ram.r16(own + 0x30), c.gun_after);
        EXPECT_EQ(h.ram.r32(carrier_slot + slot::vel_x), 0u);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.next);
    }
}

TEST_F(StageObjectTest, CarrierHandsOverOnceTheGunsFirstListHasRunOut) {
    SyntheticRom rom = stage_rom();
    RoutineHarness h(rom);
    put_pair(h.ram, 24, 16);
    carrier(carrier_slot, 2);
    EXPECT_EQ(children(8), 0u);
    h.ram.w8(own + stage::gun_flags, 3);
    carrier(carrier_slot);
    uint32_t next = pool_slot(0); // searched from the first slot
    EXPECT_EQ(h.ram.r16(next + slot::sprite_code), 0x34A0);
    EXPECT_EQ(h.ram.r16(next + slot::y), 0x300 + 256);
    EXPECT_EQ(h.ram.r32(next + slot::link), carrier_slot);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 28);
    carrier(carrier_slot, 3);
    EXPECT_EQ(children(8), 1u);
}

TEST_F(StageObjectTest, GunAnimatesFiresAtTwoFramesAndGoesOnWithItsSecondList) {
    SyntheticRom rom = stage_rom(2, 1);
    rom.put_bytes(0x02EAE8, {0x01, 0x15, 0x13, 0x15, 0x13, 0x00}); // 0x978, 0x98C, 0x98A ...
    rom.put_bytes(0x02EB13, {0x07, 0x08, 0x00});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_pair(h.ram, 28, 8);
    h.ram.w16(own + stage::sprite_base, 0x977);
    h.ram.w16(own + stage::anim_index, 0xFFFF); // as the blink leaves it
    carrier(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x978);
    carrier(own, 7);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x978);
    carrier(own); // frame 0x98C: a shot to +x
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x98C);
    uint32_t s = pool_slot(1);
    EXPECT_EQ(h.ram.r16(s + slot::sprite_code), 0x25C0);
    EXPECT_EQ(h.ram.r16(s + slot::x), 0x200 + 24);
    EXPECT_EQ(h.ram.r16(s + slot::y), 0x318 + 40);
    EXPECT_EQ(h.ram.r16(s + 0x48), 40);
    EXPECT_EQ(h.ram.r16(s + 0x4A), 92);
    EXPECT_EQ(h.ram.r32(s + 0x4C), own);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x6B});
    carrier(own, 8); // 0x98A: a shot to -x
    s = pool_slot(0);
    EXPECT_EQ(h.ram.r16(s + slot::x), 0x200 - 24);
    EXPECT_EQ(h.ram.r16(s + 0x4A), 96);
    carrier(own, 8); // the first pool is full: record 0x3FC0
    EXPECT_EQ(h.ram.r16(second_pool + slot::sprite_code), 0x3FC0);
    EXPECT_EQ(h.ram.r16(second_pool + 0x4A), 92);
    EXPECT_EQ(sounds().size(), 3u);
    carrier(own, 8); // both pools full: no shot, no sound
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x98A);
    EXPECT_EQ(sounds().size(), 3u);
    carrier(own, 8); // the end of list 1 shows its first byte again
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x978);
    EXPECT_EQ(h.ram.r8(own + stage::gun_flags), 3);
    carrier(own, 8);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x977 + 8); // list 2 from its second byte
    carrier(own, 8);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x977 + 7);
}

TEST_F(StageObjectTest, GunBobsOnEvenFramesAndHoldsInStateTwelve) {
    SyntheticRom rom = stage_rom();
    rom.put16(0x02E9B4, 3).put16(0x02E9B6, 0xFFFE).put16(0x02E9B8, 0);
    RoutineHarness h(rom);
    put_pair(h.ram, 28, 16);
    h.ram.w16(own + stage::anim_timer, 100); // no animation step in these calls
    const std::pair<uint16_t, int> calls[] = {{0, -2}, {1, -2}, {2, 3}, {3, 3}, {4, -2}};
    for (auto [vblank, bob] : calls) {
        h.ram.w16(core::vblank_count, vblank);
        carrier(own);
        EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(0x300 + 24 + bob)) << vblank;
    }
    EXPECT_EQ(h.ram.r16(own + stage::anim_timer), 95);
    h.ram.w16(own + stage::anim_timer, 100);
    h.ram.w16(own + 0x30, 12);
    h.ram.w16(own + slot::sprite_code, 0x985);
    h.mark();
    carrier(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x985);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x300 + 24);
    EXPECT_EQ(h.ram.r16(own + stage::anim_timer), 100);
    EXPECT_GT(h.cycles(), 0u);
}

// --- video-mode object ------------------------------------------------------------------------

TEST_F(StageObjectTest, VideoModeObjectSwitchesPriorityInItsFirstAndSevenHundredSixtyNinthCall) {
    SyntheticRom rom = stage_rom();
    rom.put_bytes(0x02E7B8, {0x01, 0x02, 0x00});
    RoutineHarness h(rom);
    put_object(h.ram, own, own_type);
    h.ram.w16(own + slot::vel_y + 2, 0x1234);
    h.ram.w8(own + slot::sprite_attr, 0x60);
    h.ram.w16(structure::event_trigger, 0);
    board_state.priority_ctrl = 0x55;
    video(own);
    EXPECT_EQ(board_state.priority_ctrl, 0);
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x0C000000u);
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x05200000u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0xFFFE1234u);
    EXPECT_EQ(h.ram.r16(own + 0x30), 4);
    EXPECT_EQ(h.ram.r16(own + 0x38), 767);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6000);
    video(own); // the first animation step: the list's second byte
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x995 + 2);
    board_state.priority_ctrl = 0x55;
    video(own, 766);
    EXPECT_EQ(board_state.priority_ctrl, 0x55);
    EXPECT_EQ(h.ram.r16(structure::event_trigger), 0);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), own_type);
    EXPECT_EQ(children(8), 0u); // y was never moved below 976
    video(own); // call 769
    EXPECT_EQ(board_state.priority_ctrl, 0x20);
    EXPECT_EQ(h.ram.r16(structure::event_trigger), 0xFFFF);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

TEST_F(StageObjectTest, VideoModeObjectSpawnsThreeCarriersOncePastYNineHundredSeventySix) {
    for (uint16_t pool : {8, 2}) {
        SyntheticRom rom = stage_rom(pool);
        RoutineHarness h(rom);
        put_object(h.ram, own, own_type);
        video(own);
        h.ram.w16(own + slot::y, 976);
        video(own);
        EXPECT_EQ(children(pool), 0u);
        h.ram.w16(own + slot::y, 975);
        video(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), 8);
        EXPECT_EQ(children(pool, 0x34B0), pool == 8 ? 3u : 2u);
        for (uint16_t n = 0; n < 3 && n < pool; ++n)
            EXPECT_EQ(h.ram.r16(pool_slot(pool - 1 - n) + 0x38), n);
        video(own, 3);
        EXPECT_EQ(children(pool), pool == 8 ? 3u : 2u);
    }
}

// --- escort and strafer -----------------------------------------------------------------------

TEST_F(StageObjectTest, EscortClosesInWaitsAndCarriesCarrierAndGunAway) {
    const std::pair<uint32_t, uint32_t> closing[] = {
        {0x03000000, 0x0004E000}, {0x05000000, 0xFFFCE000}, {0x04380000, 0}};
    for (auto [own_y, vel] : closing) {
        SyntheticRom rom = stage_rom();
        RoutineHarness h(rom);
        put_pair(h.ram, 28, 8); // the carrier's gun is the slot under test
        h.ram.w32(carrier_slot + slot::y, 0x04000000);
        uint32_t e = 0xFEC800;
        put_object(h.ram, e, own_type);
        h.ram.w32(e + slot::y, own_y);
        h.ram.w32(e + slot::link, carrier_slot);
        escort(e);
        EXPECT_EQ(h.ram.r32(e + slot::vel_y), vel) << std::hex << own_y;
        EXPECT_EQ(h.ram.r16(e + 0x30), 4);
        EXPECT_EQ(h.ram.r16(e + 0x32), 0x99A);
        escort(e, 31);
        EXPECT_EQ(h.ram.r16(e + 0x30), 4);
        escort(e); // 32 calls
        EXPECT_EQ(h.ram.r16(e + 0x30), 8);
        escort(e, 31);
        EXPECT_EQ(h.ram.r16(e + 0x30), 8);
        escort(e);
        EXPECT_EQ(h.ram.r16(e + 0x30), 12);
        EXPECT_EQ(h.ram.r32(e + slot::vel_y), 0x00020000u);
        EXPECT_EQ(h.ram.r16(carrier_slot + slot::vel_y), 2);
        EXPECT_EQ(h.ram.r16(own + slot::vel_y), 2);
        EXPECT_EQ(h.ram.r16(own + 0x30), 12);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x98F);
        h.ram.w16(e + slot::y, 1247);
        escort(e);
        EXPECT_EQ(h.ram.r16(e + slot::handler_id), own_type);
        h.ram.w16(e + slot::y, 1248);
        h.ram.w16(e + slot::draw_key, 0x0123);
        escort(e);
        EXPECT_EQ(h.ram.r16(e + slot::handler_id), 0);
        EXPECT_EQ(h.ram.r16(carrier_slot + slot::handler_id), 0);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        EXPECT_EQ(h.ram.r16(e + slot::draw_key), 0); // the call ends on the freed slot
    }
}

TEST_F(StageObjectTest, StrafersStopTestWrapsAtSixteenBits) {
    const std::tuple<uint16_t, uint16_t, bool> cases[] = {
        {0x1000, 0x1081, false}, {0x1000, 0x1080, true}, {0xFFC0, 0x0041, false},
        {0xFFC0, 0x0040, true},  {0xFFC0, 0xFFF0, false}};
    for (auto [camera, x, stops] : cases) {
        SyntheticRom rom = stage_rom();
        RoutineHarness h(rom);
        put_object(h.ram, own, own_type);
        h.ram.w16(own + 0x30, 16);
        h.ram.w16(cam::camera_x, camera);
        escort(own);
        EXPECT_EQ(h.ram.r16(own + slot::x), uint16_t(camera + 288));
        EXPECT_EQ(h.ram.r16(own + slot::y), 1904);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0xFFFC0000u);
        EXPECT_EQ(h.ram.r16(own + 0x30), 20);
        h.ram.w16(own + slot::x, x);
        escort(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), stops ? 24 : 20) << std::hex << camera << " " << x;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), stops ? 0u : 0xFFFC0000u);
    }
}

TEST_F(StageObjectTest, StraferFiresEveryThirdCallUntilThePoolsAreFullThenLeaves) {
    SyntheticRom rom = stage_rom(2, 1);
    RoutineHarness h(rom);
    put_object(h.ram, own, own_type);
    h.ram.w16(own + 0x30, 24);
    h.ram.w16(own + slot::y, 1904);
    const int fired_after[] = {1, 1, 1, 2, 2, 2, 3};
    for (int call = 0; call < 7; ++call) {
        escort(own);
        uint32_t n = children(2) + (ram_read16(second_pool) ? 1 : 0);
        EXPECT_EQ(n, uint32_t(fired_after[call])) << call;
        EXPECT_EQ(h.ram.r16(own + 0x30), 24);
    }
    EXPECT_EQ(h.ram.r16(pool_slot(1) + slot::y), 1904 + 24);
    EXPECT_EQ(h.ram.r16(pool_slot(1) + 0x48), 24);
    EXPECT_EQ(h.ram.r16(pool_slot(1) + 0x4A), 4);
    EXPECT_EQ(h.ram.r16(second_pool + 0x4A), 4);
    escort(own, 2);
    EXPECT_EQ(h.ram.r16(own + 0x30), 24);
    escort(own); // the fourth shot finds both pools full
    EXPECT_EQ(h.ram.r16(own + 0x30), 28);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0xFFFC0000u);
    h.ram.w16(own + slot::x, 2816);
    escort(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), own_type);
    h.ram.w16(own + slot::x, 2815);
    escort(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    // A strafer whose first shot finds both pools full leaves in its first firing call.
    put_object(h.ram, own, own_type);
    h.ram.w16(own + 0x30, 24);
    escort(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 28);
}

// --- preset animation -------------------------------------------------------------------------

TEST_F(StageObjectTest, PresetTakesItsPositionPlaysOnceAndRestsOnItsFinalFrame) {
    struct Case {
        uint16_t state, x, y, next, final_frame;
    };
    const Case cases[] = {{16, 0x100, 0x200, 4, 0x2D2}, {20, 0x300, 0x400, 8, 0x2B4},
                          {24, 0x500, 0x600, 4, 0x2D2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SyntheticRom rom;
        for (uint16_t s : {16, 20, 24}) rom.put32(0x02ECEA + s, 0x02ED1A);
        rom.put32(0x02ECEA + 4, 0x02ED68).put32(0x02ECEA + 8, 0x02ED94);
        rom.put32(0x02ECEA + 0, 0x02ECE8);
        rom.put16(0x02ED48, 0x100).put16(0x02ED4A, 0x200).put16(0x02ED4C, 0x300);
        rom.put16(0x02ED4E, 0x400).put16(0x02ED50, 0x500).put16(0x02ED52, 0x600);
        rom.put16(0x02ED8C, 0x50).put16(0x02ED8E, 0x51);
        rom.put16(0x02EDB8, 0x60).put16(0x02EDBA, 0x61);
        RoutineHarness h(rom);
        put_object(h.ram, own, own_type);
        h.ram.w16(own + slot::state, c.state);
        h.ram.w32(own + slot::x, 0x00001111);
        h.ram.w32(own + slot::y, 0x00002222);
        h.ram.w8(own + slot::sprite_attr, 0x20);
        preset(own);
        EXPECT_EQ(h.ram.r32(own + slot::x), uint32_t(c.x) << 16 | 0x1111);
        EXPECT_EQ(h.ram.r32(own + slot::y), uint32_t(c.y) << 16 | 0x2222);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2FFF);
        const uint16_t base = c.next == 4 ? 0x50 : 0x60;
        h.ram.w16(own + slot::flash_code, 0x77);
        preset(own); // first frame at once
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), base);
        h.ram.w16(own + slot::flash_code, 0);
        preset(own, 8);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), base + 1);
        preset(own, 7);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        preset(own); // the list ends: the final frame replaces the restarted first one
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.final_frame);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        preset(own, 20);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.final_frame);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), own_type);
    }
    // An address outside the type's routines runs nothing but the draw key.
    SyntheticRom rom;
    rom.put32(0x02ECEA + 12, 0x02ED1C);
    RoutineHarness h(rom);
    put_object(h.ram, own, own_type);
    h.ram.w16(own + slot::state, 12);
    preset(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 12);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
}

} // namespace
