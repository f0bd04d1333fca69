// Running one intro scene on the real game task, frame by frame, with a skip press planted in a
// chosen frame of the scene, on a synthetic program whose scene spawns fill a pool of group 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"
#include "tests/support/harness.h"

namespace scene_test {

constexpr uint32_t pool_first = 0xFEC740; // group 0
constexpr uint16_t actor_type = 0x40;

constexpr family_test::PoolSlots pool_slot{pool_first};

// The spawn records of the scenes, all of one type in the first `slots` slots of group 0; the
// real vertical-blank handler.
inline SyntheticRom scene_rom(uint16_t slots = 6) {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    for (uint16_t offset : {0x3890, 0x38A0, 0x38B0, 0x39A0})
        objects_test::put_spawn_record(rom, offset, 0, 0, actor_type, 0x100, 0, 0, 0);
    objects_test::put_type(rom, actor_type, 0, 0, 0, 0x38, 0);
    objects_test::put_pool(rom, 0x38, pool_first, slots, 0x60);
    return rom;
}

// One scene run: `prepare` sets work RAM on the task, then the scene runs between two reads of
// the frame count.
struct SceneRun {
    std::function<void()> prepare;
    void (*scene)() = nullptr;
    uint16_t start = 0xFFFF, end = 0xFFFF;
    int frames() const { return end - start; }
};

inline SceneRun*& current_run() {
    static SceneRun* run = nullptr;
    return run;
}

inline void scene_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    SceneRun& run = *current_run();
    if (run.prepare) run.prepare();
    run.start = ram_read16(core::vblank_count);
    run.scene();
    run.end = ram_read16(core::vblank_count);
    for (;;) m68k_stop(0x2700);
}

// Runs `run` on `rom` until it ends (at most `limit` frames). In scene frame `skip_frame`
// (1 the first, 0 never) player 1's shot goes down; `start_frame` likewise presses start 1.
// `each`(k) is called after scene frame k.
inline void run_scene(const SyntheticRom& rom, SceneRun& run, int skip_frame = 0, int limit = 400,
                      const std::function<void(int)>& each = {}, int start_frame = 0) {
    current_run() = &run;
    ASSERT_EQ(frame_harness_setup(rom, scene_entry), nullptr);
    board_state.inputs_word = 0xFFFF;
    for (int f = 0; f < limit && run.end == 0xFFFF; ++f) {
        int next = run.start == 0xFFFF ? -1 : ram_read16(core::vblank_count) - run.start + 1;
        uint16_t inputs = 0xFFFF;
        if (next == skip_frame) inputs &= 0xFFEF;
        if (next == start_frame) inputs &= 0xFF7F;
        board_state.inputs_word = inputs;
        frame_harness_run(1);
        if (each && run.start != 0xFFFF) each(ram_read16(core::vblank_count) - run.start);
    }
    board_state.inputs_word = 0xFFFF;
    current_run() = nullptr;
}

} // namespace scene_test
