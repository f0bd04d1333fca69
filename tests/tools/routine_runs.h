// Runs of single registered routines on boards a caller fills, for routine_digest and the
// routine fuzz target. Each run takes place on the game task from the runtime's reset state,
// with the frame's end put a cycle budget away: a routine that runs past the budget (a walk
// along a list without its end) yields there as at a frame's end and is left so, and a fatal
// stop is taken by the board's stop hook and left so too, instead of ending the process. The
// next run after such a run starts the task again from its reset entry, which stands in for
// the routine registered there (that one still runs as itself when a run names it); after a
// routine that returned, the task goes on to the next run where it is. A program using these
// links the test board replacements (tests/support/replacements/board.cpp) for the stop hook.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/registry.h"

// A registered routine: its 68000 address, its registered name (the first in alphabetical
// order when several registrations name one address) and its thunk.
struct RegisteredRoutine {
    uint32_t address;
    const char* name;
    M68kThunk thunk;
};

// How a run ended: the routine returned; it yielded (the budget ran out, or it waited for the
// frame's end); or it made a fatal stop.
enum class RoutineEnd : uint8_t { returned, yielded, stopped };

struct RoutineRunResult {
    RoutineEnd end;
    uint64_t cycles;           // charged from the routine's start to its end
    M68kRegs regs;             // the registers as the routine left them
    const char* stop_text;     // the fatal stop's text, or null
    uint32_t stop_address;     // and its address
};

// The 1 MB program ROM of the runs: bytes from a fixed seed, so that the ROM data tables and
// the pointers routines read from ROM hold values of every kind.
const uint8_t* routine_run_rom();

// Sets up the runtime on that ROM and the routine table; null, or an error text.
const char* routine_runs_setup();
// The registered routines, in address order.
size_t routine_count();
const RegisteredRoutine& routine_at(size_t index);

// How a seeded fill leaves the work RAM: every byte (the object slots among them) a quarter
// zero, a quarter 0-7 and half any value; or every byte 0-7 (about a third of them zero), so
// that counters, indices and type ids lie in their ranges more often; or the first with a quarter
// of the longs a word address in work RAM and an eighth an even address in the program ROM,
// so that the walks along pointers go on; or the first with all but about one object slot in
// eight cleared, so that the walks along the slots find them mostly free.
enum class BoardFill : uint8_t { mixed, small_values, pointers, slots_sparse };

// Clears the board as at power-on and fills the work RAM from `state` as `fill` says.
void fill_seeded_work_ram(uint64_t& state, BoardFill fill);
// Fills the registers from `state`: the data registers 0, a small value, a word or any long;
// a0 an object slot; the other address registers mostly a word address in work RAM, now and
// then any long.
void fill_seeded_registers(uint64_t& state, M68kRegs& regs);
// Both from `seed`, the work RAM mixed and then the registers.
void fill_seeded_board(uint64_t seed, M68kRegs& regs);

// Runs routine `index` with `regs`, on the board as the caller left it (the runtime's own reset
// changes only the frame, interrupt and clock fields), for at most about `budget` cycles.
RoutineRunResult run_routine(size_t index, const M68kRegs& regs, uint64_t budget);
// Runs `thunk` so, a routine that is registered at no address; a run that waits for the frame's
// end goes on into the next frame up to `frames` frames, the word at `frame_count` counted up by
// one between them as the vertical blank's handler counts the frames (the interrupt itself is
// not taken: the routine runs with it masked).
RoutineRunResult run_thunk(M68kThunk thunk, const M68kRegs& regs, uint64_t budget, int frames,
                           uint32_t frame_count);

// The next value of a splitmix64 sequence.
uint64_t splitmix64(uint64_t& state);
