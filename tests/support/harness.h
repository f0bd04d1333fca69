// Harnesses for routine and run tests.
//
// Routine tests: set the board up on a synthetic ROM with the deadline out of reach, poke work
// RAM and registers, call the routine and read the cycles it charged.
// Run tests: run N frames on the real game task with an injected reset entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "board/m68k.h"
#include "tests/support/synthetic_rom.h"

// Work RAM by 68000 address, for setting up and checking tests. An access that does not lie
// wholly inside one work RAM window (a case following a field its routine left unset, an
// address of 0) fails the case and reads 0 or writes nothing, instead of landing outside the
// RAM image.
struct RamView {
    uint8_t r8(uint32_t a) const { return inside(a, 1) ? ram_read8(a) : 0; }
    uint16_t r16(uint32_t a) const { return inside(a, 2) ? ram_read16(a) : 0; }
    uint32_t r32(uint32_t a) const { return inside(a, 4) ? ram_read32(a) : 0; }
    void w8(uint32_t a, uint8_t v) const {
        if (inside(a, 1)) ram_write8(a, v);
    }
    void w16(uint32_t a, uint16_t v) const {
        if (inside(a, 2)) ram_write16(a, v);
    }
    void w32(uint32_t a, uint32_t v) const {
        if (inside(a, 4)) ram_write32(a, v);
    }
    void fill(uint32_t a, uint32_t count, uint8_t v) const {
        for (uint32_t i = 0; i < count; ++i) w8(a + i, v);
    }
    // Whether [a, a + size) lies in work RAM; a failure of the case when it does not.
    static bool inside(uint32_t a, uint32_t size) {
        if (work_ram_contains(a, size)) return true;
        ADD_FAILURE() << "a work RAM access of " << size << " bytes at 0x" << std::hex << a
                      << " lies outside work RAM";
        return false;
    }
};

// Board set-up for calling routines directly, outside the game task. The ROM must outlive it.
struct RoutineHarness {
    explicit RoutineHarness(const SyntheticRom& rom, bool copy_tables = true);
    // Cycles charged since set-up or the last mark().
    uint64_t cycles() const { return board_runtime.cycle_counter - start; }
    void mark() { start = board_runtime.cycle_counter; }
    uint64_t start = 0;
    RamView ram;
};

// The game task runs `entry` in place of the reset entry at 0x077C90 from its next start (a
// stand-in in the routine registry); null, or restore_reset_entry, gives it back the routine
// registered there.
void stand_in_reset_entry(M68kThunk entry);
void restore_reset_entry();

// Sets the runtime up on `rom` with `entry` in place of the reset entry (null: the registered
// one), ready for run_game_frame. Returns the set-up's error text or null.
const char* frame_harness_setup(const SyntheticRom& rom, void (*entry)(M68kRegs& regs));
// Runs n board frames on the game task.
void frame_harness_run(uint64_t n);
// The turns of the game's per-frame wait loop so far.
uint64_t m68k_idle_marks();

// A test that replaces the reset entry (frame_harness_setup) or sets the board's sound command
// or interrupt hook: all three are cleared after it, also when an assertion ended it early, so
// that no test runs on another's hooks.
class BoardHooksTest : public testing::Test {
protected:
    void TearDown() override;
};
