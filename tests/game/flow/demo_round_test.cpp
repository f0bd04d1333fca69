// An attract demo from reset plays its round through the round loop: the round start of its
// round, the 258-frame start phase, frame pairs with the round timer counting one step a frame,
// and the end on the demo timer's 1001st step.
#include <map>
#include <string>

#include "game/attract/attract.h"
#include "tests/game/attract_rom.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

std::map<std::string, int> calls;
void count_step(const char* routine) { ++calls[routine]; }

class DemoRound : public BoardHooksTest {
protected:
    void TearDown() override {
        flow_test::watch_frame_steps(nullptr);
        BoardHooksTest::TearDown();
    }
};

struct Frame {
    uint16_t demo_mode, demo_index, coin_sound, time_left, camera_x;
    int timer_steps, pairs;
};

TEST_F(DemoRound, PlaysItsRoundAndEndsOnItsTimer) {
    SyntheticRom rom = attract_rom();
    // Both two-player demos play round index 8; its entry names the round start 0x0099F0
    // (time 0x150 seconds, camera x 0x180). Its terrain: every strip ends at once.
    rom.put32(flow::round_start_table + 8, 0x0099F0);
    rom.put32(0x0B0098, 0x0C8000).put32(0x0B009C, 0x0CC000);
    rom.put_bytes(0x0C8000, std::vector<uint8_t>(0x400, 0x1F));
    rom.put_bytes(0x0CC000, std::vector<uint8_t>(0x400, 0x10));
    ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
    calls.clear();
    flow_test::watch_frame_steps(count_step);
    std::vector<Frame> frames;
    for (int n = 0; n < 4000; ++n) {
        frame_harness_run(1);
        frames.push_back({ram_read16(core::demo_mode), ram_read16(attract::demo_index),
                          ram_read16(core::credit_sound_command), ram_read16(flow::time_left),
                          ram_read16(camera::camera_x), calls["step_round_timer_and_demo"],
                          calls["check_game_over"]});
        if (frames.back().demo_index == 4) break;
    }
    flow_test::watch_frame_steps(nullptr);
    ASSERT_EQ(frames.back().demo_index, 4) << "the second demo starts";

    // The start phase: coins send 0x6E for its 258 frames, on the camera of the round start.
    int phase = -1, phase_frames = 0;
    for (int i = 0; i < int(frames.size()); ++i) {
        if (frames[i].demo_mode == 0xFFFF && frames[i].coin_sound == 0x6E) {
            if (phase < 0) phase = i;
            ++phase_frames;
        }
    }
    ASSERT_GE(phase, 0);
    EXPECT_EQ(phase_frames, 258);
    EXPECT_EQ(frames[phase].camera_x, 0x180);
    EXPECT_EQ(frames[phase].time_left, 0x0150);
    EXPECT_EQ(frames[phase].timer_steps, 0) << "no timer step before the frame pairs";

    // The frame pairs: one timer step a frame, a BCD second every 61 steps.
    int play = phase + phase_frames;
    EXPECT_EQ(frames[play].coin_sound, 0x41);
    for (int i = play; i < play + 200; ++i)
        EXPECT_EQ(frames[i].timer_steps, i - play) << "frame " << i - play;
    std::map<uint16_t, int> second_lengths;
    for (int i = play; i < int(frames.size()); ++i)
        if (frames[i].demo_index == 0) ++second_lengths[frames[i].time_left];
    for (uint16_t t : {0x0149, 0x0140, 0x0139, 0x0135})
        EXPECT_EQ(second_lengths[t], 61) << std::hex << t;
    EXPECT_EQ(second_lengths.count(0x0133), 0u);

    // The end: the 1001st step of the 1000-step demo timer ends the demo in frame A of the
    // 501st pair, with 16 seconds counted; the other steps of that call never run.
    int last = -1;
    for (int i = 0; i < int(frames.size()); ++i)
        if (frames[i].demo_index == 0) last = i;
    EXPECT_EQ(frames[last].timer_steps, 1001);
    EXPECT_EQ(frames[last].pairs, 500);
    EXPECT_EQ(frames[last].time_left, 0x0134);
}

} // namespace
