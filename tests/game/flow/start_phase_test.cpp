// The round start phase on the game task: the forced-off inputs, the coin sound of the phase,
// the routines of its two frames and its 129 pairs.
#include <string>
#include <vector>

#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;
using Steps = std::vector<std::string>;

// Filled while the game task runs, by note_step at the watched steps and by enter_phase once the
// phase returns, then read by the test after the harness run.
struct Seen {
    Steps steps;
    std::vector<uint16_t> coin_sound; // credit_sound_command at each frame wait
    uint16_t forced_during[3];
    uint16_t forced_after[3];
    uint16_t coin_sound_after;
    bool ended;
};
Seen seen;
// Global because enter_phase is a plain function with no parameter for test data; the test fills
// it before the harness starts.
uint16_t planted_forced[3];

void note_step(const char* routine) {
    seen.steps.push_back(routine);
    if (std::string(routine) == "wait_frame_and_check_start") {
        seen.coin_sound.push_back(ram_read16(0xFF8004));
        // The push just above makes the size 1 at the first frame wait, so the forced words are
        // sampled once, at the start of the phase.
        if (seen.coin_sound.size() == 1)
            for (uint32_t i = 0; i < 3; ++i) seen.forced_during[i] = ram_read16(0xFEC58E + 2 * i);
    }
}

void enter_phase(M68kRegs&) {
    m68k_write_sr(0x2000); // the vertical blank may interrupt
    ram_write16(core::game_active, 0xFFFF);
    ram_write16(0xFF8004, 0x41);
    for (uint32_t i = 0; i < 3; ++i) ram_write16(0xFEC58E + 2 * i, planted_forced[i]);
    watch_frame_steps(note_step);
    run_round_start_phase();
    watch_frame_steps(nullptr);
    for (uint32_t i = 0; i < 3; ++i) seen.forced_after[i] = ram_read16(0xFEC58E + 2 * i);
    seen.coin_sound_after = ram_read16(0xFF8004);
    seen.ended = true;
    // The task must not return. Stopping with 0x2700 masks interrupts below level 7, so the
    // vertical blank no longer wakes it.
    for (;;) m68k_stop(0x2700);
}

class StartPhase : public BoardHooksTest {
protected:
    void TearDown() override {
        // If the phase did not finish, enter_phase has not removed the watch, and note_step would
        // go on recording in later tests.
        watch_frame_steps(nullptr);
        BoardHooksTest::TearDown();
    }
};

const Steps frame_a = {"wait_frame_and_check_start", "handle_start_buttons",
                       "respawn_players_on_request", "place_players_on_request", "update_players",
                       "update_fixed_objects", "run_object_group_10", "run_object_group_6",
                       "run_object_group_8", "move_objects_a", "move_objects_b", "sort_draw_order",
                       "sort_draw_order", "build_sprite_lists_half_step"};
const Steps frame_b = {"wait_frame_and_check_start", "handle_start_buttons",
                       "respawn_players_on_request", "place_players_on_request", "update_players",
                       "update_fixed_objects", "run_object_group_10", "move_objects_a",
                       "sort_draw_order", "sort_draw_order", "build_sprite_lists"};

TEST_F(StartPhase, PairsOfFramesUnderForcedInput) {
    struct Case {
        const char* what;
        uint16_t forced[3];
        uint16_t expected[3];
    };
    // Each word is judged alone: 0 becomes 0xFFFF, anything else stays.
    const Case cases[] = {
        {"no forced input: all three off", {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {"a scripted input is kept", {0x1234, 0, 0x0008}, {0x1234, 0xFFFF, 0x0008}},
    };
    for (const Case& c : cases) {
        // The steps accumulate, so the second case would otherwise start with those of the first.
        seen = {};
        for (uint32_t i = 0; i < 3; ++i) planted_forced[i] = c.forced[i];
        SyntheticRom rom = flow_rom();
        rom.vblank_vector(0x00015A);
        ASSERT_EQ(frame_harness_setup(rom, enter_phase), nullptr);
        // More than the 258 frame waits of the phase, so it can end within the run.
        frame_harness_run(264);
        ASSERT_TRUE(seen.ended) << c.what;

        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(seen.forced_during[i], c.expected[i]) << c.what << " player " << i + 1;
            EXPECT_EQ(seen.forced_after[i], c.expected[i]) << c.what << ": not cleared here";
        }
        // 129 pairs of the same two frames, nothing else.
        Steps pair = frame_a;
        pair.insert(pair.end(), frame_b.begin(), frame_b.end());
        // A pair is 14 + 11 = 25 steps, so 129 * 25 = 3225 in all. Asserted because the slices
        // below would run past the end of a shorter list.
        ASSERT_EQ(seen.steps.size(), 129 * pair.size()) << c.what;
        for (size_t k = 0; k < 129; ++k) {
            Steps got(seen.steps.begin() + long(k * pair.size()),
                      seen.steps.begin() + long((k + 1) * pair.size()));
            ASSERT_EQ(got, pair) << c.what << " pair " << k;
        }
        // Coins sound 0x6E in every frame of the phase, 0x41 again after it.
        ASSERT_EQ(seen.coin_sound.size(), 258u) << c.what;
        for (uint16_t s : seen.coin_sound) EXPECT_EQ(s, 0x6E) << c.what;
        EXPECT_EQ(seen.coin_sound_after, 0x41) << c.what;
        // Counting down by one per pair, 129 passes that end at 0xFFFF mean a start value of 128.
        EXPECT_EQ(ram_read16(0xFEC54E), 0xFFFF) << c.what << ": the pair counter ran out below 0";
    }
}

} // namespace
