/*
 * Runs the camera update on a hand-written RAM state and compares the scroll position, the
 * per-frame step and the reach with expected values. A Camera holds the inputs, set() writes them
 * to RAM, and update_camera() then acts on that RAM alone, without arguments. Positions are 16.16
 * fixed point: the precise scroll position keeps its fraction while the camera position holds
 * whole pixels. The table covers one update from a fresh state, and the two tests after it cover
 * what carries over between frames and how a fraction turns into a step.
 */
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

// Converts to 16.16 fixed point, so 1.5 becomes 0x00018000. The detour through int32_t is needed
// for negative values: fx(-1) gives 0xFFFF0000, whereas converting a negative double straight to
// uint32_t is undefined.
constexpr uint32_t fx(double v) {
    return uint32_t(int32_t(v * 65536.0));
}

// The defaults describe a camera at rest that nothing restrains, so a case sets only the fields it
// is about.
struct Camera {
    uint16_t x = 100, y = 200; // whole camera, also the step bases
    uint32_t sx = 0, sy = 0;   // precise position; 0 = the whole position
    uint32_t right = 0, left = 0, req_y = 0;
    // The largest positive 32-bit value, so by default no request is cut.
    uint32_t cap_right = 0x7FFFFFFF, cap_left = 0x7FFFFFFF, cap_y = 0x7FFFFFFF;
    // Any nonzero value holds the axis; the cases use both 1 and 0xFFFF.
    uint16_t hold_right = 0, hold_left = 0, hold_y = 0;
    int16_t limit_left = -1000, limit_right = 1000, limit_y = 1000;
    uint16_t shake = 0;
    // Above the default y of 200, so the reach changes only in a case that moves y past 0x100.
    uint16_t reach = 0x100;
};

// The step bases get the same whole position as the camera, so the step read after an update is
// the distance moved from c.x and c.y.
void set(const RoutineHarness& h, const Camera& c) {
    h.ram.w32(camera::camera_x, uint32_t(c.x) << 16);
    h.ram.w32(camera::camera_y, uint32_t(c.y) << 16);
    h.ram.w32(camera::scroll_x, c.sx ? c.sx : uint32_t(c.x) << 16);
    h.ram.w32(camera::scroll_y, c.sy ? c.sy : uint32_t(c.y) << 16);
    h.ram.w16(camera::camera_step_base_x, c.x);
    h.ram.w16(camera::camera_step_base_y, c.y);
    h.ram.w32(camera::scroll_request_right, c.right);
    h.ram.w32(camera::scroll_request_left, c.left);
    h.ram.w32(camera::scroll_request, c.req_y);
    // Three consecutive longs hold the caps in the order right, left, y.
    h.ram.w32(camera::scroll_step_limits, c.cap_right);
    h.ram.w32(camera::scroll_step_limits + 4, c.cap_left);
    h.ram.w32(camera::scroll_step_limits + 8, c.cap_y);
    h.ram.w16(camera::scroll_hold_right, c.hold_right);
    h.ram.w16(camera::scroll_hold_left, c.hold_left);
    h.ram.w16(camera::scroll_hold_y, c.hold_y);
    h.ram.w16(camera::scroll_limit_left, uint16_t(c.limit_left));
    h.ram.w16(camera::scroll_limit_right, uint16_t(c.limit_right));
    h.ram.w16(camera::scroll_limit_y, uint16_t(c.limit_y));
    h.ram.w16(core::shake_step, c.shake);
    h.ram.w16(camera::camera_y_reach, c.reach);
}

struct Case {
    const char* what;
    Camera c;
    // The whole camera position, the step and the step base are all derived from these two values.
    uint32_t scroll_x, scroll_y; // expected precise position after one update
    uint16_t reach;
};

TEST(PlayfieldCamera, OneUpdate) {
    auto base = [] { return Camera{}; };
    // Applies an edit to a fresh default camera, so no case inherits changes from another.
    auto with = [&](auto f) {
        Camera c = base();
        f(c);
        return c;
    };
    const Case cases[] = {
        {"no requests", base(), fx(100), fx(200), 0x100},
        {"equal requests", with([](Camera& c) { c.right = c.left = fx(1); }), fx(100), fx(200),
         0x100},
        {"right wins by its own request", with([](Camera& c) {
             // The larger request is applied in full, not the difference: 100 + 3 gives 103, not
             // 102.
             c.right = fx(3);
             c.left = fx(1);
         }),
         fx(103), fx(200), 0x100},
        {"left wins by its own request", with([](Camera& c) {
             c.right = fx(1);
             c.left = fx(2);
         }),
         fx(98), fx(200), 0x100},
        {"left held: nothing moves", with([](Camera& c) {
             // The hold does not hand the move to the other side: left still wins with 2 against
             // 1, and the smaller right request is dropped with it.
             c.right = fx(1);
             c.left = fx(2);
             c.hold_left = 0xFFFF;
         }),
         fx(100), fx(200), 0x100},
        {"right capped", with([](Camera& c) {
             c.right = fx(4);
             c.cap_right = fx(1.5);
         }),
         fx(101.5), fx(200), 0x100},
        {"request equal to the cap", with([](Camera& c) {
             c.right = fx(2);
             c.cap_right = fx(2);
         }),
         fx(102), fx(200), 0x100},
        {"left capped", with([](Camera& c) {
             c.left = fx(4);
             c.cap_left = fx(0.25);
         }),
         fx(99.75), fx(200), 0x100},
        {"right limit from before the move", with([](Camera& c) {
             // The limit is compared with the position before the move. 100 is not beyond 100, so
             // the full 4 pixels are applied and the camera ends at 104.
             c.right = fx(4);
             c.limit_right = 100;
         }),
         fx(104), fx(200), 0x100},
        {"right refused beyond the limit, fraction dropped", with([](Camera& c) {
             // 100 is already beyond 99, so the move is refused and the precise position falls
             // back to the whole camera position, which loses the half pixel.
             c.right = fx(4);
             c.limit_right = 99;
             c.sx = fx(100.5);
         }),
         fx(100), fx(200), 0x100},
        {"left refused below the limit", with([](Camera& c) {
             c.left = fx(1);
             c.limit_left = 101;
         }),
         fx(100), fx(200), 0x100},
        {"y moves and raises the reach", with([](Camera& c) {
             // 0x17F + 1 is 0x180, which exceeds the stored reach of 0x100 and replaces it.
             c.y = 0x17F;
             c.req_y = fx(1);
         }),
         fx(100), fx(0x180), 0x180},
        {"y at the limit moves", with([](Camera& c) {
             c.limit_y = 200;
             c.req_y = fx(1);
         }),
         fx(100), fx(201), 0x100},
        {"y one past the limit falls back", with([](Camera& c) {
             c.limit_y = 199;
             c.req_y = fx(1);
         }),
         fx(100), fx(200), 0x100},
        {"y held", with([](Camera& c) {
             c.req_y = fx(1);
             c.hold_y = 1;
         }),
         fx(100), fx(200), 0x100},
        {"y capped", with([](Camera& c) {
             c.req_y = fx(5);
             c.cap_y = fx(0.5);
         }),
         fx(100), fx(200.5), 0x100},
        {"y clipped at 0", with([](Camera& c) {
             // 0.5 - 1 would be negative, so the result is exactly 0 with no fraction left.
             c.y = 0;
             c.sy = fx(0.5);
             c.req_y = fx(-1);
         }),
         fx(100), 0, 0x100},
        {"reach is not lowered", with([](Camera& c) { c.y = 0xF0; }), fx(100), fx(0xF0), 0x100},
        {"shake drops the requests", with([](Camera& c) {
             // The precise position is 3 pixels ahead of the camera here. The update still copies
             // it, giving a step of 3, while both requests are discarded.
             c.shake = 1;
             c.right = fx(2);
             c.req_y = fx(2);
             c.sx = fx(103);
         }),
         fx(103), fx(200), 0x100},
    };
    for (const Case& k : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        set(h, k.c);
        update_camera();
        EXPECT_EQ(h.ram.r32(camera::scroll_x), k.scroll_x) << k.what;
        EXPECT_EQ(h.ram.r32(camera::scroll_y), k.scroll_y) << k.what;
        EXPECT_EQ(h.ram.r16(camera::camera_x), k.scroll_x >> 16) << k.what;
        EXPECT_EQ(h.ram.r16(camera::camera_y), k.scroll_y >> 16) << k.what;
        EXPECT_EQ(h.ram.r16(camera::camera_x + 2), 0) << k.what;
        EXPECT_EQ(h.ram.r16(camera::camera_step_base_x), k.scroll_x >> 16) << k.what;
        // The step is a 16-bit difference, so a move from 100 to 98 is stored as 0xFFFE.
        EXPECT_EQ(h.ram.r16(camera::camera_step_x), uint16_t((k.scroll_x >> 16) - k.c.x)) << k.what;
        EXPECT_EQ(h.ram.r16(camera::camera_step_y), uint16_t((k.scroll_y >> 16) - k.c.y)) << k.what;
        EXPECT_EQ(h.ram.r32(camera::camera_prev_x), uint32_t(k.c.x) << 16) << k.what;
        EXPECT_EQ(h.ram.r32(camera::camera_prev_y), uint32_t(k.c.y) << 16) << k.what;
        // Requests are cleared whether they were applied, capped, held or refused.
        EXPECT_EQ(h.ram.r32(camera::scroll_request_right), 0u) << k.what;
        EXPECT_EQ(h.ram.r32(camera::scroll_request_left), 0u) << k.what;
        EXPECT_EQ(h.ram.r32(camera::scroll_request), 0u) << k.what;
        EXPECT_EQ(h.ram.r16(camera::camera_y_reach), k.reach) << k.what;
    }
}

// From 99 with limit 100, the first request of 4 passes and lands on 103. Every later frame starts
// beyond the limit and is refused, so the overshoot neither grows nor is pulled back.
TEST(PlayfieldCamera, RestsOneStepBeyondALimit) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    Camera c;
    c.y = 99;
    c.limit_y = 100;
    set(h, c);
    for (int frame = 0; frame < 4; ++frame) {
        // Each update clears the request, so it has to be written again for every frame.
        h.ram.w32(camera::scroll_request, fx(4));
        update_camera();
        EXPECT_EQ(h.ram.r32(camera::scroll_y), fx(103)) << frame;
        EXPECT_EQ(h.ram.r16(camera::camera_step_y), frame == 0 ? 4 : 0) << frame;
    }
    // a request that is not repeated moves the camera in its frame only
    h.ram.w16(camera::scroll_limit_y, 1000);
    h.ram.w32(camera::scroll_request, fx(1));
    update_camera();
    update_camera();
    EXPECT_EQ(h.ram.r16(camera::camera_y), 104);
}

// 100.75 + 0.5 is 101.25. Only half a pixel is added, but the whole part goes from 100 to 101, so
// the step is 1.
TEST(PlayfieldCamera, StepFollowsTheWholePixels) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    Camera c;
    c.sx = fx(100.75);
    c.right = fx(0.5);
    set(h, c);
    update_camera();
    EXPECT_EQ(h.ram.r16(camera::camera_step_x), 1);
    EXPECT_EQ(h.ram.r16(camera::camera_x), 101);
    EXPECT_EQ(h.ram.r32(camera::camera_prev_x), fx(100));
}

} // namespace
