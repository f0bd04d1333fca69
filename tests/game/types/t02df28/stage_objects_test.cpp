// The small stage objects: the video-mode object, the escort and strafer, and the preset
// animation.
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t02df28/stage_fixture.h"

using namespace t02df28_test;
using namespace t02df28_stage;

namespace {

// --- video-mode object ------------------------------------------------------------------------

TEST_F(StageObjectTest, VideoModeObjectSwitchesPriorityInItsFirstAndSevenHundredSixtyNinthCall) {
    SyntheticRom rom = stage_rom();
    rom.put_bytes(0x02E7B8, {0x01, 0x02, 0x00});
    RoutineHarness h(rom);
    put_object(h.ram, own, own_type);
    // Only the high word of the y velocity is set, to -2 pixels per frame. The low word 0x1234
    // survives, which gives 0xFFFE1234.
    h.ram.w16(own + slot::vel_y + 2, 0x1234);
    h.ram.w8(own + slot::sprite_attr, 0x60);
    h.ram.w16(structure::event_trigger, 0);
    // A value the object never writes in this test makes each write to the priority register
    // visible.
    board_state.priority_ctrl = 0x55;
    video(own);
    EXPECT_EQ(board_state.priority_ctrl, 0);
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x0C000000u);
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x05200000u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0xFFFE1234u);
    EXPECT_EQ(h.ram.r16(own + 0x30), 4);
    // Call 1 stores 767 and the object then lasts 768 more calls, so its last one is call 769.
    EXPECT_EQ(h.ram.r16(own + 0x38), 767);
    // The sprite attribute 0x60 becomes the high byte of the draw key.
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6000);
    video(own); // the first animation step: the list's second byte
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x995 + 2);
    board_state.priority_ctrl = 0x55;
    // These are calls 3 to 768. The object sets a velocity but does not move itself. If y were
    // moved here, it would pass 976 after 168 frames, as 1312 - 2 * 168 = 976, and carriers would
    // appear.
    video(own, 766);
    EXPECT_EQ(board_state.priority_ctrl, 0x55);
    EXPECT_EQ(h.ram.r16(structure::event_trigger), 0);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), own_type);
    EXPECT_EQ(children(8), 0u); // y was never moved below 976
    video(own); // call 769
    EXPECT_EQ(board_state.priority_ctrl, 0x20);
    EXPECT_EQ(h.ram.r16(structure::event_trigger), 0xFFFF);
    // A handler id of 0 means the slot has been freed.
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

TEST_F(StageObjectTest, VideoModeObjectSpawnsThreeCarriersOncePastYNineHundredSeventySix) {
    // The pool of 2 has room for only two of the three carriers. The object still moves on to
    // state 8, so the missing one is not tried again.
    for (uint16_t pool : {8, 2}) {
        SyntheticRom rom = stage_rom(pool);
        RoutineHarness h(rom);
        put_object(h.ram, own, own_type);
        video(own);
        // The comparison is strict: 976 spawns nothing and 975 does.
        h.ram.w16(own + slot::y, 976);
        video(own);
        EXPECT_EQ(children(pool), 0u);
        h.ram.w16(own + slot::y, 975);
        video(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), 8);
        EXPECT_EQ(children(pool, 0x34B0), pool == 8 ? 3u : 2u);
        // Slots are taken from the end of the pool, so carrier 0 is in the last one. Each carrier
        // gets its number, 0 to 2, at +0x38.
        for (uint16_t n = 0; n < 3 && n < pool; ++n)
            EXPECT_EQ(h.ram.r16(pool_slot(pool - 1 - n) + 0x38), n);
        video(own, 3);
        EXPECT_EQ(children(pool), pool == 8 ? 3u : 2u);
    }
}

// --- escort and strafer -----------------------------------------------------------------------

TEST_F(StageObjectTest, EscortClosesInWaitsAndCarriesCarrierAndGunAway) {
    // The escort aims 56 pixels (0x38) past the carrier's y, here at 0x04380000, and takes a 64th
    // of the distance as its velocity. From 0x03000000 that is 0x01380000 / 64 = 0x0004E000; from
    // 0x05000000 it is negative, and at the target it is 0.
    const std::pair<uint32_t, uint32_t> closing[] = {
        {0x03000000, 0x0004E000}, {0x05000000, 0xFFFCE000}, {0x04380000, 0}};
    for (auto [own_y, vel] : closing) {
        SyntheticRom rom = stage_rom();
        RoutineHarness h(rom);
        put_pair(h.ram, 28, 8); // the carrier's gun is the slot under test
        h.ram.w32(carrier_slot + slot::y, 0x04000000);
        // The escort needs a third slot, as the slot under test already serves as the gun.
        uint32_t e = 0xFEC800;
        put_object(h.ram, e, own_type);
        h.ram.w32(e + slot::y, own_y);
        h.ram.w32(e + slot::link, carrier_slot);
        escort(e);
        EXPECT_EQ(h.ram.r32(e + slot::vel_y), vel) << std::hex << own_y;
        EXPECT_EQ(h.ram.r16(e + 0x30), 4);
        EXPECT_EQ(h.ram.r16(e + 0x32), 0x99A);
        // The first call only sets up state 4. That state then lasts 32 calls, and so does state
        // 8.
        escort(e, 31);
        EXPECT_EQ(h.ram.r16(e + 0x30), 4);
        escort(e); // 32 calls
        EXPECT_EQ(h.ram.r16(e + 0x30), 8);
        escort(e, 31);
        EXPECT_EQ(h.ram.r16(e + 0x30), 8);
        // On leaving, the escort follows its link to the carrier and the carrier's link to the
        // gun, and gives all three the same y velocity of 2. Both links must therefore be set
        // before this call.
        escort(e);
        EXPECT_EQ(h.ram.r16(e + 0x30), 12);
        EXPECT_EQ(h.ram.r32(e + slot::vel_y), 0x00020000u);
        EXPECT_EQ(h.ram.r16(carrier_slot + slot::vel_y), 2);
        EXPECT_EQ(h.ram.r16(own + slot::vel_y), 2);
        EXPECT_EQ(h.ram.r16(own + 0x30), 12);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x98F);
        // 1247 is the last y at which the group stays. At 1248 the escort frees its own slot
        // together with the carrier's and the gun's.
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
    // The limit is camera + 128, cut to 16 bits, and x is compared with it unsigned. For camera
    // 0xFFC0 the limit wraps to 0x0040: x 0x0040 stops and 0x0041 does not. 0xFFF0 does not stop
    // either, though it is only 48 past the camera, because as an unsigned number it is far above
    // 0x0040.
    const std::tuple<uint16_t, uint16_t, bool> cases[] = {
        {0x1000, 0x1081, false}, {0x1000, 0x1080, true}, {0xFFC0, 0x0041, false},
        {0xFFC0, 0x0040, true},  {0xFFC0, 0xFFF0, false}};
    for (auto [camera, x, stops] : cases) {
        SyntheticRom rom = stage_rom();
        RoutineHarness h(rom);
        put_object(h.ram, own, own_type);
        // State 16 places the strafer 288 pixels right of the camera, wrapping in the same way,
        // and sends it left at 4 pixels per frame.
        h.ram.w16(own + 0x30, 16);
        h.ram.w16(camera::camera_x, camera);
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
    // Two slots in one pool and one in the other allow exactly three shots.
    SyntheticRom rom = stage_rom(2, 1);
    RoutineHarness h(rom);
    put_object(h.ram, own, own_type);
    h.ram.w16(own + 0x30, 24);
    h.ram.w16(own + slot::y, 1904);
    // Shots fall in calls 1, 4 and 7. The next would be call 10, which is where the strafer gives
    // up.
    const int fired_after[] = {1, 1, 1, 2, 2, 2, 3};
    for (int call = 0; call < 7; ++call) {
        escort(own);
        // The second pool has a single slot, so a nonzero first word there counts as one more
        // shot.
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
    // Leaving to the left, the strafer keeps its slot at x 2816 and is freed at 2815.
    h.ram.w16(own + slot::x, 2816);
    escort(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), own_type);
    h.ram.w16(own + slot::x, 2815);
    escort(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    // A strafer whose first shot finds both pools full leaves in its first firing call.
    put_object(h.ram, own, own_type);
    // The pools are still full from the first half of the test, so this strafer gets no shot at
    // all and goes straight to state 28.
    h.ram.w16(own + 0x30, 24);
    escort(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 28);
}

// --- preset animation -------------------------------------------------------------------------

TEST_F(StageObjectTest, PresetTakesItsPositionPlaysOnceAndRestsOnItsFinalFrame) {
    // One start state and what it leads to: the position it loads, the animation state that
    // follows and the sprite code shown at rest.
    struct Case {
        uint16_t state, x, y, next, final_frame;
    };
    const Case cases[] = {{16, 0x100, 0x200, 4, 0x2D2}, {20, 0x300, 0x400, 8, 0x2B4},
                          {24, 0x500, 0x600, 4, 0x2D2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SyntheticRom rom;
        // The state is a byte offset into a table of 32-bit routine addresses. All three start
        // states share one routine, which takes its x and y from the table at 0x02ED48 by state -
        // 16: state 20 reads 0x300 and 0x400 at 0x02ED4C.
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
        // Only the whole-pixel words are replaced, so these fractions must survive.
        h.ram.w32(own + slot::x, 0x00001111);
        h.ram.w32(own + slot::y, 0x00002222);
        h.ram.w8(own + slot::sprite_attr, 0x20);
        preset(own);
        EXPECT_EQ(h.ram.r32(own + slot::x), uint32_t(c.x) << 16 | 0x1111);
        EXPECT_EQ(h.ram.r32(own + slot::y), uint32_t(c.y) << 16 | 0x2222);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2FFF);
        const uint16_t base = c.next == 4 ? 0x50 : 0x60;
        // A nonzero flash code does not keep the first frame from reaching the sprite code.
        h.ram.w16(own + slot::flash_code, 0x77);
        preset(own); // first frame at once
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), base);
        h.ram.w16(own + slot::flash_code, 0);
        // Each of the two frames lasts 8 calls. The second appears 8 calls after the first, and
        // the list ends 8 calls after that, which is why 7 calls still leave the state unchanged.
        preset(own, 8);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), base + 1);
        preset(own, 7);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        preset(own); // the list ends: the final frame replaces the restarted first one
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.final_frame);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        // State 0 holds the final frame and keeps the slot in use.
        preset(own, 20);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.final_frame);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), own_type);
    }
    // An address outside the type's routines runs nothing but the draw key.
    SyntheticRom rom;
    // This address is two bytes past the shared start routine and matches none of the known ones,
    // so the state stays at 12.
    rom.put32(0x02ECEA + 12, 0x02ED1C);
    RoutineHarness h(rom);
    put_object(h.ram, own, own_type);
    h.ram.w16(own + slot::state, 12);
    preset(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 12);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
}

} // namespace
