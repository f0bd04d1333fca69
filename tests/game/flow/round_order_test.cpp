// The order of the round loop's routines on the game task: frame A, frame B and the end checks,
// with and without frozen objects, and the ways out of the end checks.
#include <string>
#include <vector>

#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;
using Steps = std::vector<std::string>;

Steps watched_steps;
void note_step(const char* routine) { watched_steps.push_back(routine); }

// The RAM a case starts the loop with, planted by the task entry.
struct Start {
    uint8_t joined = 1;
    uint8_t record_flags = 0; // first player record
    uint8_t round_flags = 0;
    uint16_t time_out = 0;
};
Start start;

void enter_play(M68kRegs& regs) {
    m68k_write_sr(0x2000); // the vertical blank may interrupt
    ram_write16(core::game_active, 0xFFFF);
    ram_write8(players::joined_players_mask, start.joined);
    ram_write8(players::record_address(0) + player_record::flags, start.record_flags);
    ram_write8(flow::round_flags, start.round_flags);
    ram_write16(flow::time_out_flag, start.time_out);
    ram_write16(flow::time_left, 0x0150);
    run_round_loop_from_play(regs);
}

class RoundOrder : public BoardHooksTest {
protected:
    void TearDown() override {
        watch_frame_steps(nullptr);
        BoardHooksTest::TearDown();
    }
};

const Steps frame_a = {"wait_frame_and_check_start", "handle_start_buttons", "update_players",
                       "run_object_group_10", "run_object_group_0", "run_object_groups_3_and_1",
                       "run_object_groups", "move_objects_a", "move_objects_b", "update_camera",
                       "step_round_timer_and_demo", "sort_draw_order",
                       "build_sprite_lists_half_step"};
const Steps frame_b = {"wait_frame_and_check_start", "handle_start_buttons", "update_players",
                       "run_object_group_10", "run_object_group_0", "run_object_groups_3_and_1",
                       "update_fixed_objects", "move_objects_a", "check_object_hits",
                       "update_camera", "sort_draw_order", "build_sprite_lists"};
const Steps frozen = {"wait_frame_and_check_start", "handle_start_buttons", "update_players",
                      "run_object_group_10"};

Steps join(std::initializer_list<Steps> parts) {
    Steps out;
    for (const Steps& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(RoundOrder, FramesAndEndChecks) {
    const Steps checks = {"check_game_over", "check_round_cleared", "step_round_timer_and_demo"};
    struct Case {
        const char* what;
        Start start;
        Steps pair;
    };
    const Case cases[] = {
        {"objects moving", {}, join({frame_a, frame_b, checks})},
        // One player record counted by the freeze step and no player on the field: frozen.
        {"objects frozen", {1, 0x08, 0, 0}, join({frozen, frozen, checks})},
        {"timed out: the time-out step follows", {1, 0, 0, 0xFF00},
         join({frame_a, frame_b, checks, {"run_time_out_step"}})},
        {"game over and round cleared: the game over is taken", {0, 0, 0x03, 0},
         join({frame_a, frame_b, {"check_game_over", "run_game_over"}})},
        {"round cleared and timed out: the round end is taken", {1, 0, 0x03, 0xFF00},
         join({frame_a, frame_b, {"check_game_over", "check_round_cleared", "wait_end_of_round"}})},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = flow_rom();
        rom.vblank_vector(0x00015A);
        start = c.start;
        ASSERT_EQ(frame_harness_setup(rom, enter_play), nullptr);
        watched_steps.clear();
        watch_frame_steps(note_step);
        frame_harness_run(6);
        watch_frame_steps(nullptr);
        ASSERT_GE(watched_steps.size(), c.pair.size()) << c.what;
        Steps first(watched_steps.begin(), watched_steps.begin() + long(c.pair.size()));
        EXPECT_EQ(first, c.pair) << c.what;
        // A pair that goes on is followed by the next frame A.
        if (c.pair.back() == "step_round_timer_and_demo" || c.pair.back() == "run_time_out_step") {
            EXPECT_EQ(watched_steps.at(c.pair.size()), "wait_frame_and_check_start") << c.what;
        }
    }
}

} // namespace
