// libFuzzer target: one registered routine of the translated game, which the input picks, run on
// a board the input fills, as routine_digest runs them (tests/tools/routine_runs.h): on the game
// task from a board reset, on a ROM of seeded bytes, the frame's end a cycle budget away (a
// routine that runs on yields there and is left so) and a fatal stop recorded, not ending the
// process. The sanitizers then see every computed work RAM address, table index and call of the
// routines with hostile values. The input:
// - bytes 0-1: the routine, an index (big-endian) into the registered routines in address
//   order, taken modulo their count;
// - bytes 2-3: the seed of the board's first fill (fill_seeded_board);
// - bytes 4-67: the registers d0-d7 and a0-a7, big-endian longs, each one only when present
//   whole (the seeded value stays otherwise);
// - then patches of work RAM: a big-endian offset, a count and that many bytes, written from
//   the offset on (offsets 0-0x7FFF at 0xFEC000 on, 0x8000-0xFFFF at 0xFF8000 on, wrapping).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "board/m68k.h"
#include "game/objects/object_slot.h"
#include "tests/tools/routine_runs.h"

namespace {

// A board frame's cycles and a little more, as routine_digest gives each run.
constexpr uint64_t cycle_budget = 250000;

uint32_t big_endian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t work_ram_address(uint32_t offset) {
    offset &= 0xFFFF;
    return offset < 0x8000 ? 0xFEC000 + offset : 0xFF0000 + offset;
}

// With FUZZ_ROUTINE_SEEDS naming a folder, the target writes its seeds there and ends: one
// input for each registered routine, its index, a seed of the board, the registers as seeded
// and a patch of the object slot that a0 names with its seeded bytes (libFuzzer lengthens its
// inputs past the longest seed only slowly, so the seeds reach the patches already).
int write_seeds(const char* folder) {
    for (size_t i = 0; i < routine_count(); ++i) {
        std::vector<uint8_t> input = {uint8_t(i >> 8), uint8_t(i), uint8_t(i >> 3), uint8_t(i * 7)};
        M68kRegs regs;
        fill_seeded_board(uint64_t(input[2]) << 8 | input[3], regs);
        for (const uint32_t* r : {regs.d, regs.a})
            for (int k = 0; k < 8; ++k)
                for (int b = 3; b >= 0; --b) input.push_back(uint8_t(r[k] >> (8 * b)));
        uint32_t slot = regs.a[0], offset = work_ram_offset(slot);
        input.insert(input.end(),
                     {uint8_t(offset >> 8), uint8_t(offset), uint8_t(object_slot_size)});
        for (uint32_t k = 0; k < object_slot_size; ++k) input.push_back(ram_read8(slot + k));
        char path[4096];
        snprintf(path, sizeof path, "%s/routine_%06X", folder, unsigned(routine_at(i).address));
        FILE* f = fopen(path, "wb");
        bool ok = f && fwrite(input.data(), 1, input.size(), f) == input.size();
        if (f && fclose(f) != 0) ok = false;
        if (!ok) {
            fprintf(stderr, "fuzz_game_routine: cannot write %s\n", path);
            return 1;
        }
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* error = routine_runs_setup()) {
        fprintf(stderr, "fuzz_game_routine: %s\n", error);
        abort();
    }
    if (routine_count() == 0 || routine_count() > 0x10000) abort();
    if (const char* folder = getenv("FUZZ_ROUTINE_SEEDS")) exit(write_seeds(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return -1; // no routine and seed named: not worth keeping
    size_t index = (size_t(data[0]) << 8 | data[1]) % routine_count();
    M68kRegs regs;
    fill_seeded_board(uint64_t(data[2]) << 8 | data[3], regs);
    size_t at = 4;
    for (uint32_t* r : {regs.d, regs.a}) {
        for (int k = 0; k < 8 && at + 4 <= size; ++k, at += 4) r[k] = big_endian32(data + at);
    }
    if (at < 4 + 64) at = size;
    while (at + 3 <= size) {
        uint32_t offset = uint32_t(data[at]) << 8 | data[at + 1];
        size_t count = data[at + 2];
        at += 3;
        for (size_t k = 0; k < count && at < size; ++k, ++at)
            ram_write8(work_ram_address(offset + uint32_t(k)), data[at]);
    }
    RoutineRunResult result = run_routine(index, regs, cycle_budget);
    // A run ends within its budget and the longest instruction past it.
    if (result.end == RoutineEnd::returned && result.cycles > cycle_budget + 1000) abort();
    if (result.end == RoutineEnd::stopped && !result.stop_text) abort();
    return 0;
}
