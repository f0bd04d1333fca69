#include <gtest/gtest.h>

#include "board/runtime.h"
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

// What an injected entry saw, for the checks after the frames have run.
struct Seen {
    uint32_t d0[4];
    uint64_t frame[4];
    int returns;
};
Seen seen;

[[noreturn]] void idle() {
    for (;;) m68k_stop(0x2700);
}

constexpr uint32_t demo_stream = 0x07D000;

// The vertical-blank vector and one long demo input entry for the frames with demo_mode set.
SyntheticRom vblank_rom() {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    rom.put32(demo_stream + 4, 0x7FFFFFFF);
    return rom;
}

void waits_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    ram_write16(game_active, 1);
    ram_write16(vblank_count, 0x1234);
    uint32_t d0 = 0xCAFE0000u;
    wait_vblank(d0);
    seen.d0[0] = d0;
    seen.frame[0] = board_state.board_frame_number;
    d0 = 0xBEEF0000u;
    wait_frame_and_check_start(d0);
    seen.d0[1] = d0;
    seen.frame[1] = board_state.board_frame_number;
    // Work that runs past the next frame start while no wait is in progress.
    uint64_t until = board_runtime.deadline + 1000;
    while (board_runtime.cycle_counter < until) cycle_charge_fixed(100, 96);
    wait_frame_and_check_start(d0);
    seen.d0[2] = d0;
    seen.frame[2] = board_state.board_frame_number;
    idle();
}

class CoreFrameWait : public BoardHooksTest {};

TEST_F(CoreFrameWait, WaitsReturnTheCountReadOnEntry) {
    seen = {};
    SyntheticRom rom = vblank_rom();
    ASSERT_EQ(frame_harness_setup(rom, waits_entry), nullptr);
    frame_harness_run(8);
    EXPECT_EQ(seen.d0[0], 0xCAFE1234u);
    EXPECT_EQ(seen.d0[1], 0xBEEF1235u);
    EXPECT_EQ(seen.frame[1], seen.frame[0] + 1);
    // The overrun blank found no wait: the count stayed, and the wait lasted a frame more.
    EXPECT_EQ(seen.d0[2], 0xBEEF1236u);
    EXPECT_EQ(seen.frame[2], seen.frame[1] + 2);
    EXPECT_EQ(ram_read16(frame_ready), 0u);
    EXPECT_EQ(ram_read16(vblank_count), 0x1237u);
}

struct StartCase {
    const char* name;
    uint16_t game_active_word;
    uint8_t dip_high;
    uint16_t credits_word, chute[3];
    bool starts;
};

const StartCase* start_case;
uint8_t start_flag = 1;

void start_entry(M68kRegs&) {
    const StartCase& c = *start_case;
    m68k_write_sr(0x2500);
    ram_write16(game_active, c.game_active_word);
    ram_write8(dip_high_inverted, c.dip_high);
    ram_write16(credits, c.credits_word);
    for (int i = 0; i < 3; ++i) ram_write16(chute_credits_1 + chute_stride * i, c.chute[i]);
    ram_write16(demo_mode, 1);
    ram_write32(demo_input_ptr, demo_stream);
    ram_write16(forced_input_words + 4, 0xFFFF);
    ram_write16(difficulty_offset_saved, 7);
    ram_write16(difficulty_offset_saved + 2, 14);
    ram_write16(difficulty_offset_saved + 4, 28);
    ram_write8(attract::title_credit_flag, start_flag);
    uint32_t d0 = 0;
    wait_frame_and_check_start(d0);
    seen.returns += 1;
    idle();
}

TEST_F(CoreFrameWait, StartsAGameOnlyWithCreditsAndNoGame) {
    const StartCase cases[] = {
        {"shared credits", 0, 0x00, 0x01, {0, 0, 0}, true},
        {"no credits", 0, 0x00, 0x00, {0, 0, 0}, false},
        {"a game runs", 1, 0x00, 0x05, {1, 1, 1}, false},
        {"shared: chute words do not count", 0, 0x00, 0x00, {1, 1, 1}, false},
        {"separate: chute 1", 0, 0x10, 0x00, {1, 0, 0}, true},
        {"separate: chute 2", 0, 0x10, 0x00, {0, 1, 0}, true},
        {"separate: chute 3 on a two-player cabinet", 0, 0x10, 0x00, {0, 0, 1}, true},
        {"separate: shared word does not count", 0, 0x10, 0x09, {0, 0, 0}, false},
    };
    for (const StartCase& c : cases) {
        seen = {};
        start_case = &c;
        SyntheticRom rom = vblank_rom();
        ASSERT_EQ(frame_harness_setup(rom, start_entry), nullptr);
        frame_harness_run(4);
        EXPECT_EQ(seen.returns, c.starts ? 0 : 1) << c.name;
        EXPECT_EQ(ram_read16(demo_mode), c.starts ? 0u : 1u) << c.name;
        EXPECT_EQ(ram_read16(forced_input_words + 4), c.starts ? 0u : 0xFFFFu) << c.name;
        EXPECT_EQ(ram_read16(difficulty_offset), c.starts ? 7u : 0u) << c.name;
        EXPECT_EQ(ram_read16(difficulty_offset_l), c.starts ? 28u : 0u) << c.name;
        if (c.starts) {
            EXPECT_EQ(board_state.video_ctrl_a[7], 0x3101) << c.name;
        }
    }
}

TEST_F(CoreFrameWait, TitleCreditFlagChoosesTheScreenSetUp) {
    static const StartCase credit = {"credit", 0, 0x00, 0x01, {0, 0, 0}, true};
    for (uint8_t flag : {0x00, 0xFF}) {
        seen = {};
        start_case = &credit;
        start_flag = flag;
        SyntheticRom rom = vblank_rom();
        ASSERT_EQ(frame_harness_setup(rom, start_entry), nullptr);
        ram_write32(attract::title_object_slot, 0xFF9100); // the slot the title left
        // The panels launch before the first credit-screen frame and are reset after it.
        bool launched = false;
        for (int f = 0; f < 8; ++f) {
            frame_harness_run(1);
            launched |= ram_read32(attract::panel_positions) == 0x01000000u;
        }
        EXPECT_EQ(seen.returns, 0);
        if (flag) {
            // The short refresh: no new screen, the title object parked.
            EXPECT_EQ(ram_read16(text::hud_job_request), 0u);
            EXPECT_EQ(ram_read16(0xFF9100 + 0x08), 32u);
            EXPECT_EQ(ram_read8(attract::title_credit_flag), 0xFFu);
        } else {
            // The screen built afresh clears the scene variables and requests the line wipe
            // (0x9020, whose one-shot text clear the HUD runner has served).
            EXPECT_EQ(ram_read16(text::hud_job_request), 0x1020u);
            EXPECT_EQ(ram_read8(attract::title_credit_flag), 0u);
        }
        EXPECT_EQ(ram_read8(text::hud_job_request + 3) & 0x80, 0x80);
        EXPECT_TRUE(launched) << "launched in both";
        EXPECT_EQ(ram_read32(attract::panel_positions), 0u);
    }
    start_flag = 1;
}

} // namespace
