// The shot and effect types of the player block: lifetimes, impacts, the view edge, the
// animations and the two types that follow a linked slot.
#include "game/objects/runners.h"
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

// The helpers below write to this one slot, so a case that needs a second object starts a second
// fixture.
constexpr uint32_t obj = 0xFF1AE0;     // a slot of group 9
constexpr uint32_t partner = 0xFEFB60; // a slot of group 6

constexpr uint32_t follower_states = 0x00D2C4;
constexpr uint32_t follower_velocities = 0x00D2CC;
constexpr uint32_t fade_states = 0x00D40E;
constexpr uint32_t debris_steps = 0x00D48C;
constexpr uint32_t debris_states = 0x00D4B2;
constexpr uint32_t flash_codes = 0x00D5D4;
constexpr uint32_t attached_codes = 0x00D28E;

// Takes the byte offset into the table, not an entry number: offset 2 gives 0x702 and offset 0x20
// gives 0x720.
constexpr uint16_t flash_code_at(uint32_t i) { return uint16_t(0x700 + i); }
constexpr uint16_t debris_step_at(uint32_t j) { return uint16_t(j + 1); }

// Plants the tables the handlers read on top of the player ROM. The state word is a byte offset
// into a table of routine addresses, so state 0 takes the first long and state 4 the second. The
// third long of the fade table has no routine behind it, which the unknown-state test relies on.
SyntheticRom type_rom() {
    SyntheticRom rom = player_rom();
    for (uint32_t j = 0; j < 8; ++j) rom.put16(attached_codes + 2 * j, uint16_t(0x600 + j));
    rom.put32(follower_states, 0x00D31E).put32(follower_states + 4, 0x00D33A);
    rom.put32(follower_states + 8, 0x00BEEF);
    for (uint32_t i = 0; i < 16; ++i) {
        rom.put32(follower_velocities + 4 * i, uint32_t(0x00100000 + i));
    }
    rom.put32(fade_states, 0x00D424).put32(fade_states + 4, 0x00D44A);
    rom.put32(fade_states + 8, 0x00BEEF);
    for (uint32_t j = 0; j < 12; ++j) rom.put16(debris_steps + 2 * j, debris_step_at(j));
    rom.put32(debris_states, 0x00D4E0).put32(debris_states + 4, 0x00D50E);
    for (uint32_t i = 2; i <= 0x20; i += 2) rom.put16(flash_codes + i, flash_code_at(i));
    return rom;
}

// rom is declared ahead of h because the harness is built from it. With the camera at (0, 0), an
// object's position is also its place in the view.
struct TypeFixture {
    SyntheticRom rom = type_rom();
    RoutineHarness h{rom};
    TypeFixture() { set_camera(h, 0, 0); }
    // A live object of the type id at (x, y) with flags for the hit checks and the probe.
    void object(uint16_t id, uint16_t x = 100, uint16_t y = 200) const {
        h.ram.w16(obj + slot::handler_id, id);
        h.ram.w32(obj + slot::x, uint32_t(x) << 16);
        h.ram.w32(obj + slot::y, uint32_t(y) << 16);
        // 0x61 sets bits 6, 5 and 0. The probing handlers flip bit 6 and an impact clears bit 5,
        // so both start set to make the change visible.
        h.ram.w8(obj + slot::flags, 0x61);
    }
    // A hit needs the link in the object and a class byte in the slot it points to. A zero link is
    // the no-partner case, which is not the same as a partner of class 0.
    void hit_by(uint8_t hit_class) const {
        h.ram.w16(partner + slot::handler_id, 0x88);
        h.ram.w8(partner + slot::hit_class, hit_class);
        h.ram.w32(obj + slot::hit_partner, partner);
    }
    uint16_t id() const { return h.ram.r16(obj + slot::handler_id); }
    uint16_t code() const { return h.ram.r16(obj + slot::sprite_code); }
};

// Runs a handler through the handler dispatch, as the runners do.
void run_handler(uint32_t address) {
    M68kRegs regs{};
    regs.a[object_register] = obj;
    call_object_handler(address, regs);
}

// The lifetime word is stepped first and the object ends when the result wraps below zero: 0
// becomes 0xFFFF and ends, 1 becomes 0 and lives on. 0x8000 becomes 0x7FFF and lives on too, so
// the stepped value decides, not the sign of the old one. At the end, type 0x14 is freed while
// 0x50 turns into type 0x200.
TEST(PlayerShots, LifetimeStep) {
    struct Case {
        uint16_t id, lifetime;
        uint16_t id_after;
    };
    const Case cases[] = {
        {0x14, 1, 0x14}, {0x14, 0, 0}, {0x50, 0, 0x200}, {0x50, 5, 0x50}, {0x18, 0x8000, 0x18},
    };
    for (const Case& c : cases) {
        TypeFixture f;
        f.object(c.id);
        f.h.ram.w16(obj + slot::flags, 0x7F33);
        f.h.ram.w32(obj + slot::vel_x, 0x12345);
        f.h.ram.w32(obj + slot::vel_y, 0x54321);
        f.h.ram.w16(obj + slot::sprite_code, 0x99);
        f.h.ram.w16(obj + shot_slot::lifetime, c.lifetime);
        shot_lifetime_step(obj);
        EXPECT_EQ(f.id(), c.id_after) << c.id << " " << c.lifetime;
        EXPECT_EQ(f.h.ram.r16(obj + shot_slot::lifetime), uint16_t(c.lifetime - 1));
        bool turned = c.id_after == 0x200;
        EXPECT_EQ(f.h.ram.r16(obj + slot::flags), turned ? 0x1F33 : 0x7F33) << c.id;
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), turned ? 0u : 0x12345u) << c.id;
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_y), turned ? 0u : 0x54321u) << c.id;
        EXPECT_EQ(f.code(), turned ? 0x54 : 0x99) << c.id;
    }
}

// The cases put the hitting classes at 0x08 to 0x7F with 0x13 left out. Below 8 and from 0x80 up
// nothing happens, even though a partner is linked.
TEST(PlayerShots, ImpactByPartnerClass) {
    struct Case {
        uint8_t hit_class;
        bool hits;
    };
    const Case cases[] = {
        {0x00, false}, {0x07, false}, {0x08, true},  {0x12, true}, {0x13, false},
        {0x14, true},  {0x7F, true},  {0x80, false}, {0xFF, false},
    };
    for (const Case& c : cases) {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + slot::flags, 0x7F00);
        f.hit_by(c.hit_class);
        shot_impact_check(obj);
        EXPECT_EQ(f.id(), c.hits ? 0xA4 : 0x50) << int(c.hit_class);
        // An impact clears bit 5 alone, 0x7F to 0x5F, whereas the turn at the end of a lifetime
        // clears bit 6 as well.
        EXPECT_EQ(f.h.ram.r16(obj + slot::flags), c.hits ? 0x5F00 : 0x7F00) << int(c.hit_class);
    }
}

// The 256 headings fall into eight sectors of 32, shifted by 8, and the code goes up by 4 per
// sector. The results match 0x450 + 4 * (((heading + 8) & 0xFF) / 32): 0x17 gives 0x1F, sector 0;
// 0x18 gives 0x20, sector 1; 0xF8 wraps to 0 and is back at 0x450.
TEST(PlayerShots, ImpactOnAWallWithTheCodeByHeading) {
    struct Case {
        uint8_t heading;
        uint16_t code;
    };
    const Case cases[] = {
        {0x00, 0x450}, {0x07, 0x450}, {0x17, 0x450}, {0x18, 0x454}, {0x37, 0x454},
        {0x38, 0x458}, {0x77, 0x45C}, {0x78, 0x460}, {0xE8, 0x46C}, {0xF7, 0x46C},
        {0xF8, 0x450},
    };
    for (const Case& c : cases) {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w8(obj + slot::heading, c.heading);
        f.h.ram.w32(obj + slot::vel_x, 0x30000);
        f.h.ram.w16(obj + slot::mode_word, 0x0002);
        shot_impact_check(obj);
        EXPECT_EQ(f.id(), 0xA4);
        EXPECT_EQ(f.code(), c.code) << int(c.heading);
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0x30000u) << "the velocity stays";
    }
    TypeFixture f;
    f.object(0x50);
    f.h.ram.w16(obj + slot::mode_word, 0x0100); // only the high byte: no wall
    shot_impact_check(obj);
    EXPECT_EQ(f.id(), 0x50);
}

// Both handlers must give the same endings. The lifetime runs out in this call in all four rows,
// so the wall rows show which ending wins: a wall gives 0xA4 for both types, and without one type
// 0x14 is freed and 0x50 becomes 0x200.
TEST(PlayerShots, ProbingShotsToggleTheProbeAndEndAsImpact) {
    struct Case {
        uint16_t id;
        bool wall;
        uint16_t id_after;
    };
    const Case cases[] = {
        {0x14, true, 0xA4}, {0x50, true, 0xA4}, {0x14, false, 0}, {0x50, false, 0x200},
    };
    for (uint32_t handler : {0x00D370u, 0x00D3DEu}) {
        for (const Case& c : cases) {
            TypeFixture f;
            f.object(c.id);
            f.h.ram.w16(obj + shot_slot::lifetime, 0); // ends in this call
            f.h.ram.w16(obj + slot::mode_word, c.wall ? 0x0001 : 0);
            f.h.ram.w16(obj + shot_slot::frame_timer, 5);
            f.h.ram.w16(obj + slot::sprite_attr, 0x4000);
            run_handler(handler);
            EXPECT_EQ(f.id(), c.id_after) << std::hex << handler << " " << c.id << " " << c.wall;
            // 0x61 with bit 6 toggled is 0x21; the end steps clear bit 5 (and 6)
            EXPECT_EQ(f.h.ram.r8(obj + slot::flags), c.id_after == 0 ? 0x21 : 0x01);
            // The key is y less 32 with the attribute bits over it, 168 | 0x4000 = 0x40A8. It is
            // written even when the slot was freed in this call.
            EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), uint16_t(200 - 32) | 0x4000);
        }
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + shot_slot::lifetime, 10);
        for (int n = 0; n < 3; ++n) {
            run_handler(handler);
            EXPECT_EQ(f.h.ram.r8(obj + slot::flags), n % 2 == 0 ? 0x21 : 0x61) << n;
        }
        EXPECT_EQ(f.h.ram.r16(obj + shot_slot::lifetime), 7);
    }
}

// The code goes up by one and falls back to 101 once past 103. From 99 it passes 100 once on the
// way in, while 110 and 103 land on 101 at the first step. At most 16 calls are made, so lifetime
// 100 cannot run out midway.
TEST(PlayerShots, CyclingCodesOfTheSecondProbingShot) {
    struct Case {
        uint16_t start;
        std::vector<uint16_t> codes; // after each step (every second call)
    };
    const Case cases[] = {
        {99, {100, 101, 102, 103, 101, 102, 103, 101}},
        {110, {101, 102, 103, 101}},
        {103, {101, 102}},
    };
    for (const Case& c : cases) {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + shot_slot::lifetime, 100);
        f.h.ram.w16(obj + slot::sprite_code, c.start);
        for (size_t n = 0; n < c.codes.size(); ++n) {
            object_00D3DE_update(obj);
            EXPECT_EQ(f.code(), c.codes[n]) << c.start << " step " << n;
            object_00D3DE_update(obj);
            EXPECT_EQ(f.code(), c.codes[n]) << "no step in between";
        }
    }
}

TEST(PlayerShots, SparkCodesTwelveToFourteen) {
    TypeFixture f;
    f.object(0x50);
    f.h.ram.w16(obj + shot_slot::lifetime, 100);
    f.h.ram.w16(obj + slot::sprite_code, 12);
    const uint16_t expected[] = {13, 13, 13, 14, 14, 14, 12, 12, 12, 13};
    for (uint16_t e : expected) {
        object_00D34A_update(obj);
        EXPECT_EQ(f.code(), e);
    }
    f.h.ram.w16(obj + shot_slot::lifetime, 0);
    object_00D34A_update(obj);
    EXPECT_EQ(f.id(), 0x200);
}

// One of three causes is enough for a burst: the lifetime wraps below zero, the low byte of the
// cell word is set, or a partner of a counting class is linked. Unlike in shot_impact_check, class
// 0 counts here; 0x13, 0x80 and 0xC3 still do not.
TEST(PlayerShots, BurstingShot) {
    struct Case {
        const char* what;
        uint16_t lifetime;
        uint16_t cell;
        int partner_class; // -1: no partner
        bool bursts;
    };
    const Case cases[] = {
        {"flying", 5, 0, -1, false},       {"lifetime out", 0, 0, -1, true},
        {"last call of the lifetime", 1, 0, -1, false},
        {"wall", 5, 0x0004, -1, true},     {"cell word without a low byte", 5, 0x0400, -1, false},
        {"class 0", 5, 0, 0x00, true},     {"class 0x12", 5, 0, 0x12, true},
        {"class 0x13", 5, 0, 0x13, false}, {"class 0x80", 5, 0, 0x80, false},
        {"class 0xC3", 5, 0, 0xC3, false},
    };
    for (const Case& c : cases) {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + slot::sprite_code, 0x300);
        f.h.ram.w32(obj + slot::vel_x, 0x10000);
        f.h.ram.w32(obj + slot::vel_y, 0xFFFF0000);
        f.h.ram.w32(obj + shot_slot::accel_x, 0x100);
        f.h.ram.w32(obj + shot_slot::accel_y, 0xFFFFFF00);
        f.h.ram.w32(obj + shot_slot::link, 0x1234);
        f.h.ram.w16(obj + shot_slot::lifetime, c.lifetime);
        f.h.ram.w16(obj + slot::mode_word, c.cell);
        if (c.partner_class >= 0) f.hit_by(uint8_t(c.partner_class));
        debris_b_update(obj);
        EXPECT_EQ(f.id(), c.bursts ? 0x1FC : 0x50) << c.what;
        EXPECT_EQ(f.code(), c.bursts ? 0x218 : 0x301) << c.what;
        EXPECT_EQ(f.h.ram.r8(obj + slot::hit_points), c.bursts ? 1 : 0) << c.what;
        // In flight the acceleration is added once per call: 0x10000 + 0x100 = 0x10100, and for y
        // -0x10000 - 0x100, which is 0xFFFEFF00. A burst stops the object instead.
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), c.bursts ? 0u : 0x10100u) << c.what;
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_y), c.bursts ? 0u : 0xFFFEFF00u) << c.what;
        EXPECT_EQ(f.h.ram.r32(obj + shot_slot::link), c.bursts ? 0u : 0x1234u) << c.what;
        EXPECT_EQ(f.h.ram.r8(obj + slot::flags), 0x21) << c.what;
        EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), 200 - 32) << c.what;
    }
}

// State 0 ends when a step reaches an even code. From 0x381 the first step gives 0x382 and
// switches at once; from 0x380 it gives the odd 0x381, and the next step comes three calls later,
// in call 4. The switch sets code 0x388 and reloads the timer with 2.
TEST(PlayerShots, FadingShotStartsOnItsNextEvenCode) {
    struct Case {
        uint16_t code;
        int calls_to_switch;
    };
    const Case cases[] = {{0x381, 1}, {0x380, 4}};
    for (const Case& c : cases) {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + slot::sprite_code, c.code);
        for (int n = 1; n < c.calls_to_switch; ++n) {
            object_00D416_update(obj);
            EXPECT_EQ(f.h.ram.r16(obj + slot::state), 0);
        }
        object_00D416_update(obj);
        EXPECT_EQ(f.h.ram.r16(obj + slot::state), 4) << c.code;
        EXPECT_EQ(f.code(), 0x388) << c.code;
        EXPECT_EQ(f.h.ram.r16(obj + shot_slot::frame_timer), 2);
    }
}

TEST(PlayerShots, FadingShotSlowsOnCellsAndEndsAtCode0x390) {
    TypeFixture f;
    f.object(0x50);
    f.h.ram.w16(obj + slot::state, 4);
    f.h.ram.w16(obj + slot::sprite_code, 0x388);
    // Starts where the switch from state 0 leaves the object. With timer 2, calls 1 and 2 wait and
    // call 3 steps, so the code after call n is 0x388 + n / 3.
    f.h.ram.w16(obj + shot_slot::frame_timer, 2);
    f.h.ram.w32(obj + slot::vel_x, 0x10000);
    f.h.ram.w32(obj + slot::vel_y, 0xFFFF0000);
    f.h.ram.w16(obj + slot::mode_word, 0x0001);
    object_00D416_update(obj);
    // On a cell the velocity loses a sixteenth: 0x10000 becomes 0xF000, and -0x10000 becomes
    // -0xF000, which is 0xFFFF1000.
    EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0xF000u);
    EXPECT_EQ(f.h.ram.r32(obj + slot::vel_y), 0xFFFF1000u);
    f.h.ram.w16(obj + slot::mode_word, 0);
    for (int n = 2; n <= 23; ++n) {
        object_00D416_update(obj);
        ASSERT_EQ(f.id(), 0x50) << n;
        EXPECT_EQ(f.code(), 0x388 + n / 3) << n;
    }
    EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0xF000u) << "no slowing off the cells";
    EXPECT_EQ(f.h.ram.r8(obj + slot::hit_points), 0);
    // The next call is the 24th and reaches 0x390. Linking the partner just before it shows that
    // the damage byte is still set in the call that frees the slot.
    f.hit_by(0x20);
    object_00D416_update(obj);
    EXPECT_EQ(f.id(), 0) << "freed at 0x390";
    EXPECT_EQ(f.h.ram.r8(obj + slot::hit_points), 1) << "a partner sets the damage byte";
    EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), 0) << "no draw key";
}

// State 8 selects a long with no known routine behind it. Code 0x381 is one step short of the
// switch to state 4, so a stray run of the state 0 routine would show at once.
TEST(PlayerShots, UnknownStateRoutinesDoNothing) {
    TypeFixture f;
    f.object(0x50);
    f.h.ram.w16(obj + slot::state, 8);
    f.h.ram.w16(obj + slot::sprite_code, 0x381);
    object_00D416_update(obj);
    EXPECT_EQ(f.code(), 0x381);
    object_00D30C_update(obj);
    EXPECT_EQ(f.h.ram.r16(obj + slot::state), 8);
    EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0u);
    EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), 0x0FFF) << "the draw key all the same";
}

// One table entry is added per call. In state 0 the first seven calls add 1 to 7, from 0x100 up to
// 0x11C, and the eighth sets 0x380 and enters state 4. That state walks the same table from entry
// 0, adds entries 0 to 10 and goes back to 0x380 in its twelfth call.
TEST(PlayerShots, DebrisAnimationOnceThenLooping) {
    TypeFixture f;
    f.object(0x50, 100, 200);
    f.h.ram.w16(obj + slot::sprite_code, 0x100);
    uint16_t sum = 0x100;
    for (uint32_t n = 1; n <= 7; ++n) {
        debris_a_update(obj);
        sum = uint16_t(sum + debris_step_at(n - 1));
        EXPECT_EQ(f.code(), sum) << n;
        EXPECT_EQ(f.h.ram.r16(obj + slot::state), 0) << n;
    }
    debris_a_update(obj);
    EXPECT_EQ(f.code(), 0x380) << "entry 7 never shows";
    EXPECT_EQ(f.h.ram.r16(obj + slot::state), 4);
    EXPECT_EQ(f.h.ram.r16(obj + shot_slot::frame_timer), 0);
    for (int loop = 0; loop < 2; ++loop) {
        sum = 0x380;
        for (uint32_t n = 1; n <= 11; ++n) {
            debris_a_update(obj);
            sum = uint16_t(sum + debris_step_at(n - 1));
            EXPECT_EQ(f.code(), sum) << n;
        }
        debris_a_update(obj);
        EXPECT_EQ(f.code(), 0x380) << "entry 11 never shows";
        EXPECT_EQ(f.h.ram.r16(obj + slot::state), 4);
    }
    EXPECT_EQ(f.id(), 0x50);
}

// The kept range is -7 to 296 pixels from the camera's x, tested on both sides of each end. The
// camera stands at 1000 so that a check on the bare x would fail.
TEST(PlayerShots, DebrisAcceleratesAndLeavesAtTheViewSides) {
    struct Case {
        int dx; // whole x minus the camera's
        bool freed;
    };
    const Case cases[] = {{-9, true}, {-8, true}, {-7, false}, {150, false}, {296, false},
                          {297, true}};
    for (const Case& c : cases) {
        TypeFixture f;
        set_camera(f.h, 1000, 0);
        f.object(0x50, uint16_t(1000 + c.dx), 200);
        // With the acceleration added this is 0x8800, just over half a pixel, too little to carry
        // a whole x over a boundary within the call.
        f.h.ram.w32(obj + slot::vel_x, 0x8000);
        f.h.ram.w32(obj + shot_slot::accel_x, 0x800);
        f.h.ram.w32(obj + shot_slot::accel_y, 0x10000);
        debris_a_update(obj);
        EXPECT_EQ(f.id(), c.freed ? 0 : 0x50) << c.dx;
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0x8800u);
        EXPECT_EQ(f.h.ram.r32(obj + slot::vel_y), 0x10000u);
    }
}

TEST(PlayerShots, ShortEffects) {
    {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + slot::sprite_code, 0x101);
        f.h.ram.w32(obj + slot::vel_x, 0x10000);
        for (uint16_t code : {0x102, 0x103}) {
            object_00D5BA_update(obj);
            EXPECT_EQ(f.code(), code);
            EXPECT_EQ(f.id(), 0x50);
            EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0u);
        }
        object_00D5BA_update(obj);
        EXPECT_EQ(f.id(), 0) << "code 0x104 frees it";
    }
    {
        TypeFixture f;
        f.object(0x50);
        for (uint32_t n = 1; n <= 15; ++n) {
            object_00D5F6_update(obj);
            ASSERT_EQ(f.id(), 0x50) << n;
            EXPECT_EQ(f.code(), flash_code_at(2 * n)) << n;
        }
        object_00D5F6_update(obj);
        EXPECT_EQ(f.id(), 0) << "freed in the 16th call";
        EXPECT_EQ(f.code(), flash_code_at(0x20)) << "the code is still written";
        EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), 200 - 32);
    }
    for (uint16_t start : {uint16_t(0x201), uint16_t(0x200)}) {
        TypeFixture f;
        f.object(0x50);
        f.h.ram.w16(obj + slot::state, 0x1234);
        f.h.ram.w16(obj + slot::sprite_code, start);
        object_00D616_update(obj);
        EXPECT_EQ(f.h.ram.r8(obj + slot::heading), 0x34);
        EXPECT_EQ(f.id(), start & 1 ? 0 : 0x50) << start;
        // The odd start has already been freed, so a second call would run on an empty slot.
        if (start & 1) continue;
        object_00D616_update(obj);
        EXPECT_EQ(f.id(), 0) << "an even start lasts two calls";
    }
}

// The code is looked up by the low three bits of the linked player's frame: 9 shows entry 1 and
// 0xFFFF entry 7. The key 0x6FFF has bit 15 of the attribute masked off and does not depend on y.
TEST(PlayerShots, AttachedSpriteFollowsItsLink) {
    TypeFixture f;
    f.object(0x50);
    f.h.ram.w32(obj + shot_slot::link, p2);
    f.h.ram.w16(obj + slot::sprite_attr, 0xE000);
    for (uint16_t frame : {0, 5, 7, 9, 0xFFFF}) {
        f.h.ram.w16(p2 + player_slot::anim_frame, frame);
        f.h.ram.w16(p2 + slot::state, 0x11);
        attached_sprite_update(obj);
        EXPECT_EQ(f.code(), 0x600 + (frame & 7)) << frame;
        EXPECT_EQ(f.id(), 0x50);
        EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), 0x6FFF);
    }
    f.h.ram.w16(p2 + slot::state, 0x12);
    attached_sprite_update(obj);
    EXPECT_EQ(f.id(), 0);
}

// The first call, in state 0, loads the velocity. Index 24 is a byte offset into a table of longs,
// so x comes from entry 6 and y from entry 7.
TEST(PlayerShots, KnockBackFollowerFliesOffAndEndsWithTheKnockBack) {
    TypeFixture f;
    f.object(0x50);
    f.h.ram.w32(obj + shot_slot::link, p1);
    f.h.ram.w16(obj + shot_slot::velocity_index, 24);
    object_00D30C_update(obj);
    EXPECT_EQ(f.h.ram.r32(obj + slot::vel_x), 0x00100000u + 6);
    EXPECT_EQ(f.h.ram.r32(obj + slot::vel_y), 0x00100000u + 7);
    EXPECT_EQ(f.h.ram.r16(obj + slot::state), 4);
    EXPECT_EQ(f.h.ram.r16(obj + slot::draw_key), 0x0FFF);
    // 0xFFFF keeps the follower alive although it is above 51 as an unsigned word, so the linked
    // state must not be treated as an unsigned threshold.
    for (uint16_t state : {uint16_t(0), uint16_t(50), uint16_t(0xFFFF)}) {
        f.h.ram.w16(p1 + slot::state, state);
        object_00D30C_update(obj);
        EXPECT_EQ(f.id(), 0x50) << state;
    }
    f.h.ram.w16(p1 + slot::state, 51);
    object_00D30C_update(obj);
    EXPECT_EQ(f.id(), 0);
}

} // namespace
