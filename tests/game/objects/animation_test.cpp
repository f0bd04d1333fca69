#include <vector>

#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint32_t list = 0x70000;
constexpr uint16_t A = 0x0A0A, B = 0x0B0B, C = 0x0C0C, D = 0x0D0D;

SyntheticRom list_rom(const std::vector<uint16_t>& codes) {
    SyntheticRom rom;
    rom.put16(list - 2, 0x0EEE); // the word in front of the list
    for (size_t i = 0; i < codes.size(); ++i) rom.put16(list + 2 * uint32_t(i), codes[i]);
    return rom;
}

struct Call {
    uint8_t timer, index;
    uint16_t sprite, flash;
    uint32_t z;
};

void run_calls(RoutineHarness& h, uint8_t reload, const std::vector<Call>& calls) {
    for (size_t i = 0; i < calls.size(); ++i) {
        uint32_t d0 = 0, d1 = 0xABCD0000 | reload, z = 7;
        animate_object(d0, d1, obj, list, z);
        const Call& c = calls[i];
        EXPECT_EQ(h.ram.r8(obj + 0x4E), c.timer) << "call " << i + 1;
        EXPECT_EQ(h.ram.r8(obj + 0x4F), c.index) << "call " << i + 1;
        EXPECT_EQ(h.ram.r16(obj + slot::sprite_code), c.sprite) << "call " << i + 1;
        EXPECT_EQ(h.ram.r16(obj + slot::flash_code), c.flash) << "call " << i + 1;
        EXPECT_EQ(z, c.z) << "call " << i + 1;
        EXPECT_EQ(d0, c.z ? 0u : 0xFFFFFFFFu) << "call " << i + 1;
        EXPECT_EQ(d1, 0xABCD0000u | (c.z ? 0x00 : 0xFF)) << "call " << i + 1;
    }
}

TEST(ObjectsAnimation, NewObjectTwoDecrementsPerCall) {
    SyntheticRom rom = list_rom({A, B, 0});
    RoutineHarness h(rom);
    run_calls(h, 3,
              {{2, 2, A, 0, 0}, {0, 2, A, 0, 0}, {2, 4, B, 0, 0}, {0, 4, B, 0, 0},
               {2, 2, A, 0, 1}});
}

TEST(ObjectsAnimation, ReloadZeroAdvancesTwoEntriesPerCall) {
    SyntheticRom rom = list_rom({A, B, C, D, 0});
    RoutineHarness h(rom);
    run_calls(h, 0, {{0, 4, A, B, 0}, {0, 8, C, D, 0}, {0, 4, A, B, 1}});
}

TEST(ObjectsAnimation, StartOverInEitherStepSetsZ) {
    SyntheticRom rom = list_rom({A, 0});
    RoutineHarness h(rom);
    // Reload 1: the sprite step runs out on odd decrements, the flash step never; with A shown
    // the next run-out reads the terminator.
    run_calls(h, 1, {{0, 2, A, 0, 0}, {0, 2, A, 0, 1}, {0, 2, A, 0, 1}});
    // Reload 2 puts the run-out into the flash step every third decrement.
    RoutineHarness h2(rom);
    run_calls(h2, 2, {{1, 2, A, 0, 0}, {2, 2, A, A, 1}, {0, 2, A, 0, 0}, {1, 2, A, 0, 1}});
}

TEST(ObjectsAnimation, ByteIndexWrapsWithoutStartOver) {
    std::vector<uint16_t> codes(128);
    for (uint16_t i = 0; i < 128; ++i) codes[i] = uint16_t(0x100 + i);
    SyntheticRom rom = list_rom(codes);
    RoutineHarness h(rom);
    h.ram.w8(obj + 0x4F, 253); // odd: read as 252
    uint32_t d0 = 0, d1 = 0, z = 0;
    animate_object(d0, d1, obj, list, z);
    EXPECT_EQ(h.ram.r16(obj + slot::sprite_code), 0x100 + 126);
    EXPECT_EQ(h.ram.r16(obj + slot::flash_code), 0x100 + 127);
    EXPECT_EQ(h.ram.r8(obj + 0x4F), 1); // 253 + 2 + 2 wraps
    EXPECT_EQ(z, 0u);
}

TEST(ObjectsAnimation, RunningTimerShowsTheFlashCode) {
    SyntheticRom rom = list_rom({A, B, 0});
    RoutineHarness h(rom);
    h.ram.w8(obj + 0x4E, 5);
    h.ram.w16(obj + slot::flash_code, 0x0777);
    uint32_t d0 = 0, d1 = 5, z = 0;
    animate_object(d0, d1, obj, list, z);
    EXPECT_EQ(h.ram.r16(obj + slot::sprite_code), 0x0777);
    EXPECT_EQ(h.ram.r16(obj + slot::flash_code), 0); // cleared by the flash step
    // The single form copies it and never clears it.
    h.ram.w16(obj + slot::flash_code, 0x0888);
    animate_object_single(d0, d1, obj, list, z);
    EXPECT_EQ(h.ram.r16(obj + slot::sprite_code), 0x0888);
    EXPECT_EQ(h.ram.r16(obj + slot::flash_code), 0x0888);
    EXPECT_EQ(h.ram.r8(obj + 0x4E), 2);
}

TEST(ObjectsAnimation, WordFormWithAndWithoutFlashStep) {
    SyntheticRom rom = list_rom({A, B, 0});
    struct Case {
        uint8_t flags;
        uint16_t timer_after, index_after, sprite, flash;
    };
    // Timer 0 and index 2: the run-out shows B; with bit 1 the flash step counts 3 down to 2.
    const Case cases[] = {{0x00, 3, 4, B, 0x0999}, {0x02, 2, 4, B, 0}};
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        h.ram.w8(obj + slot::flags, c.flags);
        h.ram.w16(obj + 0x4E, 2);
        h.ram.w16(obj + slot::flash_code, 0x0999);
        uint32_t d0 = 0, d1 = 3, d2 = 0, d3 = 0xFFFF0000, z = 0;
        step_animation_list(d0, d1, d2, d3, obj, list, z);
        EXPECT_EQ(h.ram.r16(obj + 0x4C), c.timer_after);
        EXPECT_EQ(h.ram.r16(obj + 0x4E), c.index_after);
        EXPECT_EQ(h.ram.r16(obj + slot::sprite_code), c.sprite);
        EXPECT_EQ(h.ram.r16(obj + slot::flash_code), c.flash);
        EXPECT_EQ(d2 & 0xFFFF, A); // the frame shown until now
        EXPECT_EQ(d3, 0xFFFF0000u | A);
    }
    // Index 0: the outgoing frame is the word in front of the list.
    RoutineHarness h(rom);
    uint32_t d0 = 0, d1 = 3, d2 = 0, d3 = 0, z = 0;
    step_animation_list(d0, d1, d2, d3, obj, list, z);
    EXPECT_EQ(d2 & 0xFFFF, 0x0EEEu);
    EXPECT_EQ(h.ram.r16(obj + slot::sprite_code), A);
}

} // namespace
