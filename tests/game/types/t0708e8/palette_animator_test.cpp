// The palette animator 0x075592 on planted starting colours.
#include <vector>

#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

const uint32_t start[7] = {0x00111111, 0x00222222, 0x00333333, 0x00808080,
                           0x00404040, 0x00A0A0A0, 0x00606060};
const uint32_t steps[4] = {0xFFFEF1F2, 0xFFF6F1F7, 0xFFF1F1FF, 0xFFF8FBF9};

FamilyRom animator_rom() {
    FamilyRom rom;
    rom.table(0x07558A, {0x0755A0, 0x0755F8});
    for (uint32_t i = 0; i < 7; ++i) rom.rom.put32(0x07556E + 4 * i, start[i]);
    return rom;
}

uint32_t entry(uint32_t i) { return bus_read32(palette_ram + 0x1444 + 4 * i); }
uint32_t copy(uint32_t i) { return ram_read32(t0708e8::rom_block_colours + 4 * i); }

TEST(PaletteAnimator, SetsUpWithoutTouchingThePalette) {
    FamilyRom rom = animator_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    for (uint32_t i = 0; i < 7; ++i) bus_write16(palette_ram + 0x1444 + 4 * i + 2, 0x0055);
    rom_block_object_update(object);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(copy(i), start[i]) << i;
        EXPECT_EQ(entry(i), 0x55u) << i;
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 4);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0FB0);
    const uint16_t timers[4] = {0, 12, 24, 36};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(t.h.ram.r16(object + 0x30 + 2 * k), timers[k]);
        EXPECT_EQ(t.h.ram.r32(object + 0x40 + 4 * k), steps[k]);
    }
}

// Counting the first animate call as call 1: rotations in calls 1, 18, 35; the rotated
// colours reach palette RAM only in those calls.
TEST(PaletteAnimator, RotatesTheThreeColoursOnCalls1_18_35) {
    FamilyRom rom = animator_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    rom_block_object_update(object);
    std::vector<int> rotations;
    uint32_t order = 0; // how many places the colours have moved
    for (int call = 1; call <= 40; ++call) {
        for (uint32_t i = 0; i < 3; ++i) bus_write16(palette_ram + 0x1444 + 4 * i + 2, 0);
        uint32_t before = copy(0);
        rom_block_object_update(object);
        if (copy(0) != before) {
            rotations.push_back(call);
            ++order;
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(copy(i), start[(i + 2 * order) % 3]) << call << " " << i;
                EXPECT_EQ(entry(i), copy(i)) << call << " " << i;
            }
        } else {
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(entry(i) & 0xFFFF, 0u) << call;
        }
    }
    EXPECT_EQ(rotations, (std::vector<int>{1, 18, 35}));
}

// Pulse k steps in calls 1 + 12 k, then every four calls: eight additions of its step, eight
// subtractions, back at the start after 16 steps (whole-long arithmetic, so a byte that goes
// below 0 borrows from the byte above it); the four are written every call.
TEST(PaletteAnimator, PulsesFourColoursStaggeredBy12Calls) {
    FamilyRom rom = animator_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    rom_block_object_update(object);
    uint32_t expect[4] = {start[3], start[4], start[5], start[6]};
    int done_steps[4] = {0, 0, 0, 0};
    for (int call = 1; call <= 12 * 3 + 64 + 1; ++call) {
        rom_block_object_update(object);
        for (int k = 0; k < 4; ++k) {
            int first = 1 + 12 * k;
            if (call >= first && (call - first) % 4 == 0) {
                uint32_t step = (done_steps[k] / 8) % 2 == 0 ? steps[k] : uint32_t(0) - steps[k];
                expect[k] += step;
                ++done_steps[k];
            }
            EXPECT_EQ(copy(3 + uint32_t(k)), expect[k]) << call << " " << k;
            EXPECT_EQ(entry(3 + uint32_t(k)), expect[k]) << call << " " << k;
        }
        if (call == 1) {
            EXPECT_EQ(copy(3), 0x007F7272u) << "0x00808080 + 0xFFFEF1F2 borrows across bytes";
        }
    }
    EXPECT_EQ(done_steps[3], 17);
    EXPECT_EQ(done_steps[0], 26);
    // Pulse 3 after 16 steps was at its start again; one more step away now.
    EXPECT_EQ(expect[3], start[6] + steps[3]);
}

// One animate call, by the instructions at the 68000's published timings:
//   dispatch     move.w $20(a0),d0 12; lea abs.l,a1 12; movea.l (a1,d0.w),a1 18; jsr (a1) 16
//   each of the five steps  bsr.s 18; subq.w #1,timer(a0) 16; bpl.s taken 10; rts 16 = 60
//   a pulse that runs   bpl.s not taken 8; move.w #3,timer(a0) 16;
//                       move.l $40(a0),d0 16; add.l d0,abs.l 28; addq.w #1,$38(a0) 16;
//                       andi.w #7,$38(a0) 20; bne.s taken 10, or not 8 and neg.l $40(a0) 24
//   the copy     lea 12; lea 12; moveq 4; 4 x move.w (a1)+,(a2)+ twice 24; dbra 3 x 10 + 14
//   the returns  rts 16 (the state routine's), rts 16 (the handler's)
constexpr uint64_t dispatch_cycles = 12 + 12 + 18 + 16;
constexpr uint64_t idle_step = 18 + 16 + 10 + 16;
constexpr uint64_t copy_cycles = 12 + 12 + 4 + 4 * 24 + 3 * 10 + 14;
constexpr uint64_t idle_call = dispatch_cycles + 5 * idle_step + copy_cycles + 16 + 16;
constexpr uint64_t pulse_runs = 18 + 16 + 8 + 16 + 16 + 28 + 16 + 20 + 16;

struct AnimateCall {
    uint16_t first_timer, first_counter;
    uint64_t cycles;
};
const AnimateCall animate_calls[] = {
    {5, 0, idle_call},                                          // nothing steps
    {0, 0, idle_call - idle_step + pulse_runs + 10},            // the first pulse steps
    {0, 7, idle_call - idle_step + pulse_runs + 8 + 24},        // ... and turns back
};

TEST(PaletteAnimator, AnAnimateCallChargesItsInstructions) {
    FamilyRom rom = animator_rom();
    FamilyTest t(rom);
    for (const AnimateCall& c : animate_calls) {
        put_object(object, 4);
        t.h.ram.w16(object + 0x02, 5);
        for (uint32_t k = 0; k < 4; ++k) t.h.ram.w16(object + 0x30 + 2 * k, 5);
        t.h.ram.w16(object + 0x30, c.first_timer);
        t.h.ram.w16(object + 0x38, c.first_counter);
        t.h.mark();
        rom_block_object_update(object);
        EXPECT_EQ(t.h.cycles(), c.cycles) << c.first_timer << " " << c.first_counter;
    }
}

} // namespace
