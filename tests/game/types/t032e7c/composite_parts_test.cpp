// The composite boss parts on the master: the hit part's set-up, frame, step table and cue
// scripts (state 56 going on with entry 2 of the sounding loop, the loop's count and wrap), the
// anchor's chain heads and sprite, the side parts' sprites and shots, and the break-away of all
// parts and segments, which frees one in the frame its count reaches 0xE0.
#include <string>

#include "tests/game/types/t032e7c/composite_fixture.h"

using namespace composite_test;

namespace {

constexpr uint32_t state = 0x30;
constexpr uint32_t timer = 0x32;
constexpr uint32_t script_pos = 0x33;
constexpr uint32_t cue = 0x34;
constexpr uint32_t pose = 0x36;
constexpr uint32_t repeats = 0x37;
constexpr uint32_t count = 0x48;
constexpr uint32_t direction = 0x49;
constexpr uint32_t base_x = 0x4A;
constexpr uint32_t base_y = 0x4C;
constexpr uint32_t side = 0x4E;
constexpr uint32_t part_flags = 0x4F;
constexpr uint32_t anim_timer = 0x51;
constexpr uint32_t master_flags = 0x57;

constexpr uint32_t anchor = 0xFEE240;
constexpr uint32_t side_part = 0xFEE2A0;
constexpr uint32_t speeds = 0x0A5000;

// Clears the sound hook after each test.
class CompositeBossHitPart : public BoardHooksTest {};

// The hit part's sprite rows for the levels 6-12 (poses 0-6), the idle offsets and the step
// table; the anchor's sprites by level.
struct Parts {
    SyntheticRom rom;
    explicit Parts(uint16_t pool = 8) {
        put_group_children(rom, pool);
        put_sound_table(rom);
        for (uint32_t s = 6; s <= 12; s += 2)
            for (uint32_t p = 0; p <= 6; p += 2)
                rom.put16(0x036D2A + 4 * s + p, uint16_t(0x1000 + 0x10 * s + p));
        rom.put16(0x0368C8, 0x100).put16(0x0368CA, 0x200).put16(0x0368CC, 0x300);
        for (uint32_t s = 4; s <= 12; s += 2)
            rom.put16(0x036F00 + s, uint16_t(0x5B0 + s));
    }
    // A cue script of words at `address`.
    void script(uint32_t address, std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            rom.put16(address, w);
            address += 2;
        }
    }
};

void run_part(int frames = 1) {
    step<composite_boss_part_0368CE_update>(hit_part, frames);
}

// The master alive at (0x800, 0x700) on level `level`, the hit part in `s`.
void place_parts(RamView ram, uint16_t s, uint8_t level = 8) {
    place_group(ram);
    ram.w8(master_slot + slot::hit_points, 40);
    ram.w16(master_slot + slot::x, 0x800);
    ram.w16(master_slot + slot::y, 0x700);
    ram.w8(master_slot + slot::sprite_attr, 0x20);
    ram.w8(composite_boss_step, level);
    ram.w16(hit_part + state, s);
    ram.w8(hit_part + slot::flags, 0xFF);
}

TEST_F(CompositeBossHitPart, SetUpSpawnsBothSidePartsAndPublishesItself) {
    for (uint16_t pool : {8, 1}) {
        Parts p(pool);
        RoutineHarness h(p.rom);
        place_parts(h.ram, 0);
        h.ram.w32(composite_boss_hit_part_obj, 0);
        run_part();
        std::string at = "pool " + std::to_string(pool);
        ASSERT_EQ(children(pool, 0x2C90), pool == 8 ? 2u : 1u) << at;
        EXPECT_EQ(h.ram.r8(pool_slot(0) + side), 0x00) << at;
        if (pool == 8) {
            EXPECT_EQ(h.ram.r8(pool_slot(1) + side), 0xFF);
        }
        EXPECT_EQ(h.ram.r32(composite_boss_hit_part_obj), hit_part) << at;
        EXPECT_EQ(h.ram.r16(hit_part + state), 4) << at;
        EXPECT_EQ(h.ram.r8(hit_part + slot::sprite_attr), 0x6E) << at << ": bit 6 for this frame";
        EXPECT_EQ(h.ram.r8(hit_part + slot::flags), 0xFF) << at << ": it takes the hits";
    }
}

// The handler's frame: colour and flash from the master, the sprite by pose and level (+15 in
// the last phase), position and draw key.
TEST_F(CompositeBossHitPart, TheFrameFollowsTheMastersColourPoseLevelAndPosition) {
    struct Case {
        uint8_t master_attr, master_bits, level, pose;
        uint8_t attr;
        uint16_t code;
    };
    const Case cases[] = {
        {0x20, 0x00, 8, 2, 0x2E, 0x1082},
        {0x6F, 0x01, 8, 2, 0x60, 0x1082},
        {0x47, 0x02, 12, 6, 0x4E, 0x10C6 + 15},
        {0x31, 0x03, 6, 4, 0x30, 0x1064 + 15},
    };
    for (const Case& c : cases) {
        Parts p;
        RoutineHarness h(p.rom);
        place_parts(h.ram, 4, c.level);
        h.ram.w8(master_slot + slot::sprite_attr, c.master_attr);
        h.ram.w8(master_slot + master_flags, c.master_bits);
        h.ram.w8(hit_part + pose, c.pose);
        h.ram.w8(hit_part + anim_timer, 2);
        run_part();
        std::string at = std::to_string(c.master_attr) + "/" + std::to_string(c.master_bits);
        EXPECT_EQ(h.ram.r8(hit_part + slot::sprite_attr), c.attr) << at;
        EXPECT_EQ(h.ram.r16(hit_part + slot::sprite_code), c.code) << at;
        EXPECT_EQ(h.ram.r16(hit_part + slot::x), 0x800) << at;
        EXPECT_EQ(h.ram.r16(hit_part + slot::y), 0x700) << at;
        EXPECT_EQ(h.ram.r16(hit_part + slot::draw_key), 0x703 | ((c.master_attr & 0x60) << 8))
            << at;
        EXPECT_EQ(h.ram.r8(hit_part + anim_timer), 2) << at << ": the idle clock rests with a pose";
    }
}

TEST_F(CompositeBossHitPart, TheIdleFramesChangeEveryFourFrames) {
    Parts p;
    RoutineHarness h(p.rom);
    place_parts(h.ram, 4);
    std::vector<uint16_t> codes;
    for (int f = 0; f < 14; ++f) {
        run_part();
        codes.push_back(uint16_t(h.ram.r16(hit_part + slot::sprite_code) - 0x1080));
    }
    const std::vector<uint16_t> expected = {0x100, 0x200, 0x200, 0x200, 0x200, 0x300, 0x300,
                                            0x300, 0x300, 0x100, 0x100, 0x100, 0x100, 0x200};
    EXPECT_EQ(codes, expected);
}

// The step table is read only in a frame with the new-step bit, and a 0 entry keeps the state.
TEST_F(CompositeBossHitPart, ANewStepLoadsTheStateFromTheTableUnlessItsEntryIsZero) {
    struct Case {
        uint8_t flags;
        uint16_t index, entry, after;
    };
    const Case cases[] = {{0x01, 6, 92, 96}, {0x81, 4, 0, 4}, {0x00, 6, 92, 4}, {0x80, 6, 92, 4}};
    for (const Case& c : cases) {
        Parts p;
        p.rom.put16(0x036D62 + c.index, c.entry);
        RoutineHarness h(p.rom);
        place_parts(h.ram, 4);
        h.ram.w8(composite_boss_flags, c.flags);
        h.ram.w16(composite_boss_step_index, c.index);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + state), c.after) << int(c.flags) << "/" << c.index;
    }
}

// State 52 starts the sounding loop at its entry 0, state 56 at entry 2; their entries come
// every 4 frames, the loop's every 9.
TEST_F(CompositeBossHitPart, State56GoesOnWithEntryTwoOfTheLoopAnd52WithEntryZero) {
    struct Case {
        uint16_t from, cue_after, end_frame;
        uint8_t pose_after;
    };
    const Case cases[] = {{52, 0x11, 9, 2}, {56, 0x33, 9, 4}};
    for (const Case& c : cases) {
        Parts p;
        p.script(0x036D72, {0x0005, 0x8A07, 0x0000}); // plain, marked
        p.script(0x036D7A, {0x0005, 0x0006, 0x0000});
        p.script(0x036D82, {0x0211, 0x0322, 0x0433, 0x0544, 0x0000});
        RoutineHarness h(p.rom);
        start_game(h.ram);
        place_parts(h.ram, c.from);
        h.ram.w8(hit_part + repeats, 7);
        std::string at = "from " + std::to_string(c.from);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + cue), 5) << at;
        EXPECT_EQ(h.ram.r8(hit_part + pose), 0) << at;
        run_part(4);
        EXPECT_EQ(h.ram.r16(hit_part + cue), c.from == 52 ? 7 : 6) << at << ": the second entry";
        EXPECT_EQ(h.ram.r8(hit_part + pose), c.from == 52 ? 0x0A : 0) << at;
        run_part(3);
        EXPECT_EQ(h.ram.r16(hit_part + state), c.from) << at;
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + state), 60) << at << ": the end in frame " << c.end_frame;
        EXPECT_EQ(h.ram.r8(hit_part + script_pos), c.from == 52 ? 0 : 4) << at;
        run_part(3);
        EXPECT_TRUE(sounds().empty()) << at;
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + cue), c.cue_after) << at;
        EXPECT_EQ(h.ram.r8(hit_part + pose), c.pose_after) << at;
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x58}) << at;
    }
}

// The loop plays repeats + 1 plain entries, each with sound 0x58; marked entries are silent
// and uncounted and take their pose only at the levels 4 and 12; the end word restarts at
// entry 0 in the same frame.
TEST_F(CompositeBossHitPart, TheSoundingLoopCountsItsPlainEntriesAndWraps) {
    Parts p;
    p.script(0x036D82, {0x0211, 0x8A55, 0x0000});
    RoutineHarness h(p.rom);
    start_game(h.ram);
    place_parts(h.ram, 60);
    h.ram.w8(hit_part + repeats, 2);
    run_part(); // frame 1: entry 0
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x11);
    EXPECT_EQ(h.ram.r8(hit_part + pose), 2);
    run_part(9); // frame 10: the marked entry at level 8
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x8055);
    EXPECT_EQ(h.ram.r8(hit_part + pose), 0);
    EXPECT_EQ(h.ram.r8(hit_part + repeats), 1);
    run_part(9); // frame 19: the end word, then entry 0 at once
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x11);
    EXPECT_EQ(h.ram.r8(hit_part + script_pos), 2);
    EXPECT_EQ(h.ram.r8(hit_part + repeats), 0);
    EXPECT_EQ(h.ram.r16(hit_part + state), 60);
    h.ram.w8(composite_boss_step, 12);
    run_part(9); // frame 28: marked at level 12 takes its pose
    EXPECT_EQ(h.ram.r8(hit_part + pose), 0x0A);
    run_part(8);
    EXPECT_EQ(h.ram.r16(hit_part + state), 60);
    run_part(); // frame 37: the wrap's entry 0, the third plain entry: the loop ends
    EXPECT_EQ(h.ram.r16(hit_part + state), 64);
    EXPECT_EQ(h.ram.r8(hit_part + script_pos), 0);
    EXPECT_EQ(h.ram.r8(hit_part + repeats), 0xFF) << "the count wrapped";
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x58, 0x58, 0x58}));
}

TEST_F(CompositeBossHitPart, MarkedLoopEntriesTakeTheirPoseOnlyAtTheSideLevels) {
    for (uint8_t level : {4, 6, 8, 10, 12}) {
        Parts p;
        p.script(0x036D82, {0x8C21, 0x0000});
        RoutineHarness h(p.rom);
        place_parts(h.ram, 60, level);
        h.ram.w8(hit_part + pose, 6);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + cue), 0x8021) << int(level);
        EXPECT_EQ(h.ram.r8(hit_part + pose), level == 4 || level == 12 ? 0x0C : 0) << int(level);
    }
}

// A looping script whose entry 0 is its end never ends: nothing is applied or counted.
TEST_F(CompositeBossHitPart, ALoopWhoseFirstEntryIsTheEndStaysForEver) {
    for (uint16_t s : {60, 88}) {
        Parts p;
        RoutineHarness h(p.rom);
        start_game(h.ram);
        place_parts(h.ram, s);
        h.ram.w16(hit_part + cue, 0x1234);
        h.ram.w8(hit_part + repeats, 0);
        run_part(100);
        EXPECT_EQ(h.ram.r16(hit_part + state), s);
        EXPECT_EQ(h.ram.r16(hit_part + cue), 0x1234) << s;
        EXPECT_EQ(h.ram.r8(hit_part + script_pos), 0) << s;
        EXPECT_EQ(h.ram.r8(hit_part + repeats), 0) << s;
        EXPECT_TRUE(sounds().empty()) << s;
    }
}

// Every cue count steps once in 5 frames; each leads back to state 4.
TEST_F(CompositeBossHitPart, TheCueOpensClosesAndRisesByOneEveryFiveFrames) {
    {
        Parts p;
        RoutineHarness h(p.rom);
        place_parts(h.ram, 12);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + cue), 4);
        EXPECT_EQ(h.ram.r8(hit_part + timer), 4);
        EXPECT_EQ(h.ram.r16(hit_part + state), 4);
        h.ram.w16(hit_part + state, 24);
        std::vector<uint16_t> cues;
        for (int f = 0; f < 20; ++f) {
            run_part();
            if (f % 5 == 4) cues.push_back(h.ram.r16(hit_part + cue));
            if (f == 18) {
                EXPECT_EQ(h.ram.r16(hit_part + state), 24);
            }
        }
        EXPECT_EQ(cues, (std::vector<uint16_t>{3, 2, 1, 0}));
        EXPECT_EQ(h.ram.r16(hit_part + state), 4);
    }
    {
        Parts p;
        RoutineHarness h(p.rom);
        place_parts(h.ram, 92);
        h.ram.w16(hit_part + cue, 9);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + state), 96);
        EXPECT_EQ(h.ram.r16(hit_part + cue), 0);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + state), 100);
        std::vector<uint16_t> cues;
        for (int f = 0; f < 20; ++f) {
            run_part();
            if (f % 5 == 4) cues.push_back(h.ram.r16(hit_part + cue));
        }
        EXPECT_EQ(cues, (std::vector<uint16_t>{1, 2, 3, 4}));
        EXPECT_EQ(h.ram.r16(hit_part + state), 4);
    }
}

TEST_F(CompositeBossHitPart, ClosingACueAlreadyAtZeroWrapsAndGoesOn) {
    Parts p;
    RoutineHarness h(p.rom);
    place_parts(h.ram, 32);
    run_part();
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0xFFFF);
    EXPECT_EQ(h.ram.r16(hit_part + state), 32);
}

// From 36 the pick takes 2 to 4 frames, from 48 one; odd random words add 4 more.
TEST_F(CompositeBossHitPart, ThePickGoesOnByFourOrEightWithOneToEightRepeats) {
    struct Case {
        uint16_t from, random, after;
        uint8_t repeats;
    };
    const Case cases[] = {
        {48, 0x0006, 52, 7}, {48, 0x0007, 56, 8}, {36, 0x0001, 44, 2}, {44, 0x0000, 48, 1}};
    for (const Case& c : cases) {
        Parts p;
        RoutineHarness h(p.rom);
        place_parts(h.ram, c.from);
        h.ram.w16(hit_part + cue, 3);
        h.ram.w8(hit_part + script_pos, 6);
        h.ram.w16(core::random_seed, uint16_t(c.random + 0x61D7));
        run_part();
        std::string at = std::to_string(c.from) + "/" + std::to_string(c.random);
        EXPECT_EQ(h.ram.r16(hit_part + state), c.after) << at;
        EXPECT_EQ(h.ram.r8(hit_part + repeats), c.repeats) << at;
        EXPECT_EQ(h.ram.r16(hit_part + cue), 0) << at;
        EXPECT_EQ(h.ram.r8(hit_part + script_pos), 0) << at;
        EXPECT_EQ(h.ram.r8(hit_part + timer), 3) << at;
    }
}

// 64 and 68 set cue and pose from each entry and end with cue 0 in state 4; 72-80 clear one
// frame each into 84, whose whole words go on into the looping 88.
TEST_F(CompositeBossHitPart, TheClosingAndWordScriptsRunTheirEntries) {
    for (uint16_t s : {64, 68}) {
        Parts p;
        p.script(s == 64 ? 0x036D8C : 0x036D94, {0x0312, 0x0000});
        RoutineHarness h(p.rom);
        place_parts(h.ram, s);
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + cue), 0x12) << s;
        EXPECT_EQ(h.ram.r8(hit_part + pose), 3) << s;
        run_part(8);
        EXPECT_EQ(h.ram.r16(hit_part + state), s) << s;
        run_part();
        EXPECT_EQ(h.ram.r16(hit_part + cue), 0) << s;
        EXPECT_EQ(h.ram.r16(hit_part + state), 4) << s;
    }
    Parts p;
    p.script(0x036D9C, {0x8123, 0x0000});
    p.script(0x036DAA, {0x0456, 0x8789, 0x0000});
    RoutineHarness h(p.rom);
    place_parts(h.ram, 72);
    h.ram.w16(hit_part + cue, 7);
    h.ram.w8(hit_part + script_pos, 4);
    run_part(2);
    EXPECT_EQ(h.ram.r16(hit_part + state), 80);
    run_part();
    EXPECT_EQ(h.ram.r16(hit_part + state), 84);
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0);
    run_part(4); // the timer was set to 3
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x8123) << "stored whole";
    run_part(9);
    EXPECT_EQ(h.ram.r16(hit_part + state), 88);
    run_part(9);
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x0456);
    run_part(9);
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x8789);
    run_part(9);
    EXPECT_EQ(h.ram.r16(hit_part + cue), 0x0456) << "the end word reads entry 0 at once";
    EXPECT_EQ(h.ram.r16(hit_part + state), 88);
}

// Two hit parts, one updated before the master and one after it, and the master announcing
// step 0 on the selector: each part takes the step's state once, the later one in the same
// frame, the earlier one a frame later.
TEST_F(CompositeBossHitPart, PartsBeforeAndAfterTheMasterEachTakeTheNewStepOnce) {
    constexpr uint32_t early = 0xFEE300;
    Parts p;
    p.rom.put16(0x036D62 + 0, 92);
    RoutineHarness h(p.rom);
    place_parts(h.ram, 4);
    h.ram.w16(master_slot + 0x30, 0x04);
    h.ram.w8(composite_boss_selector, 2);
    h.ram.w16(early + slot::handler_id, 0x44);
    h.ram.w16(early + state, 4);
    std::vector<uint16_t> early_states, late_states;
    for (int frame = 0; frame < 3; ++frame) {
        step<composite_boss_part_0368CE_update>(early);
        step<composite_boss_master_update>(master_slot);
        run_part();
        early_states.push_back(h.ram.r16(early + state));
        late_states.push_back(h.ram.r16(hit_part + state));
    }
    EXPECT_EQ(early_states, (std::vector<uint16_t>{4, 96, 100}));
    EXPECT_EQ(late_states, (std::vector<uint16_t>{96, 100, 100}));
}

// ---------------------------------------------------------------------------------------------
// The anchor.
// ---------------------------------------------------------------------------------------------

void run_anchor(int frames = 1) {
    step<composite_boss_part_036DC8_update>(anchor, frames);
}

TEST(CompositeBossAnchor, SetUpHangsTwoChainHeadsOnTheMaster) {
    for (uint16_t pool : {8, 1}) {
        Parts p(pool);
        RoutineHarness h(p.rom);
        place_parts(h.ram, 4);
        h.ram.w16(anchor + slot::handler_id, 0x50);
        h.ram.w8(anchor + slot::flags, 0xFF);
        run_anchor();
        std::string at = "pool " + std::to_string(pool);
        ASSERT_EQ(children(pool, 0x2CA0), pool == 8 ? 2u : 1u) << at;
        for (uint32_t n = 0; n < (pool == 8 ? 2u : 1u); ++n) {
            uint32_t head = pool_slot(n);
            EXPECT_EQ(h.ram.r16(head + state), 0) << at;
            EXPECT_EQ(h.ram.r8(head + side), n == 0 ? 0x00 : 0xFF) << at;
            EXPECT_EQ(h.ram.r16(head + 0x32), 0) << at;
            EXPECT_EQ(h.ram.r32(head + slot::link), master_slot) << at;
        }
        EXPECT_EQ(h.ram.r8(anchor + slot::flags), 0xDF) << at << ": no hits";
        EXPECT_EQ(h.ram.r16(anchor + state), 16) << at;
        EXPECT_EQ(h.ram.r8(anchor + slot::sprite_attr), 0x6E) << at;
    }
}

// The sprite follows the level in every state, the position only in 8-16; the key is y + 5.
TEST(CompositeBossAnchor, TheSpriteFollowsTheLevelInEveryStateAndThePositionIn8To16) {
    for (uint16_t s : {4, 8, 12, 16, 20}) {
        Parts p;
        RoutineHarness h(p.rom);
        place_parts(h.ram, 4, 10);
        h.ram.w16(anchor + state, s);
        h.ram.w8(master_slot + slot::sprite_attr, 0x40);
        run_anchor();
        bool follows = s >= 8 && s <= 16;
        EXPECT_EQ(h.ram.r16(anchor + slot::sprite_code), 0x5BA) << s;
        EXPECT_EQ(h.ram.r16(anchor + slot::x), follows ? 0x800 : 0) << s;
        EXPECT_EQ(h.ram.r16(anchor + slot::y), follows ? 0x700 : 0) << s;
        EXPECT_EQ(h.ram.r16(anchor + slot::draw_key), 0x4705) << s;
        EXPECT_EQ(h.ram.r16(anchor + state), s) << s;
        h.ram.w8(composite_boss_step, 6);
        run_anchor();
        EXPECT_EQ(h.ram.r16(anchor + slot::sprite_code), 0x5B6) << s << ": at once";
    }
}

// ---------------------------------------------------------------------------------------------
// The side parts.
// ---------------------------------------------------------------------------------------------

void run_side(int frames = 1) {
    step<composite_boss_part_036F0E_update>(side_part, frames);
}

void place_side(RamView ram, uint8_t s, uint8_t level, uint16_t hit_cue, uint8_t hit_timer) {
    place_parts(ram, 4, level);
    ram.w16(side_part + slot::handler_id, 0x54);
    ram.w8(side_part + side, s);
    ram.w16(hit_part + cue, hit_cue);
    ram.w8(hit_part + timer, hit_timer);
}

TEST(CompositeBossSidePart, TheSpriteComesFromTheHitPartsCueAndTheLevel) {
    struct Case {
        uint8_t side, level;
        uint16_t cue, code;
    };
    const Case cases[] = {
        {0x00, 8, 0x0003, 0x0703}, {0xFF, 12, 0x0020, 0x0A20}, {0x01, 4, 0x0000, 0x0800},
        {0x00, 4, 0x8002, 0x0B01}, {0xFF, 6, 0x8001, 0x0B02},  {0x00, 12, 0x80F1, 0x0B03},
        // Levels below 4: level - 4 by subq.w is a negative word index, below the table.
        {0x00, 2, 0x0003, 0x0903}, {0x00, 0, 0x0003, 0x0C03},
    };
    for (const Case& c : cases) {
        Parts p;
        for (uint32_t s = 4; s <= 12; s += 2) {
            p.rom.put16(0x03706A + s - 4, 0x0700);
            p.rom.put16(0x037074 + s - 4, uint16_t(s == 12 ? 0x0A00 : 0x0800));
        }
        p.rom.put16(0x03707E + 0 + 8 + 0, 0x0B01);  // level 4, row 2, side 0
        p.rom.put16(0x03707E + 8 + 4 + 2, 0x0B02);  // level 6, row 1, side 2
        p.rom.put16(0x03707E + 32 + 4 + 0, 0x0B03); // level 12, row 1, side 0
        p.rom.put16(0x03706A - 2, 0x0900).put16(0x03706A - 4, 0x0C00); // levels 2 and 0, side 0
        RoutineHarness h(p.rom);
        place_side(h.ram, c.side, c.level, c.cue, 1);
        h.ram.w8(master_slot + slot::sprite_attr, 0x6B);
        run_side();
        std::string at =
            std::to_string(c.side) + "/" + std::to_string(c.level) + "/" + std::to_string(c.cue);
        EXPECT_EQ(h.ram.r16(side_part + slot::sprite_code), c.code) << at;
        EXPECT_EQ(h.ram.r8(side_part + slot::sprite_attr), 0x6B) << at << ": a plain copy";
        EXPECT_EQ(h.ram.r16(side_part + slot::x), 0x800) << at;
        EXPECT_EQ(h.ram.r16(side_part + slot::y), 0x700) << at;
        EXPECT_EQ(h.ram.r16(side_part + slot::draw_key), 0x6701) << at;
    }
}

// A shot in every frame in which the hit part shows the side's firing cue and its timer is a
// multiple of 4, at the side's offset, heading by the level.
TEST(CompositeBossSidePart, ItFiresInTheSidesFiringCueOnTimersThatAreMultiplesOfFour) {
    struct Case {
        uint8_t side;
        uint16_t cue;
        uint8_t timer;
        uint16_t pool;
        bool fires;
    };
    const Case cases[] = {
        {0x00, 14, 0, 8, true},  {0x00, 14, 4, 8, true},  {0x00, 14, 2, 8, false},
        {0x00, 16, 0, 8, false}, {0xFF, 16, 8, 8, true},  {0xFF, 14, 0, 8, false},
        {0xFF, 16, 3, 8, false}, {0x00, 14, 0, 1, false},
    };
    for (const Case& c : cases) {
        Parts p(c.pool);
        p.rom.put8(0x0370A6 + 4, 0xF0).put8(0x0370A7 + 4, 0x08); // side A, level 8: -16, +8
        p.rom.put8(0x0370B0 + 4, 0x12).put8(0x0370B1 + 4, 0xFA); // side B: +18, -6
        RoutineHarness h(p.rom);
        place_side(h.ram, c.side, 8, c.cue, c.timer);
        if (c.pool == 1) h.ram.w16(pool_slot(0) + slot::handler_id, 0x44);
        run_side();
        std::string at = std::to_string(c.side) + "/" + std::to_string(c.cue) + "/" +
                         std::to_string(c.timer) + "/" + std::to_string(c.pool);
        uint32_t shot = child_of(c.pool, 0x3260);
        EXPECT_EQ(shot != 0, c.fires) << at;
        if (shot == 0) continue;
        EXPECT_EQ(h.ram.r16(shot + slot::x), c.side == 0 ? 0x800 - 16 : 0x800 + 18) << at;
        EXPECT_EQ(h.ram.r16(shot + slot::y), c.side == 0 ? 0x700 + 8 : 0x700 - 6) << at;
        EXPECT_EQ(h.ram.r16(shot + 0x32), 0x80) << at;
    }
    if (HasFailure()) return;
    Parts p;
    RoutineHarness h(p.rom);
    place_side(h.ram, 0, 12, 14, 0);
    run_side();
    EXPECT_EQ(h.ram.r16(child_of(8, 0x3260) + 0x32), 0xC0);
}

// The shot's offset is indexed by the level less 4 (subq.w #4,d1; move.b 0(a3,d1.w),d0), a word
// that sign-extends: the levels below 4 read their offsets below the side's table.
TEST(CompositeBossSidePart, ALevelBelowFourTakesItsShotOffsetBelowTheTable) {
    struct Case {
        uint8_t level;
        int32_t index; // the level less 4, as the board adds it
    };
    const Case cases[] = {{0, -4}, {2, -2}, {8, 4}};
    for (const Case& c : cases) {
        Parts p;
        uint32_t at = uint32_t(int32_t(0x0370A6) + c.index);
        p.rom.put8(at, 0xF0).put8(at + 1, 0x08); // -16, +8
        RoutineHarness h(p.rom);
        place_side(h.ram, 0x00, c.level, 14, 0);
        run_side();
        uint32_t shot = child_of(8, 0x3260);
        ASSERT_NE(shot, 0u) << int(c.level);
        EXPECT_EQ(h.ram.r16(shot + slot::x), 0x800 - 16) << int(c.level);
        EXPECT_EQ(h.ram.r16(shot + slot::y), 0x700 + 8) << int(c.level);
    }
}

// ---------------------------------------------------------------------------------------------
// The break-away of the three parts.
// ---------------------------------------------------------------------------------------------

struct ScatterCase {
    const char* name;
    void (*handler)(M68kRegs&);
    uint32_t slot;
    uint32_t turns;
    bool leaves_hits;
};

// Every part takes the master's high nibble with palette 0xE, or 0 in the master's flash
// phase; the side parts copy the master's attribute as it is.
TEST(CompositeBossParts, BossPiecesShowPaletteZeroInTheMastersFlashPhase) {
    struct Handler {
        const char* name;
        void (*handler)(M68kRegs&);
        uint32_t slot;
        uint16_t state;
        bool copies;
    };
    const Handler handlers[] = {
        {"hit part", composite_boss_part_0368CE_update, hit_part, 4, false},
        {"anchor", composite_boss_part_036DC8_update, anchor, 4, false},
        {"side part", composite_boss_part_036F0E_update, side_part, 0, true},
        {"segment", composite_boss_part_0370FC_update, 0xFEE300, 24, false},
    };
    for (const Handler& k : handlers) {
        for (uint8_t flash : {0x00, 0x01, 0x03}) {
            Parts p;
            RoutineHarness h(p.rom);
            place_parts(h.ram, 4);
            h.ram.w8(master_slot + slot::sprite_attr, 0x35);
            h.ram.w8(master_slot + master_flags, flash);
            h.ram.w16(k.slot + slot::handler_id, 0x58);
            h.ram.w16(k.slot + state, k.state);
            h.ram.w32(k.slot + slot::link, master_slot);
            h.ram.w8(k.slot + slot::sprite_attr, 0xCC);
            M68kRegs regs{};
            regs.a[0] = k.slot;
            k.handler(regs);
            uint8_t expected = k.copies ? 0x35 : (flash & 1) ? 0x30 : 0x3E;
            EXPECT_EQ(h.ram.r8(k.slot + slot::sprite_attr), expected) << k.name << int(flash);
        }
    }
}

// Speed tables whose entries are all 256.0, turn bytes 0x10 then 0x04.
TEST(CompositeBossParts, TheBreakAwaySpiralsOutAndFreesTheSlotWhenTheCountReaches0xE0) {
    const ScatterCase cases[] = {
        {"hit part", composite_boss_part_0368CE_update, hit_part, 0x036D30, false},
        {"anchor", composite_boss_part_036DC8_update, anchor, 0x036EF6, true},
        {"side part", composite_boss_part_036F0E_update, side_part, 0x037060, false},
        {"segment", composite_boss_part_0370FC_update, 0xFEE300, 0x0376DE, true},
    };
    for (const ScatterCase& c : cases) {
        Parts p;
        for (uint32_t k = 0; k < 16; ++k)
            p.rom.put32(services::speed_table_pointers + 4 * k, speeds);
        for (uint32_t o = 0; o < 0x140; o += 4)
            p.rom.put32(speeds + o, 0x01000000);
        p.rom.put8(c.turns, 0x10);
        for (uint32_t k = 1; k < 14; ++k)
            p.rom.put8(c.turns + k, 0x04);
        RoutineHarness h(p.rom);
        place_parts(h.ram, 4);
        h.ram.w8(master_slot + slot::hit_points, 0);
        h.ram.w8(master_slot + slot::sprite_attr, 0x20);
        h.ram.w16(c.slot + slot::handler_id, 0x58);
        h.ram.w16(c.slot + state, 16);
        h.ram.w16(c.slot + slot::x, 0x400);
        h.ram.w16(c.slot + slot::y, 0x300);
        h.ram.w8(c.slot + slot::flags, 0xFF);
        h.ram.w16(c.slot + slot::sprite_code, 0x1234);
        h.ram.w16(c.slot + slot::draw_key, 0x0555);
        h.ram.w8(c.slot + count, 0x77);
        h.ram.w8(c.slot + direction, 0x99);
        M68kRegs regs{};
        auto frame = [&] {
            regs = M68kRegs{};
            regs.a[0] = c.slot;
            c.handler(regs);
        };
        frame();
        EXPECT_EQ(h.ram.r8(c.slot + part_flags), 0x80) << c.name;
        EXPECT_EQ(h.ram.r8(c.slot + slot::flags), c.leaves_hits ? 0xFF : 0xDF) << c.name;
        EXPECT_EQ(h.ram.r16(c.slot + base_x), 0x400) << c.name;
        EXPECT_EQ(h.ram.r16(c.slot + base_y), 0x300) << c.name;
        EXPECT_EQ(h.ram.r8(c.slot + count), 1) << c.name;
        EXPECT_EQ(h.ram.r8(c.slot + direction), 0x10) << c.name;
        EXPECT_EQ(h.ram.r16(c.slot + slot::x), 0x404) << c.name << ": speed byte 1, 256 / 64";
        EXPECT_EQ(h.ram.r16(c.slot + slot::y), 0x304) << c.name;
        h.ram.w16(master_slot + slot::x, 0x900); // the master moves on; the base stays
        for (int f = 2; f <= 16; ++f)
            frame();
        EXPECT_EQ(h.ram.r8(c.slot + direction), uint8_t(16 * 0x10)) << c.name;
        EXPECT_EQ(h.ram.r16(c.slot + slot::x), 0x408) << c.name << ": speed byte 16, 256 / 32";
        frame();
        EXPECT_EQ(h.ram.r8(c.slot + direction), uint8_t(16 * 0x10 + 0x04)) << c.name;
        for (int f = 18; f <= 223; ++f)
            frame();
        EXPECT_EQ(h.ram.r16(c.slot + slot::handler_id), 0x58) << c.name << ": frame 223";
        EXPECT_EQ(h.ram.r8(c.slot + count), 0xDF) << c.name;
        frame();
        EXPECT_EQ(h.ram.r16(c.slot + slot::handler_id), 0) << c.name << ": freed at 0xE0";
        EXPECT_EQ(h.ram.r16(c.slot + slot::sprite_code), 0x1234) << c.name;
        EXPECT_EQ(h.ram.r16(c.slot + slot::draw_key), 0x0555) << c.name;
        EXPECT_EQ(h.ram.r16(c.slot + state), 16) << c.name;
    }
}

// A side part's frame with the master alive and no shot, by its side and the cue's bit 15, in
// cycles: side A's loads follow the branch and jump past side B's with bra.s, and each side
// loads its offset. set_draw_key_from_object_y is timed alone on a board set up the same. The
// row: movea.l composite_boss_master_obj,a1 20; move.b $14(a1),$14(a0) 20; tst.b $11(a1) 12,
// bne.s taken 10; move.w $08(a1),$08(a0) and move.w $0C(a1),$0C(a0) 20 each; move.w #1,d0 8,
// movea.l composite_boss_master_obj,a1 20, jsr 20; tst.b $4E(a0) 12; the side's loads; bsr.w
// 18; the sprite step; cmp.w $34(a1),d3 12, bne.s taken 10; rts 16. Side A: bne.s not taken 8,
// moveq #0,d2 4, move.w #14,d3 8, lea 12 twice, bra.s 10; side B: bne.s taken 10 and the same
// loads with moveq #2,d2. The sprite step: movea.l composite_boss_hit_part,a1 20, move.w
// $34(a1),d0 12, moveq #0,d1 4, move.b composite_boss_step,d1 16, subq.w #4,d1 4, tst.w d0 4,
// then bmi.s not taken 8, move.w 0(a2,d1.w),d2 14, add.w d2,d0 4, move.w d0,$26(a0) 12, or
// bmi.s taken 10, andi.w #$0F,d0 8, lsl.w #2 10 twice, add.w 4 twice, move.w
// side_rows(pc,d0.w),d1 14, move.w d1,$26(a0) 12; rts 16.
TEST(CompositeBossSidePart, EachSidesLoadsAndSpriteWayInCycles) {
    const uint64_t loads = 4 + 8 + 12 + 12;
    const uint64_t sprite_head = 20 + 12 + 4 + 16 + 4 + 4;
    const uint64_t plain = 8 + 14 + 4 + 12, row = 10 + 8 + 10 + 10 + 4 + 4 + 14 + 12;
    struct Case {
        uint8_t side;
        uint16_t cue, code;
        uint64_t side_way, sprite_way;
    } cases[] = {
        {0x00, 0x0003, 0x0703, 8 + loads + 10, plain},
        {0xFF, 0x0003, 0x0803, 10 + loads, plain},
        {0x00, 0x8002, 0x0B01, 8 + loads + 10, row},
        {0xFF, 0x8001, 0x0B02, 10 + loads, row},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.side) << " " << std::hex << c.cue);
        Parts p;
        p.rom.put16(0x03706A + 8 - 4, 0x0700).put16(0x037074 + 8 - 4, 0x0800);
        p.rom.put16(0x03707E + 16 + 8 + 0, 0x0B01); // level 8, row 2, side 0
        p.rom.put16(0x03707E + 16 + 4 + 2, 0x0B02); // level 8, row 1, side 2
        uint64_t key_alone = 0;
        {
            RoutineHarness h(p.rom);
            place_side(h.ram, c.side, 8, c.cue, 1);
            h.ram.w16(side_part + slot::x, 0x800);
            h.ram.w16(side_part + slot::y, 0x700);
            uint32_t d6 = 0, d7 = 0, x = 0;
            h.mark();
            set_draw_key_from_object_y(1, d6, d7, side_part, master_slot, x);
            key_alone = h.cycles();
        }
        RoutineHarness h(p.rom);
        place_side(h.ram, c.side, 8, c.cue, 1);
        M68kRegs r{};
        r.a[0] = side_part;
        h.mark();
        composite_boss_part_036F0E_update(r);
        EXPECT_EQ(h.cycles(), 20 + 20 + 12 + 10 + 20 + 20 + 8 + 20 + 20 + key_alone + 12 +
                                  c.side_way + 18 + sprite_head + c.sprite_way + 16 + 12 + 10 +
                                  16);
        EXPECT_EQ(h.ram.r16(side_part + slot::sprite_code), c.code);
    }
}

} // namespace
