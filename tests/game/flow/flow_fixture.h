// Shared set-up of the round flow tests: a synthetic ROM whose sound ids send their own number,
// one spawn pool that every spawn record of the round flow fills, and a game running.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/results.h"
#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/replacements/flow.h"

namespace flow_test {

constexpr uint32_t p1 = 0xFEC620, p2 = 0xFEC680, p3 = 0xFEC6E0;
constexpr uint32_t pool_first = 0xFF0760; // group 7
constexpr uint16_t spawned_type = 0x40;

// The spawn records the round flow names, all of one type in a pool of `slots` slots.
inline void put_spawns(SyntheticRom& rom, uint16_t slots) {
    for (uint16_t offset : {0x34D0, 0x2B20, 0x3ED0, 0x2980, 0x2990, 0x4190})
        objects_test::put_spawn_record(rom, offset, 0, 0, spawned_type, 0x100, 0, 0, 0x77);
    objects_test::put_type(rom, spawned_type, 0, 0, 0, 0x38, 0);
    objects_test::put_pool(rom, 0x38, pool_first, slots, 0x60);
}

inline std::vector<uint8_t> sound_commands() {
    std::vector<uint8_t> out;
    for (const SoundWrite& w : sound_log()) out.push_back(w.command);
    return out;
}

// Slots of the pool that hold a spawned object.
inline std::vector<uint32_t> spawned_slots() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 8; ++i) {
        uint32_t s = pool_first + 0x60 * i;
        if (ram_read16(s + slot::handler_id) == spawned_type) out.push_back(s);
    }
    return out;
}

// The results pool's handler table names the sequencer, so that a results scene runs to its end.
inline void put_results_sequencer(SyntheticRom& rom) {
    rom.put32(results::handler_table + results::sequencer_id, 0x04B35C);
}

// The name of a routine the round's frame steps call (the round loop's frames and end checks,
// the start phase's frames and the ending's script).
inline const char* frame_step_name(void (*routine)()) {
    using Step = void (*)();
    auto step = [](auto fn) { return reinterpret_cast<Step>(fn); };
    const std::pair<Step, const char*> names[] = {
        {step(wait_frame_and_check_start), "wait_frame_and_check_start"},
        {step(handle_start_buttons), "handle_start_buttons"},
        {step(respawn_players_on_request), "respawn_players_on_request"},
        {step(place_players_on_request), "place_players_on_request"},
        {step(update_players), "update_players"},
        {step(update_fixed_objects), "update_fixed_objects"},
        {step(run_object_group_10), "run_object_group_10"},
        {step(run_object_group_0), "run_object_group_0"},
        {step(run_object_group_6), "run_object_group_6"},
        {step(run_object_group_8), "run_object_group_8"},
        {step(run_object_groups_3_and_1), "run_object_groups_3_and_1"},
        {step(run_object_groups), "run_object_groups"},
        {step(move_objects_a), "move_objects_a"},
        {step(move_objects_b), "move_objects_b"},
        {step(check_object_hits), "check_object_hits"},
        {step(update_camera), "update_camera"},
        {step(step_round_timer_and_demo), "step_round_timer_and_demo"},
        {step(sort_draw_order), "sort_draw_order"},
        {step(build_sprite_lists_half_step), "build_sprite_lists_half_step"},
        {step(build_sprite_lists), "build_sprite_lists"},
        {step(check_game_over), "check_game_over"},
        {step(check_round_cleared), "check_round_cleared"},
        {step(run_time_out_step), "run_time_out_step"},
        {step(wait_end_of_round), "wait_end_of_round"},
        {step(run_game_over), "run_game_over"},
        {step(run_ending_script), "run_ending_script"},
    };
    for (const auto& [fn, name] : names)
        if (fn == routine) return name;
    return "an unnamed step";
}

// Where the frame steps' names go while a test watches them.
inline void (*frame_step_note)(const char* routine) = nullptr;
inline void note_frame_step(void (*routine)()) { frame_step_note(frame_step_name(routine)); }

// Hands the name of each routine the frame steps call to `note`, just before it is called,
// from now on; null stops the watch.
inline void watch_frame_steps(void (*note)(const char* routine)) {
    frame_step_note = note;
    frame_step_watch = note ? note_frame_step : nullptr;
}

inline SyntheticRom flow_rom(uint16_t slots = 4) {
    SyntheticRom rom;
    put_results_sequencer(rom);
    for (uint16_t id = 1; id < 0x80; ++id) rom.put16(core::sound_command_table + 2 * id, id);
    put_spawns(rom, slots);
    return rom;
}

// A routine harness with a game running and the sound commands captured.
struct Fixture {
    SyntheticRom rom;
    RoutineHarness h;
    explicit Fixture(uint16_t slots = 4) : rom(flow_rom(slots)), h(rom) {
        capture_sound_commands();
        h.ram.w16(core::game_active, 0xFFFF);
        h.ram.w16(camera::view_centre_x, 0x200);
        h.ram.w16(camera::view_centre_y, 0x1A0);
    }
    ~Fixture() { board_state.sound_command_hook = nullptr; }
};

} // namespace flow_test
