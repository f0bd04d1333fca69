// The circling flyer: the camera line that ends its flights, how long its loops and turns
// last, the pull toward a point on a circle, the touch sound, the priority band, the set-ups,
// the shuttles' limits and touch slow-down, the sway and the rise.
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t flyer_table = 0x064FD6;
constexpr uint32_t speed_tables = 0x0A9000; // one table per speed nibble, 0x200 apart
constexpr uint32_t idle = 0x0650A8;

// Speed table of nibble k: the long at byte offset o is (o + 0x100 k) << 8, so a direction
// reads its own offset back and each nibble differs.
uint32_t table_long(uint32_t k, uint32_t o) {
    return (o + 0x100 * k) << 8;
}

FamilyRom flyer_rom() {
    FamilyRom rom = stage_rom();
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t t = speed_tables + 0x200 * k;
        rom.rom.put32(services::speed_table_pointers + 4 * k, t);
        for (uint32_t o = 0; o < 0x140; o += 4)
            rom.rom.put32(t + o, table_long(k, o));
    }
    for (uint16_t list : {0x5328, 0x5340}) // animation lists a and b: one code, then the end
        rom.rom.put16(0x060000u + list, list).put16(0x060002u + list, 0);
    return rom;
}

// V(d, s) of the planted tables, by the rule of velocity_from_direction.
struct V {
    int32_t x, y;
};
V v_of(uint8_t d, uint8_t s) {
    uint32_t o = uint32_t(uint8_t(d + 2) & 0xFC), k = s & 0x0F;
    int n = s >> 4;
    auto scale = [n](uint32_t v) { return n >= 6 ? int32_t(v << (n - 6)) : int32_t(v) >> (6 - n); };
    return {scale(table_long(k, o)), scale(table_long(k, o + 0x40))};
}

// A flyer at (3000, 1100) whose state 0x10 runs `routine` and state 0x14 `next`; the ROM is
// read where it lies, so states planted after the set-up count.
struct Flyer {
    FamilyRom rom;
    FamilyTest t;
    explicit Flyer(uint32_t routine, uint32_t next = idle) : rom(flyer_rom()), t(rom) {
        rom.state(flyer_table, 0x10, routine).state(flyer_table, 0x14, next);
        put_object(object, 0x10, 0, 3000, 1100);
    }
    uint16_t state() const { return ram_read16(object + slot::state); }
    uint8_t heading() const { return ram_read8(object + slot::heading); }
    bool alive() const { return ram_read16(object) != 0; }
    void update() { circling_flyer_update(object); }
    // Updates until the state word changes (at most `limit`).
    int updates_until_state_changes(int limit = 1000) {
        uint16_t s = state();
        int n = 0;
        while (state() == s && n < limit)
            update(), ++n;
        return n;
    }
};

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
TEST(CirclingFlyer, OrbitSetupTakesTheStartAngle) {
    for (uint8_t a : {0x40, 0x41}) {
        Flyer f(0x065192, 0x000000); // the orbit runs in place even with nothing at state 0x14
        f.t.h.ram.w8(object + 0x11, a);
        f.t.h.ram.w8(object + slot::flags, 0x21);
        f.update();
        EXPECT_EQ(f.state(), 0x14);
        EXPECT_EQ(f.t.h.ram.r8(object + 0x11), 1);
        EXPECT_EQ(f.t.h.ram.r16(object + 0x30), uint16_t((a << 8) - 0x180));
        EXPECT_EQ(f.heading(), uint8_t(((a << 8) - 0x180) >> 8));
        EXPECT_EQ(f.t.h.ram.r8(object + slot::flags) & 0x20, a == 0x40 ? 0 : 0x20);
        V v = v_of(f.heading(), 0xAC);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)),
                  (v.x + (3360 << 16) - (3000 << 16)) >> 2);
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
    Flyer f(0x065784);
    f.t.h.ram.w32(object + slot::vel_x, 0x1234);
    f.update();
    EXPECT_EQ(f.state(), 0x10);
    EXPECT_EQ(f.t.h.ram.r16(object + 0x32), 0x00B4);
    EXPECT_EQ(f.t.h.ram.r32(object + 0x34), (1100u << 16) | 3);
    f.rom.state(flyer_table, 0x10, 0x0657B8);
    f.t.h.ram.w8(object + 0x11, 0x10);
    f.t.h.ram.w16(object + slot::y, 1090);
    f.update();
    V v = v_of(0x13, 0xB4);
    EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)),
              (v.y + int32_t((1100u << 16) | 3) - (1090 << 16)) >> 4);
    EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0x1234u);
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

// The fast x shuttle ends at 2656 exactly (state 0x34), the minus one not at 2464; a touch
// takes 31 off the speed byte in that update.
TEST(CirclingFlyerShuttle, LimitsAndTouchSlowDown) {
    struct Case {
        uint32_t routine;
        uint16_t x;
        uint16_t state_after, x_after;
    } cases[] = {{0x0655FC, 2655, 0x10, 2655}, {0x0655FC, 2656, 0x34, 2656},
                 {0x06562E, 2464, 0x10, 2464}, {0x06562E, 2463, 0x30, 2464},
                 {0x065660, 2700, 0x14, 2656}, {0x065690, 2400, 0x0C, 2464}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        f.t.h.ram.w16(object + slot::x, c.x);
        f.update();
        EXPECT_EQ(f.state(), c.state_after) << std::hex << c.routine << std::dec << " " << c.x;
        EXPECT_EQ(f.t.h.ram.r16(object + slot::x), c.x_after);
    }
    for (bool touched : {false, true}) {
        Flyer f(0x0655FC);
        f.t.h.ram.w16(object + slot::x, 2500);
        if (touched) link_hitter(object);
        f.update();
        EXPECT_EQ(f.heading(), 0x40);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)), v_of(0x40, touched ? 73 : 104).x);
    }
}

// The y shuttle: 1008 does not end the climb, 1088 ends the descent; the sprite comes from the
// height table at offsets 14 and 4.
TEST(CirclingFlyerShuttle, YShuttleLimitsAndHeightSprite) {
    struct Case {
        uint32_t routine;
        uint16_t y;
        uint16_t state_after;
        uint16_t offset;
    } cases[] = {{0x0656C0, 1008, 0x10, 14},
                 {0x0656C0, 1007, 0x14, 14},
                 {0x0656F0, 1087, 0x10, 4},
                 {0x0656F0, 1088, 0x0C, 4}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        for (uint16_t o = 0; o < 32; o += 2)
            f.rom.rom.put16(0x065752 + o, uint16_t(0x700 + o));
        f.t.h.ram.w16(object + slot::y, c.y);
        f.update();
        EXPECT_EQ(f.state(), c.state_after) << c.y;
        EXPECT_EQ(f.t.h.ram.r16(object + slot::sprite_code), 0x700 + c.offset) << c.y;
    }
}

// The sway speeds up by 1/32 per update; a flyer short of the reference keeps on whatever the
// distance; a distance of 0 turns at the reference, one unit the other way.
TEST(CirclingFlyerShuttle, SwayTurnsPastTheReference) {
    struct Case {
        uint16_t x, reference, distance;
        bool turns;
    } cases[] = {{2990, 3000, 0, false},
                 {3000, 3000, 0, true},
                 {3000, 2990, 0x8000, false},
                 {3010, 3000, 10, true},
                 {3009, 3000, 10, false}};
    for (const Case& c : cases) {
        Flyer f(0x06512E);
        f.t.h.ram.w16(object + slot::x, c.x);
        f.t.h.ram.w16(object + 0x30, c.reference);
        f.t.h.ram.w16(object + 0x32, c.distance);
        f.t.h.ram.w32(object + slot::vel_x, 0x00010000);
        f.update();
        EXPECT_EQ(f.state(), c.turns ? 0x14 : 0x10) << c.x;
        EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), c.turns ? 0xFFFF0000u : 0x00010800u);
    }
}

// The rise: y 928 keeps rising, 927 goes back to 1200 with its fraction and to the set-up.
TEST(CirclingFlyerShuttle, RiseWrapsBelowNineTwentyEight) {
    for (uint16_t y : {928, 927}) {
        Flyer f(0x0650D6);
        f.t.h.ram.w32(object + slot::y, uint32_t(y) << 16 | 0x4000);
        f.t.h.ram.w32(object + slot::vel_y, 0xFFFF0000);
        f.update();
        EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_y), 0xFFFEF800u);
        EXPECT_EQ(f.t.h.ram.r32(object + slot::y), (y == 927 ? 1200u : 928u) << 16 | 0x4000) << y;
        EXPECT_EQ(f.state(), y == 927 ? 0x0C : 0x10);
    }
}

// The shuttle set-ups write their own address into the link and go to state 0x30.
TEST(CirclingFlyerShuttle, SetupsLinkTheirOwnAddress) {
    for (uint32_t routine : {0x0655E4u, 0x0655F0u}) {
        Flyer f(routine);
        f.update();
        EXPECT_EQ(f.t.h.ram.r32(object + slot::link), routine);
        EXPECT_EQ(f.state(), 0x30);
    }
}

} // namespace
