// The round exit object's test of players and items, and its exit into a new round loop.
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// z comes back as 1 when the number of counted players equals collected_count. A player counts if
// the active mask has the player's bit and record flag 0x10 is clear: mask 0x03 with 0x10 on the
// first record counts one, so one collected item passes.
TEST(RoundExit, CountedPlayersMatchTheItems) {
    struct Case {
        const char* what;
        uint16_t collected;
        uint8_t active;
        uint8_t record_flags[3];
        uint32_t z;
    };
    const Case cases[] = {
        {"nothing collected", 0, 0x03, {0, 0, 0}, 0},
        {"two counted, two collected", 2, 0x03, {0, 0, 0}, 1},
        {"two counted, one collected", 1, 0x03, {0, 0, 0}, 0},
        {"two counted, three collected", 3, 0x03, {0, 0, 0}, 0},
        {"record bit 4 does not count", 1, 0x03, {0x10, 0, 0}, 1},
        {"only active players count", 1, 0x04, {0, 0, 0}, 1},
        {"no one counted", 1, 0x01, {0x10, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(flow::collected_count, c.collected);
        f.h.ram.w8(players::active_players_mask, c.active);
        for (uint32_t i = 0; i < 3; ++i)
            f.h.ram.w8(players::record_address(i) + player_record::flags, c.record_flags[i]);
        // 7 is neither answer, so a routine that left z alone would fail.
        uint32_t z = 7;
        round_exit_test(z);
        EXPECT_EQ(z, c.z) << c.what;
    }
}

TEST(RoundExit, WaitsWhileNeitherTestPasses) {
    Fixture f;
    uint32_t object = 0xFEFB60;
    // The exit clears this word, so finding 0x99 again shows that the object is still waiting.
    f.h.ram.w16(object + slot::handler_id, 0x99);
    f.h.ram.w16(flow::round_index, 8);
    M68kRegs regs{};
    regs.a[0] = object;
    round_exit_update(regs);
    EXPECT_EQ(f.h.ram.r16(object + slot::handler_id), 0x99);
    EXPECT_EQ(f.h.ram.r16(flow::round_index), 8);
}

// The exit on the game task: the round advances without its end steps and the next round's
// set-up runs in the new loop.
constexpr uint32_t exit_object = 0xFEFB60;
void enter_exit(M68kRegs& regs) {
    // Supervisor mode with interrupt level 0, so that the vertical blank can get through.
    m68k_write_sr(0x2000);
    ram_write16(core::game_active, 0xFFFF);
    ram_write8(players::joined_players_mask, 1);
    ram_write16(flow::round_index, 4);
    ram_write16(exit_object + slot::handler_id, 0x99);
    // The flag that lets the exit through; the waiting test above does not set it.
    ram_write16(flow::players_out_flag, 0xFFFF);
    regs.a[0] = exit_object;
    round_exit_update(regs); // hands over to the new round loop
    ADD_FAILURE() << "the round exit returned";
    for (;;) m68k_stop(0x2700); // stopped, so the case's checks report
}

class RoundExitRun : public BoardHooksTest {};

TEST_F(RoundExitRun, ExitStartsTheNextRoundsSetUp) {
    SyntheticRom rom = flow_rom();
    rom.vblank_vector(0x00015A);
    // The round index serves as a byte offset into a table of longs: 4 advances to 8, which is the
    // third entry.
    rom.put32(flow::round_start_table + 8, 0x0099F0);
    rom.put32(0x0B0098, 0x0C8000).put32(0x0B009C, 0x0CC000);
    rom.put_bytes(0x0C8000, std::vector<uint8_t>(0x400, 0x1F));
    ASSERT_EQ(frame_harness_setup(rom, enter_exit), nullptr);
    // Three frames have to be enough for the task to pass the exit and reach the next round's
    // set-up, whose camera and time values are read below.
    frame_harness_run(3);
    EXPECT_EQ(ram_read16(flow::round_index), 8);
    EXPECT_EQ(ram_read16(exit_object + slot::handler_id), 0);
    EXPECT_EQ(ram_read16(camera::camera_x), 0x180) << "the round start of round index 8 ran";
    EXPECT_EQ(ram_read16(flow::time_left), 0x150);
    EXPECT_EQ(ram_read16(flow::round_end_wait_counter), 0) << "no round-end pause";
}

} // namespace
