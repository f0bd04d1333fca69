// The small timed objects: the blink period, the effects' lifetimes and code rings, and the
// delayed movers' wait, start and animation.
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

class SmallTimedTest : public FamilyTest {};

// The blink shows its code for 17 frames and code 0 for the next 17, so the code changes in frames
// 1, 18, 35 and 52. The loop stops at 52, just late enough to catch the second switch to 0.
TEST_F(SmallTimedTest, TheBlinkPeriodIs17Frames) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x40);
    std::vector<int> changes;
    // 0xFFFF matches neither code the blink shows, so frame 1 is recorded as a change as well.
    uint16_t last = 0xFFFF;
    for (int frame = 1; frame <= 52; ++frame) {
        run<blinking_sprite_update>(own);
        uint16_t code = h.ram.r16(own + slot::sprite_code);
        if (code != last) changes.push_back(frame);
        last = code;
        if (frame == 1) {
            EXPECT_EQ(code, 0x03E3);
        }
        if (frame == 18) {
            EXPECT_EQ(code, 0);
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 18, 35, 52}));
}

TEST_F(SmallTimedTest, AnEffectOfLifetimeNIsFreedInFrameNPlusOne) {
    struct Case {
        uint8_t life;
        int freed_in;
    };
    // The results fit a byte that is decremented first and frees the slot once bit 7 of the result
    // is set. Life 1 goes to 0, then 0xFF, and ends in frame 2; 0 becomes 0xFF at once. 0x80 drops
    // to 0x7F and lasts 129 frames, while 0x81 drops to 0x80 and ends in frame 1.
    for (Case c : {Case{1, 2}, Case{5, 6}, Case{0x80, 0x81}, Case{0, 1}, Case{0x81, 1},
                   Case{0xFF, 1}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x40);
        h.ram.w8(own + slot::hit_points, c.life);
        h.ram.w16(own + slot::sprite_code, 0x0ED0);
        int frame = 0;
        // The cap of 300, well above the longest expected life of 129 frames, turns an effect that
        // is not freed into a failed comparison instead of an endless loop.
        while (h.ram.r16(own) != 0 && frame < 300) {
            ++frame;
            run<object_06A0BE_update>(own);
        }
        EXPECT_EQ(frame, c.freed_in) << int(c.life);
    }
}

TEST_F(SmallTimedTest, EachEffectRunsThroughItsSixCodes) {
    struct Case {
        void (*update)(uint32_t);
        uint16_t first;
    };
    for (Case c : {Case{object_06A0BE_update, 0x0ED0}, Case{object_06A0DA_update, 0x0ED6},
                   Case{object_06A0F6_update, 0x0EDC}, Case{object_06A112_update, 0x0EE2}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x40);
        // A lifetime of 100 outlasts the seven updates below, so the slot is not freed while its
        // codes are being checked.
        h.ram.w8(own + slot::hit_points, 100);
        h.ram.w16(own + slot::sprite_code, uint16_t(c.first + 0x100)); // above its last code
        c.update(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.first);
        // For the first effect these are 0x0ED1 to 0x0ED5; the update after the loop must wrap to
        // 0x0ED0, not run on into 0x0ED6, where the next effect's ring starts.
        for (int i = 1; i <= 5; ++i) {
            c.update(own);
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.first + i);
        }
        c.update(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.first);
    }
}

TEST_F(SmallTimedTest, TheMoversWait113FramesThenMoveOffAndAnimateFromTheirFirstFrame) {
    struct Case {
        void (*update)(uint32_t);
        uint32_t table, wait;
        uint32_t vel;
        bool sound;
    };
    // The velocities are 16.16 longs: 0xFFFF0000 is one pixel left per frame, 0x00010000 one pixel
    // right. The sound flag also selects the code expected after set-up, since just the first
    // mover takes its codes from the words written at 0x06A12E.
    for (Case c : {Case{object_06A140_update, 0x06A134, 0x06A188, 0xFFFF0000u, true},
                   Case{object_06A1B0_update, 0x06A1A4, 0x06A1DE, 0x00010000u, false}}) {
        SyntheticRom rom = family_rom();
        put_state(rom, c.table, 0, 0x06A17A);
        put_state(rom, c.table, 4, c.wait);
        put_state(rom, c.table, 8, 0x06A18E);
        rom.put16(0x06A12E, 0x0A01).put16(0x06A130, 0x0A02).put16(0x06A132, 0x0A03);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, 0x40);
        h.ram.w16(own + slot::sprite_code, 0x0D65);
        c.update(own); // the set-up frame
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.sound ? 0x0A02 : 0x0D63);
        // The set-up frame is not part of the wait: after 112 further updates the mover still
        // stands in state 4 with no speed, and the next one starts it, the 114th update in all.
        for (int frame = 1; frame <= 112; ++frame) c.update(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
        c.update(own); // the 113th waiting frame
        EXPECT_EQ(h.ram.r16(own + slot::state), 8);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint8_t>{0x3B} : std::vector<uint8_t>{});
        // The speed is set once at the start: three frames in state 8 leave it unchanged.
        for (int frame = 0; frame < 3; ++frame) c.update(own);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel);
    }
}

TEST_F(SmallTimedTest, TheMoverCodesFollowEachOtherEveryThirdFrame) {
    SyntheticRom rom = family_rom();
    rom.put16(0x06A12E, 0x0A01).put16(0x06A130, 0x0A02).put16(0x06A132, 0x0A03);
    RoutineHarness h(rom);
    // With no routine found for the state, the animation is what remains to change the sprite
    // code.
    place(h.ram, own, 0x40, 0x7C); // a state the table does not name
    std::vector<uint16_t> codes;
    for (int frame = 0; frame < 7; ++frame) {
        run<object_06A140_update>(own);
        codes.push_back(h.ram.r16(own + slot::sprite_code));
    }
    // The timer and index start at 0, so the first update already steps to the second code. Each
    // code then holds for three frames, and the seventh update wraps to the first.
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x0A02, 0x0A02, 0x0A02, 0x0A03, 0x0A03, 0x0A03,
                                            0x0A01}));
}

// The animation index word indexes the mover codes (move.w 0(a1,d0.w),$26(a0)) sign-extended,
// as the board adds it: a negative index, which the signed test against 6 keeps, reads below
// the codes.
TEST_F(SmallTimedTest, TheMoverIndexWordSignExtends) {
    struct Case {
        uint16_t index;
        uint32_t read_at;
        uint16_t code;
    };
    // 0xFFF0 is -16 and reads at 0x06A11E; 0x8000 is -32768 and reads at 0x06212E. Index 2 is the
    // ordinary case, the second code. The 0x0B codes are found just at the negative addresses, so
    // seeing one proves where the word was read.
    const Case cases[] = {{0xFFF0, 0x06A12E - 0x10, 0x0B01},
                          {0x8000, 0x06A12E - 0x8000, 0x0B02},
                          {2, 0x06A12E + 2, 0x0A02}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        rom.put16(0x06A12E, 0x0A01).put16(0x06A130, 0x0A02).put16(0x06A132, 0x0A03);
        rom.put16(c.read_at, c.code);
        RoutineHarness h(rom);
        place(h.ram, own, 0x40, 0x7C);
        h.ram.w16(own + 0x32, 10); // the frame timer, far from running out
        h.ram.w16(own + 0x34, c.index);
        run<object_06A140_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.code) << std::hex << c.index;
    }
}

} // namespace
