// The credited game on the real task: the credit-screen frame and its start test, the order of
// the phases from the start press to the first round, skips, the two cabinets, and what is in
// place when the game ends in end_game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/results.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/text/text.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/support/harness.h"

using namespace attract;

namespace {

int credit_frames; // returns of run_credited_game
std::function<void()> prepare;

void driver_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    if (prepare) prepare();
    for (;;) {
        run_credited_game();
        ++credit_frames;
    }
}

// Start buttons; with the three-players setting the shot buttons start (player 3's in DSW3).
constexpr uint16_t press_1 = 0xFF7F, press_2 = 0x7FFF, shot_1 = 0xFFEF, shot_3 = 0x00EF;
constexpr uint32_t reveal_tile = 0x0123;

// The real vertical-blank handler, every sound id sending its own number, the scenes' spawns
// in a pool of group 0, and the reveal band's tiles and colours.
SyntheticRom driver_rom() {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    for (uint16_t offset : {0x3890, 0x38A0, 0x38B0, 0x39A0})
        objects_test::put_spawn_record(rom, offset, 0, 0, 0x40, 0x100, 0, 0, 0);
    objects_test::put_type(rom, 0x40, 0, 0, 0, 0x38, 0);
    objects_test::put_pool(rom, 0x38, 0xFEC740, 8, 0x60);
    for (uint16_t id = 1; id < 0x80; ++id) rom.put16(core::sound_command_table + 2 * id, id);
    rom.put16(reveal_column_tiles, reveal_tile);
    for (uint32_t i = 0; i < 256; ++i) rom.put32(reveal_colours + 4 * i, 0x00010203 + i);
    rom.put32(results::handler_table + results::sequencer_id, 0x04B35C); // the results sequencer
    // The lottery stops on cell 5, no player's digit: no between-round play phase follows.
    for (uint32_t i = 0; i < 32; ++i) rom.put8(results::target_table + i, 5);
    return rom;
}

struct Setting {
    uint8_t dip_high = 0, dip_low = 0, three_player = 0;
    uint16_t credits = 1;
    uint8_t pending = 0;
};

void start(const SyntheticRom& rom, const Setting& s) {
    credit_frames = 0;
    prepare = [s] {
        ram_write8(core::dip_high_inverted, s.dip_high);
        ram_write8(core::dip_low_inverted, s.dip_low);
        ram_write8(core::three_player_cabinet, s.three_player);
        ram_write16(core::credits, s.credits);
        ram_write16(core::total_credits, s.credits);
        ram_write8(players::pending_players_mask, s.pending);
    };
    ASSERT_EQ(frame_harness_setup(rom, driver_entry), nullptr);
    board_state.inputs_word = 0xFFFF;
    board_state.dsw3_word = 0x00FF;
}

// One board frame with these start buttons held.
void frame(uint16_t inputs = 0xFFFF, uint16_t dsw3 = 0x00FF) {
    board_state.inputs_word = inputs;
    board_state.dsw3_word = dsw3;
    frame_harness_run(1);
    board_state.inputs_word = 0xFFFF;
    board_state.dsw3_word = 0x00FF;
}

class CreditedGame : public BoardHooksTest {
protected:
    void TearDown() override {
        prepare = nullptr;
        BoardHooksTest::TearDown();
    }
};

TEST_F(CreditedGame, CreditScreenFrameAndTheStartTest) {
    struct Case {
        const char* what;
        Setting setting;
        uint16_t inputs, dsw3;
        bool starts;
        uint8_t pending;
        uint16_t credits_after;
    };
    const Case cases[] = {
        {"credits, no start", {}, 0xFFFF, 0x00FF, false, 0, 1},
        {"credits, start 1", {}, press_1, 0x00FF, true, 1, 0},
        {"credits, start 2", {}, press_2, 0x00FF, true, 2, 0},
        {"two-player cabinet ignores start 3", {}, 0xFFFF, 0x00BF, false, 0, 1},
        {"two-player cabinet, shot-to-start, ignores player 3", {0x40, 0, 0, 1, 0}, 0xFFFF, shot_3,
         false, 0, 1},
        {"three-player cabinet takes player 3", {0x20, 0, 0xFF, 1, 0}, 0xFFFF, shot_3, true, 4, 0},
        {"two needed, one there", {0, 0x80, 0, 1, 0}, press_1, 0x00FF, false, 0, 1},
        {"two needed, two there", {0, 0x80, 0, 2, 0}, press_1, 0x00FF, true, 1, 0},
        {"no credits, nobody waiting", {0, 0, 0, 0, 0}, press_1, 0x00FF, false, 0, 0},
    };
    SyntheticRom rom = driver_rom();
    for (const Case& c : cases) {
        start(rom, c.setting);
        for (int i = 0; i < 5; ++i) frame();
        SCOPED_TRACE(c.what);
        EXPECT_GE(credit_frames, 4) << "one return per frame while nobody starts";
        EXPECT_EQ(ram_read16(core::game_active), 0u);
        int before = credit_frames;
        frame(c.inputs, c.dsw3);
        frame();
        if (c.starts) {
            EXPECT_EQ(credit_frames, before) << "the call in which the game starts stays";
            EXPECT_EQ(ram_read16(core::game_active), 0xFFFFu);
            EXPECT_EQ(ram_read16(core::fixed_scroll_mode), 0u);
            EXPECT_EQ(ram_read32(flow::stage_script_base), 0x00E456u);
            EXPECT_EQ(board_state.video_ctrl_a[7], 0x3101);
            EXPECT_EQ(board_state.video_ctrl_b[7], 0x2101);
            EXPECT_EQ(ram_read16(title_phase_timer), 31u) << "in the opening slide";
        } else {
            EXPECT_EQ(credit_frames, before + 2);
            EXPECT_EQ(ram_read16(core::game_active), 0u);
        }
        EXPECT_EQ(ram_read8(players::pending_players_mask), c.pending);
        EXPECT_EQ(ram_read16(core::credits), c.credits_after);
    }
}

// Without credits the start test passes at once: a player who joined before (in the title's
// last frames, say) starts the game in the first credit-screen frame.
TEST_F(CreditedGame, WithoutCreditsAWaitingPlayerStartsAtOnce) {
    SyntheticRom rom = driver_rom();
    start(rom, {0, 0, 0, 0, 1});
    frame();
    frame();
    EXPECT_EQ(credit_frames, 0);
    EXPECT_EQ(ram_read16(core::game_active), 0xFFFFu);
    EXPECT_EQ(ram_read8(players::pending_players_mask), 1u);
}

TEST_F(CreditedGame, TheStartClearsThePromptBand) {
    SyntheticRom rom = driver_rom();
    start(rom, {});
    frame();
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t column = 8; column <= 15; ++column)
            bus_write16(0x200000 + row * 128 + column * 2, 0x7777);
    frame(press_1);
    int kept = 0, cleared = 0;
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t column = 8; column <= 15; ++column) {
            uint16_t w = bus_read16(0x200000 + row * 128 + column * 2);
            bool band = column >= 9 && column <= 14;
            if (band) cleared += w == 0;
            else kept += w == 0x7777;
        }
    EXPECT_EQ(cleared, 32 * 6);
    EXPECT_EQ(kept, 32 * 2);
}

// First board frame (counted from the start press) at which each phase is seen.
struct Phases {
    int sound_7 = -1, scene_1 = -1, scene_2 = -1, scene_3 = -1, reveal = -1, scene_4 = -1,
        cleared = -1, round_start = -1;
};

Phases run_to_round(const SyntheticRom& rom, const Setting& s, int skip_at = -1,
                    int limit = 1200, uint16_t press = press_1) {
    start(rom, s);
    for (int i = 0; i < 3; ++i) frame();
    capture_sound_commands();
    uint64_t press_cycle = board_runtime.cycle_counter;
    frame(press);
    Phases p;
    auto first = [](int& at, bool now, int k) {
        if (at < 0 && now) at = k;
    };
    for (int k = 1; k < limit && p.round_start < 0; ++k) {
        frame(k == skip_at ? 0xFFEF : 0xFFFF);
        first(p.scene_1, ram_read32(scene_actor_1) != 0, k);
        first(p.scene_2, ram_read32(scene_actor_2) != 0, k);
        first(p.scene_3, ram_read32(scene_actor_3) != 0, k);
        first(p.reveal, bus_read32(palette_ram + 0x400) == 0x00010203, k);
        first(p.scene_4, ram_read32(scene_4_wing_left) != 0 || ram_read16(scene_4_timer) != 0, k);
        // Every scene leaves a budget, a timer or an actor in the block until it is cleared.
        bool block_clear = true;
        for (uint32_t a = scene_variables; a < scene_variables + 128; a += 4)
            block_clear &= ram_read32(a) == 0;
        first(p.cleared, p.scene_1 >= 0 && k > p.scene_1 && block_clear, k);
        first(p.round_start, ram_read16(core::credit_sound_command) == 0x6E, k);
    }
    for (const SoundWrite& w : sound_log())
        if (w.command == 7 && p.sound_7 < 0)
            p.sound_7 = int((w.cycle - press_cycle) * 58 / 14000000);
    return p;
}

TEST_F(CreditedGame, PhasesInOrderOnBothCabinets) {
    SyntheticRom rom = driver_rom();
    // Two-player cabinet: the slide (32), scenes 1 and 2 (160 each), the reveal with an empty
    // list (5), scene 4 (160), then the variables cleared and the 37-frame wipe.
    Phases two = run_to_round(rom, {});
    EXPECT_EQ(two.scene_1, 32);
    EXPECT_EQ(two.sound_7, 32);
    EXPECT_EQ(two.scene_2 - two.scene_1, 160);
    EXPECT_EQ(two.scene_3, -1) << "no third scene on a two-player cabinet";
    EXPECT_EQ(two.reveal - two.scene_2, 160);
    EXPECT_EQ(two.scene_4 - two.reveal, 5);
    EXPECT_EQ(two.cleared - two.scene_4, 160);
    // Two 37-frame wipes: the intro's, then the round set-up's before the start phase.
    EXPECT_GE(two.round_start - two.cleared, 74);
    EXPECT_LE(two.round_start - two.cleared, 76);
    EXPECT_EQ(ram_read16(flow::round_index), 0u);
    EXPECT_EQ(ram_read8(players::joined_players_mask), 1u) << "start_new_game brought player 1";
    EXPECT_EQ(ram_read8(players::pending_players_mask), 0u);

    Phases three = run_to_round(rom, {0x20, 0, 0xFF, 1, 0}, -1, 1200, shot_1);
    EXPECT_EQ(three.scene_1, 32);
    EXPECT_EQ(three.scene_2 - three.scene_1, 106);
    EXPECT_EQ(three.scene_3 - three.scene_2, 106);
    EXPECT_EQ(three.reveal - three.scene_3, 106);
    EXPECT_EQ(three.scene_4 - three.reveal, 5);
    EXPECT_EQ(three.cleared - three.scene_4, 160);
}

TEST_F(CreditedGame, ASkipEndsTheIntroAfterItsScene) {
    struct Case {
        const char* what;
        int skip_at;
        bool scene_2, reveal, scene_4;
        int cleared; // frames after the start press
    };
    const Case cases[] = {
        {"in scene 1", 40, false, false, false, 40},
        {"in scene 2", 32 + 160 + 3, true, false, false, 32 + 160 + 3},
        {"in the reveal", 32 + 320 + 2, true, true, false, 32 + 320 + 2},
        {"in scene 4", 32 + 325 + 7, true, true, true, 32 + 325 + 7},
    };
    SyntheticRom rom = driver_rom();
    for (const Case& c : cases) {
        Phases p = run_to_round(rom, {}, c.skip_at);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.scene_2 >= 0, c.scene_2);
        EXPECT_EQ(p.reveal >= 0, c.reveal) << "the colours are copied only before the reveal";
        EXPECT_EQ(bus_read16(0x20039A) == reveal_tile, false) << "the wipe went over the band";
        EXPECT_EQ(p.scene_4 >= 0, c.scene_4);
        EXPECT_EQ(p.cleared, c.cleared);
        EXPECT_GE(p.round_start - p.cleared, 74) << "the first round starts";
        EXPECT_EQ(ram_read8(core::scene_abort), 0u);
    }
}

// What end_game finds: the state at the first interrupt after the ranking screen's set-up,
// which runs from end_game's entry without a frame wait and writes none of these.
struct EndState {
    bool seen = false;
    uint16_t game_active = 0, hud = 0;
    uint32_t placement = 0;
};
EndState end_state;

void note_end(uint32_t, uint64_t) {
    if (end_state.seen || board_state.video_ctrl_b[7] != 0x3111) return;
    // The ending sets the same layer word: it moves the camera with the second fixed scroll
    // pair and then marks its final phase, until work RAM is cleared before end_game.
    if (ram_read8(core::fixed_scroll_camera_select) & 0x02) return;
    if (ram_read16(ending::ending_final_phase) != 0) return;
    end_state.seen = true;
    end_state.game_active = ram_read16(core::game_active);
    end_state.hud = ram_read16(text::hud_job_request);
    end_state.placement = ram_read32(services::placement_list_ptr);
}

TEST_F(CreditedGame, GameOverEndsInEndGameWithTheGameStillActive) {
    SyntheticRom rom = driver_rom();
    Phases p = run_to_round(rom, {});
    ASSERT_GT(p.round_start, 0);
    end_state = {};
    board_runtime.irq_hook = note_end;
    // The round start phase takes 258 frames; then the last player leaves.
    for (int k = 0; k < 300; ++k) frame();
    ASSERT_EQ(ram_read16(core::game_active), 0xFFFFu);
    for (int k = 0; k < 400 && !end_state.seen; ++k) {
        ram_write8(players::joined_players_mask, 0);
        frame();
    }
    board_runtime.irq_hook = nullptr;
    ASSERT_TRUE(end_state.seen);
    EXPECT_EQ(end_state.game_active, 0xFFFFu);
    EXPECT_EQ(end_state.placement, 0x016494u);
    EXPECT_EQ(end_state.hud, 0x5000u);
}

// The checks after a frame pair, forced in one pair: the game over comes before the round end,
// and the round end before the time-out step; after the sixth round the ending leads to
// end_game with the same state in place as after a game over.
TEST_F(CreditedGame, EndChecksInTheirOrder) {
    struct Case {
        const char* what;
        bool leave, time_out;
        uint16_t round_index;
        bool round_end, ends_game;
    };
    const Case cases[] = {
        {"game over and round cleared: the game over", true, false, 0, false, true},
        {"round cleared and time out: the round ends, no time-out step", false, true, 0, true,
         false},
        {"the sixth round cleared: the ending", false, false, 20, true, true},
    };
    SyntheticRom rom = driver_rom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phases p = run_to_round(rom, {});
        ASSERT_GT(p.round_start, 0);
        for (int k = 0; k < 270; ++k) frame(); // the round start phase
        ASSERT_EQ(ram_read16(flow::round_end_wait_counter), 0u);
        capture_sound_commands();
        end_state = {};
        board_runtime.irq_hook = note_end;
        ram_write16(flow::round_index, c.round_index);
        ram_write8(flow::round_flags, 0x07); // both end bits, the clear sound already played
        if (c.leave) ram_write8(players::joined_players_mask, 0);
        if (c.time_out) {
            ram_write16(flow::time_out_flag, 0xFFFF);
            ram_write16(flow::time_out_done, 0); // the step would set it at once
        }
        bool round_end = false;
        uint16_t time_out_done_at_end = 0xFFFF;
        // The ending runs its script and waits for the players' status steps: thousands of frames.
        int frames = c.round_index == 20 ? 12000 : 700;
        for (int k = 0; k < frames && !end_state.seen; ++k) {
            frame();
            uint16_t wait = ram_read16(flow::round_end_wait_counter);
            if (!round_end && wait != 0 && wait <= 208) {
                round_end = true;
                time_out_done_at_end = ram_read16(flow::time_out_done);
            }
            if (round_end && !c.ends_game) break;
        }
        board_runtime.irq_hook = nullptr;
        EXPECT_EQ(round_end, c.round_end);
        EXPECT_EQ(end_state.seen, c.ends_game);
        std::vector<uint8_t> sounds;
        for (const SoundWrite& w : sound_log()) sounds.push_back(w.command);
        bool game_over_sound = std::find(sounds.begin(), sounds.end(), 29) != sounds.end();
        EXPECT_EQ(game_over_sound, c.leave);
        if (c.time_out) {
            EXPECT_EQ(time_out_done_at_end, 0u);
            EXPECT_EQ(std::find(sounds.begin(), sounds.end(), 41), sounds.end());
        }
        if (c.ends_game) {
            EXPECT_EQ(end_state.game_active, 0xFFFFu);
            EXPECT_EQ(end_state.placement, 0x016494u);
            EXPECT_EQ(end_state.hud, 0x5000u);
        }
    }
}

} // namespace
