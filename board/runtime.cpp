// The main-CPU runtime: frame timing, the game task with its reset and hand-over points, and
// the fatal stop.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "board/board.h"
#include "board/m68k.h"
#include "board/rom_tables.h"
#include "board/runtime.h"
#include "board/runtime_internal.h"
#include "platform/process.h"
#include "platform/task.h"

BoardRuntime board_runtime;
uint64_t m68k_idle_mark_count;

namespace {

// The frame period (1/58 s) and the cycle period (1/14,000,000 s) in units of 10^-18 s.
constexpr unsigned __int128 frame_period = 17241379310344827ull;
constexpr unsigned __int128 cycle_period = 71428571428ull;
constexpr unsigned __int128 vblank_phase_length = 529000000000000ull; // 529 microseconds

jmp_buf reset_point;
enum : int { entry_first = 0, entry_reset = 1, entry_hand_over = 2 };

M68kThunk hand_over_target;
M68kRegs hand_over_regs;

void run_reset_entry() {
    M68kRegs regs{}; // registers start at zero, so every run from power-on is the same
    M68kThunk entry = m68k_registry_lookup(m68k_reset_entry_address);
    if (!entry) m68k_fatal("no code of the program starts at", m68k_reset_entry_address);
    entry(regs);
}

void game_task_entry() {
    board_runtime.task_started = true;
    int how = setjmp(reset_point);
    if (how == entry_reset) m68k_runtime_reset();
    if (how == entry_hand_over) {
        M68kRegs regs = hand_over_regs;
        hand_over_target(regs);
    } else {
        run_reset_entry();
    }
    m68k_fatal("the program came to its end, after", 0);
}

uint64_t bus_time_hook() { return m68k_bus_time(); }

} // namespace

uint64_t frame_start_cycle(uint64_t n) {
    return uint64_t((unsigned __int128)n * frame_period / cycle_period);
}

uint64_t vblank_phase_end(uint64_t n) {
    unsigned __int128 t = (unsigned __int128)n * frame_period + vblank_phase_length;
    return uint64_t((t + cycle_period - 1) / cycle_period);
}

void m68k_check_deadline(uint64_t check) {
    while (check >= board_runtime.deadline) m68k_yield_frame();
    m68k_dispatch_interrupts();
}

void m68k_yield_frame() {
    task_switch(board_runtime.main_task);
    if (board_runtime.reset_requested) {
        board_runtime.reset_requested = false;
        longjmp(reset_point, entry_reset);
    }
    board_frame_start();
    board_runtime.deadline = frame_start_cycle(board_state.board_frame_number + 1);
}

void m68k_idle_mark() { ++m68k_idle_mark_count; }

uint64_t m68k_idle_passes(uint32_t pass_cycles, uint32_t last_check) {
    BoardRuntime& r = board_runtime;
    // An interrupt the mask admits would be taken inside the next pass.
    if (board_state.irq_pending && ((r.status_register >> 8) & 7u) < 6) return 0;
    if (r.wait_cycles || !pass_cycles) return 0;
    uint64_t first_check = r.cycle_counter + last_check;
    if (first_check >= r.deadline) return 0;
    // Passes k = 0 .. n - 1 whose last checks, first_check + k x pass_cycles, fall before the
    // frame's end.
    uint64_t n = (r.deadline - 1 - first_check) / pass_cycles + 1;
    r.cycle_counter += n * pass_cycles;
    m68k_idle_mark_count += n;
    return n;
}

void m68k_fatal_stop(const char* text, uint32_t address) {
    fprintf(stderr, "68000 stopped: %s %06X (frame %llu, cycle %llu)\n", text, address & 0xFFFFFF,
            (unsigned long long)board_state.board_frame_number,
            (unsigned long long)board_runtime.cycle_counter);
    fflush(stderr);
    run_fatal_stop_cleanup();
    _exit(3);
}

void m68k_hand_over(M68kThunk target, const M68kRegs& regs) {
    hand_over_target = target;
    hand_over_regs = regs;
    longjmp(reset_point, entry_hand_over);
}

void m68k_runtime_reset() {
    board_reset();
    board_runtime.status_register = 0x2700;
    board_runtime.irq_depth = 0;
    board_runtime.irq_serial = 0;
    board_runtime.eclock_next = 0;
    board_runtime.wait_cycles = 0;
    board_runtime.cycle_counter = 34;
    board_runtime.deadline = frame_start_cycle(1);
}

const char* m68k_runtime_init(const uint8_t* program_rom) {
    board_state.bus_clock = bus_time_hook;
    board_init(program_rom);
    if (const char* error = m68k_registry_build()) return error;
    if (const char* error = rom_tables_copy(program_rom)) return error;
    m68k_runtime_reset();
    board_runtime.main_task = task_main();
    // A new game task on every set-up that follows a run (tests set the board up many times);
    // the program itself sets up once.
    if (!board_runtime.game_task || board_runtime.task_started) {
        task_destroy(board_runtime.game_task);
        board_runtime.game_task = task_create(game_task_entry);
        board_runtime.task_started = false;
        board_runtime.reset_requested = false;
    }
    return nullptr;
}

void run_game_frame() { task_switch(board_runtime.game_task); }

void request_board_reset() {
    if (board_runtime.task_started) board_runtime.reset_requested = true;
}
