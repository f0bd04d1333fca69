// The turning mover: the handler's distance test, the starts and slides, the orbit while the
// withdraw flag is set, the pause, vanish and restart countdowns, and the one hit.
#include "game/types/t027cac/t027cac.h"
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint32_t table = 0x068B2A;
constexpr uint16_t mover_id = 0x40;

// Writes each state's routine address into the handler's table. A test lists the states its object
// runs in; a state it merely arrives in on the last frame needs no entry, because the test stops
// there.
SyntheticRom mover_rom(std::initializer_list<std::pair<uint16_t, uint32_t>> states) {
    SyntheticRom rom = family_rom();
    for (auto [state, routine] : states) put_state(rom, table, state, routine);
    return rom;
}

// The default x of 400 equals the view centre set here, so the handler's distance test leaves the
// object alone unless a test moves it.
void mover(RamView ram, uint16_t state, uint16_t x = 400) {
    place(ram, own, mover_id, state, x, 300);
    ram.w16(camera::view_centre_x, 400);
}

class MoverTest : public FamilyTest {};

TEST_F(MoverTest, TheHandlerFreesAt160FromTheViewCentreOnEitherSide) {
    struct Case {
        uint16_t x;
        bool freed;
    };
    // The limit is inclusive: 560 and 240 lie exactly 160 away and are freed, 559 and 241 lie 159
    // away and stay. The last case is 0x8000 away, a word that is its own negative in 16 bits, and
    // must still count as far.
    for (Case c : {Case{560, true}, Case{559, false}, Case{240, true}, Case{241, false},
                   Case{uint16_t(400 + 0x8000), true}}) {
        SyntheticRom rom = mover_rom({{0, 0x068B28}});
        RoutineHarness h(rom);
        mover(h.ram, 0, c.x);
        run<object_068AF8_update>(own);
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed) << c.x;
        // This holds for the freed cases too: freeing clears the slot's first word, but the draw
        // key of that frame is still set.
        EXPECT_NE(h.ram.r16(own + slot::draw_key), 0); // drawn every frame
    }
}

TEST_F(MoverTest, StartsRememberTheirStateAndSlideOutToTheirLimit) {
    struct Case {
        uint32_t start;
        uint16_t next;
        uint32_t vel;
        uint32_t slide;
        int limit;
    };
    // The slide 0x068C32 serves both directions with a limit of 64, while the other two slides
    // stop at 56.
    for (Case c : {Case{0x068BAA, 0x30, 0x00010000u, 0x068C32, 64},
                   Case{0x068BCC, 0x40, 0xFFFF0000u, 0x068C5C, 56},
                   Case{0x068BEE, 0x50, 0x00010000u, 0x068CA0, 56},
                   Case{0x068C10, 0x60, 0xFFFF0000u, 0x068C32, 64}}) {
        SyntheticRom rom = mover_rom({{8, c.start}, {c.next, c.slide}});
        RoutineHarness h(rom);
        mover(h.ram, 8);
        run<object_068AF8_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        // The start keeps its own state number in +0x52 and its x in target_x. The slide measures
        // its distance from that x, and the restart later returns to both.
        EXPECT_EQ(h.ram.r16(own + 0x52), 8);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel);
        EXPECT_EQ(h.ram.r16(own + slot::target_x), 400);
        int dir = c.vel == 0x00010000u ? 1 : -1;
        // x is written by hand before each run, so the distance under test is exact whatever the
        // velocity added in the run before.
        for (int d = 1; d < c.limit; ++d) {
            h.ram.w16(own + slot::x, uint16_t(400 + dir * d));
            run<object_068AF8_update>(own);
            ASSERT_EQ(h.ram.r16(own + slot::state), c.next) << d;
            // The slides other than 0x068C32 keep sprite_attr bit 6 set for the first 15 pixels
            // and clear it from 16 on.
            if (c.slide != 0x068C32) {
                EXPECT_EQ((h.ram.r8(own + slot::sprite_attr) & 0x40) != 0, d < 16) << d;
            }
        }
        // A right-hand slide of 64 ends at 464, a left-hand one of 56 at 344. The step into the
        // following state also stops the object.
        h.ram.w16(own + slot::x, uint16_t(400 + dir * c.limit));
        run<object_068AF8_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next + 4);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    }
}

TEST_F(MoverTest, WhileWithdrawingTheOrbitStartFreesAndTheOrbitKeepsCircling) {
    SyntheticRom rom = mover_rom({{0, 0x068CE4}, {0x10, 0x068D0E}, {4, 0x068BAA}});
    RoutineHarness h(rom);
    h.ram.w16(homing::homing_withdraw_flag, 0xFFFF);
    mover(h.ram, 0);
    run<object_068AF8_update>(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    mover(h.ram, 4); // the other starts start as usual
    run<object_068AF8_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
    mover(h.ram, 0x10);
    // A count of 5 would run out well within the 40 runs below. Finding it still at 5 shows that
    // the flag stops the countdown while the orbit state goes on.
    h.ram.w8(own + 0x30, 5);
    run<object_068AF8_update>(own, 40);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(own + 0x30), 5);
}

TEST_F(MoverTest, TheOrbitLasts32FramesOnA2To1Figure) {
    SyntheticRom rom = mover_rom({{0, 0x068CE4}, {0x10, 0x068D0E}});
    RoutineHarness h(rom);
    mover(h.ram, 0);
    run<object_068AF8_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    // The high byte, at +0x30, is the frame count: 0x1F lasts 32 frames, because the orbit ends
    // when the count passes below 0.
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x1F00);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0x40);
    run<object_068AF8_update>(own);
    // heading 2, speed byte 0xA0: 16 times the entry; y phase 1, speed byte 0x98: 8 times.
    EXPECT_EQ(h.ram.r32(own + slot::x), (400u << 16) + 16 * x_of(2));
    EXPECT_EQ(h.ram.r32(own + slot::y), (300u << 16) + 8 * y_of(1));
    // With the orbit frame already run this makes 31, the last one before the state changes.
    run<object_068AF8_update>(own, 30);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    run<object_068AF8_update>(own); // the 32nd orbit frame
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    // The next count is not a fixed value, so the test checks just its range, 32 to 63.
    uint8_t t = h.ram.r8(own + 0x30);
    EXPECT_GE(t, 0x20);
    EXPECT_LE(t, 0x3F);
}

TEST_F(MoverTest, PauseVanishAndRestartCountdowns) {
    struct Case {
        uint32_t routine;
        uint16_t word30;
        int frames;
    };
    // The first two count in the byte at +0x30: 0x0F gives 16 frames and 0x07 gives 8. The restart
    // counts the whole word, so 9 gives 10 frames; its high byte is 0 and would have ended at
    // once.
    for (Case c : {Case{0x068F36, 0x0F00, 16}, Case{0x068F4A, 0x0700, 8}, Case{0x068F76, 9, 10}}) {
        SyntheticRom rom = mover_rom({{0x24, c.routine}});
        RoutineHarness h(rom);
        mover(h.ram, 0x24);
        h.ram.w16(own + 0x30, c.word30);
        // The remembered start state: the restart goes back to it, and the vanish moves on to 0x28
        // because it is not 0.
        h.ram.w16(own + 0x52, 0x08);
        h.ram.w16(own + slot::sprite_code, 0x0CC0);
        // 380 differs from the placed x of 400, so the restart's return to its starting x is
        // visible. The word at +0x0A is the fraction of the x long and must survive that return,
        // as must y.
        h.ram.w16(own + slot::target_x, 380);
        h.ram.w16(own + 0x0A, 0x4000);
        for (int f = 1; f < c.frames; ++f) run<object_068AF8_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x24) << std::hex << c.routine;
        run<object_068AF8_update>(own);
        uint16_t want = c.routine == 0x068F76 ? 0x08 : 0x28;
        EXPECT_EQ(h.ram.r16(own + slot::state), want) << std::hex << c.routine;
        if (c.routine == 0x068F36) {
            // The pause leaves 7 for the vanish that follows, which is that routine's 8-frame
            // count.
            EXPECT_EQ(h.ram.r8(own + 0x30), 7);
        }
        if (c.routine == 0x068F4A) {
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
            // The vanish reloads the full word with 0 to 31 for the restart countdown, giving a
            // wait of 1 to 32 frames.
            EXPECT_LE(h.ram.r16(own + 0x30), 0x1F);
        }
        if (c.routine == 0x068F76) {
            EXPECT_EQ(h.ram.r16(own + slot::x), 380);
            EXPECT_EQ(h.ram.r16(own + 0x0A), 0x4000);
            EXPECT_EQ(h.ram.r16(own + slot::y), 300);
        }
    }
}

// The three plays step the list 0x0C01, 0x0C02: at index 2 the second frame shows, at index 4
// the list starts over and the play closes with its own sprite and state.
TEST_F(MoverTest, EachPlayClosesWithItsSpriteAndStateWhenItsListStartsOver) {
    struct Case {
        uint32_t routine, list;
        uint8_t index;
        bool ends;
        uint16_t code, state;
        bool pause;
    };
    for (Case c : {Case{0x068D9A, 0x068DC4, 4, true, 0x0CC8, 0x30, false},
                   Case{0x068D9A, 0x068DC4, 2, false, 0x0C02, 0x2C, false},
                   Case{0x068F06, 0x068F2C, 4, true, 0x0CDB, 0x30, true},
                   Case{0x068F06, 0x068F2C, 2, false, 0x0C02, 0x2C, false},
                   Case{0x068F8C, 0x068FB8, 4, true, 0x0CDC, 0x20, false},
                   Case{0x068F8C, 0x068FB8, 2, false, 0x0C02, 0x2C, false}}) {
        SyntheticRom rom = mover_rom({{0x2C, c.routine}});
        // The 0 after the two codes is the end mark that makes the list start over at index 4.
        rom.put16(c.list, 0x0C01).put16(c.list + 2, 0x0C02).put16(c.list + 4, 0);
        RoutineHarness h(rom);
        mover(h.ram, 0x2C);
        h.ram.w8(own + 0x4E, 0); // the frame time runs out in this frame
        h.ram.w8(own + 0x4F, c.index);
        // 0x55 is a marker: it must stay untouched except where the play loads the pause count,
        // 0x0F for 16 frames.
        h.ram.w8(own + 0x30, 0x55);
        run<object_068AF8_update>(own);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.index));
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.code);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        EXPECT_EQ(h.ram.r8(own + 0x30), c.pause ? 0x0F : 0x55);
        // The word at +0x4E spans the frame timer and the index at +0x4F, so 0 clears both.
        if (c.ends && !c.pause) {
            EXPECT_EQ(h.ram.r16(own + 0x4E), 0) << "the next animation starts at its first frame";
        }
        if (!c.ends) {
            EXPECT_EQ(h.ram.r8(own + 0x4F), 4);
        }
    }
}

TEST_F(MoverTest, AStartReachedThroughStateZeroVanishesForGood) {
    // State 0x30 would normally be the slide; naming the vanish there reaches it straight from the
    // start. The start stored state 0 in +0x52, and the vanish takes that 0 as having no start to
    // return to, so it frees the slot.
    SyntheticRom rom = mover_rom({{0, 0x068BAA}, {0x30, 0x068F4A}});
    RoutineHarness h(rom);
    mover(h.ram, 0);
    run<object_068AF8_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x52), 0);
    run<object_068AF8_update>(own); // vanish with byte +0x30 at 0
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(MoverTest, OnlyTheFireAnimationTakesAHitOfClassOneToSeven) {
    struct Case {
        uint32_t routine;
        uint8_t cls;
        bool hit;
    };
    // Classes 1 and 7 are the ends of the accepted range, 0 and 8 the values just outside it. The
    // last case gives an accepted class to another animation, which must ignore it.
    for (Case c : {Case{0x068DD2, 1, true}, Case{0x068DD2, 7, true}, Case{0x068DD2, 8, false},
                   Case{0x068DD2, 0, false}, Case{0x068D9A, 1, false}}) {
        SyntheticRom rom = mover_rom({{0x1C, c.routine}});
        rom.put16(0x068E9C, 0x0C01).put16(0x068E9E, 0x0C02).put16(0x068EA0, 0);
        rom.put16(0x068DC4, 0x0C01).put16(0x068DC6, 0x0C02).put16(0x068DC8, 0);
        RoutineHarness h(rom);
        mover(h.ram, 0x1C);
        hit_by(h.ram, own, c.cls);
        run<object_068AF8_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.hit ? 0x20 : 0x1C) << int(c.cls);
        // A hit spawns one child of record 0x2460 and sets +0x4C to 3 as it moves the state from
        // 0x1C to 0x20; otherwise all three stay as they were.
        EXPECT_EQ(children(16, 0x2460), c.hit ? 1u : 0u);
        EXPECT_EQ(h.ram.r8(own + 0x4C), c.hit ? 3 : 0);
    }
}

TEST_F(MoverTest, TheFireAnimationReleasesWhatItsActionTableNames) {
    struct Case {
        uint32_t action;
        uint16_t record;
    };
    // The action address must match exactly: 0x068E68 lies just 2 bytes past the first action and
    // releases nothing.
    for (Case c : {Case{0x068E66, 0x37E0}, Case{0x068E70, 0x37D0}, Case{0x068E7A, 0x37C0},
                   Case{0x068B28, 0}, Case{0x068E68, 0}}) {
        SyntheticRom rom = mover_rom({{0x1C, 0x068DD2}});
        rom.put16(0x068E9C, 0x0C01).put16(0x068E9E, 0x0C02).put16(0x068EA0, 0);
        // The table holds one long per frame while the index steps by 2, so the entry lies at
        // twice the index: index 2 reads at +4.
        rom.put32(0x068E14 + 4, c.action); // frame index 2
        RoutineHarness h(rom);
        mover(h.ram, 0x1C);
        h.ram.w8(own + 0x4E, 2); // the animation step leaves its timer at 0
        h.ram.w8(own + 0x4F, 2);
        run<object_068AF8_update>(own);
        EXPECT_EQ(children(16), c.record != 0 ? 1u : 0u) << std::hex << c.action;
        if (c.record != 0) {
            EXPECT_NE(child(16, c.record), 0u);
        }
    }
}

} // namespace
