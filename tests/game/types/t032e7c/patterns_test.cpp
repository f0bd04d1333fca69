// The layer boss controller's entrance (the wait for the script's end, the movement box, the
// vertical-blank requests, layer 2's own scroll, the 49-, 129- and 32-frame waits and the
// parts' start with the pattern timer) and its movement patterns A, B, C and D, run through the
// controller's frame.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/body_fixture.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

constexpr uint32_t parts[7] = {0xFEE360, 0xFEE3C0, 0xFEE420, 0xFEE480,
                               0xFEE4E0, 0xFEE540, 0xFEE5A0};
// parts: 0x2AA0, hit part, 0x2AC0, gun 1, gun 2, side 1, side 2
constexpr uint16_t centre = 0x400;
constexpr uint16_t no_step = 99;   // a step number no routine here loads
constexpr uint16_t parked = 16;    // the step phase that runs nothing

struct Boss {
    SyntheticRom rom;
    Boss() {
        put_boss_tables(rom);
        put_children(rom, 16);
        put_sound_table(rom);
    }
};

// The controller in `state` at x, every part in place, the ending machine idle, the step
// sub-sequence parked, no step pending.
void place(RamView ram, uint16_t state, uint16_t x = centre) {
    ram.w16(own + slot::handler_id, 0x40);
    ram.w16(own + slot::state, state);
    ram.w16(layer_boss_state, 0x40);
    ram.w32(layer_boss_slot, own);
    ram.w32(own + 0x38, parts[0]);
    ram.w32(layer_boss_hit_part, parts[1]);
    ram.w32(own + 0x40, parts[2]);
    ram.w32(layer_boss_gun_1, parts[3]);
    ram.w32(layer_boss_gun_2, parts[4]);
    ram.w32(layer_boss_side_1, parts[5]);
    ram.w32(layer_boss_side_2, parts[6]);
    ram.w32(own + slot::x, uint32_t(x) << 16);
    ram.w32(own + slot::y, 0x06000000);
    for (uint32_t p : parts) ram.w16(p + slot::handler_id, 0x48);
    ram.w16(camera::view_centre_x, centre);
    ram.w16(layer_boss_step_phase, parked);
    ram.w16(layer_boss_step_index, no_step);
}

void frame() { run<layer_boss_update>(own); }

// Frames until the state leaves `state` (0 when it has not within `limit`).
int frames_until_the_state_leaves(RamView ram, uint16_t state, int limit) {
    for (int f = 1; f <= limit; ++f) {
        frame();
        if (ram.r16(own + slot::state) != state) return f;
    }
    return 0;
}

TEST_F(LayerBossTest, TheEntranceWaitsForTheScriptEndThenFixesTheBoxAroundTheView) {
    Boss b;
    RoutineHarness h(b.rom);
    place(h.ram, 4);
    for (uint32_t w : {layer_boss_min_x, layer_boss_max_x, layer_boss_min_y, layer_boss_max_y})
        h.ram.w16(w, 0x1111);
    h.ram.w16(core::vblank_oneshot_request, 0);
    h.ram.w8(flow::script_end_flag, 0);
    h.ram.w16(camera::camera_y, 0x600);
    for (int f = 0; f < 300; ++f) frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(layer_boss_min_x), 0x1111);
    EXPECT_EQ(h.ram.r16(core::vblank_oneshot_request), 0);
    h.ram.w8(flow::script_end_flag, 1);
    frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 8);
    EXPECT_EQ(h.ram.r16(core::vblank_oneshot_request), 8);
    EXPECT_EQ(h.ram.r16(layer_boss_max_x), centre + 112);
    EXPECT_EQ(h.ram.r16(layer_boss_min_x), centre - 112);
    EXPECT_EQ(h.ram.r16(layer_boss_min_y), 0x600 + 224);
    EXPECT_EQ(h.ram.r16(layer_boss_max_y), 0x600 + 336);
    EXPECT_EQ(h.ram.r16(own + 0x4E), 48);
}

TEST_F(LayerBossTest, ThePictureComesFortyNineFramesLaterByScrollJobEight) {
    Boss b;
    RoutineHarness h(b.rom);
    place(h.ram, 8);
    h.ram.w16(own + 0x4E, 48);
    h.ram.w16(core::vblank_scroll_job, 0);
    int left = 0;
    for (int f = 1; f <= 60 && left == 0; ++f) {
        frame();
        if (h.ram.r16(own + slot::state) != 8) left = f;
        else EXPECT_EQ(h.ram.r16(core::vblank_scroll_job), 0) << f;
    }
    EXPECT_EQ(left, 49);
    EXPECT_EQ(h.ram.r16(own + slot::state), 12);
    EXPECT_EQ(h.ram.r16(core::vblank_scroll_job), 8);
}

TEST_F(LayerBossTest, LayerTwoLeavesTheCameraForTheBossScroll) {
    struct Case {
        uint16_t camera_y, y0;
    } cases[] = {{2000, 2000 - 1680}, {1000, uint16_t(1000 - 1680)}};
    for (const Case& c : cases) {
        Boss b;
        RoutineHarness h(b.rom);
        place(h.ram, 12);
        h.ram.w16(camera::camera_y, c.camera_y);
        h.ram.w8(core::layer2_follows_camera, 1);
        h.ram.w32(layer_boss_scroll_x, 0x12345678);
        h.ram.w32(layer_boss_scroll_y, 0x12345678);
        frame();
        EXPECT_EQ(h.ram.r8(core::layer2_follows_camera), 0) << c.camera_y;
        EXPECT_EQ(h.ram.r16(core::job_scroll_2_x), 384);
        EXPECT_EQ(h.ram.r32(layer_boss_scroll_x), 384u << 16);
        EXPECT_EQ(h.ram.r16(core::job_scroll_2_y), c.y0);
        EXPECT_EQ(h.ram.r32(layer_boss_scroll_y), uint32_t(c.y0) << 16);
        EXPECT_EQ(h.ram.r16(core::vblank_scroll_job), 4);
        EXPECT_EQ(h.ram.r16(own + slot::state), 16);
        EXPECT_EQ(h.ram.r16(own + 0x4E), 128);
    }
}

TEST_F(LayerBossTest, TheApproachStepComesOneHundredTwentyNineFramesLater) {
    Boss b;
    RoutineHarness h(b.rom);
    place(h.ram, 16, centre + 100);
    h.ram.w16(own + 0x4E, 128);
    EXPECT_EQ(frames_until_the_state_leaves(h.ram, 16, 200), 129);
    EXPECT_EQ(h.ram.r16(own + slot::state), 20);
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 10);
}

TEST_F(LayerBossTest, TheBodyPiecesAndThePatternTimerStartThirtyTwoFramesAfterTheCentre) {
    Boss b;
    RoutineHarness h(b.rom);
    place(h.ram, 24);
    h.ram.w16(own + 0x4E, 32);
    h.ram.w16(layer_boss_pattern_timer, 0);
    for (uint32_t p : {parts[1], parts[5], parts[6], parts[0]}) h.ram.w16(p + slot::state, 0);
    EXPECT_EQ(frames_until_the_state_leaves(h.ram, 24, 60), 32);
    EXPECT_EQ(h.ram.r16(own + slot::state), 28);
    EXPECT_EQ(h.ram.r16(layer_boss_pattern_timer), 640);
    EXPECT_EQ(h.ram.r16(parts[1] + slot::state), 12); // the hit part
    EXPECT_EQ(h.ram.r16(parts[5] + slot::state), 12); // side 1
    EXPECT_EQ(h.ram.r16(parts[6] + slot::state), 12); // side 2
    EXPECT_EQ(h.ram.r16(parts[0] + slot::state), 0);  // the others stay
}

// One frame of a pattern routine.
struct PatternCase {
    const char* name;
    uint16_t state;
    int16_t x_from_centre;
    uint16_t step_frames;
    uint8_t bits;
    uint16_t d_timer;
    // expected
    uint16_t new_state, step, rest_timer, pattern_timer;
};

constexpr uint16_t kept = 0x1234; // the rest and pattern timers' value before the frame

TEST_F(LayerBossTest, PatternsABCAndDChooseTheirStepsByLimitTimeOutAndTimer) {
    const PatternCase cases[] = {
        // pattern A
        {"A start right", 36, 0, 0, 0, 0, 44, 10, 0x7FFF, kept},
        {"A start left", 36, -1, 0, 0, 0, 40, 6, 0x7FFF, kept},
        {"A1 time-out", 40, 0, 192, 0x08, 0, 48, no_step, kept, kept},
        {"A1 min_y", 40, 0, 0, 0x09, 0, 48, no_step, kept, kept},
        {"A1 max_x", 40, 0, 0, 0x08, 0, 44, 10, kept, kept},
        {"A1 other limits", 40, 0, 0, 0x06, 0, 40, no_step, kept, kept},
        {"A2 time-out", 44, 0, 192, 0x04, 0, 48, no_step, kept, kept},
        {"A2 min_y", 44, 0, 0, 0x05, 0, 48, no_step, kept, kept},
        {"A2 min_x", 44, 0, 0, 0x04, 0, 40, 6, kept, kept},
        {"A2 other limits", 44, 0, 0, 0x0A, 0, 44, no_step, kept, kept},
        // pattern B
        {"B start right", 48, 0, 0, 0, 0, 56, 14, kept, kept},
        {"B start left", 48, -1, 0, 0, 0, 52, 2, kept, kept},
        {"B1 time-out", 52, 0, 192, 0, 0, 28, no_step, 0, 640},
        {"B1 max_y", 52, 0, 191, 0x02, 0, 28, no_step, 0, 640},
        {"B1 max_y before max_x", 52, 0, 0, 0x0A, 0, 28, no_step, 0, 640},
        {"B1 max_x", 52, 0, 0, 0x08, 0, 56, 14, kept, kept},
        {"B1 other limits", 52, 0, 0, 0x05, 0, 52, no_step, kept, kept},
        {"B2 time-out", 56, 0, 300, 0x04, 0, 28, no_step, 0, 640},
        {"B2 max_y", 56, 0, 0, 0x02, 0, 28, no_step, 0, 640},
        {"B2 min_x", 56, 0, 0, 0x04, 0, 52, 2, kept, kept},
        {"B2 other limits", 56, 0, 0, 0x09, 0, 56, no_step, kept, kept},
        // pattern C
        {"C start right", 60, 0, 0, 0, 0, 64, 10, 0x7FFF, kept},
        {"C start left", 60, -1, 0, 0, 0, 68, 6, 0x7FFF, kept},
        {"C1 time-out", 64, 0, 192, 0x08, 0, 72, no_step, kept, kept},
        {"C1 min_y", 64, 0, 0, 0x09, 0, 72, no_step, kept, kept},
        {"C1 max_x", 64, 0, 0, 0x08, 0, 68, 10, kept, kept},
        {"C1 other limits", 64, 0, 0, 0x06, 0, 64, no_step, kept, kept},
        {"C2 time-out", 68, 0, 192, 0x04, 0, 72, no_step, kept, kept},
        {"C2 min_y", 68, 0, 0, 0x05, 0, 72, no_step, kept, kept},
        {"C2 min_x", 68, 0, 0, 0x04, 0, 64, 6, kept, kept},
        {"C2 other limits", 68, 0, 0, 0x0A, 0, 68, no_step, kept, kept},
        // pattern D
        {"D start left", 72, -1, 0, 0, 0, 76, 4, kept, kept},
        {"D start right", 72, 0, 0, 0, 0, 80, 12, kept, kept},
        {"D1 timer out", 76, 0, 0, 0x08, 0, 48, no_step, kept, kept},
        {"D1 max_x", 76, 0, 0, 0x08, 5, 80, 12, kept, kept},
        {"D1 no time-out by step age", 76, 0, 300, 0x07, 5, 76, no_step, kept, kept},
        {"D2 timer out", 80, 0, 0, 0x04, 0, 48, no_step, kept, kept},
        {"D2 min_x", 80, 0, 0, 0x04, 5, 76, 4, kept, kept},
        {"D2 other limits", 80, 0, 0, 0x0B, 5, 80, no_step, kept, kept},
    };
    for (const PatternCase& c : cases) {
        Boss b;
        RoutineHarness h(b.rom);
        place(h.ram, c.state, uint16_t(centre + c.x_from_centre));
        h.ram.w16(layer_boss_step_frames, c.step_frames);
        h.ram.w8(layer_boss_bound_hits, c.bits);
        h.ram.w16(own + 0x02, c.d_timer);
        h.ram.w16(layer_boss_rest_timer, kept);
        h.ram.w16(layer_boss_pattern_timer, kept);
        frame();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.new_state);
        EXPECT_EQ(h.ram.r16(layer_boss_step_index), c.step);
        EXPECT_EQ(h.ram.r16(layer_boss_rest_timer), c.rest_timer);
        EXPECT_EQ(h.ram.r16(layer_boss_pattern_timer), c.pattern_timer);
        if (c.state == 72) {
            EXPECT_EQ(h.ram.r16(own + 0x02), 192);
        }
        if ((c.state == 76 || c.state == 80) && c.d_timer != 0) {
            EXPECT_EQ(h.ram.r16(own + 0x02), c.d_timer - 1);
        }
    }
}

// The centre pattern, one frame of each: step 4 left of the view centre, else step 12; once the
// step has ended (phase 0) the rest timer counts down and the rest ends below zero; a running
// step holds the rest.
TEST_F(LayerBossTest, TheCentrePatternPicksItsStepBySideAndRestsOnceTheStepHasEnded) {
    struct Case {
        const char* what;
        uint16_t state;
        int16_t x_from_centre;
        uint16_t phase, rest;
        bool want_leaves;
        uint16_t want_state, want_step, want_rest;
    };
    const Case cases[] = {
        {"pick left", 28, -1, parked, kept, true, 32, 4, kept},
        {"pick right", 28, 0, parked, kept, true, 32, 12, kept},
        {"rest while the step runs", 32, 0, parked, 0, false, 32, no_step, 0},
        {"rest counting", 32, 0, 0, 3, false, 32, no_step, 2},
        {"rest ending", 32, 0, 0, 0, true, 28, no_step, 0xFFFF},
    };
    for (const Case& c : cases) {
        Boss b;
        RoutineHarness h(b.rom);
        place(h.ram, c.state, uint16_t(centre + c.x_from_centre));
        h.ram.w16(layer_boss_step_phase, c.phase);
        h.ram.w16(layer_boss_rest_timer, c.rest);
        h.ram.w16(layer_boss_pattern_timer, kept);
        EXPECT_EQ(frames_until_the_state_leaves(h.ram, c.state, 1), c.want_leaves ? 1 : 0)
            << c.what;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.want_state) << c.what;
        EXPECT_EQ(h.ram.r16(layer_boss_step_index), c.want_step) << c.what;
        EXPECT_EQ(h.ram.r16(layer_boss_rest_timer), c.want_rest) << c.what;
    }
}

// The centre pattern's choice, called as its routine left and right of the centre, each less
// its step's load_scene_step_pointers run alone: move.w $08(a0),d0 12; sub.w view_centre_x,d0
// 16; bge.s; moveq #n,d0 4; bsr.w 18; left (bge.s not taken 8) bra.s 10 past step 12; right
// (bge.s taken 10); move.w #32,$20(a0) 16; rts 16.
TEST_F(LayerBossTest, TheCentreStepLeftOfTheCentreJumpsPastStepTwelve) {
    const struct {
        uint16_t x, step;
        int64_t cycles;
    } cases[] = {
        {centre - 0x40, 4, 12 + 16 + 8 + 4 + 18 + 10 + 16 + 16},
        {centre + 0x40, 12, 12 + 16 + 10 + 4 + 18 + 16 + 16},
    };
    for (const auto& c : cases) {
        Boss b;
        int64_t load = 0;
        {
            RoutineHarness h(b.rom);
            place(h.ram, 28, c.x);
            h.mark();
            load_scene_step_pointers(c.step);
            load = int64_t(h.cycles());
        }
        RoutineHarness h(b.rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        place(h.ram, 28, c.x);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x0330DC)(r);
        EXPECT_EQ(h.ram.r16(own + slot::state), 32) << c.x;
        EXPECT_EQ(int64_t(h.cycles()) - load, c.cycles) << c.x;
    }
}

TEST_F(LayerBossTest, PatternDLastsOneHundredNinetyThreeSweepFramesWhateverTheSteps) {
    Boss b;
    RoutineHarness h(b.rom);
    place(h.ram, 72, centre - 10);
    frame(); // the start: state 76, step 4
    ASSERT_EQ(h.ram.r16(own + slot::state), 76);
    int ended = 0;
    for (int f = 1; f <= 250 && ended == 0; ++f) {
        h.ram.w16(layer_boss_step_phase, parked);
        if (f == 50) h.ram.w8(layer_boss_bound_hits, 0x08); // a limit: the other step
        frame();
        if (h.ram.r16(own + slot::state) == 48) ended = f;
    }
    EXPECT_EQ(ended, 193);
}

TEST_F(LayerBossTest, WaitCentreActsAtTheCentreAndSweepsPreferTheTimeOut) {
    t032e7c_body::Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    h.ram.w16(camera::view_centre_x, 0x400);
    h.ram.w16(own + slot::state, 20); // wait_centre
    h.ram.w16(layer_boss_step_phase, 8);
    h.ram.w16(layer_boss_step_index, 10);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 24);
    EXPECT_EQ(h.ram.r16(own + 0x4E), 32);
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 0);
    // Sweep A 1 (state 40) with the time-out and bit 3: the time-out wins, the bit stays.
    h.ram.w16(own + slot::state, 40);
    h.ram.w16(layer_boss_step_phase, 16);
    h.ram.w16(layer_boss_step_frames, 191);
    h.ram.w8(layer_boss_bound_hits, 0x08);
    // 191 + the frame tail's count: the test sees 191 in this frame.
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 44) << "bit 3: step 10";
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 10);
    h.ram.w16(own + slot::state, 40);
    h.ram.w16(layer_boss_step_frames, 192);
    h.ram.w8(layer_boss_bound_hits, 0x08);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 48);
}

// After the centre, +0x4E counts down to zero: a count of N starts the parts in the N-th frame,
// when the count less one is 0 or less as a signed word. A count of 0x8000 less one is 0x7FFF,
// which is above 0: that count runs down through the whole positive range first.
TEST_F(LayerBossTest, BodyPiecesStartWhenTheEntranceCountReachesZero) {
    struct Case {
        uint16_t count;
        int acting_frame;
    } cases[] = {{32, 32}, {2, 2}, {1, 1}, {0, 1}, {0xFFFF, 1}, {0x8001, 1}, {0x8000, 0x8000}};
    for (const Case& c : cases) {
        t032e7c_body::Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(own + slot::state, 24); // start_parts
        h.ram.w16(own + 0x4E, c.count);
        h.ram.w16(layer_boss_pattern_timer, 0);
        for (uint32_t p : {parts[1], parts[5], parts[6]}) h.ram.w16(p + slot::state, 0);
        for (int frame = 1; frame <= c.acting_frame; ++frame) {
            run<layer_boss_update>(own);
            bool acted = frame == c.acting_frame;
            ASSERT_EQ(h.ram.r16(own + slot::state), acted ? 28 : 24)
                << c.count << " frame " << frame;
            ASSERT_EQ(h.ram.r16(own + 0x4E), uint16_t(c.count - frame)) << c.count;
            for (uint32_t p : {parts[1], parts[5], parts[6]})
                ASSERT_EQ(h.ram.r16(p + slot::state), acted ? 12 : 0)
                    << c.count << " frame " << frame;
            ASSERT_EQ(h.ram.r16(layer_boss_pattern_timer), acted ? 640 : 0) << c.count;
        }
    }
}

} // namespace
