#include "tests/tools/routine_runs.h"

#include <cstring>
#include <map>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/registry_internal.h"
#include "board/runtime.h"
#include "board/runtime_internal.h"
#include "game/objects/object_slot.h"
#include "tests/support/replacements/board.h"

namespace {

std::vector<RegisteredRoutine> routines;
M68kThunk reset_entry_thunk; // the routine registered at the reset entry

// The run in progress, shared by the host side and the game task.
struct Job {
    M68kThunk thunk;
    M68kRegs regs;
    uint64_t budget;
    uint64_t start;
    bool running;
    bool at_rest; // the last routine returned: the task waits at the top of run_entry's loop
    RoutineRunResult result;
};
Job job;

// After a stop or a yield the task waits here until the next run resets it.
[[noreturn]] void wait_for_the_next_run() {
    for (;;) m68k_yield_frame();
}

void on_fatal_stop(const char* text, uint32_t address) {
    if (!job.running) return; // not in a run: the stop ends the process as usual
    job.running = false;
    job.result.end = RoutineEnd::stopped;
    job.result.stop_text = text;
    job.result.stop_address = address & 0xFFFFFF;
    job.result.cycles = board_runtime.cycle_counter - job.start;
    wait_for_the_next_run();
}

// The game task's entry: the routine under test from the runtime's reset state, the frame's
// end a budget away; when it returns, the next run's routine so, without a reset of the task
// (which leaves its native frames by a long jump: slow where the sanitizer keeps fake frames).
void run_entry(M68kRegs&) {
    for (;;) {
        m68k_runtime_reset();
        board_runtime.status_register = 0x2700;
        job.start = board_runtime.cycle_counter;
        board_runtime.deadline = job.start + job.budget;
        job.at_rest = false;
        job.running = true;
        job.thunk(job.regs);
        job.running = false;
        job.result.end = RoutineEnd::returned;
        job.result.cycles = board_runtime.cycle_counter - job.start;
        job.at_rest = true;
        m68k_yield_frame();
    }
}

// The bytes of a seeded fill: a quarter zero, a quarter 0-7, half any value, by two bits of a
// second seeded value each. The masks of four bytes at once, by their eight bits of that value:
constexpr uint8_t seeded_byte_masks[4] = {0x00, 0x07, 0xFF, 0xFF};
struct FillMasks {
    uint32_t of[256];
};
constexpr FillMasks fill_masks = [] {
    FillMasks m{};
    for (uint32_t k = 0; k < 256; ++k)
        for (int i = 0; i < 4; ++i) m.of[k] |= uint32_t(seeded_byte_masks[k >> 2 * i & 3]) << 8 * i;
    return m;
}();

// Eight seeded bytes, byte i of the word the one of byte i of `value` and bits 2i-2i+1 of `kind`.
uint64_t seeded_word(uint64_t value, uint64_t kind) {
    return value & (fill_masks.of[kind & 0xFF] | uint64_t(fill_masks.of[kind >> 8 & 0xFF]) << 32);
}

uint32_t seeded_work_ram_address(uint64_t& state) {
    uint64_t r = splitmix64(state);
    if ((r & 7) == 0) return uint32_t(r >> 32); // any long
    uint32_t offset = uint32_t(r >> 16) & 0xFFFE;
    return offset < 0x8000 ? 0xFEC000 + offset : 0xFF0000 + offset;
}

} // namespace

uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const uint8_t* routine_run_rom() {
    static const std::vector<uint8_t> rom = [] {
        std::vector<uint8_t> image(program_rom_size);
        uint64_t state = 0x524F4D2053454544ull;
        for (size_t i = 0; i < image.size(); i += 8) {
            uint64_t value = splitmix64(state), kind = splitmix64(state);
            uint64_t word = seeded_word(value, kind);
            for (int k = 0; k < 8; ++k) image[i + k] = uint8_t(word >> 8 * k);
        }
        return image;
    }();
    return rom.data();
}

const char* routine_runs_setup() {
    if (const char* error = m68k_runtime_init(routine_run_rom())) return error;
    // Every address once, under the first of its registered names.
    std::map<uint32_t, const char*> names;
    for (const M68kRoutineRegistration* r = registry_internal::registration_head; r; r = r->next) {
        auto [at, added] = names.emplace(r->address & 0xFFFFFF, r->name);
        if (!added && strcmp(r->name, at->second) < 0) at->second = r->name;
    }
    routines.clear();
    for (size_t i = 0; i < registry_internal::entry_count; ++i) {
        const registry_internal::Entry& e = registry_internal::entries[i];
        auto at = names.find(e.address);
        if (at == names.end()) return "a routine of the table has no registration";
        routines.push_back({e.address, at->second, e.thunk});
    }
    registry_internal::Entry* reset = registry_internal::find(m68k_reset_entry_address);
    if (!reset) return "no routine is registered at the reset entry";
    if (reset->thunk != m68k_thunk<run_entry>) {
        reset_entry_thunk = reset->thunk;
        reset->thunk = m68k_thunk<run_entry>;
    }
    m68k_fatal_hook = on_fatal_stop;
    board_state.sound_command_hook = nullptr;
    board_runtime.irq_hook = nullptr;
    return nullptr;
}

size_t routine_count() { return routines.size(); }

const RegisteredRoutine& routine_at(size_t index) { return routines[index]; }

void fill_seeded_work_ram(uint64_t& state, BoardFill fill) {
    board_init(routine_run_rom());
    uint8_t* ram = board_state.work_ram_image;
    for (size_t i = 0; i < sizeof board_state.work_ram_image; i += 8) {
        uint64_t value = splitmix64(state), kind = splitmix64(state);
        uint64_t word = seeded_word(value, kind);
        if (fill == BoardFill::small_values) word &= 0x0707070707070707ull;
        for (int k = 0; k < 8; ++k) ram[i + k] = uint8_t(word >> 8 * k);
    }
    if (fill == BoardFill::pointers) {
        for (size_t i = 0; i < sizeof board_state.work_ram_image; i += 4) {
            uint64_t r = splitmix64(state);
            uint32_t pointer;
            if (r % 8 < 2) {
                uint32_t offset = uint32_t(r >> 16) & 0xFFFE;
                pointer = offset < 0x8000 ? 0xFEC000 + offset : 0xFF0000 + offset;
            } else if (r % 8 == 2) {
                pointer = uint32_t(r >> 32) & (program_rom_size - 2);
            } else {
                continue;
            }
            memcpy(ram + i, &pointer, 4); // the image holds a long in host order
        }
    }
    if (fill == BoardFill::slots_sparse) {
        for (uint32_t n = 0; n < object_slot_count; ++n)
            if (splitmix64(state) % 8 != 0)
                memset(work_ram_at(object_slot_address(n), object_slot_size), 0, object_slot_size);
    }
}

void fill_seeded_registers(uint64_t& state, M68kRegs& regs) {
    for (uint32_t& d : regs.d) {
        uint64_t r = splitmix64(state);
        static constexpr uint32_t masks[4] = {0, 0xF, 0xFFFF, 0xFFFFFFFF};
        d = uint32_t(r >> 32) & masks[r & 3];
    }
    regs.a[0] = object_slot_address(uint32_t(splitmix64(state) % object_slot_count));
    for (int k = 1; k < 8; ++k) regs.a[k] = seeded_work_ram_address(state);
}

void fill_seeded_board(uint64_t seed, M68kRegs& regs) {
    uint64_t state = seed;
    fill_seeded_work_ram(state, BoardFill::mixed);
    fill_seeded_registers(state, regs);
}

RoutineRunResult run_routine(size_t index, const M68kRegs& regs, uint64_t budget) {
    const RegisteredRoutine& r = routines[index];
    return run_thunk(r.address == m68k_reset_entry_address ? reset_entry_thunk : r.thunk, regs,
                     budget, 1, 0);
}

RoutineRunResult run_thunk(M68kThunk thunk, const M68kRegs& regs, uint64_t budget, int frames,
                           uint32_t frame_count) {
    job.thunk = thunk;
    job.regs = regs;
    job.budget = budget;
    job.running = false;
    job.result = {};
    job.result.end = RoutineEnd::yielded;
    // A task left inside a routine (stopped, or yielded) starts again at its entry.
    if (!job.at_rest) request_board_reset();
    run_game_frame();
    for (int frame = 1; frame < frames && job.running; ++frame) {
        ram_write16(frame_count, uint16_t(ram_read16(frame_count) + 1));
        run_game_frame();
    }
    if (job.running) { // it yielded: the budget ran out, or it waited for the frame's end
        job.running = false;
        job.result.cycles = board_runtime.cycle_counter - job.start;
    }
    job.result.regs = job.regs;
    return job.result;
}
