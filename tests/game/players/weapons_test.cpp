// Firing: the weapon routine table, the free-slot limits, the shots' fields from the weapon
// tables, the bursts' cadence and the fire pose.
#include "tests/game/players/shots_fixture.h"

namespace {

using namespace shots_test;

class Weapons : public BoardHooksTest {};

// The fire button's bit in an input byte. The stick directions use lower bits, such as 0x04, so
// the two can be combined with |.
constexpr uint8_t press = 0x10;

TEST_F(Weapons, FireRunsTheRoutineOfTheWeaponKind) {
    struct Case {
        uint16_t kind;
        std::vector<uint8_t> sounds;
        size_t shots;
    };
    // The burst weapons, aimed and scatter, show one shot here because one call is one frame and
    // the rest of the burst leaves in later frames. The last two kinds must leave both sounds and
    // shots untouched.
    const Case cases[] = {
        {kind::single, {0x25}, 1},  {kind::spread, {0x26}, 3},  {kind::aimed, {0x21}, 1},
        {kind::accel, {0x23}, 1},   {kind::scatter, {0x24}, 1}, {kind::unknown, {}, 0},
        {6, {}, 0}, // an entry of 0
    };
    for (const Case& c : cases) {
        ShotFixture f;
        f.player(0, c.kind, 2, press);
        player_fire(p1);
        EXPECT_EQ(sound_commands(), c.sounds) << c.kind;
        EXPECT_EQ(shots().size(), c.shots) << c.kind;
    }
}

// The pool holds 16 slots, so needing seven free ones caps the slots in use at ten. With 7 free,
// nine are taken and this shot becomes the tenth; with 6 free, ten are taken and the press is
// refused. A refused press gives no sound and no pose either.
TEST_F(Weapons, SingleShotNeedsSevenFreeSlots) {
    for (uint32_t free : {6u, 7u, 16u}) {
        ShotFixture f;
        f.player(0, kind::single, 2, press);
        leave_free_shot_slots(free);
        fire_single_shot(p1);
        bool fired = free >= 7;
        EXPECT_EQ(sound_commands(), fired ? std::vector<uint8_t>{0x25} : std::vector<uint8_t>{})
            << free;
        EXPECT_EQ(shots().size(), fired ? 1u : 0u) << free;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), fired ? 6 : player_state::stand) << free;
    }
}

TEST_F(Weapons, SingleShotFieldsByDirection) {
    for (uint16_t d = 0; d < 8; ++d) {
        ShotFixture f;
        f.player(0, kind::single, d, press);
        fire_single_shot(p1);
        // ASSERT rather than EXPECT, because the next line indexes the list and an empty one would
        // be read out of bounds.
        ASSERT_EQ(shots().size(), 1u) << d;
        uint32_t s = shots()[0];
        EXPECT_EQ(s, shot_pool_first + 0x60 * 15) << "the pool is searched from its end";
        // The shift binds tighter than the |, so direction 3 gives 0xA00 | 0x60 = 0xA60. The
        // direction occupies bits 5 to 7, which are clear in the base.
        EXPECT_EQ(f.h.ram.r16(s + slot::sprite_code), (0x0100 + 0x900) | d << 5) << d;
        // A full turn is 0x100, so one of the eight directions is 0x20 and direction 7 gives 0xE0.
        EXPECT_EQ(f.h.ram.r8(s + slot::heading), d * 0x20) << d;
        EXPECT_EQ(f.h.ram.r32(s + slot::vel_x), single_vx(d)) << d;
        EXPECT_EQ(f.h.ram.r32(s + slot::vel_y), single_vy(d)) << d;
        // Two signed bytes packed in a word: 0xF4 is -12 and 0x0C is +12 for x, and 0xE8 is -24
        // for y. Directions 0 to 3 take the negative x offset, 4 to 7 the positive one.
        EXPECT_EQ(f.h.ram.r16(s + slot::step_xy), d < 4 ? 0xF4E8 : 0x0CE8) << d;
        EXPECT_EQ(f.h.ram.r16(s + shot_slot::frame_timer), 2) << d;
        EXPECT_EQ(f.h.ram.r16(s + shot_slot::lifetime), 0x20) << d;
        EXPECT_TRUE(effects().empty());
    }
}

TEST_F(Weapons, SingleShotPlayersTakeTheirOwnBase) {
    for (uint32_t index = 0; index < 3; ++index) {
        ShotFixture f;
        f.player(index, kind::single, 1, press);
        fire_single_shot(slot_address(index));
        ASSERT_EQ(shots().size(), 1u);
        // The base word is looked up through the player's handler id, so the same weapon yields
        // different sprite codes per player. The 0x20 below is direction 1 shifted left by 5.
        uint16_t base = base_word(handler_id_of(index));
        EXPECT_EQ(f.h.ram.r16(shots()[0] + slot::sprite_code), (base + 0x900) | 0x20) << index;
    }
}

TEST_F(Weapons, HoldingTheButtonFiresNoMore) {
    for (uint16_t k : {kind::single, kind::spread, kind::accel}) {
        ShotFixture f;
        f.player(0, k, 3, press);
        player_fire(p1);
        size_t after_press = shots().size();
        ASSERT_GT(after_press, 0u);
        for (int n = 0; n < 5; ++n) {
            // The byte at +1 carries what was newly pressed and the byte at +0 what is held. Bit
            // 0x10 is set only in the held byte here, so a routine that tested the wrong byte
            // would fire again on these frames.
            f.h.ram.w8(p1 + player_slot::input_word + 1, 0x03); // stick still held
            f.h.ram.w8(p1 + player_slot::input_word, 0x13);     // button held
            player_fire(p1);
        }
        EXPECT_EQ(shots().size(), after_press) << k;
    }
}

TEST_F(Weapons, FirePoseOfTheSinglePressWeapons) {
    struct Case {
        const char* what;
        uint8_t input;
        uint16_t state;
        uint16_t state_after, frame_after;
    };
    // The pose is state 6 with the animation restarted at frame 0. It is taken only when no
    // direction is held and the state allows it; state 0x59 keeps both its state and its frame.
    const Case cases[] = {
        {"no direction held", press, player_state::walk, 6, 0},
        {"a direction held", press | 0x04, player_state::walk, player_state::walk, 3},
        {"state 0x59", press, 0x59, 0x59, 3},
    };
    for (uint16_t k : {kind::single, kind::spread, kind::accel}) {
        for (const Case& c : cases) {
            ShotFixture f;
            f.player(0, k, 0, c.input);
            f.h.ram.w16(p1 + slot::state, c.state);
            // A nonzero start frame makes the restart visible: it becomes 0 when the pose is taken
            // and stays 3 when it is not.
            f.h.ram.w16(p1 + player_slot::anim_frame, 3);
            player_fire(p1);
            EXPECT_FALSE(shots().empty()) << c.what << " fires all the same";
            EXPECT_EQ(f.h.ram.r16(p1 + slot::state), c.state_after) << c.what << k;
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), c.frame_after) << c.what << k;
        }
    }
}

// Unlike the single shot, the spread plays its sound before the free-slot check can refuse it, so
// a press with two free slots is heard but fires nothing.
TEST_F(Weapons, TripleSpreadSoundsOnEveryPressAndNeedsThreeFreeSlots) {
    for (uint32_t free : {2u, 3u}) {
        ShotFixture f;
        f.player(0, kind::spread, 5, press);
        // A leftover count from a burst weapon. The spread must clear it even when no shot leaves,
        // hence the check for 0 in both cases.
        f.h.ram.w16(p1 + player_slot::burst_count, 2);
        leave_free_shot_slots(free);
        fire_triple_spread(p1);
        EXPECT_EQ(sound_commands(), std::vector<uint8_t>{0x26}) << free;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_count), 0) << free;
        std::vector<uint32_t> s = shots();
        ASSERT_EQ(s.size(), free == 3 ? 3u : 0u) << free;
        // The three shots share sprite code and heading and differ only in velocity and
        // acceleration, taken from table entries 0 to 2 of the direction.
        for (uint32_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(f.h.ram.r16(s[k] + slot::sprite_code), (0x0100 + 0xA00) | 5 << 5);
            EXPECT_EQ(f.h.ram.r8(s[k] + slot::heading), 0xA0);
            EXPECT_EQ(f.h.ram.r32(s[k] + slot::vel_x), spread_long(5, k, 0)) << k;
            EXPECT_EQ(f.h.ram.r32(s[k] + slot::vel_y), spread_long(5, k, 1)) << k;
            EXPECT_EQ(f.h.ram.r32(s[k] + shot_slot::accel_x), spread_long(5, k, 2)) << k;
            EXPECT_EQ(f.h.ram.r32(s[k] + shot_slot::accel_y), spread_long(5, k, 3)) << k;
            EXPECT_EQ(f.h.ram.r16(s[k] + slot::step_xy), 0) << "no probe offsets";
            EXPECT_EQ(f.h.ram.r16(s[k] + shot_slot::lifetime), 0);
        }
    }
}

TEST_F(Weapons, TripleSpreadStopsWhenTwoSlotsAreLeft) {
    // The count is taken of the base record's pool, here the shots' own: five free slots let
    // one spread leave, and the next press finds two.
    ShotFixture f;
    f.player(0, kind::spread, 0, press);
    leave_free_shot_slots(5);
    fire_triple_spread(p1);
    EXPECT_EQ(shots().size(), 3u);
    // The input byte still holds the press, so this call counts as a second one: it plays the
    // sound again, but 5 - 3 = 2 free slots are too few.
    fire_triple_spread(p1);
    EXPECT_EQ(shots().size(), 3u);
    EXPECT_EQ(sound_commands(), (std::vector<uint8_t>{0x26, 0x26}));
}

TEST_F(Weapons, TripleSpreadShotsThatFindNoSlotWriteNothing) {
    // The spread's record (base 0x0100 + 0xA00, direction 0) of a type whose pool has one
    // slot: the count of the base record's pool passes, two of the three spawns find none.
    ShotFixture f;
    constexpr uint32_t lone_slot = 0xFF2200;
    // The key 0xB00 is 0x0100 + 0xA00 with direction 0 in bits 5 to 7. The record leads to type
    // 0x58, that type to pool 0x20, and that pool to the single slot.
    objects_test::put_spawn_record(f.rom, 0xB00, 0, 0, 0x58, 0xB00, 0, 0, 0);
    objects_test::put_type(f.rom, 0x58, 0, 0, 0, 0x20, 0);
    objects_test::put_pool(f.rom, 0x20, lone_slot, 1, 0x60);
    // Built after the ROM edits so that the routine runs with them; the results below are read
    // through this harness and not through f.
    RoutineHarness h(f.rom);
    f.player(0, kind::spread, 0, press);
    // A failed spawn yields address 0, so a velocity written to it would land at this bus address.
    // The value is kept to show that it does not change.
    uint32_t rom_before = bus_read32(slot::vel_x);
    fire_triple_spread(p1);
    EXPECT_EQ(h.ram.r16(lone_slot + slot::handler_id), 0x58);
    EXPECT_EQ(h.ram.r32(lone_slot + slot::vel_x), spread_long(0, 0, 0)) << "the first entry";
    EXPECT_EQ(h.ram.r32(lone_slot + shot_slot::accel_y), spread_long(0, 0, 3));
    EXPECT_EQ(bus_read32(slot::vel_x), rom_before) << "the writes to address 0 are dropped";
    // The pose is still taken although two of the three shots were lost.
    EXPECT_EQ(h.ram.r16(p1 + slot::state), 6);
}

// The accel shot has no reserve of free slots: it fails only when the spawn itself finds none, and
// then sound, effect and pose are all skipped.
TEST_F(Weapons, AccelShotFieldsAndItsSilenceOnAFullPool) {
    for (bool full : {false, true}) {
        ShotFixture f;
        f.player(1, kind::accel, 6, press);
        if (full) leave_free_shot_slots(0);
        fire_accel_shot(p2);
        if (full) {
            EXPECT_TRUE(sound_commands().empty());
            EXPECT_TRUE(effects().empty()) << "no effect after a failed spawn";
            EXPECT_EQ(f.h.ram.r16(p2 + slot::state), player_state::stand) << "and no pose";
            continue;
        }
        EXPECT_EQ(sound_commands(), std::vector<uint8_t>{0x23});
        ASSERT_EQ(shots().size(), 1u);
        uint32_t s = shots()[0];
        // Player index 1 has base 0x0200, so the code is 0x400 | 0xC0 = 0x4C0.
        EXPECT_EQ(f.h.ram.r16(s + slot::sprite_code), (0x0200 + 0x200) | 6 << 5);
        EXPECT_EQ(f.h.ram.r32(s + slot::vel_x), accel_long(6, 0));
        EXPECT_EQ(f.h.ram.r32(s + slot::vel_y), accel_long(6, 1));
        EXPECT_EQ(f.h.ram.r32(s + shot_slot::accel_x), accel_long(6, 2));
        EXPECT_EQ(f.h.ram.r32(s + shot_slot::accel_y), accel_long(6, 3));
        EXPECT_EQ(f.h.ram.r8(s + slot::heading), 0xC0);
        EXPECT_EQ(f.h.ram.r16(s + slot::step_xy), 0x0CE8);
        EXPECT_EQ(f.h.ram.r16(s + shot_slot::lifetime), 0x13);
        EXPECT_EQ(f.h.ram.r16(s + shot_slot::frame_timer), 0);
        ASSERT_EQ(effects().size(), 1u);
        EXPECT_EQ(f.h.ram.r16(effects()[0] + slot::sprite_code), 0x4080 + 16 * 6)
            << "player 2's effect record";
        EXPECT_EQ(f.h.ram.r16(p2 + slot::state), 6);
    }
}

TEST_F(Weapons, EffectRecordsByPlayerAndDirection) {
    for (uint32_t index = 0; index < 3; ++index) {
        for (uint16_t d : {uint16_t(0), uint16_t(7)}) {
            ShotFixture f;
            f.player(index, kind::accel, d, press);
            fire_accel_shot(slot_address(index));
            ASSERT_EQ(effects().size(), 1u);
            // Records lie 16 apart by direction and 0x80 apart by player, so eight directions fill
            // a player's block exactly. Player index 2 with direction 7 gives 0x4000 + 0x100 +
            // 0x70 = 0x4170.
            EXPECT_EQ(f.h.ram.r16(effects()[0] + slot::sprite_code), 0x4000 + 0x80 * index + 16 * d)
                << index << " " << d;
        }
    }
}

// One frame of a burst weapon: the player's input for the frame, then the call.
struct BurstFrame {
    bool pressed;
    int shots; // shots leaving in this frame
};

// Starts with no button pressed and the given timer, then plays the frames through player_fire.
// Shots are compared as the growth of the total since the previous frame, which works only while
// none of them leaves the pool during the run.
void run_burst(const ShotFixture& f, uint16_t weapon, uint16_t timer,
               const std::vector<BurstFrame>& frames, const char* what) {
    f.player(0, weapon, 1, 0);
    f.h.ram.w16(p1 + player_slot::burst_timer, timer);
    size_t total = 0;
    for (size_t n = 0; n < frames.size(); ++n) {
        f.h.ram.w8(p1 + player_slot::input_word + 1, frames[n].pressed ? press : 0);
        player_fire(p1);
        size_t now = shots().size();
        EXPECT_EQ(int(now - total), frames[n].shots) << what << ", frame " << n + 1;
        total = now;
    }
}

TEST_F(Weapons, BurstCadence) {
    struct Case {
        const char* what;
        uint16_t timer;
        std::vector<BurstFrame> frames;
    };
    // A press loads a count of three, and a shot leaves every second frame until it runs out. In
    // the last case frame 1 leaves a count of 2; the press in frame 3 sets it back to 3, that
    // frame's shot takes one, and the other two leave in frames 5 and 7, four shots in total.
    const Case cases[] = {
        {"from timer 0 the first shot leaves on the press",
         0,
         {{true, 1}, {false, 0}, {false, 1}, {false, 0}, {false, 1}, {false, 0}, {false, 0}}},
        {"from a rested timer of 1 one frame after the press",
         1,
         {{true, 0}, {false, 1}, {false, 0}, {false, 1}, {false, 0}, {false, 1}, {false, 0}}},
        {"a press during the burst stretches it",
         0,
         {{true, 1}, {false, 0}, {true, 1}, {false, 0}, {false, 1}, {false, 0}, {false, 1},
          {false, 0}, {false, 0}}},
    };
    for (uint16_t weapon : {kind::aimed, kind::scatter}) {
        for (const Case& c : cases) {
            ShotFixture f;
            run_burst(f, weapon, c.timer, c.frames, c.what);
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_count), 0) << c.what;
            EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_timer), 1) << c.what << " rests at 1";
        }
    }
}

TEST_F(Weapons, BurstSoundsOnEveryPress) {
    ShotFixture f;
    // The second press falls on a frame without a shot and is still heard, while the shot of frame
    // 3 leaves without a sound. The sound therefore belongs to the press and not to the shot.
    run_burst(f, kind::scatter, 0, {{true, 1}, {true, 0}, {false, 1}}, "scatter");
    EXPECT_EQ(sound_commands(), (std::vector<uint8_t>{0x24, 0x24}));
}

TEST_F(Weapons, BurstShotLostToAFullPoolStillCounts) {
    ShotFixture f;
    f.player(0, kind::aimed, 1, press);
    leave_free_shot_slots(0);
    player_fire(p1);
    // The count drops from 3 to 2 although the spawn failed, so a lost shot is not made up for
    // later.
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::burst_count), 2);
    EXPECT_TRUE(effects().empty()) << "no effect for a lost shot";
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::stand) << "and no pose";
    leave_free_shot_slots(16);
    f.h.ram.w8(p1 + player_slot::input_word + 1, 0);
    // These are frames 2 to 5 of the burst, and the two remaining shots leave in frames 3 and 5.
    for (int n = 0; n < 4; ++n) player_fire(p1);
    EXPECT_EQ(shots().size(), 2u);
}

TEST_F(Weapons, BurstFirePoseOnlyAfterTheFirstShot) {
    for (uint16_t weapon : {kind::aimed, kind::scatter}) {
        ShotFixture f;
        f.player(0, weapon, 1, press);
        f.h.ram.w16(p1 + slot::state, player_state::walk);
        player_fire(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 6) << weapon;
        f.h.ram.w8(p1 + player_slot::input_word + 1, 0);
        for (int n = 0; n < 4; ++n) {
            // The first shot left the player in state 6, so walk is restored before each call;
            // otherwise a pose taken again by the second or third shot could not be told from the
            // old one.
            f.h.ram.w16(p1 + slot::state, player_state::walk);
            player_fire(p1);
            EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::walk) << weapon << " " << n;
        }
        EXPECT_EQ(shots().size(), 3u);
    }
}

TEST_F(Weapons, AimedShotsTurnTwoDirectionsIntoSixteenHeadings) {
    // Takes 0, 3 and 6 as the earlier direction, a sample that still combines each with all eight
    // current ones.
    for (uint16_t before = 0; before < 8; before += 3) {
        for (uint16_t d = 0; d < 8; ++d) {
            ShotFixture f;
            f.player(2, kind::aimed, d, press);
            // The aim is worked out from two directions: the current one and this earlier one,
            // kept 4 bytes after it.
            f.h.ram.w16(p3 + player_slot::direction + 4, before);
            fire_aimed_burst(p3);
            ASSERT_EQ(shots().size(), 1u);
            uint32_t s = shots()[0];
            uint8_t aim = aim_byte(before, d);
            EXPECT_EQ(f.h.ram.r16(s + slot::sprite_code), 0x0300 | aim);
            EXPECT_EQ(f.h.ram.r8(s + slot::heading), aim);
            EXPECT_EQ(f.h.ram.r32(s + slot::vel_x), aimed_vx(aim));
            EXPECT_EQ(f.h.ram.r32(s + slot::vel_y), aimed_vy(aim));
            EXPECT_EQ(f.h.ram.r16(s + slot::step_xy), aim >= 0x80 ? 0x0CE8 : 0xF4E8)
                << "probe to the side the shot flies";
            EXPECT_EQ(f.h.ram.r16(s + shot_slot::lifetime), 0x10);
            ASSERT_EQ(effects().size(), 1u);
            // The effect follows the player's current direction d, not the combined aim that the
            // shot uses.
            EXPECT_EQ(f.h.ram.r16(effects()[0] + slot::sprite_code), 0x4100 + 16 * d);
        }
    }
}

// The aimed shot's x probe offset follows the sign of its vel_x: +12 only when it is negative,
// -12 for 0 and above.
TEST_F(Weapons, AimedShotProbesBySignOfItsVelocity) {
    const struct {
        uint32_t vel_x;
        uint16_t probe;
    } cases[] = {{0xFFFFFFFF, 0x0CE8}, {0, 0xF4E8}, {1, 0xF4E8}};
    for (const auto& c : cases) {
        SyntheticRom rom = shot_rom();
        uint8_t aim = aim_byte(0, 2);
        // The table offset is half the aim byte: with sixteen headings a step of 0x10 moves 8
        // bytes, room for an x and a y long. Patching the entry varies the sign while the aim
        // stays the same, so only the velocity can decide the probe side.
        rom.put32(aimed_velocities + aim / 2, c.vel_x);
        ShotFixture f(rom);
        f.player(0, kind::aimed, 2, press);
        f.h.ram.w16(p1 + player_slot::direction + 4, 0);
        fire_aimed_burst(p1);
        ASSERT_EQ(shots().size(), 1u);
        EXPECT_EQ(f.h.ram.r32(shots()[0] + slot::vel_x), c.vel_x);
        EXPECT_EQ(f.h.ram.r16(shots()[0] + slot::step_xy), c.probe) << std::hex << c.vel_x;
    }
}

TEST_F(Weapons, ScatterShotsTakeARandomEntry) {
    // Covers both ends of the 32 entries, 0 and 31, and the step past the low four bits at 16.
    for (uint32_t i : {0u, 5u, 16u, 31u}) {
        for (uint16_t d : {uint16_t(0), uint16_t(3), uint16_t(4)}) {
            ShotFixture f;
            f.player(0, kind::scatter, d, press);
            // random_step adds 0x9E29 to the seed; the entry index is the result's low 5 bits.
            f.h.ram.w16(core::random_seed, uint16_t(0x1240 + i - 0x9E29));
            fire_scatter_burst(p1);
            ASSERT_EQ(shots().size(), 1u);
            uint32_t s = shots()[0];
            // The sprite keeps the player's direction, while velocity and heading come from the
            // random entry.
            EXPECT_EQ(f.h.ram.r16(s + slot::sprite_code), (0x0100 + 0x800) | d << 5);
            EXPECT_EQ(f.h.ram.r32(s + slot::vel_x), scatter_vx(d, i)) << i << " " << d;
            EXPECT_EQ(f.h.ram.r32(s + slot::vel_y), scatter_vy(d, i));
            uint8_t h = scatter_heading(d, i);
            EXPECT_EQ(f.h.ram.r8(s + slot::heading), h);
            // The probe side follows the top bit of the entry's heading, so it matches the
            // scattered flight and not the direction d.
            EXPECT_EQ(f.h.ram.r16(s + slot::step_xy), (h & 0x80) ? 0x0CE8 : 0xF4E8);
            EXPECT_EQ(f.h.ram.r16(s + shot_slot::frame_timer), 1);
            EXPECT_EQ(f.h.ram.r16(s + shot_slot::lifetime), 0x20);
            EXPECT_EQ(effects().size(), 1u);
        }
    }
}

TEST_F(Weapons, ShotsCarryTheirPlayersOwnerBits) {
    ShotFixture f;
    f.player(1, kind::aimed, 2, press);
    // Written after f.player so that it replaces the value set there. Finding 0x04 in both the
    // shot and the effect shows that the bits are copied from the player record and not derived
    // from its index.
    f.h.ram.w8(p2 + slot::owner_players, 0x04);
    fire_aimed_burst(p2);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(f.h.ram.r8(shots()[0] + slot::owner_players), 0x04);
    EXPECT_EQ(f.h.ram.r8(effects()[0] + slot::owner_players), 0x04);
}

} // namespace
