// The between-round sequence on the game task: the lead-in under forced input, free play on
// the 15-second timer, the exit on the round-exit pose and the wind-down; the short path when
// the results scene did not enable the phase.
#include <algorithm>
#include <vector>

#include "game/text/text.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

struct Start {
    uint16_t enable = 0x7FFF;
    uint16_t scene = 0;
    uint8_t place_requests = 0;
    uint8_t round_flags = 0;
    uint8_t joined = 0x01;
};
Start start;
bool returned;

void enter_sequence(M68kRegs&) {
    m68k_write_sr(0x2000);
    ram_write16(core::game_active, 0xFFFF);
    ram_write16(flow::between_round_enable, start.enable);
    ram_write16(flow::scene_index, start.scene);
    ram_write8(players::place_request_mask, start.place_requests);
    ram_write8(flow::round_flags, start.round_flags);
    ram_write8(players::joined_players_mask, start.joined);
    ram_write16(core::credit_sound_command, 0x41);
    run_between_round_sequence();
    returned = true;
    for (uint32_t d0 = 0;;) wait_vblank(d0);
}

struct Frame {
    uint16_t coin_sound, forced, active;
    uint8_t round_flags;
    size_t sounds;
};

class BetweenRound : public BoardHooksTest {
protected:
    SyntheticRom rom = flow_rom();
    std::vector<Frame> frames;
    void SetUp() override {
        rom.vblank_vector(0x00015A);
        returned = false;
    }
    void run(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            frame_harness_run(1);
            frames.push_back({ram_read16(core::credit_sound_command),
                              ram_read16(core::forced_input_words),
                              ram_read16(flow::between_round_active), ram_read8(flow::round_flags),
                              sound_log().size()});
        }
    }
    int first(bool (*holds)(const Frame&), int from = 0) const {
        for (int i = from; i < int(frames.size()); ++i)
            if (holds(frames[i])) return i;
        return -1;
    }
};

TEST_F(BetweenRound, LeadInPlayTimeOutAndWindDown) {
    start = Start{};
    ASSERT_EQ(frame_harness_setup(rom, enter_sequence), nullptr);
    capture_sound_commands();
    run(400);
    int lead = first([](const Frame& f) { return f.coin_sound == 0x6E; });
    ASSERT_GE(lead, 0);
    int free = first([](const Frame& f) { return f.forced == 0; }, lead);
    EXPECT_EQ(free - lead, 178) << "89 pairs under forced input";
    int after_sound = first([](const Frame& f) { return f.coin_sound == 0x41; }, lead);
    EXPECT_EQ(after_sound - lead, 130) << "the coin sound goes back after the 65th pair";
    EXPECT_EQ(frames[after_sound].active, 0xFFFF);

    // The 15 seconds run out: bit 0 set once, sound 123 once, and the phase goes on.
    run(16 * 61 + 60 - (400 - free));
    std::vector<uint8_t> sounds = sound_commands();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 123), 1);
    EXPECT_EQ(spawned_slots().size(), 1u);
    EXPECT_EQ(frames.back().round_flags & 0x01, 1);
    EXPECT_EQ(frames.back().active, 0xFFFF);
    run(200);
    sounds = sound_commands();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 123), 1) << "the time-out acts once";

    // The round-exit pose ends free play at the next end check; 33 frames later the phase is over.
    ram_write8(flow::round_flags, ram_read8(flow::round_flags) | 0x02);
    int posed = int(frames.size());
    run(120);
    int taken = first([](const Frame& f) { return (f.round_flags & 0x02) == 0; }, posed);
    ASSERT_GE(taken, posed);
    EXPECT_LE(taken - posed, 2);
    int over = first([](const Frame& f) { return f.active == 0; }, taken);
    EXPECT_EQ(over - taken, 33);
    run(60);
    EXPECT_TRUE(returned);
    EXPECT_EQ(ram_read8(flow::round_flags), 0);
    EXPECT_EQ(ram_read16(flow::results_start_x), 0) << "no extra results scene after scene 0";
}

TEST_F(BetweenRound, PoseDuringTheLeadInEndsAfterTheFirstPlayPair) {
    start = Start{};
    start.round_flags = 0x02;
    ASSERT_EQ(frame_harness_setup(rom, enter_sequence), nullptr);
    run(400);
    int lead = first([](const Frame& f) { return f.coin_sound == 0x6E; });
    int free = first([](const Frame& f) { return f.forced == 0; }, lead);
    ASSERT_GE(lead, 0);
    ASSERT_GE(free, 0);
    int over = first([](const Frame& f) { return f.active == 0; }, free);
    EXPECT_EQ(over - free, 2 + 33) << "one play pair, then the wind-down";
}

// With every player gone nobody can reach the round-exit pose: the play phase ends at the end
// check of the pair in which the last player left (or of the first pair when nobody is left),
// then the 33-frame wind-down follows.
TEST_F(BetweenRound, PlayEndsOnceEveryPlayerHasLeft) {
    struct Case {
        const char* what;
        uint8_t joined;
        int leave; // frames after the first free frame at which the mask is cleared; -1 never
        int pair;  // the play pair whose end check ends the phase, from 0
    };
    const Case cases[] = {
        {"nobody joined from the start", 0x00, -1, 0},
        {"the last player leaves before a frame A", 0x04, 1 + 2 * 40, 40},
        {"the last player leaves before a frame B", 0x04, 2 + 2 * 40, 40},
    };
    for (const Case& c : cases) {
        start = Start{};
        start.joined = c.joined;
        returned = false;
        frames.clear();
        ASSERT_EQ(frame_harness_setup(rom, enter_sequence), nullptr);
        int free = -1;
        for (int n = 0; n < 400 && free < 0; ++n) {
            run(1);
            int lead = first([](const Frame& f) { return f.coin_sound == 0x6E; });
            if (lead >= 0) free = first([](const Frame& f) { return f.forced == 0; }, lead);
        }
        ASSERT_GE(free, 0) << c.what;
        if (c.leave >= 0) {
            run(uint32_t(free + c.leave - int(frames.size())));
            EXPECT_EQ(frames.back().active, 0xFFFF) << c.what << ": still playing";
            ram_write8(players::joined_players_mask, 0);
        }
        run(200);
        int over = first([](const Frame& f) { return f.active == 0; }, free);
        EXPECT_EQ(over - free, 2 * c.pair + 2 + 33) << c.what;
        EXPECT_TRUE(returned) << c.what;
    }
}

TEST_F(BetweenRound, ShortPathServesThePlaceRequests) {
    struct Case {
        const char* what;
        uint16_t scene;
        uint16_t results_x;
        uint8_t mask_after, flags_after;
        uint16_t slot_2_id;
        uint32_t frames; // the extra results scene runs to its end
    };
    const Case cases[] = {
        {"scene 4: the requests, flags kept", 4, 0, 0, 0x03, 8, 80},
        {"scene 16: the extra results scene, flags cleared", 16, 0x600, 0x02, 0, 0, 700},
    };
    for (const Case& c : cases) {
        start = Start{0, c.scene, 0x02, 0x03, 0x01};
        returned = false;
        frames.clear();
        ASSERT_EQ(frame_harness_setup(rom, enter_sequence), nullptr);
        run(c.frames);
        EXPECT_TRUE(returned) << c.what;
        EXPECT_EQ(ram_read16(flow::between_round_active), 0) << c.what;
        EXPECT_EQ(ram_read16(flow::results_start_x), c.results_x) << c.what;
        EXPECT_EQ(ram_read8(players::place_request_mask), c.mask_after) << c.what;
        EXPECT_EQ(ram_read8(flow::round_flags), c.flags_after) << c.what;
        EXPECT_EQ(ram_read16(p2 + slot::handler_id), c.slot_2_id) << c.what;
    }
}

} // namespace
