// The layer boss's cannon: its first states, its test for a player in line, the charge, the
// shot and the immediate shot, the recoil and the return, the break-up and its last state.
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/body_fixture.h"

#include <algorithm>

using namespace t032e7c_test;
using namespace t032e7c_body;

namespace {

struct PlayerCase {
    int16_t dx, dy; // player position minus the cannon's
    bool fires;
};

// The cannon watching (state 12) at (0x400, 0x600), the boss resting, the players of `mask`
// active.
void place_watching(const Body& b, RamView ram, uint8_t mask) {
    b.place(ram);
    ram.w16(cannon + slot::state, 12);
    ram.w16(cannon + slot::x, 0x400);
    ram.w16(cannon + slot::y, 0x600);
    ram.w16(layer_boss_rest_timer, 0xFFFF);
    ram.w8(players::active_players_mask, mask);
}

TEST_F(LayerBossTest, CannonFiresForAPlayerInLineAtLeast0x60Above) {
    const PlayerCase cases[] = {
        {0, -0x60, true}, {0, -0x5F, false}, {-8, -0x80, false}, {-7, -0x80, true},
        {8, -0x80, true}, {9, -0x80, false}, {0, 0x10, false},
    };
    for (const PlayerCase& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        place_watching(b, h.ram, 0x02); // player 2 only
        h.ram.w16(player_slots + 0x60 + slot::x, uint16_t(0x400 + c.dx));
        h.ram.w16(player_slots + 0x60 + slot::y, uint16_t(0x600 + c.dy));
        run<layer_boss_companion_0343C6_update>(cannon);
        EXPECT_EQ(h.ram.r16(cannon + slot::state), c.fires ? 0x1C : 12) << c.dx << " " << c.dy;
        EXPECT_EQ(h.ram.r16(cannon + 0x40), c.fires ? 0xFFFF : 0) << c.dx << " " << c.dy;
        EXPECT_EQ(h.ram.r16(cannon + 0x46), c.fires ? 64 : 0xFFFF) << c.dx << " " << c.dy;
    }
}

// The watch looks at each of the three players whose bit of the active mask is set: a player
// in line fires the cannon only while its bit is set, player 3's too.
TEST_F(LayerBossTest, CannonWatchesEachActivePlayerTheThirdToo) {
    struct Case {
        uint32_t player; // 0-2, the one in line; the others far aside
        uint8_t mask;
        bool fires;
    };
    const Case cases[] = {
        {0, 0x01, true}, {1, 0x02, true}, {2, 0x04, true}, {2, 0x07, true},
        {0, 0x06, false}, {1, 0x05, false}, {2, 0x03, false},
    };
    for (const Case& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        place_watching(b, h.ram, c.mask);
        for (uint32_t p = 0; p < 3; ++p) {
            uint32_t slot_at = player_slots + 0x60 * p;
            h.ram.w16(slot_at + slot::x, p == c.player ? 0x400 : 0x200);
            h.ram.w16(slot_at + slot::y, 0x580);
        }
        run<layer_boss_companion_0343C6_update>(cannon);
        SCOPED_TRACE(testing::Message() << "player " << c.player + 1 << " mask " << int(c.mask));
        EXPECT_EQ(h.ram.r16(cannon + slot::state), c.fires ? 0x1C : 12);
        EXPECT_EQ(h.ram.r16(cannon + 0x40), c.fires ? 0xFFFF : 0);
    }
}

TEST_F(LayerBossTest, CannonChargesSeventeenFramesThenFiresRecoilsAndReturns) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    start_game(h.ram);
    h.ram.w16(cannon + slot::state, 0x1C);
    h.ram.w16(cannon + 0x44, 16);
    h.ram.w32(cannon + 0x48, parts[0]);
    h.ram.w32(cannon + 0x4C, parts[2]);
    h.ram.w16(layer_boss_rest_reload, 77);
    int fired = 0;
    for (int f = 1; f <= 20 && !fired; ++f) {
        run<layer_boss_companion_0343C6_update>(cannon);
        if (h.ram.r16(cannon + slot::state) == 16) fired = f;
    }
    EXPECT_EQ(fired, 17);
    uint32_t shot = pool_slot(15), follower = pool_slot(14);
    EXPECT_EQ(h.ram.r16(shot + slot::sprite_code), 0x2C40);
    EXPECT_EQ(h.ram.r32(shot + slot::vel_y), 0xFFFC0000u);
    EXPECT_EQ(h.ram.r8(shot + slot::sprite_attr), 0x55);
    EXPECT_EQ(h.ram.r32(follower + 0x4C), shot);
    EXPECT_EQ(h.ram.r8(follower + slot::owner_players), 0x0C);
    EXPECT_EQ(h.ram.r32(layer_boss_companion_0343C6_child), follower);
    EXPECT_EQ(h.ram.r16(layer_boss_rest_timer), 77);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x47});
    // Recoil: 4.0 a frame until 24.0 below the 0x2AC0 part (state 16 -> 20 in the 6th frame).
    h.ram.w16(cannon + slot::state, 16);
    int frames = 0;
    while (h.ram.r16(cannon + slot::state) == 16 && frames < 20) {
        run<layer_boss_companion_0343C6_update>(cannon);
        ++frames;
    }
    // The state table has recoil at 16 and return at 20 in this ROM.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(h.ram.r16(cannon + slot::y), 0x200 + 24);
    EXPECT_EQ(h.ram.r16(parts[0] + slot::y), 0x200 + 24);
    frames = 0;
    while (h.ram.r16(cannon + slot::state) == 20 && frames < 40) {
        run<layer_boss_companion_0343C6_update>(cannon);
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(h.ram.r32(cannon + slot::y), 0x02000000u);
    EXPECT_EQ(h.ram.r16(cannon + slot::state), 12);
    EXPECT_EQ(h.ram.r16(cannon + 0x40), 0);
}

// With the controller in state 0x20, the cannon at x 0x528 and +0x46 at 0, the forced shot
// fires unless a present player holds weapon kind 2 or more; player 3 counts only on a
// three-player cabinet, and the slot after the three players never counts.
TEST_F(LayerBossTest, CannonForcedShotLooksAtThePlayersSlotsOnly) {
    struct Case {
        const char* what;
        uint8_t cabinet;
        uint16_t weapons[4]; // per slot, 0xFFFF: not present
        bool fires;
    };
    constexpr uint16_t absent = 0xFFFF;
    const Case cases[] = {
        {"nobody present", 1, {absent, absent, absent, absent}, true},
        {"player 1 kind 1", 1, {1, absent, absent, absent}, true},
        {"player 1 kind 2", 1, {2, absent, absent, absent}, false},
        {"player 3 kind 2, three players", 1, {absent, absent, 2, absent}, false},
        {"player 3 kind 2, two players", 0, {absent, absent, 2, absent}, true},
        {"the slot after player 3", 1, {absent, absent, absent, 2}, true},
    };
    for (const Case& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(own + slot::state, 0x20);
        h.ram.w16(cannon + slot::state, 12);
        h.ram.w16(cannon + slot::x, 0x528);
        h.ram.w16(cannon + 0x46, 0);
        h.ram.w16(layer_boss_rest_timer, 0xFFFF);
        h.ram.w8(players::active_players_mask, 0);
        h.ram.w8(core::three_player_cabinet, c.cabinet);
        for (uint32_t n = 0; n < 4; ++n) {
            uint32_t p = player_slots + 0x60 * n;
            h.ram.w16(p + slot::handler_id, c.weapons[n] == absent ? 0 : uint16_t(4 * (n + 1)));
            h.ram.w16(p + 0x44, c.weapons[n] == absent ? 0 : c.weapons[n]);
        }
        run<layer_boss_companion_0343C6_update>(cannon);
        EXPECT_EQ(h.ram.r16(cannon + slot::state), c.fires ? 0x1C : 12) << c.what;
        EXPECT_EQ(h.ram.r16(cannon + 0x46), c.fires ? 64 : 0xFFFF) << c.what;
    }
}

// The forced-shot test compares the boss's state word, then the cannon's x, each with
// cmpi.w #n,d16(An) (16 cycles) and a bne.s (10 taken, 8 not). A boss in state 0x20 with the
// cannon away from x 0x528 passes the first compare and stops at the second: 8 + 16 + 10 cycles
// where the first row takes 10.
TEST_F(LayerBossTest, CannonForcedShotTestTakesItsComparesTimes) {
    struct Case {
        uint16_t boss_state, cannon_x;
        uint64_t extra; // over the first row
    };
    const Case cases[] = {{0x1C, 0x400, 0}, {0x20, 0x400, 8 + 16 + 10 - 10}};
    uint64_t first = 0;
    for (const Case& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(own + slot::state, c.boss_state);
        h.ram.w16(cannon + slot::state, 12);
        h.ram.w16(cannon + slot::x, c.cannon_x);
        h.ram.w16(layer_boss_rest_timer, 0xFFFF);
        h.mark();
        run<layer_boss_companion_0343C6_update>(cannon);
        if (&c == cases) first = h.cycles();
        EXPECT_EQ(h.cycles() - first, c.extra) << c.boss_state;
        EXPECT_EQ(h.ram.r16(cannon + slot::state), 12) << c.boss_state;
    }
}

} // namespace

namespace {

// The blasts the cannon made (record, x, y), in one order whatever slots the pool gave them.
struct Blast {
    uint16_t record, x, y;
    auto operator<=>(const Blast&) const = default;
};
std::vector<Blast> blasts() {
    std::vector<Blast> v;
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t s = pool_slot(i);
        if (ram_read16(s) == 0) continue;
        v.push_back({ram_read16(s + slot::sprite_code), ram_read16(s + slot::x),
                     ram_read16(s + slot::y)});
    }
    std::sort(v.begin(), v.end());
    return v;
}
std::vector<Blast> sorted(std::vector<Blast> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(LayerBossTest, CannonsFirstStatesStepOnToTheWaitForTheController) {
    const struct Case {
        uint16_t state, next;
    } cases[] = {{0, 4}, {4, 8}, {8, 8}};
    for (const Case& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(cannon + slot::state, c.state);
        run<layer_boss_companion_0343C6_update>(cannon);
        EXPECT_EQ(h.ram.r16(cannon + slot::state), c.next) << c.state;
    }
}

TEST_F(LayerBossTest, CannonBreaksUpInThreeWavesFourFramesApart) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    h.ram.w16(cannon + slot::state, 0x20);
    h.ram.w16(cannon + slot::x, 0x400);
    h.ram.w16(cannon + slot::y, 0x600);
    h.ram.w16(cannon + 0x40, 0xFFFF);
    run<layer_boss_companion_0343C6_update>(cannon);
    EXPECT_EQ(h.ram.r16(cannon + slot::state), 0x24);
    const std::vector<Blast> first = {{0x3AD0, 0x400, 0x600 - 120}, {0x3AC0, 0x400, 0x600 - 120},
                                      {0x3AD0, 0x400 - 8, 0x600 - 96},
                                      {0x3AC0, 0x400 - 8, 0x600 - 96}};
    EXPECT_EQ(blasts(), sorted(first));
    for (uint16_t wave_state : {0x24, 0x28}) {
        run<layer_boss_companion_0343C6_update>(cannon, 3);
        EXPECT_EQ(h.ram.r16(cannon + slot::state), wave_state);
        run<layer_boss_companion_0343C6_update>(cannon); // its 4th frame
        EXPECT_EQ(h.ram.r16(cannon + slot::state), wave_state + 4);
    }
    std::vector<Blast> all = first;
    for (Blast more : std::initializer_list<Blast>{
             {0x3AD0, 0x400 + 8, 0x600 - 72}, {0x3AC0, 0x400 + 8, 0x600 - 72},
             {0x3AD0, 0x400 - 8, 0x600 - 48}, {0x3AC0, 0x400 - 8, 0x600 - 48},
             {0x3AD0, 0x400 + 8, 0x600 - 24}, {0x3AC0, 0x400 + 8, 0x600 - 24}})
        all.push_back(more);
    EXPECT_EQ(blasts(), sorted(all));
    EXPECT_EQ(h.ram.r16(cannon + slot::sprite_code), 0x04D9);
    EXPECT_EQ(h.ram.r16(cannon + 0x40), 0);
}

TEST_F(LayerBossTest, CannonsImmediateShotGoesBackToWatching) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    start_game(h.ram);
    h.ram.w16(cannon + slot::state, 24);
    h.ram.w16(layer_boss_rest_timer, 0x1234);
    run<layer_boss_companion_0343C6_update>(cannon);
    EXPECT_EQ(h.ram.r16(cannon + slot::state), 12);
    EXPECT_EQ(h.ram.r16(cannon + 0x40), 64);
    uint32_t shot = pool_slot(15), follower = pool_slot(14);
    EXPECT_EQ(h.ram.r16(shot + slot::sprite_code), 0x2C40);
    EXPECT_EQ(h.ram.r32(shot + slot::vel_y), 0xFFFC0000u);
    EXPECT_EQ(h.ram.r16(shot + 0x40), 16);
    EXPECT_EQ(h.ram.r32(follower + 0x4C), shot);
    EXPECT_EQ(h.ram.r32(layer_boss_companion_0343C6_child), follower);
    EXPECT_EQ(h.ram.r16(layer_boss_rest_timer), 0x1234); // not reloaded
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x47}));
}

TEST_F(LayerBossTest, CannonInItsLastStateSitsOnTheBossKeepingItsFractions) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    h.ram.w16(cannon + slot::state, 44);
    h.ram.w32(cannon + slot::x, 0x01001111);
    h.ram.w32(cannon + slot::y, 0x02002222);
    h.ram.w16(layer_boss_last_x, 0x0456);
    h.ram.w16(layer_boss_last_y, 0x0678);
    run<layer_boss_companion_0343C6_update>(cannon);
    EXPECT_EQ(h.ram.r32(cannon + slot::x), 0x04561111u);
    EXPECT_EQ(h.ram.r32(cannon + slot::y), 0x06782222u);
}

} // namespace
