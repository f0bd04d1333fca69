// The multi-mode aimer 0x022F22: its mode dispatch and hit state run by the real group runner,
// the turn steps and their arcs, the rotating aim with the shared position byte, the sweeps and
// their fallback, the bursts, the wrecks and the spawner-bound modes.
#include "board/registry.h"
#include "game/types/t022f22/aimer_local.h"
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

// The tests put the gun in this slot and read its state by raw offset: 0x21 is the mode, 0x38 the
// phase and 0x3A the step inside the phase, 0x31 the wait, 0x32 the facing, 0x46 the target
// facing, 0x30 the pose and 0x34 the hit timer. 0x36 holds flags, 0x39 the saved mode, 0x3C the
// shots left in the burst and 0x3D the count of shot steps.
constexpr uint32_t gun = own_slot(0);
constexpr uint32_t mode_table = 0x022F42;
constexpr uint32_t pose_table_a = 0x02416A;
constexpr uint32_t rotation_tests = 0x023CD4;
constexpr uint32_t rotation_targets = 0x023CA4;
// The window and default facing tables hold one byte per mode, so mode 5 reads offset 5 of each.
constexpr uint32_t window_low = 0x023C80;
constexpr uint32_t window_high = 0x023C8C;
constexpr uint32_t default_facing = 0x023C98;
constexpr uint32_t aim_facing_table = 0x0224D6;
constexpr uint32_t sweep_a_facing_table = 0x023F68;
// Indexed by the whole saved mode, bit 6 included: saved mode 0x45 uses entry 0x45 here, while the
// mode dispatch sends mode byte 0x45 to entry 5.
constexpr uint32_t wreck_table = 0x023902;
// One byte shared by two paths: the rotating aim starts its search at this position, and a
// survived hit moves it on. A test that depends on it has to write it first.
constexpr uint32_t group_hit_index = 0xFF2A15;
constexpr uint32_t difficulty_low = 0xFF9043;
constexpr uint32_t spawner_destroyed_flag = 0xFF2C7E;
constexpr uint32_t spawner_child_count = 0xFF2C80;
// Player objects lie 0x60 bytes apart. put_player relies on that spacing to turn an address into a
// player number.
constexpr uint32_t player_1 = 0xFEC620, player_2 = 0xFEC680;
constexpr uint16_t wreck_record = 0x2720;
constexpr uint16_t shot_record = 0x2810;

// Mode byte 5: the rotation gun 0x022F76; 7: the sweep gun 0x02319A; 9: the spawner-bound mode
// 0x0230A2; 12: the destruction mode.
struct AimerRom : FamilyRom {
    // Fills the tables for the modes that the tests drive through whole frames. A test that needs
    // another mode, phase or step overwrites single entries afterwards, so such tests build a new
    // AimerRom for each case.
    AimerRom() {
        entry(mode_table, 5, 0x022F76);
        entry(mode_table, 7, 0x02319A);
        entry(mode_table, 9, 0x0230A2);
        entry(mode_table, 12, 0x0238D4);
        // Phase order is set-up, aim, fire. The rotation gun and the sweep gun share the first and
        // last routine and differ in the aim phase alone.
        const uint32_t rotation_gun[] = {0x02324E, 0x023374, 0x02363E};
        const uint32_t sweep_gun[] = {0x02324E, 0x0233B4, 0x02363E};
        // Aim steps: choose a target, turn one facing, check the alignment. Both aims share the
        // turn and the check, so their difference is how step 0 chooses.
        const uint32_t aim_rotation[] = {0x02356C, 0x0235C4, 0x023612};
        const uint32_t aim_sweep[] = {0x023582, 0x0235C4, 0x023612};
        // Fire steps in order: start the burst, fire a shot, count the burst down (back to the
        // shot while shots are left), count the wait, load the wait by difficulty, and count that
        // wait before returning to the aim phase.
        const uint32_t fire[] = {0x023776, 0x0237D4, 0x02389E, 0x023B98, 0x023AF6, 0x023BB4};
        for (uint32_t i = 0; i < 3; ++i) {
            entry(0x022FA6, i, rotation_gun[i]);
            entry(0x0231CA, i, sweep_gun[i]);
            entry(0x0233A0, i, aim_rotation[i]);
            entry(0x0233E0, i, aim_sweep[i]);
        }
        for (uint32_t i = 0; i < 6; ++i) entry(0x023682, i, fire[i]);
        // Phases of the spawner-bound mode: load the delay of 33, count it, set up, aim, fire,
        // then go back to phase 1.
        const uint32_t bound[] = {0x023154, 0x02316A, 0x02334A, 0x023534, 0x0236D4, 0x02311A};
        for (uint32_t i = 0; i < 6; ++i) entry(0x0230C6, i, bound[i]);
        for (uint16_t p = 0; p < 8; ++p) rom.put16(pose_table_a + 2 * p, uint16_t(0x0600 + p));
        // The pose is doubled within a byte: 0xFB * 2 = 0x1F6 keeps 0xF6, so this pose reads far
        // past the eight regular entries.
        rom.put16(pose_table_a + 0xF6, 0x06FB);
        // Wrecks: saved mode 0x45 glides (wreck a), 0x44 counts a spawner child, 0x46 nothing.
        entry(wreck_table, 0x45, 0x023932);
        entry(wreck_table, 0x44, 0x023AC4);
        // Wreck steps in order: start the glide, count its 16 frames, stop and load 12, count
        // those, free the slot.
        const uint32_t wreck_a[] = {0x0239D4, 0x023A58, 0x023A76, 0x023A98, 0x023AB0};
        for (uint32_t i = 0; i < 5; ++i) entry(0x023954, i, wreck_a[i]);
        record(wreck_record);
        record(shot_record);
        // The rotation: position p names player (p % 3) + 1.
        const uint32_t tests[3] = {0x023D04, 0x023D0E, 0x023D18};
        // Twelve entries match the position's wrap at 12, so the three players come round four
        // times in one full turn.
        for (uint32_t p = 0; p < 12; ++p) {
            entry(rotation_tests, p, tests[p % 3]);
            entry(rotation_targets, p, player_1 + 0x60 * (p % 3));
        }
        // 11 differs from the 6 that the aim table gives, so a test can tell the default facing
        // from an aimed one.
        rom.put8(default_facing + 5, 11);
        // Filling the table with one value makes the facing 6 whatever the angle to the player, so
        // the tests need no geometry.
        for (uint32_t i = 0; i < 32; ++i) rom.put8(aim_facing_table + i, 6);
    }
    // Sets the facings that mode 5 accepts. The low bound is inside the window and the high bound
    // outside: with 6 and 7, facing 6 qualifies, and with 0 and 6 it does not.
    void window(uint8_t low, uint8_t high) {
        rom.put8(window_low + 5, low);
        rom.put8(window_high + 5, high);
    }
};

// Calls one routine directly with the gun in a0, outside the frame runner. No mode dispatch, hit
// state or timer tick happens around it, so the test has to set the phase, step and other inputs
// itself. The address must be registered, because the lookup result is called unchecked.
void run(FamilyTest& t, uint32_t address) {
    t.regs.a[0] = gun;
    m68k_registry_lookup(address)(t.regs);
}

// A gun of `mode` at (0x100, 0x200), drawn.
void put_gun(FamilyTest& t, uint8_t mode, uint8_t hit_points = 50) {
    // Several tests put the gun into the same slot again for each case and expect its step byte to
    // start from 0, so they depend on this call renewing the object's state.
    t.object(0, aimer_type, mode);
    t.h.ram.w8(gun + slot::hit_points, hit_points);
    t.h.ram.w16(gun + slot::x, 0x0100);
    t.h.ram.w16(gun + slot::y, 0x0200);
    t.h.ram.w8(gun + slot::sprite_attr, 0x03);
    // The flashed shot step fires only while the drawn bit is set. The whole byte is written, so
    // the hit check bit starts clear and has to come from the set-up.
    t.h.ram.w8(gun + slot::flags, slot_flag::drawn);
}

// Adds a player without removing those placed before: the active mask is OR-ed. The address must
// be a multiple of 0x60 from player 1, for example 0xFEC680 gives number 1 and so mask bit 0x02.
void put_player(FamilyTest& t, uint32_t p, uint16_t x, uint16_t y) {
    t.h.ram.w8(players::active_players_mask,
               uint8_t(t.h.ram.r8(players::active_players_mask) | (1 << ((p - player_1) / 0x60))));
    // The type word is 4, 8 or 12 for players 1 to 3, so it is never 0, the value that a freed
    // slot holds.
    t.h.ram.w16(p, uint16_t(4 + 4 * ((p - player_1) / 0x60)));
    t.h.ram.w16(p + slot::x, x);
    t.h.ram.w16(p + slot::y, y);
}

// Mode byte 0x45 is mode 5 with bit 6 set. The dispatch must run mode 5, yet destruction must save
// 0x45 unmasked, because the wreck table is looked up with the full value.
TEST(MultiModeAimer, ModeBitsSixAndSevenAreIgnoredByTheDispatchButKeptInTheSavedMode) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 0x45, 200);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1) << "set-up a ran";
    EXPECT_EQ(t.h.ram.r8(gun + 0x32), 8);
    EXPECT_EQ(t.h.ram.r8(gun + 0x37), 0x0F);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3F), 0x08);
    // The hit timer counts up towards 0: 0xF8 allows eight frames, and the runner has already
    // counted one of them.
    EXPECT_EQ(t.h.ram.r8(gun + 0x34), 0xF9) << "0xF8, one frame counted";
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0600) << "the pose sprite";
    EXPECT_EQ(t.h.ram.r8(gun + slot::flags), 0x21);
    // From 0xF9 the timer would need seven more frames to reach 0. Writing 0 lets the next frame
    // deal with the hit at once.
    t.h.ram.w8(gun + 0x34, 0);
    uint32_t score = score_of_player_1();
    link_hitter(gun, 1, 10); // 200 - 10 = 190: bit 7 set
    t.frame();
    // Destruction follows from bit 7 of the result and not from a borrow: 190 is 0xBE, negative as
    // a signed byte, so a gun with plenty of points left is destroyed.
    EXPECT_EQ(t.h.ram.r8(gun + slot::hit_points), 190);
    EXPECT_EQ(t.h.ram.r8(gun + 0x39), 0x45);
    // The gun turns into its own wreck in the same slot: mode 12, phase 0, step 0, with hit checks
    // off so that the wreck is no longer a target.
    EXPECT_EQ(t.h.ram.r8(gun + 0x21), 12);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r8(gun + slot::flags) & slot_flag::hit_checks, 0);
    EXPECT_EQ(children(wreck_record), 1u);
    EXPECT_NE(score_of_player_1(), score);
    EXPECT_EQ(t.h.ram.r32(gun + slot::hit_partner), hitter) << "left set";
}

// Calls each set-up directly after planting old values in the flash code, shot count and hit
// partner, so the zeros checked below must come from the routine.
TEST(MultiModeAimer, TheThreeSetUpsArmTheGunWithTheirOwnValues) {
    AimerRom r;
    FamilyTest t(r);
    // The timers here are the raw loaded values, as no frame ticks them: 0xF8 gives 8 frames and
    // 0xEC gives 0x100 - 0xEC = 20.
    struct Case {
        uint32_t routine;
        uint8_t facing;
        uint16_t sprite;
        uint8_t attr, hit_timer, flash_attr, muzzle;
    } cases[] = {{0x02324E, 8, 0x02A4, 0x03, 0xF8, 0x0F, 0x08},
                 {0x0232A0, 4, 0x02A0, 0x03, 0xF8, 0x0F, 0x08},
                 {0x0232F2, 8, 0x0764, 0x1E, 0xEC, 0x15, 0x0C}};
    for (const Case& c : cases) {
        put_gun(t, 5);
        t.h.ram.w8(gun + slot::flags, 0x01);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w32(gun + slot::hit_partner, hitter);
        run(t, c.routine);
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + slot::flags), 0x21) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.facing) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), c.sprite) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + slot::sprite_attr), c.attr) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x34), c.hit_timer) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x37), c.flash_attr) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3F), c.muzzle) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0) << std::hex << c.routine;
        // Reads just the upper word of the partner's address. The hit test below uses the same
        // word to tell a cleared partner from a kept one.
        EXPECT_EQ(t.h.ram.r16(gun + slot::hit_partner), 0) << std::hex << c.routine;
    }
}

TEST(MultiModeAimer, EachGunModeRunsItsSetUpAimAndFirePhasesAndItsPoseSprite) {
    // Step 3 of each aim phase is its wait set-up, step 3 of each fire phase the wait by
    // difficulty (2 frames at difficulty 0).
    struct Case {
        // Each row names one mode routine with the three routines it should call, the tables it
        // should read them from and the values that prove it did. A wrong pairing leaves a step,
        // wait or sprite unchanged.
        uint32_t mode, phase_table, setup, aim, aim_table, fire, pose_table;
        uint8_t facing, hit_timer, aim_wait;
    } cases[] = {
        {0x022F76, 0x022FA6, 0x02324E, 0x023374, 0x0233A0, 0x02363E, 0x02416A, 8, 0xF9, 1},
        {0x02319A, 0x0231CA, 0x02324E, 0x0233B4, 0x0233E0, 0x02363E, 0x02416A, 8, 0xF9, 1},
        {0x022FEE, 0x02301E, 0x0232A0, 0x0233F4, 0x023420, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x023212, 0x023242, 0x0232A0, 0x023434, 0x023460, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x022FB2, 0x022FE2, 0x0232A0, 0x023474, 0x0234A0, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x0231D6, 0x023206, 0x0232A0, 0x0234F4, 0x023520, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x02302A, 0x02305A, 0x0232F2, 0x023474, 0x0234A0, 0x02369A, 0x024186, 8, 0xED, 1},
        {0x023066, 0x023096, 0x0232F2, 0x0234B4, 0x0234E0, 0x02369A, 0x024186, 8, 0xED, 3},
    };
    for (const Case& c : cases) {
        AimerRom r;
        // Each mode under test is installed as mode 1, so a single mode byte serves all rows.
        r.entry(mode_table, 1, c.mode);
        r.entry(c.phase_table, 0, c.setup);
        r.entry(c.phase_table, 1, c.aim);
        r.entry(c.phase_table, 2, c.fire);
        // The one aim phase with a wait of 3 has its own loader at 0x023B18. The others load 1
        // through 0x023B56.
        r.entry(c.aim_table, 3, c.aim_wait == 3 ? 0x023B18 : 0x023B56);
        // Both fire tables get the same step, since 0x02369A reads the table at 0x0236BC and the
        // other fire phases read 0x023682.
        r.entry(0x023682, 3, 0x023AF6);
        r.entry(0x0236BC, 3, 0x023AF6);
        // Two distinct words at poses 0 and 1 show both which pose table is read and that the
        // sprite follows the pose byte.
        r.rom.put16(c.pose_table, 0x0B00).put16(c.pose_table + 2, 0x0B01);
        FamilyTest t(r);
        put_gun(t, 1);
        t.h.ram.w8(difficulty_low, 0);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.facing) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r8(gun + 0x34), c.hit_timer) << std::hex << c.mode << " ticked once";
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0B00) << std::hex << c.mode;
        // The aim phase.
        t.h.ram.w8(gun + 0x3A, 3);
        // Starting at step 3 skips choosing, turning and checking, so no player is needed. Pose 1
        // should then select the second planted sprite.
        t.h.ram.w8(gun + 0x30, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.aim_wait) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 4) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0B01) << std::hex << c.mode;
        // The fire phase.
        t.h.ram.w8(gun + 0x38, 2);
        // The phase and step are set by hand because the aim phase was entered in its middle and
        // would not reach the fire phase by itself here.
        t.h.ram.w8(gun + 0x3A, 3);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), 2) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 4) << std::hex << c.mode;
    }
}

// Covers which hit classes count and where survival ends. 0x88 hurts but 0x08 and 0x87 do not, so
// neither bit 3 nor bit 7 alone lets a hit through.
TEST(MultiModeAimer, HitsByClassAndTheSignOfWhatIsLeft) {
    AimerRom r;
    struct Case {
        uint8_t hit_class, hit_points, damage;
        bool hurts, destroyed;
    } cases[] = {{0x00, 10, 1, false, false}, {0x08, 10, 1, false, false},
                 {0x87, 10, 1, false, false}, {0x88, 10, 1, true, false},
                 {0x01, 10, 10, true, false}, {0x01, 9, 10, true, true},
                 {0x01, 0x80, 1, true, false}, {0x01, 200, 10, true, true}};
    // A result of 0x00 to 0x7F survives: 10 - 10 = 0 does, and so does 0x80 - 1 = 0x7F. 9 - 10 =
    // 0xFF and 200 - 10 = 190 both have the sign bit set and destroy the gun.
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_gun(t, 5, c.hit_points);
        t.frame();
        t.h.ram.w8(gun + 0x34, 0);
        t.h.ram.w8(gun + 0x3A, 7); // an empty aim step
        link_hitter(gun, c.hit_class, c.damage);
        t.frame();
        uint8_t left = uint8_t(c.hit_points - (c.hurts ? c.damage : 0));
        EXPECT_EQ(t.h.ram.r8(gun + slot::hit_points), left) << int(c.hit_class);
        // A survived hit and a destroying hit lead to different states: the flash belongs to
        // survival alone, and a class that does not hurt causes neither.
        bool flashed = c.hurts && !c.destroyed;
        EXPECT_EQ(t.h.ram.r8(gun + 0x21), c.destroyed ? 12 : 5);
        EXPECT_EQ(t.h.ram.r8(gun + slot::sprite_attr), flashed ? 0x0F : 0x03);
        EXPECT_EQ(t.h.ram.r8(gun + 0x36), flashed ? 0x40 : 0);
        // A survived hit loads 0xFC, a timer of four frames, which is shorter than the one the
        // set-up loads.
        EXPECT_EQ(t.h.ram.r8(gun + 0x34), flashed ? 0xFC : 0);
        // The partner is cleared only by a survived hit. An ignored hit and a destroying one both
        // leave the link in place.
        EXPECT_EQ(t.h.ram.r16(gun + slot::hit_partner) != 0, !flashed);
        if (flashed) {
            t.frame(); // the flash lasts one frame
            EXPECT_EQ(t.h.ram.r8(gun + slot::sprite_attr), 0x03);
            EXPECT_EQ(t.h.ram.r8(gun + 0x36), 0);
        }
    }
}

TEST(MultiModeAimer, EverySurvivedHitAdvancesTheSharedPositionWhichWrapsOnlyAtExactlyTwelve) {
    AimerRom r;
    // The byte is increased first and then compared with 12 for equality: 11 becomes 12 and so 0,
    // but 12 becomes 13 and stays there. 255 reaches 0 through byte overflow, not through the
    // comparison.
    const uint8_t cases[][2] = {{11, 0}, {5, 6}, {12, 13}, {255, 0}, {0, 1}};
    for (const auto& c : cases) {
        FamilyTest t(r);
        // The default 50 points less 1 of damage leave 49, so the hit is a survived one, which is
        // what advances the position.
        put_gun(t, 5);
        t.frame();
        t.h.ram.w8(gun + 0x34, 0);
        t.h.ram.w8(gun + 0x3A, 7);
        t.h.ram.w8(group_hit_index, c[0]);
        link_hitter(gun, 1, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(group_hit_index), c[1]) << int(c[0]);
    }
}

// Each turn routine has its own arc: 0x0235C4 keeps facings 8 to 12 with pose = facing - 8, and
// 0x0235DE keeps 4 to 8 with pose = facing - 4. 0x0235F8 also uses facing - 4 but crosses those
// edges freely.
TEST(MultiModeAimer, TurnStepsMoveOneFacingAndClampToTheEdgeOfTheirArc) {
    AimerRom r;
    FamilyTest t(r);
    struct Case {
        uint32_t routine;
        uint8_t facing, target, turned, pose;
    } cases[] = {
        {0x0235C4, 12, 14, 12, 4},   // 13 clamped back
        {0x0235C4, 8, 3, 8, 0},      // 7 clamped back
        {0x0235C4, 12, 12, 12, 4},   // unchanged, still stored
        {0x0235C4, 3, 3, 3, 0xFB},   // far outside stays
        {0x0235C4, 9, 11, 10, 2},    //
        {0x0235DE, 8, 12, 8, 4},     // 9 clamped back
        {0x0235DE, 4, 0, 4, 0},      // 3 clamped back
        {0x0235F8, 1, 15, 2, 0xFE},  // counts up: 14 has a clear sign bit
        {0x0235F8, 15, 0, 14, 10},   // counts down
    };
    // The sign bit of target - facing gives the direction, so there is no shortest way round: 15
    // towards 0 gives 0xF1 and counts down to 14. Clamping catches just the value one past an
    // edge, which is why a facing of 3 stays 3 and its pose wraps to 0xFB.
    for (const Case& c : cases) {
        put_gun(t, 5);
        t.h.ram.w8(gun + 0x32, c.facing);
        t.h.ram.w8(gun + 0x46, c.target);
        t.h.ram.w8(gun + 0x3A, 1);
        run(t, c.routine);
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.turned) << int(c.facing) << "->" << int(c.target);
        EXPECT_EQ(t.h.ram.r8(gun + 0x30), c.pose) << int(c.facing) << "->" << int(c.target);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
        // The check: aligned ends the aim phase, otherwise back to step 1.
        run(t, 0x023612);
        // A clamped gun is not aligned with a target beyond its edge: 12 towards 14 is still 12,
        // so the check returns to the turn step.
        bool aligned = c.turned == c.target;
        // put_gun leaves the phase at 0, so a result of 2 shows that the check stores the fire
        // phase as a fixed value and does not add 1.
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), aligned ? 2 : 0);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), aligned ? 0 : 1);
    }
    // Pose 0xFB reads the sprite word at table + 0xF6.
    t.h.ram.w8(gun + 0x30, 0xFB);
    object_022F22_sprite_from_pose_a(gun);
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x06FB);
}

// With nobody to aim at, the link is cleared and the target comes from the mode's default facing.
// The step still advances, so the gun goes on to turn towards the default.
TEST(MultiModeAimer, RotationWithNoActivePlayerSetsTheDefaultFacingAndLeavesThePositionAround) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 5);
    t.h.ram.w8(players::active_players_mask, 0);
    t.h.ram.w32(gun + slot::link, player_2);
    // 0x33 is a marker: the heading byte must keep it, because without a player there is no
    // direction to store.
    t.h.ram.w8(gun + 0x45, 0x33);
    t.h.ram.w8(group_hit_index, 7);
    t.h.ram.w8(gun + 0x3A, 0);
    run(t, 0x02356C);
    EXPECT_EQ(t.h.ram.r32(gun + slot::link), 0u);
    EXPECT_EQ(t.h.ram.r8(gun + 0x46), 11);
    EXPECT_EQ(t.h.ram.r8(gun + 0x45), 0x33);
    EXPECT_EQ(t.h.ram.r8(group_hit_index), 7);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
}

// The search starts at the shared position, skips inactive players and facings outside the window,
// and leaves the position one past the player it takes. If none qualifies, the target is the
// default 11 and the position is back where it began, although the link still names the active
// player it looked at.
TEST(MultiModeAimer, RotationTakesTheFirstQualifyingPlayerFromTheSharedPosition) {
    struct Case {
        uint8_t low, high, start, index_after;
        uint32_t link;
        uint8_t target;
    } cases[] = {
        {6, 7, 3, 4, player_1, 6},   // position 3 names player 1, whose facing 6 qualifies
        {0, 6, 1, 1, player_1, 11},  // equal to the high bound: none; the last active stays
        {7, 9, 1, 1, player_1, 11},  // below the low bound: none
        {6, 7, 20, 22, player_1, 6}, // 20 reads position 8 (player 3), 21 position 9
    };
    for (const Case& c : cases) {
        AimerRom r;
        r.window(c.low, c.high);
        FamilyTest t(r);
        put_gun(t, 5);
        put_player(t, player_1, 0x0100, 0x0300);
        // A start beyond the table reads 12 lower. From 20 it reads position 8, player 3, who is
        // not active; then 21 reads position 9, player 1, who is taken. The stored 22 is not
        // reduced, since the wrap acts only at exactly 12.
        t.h.ram.w8(group_hit_index, c.start);
        run(t, 0x02356C);
        EXPECT_EQ(t.h.ram.r32(gun + slot::link), c.link) << int(c.start);
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.target) << int(c.start);
        EXPECT_EQ(t.h.ram.r8(group_hit_index), c.index_after) << int(c.start);
    }
}

// Sweep A accepts a facing of 12 but not 10. An accepted player sets just the target and leaves
// the turning to later steps; the fallback also moves the gun to the facing at once and sets bit 0
// of the flags, which the shot steps read.
TEST(MultiModeAimer, SweepTakesAnAcceptedPlayerInItsOrderOrFallsBackAndMarksTheAim) {
    struct Case {
        uint8_t facing_from_table;
        uint32_t link;
        uint8_t facing, flags;
    } cases[] = {{12, player_2, 9, 0}, {10, player_2, 10, 0x01}};
    for (const Case& c : cases) {
        AimerRom r;
        for (uint32_t i = 0; i < 32; ++i) r.rom.put8(sweep_a_facing_table + i, c.facing_from_table);
        FamilyTest t(r);
        put_gun(t, 7);
        put_player(t, player_2, 0x0100, 0x0300);
        // put_player only adds mask bits, so the mask is written whole to make sure that player 2
        // is the one active player.
        t.h.ram.w8(players::active_players_mask, 0x02); // player 1 is not in play
        // 9 differs from both table values, so a facing of 9 afterwards means the sweep left it
        // alone, and 10 means the fallback wrote it.
        t.h.ram.w8(gun + 0x32, 9);
        run(t, 0x023582);
        EXPECT_EQ(t.h.ram.r32(gun + slot::link), c.link) << int(c.facing_from_table);
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.facing_from_table);
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.facing);
        EXPECT_EQ(t.h.ram.r8(gun + 0x36), c.flags);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    }
}

// With three active players at the same spot and one facing for every angle, the link shows who is
// tried first: player 2 for sweep B and player 3 for sweep C. B accepts 8 and 4 but not 12, and C
// accepts 12 and 4 but not 10.
TEST(MultiModeAimer, SweepsBAndCTryThePlayersInTheirOwnOrderWithTheirOwnFacings) {
    constexpr uint32_t player_3 = 0xFEC6E0;
    struct Case {
        uint32_t routine, facing_table;
        uint8_t facing_from_table;
        uint32_t link; // 0: the fallback
    } cases[] = {{0x023598, 0x023FF4, 8, player_2},  {0x023598, 0x023FF4, 4, player_2},
                 {0x023598, 0x023FF4, 12, 0},        {0x0235AE, 0x024080, 12, player_3},
                 {0x0235AE, 0x024080, 4, player_3},  {0x0235AE, 0x024080, 10, 0}};
    for (const Case& c : cases) {
        AimerRom r;
        for (uint32_t i = 0; i < 32; ++i) r.rom.put8(c.facing_table + i, c.facing_from_table);
        FamilyTest t(r);
        put_gun(t, 7);
        put_player(t, player_1, 0x0100, 0x0300);
        put_player(t, player_2, 0x0100, 0x0300);
        put_player(t, player_3, 0x0100, 0x0300);
        t.h.ram.w8(gun + 0x32, 9);
        t.h.ram.w8(gun + 0x3A, 0);
        run(t, c.routine);
        bool fell_back = c.link == 0;
        if (!fell_back) {
            EXPECT_EQ(t.h.ram.r32(gun + slot::link), c.link) << std::hex << c.routine;
        }
        // The target takes the table's facing in both outcomes. What tells them apart is whether
        // the gun's own facing moved with it and whether flag bit 0 is set.
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.facing_from_table) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), fell_back ? c.facing_from_table : 9)
            << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x36), fell_back ? 0x01 : 0) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1) << std::hex << c.routine;
    }
}

// The burst keeps its normal timing after a fallback: shot steps and countdowns alternate, but
// each shot step sees flag bit 0 and moves on without firing. The end of the burst clears the bit,
// so the next one can fire.
TEST(MultiModeAimer, AfterASweepFallbackTheBurstFiresNothingUntilItsEnd) {
    AimerRom r;
    for (uint32_t i = 0; i < 32; ++i) r.rom.put8(sweep_a_facing_table + i, 10);
    FamilyTest t(r);
    put_gun(t, 7);
    put_player(t, player_1, 0x0100, 0x0300);
    t.frame(); // set-up
    t.h.ram.w8(gun + 0x34, 0);
    t.frame(); // the sweep falls back
    EXPECT_EQ(t.h.ram.r8(gun + 0x36) & 0x01, 0x01);
    EXPECT_EQ(t.h.ram.r8(gun + 0x32), 10);
    // The fallback has already set the facing to the target 10, so one turn and one check are
    // enough to reach the fire phase.
    t.frames(2); // turn, check
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 2);
    int frames = 0;
    // The limit of 20 frames stops the loop if the flag is never cleared. The test then fails on
    // the frame count instead of hanging.
    while ((t.h.ram.r8(gun + 0x36) & 0x01) != 0 && frames < 20) {
        t.frame();
        ++frames;
        EXPECT_EQ(children(shot_record), 0u);
    }
    EXPECT_EQ(frames, 7) << "start, then three shots and three countdowns";
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 3);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 6);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
    EXPECT_EQ(sounds(0x46), 0u);
}

TEST(MultiModeAimer, AShotStepFiresWithFlashAndSoundAtTheOffsetOfTheFacing) {
    AimerRom r;
    // Each facing has two offset words, x then y, so facing 8 starts 32 bytes in. 5 and 0xFFF0,
    // which is -16, move the shot from (0x100, 0x200) to (0x105, 0x1F0).
    r.rom.put16(0x0243DC + 4 * 8, 5).put16(0x0243DC + 4 * 8 + 2, 0xFFF0);
    FamilyTest t(r);
    put_gun(t, 5);
    t.h.ram.w8(gun + 0x32, 8);
    t.h.ram.w8(gun + 0x45, 0x81);
    t.h.ram.w8(gun + 0x3C, 2);
    t.h.ram.w8(gun + 0x3A, 1);
    t.h.ram.w16(gun + slot::sprite_code, 0x0600);
    run(t, 0x0237D4);
    uint32_t s = child_of(shot_record);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(t.h.ram.r16(s + slot::x), 0x0105);
    EXPECT_EQ(t.h.ram.r16(s + slot::y), 0x01F0);
    // The shot inherits the gun's facing, its heading from 0x45 and the number of shots left in
    // the burst.
    EXPECT_EQ(t.h.ram.r8(s + 0x32), 8);
    EXPECT_EQ(t.h.ram.r8(s + slot::heading), 0x81);
    EXPECT_EQ(t.h.ram.r8(s + 0x3C), 2);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0x0609);
    EXPECT_EQ(sounds(0x46), 1u);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 1);
    // Not drawn: nothing but the count, and the step runs again.
    t.h.ram.w8(gun + slot::flags, 0x20);
    // The shot step counts before it tests the drawn bit, so the count rises to 2 while the step
    // stays at 2 and no second shot appears.
    run(t, 0x0237D4);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 2);
    EXPECT_EQ(children(shot_record), 1u);
}

TEST(MultiModeAimer, APlainShotTakesTheOffsetsBAndALinkedShotTheGunsPlaceAndTarget) {
    constexpr uint16_t linked_record = 0x3370;
    AimerRom r;
    r.rom.put16(0x02441C + 4 * 8, 0xFFFA).put16(0x02441C + 4 * 8 + 2, 0x0011);
    // The other offset table holds 0x40 in both words as a trap: reading it would put the plain
    // shot at (0x140, 0x240) instead of (0x0FA, 0x211).
    r.rom.put16(0x0243DC + 4 * 8, 0x0040).put16(0x0243DC + 4 * 8 + 2, 0x0040);
    r.record(linked_record);
    FamilyTest t(r);
    struct Case {
        uint32_t routine;
        uint16_t record, x, y;
        bool linked;
    } cases[] = {{0x02382A, shot_record, 0x00FA, 0x0211, false},
                 {0x023864, linked_record, 0x0100, 0x0200, true}};
    // The plain shot copies facing, heading and shots left and has no link. The linked shot does
    // the reverse: it starts at the gun's own position, receives the gun's target as its link and
    // leaves those three fields at 0.
    for (const Case& c : cases) {
        put_gun(t, 5);
        t.h.ram.w8(gun + 0x32, 8);
        t.h.ram.w8(gun + 0x45, 0x81);
        t.h.ram.w8(gun + 0x3C, 2);
        t.h.ram.w8(gun + 0x3A, 1);
        t.h.ram.w32(gun + slot::link, player_2);
        t.h.ram.w16(gun + slot::sprite_code, 0x0600);
        run(t, c.routine);
        uint32_t s = child_of(c.record);
        ASSERT_NE(s, 0u) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(s + slot::x), c.x) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(s + slot::y), c.y) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(s + 0x32), c.linked ? 0 : 8) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(s + slot::heading), c.linked ? 0 : 0x81) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(s + 0x3C), c.linked ? 0 : 2) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r32(s + slot::link), c.linked ? player_2 : 0u) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0) << "only the flashed shot counts";
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0) << "no muzzle flash";
        EXPECT_EQ(sounds(0x46), 0u) << "no sound";
        // With the aim flags saying stop: the next step and no shot.
        t.h.ram.w8(gun + 0x36, 0x01);
        // Flag bit 0 is the same one that a sweep fallback sets. The step must still advance, or
        // the burst would never reach its countdown.
        run(t, c.routine);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 3);
        EXPECT_EQ(children(c.record), 1u);
        // A type word of 0 empties the child's slot, so the next case starts without an old shot.
        t.h.ram.w16(s, 0);
    }
}

// The sprite is chosen after the step routine has run, from the step it leaves behind: a routine
// that goes from step 3 to 4 shows 0x0704. A routine that does not belong to this phase is
// skipped, so step 3 remains and 0x0703 is shown.
TEST(MultiModeAimer, TheLinkedFirePhaseRunsItsStepsThenShowsTheSpriteOfTheStep) {
    constexpr uint32_t fire_table = 0x0236FA, step_sprites = 0x023758;
    struct Case {
        uint32_t routine;
        uint8_t step_after, phase_after, wait_after;
    } cases[] = {{0x0237C0, 1, 2, 9},  // step 1
                 {0x023B82, 4, 2, 5},  // a wait of 5
                 {0x023B98, 3, 2, 8},  // the wait counted
                 {0x023BD8, 0, 3, 9},  // the next phase from step 0
                 {0x023AF6, 3, 2, 9}}; // not one of its steps: only the sprite
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(fire_table, 3, c.routine);
        // Each step gets its own word, 0x0700 plus the step, so the sprite alone tells which step
        // was used for the lookup.
        for (uint16_t n = 0; n < 8; ++n) r.rom.put16(step_sprites + 2 * n, uint16_t(0x0700 + n));
        FamilyTest t(r);
        put_gun(t, 9);
        t.h.ram.w8(gun + 0x38, 2);
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x31, 9);
        run(t, 0x0236D4);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.step_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), c.phase_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.wait_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0700 + c.step_after)
            << std::hex << c.routine;
    }
}

// The clearing of the shot count and flash comes before the choice of step and does not depend on
// it, so it also happens for 0x023B56, which this phase does not run.
TEST(MultiModeAimer, TheSpawnerBoundAimPhaseClearsShotsAndFlashAndRunsOnlyItsOwnSteps) {
    struct Case {
        uint32_t routine;
        uint8_t step_after, phase_after;
    } cases[] = {{0x023626, 0, 2}, {0x023B2E, 0, 1}, {0x023B56, 1, 1}};
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(0x023560, 1, c.routine);
        FamilyTest t(r);
        put_gun(t, 9);
        t.h.ram.w8(gun + 0x38, 1);
        t.h.ram.w8(gun + 0x3A, 1);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w8(gun + 0x46, 0); // 0x023B2E sends a target facing of 0 back to step 0
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        run(t, 0x023534);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.step_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), c.phase_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0);
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
    }
}

// 0x023776 loads difficulty + 3 shots and clears the shot count, while 0x02379E loads difficulty +
// 1 and keeps it. The sum is a byte: 0xFD + 3 = 0x100 is stored as 0.
TEST(MultiModeAimer, BurstsOfDifficultyPlusThreeOrPlusOneAndACountOfZeroGives255) {
    AimerRom r;
    FamilyTest t(r);
    struct Case {
        uint32_t start;
        uint8_t difficulty, count;
    } cases[] = {{0x023776, 0, 3}, {0x02379E, 0, 1}, {0x023776, 2, 5},
                 {0x023776, 0xFD, 0}, {0x02379E, 0xFF, 0}};
    for (const Case& c : cases) {
        put_gun(t, 5);
        t.h.ram.w8(gun + 0x3D, 9);
        t.h.ram.w8(difficulty_low, c.difficulty);
        run(t, c.start);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3C), c.count) << int(c.difficulty);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), c.start == 0x023776 ? 0 : 9);
    }
    // The countdown: 0 wraps to 255 and the burst goes on; 1 ends it at once.
    t.h.ram.w8(gun + 0x3A, 2);
    // This depends on the loop's last case having left the shot counter at 0. The countdown
    // subtracts before testing, so 0 becomes 255 and the burst returns to the shot step.
    run(t, 0x02389E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3C), 255);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    t.h.ram.w8(gun + 0x3C, 1);
    t.h.ram.w8(gun + 0x3A, 2);
    t.h.ram.w8(gun + 0x36, 0x41);
    t.h.ram.w16(gun + slot::flash_code, 0x0609);
    run(t, 0x02389E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3C), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 3);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 6);
    // The end of the burst clears bit 0 alone. Bit 0x40 belongs to the hit flash and must survive,
    // as both share this byte.
    EXPECT_EQ(t.h.ram.r8(gun + 0x36), 0x40);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
}

TEST(MultiModeAimer, WaitByDifficultyAndTheWaitSteps) {
    AimerRom r;
    FamilyTest t(r);
    // The wait falls by one for every two levels of difficulty: 2 - difficulty / 2, so 3 gives 2 -
    // 1 = 1 and 5 gives 0.
    const uint8_t loads[][2] = {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}};
    for (const auto& c : loads) {
        put_gun(t, 5);
        t.h.ram.w8(difficulty_low, c[0]);
        run(t, 0x023AF6);
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c[1]) << int(c[0]);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    }
    // A loaded 0 runs 256 frames of the wait step.
    for (int i = 0; i < 255; ++i) run(t, 0x023B98);
    // The last load above left a wait of 0 and step 1. The wait step subtracts first, so 0 becomes
    // 255, and after 255 calls the wait stands at 1; the next call ends it.
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    run(t, 0x023B98);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
    // The wait with a target facing of 0 starts the aim phase over, the wait untouched.
    t.h.ram.w8(gun + 0x46, 0);
    t.h.ram.w8(gun + 0x31, 9);
    run(t, 0x023B2E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 9);
    t.h.ram.w8(gun + 0x46, 4);
    // With a target facing other than 0, the routine loads a fixed wait of 2. The difficulty is
    // still 5 from the loop, which would have given 0, so this wait does not come from it.
    run(t, 0x023B2E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 2);
    t.h.ram.w8(gun + 0x31, 1);
    // The last wait of the fire phase counts 1 down to 0 and returns to phase 1, step 0, where the
    // gun chooses a target again.
    run(t, 0x023BB4);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
}

TEST(MultiModeAimer, EachFirePhaseRunsOnlyItsOwnStepsFromItsOwnTable) {
    // Step 3 of a fire phase is the wait set-up by difficulty (2 frames at difficulty 0);
    // the wait of 5 frames is a routine of neither fire phase.
    struct Case {
        uint32_t address, table, routine;
        bool runs;
    } cases[] = {{0x02363E, 0x023682, 0x023AF6, true},  {0x023660, 0x023682, 0x023AF6, true},
                 {0x02369A, 0x0236BC, 0x023AF6, true},  {0x02363E, 0x023682, 0x023B82, false},
                 {0x02369A, 0x0236BC, 0x023B82, false}};
    for (const Case& c : cases) {
        AimerRom r;
        // Both tables first get a routine that neither phase runs, and then the case's own table
        // gets the routine under test. A phase that read the other table would leave the wait at
        // 9.
        r.entry(0x023682, 3, 0x023B82);
        r.entry(0x0236BC, 3, 0x023B82);
        r.entry(c.table, 3, c.routine);
        FamilyTest t(r);
        put_gun(t, 5);
        t.h.ram.w8(difficulty_low, 0);
        t.h.ram.w8(gun + 0x31, 9);
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        run(t, c.address);
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.runs ? 2 : 9) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.runs ? 4 : 3) << std::hex << c.address;
        // The planted count and flash stay as they were, in contrast to the aim phases, which
        // clear both before their step.
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 4) << "the fire phase writes no field";
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0x0609);
    }
}

TEST(MultiModeAimer, EveryAimPhaseClearsTheShotsAndFlashThenRunsOnlyItsOwnSteps) {
    // Step 3 of each aim phase is its wait set-up: a wait of 1 frame, or of 3 for 0x0234B4. The
    // wait of 5 frames is a routine of none of them.
    struct Case {
        uint32_t address, table, routine;
        uint8_t wait;
    } cases[] = {{0x023374, 0x0233A0, 0x023B56, 1}, {0x0233B4, 0x0233E0, 0x023B56, 1},
                 {0x0233F4, 0x023420, 0x023B56, 1}, {0x023434, 0x023460, 0x023B56, 1},
                 {0x023474, 0x0234A0, 0x023B56, 1}, {0x0234B4, 0x0234E0, 0x023B18, 3},
                 {0x0234F4, 0x023520, 0x023B56, 1}, {0x023374, 0x0233A0, 0x023B82, 9},
                 {0x0234B4, 0x0234E0, 0x023B82, 9}};
    for (const Case& c : cases) {
        AimerRom r;
        // The seven aim step tables lie 0x40 bytes apart, from 0x0233A0 to 0x023520. Each gets the
        // foreign routine first, so only a phase that reads its own table finds the right step.
        for (uint32_t table = 0x0233A0; table <= 0x023520; table += 0x40)
            r.entry(table, 3, 0x023B82);
        r.entry(c.table, 3, c.routine);
        FamilyTest t(r);
        put_gun(t, 5);
        t.h.ram.w8(gun + 0x31, 9);
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        run(t, c.address);
        // The expected clearing below is the same for both outcomes, since it comes before the
        // step is chosen. Only the wait and the step depend on whether the routine ran.
        bool runs = c.routine != 0x023B82;
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.wait) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), runs ? 4 : 3) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0) << std::hex << c.address;
    }
}

// The full life of the wreck is 31 frames: 1 to start, 16 of glide, 1 to stop, 12 of waiting and 1
// to free the slot.
TEST(MultiModeAimer, TheWreckGlidesSixteenFramesBlinksWaitsTwelveAndIsFreed) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 12);
    // The gun is put directly into mode 12, so the test has to supply the saved mode that a
    // destroying hit would have stored.
    t.h.ram.w8(gun + 0x39, 0x45);
    t.h.ram.w8(gun + 0x10, 0x01);
    t.h.ram.w16(gun + slot::flash_code, 0x0609);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0371);
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_x), 0x00020000u);
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_y), 0x00020000u);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
    t.frames(15);
    EXPECT_EQ(t.h.ram.r8(gun + 0x10), 0x01) << "not blinking yet";
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x10), 0x21) << "blinks from the 16th glide frame";
    t.frame();
    // The stop has a frame of its own: it clears both velocities and loads 12, and the counting
    // begins in the next frame.
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_y), 0u);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 12);
    t.frames(12);
    EXPECT_NE(t.h.ram.r16(gun), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 4);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
}

// The three wrecks differ in sprite and sideways speed: A has 0x00020000, B has 0, and C has
// 0xFFFE0000, the negative of A's. The vertical speed, the glide of 16 frames and the later steps
// are the same for all three.
TEST(MultiModeAimer, TheThreeWrecksStartTheirOwnGlideFromTheirOwnStepTables) {
    // Saved mode 0x47 names wreck B, 0x48 wreck C; step 0 of each table names its start. A start
    // of another wreck in the table is none of its steps: nothing happens.
    struct Case {
        uint8_t saved_mode;
        uint32_t step_table, start;
        uint16_t sprite;
        uint32_t vel_x;
        bool starts;
    } cases[] = {{0x45, 0x023954, 0x0239D4, 0x0371, 0x00020000, true},
                 {0x47, 0x02398A, 0x023A00, 0x0370, 0, true},
                 {0x48, 0x0239C0, 0x023A2C, 0x0377, 0xFFFE0000, true},
                 {0x47, 0x02398A, 0x0239D4, 0, 0, false},
                 {0x48, 0x0239C0, 0x023A00, 0, 0, false}};
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(wreck_table, 0x47, 0x023968);
        r.entry(wreck_table, 0x48, 0x02399E);
        const uint32_t rest[] = {0x023A58, 0x023A76, 0x023A98, 0x023AB0};
        // B and C get the same four later steps as wreck A, moved up by one entry because step 0
        // is left for the start under test.
        for (uint32_t i = 0; i < 4; ++i) {
            r.entry(0x02398A, i + 1, rest[i]);
            r.entry(0x0239C0, i + 1, rest[i]);
        }
        r.entry(c.step_table, 0, c.start);
        FamilyTest t(r);
        put_gun(t, 12);
        t.h.ram.w8(gun + 0x39, c.saved_mode);
        t.h.ram.w8(gun + 0x3D, 3);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        t.frame();
        // The shot count and the flash are cleared even if the start is refused, so this belongs
        // to the destruction mode and not to the start routine.
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0);
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), c.sprite) << int(c.saved_mode);
        EXPECT_EQ(t.h.ram.r32(gun + slot::vel_x), c.vel_x) << int(c.saved_mode);
        EXPECT_EQ(t.h.ram.r32(gun + slot::vel_y), c.starts ? 0x00020000u : 0u);
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.starts ? 16 : 0) << int(c.saved_mode);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.starts ? 1 : 0) << int(c.saved_mode);
        // A refused start leaves the step at 0 with no wait loaded, so there is no glide to
        // follow.
        if (!c.starts) continue;
        // The rest of the wreck: 16 glide frames, the stop, 12 frames and the removal.
        t.frames(16);
        EXPECT_EQ(t.h.ram.r8(gun + 0x10) & 0x20, 0x20) << int(c.saved_mode);
        // These 13 frames are the stop and its 12 waiting frames. The slot must still be in use
        // here and be freed by the next one.
        t.frames(13);
        EXPECT_EQ(t.h.ram.r16(gun), aimer_type) << int(c.saved_mode);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(gun), 0) << int(c.saved_mode);
    }
}

TEST(MultiModeAimer, ASavedModeWithNoWreckStaysAndOneThatCountsASpawnerChildGoesAtOnce) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 12);
    t.h.ram.w8(gun + 0x39, 0x46);
    // 40 frames are longer than the 31 a wreck lasts, so a gun still present here is not just
    // waiting for its removal.
    t.frames(40);
    EXPECT_EQ(t.h.ram.r16(gun), aimer_type) << "stays";
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0);
    put_gun(t, 12);
    t.h.ram.w8(gun + 0x39, 0x44);
    t.h.ram.w16(spawner_child_count, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
    // The spawner's count goes from 1 to 2 in the same frame that frees the gun, with no glide
    // between.
    EXPECT_EQ(t.h.ram.r16(spawner_child_count), 2);
}

TEST(MultiModeAimer, TheSecondSpawnerBoundModeWaits29FramesAndEndsWithTheSpawner) {
    // Mode 10 names 0x0230DE: phase 0 sets the delay of 29, phase 1 counts it, phase 2 is the
    // set-up. Its table's other entries are the first mode's delay of 33, not one of its own.
    AimerRom r;
    // The mode's own phases stand at 0 to 2 and 4. The foreign delay routine is placed at 3, where
    // the test can jump to it.
    r.entry(mode_table, 10, 0x0230DE);
    r.entry(0x023102, 0, 0x023184);
    r.entry(0x023102, 1, 0x02316A);
    r.entry(0x023102, 2, 0x02334A);
    r.entry(0x023102, 3, 0x023154);
    r.entry(0x023102, 4, 0x02311A);
    FamilyTest t(r);
    put_gun(t, 10, 3);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 29);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    // The first frame only loads the 29, so the counting takes 29 further frames: after 28 the
    // phase is still 1, and the next frame moves it to 2.
    t.frames(28);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 2);
    t.frame(); // the set-up phase
    // The set-up stores phase 1 instead of adding 1, so the phase goes from 2 back to 1.
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3F), 0x1C);
    t.h.ram.w8(gun + 0x38, 3);
    // A marker of 7 would turn into 33 if the foreign delay routine ran.
    t.h.ram.w8(gun + 0x31, 7);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 7) << "the delay of 33 is not one of its phases";
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 3);
    EXPECT_EQ(t.h.ram.r16(gun), aimer_type);
    // Phase 4 restarts the cycle at phase 1, step 0.
    t.h.ram.w8(gun + 0x38, 4);
    t.h.ram.w8(gun + 0x3A, 5);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
    t.h.ram.w16(spawner_destroyed_flag, 0xFFFF);
    // The flag ends the gun whatever phase it is in: the slot is freed and a wreck object is
    // created, without a hit or a change to mode 12.
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
    EXPECT_EQ(children(wreck_record), 1u);
    t.h.ram.w16(spawner_destroyed_flag, 0);
}

// The flag is looked at after the phase routine, so even a gun that ends in its first frame has
// loaded its delay of 33. That byte can still be read afterwards because freeing the slot leaves
// it in place.
TEST(MultiModeAimer, ASpawnerBoundGunEndsInTheFrameItSeesTheFlagAndTakesNoHits) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 9, 3);
    t.h.ram.w16(spawner_destroyed_flag, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 33) << "its phase routine ran first";
    EXPECT_EQ(children(wreck_record), 1u);
    // Without the flag: the delay counts 33 frames and hits change nothing.
    t.h.ram.w16(spawner_destroyed_flag, 0);
    put_gun(t, 9, 3);
    // 10 damage against 3 points would give 0xF9 and destroy an ordinary gun. Here the points stay
    // at 3 and the partner stays linked, so the hit was not processed at all.
    link_hitter(gun, 1, 10);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    // The first frame loaded the delay, so after 32 more the count is one short. The 33rd moves
    // the gun to the set-up phase.
    t.frames(32);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 2);
    EXPECT_EQ(t.h.ram.r8(gun + slot::hit_points), 3);
    EXPECT_EQ(t.h.ram.r32(gun + slot::hit_partner), hitter);
    t.frame(); // the set-up phase
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x32), 8);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3F), 0x1C);
}

} // namespace
