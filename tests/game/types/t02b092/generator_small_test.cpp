// The enemy generator's small child states: the pair wait, the twinkle, the orbit and the
// hit follower.
#include "game/flow/flow.h"
#include "tests/game/types/t02b092/generator_fixture.h"

using namespace t02b092_test;
using namespace t02b092_generator;

namespace {

// --- small states ----------------------------------------------------------------------------

TEST(EnemyGeneratorSmall, PairWaitHoldsThenWaitsForTheExactReportAndPhase) {
    struct Case {
        uint32_t routine;
        uint16_t holding, next;
        uint8_t phase;
    } cases[] = {
        {0x02C8F8, 0x98, 0x9C, 0x02}, {0x02CA54, 0xA8, 0xAC, 0x00}, {0x02CBD4, 0xB8, 0xBC, 0x02}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        h.ram.w16(own + 0x32, 1);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.holding);
        EXPECT_EQ(h.ram.r16(own + 0x32), 0);
        h.ram.w16(own + slot::state, 0);
        h.ram.w16(own + 0x34, 3); // any count but 2 waits for ever
        h.ram.w16(own + 0x30, 5);
        for (int run = 0; run < 50; ++run) {
            h.ram.w8(0xFEC001, uint8_t(run));
            run_generator(own);
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        EXPECT_EQ(h.ram.r16(own + 0x32), 0);
        h.ram.w16(own + 0x34, 2);
        h.ram.w8(0xFEC001, uint8_t(c.phase ^ 0x02));
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        h.ram.w8(0xFEC001, c.phase);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0);
        EXPECT_EQ(h.ram.r16(own + 0x36), 0);
    }
}

TEST(EnemyGeneratorSmall, TwinkleFlashesOnARandomLowNibbleOfZero) {
    SyntheticRom rom = generator_rom({{0, 0x02C3FA}});
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + slot::sprite_code, 0x0456);
    h.ram.w16(core::random_seed, uint16_t(0x1230 + 0x61D7)); // next word 0x1230
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x0457);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0); // 0x1230 - 0x61D7 = 0xB059
    h.ram.w16(generator_clear, 1);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST(EnemyGeneratorSmall, OrbitFollowsItsCentreAndEndsWithIt) {
    SyntheticRom rom = generator_rom({{0, 0x02C3D6}, {4, 0x02C378}});
    RoutineHarness h(rom);
    const uint32_t centre = 0xFEC800;
    h.ram.w16(centre, 0x0010);
    h.ram.w16(centre + slot::state, 8);
    h.ram.w32(centre + slot::x, 0x01000000);
    h.ram.w32(centre + slot::y, 0x02008000);
    put_generator(h.ram, 0);
    h.ram.w32(own + 0x30, centre);
    h.ram.w8(own + slot::hit_points, 0xFE);
    run_generator(own);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x7F);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 0x02208000u);
    run_generator(own);
    // Directions 0x00 then 0x02 (table offsets 0 and 4): X at speed 0x90 (x8), Y at 0x80 (x4).
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0x02);
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x01000000u + (0x100u << 3));
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x02208000u + ((((4u + 64) / 4) << 14) + 0x100) * 4);
    h.ram.w16(centre + slot::state, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST(EnemyGeneratorSmall, FollowHitsFlashesWhileTheLinkCoolsDown) {
    SyntheticRom rom = generator_rom({{0, 0x02D928}});
    RoutineHarness h(rom);
    const uint32_t link = 0xFEC800;
    put_generator(h.ram, 0);
    h.ram.w32(own + slot::link, link);
    h.ram.w16(own + slot::sprite_code, 0x0300);
    h.ram.w8(link + slot::hit_points, 0xFF);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0); // no cooldown: no flash
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x40);
    h.ram.w16(link + slot::hit_cooldown, 3);
    h.ram.w8(link + slot::hit_points, 4);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x0301);
    h.ram.w8(link + slot::hit_points, 0xFF);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x144);
}

// The hit follower (0x02D928) called as its routine: clr.w $22(a0) 16; movea.l $40(a0),a1 16;
// tst.w $4A(a1) 12; then beq.s taken 10 while the linked object is not cooling down, or not
// taken 8, cmpi.b #$FF,$11(a1) 16 and, for a linked object at 0xFF, bne.s not taken 8,
// move.w #$144,$20(a0) 16 and rts 16; else jsr set_draw_key_max 20 (move.w $14(a0),d7 12;
// andi.w #$6000,d7 8; ori.w #$FFF,d7 8; move.w d7,$12(a0) 12; rts 16); move.b #$40,$15(a0)
// 16; tst.w generator_clear 16; beq.s taken 10 (or not taken 8 and clr.w (a0) 12); rts 16.
TEST(EnemyGeneratorSmall, TheHitFollowerBranchesOnItsTestsOfTheLinkedObject) {
    constexpr uint32_t head = 16 + 16 + 12, key = 20 + 12 + 8 + 8 + 12 + 16;
    struct Case {
        uint16_t cooldown;
        uint8_t points;
        uint16_t clear;
        uint16_t state_after;
        bool freed;
        uint32_t cycles;
    } cases[] = {
        {0, 3, 0, 0x10, false, head + 10 + key + 16 + 16 + 10 + 16},
        {0, 3, 0xFFFF, 0x10, true, head + 10 + key + 16 + 16 + 8 + 12 + 16},
        {5, 0xFF, 0, 0x144, false, head + 8 + 16 + 8 + 16 + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, 0x02D928}});
        RoutineHarness h(rom);
        put_generator(h.ram, 0x10);
        const uint32_t linked = own + 0x60;
        h.ram.w32(own + slot::link, linked);
        h.ram.w16(linked + slot::hit_cooldown, c.cooldown);
        h.ram.w8(linked + slot::hit_points, c.points);
        h.ram.w16(flow::generator_clear, c.clear);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x02D928)(r);
        SCOPED_TRACE(testing::Message() << c.cooldown << " " << int(c.points) << " " << c.clear);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after);
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed);
    }
}

} // namespace
