// The circling flyer: the camera line that ends its flights, how long its loops and turns
// last, the pull toward a point on a circle, the touch sound, the priority band and the set-ups.
#include "tests/game/types/t062eb0/circling_flyer_fixture.h"

namespace circling_flyer_test {
namespace {

// The flights that end at the camera line free the flyer at camera x 3424, not 3423; the ring
// at 3584, not 3583.
TEST(CirclingFlyer, CameraLineFreesTheFlyer) {
    struct Case {
        uint32_t routine;
        uint16_t line;
    } cases[] = {{0x0653EE, 3424}, {0x065478, 3424}, {0x065422, 3424}, {0x06549E, 3424},
                 {0x0654F6, 3424}, {0x06554C, 3424}, {0x0655A6, 3584}};
    for (const Case& c : cases)
        for (uint16_t camera : {uint16_t(c.line - 1), c.line}) {
            Flyer f(c.routine);
            put_camera(camera, 900);
            f.update();
            EXPECT_EQ(f.alive(), camera < c.line) << std::hex << c.routine << " " << camera;
        }
}

// From heading 0x48 the two loops circle 126 updates; the third leaves on its 29th update from
// 0x4C, exactly at 0xC0; the swoop's turn on its 31st from 0xB8, at 0x3C.
TEST(CirclingFlyer, LoopsAndTurnsLastTheirUpdates) {
    struct Case {
        uint32_t routine;
        uint8_t heading;
        int updates;
        uint8_t heading_after;
    } cases[] = {{0x065422, 0x48, 126, 0x44},
                 {0x06549E, 0x48, 126, 0x4C},
                 {0x0654F6, 0x4C, 29, 0xC0},
                 {0x06537C, 0xB8, 31, 0x3C}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        f.t.h.ram.w8(object + slot::heading, c.heading);
        EXPECT_EQ(f.updates_until_state_changes(), c.updates) << std::hex << c.routine;
        EXPECT_EQ(f.state(), 0x14);
        EXPECT_EQ(f.heading(), c.heading_after) << std::hex << c.routine;
        EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0u);
    }
}

// An odd heading never meets 0x44 (or 0x40): the loop circles for ever.
TEST(CirclingFlyer, OddHeadingsCircleForEver) {
    for (uint32_t routine : {0x065422u, 0x065286u}) {
        Flyer f(routine);
        f.t.h.ram.w8(object + slot::heading, 0x47);
        EXPECT_EQ(f.updates_until_state_changes(600), 600);
    }
}

// The pull: a quarter (orbit) or a sixteenth (ring) of the way from the position to the centre
// plus V(d, s); the draw key follows y.
TEST(CirclingFlyer, PullsTowardThePointOnTheCircle) {
    {
        Flyer f(0x065286); // figure eight a: heading += 2, speed 0x9A, centre (3328, 1072)
        f.t.h.ram.w8(object + slot::heading, 0x10);
        f.t.h.ram.w32(object + slot::x, 0x0BB88000); // 3000.5
        f.update();
        V v = v_of(0x12, 0x9A);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)),
                  (v.x + (3328 << 16) - 0x0BB88000) >> 2);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)),
                  (v.y + (1072 << 16) - (1100 << 16)) >> 2);
        EXPECT_EQ(f.t.h.ram.r16(object + slot::draw_key), 1100);
    }
    {
        Flyer f(0x0655A6); // ring: angle += 4, speed 0xB0, centre (3360, 1064), k = 4
        f.t.h.ram.w8(object + 0x11, 0x20);
        f.update();
        V v = v_of(0x24, 0xB0);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)),
                  (v.x + (3360 << 16) - (3000 << 16)) >> 4);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)),
                  (v.y + (1064 << 16) - (1100 << 16)) >> 4);
    }
}

// The ring's set-up puts the flyer on its point; the ring's first velocity is a sixteenth of
// the change of V that the angle step makes.
TEST(CirclingFlyer, RingSetupPlacesTheFlyerOnItsPoint) {
    Flyer f(0x065574, 0x0655A6);
    f.t.h.ram.w8(object + 0x11, 0x30);
    f.update();
    V v = v_of(0x30, 0xB0);
    EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::x)), v.x + (3360 << 16));
    EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::y)), v.y + (1064 << 16));
    EXPECT_EQ(f.t.h.ram.r8(object + slot::cull_margin), 0x40);
    EXPECT_EQ(f.t.h.ram.r8(object + slot::flags) & 0x20, 0x20);
    f.update();
    V w = v_of(0x34, 0xB0);
    EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)), (w.x - v.x) >> 4);
    EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)), (w.y - v.y) >> 4);
}

// The orbit set-ups: heading and phase from the start angle, the angle byte then 1, hit checks
// off for multiples of 0x20, and the orbit's steps in the same update (phase -= 384 for a).
// The figure eight's set-up and second loop and the swoop's start, each run from state 0x10; the
// empty state is the row where nothing happens.
TEST(CirclingFlyer, FigureEightSetUpSecondLoopAndSwoopStart) {
    struct Case {
        const char* what;
        uint32_t routine;
        uint8_t angle, heading;
        uint16_t want_state;
        uint8_t want_heading;
        int32_t want_vel_x; // checked when not 0
        uint32_t want_vel_y;
        uint8_t want_attr, want_margin;
        uint16_t want_sprite;
    };
    auto pull_x = [](uint8_t d, uint8_t s, int32_t cx) {
        return (v_of(d, s).x + (cx << 16) - (3000 << 16)) >> 2;
    };
    const Case cases[] = {
        {"figure eight set-up", 0x065276, 0x30, 0x00, 0x14, 0x32, pull_x(0x32, 0x9A, 3328), 0,
         0x00, 0x20, 0x0000},
        {"second loop turning", 0x0652D0, 0x00, 0xC6, 0x10, 0xC4, pull_x(0xC4, 0x9A, 3392), 0,
         0x00, 0x20, 0x0000},
        {"second loop at 0xC0", 0x0652D0, 0x00, 0xC2, 0x0C, 0x40, pull_x(0xC0, 0x9A, 3392), 0,
         0x00, 0x20, 0x0000},
        {"swoop start", 0x06534A, 0x00, 0x00, 0x14, 0x00, 0, 0xFFFD8000u, 0x40, 0x00, 0x0000},
        {"empty state", idle, 0x00, 0x00, 0x10, 0x00, 0, 0, 0x00, 0x20, 0x0000},
    };
    for (const Case& c : cases) {
        Flyer f(c.routine);
        f.t.h.ram.w8(object + 0x11, c.angle);
        f.t.h.ram.w8(object + slot::heading, c.heading);
        f.t.h.ram.w8(object + slot::cull_margin, 0x20);
        f.t.h.ram.w8(object + slot::sprite_attr, 0x00);
        f.t.h.ram.w16(object + slot::y, 1100); // in the band where the priority bit is clear
        f.t.h.ram.w16(object + slot::sprite_code, 0);
        f.update();
        EXPECT_EQ(f.state(), c.want_state) << c.what;
        EXPECT_EQ(f.heading(), c.want_heading) << c.what;
        if (c.want_vel_x != 0) {
            EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)), c.want_vel_x) << c.what;
        } else {
            EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0u) << c.what;
        }
        if (c.want_vel_y != 0) {
            EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_y), c.want_vel_y) << c.what;
        }
        EXPECT_EQ(f.t.h.ram.r8(object + slot::sprite_attr) & 0x40, c.want_attr) << c.what;
        EXPECT_EQ(f.t.h.ram.r8(object + slot::cull_margin), c.want_margin) << c.what;
        EXPECT_EQ(f.t.h.ram.r16(object + slot::sprite_code), c.want_sprite) << c.what;
        if (c.routine == 0x065276) {
            EXPECT_EQ(f.t.h.ram.r8(object + 0x11), 1) << c.what;
        }
        EXPECT_TRUE(f.alive()) << c.what;
    }
}

// The rise runs the animation step its phase word picks from the ROM table 0x06510C: the first
// (list 0x065328) or the second (list 0x065340); an entry outside the set runs none.
TEST(CirclingFlyer, TheRiseRunsTheAnimationStepItsPhasePicks) {
    struct Case {
        uint16_t phase;
        uint32_t entry;
        uint16_t want_sprite;
    };
    for (Case c : {Case{0, 0x06531A, 0x5328}, Case{4, 0x065332, 0x5340}, Case{0, idle, 0}}) {
        Flyer f(0x0650D6);
        f.rom.rom.put32(0x06510C + c.phase, c.entry);
        f.t.h.ram.w16(object + 0x30, c.phase);
        f.t.h.ram.w16(object + slot::sprite_code, 0);
        f.update();
        EXPECT_EQ(f.t.h.ram.r16(object + slot::sprite_code), c.want_sprite) << std::hex << c.entry;
    }
}

// The orbit set-ups: the phase steps down 384 about (3360, 1000) or up 384 about (3360, 1152).
TEST(CirclingFlyer, OrbitSetupTakesTheStartAngle) {
    struct Case {
        uint32_t routine;
        uint8_t angle;
        int step;
        int32_t cy;
    } cases[] = {{0x065192, 0x40, -0x180, 1000},
                 {0x065192, 0x41, -0x180, 1000},
                 {0x065204, 0x40, 0x180, 1152},
                 {0x065204, 0x41, 0x180, 1152}};
    for (const Case& c : cases) {
        Flyer f(c.routine, 0x000000); // the orbit runs in place even with nothing at state 0x14
        f.t.h.ram.w8(object + 0x11, c.angle);
        f.t.h.ram.w8(object + slot::flags, 0x21);
        f.update();
        uint16_t phase = uint16_t((c.angle << 8) + c.step);
        EXPECT_EQ(f.state(), 0x14);
        EXPECT_EQ(f.t.h.ram.r8(object + 0x11), 1);
        EXPECT_EQ(f.t.h.ram.r16(object + 0x30), phase) << std::hex << c.routine;
        EXPECT_EQ(f.heading(), uint8_t(phase >> 8));
        EXPECT_EQ(f.t.h.ram.r8(object + slot::flags) & 0x20, c.angle == 0x40 ? 0 : 0x20);
        V v = v_of(f.heading(), 0xAC);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)),
                  (v.x + (3360 << 16) - (3000 << 16)) >> 2);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)),
                  (v.y + (c.cy << 16) - (1100 << 16)) >> 2) << std::hex << c.routine;
    }
}

// A touch sounds 0x61 and restarts the countdown at 31; while it runs touches play nothing.
TEST(CirclingFlyer, TouchSoundsAtMostOnceEveryThirtyTwoUpdates) {
    Flyer f(0x0657B8); // the bob: touch step first
    link_hitter(object);
    for (int i = 0; i < 64; ++i)
        f.update();
    EXPECT_EQ(sounds(0x61), 2u); // updates 1 and 33
    EXPECT_EQ(f.t.h.ram.r8(object + 0x4C), 0);
    f.update();
    EXPECT_EQ(sounds(0x61), 3u);
    EXPECT_EQ(f.t.h.ram.r8(object + 0x4C), 31);
    EXPECT_EQ(f.t.h.ram.r32(object + slot::hit_partner), hitter);
}

// Priority bit 6 is set outside 992-1167.
TEST(CirclingFlyer, PriorityBandByHeight) {
    for (uint16_t y : {991, 992, 1167, 1168}) {
        Flyer f(0x065362); // swoop climb: priority, then a test that does not hold
        f.t.h.ram.w16(object + slot::y, y);
        f.update();
        bool set = (f.t.h.ram.r8(object + slot::sprite_attr) & 0x40) != 0;
        EXPECT_EQ(set, y < 992 || y >= 1168) << y;
    }
}

// The swoop's climb ends below y 1008, not at it; its fall and the loop end at 1216.
TEST(CirclingFlyer, SwoopAndLoopEndLines) {
    struct Case {
        uint32_t routine;
        uint16_t y;
        uint16_t state_after, x_after;
    } cases[] = {{0x065362, 1008, 0x10, 3000}, {0x065362, 1007, 0x14, 3000},
                 {0x0653CA, 1215, 0x10, 3000}, {0x0653CA, 1216, 0x1C, 3440},
                 {0x06554C, 1215, 0x10, 3000}, {0x06554C, 1216, 0x60, 3320}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        f.t.h.ram.w16(object + slot::y, c.y);
        f.update();
        EXPECT_EQ(f.state(), c.state_after) << std::hex << c.routine << " " << std::dec << c.y;
        EXPECT_EQ(f.t.h.ram.r16(object + slot::x), c.x_after);
    }
}

// The bob set-ups: speed, step, centre from y and state 0x10; the bob pulls y alone.
TEST(CirclingFlyer, BobAboutTheSetupHeight) {
    struct Case {
        uint32_t routine;
        uint16_t speed, step;
    } cases[] = {{0x06576A, 0x00B0, 2}, {0x065784, 0x00B4, 3}, {0x06579E, 0x00AA, 4}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        f.t.h.ram.w32(object + slot::vel_x, 0x1234);
        f.update();
        EXPECT_EQ(f.state(), 0x10) << std::hex << c.routine;
        EXPECT_EQ(f.t.h.ram.r16(object + 0x32), c.speed) << std::hex << c.routine;
        EXPECT_EQ(f.t.h.ram.r32(object + 0x34), (1100u << 16) | c.step) << std::hex << c.routine;
        f.rom.state(flyer_table, 0x10, 0x0657B8);
        f.t.h.ram.w8(object + 0x11, 0x10);
        f.t.h.ram.w16(object + slot::y, 1090);
        f.update();
        V v = v_of(uint8_t(0x10 + c.step), uint8_t(c.speed));
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)),
                  (v.y + int32_t((1100u << 16) | c.step) - (1090 << 16)) >> 4)
            << std::hex << c.routine;
        EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0x1234u);
    }
}

// An address outside the type's routines runs nothing; the draw key is still set.
TEST(CirclingFlyer, UnknownStateRunsNothing) {
    Flyer f(0x065364);
    f.t.h.ram.w32(object + slot::vel_x, 0x00010000);
    f.update();
    EXPECT_EQ(f.state(), 0x10);
    EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0x00010000u);
    EXPECT_EQ(f.t.h.ram.r16(object + slot::draw_key), 1100);
}

} // namespace
} // namespace circling_flyer_test
