// The small routines of the round loop's end checks and round end.
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// Bit 0 is the boss, bit 1 the round exit, and bit 2 remembers that the sound was played. 0x01
// sends sound 25 and becomes 0x05, so the next check stays silent; 0x03 sends it too and ends at 0
// with the cleared flag set. The between-round phase holds back the sound but still sets bit 2.
TEST(RoundEndChecks, RoundClearedNeedsBothBits) {
    struct Case {
        const char* what;
        uint8_t flags;
        uint16_t between;
        uint8_t flags_after;
        uint16_t cleared;
        std::vector<uint8_t> sounds;
    };
    const Case cases[] = {
        {"nothing", 0x00, 0, 0x00, 0, {}},
        {"round exit alone waits", 0x02, 0, 0x02, 0, {}},
        {"boss alone: sound once", 0x01, 0, 0x05, 0, {25}},
        {"boss sound already played", 0x05, 0, 0x05, 0, {}},
        {"both bits: cleared with the sound", 0x03, 0, 0x00, 0xFFFF, {25}},
        {"both, sound played before", 0x07, 0, 0x00, 0xFFFF, {}},
        {"boss in the between-round phase: silent", 0x01, 0xFFFF, 0x05, 0, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w8(flow::round_flags, c.flags);
        f.h.ram.w16(flow::between_round_active, c.between);
        check_round_cleared();
        EXPECT_EQ(f.h.ram.r8(flow::round_flags), c.flags_after) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::round_cleared_flag), c.cleared) << c.what;
        EXPECT_EQ(sound_commands(), c.sounds) << c.what;
    }
}

TEST(RoundEndChecks, GameOverAndAdvance) {
    Fixture f;
    f.h.ram.w8(players::joined_players_mask, 2);
    check_game_over();
    EXPECT_EQ(f.h.ram.r16(flow::game_over_flag), 0);
    f.h.ram.w8(players::joined_players_mask, 0);
    check_game_over();
    EXPECT_EQ(f.h.ram.r16(flow::game_over_flag), 0xFFFF);
    f.h.ram.w8(players::joined_players_mask, 1);
    check_game_over();
    EXPECT_EQ(f.h.ram.r16(flow::game_over_flag), 0xFFFF) << "nothing clears it here";

    // The index moves in steps of 4. z is 1 just when 20 becomes 24, and the index is left at 24
    // and not wrapped back to 0.
    for (uint16_t index = 0; index <= 20; index += 4) {
        f.h.ram.w16(flow::round_index, index);
        uint32_t z = 7;
        advance_round(z);
        EXPECT_EQ(f.h.ram.r16(flow::round_index), index + 4);
        EXPECT_EQ(z, index == 20 ? 1u : 0u) << index;
    }
}

TEST(RoundEndChecks, RequiredScoreByPlayersOnTheField) {
    for (uint16_t count = 0; count <= 3; ++count) {
        Fixture f;
        for (uint32_t i = 0; i < 4; ++i)
            f.rom.put32(flow::required_score_table + 4 * i, 0x1000 * (i + 1));
        f.h.ram.w16(players::active_player_count, count);
        set_required_score();
        // The stored index is one below the player count, while the score comes from the entry
        // numbered by the count itself: two players store 1 and get entry 2, 0x3000. With no
        // players the word wraps to 0xFFFF, and entry 0 still gives 0x1000.
        EXPECT_EQ(f.h.ram.r16(flow::player_count_index), uint16_t(count - 1)) << count;
        EXPECT_EQ(f.h.ram.r32(flow::required_score), 0x1000u * (count + 1)) << count;
    }
}

TEST(RoundEnd, ObjectsClearedAroundThePlayers) {
    struct Case {
        uint16_t id, state;
        uint8_t status_before, status_after;
    };
    const Case players_in[] = {
        {4, 7, 0x0A, 0x07},  // timed out: out of play cleared
        {8, 9, 0xF8, 0x07},
        {0, 7, 0x0A, 0x0A},  // a free slot keeps its byte
    };
    Fixture f;
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t s = players::slot_address(i);
        f.h.ram.w16(s + slot::handler_id, players_in[i].id);
        f.h.ram.w16(s + slot::state, players_in[i].state);
        f.h.ram.w8(s + player_slot::player_state_bits, players_in[i].status_before);
        // With every bit set beforehand, the expected 0x9F shows that bits 5 and 6 are cleared, in
        // the free slot too.
        f.h.ram.w8(s + slot::sprite_attr, 0xFF);
    }
    // An object outside the player slots. It is freed through its handler id alone, so its old x
    // remains for whatever uses the slot next.
    uint32_t other = 0xFEFB60;
    f.h.ram.w16(other + slot::handler_id, 0x40);
    f.h.ram.w16(other + slot::x, 0x1234);
    clear_objects_except_players();
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t s = players::slot_address(i);
        EXPECT_EQ(f.h.ram.r16(s + slot::handler_id), players_in[i].id) << i;
        EXPECT_EQ(f.h.ram.r16(flow::saved_player_handler_ids + 2 * i), players_in[i].id) << i;
        EXPECT_EQ(f.h.ram.r8(s + player_slot::player_state_bits), players_in[i].status_after) << i;
        EXPECT_EQ(f.h.ram.r8(s + slot::sprite_attr), 0x9F) << i;
    }
    EXPECT_EQ(f.h.ram.r16(other + slot::handler_id), 0);
    EXPECT_EQ(f.h.ram.r16(other + slot::x), 0x1234) << "other fields stay";
}

TEST(RoundEnd, PlayerFlagsAfterTheSetUp) {
    Fixture f;
    for (uint32_t i = 0; i < 3; ++i) {
        f.h.ram.w16(core::forced_input_words + 2 * i, 0xFFFF);
        // Going from 0xFF to 0xEF shows that bit 4 is cleared and the other seven bits stay.
        f.h.ram.w8(players::slot_address(i) + player_slot::player_state_bits, 0xFF);
    }
    f.h.ram.w16(players::regroup_request, 0xFFFF);
    reset_player_round_flags();
    EXPECT_EQ(f.h.ram.r16(flow::round_in_progress), 0xFFFF);
    EXPECT_EQ(f.h.ram.r16(players::regroup_request), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t s = players::slot_address(i);
        EXPECT_EQ(f.h.ram.r16(core::forced_input_words + 2 * i), 0) << i;
        EXPECT_EQ(f.h.ram.r8(s + slot::flags), 0x69) << i;
        EXPECT_EQ(f.h.ram.r8(s + player_slot::player_state_bits), 0xEF) << i;
    }
}

TEST(RoundEnd, ResultsSceneValues) {
    Fixture f;
    f.h.ram.w16(flow::time_left, 0x0123);
    // Samples of what the routine has to clear, spread over two player slots and one player
    // record.
    f.h.ram.w16(p2 + slot::state, 5);
    f.h.ram.w16(p3 + player_slot::weapon_kind, 3);
    f.h.ram.w16(players::record_address(1) + player_record::panel_count, 9);
    clear_player_round_values();
    EXPECT_EQ(f.h.ram.r16(flow::time_left), 0);
    EXPECT_EQ(board_state.video_ctrl_a[5], 0x0300);
    EXPECT_EQ(board_state.video_ctrl_b[5], 0x0808);
    EXPECT_EQ(board_state.video_ctrl_a[7], 0x2101);
    EXPECT_EQ(board_state.video_ctrl_b[7], 0x2101);
    EXPECT_EQ(f.h.ram.r16(p2 + slot::state), 0);
    EXPECT_EQ(f.h.ram.r16(p3 + player_slot::weapon_kind), 0);
    EXPECT_EQ(f.h.ram.r16(players::record_address(1) + player_record::panel_count), 0);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{26});
}

TEST(RoundEnd, SoundStopUnmutes) {
    Fixture f;
    f.h.ram.w16(core::sound_mute, 0xFFFF);
    send_sound_stop();
    EXPECT_EQ(f.h.ram.r16(core::sound_mute), 0);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{1});
}

} // namespace

namespace {

// The task entry receives just the registers, so it hands its measurements to the test through
// these two globals.
uint16_t end_wait_frames;
bool end_wait_returned;

void enter_end_wait(M68kRegs&) {
    m68k_write_sr(0x2000);
    ram_write16(flow::round_cleared_flag, 0xFFFF);
    uint16_t before = ram_read16(core::vblank_count);
    wait_end_of_round();
    // The cast keeps the difference right when the 16-bit count wraps: from 0xFFF0 to 0x00C0 is
    // 0x00D0, or 208.
    end_wait_frames = uint16_t(ram_read16(core::vblank_count) - before);
    end_wait_returned = true;
    // Keeps the task waiting for vertical blanks through the frames the harness still has to run.
    for (uint32_t d0 = 0;;) wait_vblank(d0);
}

class RoundEndWait : public BoardHooksTest {};

// The wait counts 208 frames down to 0: it returns after the 208th, not the 207th.
TEST_F(RoundEndWait, WaitsTwoHundredAndEightFrames) {
    SyntheticRom rom = flow_rom();
    rom.vblank_vector(0x00015A);
    // A global keeps its value between runs, so an earlier true would hide a wait that does not
    // return.
    end_wait_returned = false;
    ASSERT_EQ(frame_harness_setup(rom, enter_end_wait), nullptr);
    // 260 frames leave 52 to spare over the 208. A wait longer than that fails at the assertion
    // below, before the frame count is read.
    frame_harness_run(260);
    ASSERT_TRUE(end_wait_returned);
    EXPECT_EQ(end_wait_frames, 208);
    EXPECT_EQ(ram_read16(flow::round_cleared_flag), 0u);
    EXPECT_EQ(ram_read16(flow::round_end_wait_counter), 0u);
}

} // namespace
