// The firing steps of the multi-mode aimer: the shots with and without flash and sound, the
// bursts by the difficulty, the wait by the difficulty and the wait steps.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

// Calls the step routine 0x0237D4 twice on one gun without the phase around it, first drawn and
// then not drawn, so the second run's results build on the fields the first one left.
TEST(MultiModeAimer, AShotStepFiresWithFlashAndSoundAtTheOffsetOfTheFacing) {
    AimerRom r;
    // The offset table holds four bytes for each facing, a signed x word and then a signed y word.
    // Facing 8 reads 32 bytes in: x is 0x0100 + 5 = 0x0105, and 0xFFF0 is -16, so y is 0x0200 - 16
    // = 0x01F0.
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
    EXPECT_EQ(t.h.ram.r8(s + 0x32), 8);
    EXPECT_EQ(t.h.ram.r8(s + slot::heading), 0x81);
    EXPECT_EQ(t.h.ram.r8(s + 0x3C), 2);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0x0609);
    EXPECT_EQ(sounds(0x46), 1u);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 1);
    // Not drawn: nothing but the count, and the step runs again.
    t.h.ram.w8(gun + slot::flags, 0x20);
    run(t, 0x0237D4);
    // The step number holds at 2 while 0x3D still goes from 1 to 2, so 0x3D counts runs of this
    // step and not shots that appeared.
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 2);
    EXPECT_EQ(children(shot_record), 1u);
}

// The two routines differ in what they hand to the child. The plain shot gets facing, heading and
// the byte 0x3C but no link, though the gun has one; the linked shot gets the link alone and
// starts exactly at the gun's position.
TEST(MultiModeAimer, APlainShotTakesTheOffsetsBAndALinkedShotTheGunsPlaceAndTarget) {
    constexpr uint16_t linked_record = 0x3370;
    AimerRom r;
    r.rom.put16(0x02441C + 4 * 8, 0xFFFA).put16(0x02441C + 4 * 8 + 2, 0x0011);
    // The first offset table is filled with 0x0040 as a decoy: a routine that read it would put
    // its shot at 0x0140, 0x0240, which matches neither case.
    r.rom.put16(0x0243DC + 4 * 8, 0x0040).put16(0x0243DC + 4 * 8 + 2, 0x0040);
    // AimerRom sets up only the wreck and shot records, so this one must be added before a child
    // can be looked for under it.
    r.record(linked_record);
    FamilyTest t(r);
    struct Case {
        uint32_t routine;
        uint16_t record, x, y;
        bool linked;
    } cases[] = {{0x02382A, shot_record, 0x00FA, 0x0211, false},
                 {0x023864, linked_record, 0x0100, 0x0200, true}};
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
        // Bit 0 of 0x36 is the mark a sweep's fallback leaves. The step still moves from 2 to 3,
        // so a burst keeps its timing while the number of children stays at 1.
        run(t, c.routine);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 3);
        EXPECT_EQ(children(c.record), 1u);
        // Both cases share one board, so the child's slot is emptied here by zeroing its record
        // word.
        t.h.ram.w16(s, 0);
    }
}

// The count is a byte sum that wraps: 0xFD + 3 and 0xFF + 1 both give 0. The last case must keep a
// count of 0, because the countdown below starts from what it leaves.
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
        // Only the start at 0x023776 clears 0x3D; the one at 0x02379E leaves the 9 written above.
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), c.start == 0x023776 ? 0 : 9);
    }
    // The countdown: 0 wraps to 255 and the burst goes on; 1 ends it at once.
    t.h.ram.w8(gun + 0x3A, 2);
    run(t, 0x02389E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3C), 255);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    t.h.ram.w8(gun + 0x3C, 1);
    t.h.ram.w8(gun + 0x3A, 2);
    // Bit 6 is the mark of a hit flash and bit 0 the stop mark. The end of the burst clears bit 0
    // alone, so 0x41 becomes 0x40 and a flash under way is not cut short.
    t.h.ram.w8(gun + 0x36, 0x41);
    t.h.ram.w16(gun + slot::flash_code, 0x0609);
    run(t, 0x02389E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3C), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 3);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 6);
    EXPECT_EQ(t.h.ram.r8(gun + 0x36), 0x40);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
}

TEST(MultiModeAimer, WaitByDifficultyAndTheWaitSteps) {
    AimerRom r;
    FamilyTest t(r);
    // Pairs of difficulty and wait. The pair with a wait of 0 comes last because the loop after
    // the table counts on from it.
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
    // The wait step decrements before it tests, so the loaded 0 first becomes 255. After 255 calls
    // it stands at 1, and the next call brings it to 0 and moves the step on.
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
    run(t, 0x023B2E);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 2);
    // A wait of 1 runs out in a single call. This last step of the fire table then sets phase 1
    // and step 0, which is the aim phase again.
    t.h.ram.w8(gun + 0x31, 1);
    run(t, 0x023BB4);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
}

} // namespace
