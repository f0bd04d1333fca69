// The walk-in round start: the end test of the walk-in (the camera at y 0x800 or beyond and
// every counted player past y 0x860), the finish that hands the players to the normal update,
// the hand-over into the round loop and the end of the walk-in when every player has left.
#include <string>
#include <vector>

#include "game/flow/walk_in.h"
#include "game/text/text.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

struct Player {
    bool joined;
    uint8_t record_flags;
    uint16_t y;
};

void put_players(const Player (&p)[3]) {
    uint8_t mask = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        if (p[i].joined) mask |= players::mask_bit(i);
        ram_write8(players::record_address(i) + player_record::flags, p[i].record_flags);
        ram_write16(players::slot_address(i) + slot::y, p[i].y);
    }
    ram_write8(players::joined_players_mask, mask);
}

TEST(WalkInEnd, EveryCountedPlayerPastTheArrivalLine) {
    struct Case {
        const char* what;
        Player p[3];
        uint16_t arrived;
        uint32_t z;
    };
    constexpr uint8_t name_entry = player_flag::name_entry;
    const Case cases[] = {
        {"two joined, both past", {{true, 0, 0x861}, {true, 0, 0x900}, {false, 0, 0}}, 2, 1},
        {"one exactly at 0x860 is not past", {{true, 0, 0x861}, {true, 0, 0x860}, {false, 0, 0}}, 1,
         0},
        {"one short", {{true, 0, 0x861}, {true, 0, 0x700}, {false, 0, 0}}, 1, 0},
        {"nobody past", {{true, 0, 0x100}, {true, 0, 0x85F}, {false, 0, 0}}, 0, 0},
        {"a player not joined does not count", {{true, 0, 0x861}, {false, 0, 0x100}, {false, 0, 0}},
         1, 1},
        {"a player in the name entry does not count",
         {{true, name_entry, 0x100}, {false, 0, 0}, {true, 0, 0x870}}, 1, 1},
        {"a player in the name entry past the line is not counted either",
         {{true, name_entry, 0x900}, {true, 0, 0x100}, {false, 0, 0}}, 0, 0},
        {"every joined player in the name entry: never done",
         {{true, name_entry, 0x900}, {true, name_entry, 0x900}, {false, 0, 0}}, 0, 0},
        {"three past", {{true, 0, 0x861}, {true, 0, 0x862}, {true, 0, 0x863}}, 3, 1},
        {"past wraps at a distance of 0x8000", {{true, 0, 0x861}, {true, 0, 0x8861}, {false, 0, 0}},
         1, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(flow::walk_in_arrived_count, 7);
        put_players(c.p);
        uint32_t z = 5;
        round_transition_wait_step(z);
        EXPECT_EQ(z, c.z) << c.what;
        EXPECT_EQ(f.h.ram.r16(flow::walk_in_arrived_count), c.arrived) << c.what;
    }
}

TEST(WalkInEnd, FinishHandsEverySlotToTheNormalUpdate) {
    Fixture f;
    objects_test::put_spawn_record(f.rom, walk_in::end_object_record, 0, 0, spawned_type, 0x100,
                                   0, 0, 0x77);
    RoutineHarness h(f.rom);
    h.ram.w16(core::game_active, 0xFFFF);
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t s = players::slot_address(i);
        h.ram.w16(s + slot::handler_id, i == 1 ? 0 : uint16_t(4 * (i + 1))); // player 2 not in use
        h.ram.w8(s + slot::owner_players, 0xFF);
        h.ram.w8(s + slot::sprite_attr, 0xFF);
        h.ram.w16(s + slot::state, 0x55);
        h.ram.w8(s + slot::heading, 0xE0);
        h.ram.w32(s + slot::vel_y, 0x00048000);
        h.ram.w16(s + player_slot::contact_timer, 0x7FFF);
        h.ram.w16(core::forced_input_words + 2 * i, 0xFFFF);
    }
    h.ram.w16(players::player_entry_hold, 0xFFFF);
    // The slot after the three player slots is not a player's.
    const uint32_t next = players::slot_address(3);
    h.ram.w8(next + slot::owner_players, 0xFF);
    h.ram.w16(next + slot::state, 0x55);
    h.ram.w32(next + slot::vel_y, 0x00048000);
    round_transition_finish();
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t s = players::slot_address(i);
        EXPECT_EQ(h.ram.r8(s + slot::owner_players), 4 * i) << i;
        EXPECT_EQ(h.ram.r8(s + slot::sprite_attr), 0xDF) << i;
        EXPECT_EQ(h.ram.r16(s + slot::state), 13) << i;
        EXPECT_EQ(h.ram.r8(s + slot::heading), 0) << i;
        EXPECT_EQ(h.ram.r32(s + slot::vel_y), 0x00030000u) << i;
        EXPECT_EQ(h.ram.r16(s + player_slot::contact_timer), 580) << i;
        EXPECT_EQ(h.ram.r16(core::forced_input_words + 2 * i), 0) << i;
    }
    EXPECT_EQ(h.ram.r16(players::slot_address(1) + slot::handler_id), 0)
        << "a slot not in use stays free";
    EXPECT_EQ(h.ram.r16(players::player_entry_hold), 0);
    EXPECT_EQ(h.ram.r8(next + slot::owner_players), 0xFF) << "three player slots only";
    EXPECT_EQ(h.ram.r16(next + slot::state), 0x55);
    EXPECT_EQ(h.ram.r32(next + slot::vel_y), 0x00048000u);
    EXPECT_EQ(spawned_slots().size(), 1u) << "the object of spawn record 0x4180";
}

// The walk-in on the game task. The synthetic ROM has no walk-in states and no stage script,
// so the players stand where the test puts them and the camera stays where the test puts it.
struct Watch {
    std::vector<std::string> names;
    uint16_t first_second = 0;
};
Watch watch_log;
void note_step(const char* routine) {
    if (watch_log.names.empty()) watch_log.first_second = ram_read16(flow::timer_frame_count);
    watch_log.names.push_back(routine);
}

void enter_walk_in(M68kRegs&) {
    m68k_write_sr(0x2000);
    ram_write16(core::game_active, 0xFFFF);
    ram_write8(players::joined_players_mask, 0x03);
    ram_write8(players::active_players_mask, 0x03);
    for (uint32_t i = 0; i < 2; ++i)
        ram_write16(players::slot_address(i) + slot::handler_id, uint16_t(4 * (i + 1)));
    // As the walk-in round's start routine leaves them.
    for (uint32_t i = 0; i < 3; ++i)
        ram_write16(flow::walk_in_start_x + 2 * i, uint16_t(0x18C0 + 0x40 * i));
    start_round_with_walk_in();
}

// The same, reaching the walk-in round start by its address, as the round start table's
// computed call does.
void enter_walk_in_by_address(M68kRegs& regs) {
    m68k_write_sr(0x2000);
    ram_write16(core::game_active, 0xFFFF);
    ram_write8(players::joined_players_mask, 0x03);
    ram_write8(players::active_players_mask, 0x03);
    for (uint32_t i = 0; i < 2; ++i)
        ram_write16(players::slot_address(i) + slot::handler_id, uint16_t(4 * (i + 1)));
    for (uint32_t i = 0; i < 3; ++i)
        ram_write16(flow::walk_in_start_x + 2 * i, uint16_t(0x18C0 + 0x40 * i));
    M68kThunk start = m68k_registry_lookup(0x00A340);
    if (start) start(regs);
    ADD_FAILURE() << "the walk-in round start returned";
    for (;;) m68k_stop(0x2700); // stopped, so the case's checks report
}

class WalkInRun : public BoardHooksTest {
protected:
    SyntheticRom rom = flow_rom();
    void SetUp() override {
        rom.vblank_vector(0x00015A);
        // The walk-in scene's terrain (step 0x44): one stream of plain cells.
        rom.put32(0x0B0098 + 2 * 0x44, 0x0C8000).put32(0x0B009C + 2 * 0x44, 0x0CC000);
        rom.put_bytes(0x0C8000, std::vector<uint8_t>(0x100, 0x1F));
        objects_test::put_spawn_record(rom, walk_in::end_object_record, 0, 0, spawned_type, 0x100,
                                       0, 0, 0x77);
        watch_log = Watch{};
        watch_frame_steps(note_step);
    }
    void TearDown() override {
        watch_frame_steps(nullptr);
        BoardHooksTest::TearDown();
    }
    // Frames run until the round loop's first step, at most n; n + 1 when it never came.
    uint32_t frames_to_round_loop(uint32_t n) {
        for (uint32_t i = 1; i <= n; ++i) {
            frame_harness_run(1);
            if (!watch_log.names.empty()) return i;
        }
        return n + 1;
    }
    static void put_camera(uint16_t y) {
        ram_write32(camera::scroll_y, uint32_t(y) << 16);
        ram_write16(camera::camera_y, y);
    }
    static void put_y(uint32_t i, uint16_t y) {
        ram_write16(players::slot_address(i) + slot::y, y);
    }
};

TEST_F(WalkInRun, EndsOnlyWithTheCameraAtTheLineAndEveryCountedPlayerPast) {
    struct Case {
        const char* what;
        uint16_t camera, y1, y2;
        bool ends;
        // What then completes the walk-in.
        uint16_t camera_then, y2_then;
    };
    const Case cases[] = {
        {"camera just above 0x800, both past", 0x7FF, 0x870, 0x870, false, 0x800, 0x870},
        {"camera at 0x800, one player exactly at 0x860", 0x800, 0x870, 0x860, false, 0x800, 0x861},
        {"camera at 0x800, one player short", 0x800, 0x870, 0x700, false, 0x800, 0x861},
        {"camera at 0x800, both past", 0x800, 0x870, 0x861, true, 0, 0},
        {"camera beyond 0x800, both past", 0x900, 0x990, 0x990, true, 0, 0},
    };
    for (const Case& c : cases) {
        watch_log = Watch{};
        ASSERT_EQ(frame_harness_setup(rom, enter_walk_in), nullptr);
        frame_harness_run(10);
        ASSERT_TRUE(watch_log.names.empty()) << c.what;
        put_camera(c.camera);
        put_y(0, c.y1);
        put_y(1, c.y2);
        if (!c.ends) {
            EXPECT_EQ(frames_to_round_loop(40), 41u) << c.what << ": the walk-in goes on";
            put_camera(c.camera_then);
            put_y(1, c.y2_then);
        }
        // The end test follows each frame B.
        EXPECT_LE(frames_to_round_loop(2), 2u) << c.what;
        ASSERT_FALSE(watch_log.names.empty()) << c.what;
        EXPECT_EQ(watch_log.names.front(), "wait_frame_and_check_start") << c.what;
        EXPECT_EQ(watch_log.first_second, 64) << c.what << ": the first second counts from 64";
        EXPECT_EQ(ram_read16(players::slot_address(0) + player_slot::contact_timer), 580)
            << c.what << ": the finish ran";
    }
}

TEST_F(WalkInRun, PlayersAreSetAtTheirEntryPoints) {
    ASSERT_EQ(frame_harness_setup(rom, enter_walk_in), nullptr);
    frame_harness_run(10);
    for (uint32_t i = 0; i < 2; ++i) {
        uint32_t s = players::slot_address(i);
        EXPECT_EQ(ram_read16(s + slot::x), 0x18C0 + 0x40 * i) << i;
        EXPECT_EQ(ram_read16(s + slot::y), 232) << i;
    }
    EXPECT_EQ(ram_read16(players::slot_address(2) + slot::handler_id), 0) << "player 3 not joined";
    EXPECT_EQ(ram_read32(camera::scroll_step_limits), 0x7FFFFFFFu);
    EXPECT_EQ(ram_read32(camera::scroll_step_limits + 8), 0x7FFFFFFFu);
    EXPECT_EQ(frames_to_round_loop(60), 61u) << "the camera is far above 0x800";
}

// Reached by its address, the walk-in round start does the same: the players stand at their
// entry points, the scroll limits are open and the walk-in holds the round loop off.
TEST_F(WalkInRun, ItsAddressStartsTheWalkIn) {
    ASSERT_EQ(frame_harness_setup(rom, enter_walk_in_by_address), nullptr);
    frame_harness_run(10);
    for (uint32_t i = 0; i < 2; ++i) {
        uint32_t s = players::slot_address(i);
        EXPECT_EQ(ram_read16(s + slot::x), 0x18C0 + 0x40 * i) << i;
        EXPECT_EQ(ram_read16(s + slot::y), 232) << i;
    }
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ram_read32(camera::scroll_step_limits + 4 * i), 0x7FFFFFFFu) << i;
    EXPECT_EQ(frames_to_round_loop(60), 61u) << "the camera is far above 0x800";
}

// With every player gone the walk-in ends at its next end test, whatever the camera, and the
// round loop's first end check gives the game over.
TEST_F(WalkInRun, EndsWhenEveryPlayerHasLeft) {
    ASSERT_EQ(frame_harness_setup(rom, enter_walk_in), nullptr);
    frame_harness_run(10);
    ram_write8(players::joined_players_mask, 0);
    EXPECT_LE(frames_to_round_loop(2), 2u);
    frame_harness_run(3);
    bool game_over = false;
    for (const std::string& n : watch_log.names) game_over |= n == "run_game_over";
    EXPECT_TRUE(game_over);
}

} // namespace
