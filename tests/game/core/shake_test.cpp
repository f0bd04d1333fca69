// The screen shake: its decay with and without the shake sound, and the axis it moves.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/core_support.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

// The shake axis relative to its start, one value per handed-over frame after the start frame.
std::vector<int> run_shake(const RoutineHarness& h, uint32_t axis, int frames) {
    std::vector<int> out;
    const uint32_t start = h.ram.r32(axis);
    static const uint32_t steps[] = {0x0006C6, 0x000704, 0x00073C, 0x00076E, 0x0007A6};
    for (int f = 0; f < frames; ++f) {
        M68kRegs regs{};
        uint16_t step = h.ram.r16(shake_step);
        m68k_registry_lookup(steps[step / 4])(regs);
        out.push_back(int(int32_t(h.ram.r32(axis) - start) >> 14)); // quarter units
    }
    return out;
}

TEST(CoreShake, NormalDecayWithSound) {
    SyntheticRom rom;
    rom.put16(sound_command_table + 2 * 84, 0x0057);
    RoutineHarness h(rom);
    capture_sound_commands();
    h.ram.w16(game_active, 1);
    h.ram.w8(shake_request, 1);
    h.ram.w32(camera::scroll_y, 0x00500000);
    std::vector<int> seen = run_shake(h, camera::scroll_y, 21);
    const std::vector<int> expect = {0, -16, 0, 16, 0, -12, 0, 12, 0, -8, 0, 8,
                                     0, -4, 0, 4, 0, 0, 0, 0, 0};
    EXPECT_EQ(seen, expect);
    ASSERT_EQ(sound_log().size(), 1u);
    EXPECT_EQ(sound_log()[0].command, 0x57);
    // The start frame, 19 displaced frames, then the end step: idle in frame 21.
    EXPECT_EQ(h.ram.r16(shake_step), 0u);
    EXPECT_EQ(h.ram.r16(shake_active), 0u);
}

TEST(CoreShake, SlowDecayWithoutSoundLasts68Frames) {
    SyntheticRom rom;
    rom.put16(sound_command_table + 2 * 84, 0x0057);
    RoutineHarness h(rom);
    capture_sound_commands();
    h.ram.w16(game_active, 1);
    h.ram.w16(shake_sound_off, 1);
    h.ram.w8(shake_request, 1);
    run_shake(h, camera::scroll_y, 1);
    int frames = 0;
    while (h.ram.r16(shake_step) != 0 && frames < 200) {
        run_shake(h, camera::scroll_y, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 68);
    EXPECT_TRUE(sound_log().empty());
    EXPECT_EQ(h.ram.r16(shake_sound_off), 1u); // stays as the game left it
}

TEST(CoreShake, AxisFollowsTheStageAndRequestsWait) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(shake_axis_select, 1);
    h.ram.w8(flow::auto_scroll_mode, 0x03); // bits 2-3 zero: x swings
    h.ram.w8(shake_request, 1);
    run_shake(h, camera::scroll_x, 2);
    EXPECT_EQ(h.ram.r32(camera::scroll_x), 0xFFFC0000u);
    EXPECT_EQ(h.ram.r32(camera::scroll_y), 0u);
    h.ram.w8(shake_request, 1); // raised during the shake: waits for the end
    run_shake(h, camera::scroll_x, 19);
    EXPECT_EQ(h.ram.r16(shake_step), 0u);
    EXPECT_EQ(h.ram.r16(shake_axis_select), 0u);
    EXPECT_EQ(h.ram.r8(shake_request), 1u);
    run_shake(h, camera::scroll_x, 1);
    EXPECT_EQ(h.ram.r16(shake_step), 4u);
    EXPECT_EQ(h.ram.r16(shake_active), 0xFFFFu);
}

} // namespace
