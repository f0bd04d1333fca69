// The layer boss's ending machine: hit points by difficulty and players, counted hits with the
// hit delay, replacement of a destroyed side part (retried on a full pool), the defeat, the
// hit part's damage and the wait for its wreck, the blast list and the round end.
#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

constexpr uint32_t hitter = 0xFEE360; // group 3: a harmful object
// The parts follow the hitter 0x60 apart, one slot each. The tests at the end use the next two
// slots, 0xFEE5A0 and 0xFEE600, for further parts, so a new constant here must stay clear of
// those.
constexpr uint32_t side_1 = 0xFEE3C0;
constexpr uint32_t side_2 = 0xFEE420;
constexpr uint32_t cannon = 0xFEE480;
constexpr uint32_t gun_1 = 0xFEE4E0;
constexpr uint32_t gun_2 = 0xFEE540;

// A controller with its parts held in the block, the controller and its state routines idle.
struct Boss {
    SyntheticRom rom;
    // `pool` is the number of child slots that spawns can take. One slot makes the full pool easy
    // to reach, and 16 leaves room for the tests that count children over many frames. Tests patch
    // `rom` before they build their harness from it.
    Boss(uint16_t pool = 8) {
        put_boss_tables(rom);
        put_children(rom, pool);
        put_sound_table(rom);
        // The controller's states used here name no routine, so that only the machine acts.
        for (uint32_t state : {0x18, 0x1C, 0x30, 0x60})
            put_longs(rom, 0x032E18 + state, {0x0F0000});
    }
    // Puts the machine directly into one ending state. States are byte offsets into the table of
    // longs at 0x033642, so they go up in fours: 0, 4, 8 and on to 32. Hit points of the parts,
    // hit partners, hit delays and side flags are not touched here, so a test that calls this
    // twice has to reset those itself.
    void place(RamView ram, uint16_t ending_state, uint16_t boss_state = 0x60) const {
        ram.w16(own + slot::handler_id, 0x40);
        ram.w16(own + slot::state, boss_state);
        ram.w16(own + slot::x, 0x400);
        ram.w16(own + slot::y, 0x600);
        ram.w16(layer_boss_state, ending_state);
        // Phase 16 parks the movement steps. It is also a visible start value for the tests that
        // expect the machine to set the phase back to 0.
        ram.w16(layer_boss_step_phase, 16);
        ram.w32(layer_boss_slot, own);
        ram.w32(layer_boss_side_1, side_1);
        ram.w32(layer_boss_side_2, side_2);
        ram.w32(layer_boss_hit_part, cannon);
        ram.w32(layer_boss_gun_1, gun_1);
        ram.w32(layer_boss_gun_2, gun_2);
        for (uint32_t s : {side_1, side_2, cannon, gun_1, gun_2})
            ram.w16(s + slot::handler_id, 0x48);
        ram.w16(hitter + slot::handler_id, 0x4C);
        // A non-zero class makes the hitter harmful, and its own hit points are the damage it
        // deals: each counted hit takes 3.
        ram.w8(hitter + slot::hit_class, 1);
        ram.w8(hitter + slot::hit_points, 3);
    }
};

TEST_F(LayerBossTest, StartGivesHitPointsByDifficultyAndPlayersAndFillsTheGauge) {
    Boss b;
    // The entries are four bytes long: the side parts' hit points, the hit part's hit points and a
    // word. Offset 44 fits 4 * 8 for the difficulty offset plus 4 * 3 for the three players.
    b.rom.put8(0x033602 + 44, 20).put8(0x033603 + 44, 30).put16(0x033604 + 44, 0x1234);
    RoutineHarness h(b.rom);
    b.place(h.ram, 0);
    h.ram.w16(core::difficulty_offset_l, 8);
    h.ram.w16(players::active_player_count, 3);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_state), 0) << "waits for the end of the script";
    EXPECT_EQ(h.ram.r8(side_1 + slot::hit_points), 0);
    // Until this flag is set the machine stays in state 0 and hands out no hit points, as the
    // first frame has just shown.
    h.ram.w8(flow::script_end_flag, 0xFF);
    h.ram.w8(layer_boss_bound_hits, 0x0F);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r8(side_1 + slot::hit_points), 20);
    EXPECT_EQ(h.ram.r8(side_2 + slot::hit_points), 20);
    EXPECT_EQ(h.ram.r8(cannon + slot::hit_points), 30);
    EXPECT_EQ(h.ram.r16(own + 0x4C), 100);
    EXPECT_EQ(h.ram.r16(layer_boss_setup_word), 0x1234);
    EXPECT_EQ(h.ram.r16(layer_boss_side_hit_points), 20);
    EXPECT_EQ(h.ram.r16(layer_boss_state), 4);
    EXPECT_EQ(h.ram.r16(core::boss_gauge_value), 100);
    EXPECT_EQ(h.ram.r8(layer_boss_bound_hits), 0) << "cleared after the routine";
}

// The delay is the word at +0x38 of the part. It goes down by one each frame and a hit counts only
// once it is negative. Starting from 0 it is -1 in frame 1, so that hit counts and reloads it with
// 8; frames 2 to 9 bring it to 0 and frame 10 makes it negative again.
TEST_F(LayerBossTest, SidePartHitsCountOncePerNineFrames) {
    Boss b;
    RoutineHarness h(b.rom);
    b.place(h.ram, 4, 0x1C);
    h.ram.w16(own + 0x4C, 100);
    h.ram.w8(side_1 + slot::hit_points, 20);
    h.ram.w8(side_2 + slot::hit_points, 20);
    start_game(h.ram);
    std::vector<int> counted;
    for (int f = 1; f <= 20; ++f) {
        // Renewing the partner before every frame leaves the delay as the only thing that spaces
        // the hits.
        h.ram.w32(side_1 + slot::hit_partner, hitter); // hit in every frame
        uint16_t before = h.ram.r16(own + 0x4C);
        run<layer_boss_update>(own);
        bool hit = h.ram.r16(own + 0x4C) != before;
        if (hit) counted.push_back(f);
        EXPECT_EQ(h.ram.r8(side_1 + slot::sprite_attr), hit ? 0x3E : 0x2E) << f;
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 10, 19}));
    // Three counted hits of 3 take 9 from both counts: 100 to 91 on the controller and 20 to 11 on
    // the part.
    EXPECT_EQ(h.ram.r16(own + 0x4C), 91);
    EXPECT_EQ(h.ram.r8(side_1 + slot::hit_points), 11);
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x5F, 0x5F, 0x5F}));
    // Below state 0x1C nothing counts.
    b.place(h.ram, 4, 0x18);
    // The last hit was in frame 19, so the delay is still running here. Making it negative ensures
    // that the controller's state, and not the delay, is what stops this hit.
    h.ram.w16(side_1 + 0x38, 0xFFFF);
    h.ram.w32(side_1 + slot::hit_partner, hitter);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x4C), 91);
}

TEST_F(LayerBossTest, HarmlessOrMissingHitterDoesNotCount) {
    Boss b;
    RoutineHarness h(b.rom);
    for (uint32_t partner : {0u, hitter}) {
        b.place(h.ram, 4, 0x1C);
        // This has to come after `place`, which makes the hitter harmful again on each pass.
        h.ram.w8(hitter + slot::hit_class, 0);
        h.ram.w16(own + 0x4C, 50);
        // With a delay of 0 a harmful hitter would count in this very frame, so the unchanged 50
        // comes from the partner check alone.
        h.ram.w16(side_1 + 0x38, 0);
        h.ram.w8(side_1 + slot::hit_points, 20);
        h.ram.w32(side_1 + slot::hit_partner, partner);
        run<layer_boss_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x4C), 50);
        EXPECT_EQ(h.ram.r16(side_1 + 0x38), 0xFFFF) << "the delay still counts";
    }
}

// Destruction is read from bit 7 of the part's hit points, which stays set after the hit. That is
// what makes the retry work: the second frame has no hitter, yet the part is still found destroyed
// and the spawn is tried again. Flag, break count and the controller's new state wait until the
// spawn succeeds.
TEST_F(LayerBossTest, DestroyedSidePartIsReplacedRetryingOnAFullPool) {
    Boss b(1);
    RoutineHarness h(b.rom);
    b.place(h.ram, 4, 0x1C);
    h.ram.w8(side_1 + slot::hit_points, 2); // 3 damage: bit 7 set
    h.ram.w8(side_2 + slot::hit_points, 20);
    h.ram.w32(side_1 + slot::hit_partner, hitter);
    h.ram.w16(pool_slot(0), 0x50); // the pool is full
    // A step index other than 0 makes the restart of the steps visible once the replacement has
    // come.
    h.ram.w16(layer_boss_step_index, 7);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(side_1 + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(layer_boss_side_flags), 0);
    EXPECT_EQ(h.ram.r32(layer_boss_side_1_replacement), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
    h.ram.w16(pool_slot(0), 0); // a slot frees: the next frame replaces the part
    h.ram.w32(side_1 + slot::hit_partner, 0);
    run<layer_boss_update>(own);
    // The freed slot is the only one in the pool, so the replacement must land there. Its sprite
    // code equals its record offset because the fixture builds the records that way.
    EXPECT_EQ(h.ram.r32(layer_boss_side_1_replacement), pool_slot(0));
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::sprite_code), 0x2E60);
    EXPECT_EQ(h.ram.r8(layer_boss_side_flags), 0x04);
    EXPECT_EQ(h.ram.r16(layer_boss_break_count), 1);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 0);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 0);
}

TEST_F(LayerBossTest, BothSidesReplacedInOneFrameStartTheAttackPair) {
    Boss b;
    RoutineHarness h(b.rom);
    b.place(h.ram, 4, 0x30);
    // With both side flags set and a timer of 0, the attack tick would write 16 to the attacker's
    // +0x30 and could hide the 20 checked below.
    h.ram.w16(layer_boss_volley_timer, 100); // the attack tick does not fire yet
    // 0x80 is the smallest value with bit 7 set, so both sides count as destroyed without a hit.
    h.ram.w8(side_1 + slot::hit_points, 0x80);
    h.ram.w8(side_2 + slot::hit_points, 0x80);
    run<layer_boss_update>(own);
    uint32_t one = h.ram.r32(layer_boss_side_1_replacement);
    uint32_t two = h.ram.r32(layer_boss_side_2_replacement);
    EXPECT_EQ(h.ram.r16(one + slot::sprite_code), 0x2E60);
    EXPECT_EQ(h.ram.r16(two + slot::sprite_code), 0x2E70);
    // Side 1 gives 0x04 and side 2 gives 0x08. Only with both set does the machine go on to state
    // 8 and name the two attackers, side 1's replacement first.
    EXPECT_EQ(h.ram.r8(layer_boss_side_flags), 0x0C);
    EXPECT_EQ(h.ram.r16(layer_boss_state), 8);
    EXPECT_EQ(h.ram.r32(layer_boss_attacker_next), one);
    EXPECT_EQ(h.ram.r32(layer_boss_attacker_after), two);
    EXPECT_EQ(h.ram.r16(one + 0x30), 20);
    EXPECT_EQ(h.ram.r16(two + 0x30), 20);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x30) << "already at 0x24 or more";
}

// The hit points are a byte that wraps, and only bit 7 decides. From 10, damage of 11 to 138
// leaves 255 down to 128 and destroys the part, while 139 or more wraps to 127 or below and it
// lives on.
TEST_F(LayerBossTest, DamageAboveHitPointsPlus128LeavesTheSideAlive) {
    Boss b;
    RoutineHarness h(b.rom);
    b.place(h.ram, 4, 0x1C);
    h.ram.w8(side_1 + slot::hit_points, 10);
    h.ram.w8(hitter + slot::hit_points, 140); // 10 - 140 = 126: bit 7 clear
    h.ram.w32(side_1 + slot::hit_partner, hitter);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r8(side_1 + slot::hit_points), 126);
    EXPECT_EQ(h.ram.r16(side_1 + slot::state), 0);
    EXPECT_EQ(h.ram.r8(layer_boss_side_flags), 0);
}

TEST_F(LayerBossTest, DefeatTakesEveryPlayerOutAndStopsTheTimer) {
    Boss b;
    RoutineHarness h(b.rom);
    b.place(h.ram, 20);
    // The replacements take the last two of the eight slots, so the four blasts can fill slots 0
    // to 3 in order.
    uint32_t r1 = pool_slot(6), r2 = pool_slot(7);
    h.ram.w16(r1, 0x50);
    h.ram.w16(r2, 0x50);
    h.ram.w32(layer_boss_side_1_replacement, r1);
    h.ram.w32(layer_boss_side_2_replacement, r2);
    for (uint32_t n = 0; n < 3; ++n) {
        // Starting with all bits set shows that just bit 5 is cleared: 0xFF becomes 0xDF. The
        // guns' attribute below is checked the same way for bit 7.
        h.ram.w8(player_slots + 0x60 * n + slot::flags, 0xFF);
        h.ram.w32(player_slots + 0x60 * n + slot::hit_partner, hitter);
    }
    h.ram.w8(gun_1 + slot::sprite_attr, 0xFF);
    run<layer_boss_update>(own);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(h.ram.r8(player_slots + 0x60 * n + slot::flags), 0xDF) << n;
        EXPECT_EQ(h.ram.r32(player_slots + 0x60 * n + slot::hit_partner), 0u) << n;
    }
    EXPECT_EQ(h.ram.r16(flow::timer_frame_count), 0x7FFF);
    EXPECT_EQ(h.ram.r16(flow::event_running), 0xFFFF);
    EXPECT_EQ(h.ram.r16(layer_boss_state), 24);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 16);
    EXPECT_EQ(h.ram.r16(layer_boss_ending_timer), 16);
    EXPECT_EQ(h.ram.r16(r1), 0);
    EXPECT_EQ(h.ram.r16(r2), 0);
    EXPECT_EQ(h.ram.r8(gun_1 + slot::sprite_attr), 0x7F);
    EXPECT_EQ(h.ram.r16(gun_1 + slot::state), 0x20);
    EXPECT_EQ(h.ram.r16(gun_1 + slot::sprite_code), 0x04DA);
    EXPECT_EQ(h.ram.r16(gun_2 + slot::sprite_code), 0x04DB);
    // Four blasts from the first slot on at the four offsets.
    const int16_t offsets[4][2] = {{-96, -104}, {96, -104}, {-72, -64}, {72, -64}};
    // The offsets are added to the controller's position from `place`. For the first blast x is
    // 0x400 - 96 = 0x3A0 and y is 0x600 - 104 = 0x598.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(h.ram.r16(pool_slot(i) + slot::sprite_code), 0x3AD0);
        EXPECT_EQ(h.ram.r16(pool_slot(i) + slot::x), uint16_t(0x400 + offsets[i][0])) << i;
        EXPECT_EQ(h.ram.r16(pool_slot(i) + slot::y), uint16_t(0x600 + offsets[i][1])) << i;
    }
    // The first blasts wait 17 frames; the players stay out in every frame.
    for (int f = 1; f <= 17; ++f) {
        // Setting the flags again before each frame proves that the bit is cleared anew every time
        // and not just once at the defeat. The timer of 16 reaches 0 in the 16th frame and turns
        // negative in the 17th, which moves the machine to state 28.
        h.ram.w8(player_slots + slot::flags, 0xFF);
        run<layer_boss_update>(own);
        EXPECT_EQ(h.ram.r8(player_slots + slot::flags), 0xDF) << f;
        EXPECT_EQ(h.ram.r16(layer_boss_state), f < 17 ? 24 : 28) << f;
    }
}

// A list entry is an x word and a y word, both offsets from the controller. The two entries have y
// offsets of -16 and -32; the third y, at 0x033680, is 0 and ends the list. For the empty list the
// very first y is 0, so no blast comes and the machine goes straight on to state 32.
TEST_F(LayerBossTest, BlastListEndsAtTheFirstEntryWithANonNegativeY) {
    for (bool empty : {false, true}) {
        Boss b(16);
        if (!empty)
            b.rom.put16(0x033676, 5)
                .put16(0x033678, 0xFFF0)
                .put16(0x03367A, 0xFFFD)
                .put16(0x03367C, 0xFFE0);
        b.rom.put16(empty ? 0x033678 : 0x033680, 0);
        RoutineHarness h(b.rom);
        b.place(h.ram, 28);
        // A negative timer lets the first blast come in frame 1. The second follows nine frames
        // later, in frame 10.
        h.ram.w16(layer_boss_ending_timer, 0xFFFF);
        std::vector<int> blasts;
        for (int f = 1; f <= 20 && h.ram.r16(layer_boss_state) == 28; ++f) {
            uint32_t before = children(16, 0x3AD0);
            run<layer_boss_update>(own);
            if (children(16, 0x3AD0) != before) blasts.push_back(f);
        }
        EXPECT_EQ(h.ram.r16(layer_boss_state), 32);
        // This word is the count that the round end in state 32 starts from; the next test sets it
        // by hand.
        EXPECT_EQ(h.ram.r16(own + 0x30), 0x42);
        EXPECT_EQ(blasts, empty ? std::vector<int>{} : std::vector<int>({1, 10}));
        if (!empty) {
            EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::x), 0x405);
            EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::y), 0x5F0);
        }
    }
}

TEST_F(LayerBossTest, RoundEndBeatsAndSetsTheRoundFlagInItsSixtySixthFrame) {
    Boss b(16);
    RoutineHarness h(b.rom);
    b.place(h.ram, 32);
    h.ram.w16(own + 0x30, 0x42);
    h.ram.w16(core::vblank_scroll_job, 4);
    start_game(h.ram);
    std::vector<int> beats;
    int flagged = 0;
    for (int f = 1; f <= 100; ++f) {
        size_t n = sound_log().size();
        run<layer_boss_update>(own);
        if (sound_log().size() != n) beats.push_back(f);
        if (!flagged && (h.ram.r8(flow::round_flags) & 1)) flagged = f;
    }
    // The numbers fit a count that starts at 0x42 = 66 and loses one per frame: it enters frames
    // 3, 35, 67 and 99 at 64, 32, 0 and -32, all multiples of 32, and reaches 0 in frame 66, where
    // the round flag is set.
    EXPECT_EQ(beats, (std::vector<int>{3, 35, 67, 99}));
    for (uint8_t s : sounds()) EXPECT_EQ(s, 0x34);
    EXPECT_EQ(flagged, 66);
    // One child after 100 frames shows that the spawn happens once and is not repeated while the
    // state goes on.
    EXPECT_EQ(children(16, 0x3910), 1u);
    EXPECT_EQ(h.ram.r16(core::vblank_scroll_job), 0);
    EXPECT_EQ(h.ram.r16(flow::event_running), 0xFFFF);
}

// The last stand's contact reaction: from controller y 0x900 on and while its state is below
// 0x3C (signed: 0x8000 is below), a player in the box 0xA0 above it (here at its centre) gives
// the long rest and state 0x3C.
TEST_F(LayerBossTest, LastStandContactNeedsY0x900AndAStateBelow0x3C) {
    struct Case {
        uint16_t y, state;
        bool contact;
    };
    // 0x8FF and 0x900 sit on either side of the height limit. In the case that starts at 0x3C the
    // state would read the same with or without contact, so there only the rest timer tells the
    // two apart.
    for (Case c : {Case{0x900, 0x38, true}, Case{0x8FF, 0x38, false}, Case{0x9FF, 0x38, true},
                   Case{0x900, 0x3C, false}, Case{0x900, 0x8000, true}}) {
        Boss b;
        // The shared table names real routines for 0x38 and 0x3C; they are replaced so that the
        // controller's own states do not act in this test.
        put_longs(b.rom, 0x032E18 + 0x38, {0x0F0000});
        put_longs(b.rom, 0x032E18 + 0x3C, {0x0F0000});
        RoutineHarness h(b.rom);
        b.place(h.ram, 16, c.state);
        h.ram.w16(own + slot::y, c.y);
        h.ram.w16(own + 0x4C, 50);
        h.ram.w8(players::active_players_mask, 0x01);
        h.ram.w16(0xFEC620 + slot::handler_id, 0x0004);
        h.ram.w16(0xFEC620 + slot::x, 0x400);
        h.ram.w16(0xFEC620 + slot::y, uint16_t(c.y - 0xA0));
        h.ram.w16(layer_boss_rest_timer, 5);
        run<layer_boss_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.contact ? 0x3C : c.state) << std::hex << c.y;
        EXPECT_EQ(h.ram.r16(layer_boss_rest_timer), c.contact ? 0x7FFF : 5) << std::hex << c.y;
    }
}

TEST_F(LayerBossTest, LastStandCountsThroughTheCannonAndDefeatsBelowZero) {
    Boss b;
    RoutineHarness h(b.rom);
    b.place(h.ram, 16);
    // A hit of 3 takes 2 to -1, stored as 0xFFFF. The defeat needs a count below zero, and state
    // 20 is only entered in this frame; its work is done in the next one.
    h.ram.w16(own + 0x4C, 2);
    // Bit 7 is already set here, yet the cannon does not break up: in state 16 it only passes its
    // hits on to the controller's count.
    h.ram.w8(cannon + slot::hit_points, 0x90);
    h.ram.w32(cannon + slot::hit_partner, hitter);
    h.ram.w16(core::boss_gauge_value, 50);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x4C), 0xFFFF);
    EXPECT_EQ(h.ram.r8(cannon + slot::hit_points), 0x90) << "its own hit points stay";
    EXPECT_EQ(h.ram.r8(cannon + slot::sprite_attr), 0x3E);
    EXPECT_EQ(h.ram.r16(layer_boss_state), 20);
    EXPECT_EQ(h.ram.r16(core::boss_gauge_value), 0) << "negative shows as 0";
}

} // namespace

namespace {

// The hit part's damage in ending state 8: a hit that leaves its hit points at 0x80 or more
// breaks it up and sends the guns home; a smaller one only counts.
TEST_F(LayerBossTest, HitPartBreaksUpWhenItsHitPointsTurnNegative) {
    const struct Case {
        uint8_t hit_points;
        bool breaks;
    } cases[] = {{10, false}, {2, true}};
    // A hit of 3 leaves 10 at 7, so the part stays whole, and takes 2 to 255, which has bit 7 set
    // and breaks it. The controller's count drops from 20 to 17 in both cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hit_points));
        Boss b;
        RoutineHarness h(b.rom);
        b.place(h.ram, 8);
        start_game(h.ram);
        const uint32_t aa0 = 0xFEE5A0;
        h.ram.w16(aa0 + slot::handler_id, 0x48);
        h.ram.w32(own + 0x38, aa0);
        h.ram.w16(own + 0x4C, 20);
        h.ram.w8(cannon + slot::hit_points, c.hit_points);
        h.ram.w32(cannon + slot::hit_partner, hitter);
        // The 5 is a marker: it survives a plain hit and is cleared when the gun is sent home.
        h.ram.w16(gun_1 + 0x40, 5);
        run<layer_boss_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x4C), 17);
        EXPECT_EQ(h.ram.r8(cannon + slot::hit_points), uint8_t(c.hit_points - 3));
        EXPECT_EQ(h.ram.r8(cannon + slot::sprite_attr), 0x3E);
        EXPECT_EQ(h.ram.r8(aa0 + slot::sprite_attr), 0xDF);
        // The hit reloads the part's delay with 8, whether or not the part breaks.
        EXPECT_EQ(h.ram.r16(cannon + 0x38), 8);
        EXPECT_EQ(h.ram.r16(layer_boss_state), c.breaks ? 12 : 8);
        EXPECT_EQ(h.ram.r16(cannon + slot::state), c.breaks ? 0x20 : 0);
        EXPECT_EQ(h.ram.r16(gun_1 + slot::state), c.breaks ? 4 : 0);
        EXPECT_EQ(h.ram.r16(gun_1 + 0x40), c.breaks ? 0 : 5);
        EXPECT_EQ(sounds(0x80 + 0x5F), 1u);
    }
}

// Ending state 12 waits for the hit part's state 0x24, then frees the two parts beside it.
TEST_F(LayerBossTest, WreckWaitFreesTheNeighbourPartsOnceTheHitPartHasBrokenUp) {
    for (uint16_t hit_state : {0x20, 0x24}) {
        SCOPED_TRACE(hit_state);
        const bool done = hit_state == 0x24;
        Boss b;
        put_longs(b.rom, 0x032E18 + 0x24, {0x0F0000});
        RoutineHarness h(b.rom);
        b.place(h.ram, 12);
        const uint32_t aa0 = 0xFEE5A0, ac0 = 0xFEE600;
        for (uint32_t p : {aa0, ac0}) h.ram.w16(p + slot::handler_id, 0x48);
        h.ram.w32(own + 0x38, aa0);
        h.ram.w32(own + 0x40, ac0);
        h.ram.w16(cannon + slot::state, hit_state);
        h.ram.w16(camera::camera_y, 0x0300);
        // A marker that must stay while the machine waits. Once the wreck is done the limit
        // becomes 0x0408, which is the camera's 0x0300 plus 0x108.
        h.ram.w16(layer_boss_min_y, 0x0123);
        run<layer_boss_update>(own);
        // The phase goes from the parked 16 to 0 in both cases, so the steps are restarted even
        // while the machine is still waiting.
        EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 0);
        EXPECT_EQ(h.ram.r16(aa0 + slot::handler_id), done ? 0 : 0x48);
        EXPECT_EQ(h.ram.r16(ac0 + slot::handler_id), done ? 0 : 0x48);
        EXPECT_EQ(h.ram.r16(own + slot::state), done ? 0x24 : 0x60);
        EXPECT_EQ(h.ram.r16(layer_boss_min_y), done ? 0x0408 : 0x0123);
        EXPECT_EQ(h.ram.r16(layer_boss_state), done ? 16 : 12);
    }
}

} // namespace
