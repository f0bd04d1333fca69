// The results scene on the game task: its set-up of palettes, camera and start buttons for a
// round's scene and for the final one, the frames it lasts, the round results stored after a
// round's scene only; and the pool runner, which skips free slots and unknown handlers.
#include "game/flow/results.h"
#include "game/players/player_record.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// This variable shares its name with the slot namespace. That works because a name before :: is
// looked up among namespaces and types only, so slot + slot::handler_id adds the field offset to
// the address.
constexpr uint32_t slot = results::sequencer_slot;

// What a case feeds into the scene. It travels through a global because the task's entry function
// receives nothing but the registers.
struct Start {
    uint16_t start_x = 0x200;
    uint8_t active = 1;
    uint16_t locked = 0;
};
Start start;
bool returned;
uint64_t frame_count;
// Frame numbers, with 0 meaning not seen yet. That is unambiguous because the count is raised
// before the first look, so the earliest recorded frame is 1.
uint64_t returned_at, first_state_4_at, sequencer_placed_at;

// The game task's body: it prepares the state a finished round would leave, runs the scene and
// notes its return. Each player gets distinct points, and the results get a filler value, so that
// a store, a missing store and a mix-up of players can be told apart.
void enter_scene(M68kRegs&) {
    // Supervisor mode with interrupt mask 0. With a higher mask the vblank interrupt could be held
    // off, and the scene counts its length in frames.
    m68k_write_sr(0x2000);
    ram_write16(core::game_active, 0xFFFF);
    ram_write16(flow::results_start_x, start.start_x);
    ram_write8(players::active_players_mask, start.active);
    ram_write16(core::start_buttons_locked, start.locked);
    ram_write16(flow::round_result_offset, 0x20);
    for (uint32_t p = 0; p < 3; ++p) {
        uint32_t r = players::record_address(p);
        ram_write32(r + player_record::round_points_a, 0x100 * (p + 1));
        ram_write32(r + player_record::round_points, 0x00040001 + p);
        ram_write32(r + player_record::round_results, 0xEEEEEEEE);
    }
    run_results_scene();
    returned = true;
    // The task has no caller to go back to, so after the scene it keeps giving up its frames while
    // the test's side reads the results.
    for (uint32_t d0 = 0;;) wait_vblank(d0);
}

class ResultsScene : public BoardHooksTest {
protected:
    SyntheticRom rom = flow_rom();
    void SetUp() override {
        rom.vblank_vector(0x00015A);
        // The five palette blocks, each source marked by its own first colour.
        for (uint32_t source : {0x0ECE00u, 0x0EFE00u, 0x0F0200u, 0x0EF600u, 0x0EC200u, 0x0ECA00u})
            rom.put32(source, 0xA0000000 | source);
        // Every lottery target is cell 5, nobody's digit: a lost lottery ends the round's scene.
        for (uint32_t i = 0; i < 32; ++i) rom.put8(results::target_table + i, 5);
        returned = false;
        frame_count = returned_at = first_state_4_at = sequencer_placed_at = 0;
    }
    // Advances a frame at a time and records when the sequencer appears, when it first shows state
    // 4 and when the scene returns. It stops at the return, so memory is examined as the scene
    // left it.
    void run(uint64_t n) {
        for (uint64_t i = 0; i < n && !returned; ++i) {
            frame_harness_run(1);
            ++frame_count;
            if (!sequencer_placed_at && ram_read16(slot) == results::sequencer_id)
                sequencer_placed_at = frame_count;
            if (!first_state_4_at && ram_read16(slot + results::sequencer_field::state) == 4)
                first_state_4_at = frame_count;
            if (returned && !returned_at) returned_at = frame_count;
        }
    }
};

// Start x 0x600 makes the scene the final one; 0x200 and 0x500 are both round scenes. The scene's
// kind decides three things checked here: the source of the third palette block, whether the start
// buttons get locked, and whether the round's results are stored.
TEST_F(ResultsScene, RoundAndFinalScenesSetUpRunToTheirEndAndStoreOnlyAfterARound) {
    struct Case {
        const char* what;
        uint16_t start_x;
        uint16_t locked_before, locked_after;
        uint32_t third_block;
        bool stored;
    };
    const Case cases[] = {
        {"a round's scene", 0x200, 0, 0, 0x0F0200, true},
        {"a round's scene leaves the start buttons as it found them", 0x500, 0x1234, 0x1234,
         0x0F0200, true},
        {"the final scene", 0x600, 0, 0xFFFF, 0x0EF600, false},
    };
    for (const Case& c : cases) {
        // Must come before the harness set-up, because the task reads these values when it starts.
        // The recorded frames are reset too: the cases share one test, and SetUp runs once for
        // them together.
        start = Start{c.start_x, 1, c.locked_before};
        returned = false;
        frame_count = returned_at = first_state_4_at = sequencer_placed_at = 0;
        ASSERT_EQ(frame_harness_setup(rom, enter_scene), nullptr);
        // An upper limit, so a scene that never ends fails the assertion below instead of hanging.
        run(3000);
        ASSERT_TRUE(returned) << c.what;
        EXPECT_EQ(ram_read16(core::start_buttons_locked), c.locked_after) << c.what;
        EXPECT_EQ(bus_read32(0x380000), 0xA00ECE00u) << c.what;
        EXPECT_EQ(bus_read32(0x380400), 0xA00EFE00u) << c.what;
        EXPECT_EQ(bus_read32(0x380800), 0xA0000000u | c.third_block) << c.what;
        EXPECT_EQ(bus_read32(0x381000), 0xA00EC200u) << c.what;
        EXPECT_EQ(bus_read32(0x381800), 0xA00ECA00u) << c.what;
        EXPECT_EQ(ram_read16(camera::camera_x), c.start_x) << c.what;
        EXPECT_EQ(ram_read16(camera::scroll_x), c.start_x) << c.what;
        EXPECT_EQ(ram_read16(camera::camera_step_base_x), c.start_x) << c.what;
        EXPECT_EQ(ram_read16(tilemap_stream::layer_b_map_x), c.start_x) << c.what;
        EXPECT_EQ(ram_read16(camera::camera_y), 0x0DC0) << c.what;
        EXPECT_EQ(ram_read8(results::players), 1) << c.what;
        EXPECT_EQ(ram_read16(slot + slot::handler_id), results::sequencer_id) << c.what;
        EXPECT_EQ(ram_read8(slot + results::sequencer_field::done), 1) << c.what;
        EXPECT_EQ(ram_read32(results::scene_long), 0x00100000u) << c.what;
        for (uint32_t p = 0; p < 3; ++p) {
            uint32_t r = players::record_address(p);
            // After a round the points long is copied to the results and the other points are
            // cleared: player 2 ends with 0x00040002 and 0. After the final scene the filler and
            // 0x200 are still there.
            EXPECT_EQ(ram_read32(r + player_record::round_results),
                      c.stored ? 0x00040001 + p : 0xEEEEEEEE)
                << c.what;
            EXPECT_EQ(ram_read32(r + player_record::round_points_a), c.stored ? 0 : 0x100 * (p + 1))
                << c.what;
        }
        if (c.start_x == 0x600) {
            // The sequencer is placed just before the wipe of 37 frames; its first state runs in
            // the frame after them. The scene ends in the frame of the final codes: 1 + 65 + 65 +
            // 1, a judgement of one frame (the roll list is empty), 65 + 65 + 257.
            EXPECT_EQ(returned_at - first_state_4_at, 1u + 65 + 65 + 1 + 1 + 65 + 65 + 257 - 1)
                << c.what;
            EXPECT_EQ(first_state_4_at - sequencer_placed_at, 37u + 1) << c.what;
        }
    }
}

// Four neighbouring slots hold the sequencer, an unknown handler, a free slot and a backdrop half.
// The backdrop comes last, so its set-up also proves that the runner passes over the two slots
// before it instead of stopping there.
TEST(ResultsObjects, RunnerSkipsFreeSlotsAndUnknownHandlers) {
    Fixture f;
    // A slot's id is a byte offset into the handler table. Id 0x14 leads to an address with no
    // known object behind it, while id 0x18 leads to the backdrop's handler.
    f.rom.put32(results::handler_table + 0x14, 0x012345);
    f.rom.put32(results::handler_table + 0x18, 0x04CA74);
    RoutineHarness h(f.rom);
    h.ram.w16(camera::camera_x, 0x100);
    h.ram.w16(flow::results_start_x, 0x100);
    h.ram.w16(slot, results::sequencer_id);
    h.ram.w16(slot + results::sequencer_field::state, 8);
    // The timer going from 3 to 2 is the visible trace of one sequencer call.
    h.ram.w16(slot + results::sequencer_field::timer_a, 3);
    uint32_t unknown = slot + 0x60, free_slot = slot + 0xC0, backdrop = slot + 0x120;
    h.ram.w16(unknown, 0x14);
    h.ram.w16(free_slot + results::display_field::player, 0);
    h.ram.w16(backdrop, 0x18);
    h.ram.w16(backdrop + results::display_field::player, 4);
    run_results_objects();
    EXPECT_EQ(h.ram.r16(slot + results::sequencer_field::timer_a), 2)
        << "the sequencer ran its state";
    EXPECT_EQ(h.ram.r16(unknown + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r16(free_slot + slot::x), 0);
    // The camera is at 0x100 here, so the right half stands at 0x100 + 0x88 = 0x188.
    EXPECT_EQ(h.ram.r16(backdrop + slot::x), 0x188) << "the right half set up";
    EXPECT_EQ(h.ram.r16(backdrop + results::display_field::player), 8);
    // The backdrop is now in state 8, so a second pass must not change it.
    run_results_objects();
    EXPECT_EQ(h.ram.r16(backdrop + slot::sprite_code), 0x04AE) << "and then left alone";
}

} // namespace
