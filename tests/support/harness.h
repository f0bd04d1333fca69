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

// Work RAM and bus by 68000 address, for setting up and checking tests.
struct RamView {
    uint8_t r8(uint32_t a) const { return ram_read8(a); }
    uint16_t r16(uint32_t a) const { return ram_read16(a); }
    uint32_t r32(uint32_t a) const { return ram_read32(a); }
    void w8(uint32_t a, uint8_t v) const { ram_write8(a, v); }
    void w16(uint32_t a, uint16_t v) const { ram_write16(a, v); }
    void w32(uint32_t a, uint32_t v) const { ram_write32(a, v); }
    void fill(uint32_t a, uint32_t count, uint8_t v) const {
        for (uint32_t i = 0; i < count; ++i) ram_write8(a + i, v);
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
