/*
 * Prepares the board for tests that call a routine directly or run whole frames, and puts the
 * reset entry and hooks back afterwards.
 */
#include "tests/support/harness.h"

#include "board/board.h"
#include "board/rom_tables.h"
#include "board/runtime.h"
#include "board/runtime_internal.h"
#include "tests/support/routine_stand_ins.h"

RoutineHarness::RoutineHarness(const SyntheticRom& rom, bool copy_tables) {
    board_state.bus_clock = [] { return m68k_bus_time(); };
    board_init(rom.data());
    if (copy_tables) rom_tables_copy(rom.data());
    m68k_registry_build();
    m68k_runtime_reset();
    board_runtime.deadline = UINT64_MAX; // out of reach: no frame ends inside a routine test
    // Supervisor mode with interrupt mask 7, which holds off the maskable interrupt levels.
    board_runtime.status_register = 0x2700;
    // Taken last, so that cycles() leaves out whatever the set-up charged.
    start = board_runtime.cycle_counter;
}

void stand_in_reset_entry(M68kThunk entry) {
    if (entry)
        stand_in_routine(m68k_reset_entry_address, entry);
    else
        restore_reset_entry();
}

void restore_reset_entry() { restore_routine(m68k_reset_entry_address); }

const char* frame_harness_setup(const SyntheticRom& rom, void (*entry)(M68kRegs& regs)) {
    stand_in_reset_entry(entry);
    return m68k_runtime_init(rom.data());
}

void frame_harness_run(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) run_game_frame();
}

uint64_t m68k_idle_marks() { return m68k_idle_mark_count; }

// GoogleTest runs TearDown after a fatal assertion in the test body too, so the cleanup belongs
// here rather than at a test's end.
void BoardHooksTest::TearDown() {
    restore_reset_entry();
    board_state.sound_command_hook = nullptr;
    board_runtime.irq_hook = nullptr;
}
